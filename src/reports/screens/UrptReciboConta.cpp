#include "reports/screens/UrptReciboConta.h"

#include "core/Dialogos.h"
#include "data/EmpresaAtual.h"
#include "platform/db/Transacao.h"
#include "platform/report/Visualizador.h"
#include "reports/ReciboConta.h"
#include "reports/screens/UrptSimples.h"

#include <QComboBox>

using namespace Qt::StringLiterals;

QSqlDatabase TrptReciboConta::ConexaoPadrao() { return TrptSimples::ConexaoRelatorios(); }

TrptReciboConta::TrptReciboConta(QWidget *pai, const QSqlDatabase &conexao)
    : TDialogoImpressao(pai, u"Recibo de Conta"_s,
                        {u"A4"_s, u"A5"_s, u"Matricial (Contínuo)"_s, u"Matricial (Bobina)"_s}, true),
      fConexao(conexao), fSQLBase(TReciboConta::SQLBase())
{
  setObjectName(u"rptReciboConta"_s);
}

void TrptReciboConta::showEvent(QShowEvent *e)
{
  Execute();
  TDialogoImpressao::showEvent(e);
}

void TrptReciboConta::Execute() { AplicarConfiguracao(); }

void TrptReciboConta::BtnPrintClick()
{
  TEsperaDocumento espera;
  GravarConfiguracao();
  const std::optional<TDadosReciboConta> dados = TReciboConta::Ler(fConexao, fIdConta);
  EncerrarLeitura(fConexao);
  if (!dados) {
    Mensagem(u"Não existe dados para exibir."_s, u"Aviso"_s, MB_ICONWARNING);
    return;
  }
  switch (cbTipoImpressora->currentIndex()) {
  case 0:
  case 1: {
    TRelatorio rel;
    TReciboConta::MontarPapel(rel, *dados, Empresa(),
                              cbTipoImpressora->currentIndex() == 0 ? TRelatorio::Papel::A4 : TRelatorio::Papel::A5);
    rel.Prepare();
    Visualizador().Visualizar(rel, true);
    break;
  }
  case 2:
    Informar(u"Tipo de impressão não disponível."_s);
    break;
  case 3:
    ImprimirMatricial(TReciboConta::LinhasMatricial(*dados, Empresa()));
    break;
  default:
    break;
  }
}
