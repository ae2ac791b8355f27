/*
 * Ties the platform event record to its table, `vendas_eventos`.
 */
#include "data/dto/VendasEventos.h"

QString TVendasEventosDto::GetTableName() const { return QStringLiteral("vendas_eventos"); }
