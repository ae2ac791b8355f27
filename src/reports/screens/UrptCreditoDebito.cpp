/*
 * Prints an account receipt from the data in Dados, either on a mini printer or as an A4 report
 * opened in the viewer, according to the type picked in the combo.
 */
#include "reports/screens/UrptCreditoDebito.h"

#include "core/Dialogos.h"
#include "data/EmpresaAtual.h"
#include "foundation/OperadorLogado.h"
#include "platform/report/Visualizador.h"

#include <QComboBox>

using namespace Qt::StringLiterals;

TrptCreditoDebito::TrptCreditoDebito(QWidget *pai)
    : TDialogoImpressao(pai, u"Recibo de Conta"_s, {u"Mini Impressoa"_s, u"A4"_s}, false)
{
  setObjectName(u"rptCreditoDebito"_s);
  // Nothing is preselected: index -1 reaches the default branch of BtnPrintClick, which asks for a
  // type and prints nothing.
  cbTipoImpressora->setCurrentIndex(-1);
  Dados.Limpar();
}

void TrptCreditoDebito::BtnPrintClick()
{
  switch (cbTipoImpressora->currentIndex()) {
  case 0: {
    TEsperaDocumento espera;
    const TReturnBoolean r = TReciboCreditoDebito::ImprimirMini(Dados, Empresa(), NomeOperadorLogado);
    // A failed print must not pass for a printed receipt.
    if (r.HasError)
      Mensagem(r.Mensage, windowTitle(), MB_ICONERROR);
    break;
  }
  case 1: {
    TEsperaDocumento espera;
    TRelatorio rel;
    TReciboCreditoDebito::MontarA4(rel, Dados, Empresa());
    rel.Prepare();
    Visualizador().Visualizar(rel, true);
    break;
  }
  default:
    Informar(u"Selecione um tipo de impressora"_s);
    cbTipoImpressora->setFocus();
    break;
  }
}
