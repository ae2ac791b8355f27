#include "core/Segredo.h"

#include "core/Sodium.h"
#include "core/Exceptions.h"
#include "core/IniFile.h"
#include "core/Instalacao.h"

#include <QByteArray>
#include <QLockFile>
#include <optional>
#include <sodium.h>

namespace {

// Sealed forms: "vzs1:" + Base64 (the first form, no fingerprint), still read; "vzs2:" + the
// key's fingerprint (8 hex digits) + ":" + Base64, written now. Base64 of nonce, tag and text.
const QString kPrefixo1 = QStringLiteral("vzs1:");
const QString kPrefixo2 = QStringLiteral("vzs2:");
constexpr qsizetype kDigitosImpressao = 8;

const QString kSecao = QStringLiteral("Segredos");
const QString kChave = QStringLiteral("Chave");

} // namespace

[[noreturn]] void FaltaChaveSegredos(const QString &motivo)
{
  throw EParamError(motivo + QStringLiteral(" A chave dos segredos pertence à instalação: copie o arquivo "
                                            "vz-instalacao.ini (seção [Segredos]) de uma estação que já lê os "
                                            "segredos para ") +
                    ArquivoInstalacao() + QStringLiteral(" nesta estação."));
}

QStringList PrefixosSegredo() { return {kPrefixo1, kPrefixo2}; }

namespace {

TPermissaoNovaChave &Permissao()
{
  static TPermissaoNovaChave p;
  return p;
}

[[noreturn]] void FaltaChave(const QString &motivo) { FaltaChaveSegredos(motivo); }

// The key of the installation file; none when the file has no key. A key that is there but
// damaged is never replaced: another key would leave every sealed value unreadable.
std::optional<QByteArray> LerChave()
{
  IniciarSodium();
  const TIniFile ini(ArquivoInstalacao());
  const QString texto = ini.ReadString(kSecao, kChave, QString());
  if (texto.isEmpty())
    return std::nullopt;
  const QByteArray chave = QByteArray::fromHex(texto.toLatin1());
  if (texto.size() != 2 * crypto_secretbox_KEYBYTES || chave.size() != crypto_secretbox_KEYBYTES ||
      QString::fromLatin1(chave.toHex()) != texto.toLower())
    FaltaChave(QStringLiteral("A chave dos segredos em ") + ArquivoInstalacao() + QStringLiteral(" está danificada."));
  return chave;
}

QString Impressao(const QByteArray &chave)
{
  unsigned char hash[crypto_generichash_BYTES_MIN];
  crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char *>(chave.constData()),
                     static_cast<unsigned long long>(chave.size()), nullptr, 0);
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(hash), kDigitosImpressao / 2).toHex());
}

QByteArray ChaveParaProteger()
{
  if (std::optional<QByteArray> chave = LerChave())
    return *chave;
  // Two stations sharing the file may seal their first value at once: the key is made under the
  // file's lock and read again there, so the one that comes second takes the first one's key.
  QLockFile trava(ArquivoInstalacao() + QStringLiteral(".trava"));
  if (!trava.tryLock(30000))
    throw EFileError(QStringLiteral("Não foi possível reservar ") + ArquivoInstalacao() +
                     QStringLiteral(" para gravar a chave dos segredos; tente de novo."));
  if (std::optional<QByteArray> chave = LerChave())
    return *chave;
  if (!Permissao())
    FaltaChave(QStringLiteral("Esta estação não tem a chave dos segredos e não há banco de dados aberto para "
                              "saber se ela já existe em outra estação."));
  QByteArray chave(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
  randombytes_buf(chave.data(), static_cast<size_t>(chave.size()));
  Permissao()(Impressao(chave));
  TIniFile ini(ArquivoInstalacao());
  ini.WriteString(kSecao, kChave, QString::fromLatin1(chave.toHex()));
  ini.Gravar();
  return chave;
}

} // namespace

void RegistrarPermissaoNovaChave(TPermissaoNovaChave permissao) { Permissao() = std::move(permissao); }

QString ProtegerSegredo(const QString &texto)
{
  if (texto.isEmpty())
    return {};
  const QByteArray chave = ChaveParaProteger();
  const QByteArray claro = texto.toUtf8();
  QByteArray saida(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + claro.size(), Qt::Uninitialized);
  auto *nonce = reinterpret_cast<unsigned char *>(saida.data());
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char *>(claro.constData()),
                        static_cast<unsigned long long>(claro.size()), nonce,
                        reinterpret_cast<const unsigned char *>(chave.constData()));
  return kPrefixo2 + Impressao(chave) + u':' + QString::fromLatin1(saida.toBase64());
}

QString RevelarSegredo(const QString &protegido)
{
  QString impressao;
  QString base64;
  if (protegido.startsWith(kPrefixo2)) {
    impressao = protegido.mid(kPrefixo2.size(), kDigitosImpressao);
    const qsizetype separador = kPrefixo2.size() + kDigitosImpressao;
    if (protegido.size() <= separador || protegido.at(separador) != u':')
      throw EParamError(QStringLiteral("Segredo protegido inválido."));
    base64 = protegido.mid(separador + 1);
  } else if (protegido.startsWith(kPrefixo1)) {
    base64 = protegido.mid(kPrefixo1.size());
  } else {
    return protegido;
  }
  const QByteArray dados = QByteArray::fromBase64(base64.toLatin1());
  const qsizetype minimo = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
  if (dados.size() < minimo)
    throw EParamError(QStringLiteral("Segredo protegido inválido."));
  const std::optional<QByteArray> chave = LerChave();
  if (!chave)
    FaltaChave(QStringLiteral("Esta estação não tem a chave dos segredos."));
  if (!impressao.isEmpty() && impressao != Impressao(*chave))
    FaltaChave(QStringLiteral("Este segredo foi protegido com uma chave que esta estação não tem."));
  QByteArray claro(dados.size() - minimo, Qt::Uninitialized);
  const auto *nonce = reinterpret_cast<const unsigned char *>(dados.constData());
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(claro.data()), nonce + crypto_secretbox_NONCEBYTES,
                                 static_cast<unsigned long long>(dados.size() - crypto_secretbox_NONCEBYTES), nonce,
                                 reinterpret_cast<const unsigned char *>(chave->constData())) != 0) {
    // A value of the first form does not say its key: it is altered or from another key.
    if (impressao.isEmpty())
      FaltaChave(QStringLiteral("Segredo protegido inválido ou protegido com uma chave que esta estação não tem."));
    throw EParamError(QStringLiteral("Segredo protegido inválido."));
  }
  return QString::fromUtf8(claro);
}
