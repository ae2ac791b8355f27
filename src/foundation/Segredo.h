#pragma once
#include <QString>

// Secrets the system keeps in the database (the mail password, say) are sealed with a key of the
// installation: section [Segredos], key Chave of the installation file (64 hex digits), made on
// first use when absent. A reader of the database or of a dump sees no password.
QString ProtegerSegredo(const QString &texto);
// The plain text of a sealed value; a value that is not sealed (written by an older program) is
// returned as it is. Raises EParamError when the value was sealed with another key or altered.
QString RevelarSegredo(const QString &protegido);
