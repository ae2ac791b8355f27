/*
 * Supplies the table name of sale lines through TDto's virtual method.
 */
#include "data/dto/ItensVendas.h"

QString TItemVendaDto::GetTableName() const { return QStringLiteral("itens_vendas"); }
