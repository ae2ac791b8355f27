#pragma once
// The tables whose keys come from a sequence of their own, the one source that every writer of the
// table draws from: getId, and through the table's key trigger every insert that leaves the key to
// the table (a screen, a terminal, an import, another program). A sequence hands each value once
// and never waits for another session, so a key block a station keeps across sales can no longer
// be taken again by an insert that used the table's counter, and that insert never waits on the
// station's uncommitted row (nor the station on its). Only where the server has sequences.
#include "schema/Extras.h"

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <memory>

class TDB;

// Each table with its key column.
const QList<QPair<QString, QString>> &TabelasComSequencia();
// The sequence of tabela's keys.
QString SequenciaDaTabela(const QString &tabela);
bool EhSequenciaDeChave(const QString &nome);
// Whether the server offers sequences (MariaDB from 10.3), read on a connection of its own.
bool ServidorComSequencias(const QSqlDatabase &conexao);

// getId's lines for these tables: the next value of the table's sequence that is past the table's
// counter (_id) and in this server's share (_idServ, _qtdeServ), returned at once.
QStringList GetIdPorSequencia();

// The sequence made when missing and moved past every key the table holds or the key table handed
// out before (getId and the trigger also skip any key below the table's counter); the key trigger
// made when missing.
void AdicionarSequenciasChaves(TDB &db);
