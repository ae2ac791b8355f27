#pragma once
// Text files read by programs outside the system (price checkers, scale loaders): code page 1252,
// CR LF after every line, the whole file replaced at once so a reader never sees half of it.
#include "core/Currency.h"

#include <QString>
#include <QStringList>

namespace uArquivosTexto {

// A stored folder as this platform reads it: "\" separators become "/", a trailing one dropped.
QString PastaLocal(const QString &pasta);
// The folder joined with the file name.
QString CaminhoArquivo(const QString &pasta, const QString &nome);
// Control characters (tabs and line breaks too) become a blank: one value, one line.
QString SemControles(const QString &texto);
// 2 decimals, decimal comma, no thousands separator: "1234,50".
QString PrecoVirgula(Currency valor);
// 2 decimals without a separator: 7,99 gives "799".
QString CentavosSemSeparador(Currency valor);
// Left zeros up to the width; a longer text stays whole.
QString ZerosEsquerda(const QString &texto, int largura);
// Cut to the width, then blanks on the right up to it.
QString CampoTexto(const QString &texto, int largura);
// Writes the lines; raises EFileError when the file cannot be written.
void GravarLinhas(const QString &caminho, const QStringList &linhas);

} // namespace uArquivosTexto
