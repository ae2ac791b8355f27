/*
 * Ties the city data object to its table `cidades`.
 */
#include "data/dto/Cidades.h"

QString TCidadesDto::GetTableName() const { return QStringLiteral("cidades"); }
