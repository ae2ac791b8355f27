#pragma once
// State registrations (IE): the check-digit rule of each state.
#include <QString>

// State registration under the rule of the state UF (two letters, any case). Empty and "ISENTO"
// are valid; an unknown UF is invalid. The separators ". / -" and blanks around the text are ignored.
bool IEValida(const QString &texto, const QString &uf);
