#include "data/blo/Diferenca.h"

#include "platform/db/EventosConexao.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

} // namespace

TComandoSql TDiferencaBlo::LinhasGetSaldo(int32_t idPessoa) const
{
  return {{QStringLiteral("SELECT"), QStringLiteral("  SUM(IF(tipo = 'C', vValor, -vValor)) AS saldo"),
           QStringLiteral("FROM diferenca"), QStringLiteral("WHERE"), QStringLiteral("  idPessoa = ?")},
          {idPessoa}};
}

Currency TDiferencaBlo::GetSaldo(int32_t idPessoa)
{
  const auto q = ExecutarLinhas(LinhasGetSaldo(idPessoa));
  Currency saldo;
  // The sum of no rows is NULL.
  if (q->next() && !q->isNull(0))
    CamposDetalhe::DeVariant(q->value(0), saldo);
  return saldo;
}

TComandoSql TDiferencaBlo::LinhasDeleteByHistorico(const QString &aValue) const
{
  return {{QStringLiteral("DELETE FROM ") + NomeTabela(), QStringLiteral("WHERE historico = ?")}, {aValue}};
}

TReturnBoolean TDiferencaBlo::DeleteByHistorico(const QString &aValue)
{
  return ResultadoBlo([&] {
    ExecutarLinhas(LinhasDeleteByHistorico(aValue));
    return true;
  });
}

TComandoSql TDiferencaBlo::LinhasSelectById(int64_t idDiferenca) const
{
  return {GetDefaultSelect() << QStringLiteral("WHERE") << QStringLiteral("  diferenca.idDiferenca = ?"),
          {qint64(idDiferenca)}};
}

TReturnCustom<std::shared_ptr<TDiferencaDto>> TDiferencaBlo::SelectById(int64_t idDiferenca)
{
  return SelecionarUm(LinhasSelectById(idDiferenca), false);
}
