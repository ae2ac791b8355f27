#pragma once
// The dot-matrix text of the account documents: 48 columns, the printer's pitch commands first,
// code page 1252 with CR LF, sent to the port the operator typed through the printer transports.
#include <QByteArray>
#include <QString>
#include <QStringList>

inline constexpr int kColunasMatricial = 48;

// Cut every `largura` characters, never at blanks; an empty text gives no line.
QStringList CortarTexto(const QString &texto, int largura = kColunasMatricial);

// The receipt printer leaves out a line with nothing to print: an empty line goes as one blank.
QString LinhaMini(const QString &linha);

// ESC "M" SI, then each line in code page 1252 ended by CR LF.
QByteArray TextoMatricial(const QStringList &linhas);

// Sends the bytes as one job to the port: a port form of the printer transports (COMn, LPTn, USB,
// a device under /dev, a network address) or the name of a CUPS queue. Anything else (a regular
// file, above all) is refused with the transport's message and nothing is written.
void EnviarMatricial(const QString &porta, const QByteArray &bytes);
