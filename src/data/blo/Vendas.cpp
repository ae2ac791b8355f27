/*
 * Reads sale headers together with the seller's name, and the highest item number of a sale.
 * Select hands its filters to LinhasSelect, which adds a condition for each one that is set, and
 * GetList runs the result. Every condition is appended together with its values, so placeholders
 * and values keep the same order.
 */
#include "data/blo/Vendas.h"

#include "data/LiteralSQL.h"
#include "core/Exceptions.h"
#include "platform/db/EventosConexao.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// DataZero is the "no date" value that TFiltros starts with and Clear restores; an invalid date is
// treated the same way.
bool DataInformada(const QDate &aData) { return aData.isValid() && aData != DataZero(); }

} // namespace

void TFiltros::Clear()
{
  Frentista = 0;
  DtInicio = DataZero();
  DtFim = DataZero();
  Tipo = TTipoVenda::Normal;
  Status.clear();
}

QStringList TVendasBlo::GetDefaultSelect() const
{
  QStringList sql = TBLO::GetDefaultSelect();
  sql.insert(1, QStringLiteral("  pv.razaoSocial AS vendedor,"));
  // A left join, so a sale without a seller's row is still listed, with a null name.
  sql.append(QStringLiteral("  LEFT JOIN pessoas AS pv ON (pv.idPessoa = vendas.idVendedor)"));
  return sql;
}

TReturnInteger TVendasBlo::GetMaxIdItem(int64_t aIdVenda)
{
  TReturnInteger r;
  r.Clear();
  try {
    const auto q = ExecutarLinhas({{QStringLiteral("SELECT COALESCE(MAX(idItem), 0) AS idItem"),
                                    QStringLiteral("FROM itens_vendas"), QStringLiteral("WHERE idVenda = ?")},
                                   {qint64(aIdVenda)}});
    // The aggregate always answers one row.
    r.Value = q->next() ? q->value(QStringLiteral("idItem")).toInt() : 0;
    // Set only once the value has been read; an exception on the way clears the record and leaves
    // its message instead.
    r.HasError = false;
  } catch (const std::exception &e) {
    r.Clear();
    r.Mensage = ExceptionMessage(e);
  }
  return r;
}

TComandoSql TVendasBlo::LinhasSelect(const TFiltros &aFiltros) const
{
  TComandoSql c{GetDefaultSelect(), {}};
  // The always-true condition lets every filter line begin with AND, whichever of them are
  // present.
  c.Linhas.append(QStringLiteral("WHERE (1=1)"));
  if (aFiltros.Frentista != 0) {
    c.Linhas.append(QStringLiteral("  AND vendas.idVendedor = ?"));
    c.Valores << aFiltros.Frentista;
  }
  if (DataInformada(aFiltros.DtInicio) && DataInformada(aFiltros.DtFim)) {
    // BETWEEN includes both ends, so equal dates select that single day's value.
    c.Linhas.append(QStringLiteral("  AND vendas.DtVenda BETWEEN ? AND ?"));
    c.Valores << aFiltros.DtInicio << aFiltros.DtFim;
  }
  if (aFiltros.Tipo != TTipoVenda::Normal) {
    c.Linhas.append(QStringLiteral("  AND vendas.tipo = ?"));
    c.Valores << CodigoTipoVenda(aFiltros.Tipo);
  }
  if (!aFiltros.Status.isEmpty()) {
    c.Linhas.append(QStringLiteral("  AND vendas.status = ?"));
    c.Valores << aFiltros.Status;
  }
  return c;
}

TReturnObjLstDto<TVendasDto> TVendasBlo::Select(const TFiltros &aFiltros)
{
  return GetList(LinhasSelect(aFiltros));
}

TReturnCustom<std::shared_ptr<TVendasDto>> TVendasBlo::SelectById(int64_t idVenda)
{
  QStringList sql = GetDefaultSelect();
  sql.append(QStringLiteral("WHERE idVenda = ?"));
  return SelecionarUm({sql, {qint64(idVenda)}}, true);
}
