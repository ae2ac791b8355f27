#pragma once
// The daily support code: a number of three or four digits that changes every day, built at run
// time from the date and never stored, that the settings screens ask for before they open.
#include <QDate>
#include <QString>

// The code of a day; a null date means today.
QString GerarSenhaSuporte(const QDate &data = QDate());

// Asks for today's code ("Configurações" / "Por favor digite a senha.", masked). True when the
// typed text is the code; otherwise (also when cancelled) shows "Somente o suporte técnico tem
// acesso." and writes the failed attempt, never the text typed, to the error log.
bool SolicitarSenhaSuporte();
