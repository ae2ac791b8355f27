#include "data/blo/Impostos.h"

#include "data/LiteralSQL.h"

QStringList TImpostosBlo::LinhasSelectByCfop(const QString &aCodCfop) const
{
  QStringList linhas = GetDefaultSelect();
  linhas << QStringLiteral("WHERE") << QStringLiteral("  codCfop = ") + LiteralSQL::Texto(aCodCfop);
  return linhas;
}

QStringList TImpostosBlo::LinhasSelectByGrupo(int32_t aCodGrupo) const
{
  QStringList linhas = GetDefaultSelect();
  linhas << QStringLiteral("WHERE") << QStringLiteral("  idgrupoProduto = ") + QString::number(aCodGrupo)
         << QStringLiteral("ORDER BY operacao");
  return linhas;
}

QStringList TImpostosBlo::LinhasSelectByNcm(const QString &aCodNcm) const
{
  QStringList linhas = GetDefaultSelect();
  linhas << QStringLiteral("WHERE") << QStringLiteral("  codNcm = ") + LiteralSQL::Texto(aCodNcm)
         << QStringLiteral("ORDER BY operacao");
  return linhas;
}

TReturnCustom<std::shared_ptr<TImpostosDto>> TImpostosBlo::SelectByCfop(const QString &aCodCfop)
{
  return SelecionarUm(LinhasSelectByCfop(aCodCfop), false);
}

TReturnObjLstDto<TImpostosDto> TImpostosBlo::SelecionarAteDois(const QStringList &aSQL)
{
  TReturnObjLstDto<TImpostosDto> r = GetList(aSQL);
  if (!r.HasError && r.Value->Count() > 2) {
    r.HasError = true;
    r.Mensage = QStringLiteral("A quantidade de registros de ") + NomeTabela() +
                QStringLiteral(" encontrada diverge de dois.");
  }
  return r;
}

TReturnObjLstDto<TImpostosDto> TImpostosBlo::SelectByGrupo(int32_t aCodGrupo)
{
  return SelecionarAteDois(LinhasSelectByGrupo(aCodGrupo));
}

TReturnObjLstDto<TImpostosDto> TImpostosBlo::SelectByNcm(const QString &aCodNcm)
{
  return SelecionarAteDois(LinhasSelectByNcm(aCodNcm));
}
