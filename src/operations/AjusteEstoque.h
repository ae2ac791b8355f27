#pragma once
// Stock counts and losses booked as issued movements: an adjustment writes an "AJU" entry for the
// products counted above their book stock and an "AJU" exit for those below it, both in one unit of
// work; a loss writes one "AVA" exit with the reason of each line.
#include "core/Currency.h"

#include <QList>
#include <QString>

class TDM1;

enum class TTipoItem { ttAjuste, ttAvaria };

struct TLinhaAjuste
{
  qint64 id = 0;
  QString produto;
  // The counted quantity (adjustment) or the lost one (loss).
  Currency quantidade;
  // Counted minus book stock; adjustments only.
  Currency ajuste;
  Currency valCompra;
  int idEstoque = 0;
  QString motivo;
};

struct TMovimentoGravado
{
  qint64 id = 0;
  QString modoMov;
};

// A typed quantity kept to 3 decimals, halves away from zero.
Currency ArredondarQuantidade(Currency valor);

// Writes the entry (when some line counts above its stock) and the exit (when some line counts
// below it) and commits them together; the movements written, entry first. Failures roll both
// back and raise "TfrmAjuste.GerarEntrada:" or "TfrmAjuste.GerarSaida:", CR and the message.
QList<TMovimentoGravado> GravarAjuste(TDM1 &dm, const QList<TLinhaAjuste> &linhas);

// Writes and commits the loss movement, also without lines; its id. Failures roll it back and
// raise "TfrmAvaria.GerarAvaria:", CR and the message.
qint64 GravarAvaria(TDM1 &dm, const QList<TLinhaAjuste> &linhas);
