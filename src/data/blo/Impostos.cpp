#include "data/blo/Impostos.h"


TComandoSql TImpostosBlo::LinhasSelectByCfop(const QString &aCodCfop) const
{
  return {GetDefaultSelect() << QStringLiteral("WHERE") << QStringLiteral("  codCfop = ?"), {aCodCfop}};
}

TComandoSql TImpostosBlo::LinhasSelectByGrupo(int32_t aCodGrupo) const
{
  return {GetDefaultSelect() << QStringLiteral("WHERE") << QStringLiteral("  idgrupoProduto = ?")
                             << QStringLiteral("ORDER BY operacao"),
          {aCodGrupo}};
}

TComandoSql TImpostosBlo::LinhasSelectByNcm(const QString &aCodNcm) const
{
  return {GetDefaultSelect() << QStringLiteral("WHERE") << QStringLiteral("  codNcm = ?") << QStringLiteral("ORDER BY operacao"),
          {aCodNcm}};
}

TReturnCustom<std::shared_ptr<TImpostosDto>> TImpostosBlo::SelectByCfop(const QString &aCodCfop)
{
  return SelecionarUm(LinhasSelectByCfop(aCodCfop), false);
}

TReturnObjLstDto<TImpostosDto> TImpostosBlo::SelecionarAteDois(const TComandoSql &aSQL)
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
