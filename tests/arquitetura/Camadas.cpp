#include "arquitetura/Camadas.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

namespace camadas {

namespace {

// platform's subfolders are layers of their own.
QString PastaDe(const QStringList &partes)
{
  if (partes.isEmpty())
    return {};
  if (partes.first() == u"platform" && partes.size() > 2)
    return partes.at(0) + u'/' + partes.at(1);
  return partes.first();
}

} // namespace

QStringList LerOrdem(const QString &readme)
{
  QFile f(readme);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
    return {};
  QStringList ordem;
  bool dentro = false;
  QTextStream in(&f);
  while (!in.atEnd()) {
    const QString linha = in.readLine().trimmed();
    if (!dentro && linha == u"```order") {
      dentro = true;
    } else if (dentro) {
      if (linha.startsWith(u"```"))
        return ordem;
      if (!linha.isEmpty())
        ordem << linha;
    }
  }
  return {};
}

QStringList Infracoes(const QString &raiz, const QStringList &ordem)
{
  QStringList r;
  const QDir src(raiz + u"/src");
  const QRegularExpression inclusao(QStringLiteral(R"re(^\s*#\s*include\s+"([^"]+)")re"));
  for (const QString &base : {QStringLiteral("src"), QStringLiteral("apps")}) {
    const QDir pasta(raiz + u'/' + base);
    QDirIterator it(pasta.path(), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    QStringList arquivos;
    while (it.hasNext())
      arquivos << it.next();
    arquivos.sort();
    for (const QString &arquivo : arquivos) {
      const QString relativo = pasta.relativeFilePath(arquivo);
      const QString origem = base == u"apps" ? QStringLiteral("apps") : PastaDe(relativo.split(u'/'));
      const qsizetype nivel = ordem.indexOf(origem);
      const QString nome = base + u'/' + relativo;
      if (nivel < 0) {
        r << nome + QStringLiteral(": folder ") + origem + QStringLiteral(" is not in the order");
        continue;
      }
      QFile f(arquivo);
      if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        continue;
      QTextStream in(&f);
      for (int n = 1; !in.atEnd(); ++n) {
        const QString linha = in.readLine();
        const QRegularExpressionMatch m = inclusao.match(linha);
        if (!m.hasMatch())
          continue;
        const QStringList partes = m.captured(1).split(u'/');
        // Includes beside the file, of Qt or of the libraries name no folder of src/.
        if (partes.size() < 2 || !src.exists(partes.first()))
          continue;
        const QString destino = PastaDe(partes);
        const qsizetype nivelDestino = ordem.indexOf(destino);
        if (nivelDestino < 0 || nivelDestino > nivel)
          r << QStringLiteral("%1:%2: %3 -> %4 (%5)").arg(nome).arg(n).arg(origem, destino, m.captured(1));
      }
    }
  }
  return r;
}

} // namespace camadas
