#pragma once
// Recorded files the tests compare a run's output with (receipts, tickets, exports, the schema's
// structure record). A difference fails naming the first line that differs; with VZ_GRAVAR_FIXTURES
// set the run's output is written over the recorded file instead, to be read through in the diff
// before it is committed, so nobody edits a recorded file by hand.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTest>

namespace apoiodourados {

inline bool Regravar() { return qEnvironmentVariableIsSet("VZ_GRAVAR_FIXTURES"); }

inline QString Pasta(const QString &relativa)
{
  return qEnvironmentVariable("VZ_SOURCE_DIR", QDir::currentPath()) + u'/' + relativa;
}

// Empty when equal; else where and how the two differ, line by line.
inline QString Diferenca(const QByteArray &gravado, const QByteArray &atual)
{
  if (gravado == atual)
    return {};
  const QList<QByteArray> a = gravado.split('\n'), b = atual.split('\n');
  for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
    const QByteArray la = i < a.size() ? a[i] : QByteArray("<fim do arquivo>");
    const QByteArray lb = i < b.size() ? b[i] : QByteArray("<fim do arquivo>");
    if (la != lb)
      return QStringLiteral("linha %1\n  gravado: %2\n  atual:   %3").arg(i + 1).arg(QString::fromUtf8(la), QString::fromUtf8(lb));
  }
  return QStringLiteral("mesmas linhas, bytes diferentes (fim de linha?)");
}

// Compares bytes with a recorded file; returns false after failing the test.
inline bool Conferir(const QString &arquivo, const QByteArray &atual, const char *fonte, int linha)
{
  QFile f(arquivo);
  if (Regravar()) {
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    if (!f.open(QIODevice::WriteOnly)) {
      QTest::qFail(qPrintable(QStringLiteral("não foi possível gravar ") + arquivo), fonte, linha);
      return false;
    }
    f.write(atual);
    qWarning("gravado %s: confira a diferença antes de enviar", qPrintable(arquivo));
    return true;
  }
  if (!f.open(QIODevice::ReadOnly)) {
    QTest::qFail(qPrintable(arquivo + QStringLiteral(" não existe: rode com VZ_GRAVAR_FIXTURES=1 para gravá-lo")), fonte, linha);
    return false;
  }
  const QString dif = Diferenca(f.readAll(), atual);
  if (dif.isEmpty())
    return true;
  QTest::qFail(qPrintable(arquivo + QStringLiteral(" difere, ") + dif +
                          QStringLiteral("\n(uma mudança desejada: VZ_GRAVAR_FIXTURES=1 regrava o arquivo)")),
               fonte, linha);
  return false;
}

} // namespace apoiodourados

#define VZ_CONFERIR_DOURADO(arquivo, bytes)                                                                  \
  do {                                                                                                        \
    if (!apoiodourados::Conferir((arquivo), (bytes), __FILE__, __LINE__))                                     \
      return;                                                                                                 \
  } while (false)
