#include "data/blo/Beneficiamentos.h"

QStringList TBeneficiamentosBlo::GetDefaultSelect() const
{
  QStringList l = TBLO::GetDefaultSelect();
  l.insert(1, QStringLiteral("  p.nome,"));
  l << QStringLiteral("  JOIN produtos AS p ON (p.idProduto = beneficiamentos.idProduto)");
  return l;
}
