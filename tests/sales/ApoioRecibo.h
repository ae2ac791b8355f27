#pragma once
// The sale receipts as the receipt emulator reads them back from a capture file, and the golden
// receipts of tests/fixtures/vendas they are compared with (support/ApoioDourados.h: a difference
// names its first line, VZ_GRAVAR_FIXTURES rewrites them).
#include "printing/EmuladorEscPos.h"
#include "support/ApoioDourados.h"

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
  VZ_CONFERIR_DOURADO(apoiodourados::Pasta(QStringLiteral("tests/fixtures/vendas/")) + nome,
                      linhas.join(u'\n').toUtf8() + '\n');
}

} // namespace apoiorecibo
