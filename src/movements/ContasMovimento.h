#pragma once
// The accounts of a movement, cancelled through the finance.
#include <QSqlDatabase>
#include <QtGlobal>

namespace movimentos {

// CancelarContasOrigem for origin "movement": open accounts cancelled, paid ones reversed.
bool CancelarContasMovimentacao(qint64 idMovimentacao, const QSqlDatabase &conexao);

} // namespace movimentos
