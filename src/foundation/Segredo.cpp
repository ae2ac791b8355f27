#include "foundation/Segredo.h"

#include "foundation/Exceptions.h"
#include "foundation/IniFile.h"
#include "foundation/Instalacao.h"

#include <QByteArray>
#include <sodium.h>

namespace {

const QString kPrefixo = QStringLiteral("vzs1:");

QByteArray Chave()
{
  if (sodium_init() < 0)
    throw Exception(QStringLiteral("Falha ao iniciar a biblioteca de criptografia."));
  TIniFile ini(ArquivoInstalacao());
  QByteArray chave = QByteArray::fromHex(ini.ReadString(QStringLiteral("Segredos"), QStringLiteral("Chave"), QString()).toLatin1());
  if (chave.size() == crypto_secretbox_KEYBYTES)
    return chave;
  chave.resize(crypto_secretbox_KEYBYTES);
  randombytes_buf(chave.data(), static_cast<size_t>(chave.size()));
  ini.WriteString(QStringLiteral("Segredos"), QStringLiteral("Chave"), QString::fromLatin1(chave.toHex()));
  ini.Gravar();
  return chave;
}

} // namespace

QString ProtegerSegredo(const QString &texto)
{
  if (texto.isEmpty())
    return {};
  const QByteArray chave = Chave();
  const QByteArray claro = texto.toUtf8();
  QByteArray saida(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + claro.size(), Qt::Uninitialized);
  auto *nonce = reinterpret_cast<unsigned char *>(saida.data());
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char *>(claro.constData()),
                        static_cast<unsigned long long>(claro.size()), nonce,
                        reinterpret_cast<const unsigned char *>(chave.constData()));
  return kPrefixo + QString::fromLatin1(saida.toBase64());
}

QString RevelarSegredo(const QString &protegido)
{
  if (!protegido.startsWith(kPrefixo))
    return protegido;
  const QByteArray dados = QByteArray::fromBase64(protegido.mid(kPrefixo.size()).toLatin1());
  const qsizetype minimo = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
  if (dados.size() < minimo)
    throw EParamError(QStringLiteral("Segredo protegido inválido."));
  const QByteArray chave = Chave();
  QByteArray claro(dados.size() - minimo, Qt::Uninitialized);
  const auto *nonce = reinterpret_cast<const unsigned char *>(dados.constData());
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(claro.data()), nonce + crypto_secretbox_NONCEBYTES,
                                 static_cast<unsigned long long>(dados.size() - crypto_secretbox_NONCEBYTES), nonce,
                                 reinterpret_cast<const unsigned char *>(chave.constData())) != 0)
    throw EParamError(QStringLiteral("Segredo protegido inválido."));
  return QString::fromUtf8(claro);
}
