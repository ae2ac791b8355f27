/*
 * Supplies the table name under which person rows are stored.
 */
#include "data/dto/Pessoas.h"

QString TPessoasDto::GetTableName() const { return QStringLiteral("pessoas"); }
