#pragma once
// The texts the main window's SAT/MFe maintenance commands show.
#include "fiscal/sat/SatTipos.h"

#include <QString>

// The error's message when the station has no SAT or MFe: where one is configured.
inline const QString kSemSatConfigurado =
    QStringLiteral("Nenhum SAT/MFe configurado nesta estação.\rConfigure-o em Manutenção > Configurações "
                   "(código de suporte do dia), aba SAT/MFe: \"Equipamento\", \"Modelo\" e \"Nome DLL - SAT:\"; "
                   "vale a partir do próximo início do programa.");
// "TfrmPrincipal." + nome + ": " CR "SAT/MFe não inicializado" CR + the error's message.
QString ErroComandoSat(const QString &nome, const QString &mensagem);
// The return code padded with "0" to 5 characters, a blank and the return message.
QString LinhaRespostaSat(const sat::TResposta &resposta);
// The operational status report: one labelled line per value, dates as "dd/mm/yyyy hh:nn:ss".
QString TextoStatusOperacional(const sat::TSatStatus &status);
