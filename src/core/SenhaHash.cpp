#include "core/SenhaHash.h"

#include "core/Sodium.h"
#include "core/Exceptions.h"

#include <QByteArray>
#include <sodium.h>

using namespace Qt::StringLiterals;

QString HashSenha(const QString &senha)
{
  IniciarSodium();
  const QByteArray claro = senha.toUtf8();
  char saida[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(saida, claro.constData(), static_cast<unsigned long long>(claro.size()),
                        crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    throw Exception(u"Memória insuficiente para proteger a senha."_s);
  return QString::fromLatin1(saida);
}

bool ConferirSenha(const QString &hash, const QString &senha)
{
  IniciarSodium();
  const QByteArray h = hash.toLatin1();
  if (!hash.startsWith(u"$argon2id$"_s) || h.size() >= crypto_pwhash_STRBYTES)
    return false;
  const QByteArray claro = senha.toUtf8();
  return crypto_pwhash_str_verify(h.constData(), claro.constData(), static_cast<unsigned long long>(claro.size())) == 0;
}
