#pragma once
// The routines over a dataset that the register screens share: the key of a new row from getId,
// posting after the required-field check, deleting after confirmation, and the filter and ordering
// lines of a list query. The same routines over plain line lists live in ConsultaSQL.h.
#include "platform/db/DataSet.h"

#include <QString>

// The next key of the table the dataset reads, on the dataset's connection.
qint64 GetId(const TDataSet &dataSet);
// The table the dataset's SQL reads.
QString NomeTabelaSQL(const TDataSet &dataSet);

// The field that takes the key of a new row: an auto-increment key field left to the program, or a
// field the server fills by auto-increment. Empty when there is none.
QString CampoAutoInc(const TDataSet &dataSet);
// In insert state, a null or negative (temporary) key becomes the next key from getId. Errors are
// shown, not raised.
void PreencherAutoInc(TDataSet &dataSet);

// Posts after checking the required fields (only null counts as empty). False when a field is
// missing or the post was refused with a message; a lost session (EConexaoPerdida, EGravacaoIncerta)
// is raised as it is, other post errors by TratarErroGravacao.
bool GravarRegistro(TDataSet &query);
// Asks, then deletes the current row and refreshes. True also when the operator says no; false
// with no rows or on any error.
bool ApagarRegistro(TDataSet &query);

// The filter line of a list query. On any error the error is shown, the SQL is put back and the
// list, when it was open, is opened again as it was (the same record current).
void SQLAddWhere(TDataSet &query, const QString &condicao, bool abrir);
// Raises "SQLRemoveWhere\r" + message.
void SQLRemoveWhere(TDataSet &query, bool abrir);
// Empties the added ordering and restores a commented default one. Raises "SQLRemoveOrder\r" + message.
void SQLRemoveOrder(TDataSet &query);
// Filter and added ordering removed; the query is left closed.
void SQLLimparFiltros(TDataSet &query);
