#pragma once
// Business object of the tax rules. A CFOP has one rule; a product group or an NCM has up to two,
// "E" for entries and "S" for exits. The register screens tell a CFOP without a rule from a real
// failure by the words "diverge de um" in the message.
#include "data/Blo.h"
#include "data/dto/Impostos.h"

class TImpostosBlo : public TBLO<TImpostosDto>
{
public:
  using TBLO::TBLO;

  // The one rule of a CFOP; no rule, like several, gives "A quantidade de registros de impostos
  // encontrada diverge de um.". The caller owns the object.
  TReturnCustom<std::shared_ptr<TImpostosDto>> SelectByCfop(const QString &aCodCfop);
  // The rules of a group, respectively an NCM, "E" before "S": none, one or two succeed; more give
  // "A quantidade de registros de impostos encontrada diverge de dois." and keep the list.
  TReturnObjLstDto<TImpostosDto> SelectByGrupo(int32_t aCodGrupo);
  TReturnObjLstDto<TImpostosDto> SelectByNcm(const QString &aCodNcm);

  // The statements of the selects above.
  TComandoSql LinhasSelectByCfop(const QString &aCodCfop) const;
  TComandoSql LinhasSelectByGrupo(int32_t aCodGrupo) const;
  TComandoSql LinhasSelectByNcm(const QString &aCodNcm) const;

private:
  TReturnObjLstDto<TImpostosDto> SelecionarAteDois(const TComandoSql &aSQL);
};
