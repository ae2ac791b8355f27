#pragma once
#include <QString>
#include <QStringList>

// Writes a new ZIP file (Deflate) holding each item of itens: a file under its own name, a
// folder's files under the last nivelPastas folders of its path (all of them for 0) followed by
// "/" and the file name. Items that exist as neither are skipped. True when done; raises
// EFileError when the ZIP cannot be written.
bool CompactarArquivos(const QStringList &itens, const QString &arquivoZip, int nivelPastas);

// Unpacks an update package (a zlib stream: count, then per file the name length, the UTF-8 name,
// the size, the bytes and one separator byte, little-endian 32-bit numbers) into pastaDestino,
// replacing files of the same name. Only the file name of each stored name is used; a name that
// leaves none ("", ".", "..") is refused, and so are a count of files of zero or less (before any
// file is written) and a name longer than 4,096 bytes (before the name is read). A truncated or corrupt package
// raises EFileError; the files written before stay, and the file being written when it fails is
// left as it was.
void DescompactarArquivos(const QString &pacote, const QString &pastaDestino);
