#include "arquitetura/CodigoNoCabecalho.h"

#include "arquitetura/ArvoreTeste.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace cabecalhos {

namespace {

enum class TEscopo { Nomeado, Anonimo, Outro };

const QRegularExpression kNamespaceAnonimo(uR"re(\bnamespace\s*$)re"_s);
const QRegularExpression kNamespaceNomeado(uR"re((?:\bnamespace\s+[\w:]+|\bextern\s*)\s*$)re"_s);
const QRegularExpression kTipo(uR"re(^[^(]*\b(?:class|struct|union|enum)\b)re"_s);
// What comes before the parameter list: no initializer ("="), then the name, maybe qualified, maybe
// an operator.
const QRegularExpression kFuncao(uR"re(^(?:template\s*<[^>]*>)?([^=(]*?)((?:[\w~]+::)*(?:operator\s*[^\s(]+|~?\w+))\s*\()re"_s);
const QRegularExpression kEstatica(uR"re(\bstatic\b)re"_s);
const QRegularExpression kListaIniciadores(uR"re(\)\s*(?:const\s*)?(?:noexcept\s*)?:(?!:))re"_s);

// Blanks [de, ate) keeping the line breaks.
void Apagar(QString &t, qsizetype de, qsizetype ate)
{
  for (qsizetype i = de; i < ate && i < t.size(); ++i)
    if (t[i] != u'\n')
      t[i] = u' ';
}

int LinhaDe(const QString &t, qsizetype pos) { return int(t.left(pos).count(u'\n')) + 1; }

// The position after the brace that closes the one at pos.
qsizetype Fecho(const QString &t, qsizetype pos)
{
  int nivel = 0;
  for (qsizetype i = pos; i < t.size(); ++i) {
    if (t[i] == u'{')
      ++nivel;
    else if (t[i] == u'}' && --nivel == 0)
      return i + 1;
  }
  return t.size();
}

// The brace that opens a constructor's body past its member initializers, whose braces follow a
// member's name, where the body's follows a closing parenthesis or brace.
qsizetype CorpoDoConstrutor(const QString &t, qsizetype pos)
{
  while (pos < t.size()) {
    qsizetype antes = pos - 1;
    while (antes >= 0 && t[antes].isSpace())
      --antes;
    if (antes < 0 || t[antes] == u')' || t[antes] == u'}')
      return pos;
    pos = t.indexOf(u'{', Fecho(t, pos));
    if (pos < 0)
      return t.size();
  }
  return pos;
}

// The text declares the class (a definition, not a forward declaration).
bool Declara(const QString &codigo, const QString &classe)
{
  const QRegularExpression declaracao(uR"re(\b(?:class|struct)\s+(?:\w+\s+)?)re"_s + QRegularExpression::escape(classe) +
                                      uR"re(\b\s*(?:final\b\s*)?[:{])re"_s);
  return declaracao.match(codigo).hasMatch();
}

bool AbreNamespace(const QString &codigo, const QString &nome)
{
  const QRegularExpression abertura(uR"re(\bnamespace\s+(?:\w+::)*)re"_s + QRegularExpression::escape(nome) + uR"re(\b)re"_s);
  return abertura.match(codigo).hasMatch();
}

} // namespace

QString SoCodigo(const QString &texto)
{
  QString t = texto;
  qsizetype i = 0;
  bool inicioDeLinha = true;
  while (i < t.size()) {
    const QChar c = t[i];
    const QChar prox = i + 1 < t.size() ? t[i + 1] : QChar();
    if (inicioDeLinha && c == u'#') {
      qsizetype fim = i;
      // A directive runs on past lines ending in a backslash.
      while (fim < t.size() && !(t[fim] == u'\n' && (fim == 0 || t[fim - 1] != u'\\')))
        ++fim;
      Apagar(t, i, fim);
      i = fim;
    } else if (c == u'/' && prox == u'/') {
      const qsizetype fim = t.indexOf(u'\n', i);
      Apagar(t, i, fim < 0 ? t.size() : fim);
      i = fim < 0 ? t.size() : fim;
    } else if (c == u'/' && prox == u'*') {
      const qsizetype fim = t.indexOf(u"*/"_s, i + 2);
      const qsizetype ate = fim < 0 ? t.size() : fim + 2;
      Apagar(t, i, ate);
      i = ate;
    } else if (c == u'R' && prox == u'"') {
      // A raw literal ends at )delimiter".
      const qsizetype abre = t.indexOf(u'(', i + 2);
      const QString fecho = u')' + t.mid(i + 2, abre - i - 2) + u'"';
      const qsizetype fim = abre < 0 ? -1 : t.indexOf(fecho, abre);
      const qsizetype ate = fim < 0 ? t.size() : fim + fecho.size();
      Apagar(t, i, ate);
      i = ate;
    } else if (c == u'"' || (c == u'\'' && !(i > 0 && t[i - 1].isLetterOrNumber()))) {
      // A quote after a digit separates digits (1'000) and opens nothing.
      qsizetype fim = i + 1;
      while (fim < t.size() && t[fim] != c && t[fim] != u'\n')
        fim += t[fim] == u'\\' ? 2 : 1;
      Apagar(t, i, fim + 1);
      i = fim + 1;
    } else {
      if (c == u'\n')
        inicioDeLinha = true;
      else if (!c.isSpace())
        inicioDeLinha = false;
      ++i;
      continue;
    }
    inicioDeLinha = false;
  }
  return t;
}

