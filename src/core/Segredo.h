#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// Secrets the system keeps in the database (the mail password, say) are sealed with the key of the
// installation: section [Segredos], key Chave of the installation file (64 hex digits). A reader of
// the database or of a dump sees no password. The key belongs to the installation, not to one
// station: every station of a shop holds a copy of the same file, so a value sealed on one station
// is read on all of them. A sealed value carries a short fingerprint of its key, so a station
// that lacks that key says so rather than taking the value for altered.

// Seals texto (empty text stays empty). When the installation file holds no key, one is made and
// written there only after the data module's database shows no sealed value in table
// `configuracoes` (a fresh installation); while sealed values exist, or when there is no database
// to ask, no key is made and EParamError says which file and section to copy from a station that
// has the key. A new key is claimed first in `configuracoes` (group "SEGREDOS", key
// "IMPRESSAOCHAVE": its fingerprint, never the key): a station whose claim finds another key's
// fingerprint makes none and says what to copy. Stations sharing one installation file make the
// key under that file's lock, so the second one takes the first one's key.
QString ProtegerSegredo(const QString &texto);
// The plain text of a sealed value; a value that is not sealed (written by an older program) is
// returned as it is. Never makes a key. Raises EParamError when this station lacks the value's key
// (the message says what to copy from where) or when the value was altered.
QString RevelarSegredo(const QString &protegido);

// Asked before this station makes the installation's first key, with the new key's fingerprint:
// raises (FaltaChaveSegredos) where the key must not be made here and claims it otherwise. The data
// module fills it in; without it no key is made.
using TPermissaoNovaChave = std::function<void(const QString &impressao)>;
void RegistrarPermissaoNovaChave(TPermissaoNovaChave permissao);

// Raises EParamError: motivo and what to copy from a station that has the key into this one.
[[noreturn]] void FaltaChaveSegredos(const QString &motivo);
// The beginnings of a sealed value's forms.
QStringList PrefixosSegredo();
