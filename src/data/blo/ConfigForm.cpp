#include "data/blo/ConfigForm.h"

#include "foundation/Sistema.h"

QStringList TConfigFormBlo::GetDefaultSelect() const
{
  QStringList linhas = TBLO::GetDefaultSelect();
  linhas.insert(1, QStringLiteral("  a.nomeExibicao AS operador,"));
  const qsizetype from = linhas.indexOf(QStringLiteral("FROM config_form"));
  linhas.insert(from + 1, QStringLiteral(" LEFT JOIN acesso_operadores AS a ON (a.idOperador = config_form.idOperador)"));
  return linhas;
}

TReturnObjLstDto<TConfigFormDto> TConfigFormBlo::Select(int aIdOperador, const QString &aForm, const QString &aObjeto)
{
  QStringList linhas = GetDefaultSelect();
  linhas << QStringLiteral("WHERE") << QStringLiteral("  config_form.modulo         = ?")
         << QStringLiteral("  AND config_form.idOperador = ?") << QStringLiteral("  AND config_form.form       = ?")
         << QStringLiteral("  AND config_form.objeto     = ?");
  return GetList(TComandoSql{linhas, {CodigoProduto(), aIdOperador, aForm, aObjeto}});
}
