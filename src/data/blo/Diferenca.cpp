#include "data/blo/Diferenca.h"

#include "data/LiteralSQL.h"
#include "platform/db/EventosConexao.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

} // namespace

QStringList TDiferencaBlo::LinhasGetSaldo(int32_t idPessoa) const
{
  return {QStringLiteral("SELECT"),
          QStringLiteral("  SUM(IF(tipo = 'C', vValor, -vValor)) AS saldo"),
          QStringLiteral("FROM diferenca"),
          QStringLiteral("WHERE"),
          QStringLiteral("  idPessoa = ") + QString::number(idPessoa)};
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

QStringList TDiferencaBlo::LinhasDeleteByHistorico(const QString &aValue) const
{
  return {QStringLiteral("DELETE FROM ") + NomeTabela(),
          QStringLiteral("WHERE historico = ") + LiteralSQL::Texto(aValue)};
}

TReturnBoolean TDiferencaBlo::DeleteByHistorico(const QString &aValue)
{
  TReturnBoolean r;
  r.Clear();
  try {
    ExecutarLinhas(LinhasDeleteByHistorico(aValue));
    r.HasError = false;
    r.Value = true;
  } catch (const std::exception &e) {
    r.Clear();
    r.Mensage = ExceptionMessage(e);
  }
  return r;
}

QStringList TDiferencaBlo::LinhasSelectById(int64_t idDiferenca) const
{
  QStringList linhas = GetDefaultSelect();
  linhas << QStringLiteral("WHERE") << QStringLiteral("  diferenca.idDiferenca = ") + QString::number(idDiferenca);
  return linhas;
}

TReturnCustom<std::shared_ptr<TDiferencaDto>> TDiferencaBlo::SelectById(int64_t idDiferenca)
{
  return SelecionarUm(LinhasSelectById(idDiferenca), false);
}
