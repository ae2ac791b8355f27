#pragma once
// The texts the main window's SAT/MFe maintenance commands show.
#include "fiscal/sat/SatTipos.h"

#include <QString>

// "TfrmPrincipal." + nome + ": " CR "SAT/MFe não inicializado" CR + the error's message.
QString ErroComandoSat(const QString &nome, const QString &mensagem);
// The return code padded with "0" to 5 characters, a blank and the return message.
QString LinhaRespostaSat(const sat::TResposta &resposta);
// The operational status report: one labelled line per value, dates as "dd/mm/yyyy hh:nn:ss".
QString TextoStatusOperacional(const sat::TSatStatus &status);
