/*
 * Ties the pizza size record to its table, `tamanho`.
 */
#include "data/dto/Tamanho.h"

QString TTamanhoDto::GetTableName() const { return QStringLiteral("tamanho"); }
