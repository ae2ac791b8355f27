#include "finance/AcessoCaixa.h"

#include "platform/db/EventosConexao.h"
#include "finance/SqlFinanceiro.h"
#include "platform/db/Transacao.h"

QList<TAcessoCaixa> GetAcessosCaixa(int idCaixa, const QSqlDatabase &conexao)
{
  QSqlQuery q = financeiro::Executar(
      conexao,
      QStringLiteral("SELECT o.idOperador, o.login, "
                     "EXISTS(SELECT 1 FROM operador_caixa oc WHERE oc.idOperador = o.idOperador AND oc.idCaixa = ?) "
                     "FROM acesso_operadores o WHERE o.tipo = 'U' AND o.status = 0 ORDER BY o.idOperador"),
      {idCaixa});
  QList<TAcessoCaixa> r;
  while (q.next())
    r.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt() != 0});
  EncerrarLeitura(conexao);
  return r;
}

void SalvarAcessosCaixa(int idCaixa, const QList<TAcessoCaixa> &acessos, const QSqlDatabase &conexao)
{
  for (const TAcessoCaixa &a : acessos) {
    TTransacao t(conexao);
    try {
      if (a.Marcado)
        financeiro::Executar(conexao, QStringLiteral("INSERT INTO operador_caixa (idOperador, idCaixa) VALUES (?, ?)"),
                             {a.IdOperador, idCaixa});
      else
        financeiro::Executar(conexao, QStringLiteral("DELETE FROM operador_caixa WHERE idOperador = ? AND idCaixa = ?"),
                             {a.IdOperador, idCaixa});
      t.commit();
    } catch (const EConexaoPerdida &) {
      throw;
    } catch (const std::exception &) {
      // An existing link: the dialog passes over it silently.
    }
  }
}
