#pragma once
// Business object of the saved report cubes: the generic operations, and what a save needs to see
// whether another station stored the report since this one read it.
#include "data/Blo.h"
#include "data/dto/CdRelatorios.h"

class TCdRelatoriosBlo : public TBLO<TCdRelatoriosDto>
{
public:
  using TBLO::TBLO;

  // The current report's row as stored now, locked until the caller's unit of work ends, so that
  // no station writes it between this look and the save; no object when the row is gone.
  TReturnCustom<std::shared_ptr<TCdRelatoriosDto>> SelecionarParaGravar();
  TComandoSql LinhasSelecionarParaGravar() const;

  // The stored row differs from what the report was read (or last saved) with.
  static bool AlteradoDesde(const TCdRelatoriosDto &aRelatorio, const TCdRelatoriosDto &aArmazenado);
  // The report counts as read from the stored row and keeps its own values: its next save writes
  // every column where they differ from that row.
  static void TomarComoLido(TCdRelatoriosDto &aRelatorio, const TCdRelatoriosDto &aArmazenado);
  // The report takes the stored row's values, as just read.
  static void Adotar(TCdRelatoriosDto &aRelatorio, const TCdRelatoriosDto &aArmazenado);
};
