/*
 * Prints one account's receipt in the paper or matrix kind picked in the base dialog. A click
 * stores the configuration, reads the account whose id was set beforehand, and passes the data
 * read to the paper layout or to the matrix lines.
 */
#include "reports/screens/UrptReciboConta.h"

#include "core/Dialogos.h"
#include "data/EmpresaAtual.h"
#include "platform/db/Transacao.h"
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
  // The account is already held in dados, so the read ends here, ahead of both the early return
  // and the printing.
  EncerrarLeitura(fConexao);
  if (!dados) {
    Mensagem(u"Não existe dados para exibir."_s, u"Aviso"_s, MB_ICONWARNING);
    return;
  }
  ImprimirTipoPadrao([&](TRelatorio &rel, TRelatorio::Papel papel) { TReciboConta::MontarPapel(rel, *dados, Empresa(), papel); },
                     [&] { return TReciboConta::LinhasMatricial(*dados, Empresa()); });
}
