#pragma once
// Weekday and month names of the report screens.
#include <QString>
#include <QStringList>

// 1 "Domingo" to 7 "Sabado" (written without accent); any other number gives an empty text.
QString NomeDiaSemana(int dia);
// "[1] JANEIRO" to "[12] DEZEMBRO": code-and-text items for combo boxes.
QStringList ListaMeses();
