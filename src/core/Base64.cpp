#include "core/Base64.h"

#include <optional>

namespace {

std::optional<QByteArray> Decodificar(const QString &texto)
{
  // A character outside Latin-1 becomes '?', which the strict decoder refuses as well.
  QByteArray entrada = texto.toLatin1();
  entrada.replace('\r', QByteArray()).replace('\n', QByteArray());
  auto resultado = QByteArray::fromBase64Encoding(entrada, QByteArray::AbortOnBase64DecodingErrors);
  if (!resultado)
    return std::nullopt;
  return *resultado;
}

} // namespace

QString BytesToBase64(const QByteArray &bytes)
{
  const QByteArray codificado = bytes.toBase64();
  QString texto;
  texto.reserve(codificado.size() + codificado.size() / 76 * 2);
  for (qsizetype i = 0; i < codificado.size(); i += 76) {
    if (i > 0)
      texto += QLatin1String("\r\n");
    texto += QLatin1String(codificado.mid(i, 76));
  }
  return texto;
}

QString StreamToBase64(QIODevice &stream)
{
  if (!stream.isSequential())
    stream.seek(0);
  return BytesToBase64(stream.readAll());
}

std::unique_ptr<QBuffer> Base64ToStream(const QString &texto)
{
  const auto bytes = Decodificar(texto);
  if (!bytes)
    return nullptr;
  auto buffer = std::make_unique<QBuffer>();
  buffer->setData(*bytes);
  buffer->open(QIODevice::ReadOnly);
  return buffer;
}

QString Base64ParaTexto(const QString &texto)
{
  const auto bytes = Decodificar(texto);
  return bytes ? QString::fromUtf8(*bytes) : QString();
}
