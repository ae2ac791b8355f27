#pragma once
// Passwords are kept as salted Argon2id strings, never reversible.
#include <QString>

// Argon2id string of a password (a new salt each time).
QString HashSenha(const QString &senha);
// Whether senha matches the stored string; false for anything that is not an Argon2id string.
bool ConferirSenha(const QString &hash, const QString &senha);
