#pragma once
// Base64 (standard alphabet, "=" padding) in lines of 76 characters separated by CR LF, as the
// system stores pictures and files in text columns.
#include <QBuffer>
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <memory>

// Encodes the whole content of stream (from its start when it can seek).
QString StreamToBase64(QIODevice &stream);
QString BytesToBase64(const QByteArray &bytes);
// A buffer open for reading at position 0 holding the decoded bytes, or null when texto is not
// Base64. Line breaks are ignored.
std::unique_ptr<QBuffer> Base64ToStream(const QString &texto);
// The decoded bytes read as UTF-8 text; empty when texto is not Base64.
QString Base64ParaTexto(const QString &texto);
