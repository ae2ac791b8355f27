#pragma once
// The cash box of this station. The sale, order and cash screens read it from `IdCaixaEstacao`
// only; the station's configuration file keeps it, and its setter keeps both the same.
#include <QSqlDatabase>

// A station whose file names no cash box takes the installation's default (setting
// InfoGeral/IdCaixa, seeded by the first build) when that names a cash box of type "C", and keeps it
// in its file, so the first sale needs no visit to the settings. Sets `IdCaixaEstacao`; returns it.
int AssumirCaixaEstacao(const QSqlDatabase &conexao);
