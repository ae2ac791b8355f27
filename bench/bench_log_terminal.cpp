// The terminal monitor's order log: 5,000 lines through GravarLog (one open, append and close per
// line) against the same lines appended to one file held open, and the ratio of the two. A log
// that rewrote its whole file per line would grow with the square of the day's lines.
#include "monitors/terminal/LogPedidos.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  QTemporaryDir pasta;
  qputenv("VZ_HOME", QFile::encodeName(pasta.path()));
  constexpr int kLinhas = 5000;
  auto texto = [](int i) {
    return QStringLiteral("Venda: Comanda - %1 Garcom: 7 Produto: %2 Qtde: 2").arg(i % 90 + 10).arg(i % 400 + 100);
  };

  QElapsedTimer t;
  t.start();
  for (int i = 0; i < kLinhas; ++i)
    TLogPedidos::GravarLog(texto(i));
  const qint64 gravarLog = t.nsecsElapsed();

  QFile simples(pasta.filePath(QStringLiteral("simples.txt")));
  t.restart();
  if (!simples.open(QIODevice::WriteOnly | QIODevice::Append))
    return 1;
  for (int i = 0; i < kLinhas; ++i)
    simples.write(QString(QStringLiteral("00:00:00  ") + texto(i) + QStringLiteral("\r\n")).toUtf8());
  simples.close();
  const qint64 plano = t.nsecsElapsed();

  std::printf("GravarLog: %d linhas em %.1f ms (%.1f us/linha)\n", kLinhas, gravarLog / 1e6, gravarLog / 1e3 / kLinhas);
  std::printf("Acréscimo simples: %d linhas em %.1f ms\n", kLinhas, plano / 1e6);
  std::printf("Razão: %.1f\n", plano > 0 ? double(gravarLog) / double(plano) : 0.0);
  return 0;
}