QStringList DefinicoesExternas(const QString &texto)
{
  const QString t = SoCodigo(texto);
  QStringList r;
  QList<TEscopo> escopos;
  qsizetype inicio = 0;
  int parenteses = 0;
  for (qsizetype i = 0; i < t.size(); ++i) {
    const QChar c = t[i];
    if (c == u'(') {
      ++parenteses;
    } else if (c == u')') {
      --parenteses;
    } else if (c == u';' && parenteses == 0) {
      inicio = i + 1;
    } else if (c == u'}') {
      if (!escopos.isEmpty())
        escopos.removeLast();
      inicio = i + 1;
    } else if (c == u'{') {
      const bool noNamespace = std::all_of(escopos.cbegin(), escopos.cend(),
                                           [](TEscopo e) { return e != TEscopo::Outro; });
      const qsizetype inicioCabeca = inicio;
      const QString cabeca = t.mid(inicio, i - inicio);
      inicio = i + 1;
      if (!noNamespace || parenteses > 0) {
        escopos << TEscopo::Outro;
        continue;
      }
      if (kNamespaceAnonimo.match(cabeca).hasMatch()) {
        escopos << TEscopo::Anonimo;
        continue;
      }
      if (kNamespaceNomeado.match(cabeca).hasMatch()) {
        escopos << TEscopo::Nomeado;
        continue;
      }
      const QString limpa = cabeca.trimmed();
      const QRegularExpressionMatch m = kFuncao.match(limpa);
      if (m.hasMatch() && !kTipo.match(limpa).hasMatch() && limpa.contains(u')')) {
        const bool interna = escopos.contains(TEscopo::Anonimo) ||
                             kEstatica.match(m.captured(1)).hasMatch();
        if (!interna) {
          const qsizetype pos = inicioCabeca + cabeca.indexOf(limpa) + m.capturedStart(2);
          r << u"%1: %2"_s.arg(LinhaDe(t, pos)).arg(m.captured(2).simplified());
        }
        // The body ends the definition; a constructor's member initializers come first.
        qsizetype corpo = i;
        if (kListaIniciadores.match(limpa).hasMatch())
          corpo = CorpoDoConstrutor(t, i);
        i = Fecho(t, corpo) - 1;
        inicio = i + 1;
        continue;
      }
      escopos << TEscopo::Outro;
    }
  }
  return r;
}

QStringList ForaDoCabecalho(const QString &raiz)
{
  const QDir src(raiz + u"/src"_s);
  QStringList r;
  for (const QString &arquivo : arvore::Arquivos(src.path(), {u"*.cpp"_s})) {
    const QFileInfo info(arquivo);
    const QString caminhoCabecalho = info.path() + u'/' + info.completeBaseName() + u".h"_s;
    const bool temCabecalho = QFileInfo::exists(caminhoCabecalho);
    const QString texto = arvore::Ler(arquivo);
    const QString proprio = SoCodigo(texto) + u'\n' + (temCabecalho ? SoCodigo(arvore::Ler(caminhoCabecalho)) : QString());
    const QString nome = u"src/"_s + src.relativeFilePath(arquivo);
    for (const QString &definicao : DefinicoesExternas(texto)) {
      const qsizetype dois = definicao.indexOf(u':');
      const QString linha = definicao.left(dois);
      const QString definido = definicao.mid(dois + 2);
      // A class the file or its header declares (a file-local helper, the header's own class), or a
      // namespace they open, holds its own code.
      const QStringList partes = definido.split(u"::"_s);
      const QString dono = partes.size() > 1 ? partes.at(partes.size() - 2) : QString();
      if (!dono.isEmpty() && (Declara(proprio, dono) || AbreNamespace(proprio, dono)))
        continue;
      if (!temCabecalho)
        r << u"%1:%2: %3 is defined in a file without its own header"_s.arg(nome, linha, definido);
      else if (!dono.isEmpty())
        r << u"%1:%2: %3 belongs to a class its header does not declare"_s.arg(nome, linha, definido);
    }
  }
  return r;
}

} // namespace cabecalhos
