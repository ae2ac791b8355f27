#include "data/blo/Itens.h"

TItensBlo::TItensBlo(const QSqlDatabase &aConector) : TBLO(aConector) { AdotarDto(new TItensDto()); }

TItensBlo::TItensBlo() : TBLO() { AdotarDto(new TItensDto()); }

QStringList TItensBlo::GetDefaultSelect() const
{
  QStringList l = TBLO::GetDefaultSelect();
  l.insert(1, QStringLiteral("  p.nome,"));
  l.insert(2, QStringLiteral("  p.un,"));
  l << QStringLiteral("  JOIN produtos AS p ON (p.idProduto = itens.idProduto)");
  return l;
}

TComandoSql TItensBlo::LinhasSelectByIdItem(int64_t idMovimentacao, int32_t idItem) const
{
  return {GetDefaultSelect() << QStringLiteral("WHERE") << QStringLiteral("  idMovimentacao = ?")
                             << QStringLiteral("  AND idItem = ?"),
          {qint64(idMovimentacao), idItem}};
}

TComandoSql TItensBlo::LinhasSelectByMovimentacao(int64_t aIdMovimentacao) const
{
  return {GetDefaultSelect() << QStringLiteral("WHERE") << QStringLiteral("  idMovimentacao = ?"), {qint64(aIdMovimentacao)}};
}

TReturnCustom<std::shared_ptr<TItensDto>> TItensBlo::SelectByIdItem(int64_t idMovimentacao, int32_t idItem)
{
  return SelecionarUm(LinhasSelectByIdItem(idMovimentacao, idItem), false);
}

TReturnObjLstDto<TItensDto> TItensBlo::SelectByMovimentacao(int64_t aIdMovimentacao)
{
  return GetList(LinhasSelectByMovimentacao(aIdMovimentacao));
}
