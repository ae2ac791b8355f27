#pragma once
#include <QString>
#include <QStringList>

// MD5 digest of the file's bytes as 32 upper-case hexadecimal digits. Raises EFileError when the
// file cannot be read.
QString MD5Arquivo(const QString &arquivo);

// Adds to lista the names (without folder) of the files in pasta whose extension is extensao
// (letter case ignored; "*" takes every file). Folders are left out. pasta ends with a separator.
void ListarArquivos(const QString &pasta, const QString &extensao, QStringList &lista);

// The full path of the first file named exactly nome (letter case counts) in pasta, and with
// recursivo in its sub-folders, depth first in name order; empty when not found. Linked folders
// are not entered, so a link loop cannot hold the search forever.
QString BuscarArquivo(const QString &pasta, const QString &nome, bool recursivo);
