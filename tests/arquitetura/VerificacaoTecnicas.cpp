#include "arquitetura/VerificacaoTecnicas.h"

#include "arquitetura/ArvoreTeste.h"

#include <QDir>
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
const RE kMarcador(uR"re(^\+\s*(?:\w+(?:\.|->|::))?(?:P|Marcador\w*|Marcadores\w*|EmLista)\(|^\+\s*(?:marcas|marcadores)\b)re"_s);

// A statement, or a comparison, with a number where .arg() puts the value.
const RE kFormato(uR"re(\b(?:SELECT|UPDATE|INSERT|DELETE|WHERE)\b.*%[1-9]|(?:[\w.`)\]]\s*(?:=|<>|<=|>=|<|>)|\bLIKE|\bIN\s*\()\s*'?%[1-9])re"_s);

const RE kRelogioServidor(uR"re(\b(?:NOW|CURDATE|CURTIME|SYSDATE|UTC_TIMESTAMP|UTC_DATE|LOCALTIME|LOCALTIMESTAMP)\s*\(|\bCURRENT_(?:TIMESTAMP|DATE|TIME)\b)re"_s, RE::CaseInsensitiveOption);

const RE kEscape(uR"re(\bQuotedStr\(|\bLiteralSQL::)re"_s);

// A value of a query, a field or a row read as a double, or an amount made from a double read.
const RE kDouble(uR"re((?:(?:\.|->)value\([^;]*?\)|\bValue\(\))\.toDouble\(|\bCurrency::FromDouble\([^;]*\.toDouble\(\))re"_s);

// Where an integer goes in a statement: after a comparison (a space before it, or nothing else in
// the text), after LIMIT or OFFSET, or opening an IN list.
const RE kEsperaInteiro(uR"re((?:^|\s)(?:=|<>|<=|>=|<|>)\s*$|\b(?:LIMIT|OFFSET)\s*$|\bIN\s*\(\s*$)re"_s);
// An integer put into the text by number() or by .arg() after LIMIT or OFFSET.
const RE kNumeroColado(uR"re(^\+\s*QString::number\()re"_s);
const RE kLimiteFormato(uR"re(\b(?:LIMIT|OFFSET)\s+%[1-9])re"_s);
// An IN list opened, then something other than its markers or more of the statement's text.
const RE kListaAberta(uR"re(\bIN\s*\(\s*$)re"_s);
const RE kTextoSeguinte(uR"re(^\+\s*(?:QStringLiteral\(|QLatin1String|u"|"|u'|QLatin1Char|QChar|k[A-Z]\w*\b))re"_s);
// An amount taken to a double to be rounded there.
const RE kArredondaDouble(
    uR"re(\bFromDouble\([^;]*\b(?:Arredondamento|Truncamento|RoundTo|SimpleRoundTo)\(|\b(?:Arredondamento|Truncamento|RoundTo|SimpleRoundTo)\([^;]*\.ToDouble\(\))re"_s);

// An amount rounded by another rule than Currency's: made from a double the C library or Qt rounded,
// or formatted through a double at a fixed number of places (the shortest form rounds nothing).
const RE kArredondaProprio(
    uR"re(\bFromDouble\([^;]*\b(?:std::)?(?:round|lround|llround|floor|ceil|trunc|rint|nearbyint|qRound|qRound64)\(|\.ToDouble\(\)\s*,\s*'[fF]'\s*,\s*(?!\s|QLocale::FloatingPointShortest))re"_s);

// The clock read from Qt: only the house clock (core/Clock) may, so that tests can fix the time.
const RE kRelogioQt(uR"re(\bQ(?:Date|DateTime|Time)::current\w*\s*\()re"_s);

const RE kFim(uR"re(([\w)\]]+)\s*(?:\.|->)(?:commit|rollback)\(\))re"_s);

const RE kGuarda(uR"re(\b(?:TTransacao|QSaveFile)>?\s+(\w+)|<(?:TTransacao|QSaveFile)>\s*(\w+))re"_s);

// A guard declared, and the name it declares: "TTransacao t(db);".
const RE kGuardaAberta(uR"re(^\s*TTransacao\s+(\w+)\s*[({][^;]*;\s*$)re"_s);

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


