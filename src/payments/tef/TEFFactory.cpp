#include "payments/tef/TEFFactory.h"

#include "foundation/ConfigIni.h"
#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/Sistema.h"
#include "payments/tef/DPOS.h"
#include "payments/tef/SITEF.h"
#include "platform/db/Transacao.h"

#include <QSqlError>
#include <QSqlQuery>

namespace tef {

namespace {

// A card line of a committed sale carries the transaction's control number (a cancelled one does not
// count).
bool VendaGravadaComCartao(const QString &numeroControle, const QSqlDatabase &conexao)
{
  QSqlQuery q(conexao);
  q.prepare(QStringLiteral("SELECT COUNT(*) FROM contas WHERE TipoIntegracao = 1 AND NumeroControle = ? "
                           "AND (status IS NULL OR status <> 'C')"));
  q.addBindValue(numeroControle);
  if (!q.exec() || !q.next())
    throw EDatabaseError(q.lastError().text());
  const bool gravada = q.value(0).toInt() > 0;
  EncerrarLeitura(q, conexao);
  return gravada;
}

} // namespace

void RecuperarTransacoesPendentes(ATEF &driver, const QSqlDatabase &conexao)
{
  TListaTransacoesEfetuadas &lista = driver.GetTransacoesEfetuadas();
  if (lista.Count() == 0)
    return;
  QStringList avisos;
  for (int i = 0; i < lista.Count(); ++i) {
    TTransacaoEfetuada *t = lista.Items(i);
    if (t->ImpressoCCD() || VendaGravadaComCartao(t->NumeroControle(), conexao)) {
      if (!t->ImpressoCCD()) {
        driver.Confirmacao(t->Tipo(), t->NumeroControle());
        t->SetImpressoCCD(true);
        lista.GravarArquivo();
      }
      avisos << QStringLiteral("A transação TEF %1 de uma venda gravada foi confirmada.").arg(t->NumeroControle());
    } else {
      avisos << QStringLiteral("A transação TEF %1 de uma venda não gravada foi desfeita.").arg(t->NumeroControle());
    }
  }
  // Closes the confirmed ones and undoes the rest.
  driver.FinalizaTransacao();
  lista.ApagaArquivo();
  lista.Clear();
  Mensagem(avisos.join(u'\r'), QStringLiteral("TEF"), MB_ICONINFORMATION);
}

std::unique_ptr<ATEF> TTEFFactory::GetTTEF() { return GetTTEF(TConnectionFactory::GetInstance()); }

std::unique_ptr<ATEF> TTEFFactory::GetTTEF(const QSqlDatabase &conexao)
{
  try {
    const int tipo = TConfigIni::GetInstance()->TEF()->Tipo();
    if (tipo == 1) {
      auto driver = std::make_unique<TSITEF>(conexao);
      driver->IdentificacaoAutomacaoComercial(NomeSoftwareHouse(), VersaoPrograma());
      driver->InicializaDia();
      driver->GetTransacoesEfetuadas().LerArquivo();
      RecuperarTransacoesPendentes(*driver, conexao);
      return driver;
    }
    // Any value but 1 is D-POS; its library first closes what an interrupted run left open, after
    // the approvals of a sale that was committed have been confirmed.
    auto driver = std::make_unique<TDPOS>();
    driver->GetTransacoesEfetuadas().LerArquivo();
    if (driver->GetTransacoesEfetuadas().Count() > 0)
      RecuperarTransacoesPendentes(*driver, conexao);
    else
      driver->FinalizaTransacao();
    driver->InicializaDia();
    driver->IdentificacaoAutomacaoComercial(NomeSoftwareHouse(), VersaoPrograma());
    return driver;
  } catch (const std::exception &e) {
    throw Exception(QStringLiteral("TTEFFactory.GetTTEF: ") + ExceptionMessage(e));
  }
}

} // namespace tef
