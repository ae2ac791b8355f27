#include "arquitetura/VerificacaoTecnicas.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace tecnicas {

namespace {

using RE = QRegularExpression;

const RE kLiteral(uR"re((?:QStringLiteral\(|QLatin1String\(|QLatin1StringView\()?(?:u8|u)?"((?:[^"\\]|\\.)*)"(?:_s|_L1)?\)?)re"_s);

// Words of SQL in capitals, as the house writes its statements.
const RE kPalavraSql(uR"re(\b(SELECT|UPDATE|INSERT|DELETE|WHERE|FROM|JOIN|SET|VALUES|AND|OR|LIKE|BETWEEN|HAVING|ON)\b)re"_s);

// A text that ends where a value goes: after a comparison, LIKE or BETWEEN, maybe inside a quote.
const RE kEsperaValor(uR"re((?:[\w.`)\]]\s*(?:=|<>|<=|>=|<|>)|\bLIKE|\bBETWEEN)\s*\(?(?:'|\\")?$)re"_s);

// A column compared with a quote opened: "p.status = '".
const RE kColunaAspas(uR"re([\w.`]+\s*(?:=|<>|<=|>=|<|>|LIKE)\s*'$)re"_s);

// What is pasted is a placeholder: a marker routine ("?", "?, ?") or a list of markers.
const RE kMarcador(uR"re(^\+\s*(?:\w+(?:\.|->))?(?:P|Marcador\w*|Marcadores\w*)\(|^\+\s*(?:marcas|marcadores)\b)re"_s);

// A statement, or a comparison, with a number where .arg() puts the value.
const RE kFormato(uR"re(\b(?:SELECT|UPDATE|INSERT|DELETE|WHERE)\b.*%[1-9]|(?:[\w.`)\]]\s*(?:=|<>|<=|>=|<|>)|\bLIKE|\bIN\s*\()\s*'?%[1-9])re"_s);

const RE kRelogioServidor(uR"re(\b(?:NOW|CURDATE|CURTIME|SYSDATE|UTC_TIMESTAMP|UTC_DATE|LOCALTIME|LOCALTIMESTAMP)\s*\(|\bCURRENT_(?:TIMESTAMP|DATE|TIME)\b)re"_s, RE::CaseInsensitiveOption);

const RE kEscape(uR"re(\bQuotedStr\(|\bLiteralSQL::)re"_s);

// A value of a query, a field or a row read as a double, or an amount made from a double read.
const RE kDouble(uR"re((?:(?:\.|->)value\([^;]*?\)|\bValue\(\))\.toDouble\(|\bCurrency::FromDouble\([^;]*\.toDouble\(\))re"_s);

const RE kFim(uR"re(([\w)\]]+)\s*(?:\.|->)(?:commit|rollback)\(\))re"_s);

const RE kGuarda(uR"re(\b(?:TTransacao|QSaveFile)>?\s+(\w+)|<(?:TTransacao|QSaveFile)>\s*(\w+))re"_s);

// The commit routine or the undo called on a connection by hand: a free call with one value. The
// screens' own Confirmar routines take none, or several, or are members.
const RE kFimAMao(uR"re((?<![\w.>:])(?:::)?\b(?:Confirmar|Desfazer)\s*\(\s*\*?[\w.\[\]>-]+\s*\))re"_s);

// The renderers of SQL literals and the table definitions, whose DDL writes defaults as literals.
bool ForaDaRegraLiteral(const QString &rel)
{
  return rel.startsWith(u"schema/tables/"_s) || rel.startsWith(u"data/LiteralSQL."_s) ||
         rel.startsWith(u"foundation/ConsultaSQL."_s);
}

// The guard's own source: the one place that ends a unit of work.
bool ForaDaRegraTransacao(const QString &rel) { return rel == u"platform/db/Transacao.cpp"_s; }

QString Ler(const QString &caminho)
{
  QFile f(caminho);
  if (!f.open(QIODevice::ReadOnly))
    return {};
  return QString::fromUtf8(f.readAll());
}

// The names a file (and its header of the same name) declares as guards or saved files.
QSet<QString> Guardas(const QString &caminho, const QString &texto)
{
  QString tudo = texto;
  const QFileInfo fi(caminho);
  if (fi.suffix() == u"cpp"_s)
    tudo += Ler(fi.path() + u'/' + fi.completeBaseName() + u".h"_s);
  QSet<QString> nomes;
  auto it = kGuarda.globalMatch(tudo);
  while (it.hasNext()) {
    const auto m = it.next();
    nomes << (m.captured(1).isEmpty() ? m.captured(2) : m.captured(1));
  }
  return nomes;
}

// What follows a literal: the rest of its line, or the next line with text when the line ends there.
QString Seguinte(const QStringList &linhas, qsizetype i, qsizetype fim)
{
  const QString resto = linhas[i].mid(fim).trimmed();
  if (!resto.isEmpty())
    return resto;
  for (qsizetype j = i + 1; j < linhas.size(); ++j) {
    const QString t = linhas[j].trimmed();
    if (!t.isEmpty())
      return t;
  }
  return {};
}

bool ColaValor(const QString &conteudo, const QString &seguinte)
{
  if (!seguinte.startsWith(u'+') || seguinte.startsWith(u"+="_s) || kMarcador.match(seguinte).hasMatch())
    return false;
  return (kEsperaValor.match(conteudo).hasMatch() && kPalavraSql.match(conteudo).hasMatch()) ||
         kColunaAspas.match(conteudo).hasMatch();
}

void VerificarArquivo(const QString &caminho, const QString &rel, QList<TAchado> &achados)
{
  const QString texto = Ler(caminho);
  const QStringList linhas = texto.split(u'\n');
  QSet<QString> guardas;
  bool guardasLidas = false;
  for (qsizetype i = 0; i < linhas.size(); ++i) {
    const QString &l = linhas[i];
    if (l.trimmed().startsWith(u"//"_s))
      continue;
    auto achar = [&](TRegra regra) { achados.append({rel, int(i + 1), regra, l.trimmed()}); };

    bool sql = false, relogio = false;
    auto it = kLiteral.globalMatch(l);
    while (it.hasNext()) {
      const auto m = it.next();
      const QString conteudo = m.captured(1);
      sql = sql || ColaValor(conteudo, Seguinte(linhas, i, m.capturedEnd())) || kFormato.match(conteudo).hasMatch();
      relogio = relogio || kRelogioServidor.match(conteudo).hasMatch();
    }
    if (sql)
      achar(TRegra::SqlColado);
    if (relogio && !rel.startsWith(u"schema/tables/"_s))
      achar(TRegra::RelogioServidor);
    if (!ForaDaRegraLiteral(rel) && kEscape.match(l).hasMatch())
      achar(TRegra::LiteralFora);
    if (kDouble.match(l).hasMatch())
      achar(TRegra::Double);
    if (!ForaDaRegraTransacao(rel) && kFimAMao.match(l).hasMatch())
      achar(TRegra::TransacaoDireta);
    else if (!ForaDaRegraTransacao(rel)) {
      auto f = kFim.globalMatch(l);
      while (f.hasNext()) {
        const auto m = f.next();
        if (!guardasLidas) {
          guardas = Guardas(caminho, texto);
          guardasLidas = true;
        }
        if (!guardas.contains(m.captured(1))) {
          achar(TRegra::TransacaoDireta);
          break;
        }
      }
    }
  }
}

} // namespace

QString NomeRegra(TRegra regra)
{
  switch (regra) {
  case TRegra::SqlColado:
    return u"valor colado no texto SQL"_s;
  case TRegra::LiteralFora:
    return u"literal SQL escapado fora do renderizador"_s;
  case TRegra::Double:
    return u"valor de consulta lido por toDouble()"_s;
  case TRegra::TransacaoDireta:
    return u"commit/rollback direto na conexão"_s;
  case TRegra::RelogioServidor:
    return u"relógio do servidor no texto SQL"_s;
  }
  return {};
}

QList<TAchado> Verificar(const QString &raiz)
{
  QList<TAchado> achados;
  const QDir base(raiz);
  QStringList arquivos;
  QDirIterator it(raiz, {u"*.cpp"_s, u"*.h"_s}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext())
    arquivos << it.next();
  std::sort(arquivos.begin(), arquivos.end());
  for (const QString &a : arquivos)
    VerificarArquivo(a, base.relativeFilePath(a), achados);
  return achados;
}

QList<TAchado> SemExcecao(const QList<TAchado> &achados, const QList<TExcecao> &excecoes)
{
  QList<TAchado> r;
  for (const TAchado &a : achados) {
    const bool aceito = std::any_of(excecoes.cbegin(), excecoes.cend(), [&](const TExcecao &e) {
      const bool arquivo = e.Arquivo.endsWith(u'/') ? a.Arquivo.startsWith(e.Arquivo) : e.Arquivo == a.Arquivo;
      return arquivo && e.Regra == a.Regra && a.Texto.contains(e.Trecho);
    });
    if (!aceito)
      r << a;
  }
  return r;
}

} // namespace tecnicas
