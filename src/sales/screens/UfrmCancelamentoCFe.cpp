/*
 * Loads the list once, on the first show, which leaves the caller time to set the connection and
 * the emission type after construction.
 */
#include "sales/screens/UfrmCancelamentoCFe.h"

#include "core/Clock.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/LogErro.h"

using namespace Qt::StringLiterals;

namespace vendas {

TfrmCancelamentoCFe::TfrmCancelamentoCFe(QWidget *parent) : TfrmSelecaoCupomBase(parent)
{
  setObjectName(u"frmCancelamentoCFe"_s);
  setFixedSize(916, 309);
}

void TfrmCancelamentoCFe::Filtrar()
{
  setWindowTitle(TSelecaoCupons::TituloCancelamento(fTipoEmissao));
  // Set before Abrir, which reads it to hide the date column for CF-e.
  fMostrarData = fTipoEmissao != TTipoEmissaoDocumento::CFe;
  Abrir(TSelecaoCupons::Cancelamento(fSQL, fTipoEmissao, vz::Now()));
}

void TfrmCancelamentoCFe::showEvent(QShowEvent *e)
{
  TfrmSelecaoCupomBase::showEvent(e);
  if (fMostrado)
    return;
  fMostrado = true;
  // An exception must not leave a Qt event handler, so a failed query is logged and shown instead.
  try {
    Filtrar();
  } catch (const std::exception &ex) {
    GravarLogErro(ExceptionMessage(ex));
    MensagemDoLog(ExceptionMessage(ex), windowTitle(), MB_ICONERROR);
  }
}

} // namespace vendas
