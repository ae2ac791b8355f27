#include "arquitetura/Camadas.h"

#include "arquitetura/ArvoreTeste.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// A path relative to src/ that the build puts in vz_ui, as the top CMakeLists.txt splits them.
bool EhDaUi(const QString &relativo)
{
  const QStringList partes = relativo.split(u'/');
  if (partes.size() > 2 && partes.at(0) == u"platform" && partes.at(1) == u"ui")
    return true;
  return partes.mid(0, partes.size() - 1).contains(QStringLiteral("screens"));
}

// The cells of a table line "| a | b | c |", trimmed; empty when the line is no table row.
QStringList Celulas(const QString &linha)
{
  if (!linha.startsWith(u'|') || !linha.endsWith(u'|') || linha.size() < 2)
    return {};
  QStringList celulas = linha.mid(1, linha.size() - 2).split(u'|');
  for (QString &c : celulas)
    c = c.trimmed();
  return celulas;
}

QString SemCrases(QString texto)
{
  return texto.remove(u'`').trimmed();
}

// The folders a "may use" cell names for the folder at nivel of the order.
QStringList Usos(const QString &pasta, const QString &celula, const QStringList &ordem, qsizetype nivel,
                 QStringList &erros)
{
  if (celula == u"everything")
    return ordem;
  if (celula == u"the folders above")
    return ordem.mid(0, nivel);
  QStringList usos;
  for (const QString &parte : celula.split(u',')) {
    const QString nome = SemCrases(parte);
    if (nome.startsWith(u"Qt "))
      continue;
    if (ordem.contains(nome)) {
      usos << nome;
      continue;
    }
    bool achou = false;
    for (const QString &o : ordem) {
      if (o.startsWith(nome + u'/')) {
        usos << o;
        achou = true;
      }
    }
    if (!achou)
      erros << QStringLiteral("src/README.md: the \"may use\" of %1 names %2, no folder of the order").arg(pasta, nome);
  }
  return usos;
}

// The folder of src/ an include names, as a path relative to src/, or empty when it names none:
// a "..." include is looked for beside the including file first.
QString Alvo(const QDir &src, const QString &arquivo, QChar abertura, const QString &incluido)
{
  if (abertura == u'"') {
    const QFileInfo ao_lado(QFileInfo(arquivo).dir(), incluido);
    if (ao_lado.exists()) {
      const QString relativo = src.relativeFilePath(ao_lado.absoluteFilePath());
      return relativo.startsWith(u"..") ? QString() : QDir::cleanPath(relativo);
    }
  }
  const QString limpo = QDir::cleanPath(incluido);
  const QStringList partes = limpo.split(u'/');
  // Includes of Qt or of the libraries name no folder of src/.
  if (partes.size() < 2 || !src.exists(partes.first()))
    return {};
  return limpo;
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

TRegras LerRegras(const QString &readme)
{
  TRegras r;
  r.Ordem = LerOrdem(readme);
  QFile f(readme);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
    return r;
  QTextStream in(&f);
  while (!in.atEnd()) {
    const QStringList celulas = Celulas(in.readLine().trimmed());
    if (celulas.size() < 2 || celulas.first() == u"folder" || celulas.first().startsWith(u"---"))
      continue;
    const QString pasta = SemCrases(celulas.first());
    const qsizetype nivel = r.Ordem.indexOf(pasta);
    if (nivel < 0) {
      r.Erros << QStringLiteral("src/README.md: folder %1 of the table is not in the order").arg(pasta);
      continue;
    }
    r.PodeUsar.insert(pasta, Usos(pasta, celulas.last(), r.Ordem, nivel, r.Erros));
  }
  for (const QString &pasta : std::as_const(r.Ordem)) {
    if (!r.PodeUsar.contains(pasta))
      r.Erros << QStringLiteral("src/README.md: folder %1 has no row in the table").arg(pasta);
  }
  return r;
}

QStringList Infracoes(const QString &raiz, const TRegras &regras)
{
  QStringList r = regras.Erros;
  const QStringList &ordem = regras.Ordem;
  const QDir src(raiz + u"/src");
  const QRegularExpression inclusao(QStringLiteral(R"re(^\s*#\s*include\s*([<"])([^">]+)[">])re"));
  for (const QString &base : {QStringLiteral("src"), QStringLiteral("apps")}) {
    const QDir pasta(raiz + u'/' + base);
    for (const QString &arquivo : arvore::Arquivos(pasta.path(), {QStringLiteral("*.h"), QStringLiteral("*.cpp")})) {
      const QString relativo = pasta.relativeFilePath(arquivo);
      const bool programa = base == u"apps";
      const QString origem = programa ? QStringLiteral("apps") : PastaDe(relativo.split(u'/'));
      const bool noNucleo = !programa && !EhDaUi(relativo);
      const qsizetype nivel = ordem.indexOf(origem);
      const QString nome = base + u'/' + relativo;
      if (nivel < 0) {
        r << nome + QStringLiteral(": folder ") + origem + QStringLiteral(" is not in the order");
        continue;
      }
      const QStringList usos = regras.PodeUsar.value(origem, ordem);
      QFile f(arquivo);
      if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        continue;
      QTextStream in(&f);
      for (int n = 1; !in.atEnd(); ++n) {
        const QRegularExpressionMatch m = inclusao.match(in.readLine());
        if (!m.hasMatch())
          continue;
        const QString alvo = Alvo(src, arquivo, m.captured(1).front(), m.captured(2));
        if (alvo.isEmpty())
          continue;
        const QString destino = PastaDe(alvo.split(u'/'));
        const qsizetype nivelDestino = ordem.indexOf(destino);
        const QString infracao = QStringLiteral("%1:%2: %3 -> %4 (%5)").arg(nome).arg(n);
        if (nivelDestino < 0 || nivelDestino > nivel)
          r << infracao.arg(origem, destino, m.captured(2));
        else if (destino != origem && !usos.contains(destino))
          r << infracao.arg(origem, destino, m.captured(2)) + QStringLiteral(": not in its \"may use\"");
        if (noNucleo && EhDaUi(alvo))
          r << infracao.arg(QStringLiteral("vz_core"), QStringLiteral("vz_ui"), m.captured(2));
      }
    }
  }
  return r;
}

} // namespace camadas
