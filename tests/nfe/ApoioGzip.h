#pragma once
// Documents of the emulated distribution service are packed as SEFAZ packs them: gzip, then base64.
#include <QByteArray>
#include <QString>
#include <zlib.h>

namespace apoionfe {

inline QString Gzip64(const QString &texto)
{
  const QByteArray entrada = texto.toUtf8();
  z_stream z{};
  deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  QByteArray saida(int(deflateBound(&z, uLong(entrada.size()))) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(entrada.constData()));
  z.avail_in = uInt(entrada.size());
  z.next_out = reinterpret_cast<Bytef *>(saida.data());
  z.avail_out = uInt(saida.size());
  deflate(&z, Z_FINISH);
  saida.resize(qsizetype(z.total_out));
  deflateEnd(&z);
  return QString::fromLatin1(saida.toBase64());
}

} // namespace apoionfe
