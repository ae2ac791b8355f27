#include "reports/screens/UrptNotaPromossoria.h"

#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/LogErro.h"
#include "platform/report/Visualizador.h"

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
  switch (cbTipoImpressora->currentIndex()) {
  case 0:
  case 1: {
    TRelatorio rel;
    TNotaPromissoria::MontarPapel(rel, Nota, Emitente, Credor,
                                  cbTipoImpressora->currentIndex() == 0 ? TRelatorio::Papel::A4 : TRelatorio::Papel::A5);
    rel.Prepare();
    Visualizador().Visualizar(rel, true);
    break;
  }
  case 2:
    Informar(u"Tipo de impressão não disponível."_s);
    break;
  case 3:
    ImprimirMatricial(TNotaPromissoria::LinhasMatricial(Nota, Emitente, Credor));
    break;
  case 4:
    try {
      TNotaPromissoria::ImprimirMini(Nota, Emitente, Credor);
    } catch (const std::exception &e) {
      // The operator sees the printer is not there; the log keeps the reason.
      GravarLogErro(u"TrptNotaPromissoria.BtnPrintClick: "_s + ExceptionMessage(e));
      Mensagem(u"Mini-Impressora Não CONECTADA"_s, windowTitle(), MB_ICONERROR);
    }
    break;
  default:
    break;
  }
}
