#pragma once
// The rules of a document an NF-e refers to (a row of `notas_referenciadas`): its kinds and the
// columns each kind keeps.
#include "platform/db/DataSet.h"

#include <QString>
#include <QStringList>

namespace movimentos {

QStringList TiposReferencia();
// The kind of a list item ("[4] NFC-e" gives 4; 0 when it has no code).
int TipoDaReferencia(const QString &item);
// The caption of the key group for kinds 1, 4 and 5 ("NF-e", "NFC-e", "CF-e"); empty otherwise.
QString RotuloChave(int tipo);
// Stores the kind and state and clears the columns the kind does not keep; an empty movement id
// takes the movement's.
void PrepararReferencia(TDataSet &ref, const TDataSet &movimentacao, int tipo, const QString &cUF);

} // namespace movimentos
