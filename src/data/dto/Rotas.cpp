/*
 * Ties the route record to table `rotas` through its table name.
 */
#include "data/dto/Rotas.h"

QString TRotasDto::GetTableName() const { return QStringLiteral("rotas"); }
