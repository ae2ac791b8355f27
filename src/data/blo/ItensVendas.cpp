#include "data/blo/ItensVendas.h"

TItensVendasBlo::TItensVendasBlo(const QSqlDatabase &aConector) : TBLO(aConector)
{
  AdotarDto(new TItemVendaDto());
}

TItensVendasBlo::TItensVendasBlo() : TBLO() { AdotarDto(new TItemVendaDto()); }

QStringList TItensVendasBlo::GetDefaultSelect() const
{
  QStringList sql = TBLO::GetDefaultSelect();
  sql.insert(1, QStringLiteral("  pv.razaoSocial AS vendedor,"));
  sql.append(QStringLiteral("  LEFT JOIN pessoas AS pv ON (pv.idPessoa = itens_vendas.idVendedor)"));
  return sql;
}

TReturnCustom<std::shared_ptr<TItemVendaDto>> TItensVendasBlo::SelectById(int64_t idVenda, int32_t idItem)
{
  QStringList sql = GetDefaultSelect();
  sql << QStringLiteral("WHERE") << QStringLiteral("  idVenda = ?") << QStringLiteral("  AND idItem = ?");
  return SelecionarUm({sql, {qint64(idVenda), idItem}}, true);
}

TReturnObjLstDto<TItemVendaDto> TItensVendasBlo::SelectByIdVenda(int64_t idVenda)
{
  QStringList sql = GetDefaultSelect();
  sql << QStringLiteral("WHERE") << QStringLiteral("  idVenda = ?");
  return GetList(TComandoSql{sql, {qint64(idVenda)}});
}

TReturnCustom<std::shared_ptr<TItemVendaDto>> TItensVendasBlo::SelectByIdVendaItem(int64_t aIdVendaItem)
{
  QStringList sql = GetDefaultSelect();
  sql << QStringLiteral("WHERE") << QStringLiteral("  idVendaItem = ?");
  return SelecionarUm({sql, {qint64(aIdVendaItem)}}, true);
}
