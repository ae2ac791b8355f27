#pragma once
// The accounts of a movement, cancelled through the finance. A header of its own: the finance's
// origin codes and the sale records' ones share a name and cannot meet in one source.
#include <QSqlDatabase>
#include <QtGlobal>

namespace movimentos {

// CancelarContasOrigem for origin "movement": open accounts cancelled, paid ones reversed.
bool CancelarContasMovimentacao(qint64 idMovimentacao, const QSqlDatabase &conexao);

} // namespace movimentos
