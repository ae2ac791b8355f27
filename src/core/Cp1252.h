#pragma once
// Text in the Western European code page 1252, the code page of the text exports and of the
// dot-matrix printouts. Characters the page cannot hold become "?".
#include <QByteArray>
#include <QString>

QByteArray ParaCp1252(const QString &texto);
QString DeCp1252(const QByteArray &bytes);
