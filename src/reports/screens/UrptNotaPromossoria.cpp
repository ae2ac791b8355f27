/*
 * Prints a promissory note on one of five printer kinds. Showing the dialog applies the stored
 * print settings. Printing saves the current ones first, then offers the job to the base dialog
 * with two callbacks, one laying out paper and one giving the dot-matrix lines. What the base does
 * not handle can still go to the mini printer.
 */
#include "reports/screens/UrptNotaPromossoria.h"

#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/LogErro.h"

#include <QComboBox>

using namespace Qt::StringLiterals;

TrptNotaPromissoria::TrptNotaPromissoria(QWidget *pai)
    : TDialogoImpressao(pai, u"Nota Promissoria"_s,
                        {u"A4"_s, u"A5"_s, u"Matricial (Contínuo)"_s, u"Matricial (Bobina)"_s, u"MiniImpressora"_s}, true)
{
  setObjectName(u"rptNotaPromissoria"_s);
}

void TrptNotaPromissoria::showEvent(QShowEvent *e)
{
  FormShow();
  TDialogoImpressao::showEvent(e);
}

void TrptNotaPromissoria::FormShow() { AplicarConfiguracao(); }

void TrptNotaPromissoria::BtnPrintClick()
{
  TEsperaDocumento espera;
  GravarConfiguracao();
  if (ImprimirTipoPadrao([this](TRelatorio &rel, TRelatorio::Papel papel) {
        TNotaPromissoria::MontarPapel(rel, Nota, Emitente, Credor, papel);
      },
      [this] { return TNotaPromissoria::LinhasMatricial(Nota, Emitente, Credor); }))
    return;
  // Index 4 is MiniImpressora, the fifth entry of the constructor's list, so reordering that list
  // breaks this test.
  if (cbTipoImpressora->currentIndex() != 4)
    return;
  try {
    TNotaPromissoria::ImprimirMini(Nota, Emitente, Credor);
  } catch (const std::exception &e) {
    // The operator sees the printer is not there; the log keeps the reason.
    GravarLogErro(u"TrptNotaPromissoria.BtnPrintClick: "_s + ExceptionMessage(e));
    Mensagem(u"Mini-Impressora Não CONECTADA"_s, windowTitle(), MB_ICONERROR);
  }
}