// The names a file (and its header of the same name) declares as guards or saved files.
QSet<QString> Guardas(const QString &caminho, const QString &texto)
{
  QString tudo = texto;
  const QFileInfo fi(caminho);
  if (fi.suffix() == u"cpp"_s)
    tudo += arvore::Ler(fi.path() + u'/' + fi.completeBaseName() + u".h"_s);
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

// An integer pasted where a statement takes a value, or formatted in after LIMIT/OFFSET.
bool ColaInteiro(const QString &conteudo, const QString &seguinte)
{
  return (kNumeroColado.match(seguinte).hasMatch() && kEsperaInteiro.match(conteudo).hasMatch()) ||
         kLimiteFormato.match(conteudo).hasMatch();
}

// A list of values, joined or held as text, pasted into an IN list instead of its markers. What
// follows a "+" at the end of a line is on the next one.
bool ColaLista(const QString &conteudo, const QString &seguinte, const QStringList &linhas, qsizetype i)
{
  if (!kListaAberta.match(conteudo).hasMatch() || !seguinte.startsWith(u'+'))
    return false;
  QString colado = seguinte;
  if (colado == u"+"_s)
    colado += u' ' + Seguinte(linhas, i, linhas[i].size());
  return !kMarcador.match(colado).hasMatch() && !kTextoSeguinte.match(colado).hasMatch();
}

// A guard whose next statement is its own commit: nothing runs inside its unit, so the writes it
// commits ran before it, outside any unit, and a failure among them is not undone with the rest.
bool GuardaSemTrabalho(const QStringList &linhas, qsizetype i)
{
  const auto m = kGuardaAberta.match(linhas[i]);
  if (!m.hasMatch())
    return false;
  for (qsizetype j = i + 1; j < linhas.size(); ++j) {
    const QString t = linhas[j].trimmed();
    if (t.isEmpty() || t.startsWith(u"//"_s))
      continue;
    return t == m.captured(1) + u".commit();"_s;
  }
  return false;
}

void VerificarArquivo(const QString &caminho, const QString &rel, QList<TAchado> &achados)
{
  const QString texto = arvore::Ler(caminho);
  const QStringList linhas = texto.split(u'\n');
  QSet<QString> guardas;
  bool guardasLidas = false;
  for (qsizetype i = 0; i < linhas.size(); ++i) {
    const QString &l = linhas[i];
    if (l.trimmed().startsWith(u"//"_s))
      continue;
    auto achar = [&](TRegra regra) { achados.append({rel, int(i + 1), regra, l.trimmed()}); };

    bool sql = false, relogio = false, inteiro = false, lista = false;
    auto it = kLiteral.globalMatch(l);
    while (it.hasNext()) {
      const auto m = it.next();
      const QString conteudo = m.captured(1);
      const QString seguinte = Seguinte(linhas, i, m.capturedEnd());
      if (ColaInteiro(conteudo, seguinte))
        inteiro = true;
      else if (ColaLista(conteudo, seguinte, linhas, i))
        lista = true;
      else
        sql = sql || ColaValor(conteudo, seguinte) || kFormato.match(conteudo).hasMatch();
      relogio = relogio || kRelogioServidor.match(conteudo).hasMatch();
    }
    if (sql)
      achar(TRegra::SqlColado);
    if (inteiro)
      achar(TRegra::InteiroColado);
    if (lista)
      achar(TRegra::ListaColada);
    if (kArredondaDouble.match(l).hasMatch())
      achar(TRegra::ArredondamentoDouble);
    if (kArredondaProprio.match(l).hasMatch())
      achar(TRegra::ArredondamentoProprio);
    if (rel != u"core/Clock.cpp"_s && kRelogioQt.match(l).hasMatch())
      achar(TRegra::RelogioQt);
    if (relogio && !rel.startsWith(u"schema/tables/"_s))
      achar(TRegra::RelogioServidor);
    if (!ForaDaRegraLiteral(rel) && kEscape.match(l).hasMatch())
      achar(TRegra::LiteralFora);
    if (kDouble.match(l).hasMatch())
      achar(TRegra::Double);
    if (GuardaSemTrabalho(linhas, i))
      achar(TRegra::GuardaVazia);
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
  case TRegra::InteiroColado:
    return u"inteiro colado no texto SQL"_s;
  case TRegra::ListaColada:
    return u"lista colada no texto SQL"_s;
  case TRegra::ArredondamentoDouble:
    return u"valor arredondado por double"_s;
  case TRegra::GuardaVazia:
    return u"guarda confirmada sem trabalho dentro"_s;
  case TRegra::ArredondamentoProprio:
    return u"valor arredondado por regra própria"_s;
  case TRegra::RelogioQt:
    return u"relógio do Qt fora do relógio da casa"_s;
  }
  return {};
}

QList<TAchado> Verificar(const QString &raiz)
{
  QList<TAchado> achados;
  const QDir base(raiz);
  for (const QString &a : arvore::Arquivos(raiz, {u"*.cpp"_s, u"*.h"_s}))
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
