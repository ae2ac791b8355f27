#pragma once
// Business object of the radar's summaries (table `nfe_radar`). Never commits; never raises: every
// operation answers in its result record.
#include "data/Blo.h"
#include "data/dto/NFeRadar.h"

#include <QDate>
#include <QString>

class TNFeRadarBlo : public TBLO<TNFeRadarDto>
{
public:
  using TBLO::TBLO;

  // Rows issued in the three months up to hoje, only pending ones when Pendente, in row order.
  TReturnObjLstDto<TNFeRadarDto> SelectPrazo(bool Pendente, const QDate &hoje);
  // Pending rows of the list take Status (unless it is empty); every row changed in memory is
  // saved. A row a second station already answered keeps its answer.
  TReturnBoolean UpdateStatus(TObjLstDto<TNFeRadarDto> &Lst, const QString &Status);
  // Value: a movement holds that key (its digits). A database error sets HasError.
  TReturnBoolean VerificarNota(const QString &Chave);
  // The summary of a key met again renews its row (the status stays); a new key gets a pending row.
  TReturnBoolean RegistrarResumo(const TNFeRadarDto &aResumo);

  // The statements of the operations above.
  TComandoSql LinhasSelectPrazo(bool Pendente, const QDate &hoje) const;
};
