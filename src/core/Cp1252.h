#pragma once
// Text in the Western European code page 1252, the code page of the text exports and of the
// dot-matrix printouts. Characters the page cannot hold become "?".
#include <QByteArray>
#include <QString>

QByteArray ParaCp1252(const QString &texto);
QString DeCp1252(const QByteArray &bytes);

// Text in ISO 8859-1, the encoding the fiscal book files require. The typographic marks that code
// page 1252 keeps in 0x80-0x9F (curly quotes, dashes, the ellipsis, angle quotes) become their plain
// forms; any other character outside Latin-1, the C1 controls included, becomes "?".
QByteArray ParaLatin1(const QString &texto);
