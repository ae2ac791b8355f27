#pragma once
// The sale receipts as the receipt emulator reads them back from a capture file, and the golden
// receipts of tests/fixtures/vendas they are compared with. With VZ_GRAVAR_FIXTURES set a missing
// golden receipt is written from the one printed (to be read through before it is committed).
#include "printing/EmuladorEscPos.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTest>

namespace apoiorecibo {

inline QByteArray Capturado(const QString &arquivo)
{
  QFile c(arquivo);
  return c.open(QIODevice::ReadOnly) ? c.readAll() : QByteArray();
}

// The printed lines; bar codes as "[barras code]".
inline QStringList Linhas(const QByteArray &bytes, TFamiliaEscPos familia = TFamiliaEscPos::Epson)
{
  const TFolhaEmulada folha = TEmuladorEscPos(familia).Decodificar(bytes);
  if (!folha.erro.isEmpty())
    QTest::qFail(qPrintable(folha.erro), __FILE__, __LINE__);
  QStringList r;
  for (const TLinhaEmulada &l : folha.linhas)
    r << (l.tipo == TLinhaEmulada::CodigoBarras ? QStringLiteral("[barras ") + l.texto + u']' : l.texto);
  return r;
}

inline void ConferirFixture(const QString &nome, const QStringList &linhas)
{
  const QByteArray conteudo = linhas.join(u'\n').toUtf8() + '\n';
  const QString pasta = qEnvironmentVariable("VZ_SOURCE_DIR") + QStringLiteral("/tests/fixtures/vendas/");
  QFile arq(pasta + nome);
  if (!arq.exists() && qEnvironmentVariableIsSet("VZ_GRAVAR_FIXTURES")) {
    QDir().mkpath(pasta);
    QVERIFY(arq.open(QIODevice::WriteOnly));
    arq.write(conteudo);
    arq.close();
  }
  QVERIFY2(arq.open(QIODevice::ReadOnly), qPrintable(arq.fileName()));
  const QByteArray esperado = arq.readAll();
  if (esperado != conteudo)
    qWarning().noquote() << "\n" << QString::fromUtf8(conteudo);
  QCOMPARE(QString::fromUtf8(conteudo), QString::fromUtf8(esperado));
}

} // namespace apoiorecibo
