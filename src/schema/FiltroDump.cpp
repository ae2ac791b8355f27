/*
 * Takes a dump through one line at a time and gives back what the client should receive: the line
 * as it is, an empty array for a dropped one, or the line with qualifiers removed. Linha first
 * checks statement starts for commands that choose or define a database, then has the remaining
 * lines scanned for server databases named before a dot. Lines must come in file order through one
 * object, because the delimiter, the place in the statement and any open quote or comment carry
 * over. A refusal does not stop the output, so the caller has to check Recusa().
 */
#include "schema/FiltroDump.h"

#include <QRegularExpression>

namespace {

bool CaractereNome(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' || (c & 0x80); }

// The databases a restore may never write to, whether or not the account sees them.
const QStringList &BancosDoSistema()
{
  static const QStringList b{QStringLiteral("mysql"), QStringLiteral("performance_schema"), QStringLiteral("sys")};
  return b;
}

} // namespace

TFiltroDump::TFiltroDump(const QString &destino, const QStringList &bancosServidor) : fDestino(destino)
{
  for (const QString &b : bancosServidor)
    // Read only: the routines of the schema consult it.
    if (b.compare(QStringLiteral("information_schema"), Qt::CaseInsensitive) != 0)
      fServidor.insert(b);
  for (const QString &b : BancosDoSistema())
    fServidor.insert(b);
}

bool TFiltroDump::Proprio(const QString &banco) const { return banco == fDestino || fBancos.contains(banco); }

void TFiltroDump::Recusar(const QString &banco)
{
  // The first refusal is kept, so the message names the earliest line at fault.
  if (fRecusa.isEmpty())
    fRecusa = QStringLiteral("O arquivo de backup faz referência a outro banco de dados (%1, linha %2) e não foi restaurado.")
                  .arg(banco)
                  .arg(fNumero);
}

QByteArray TFiltroDump::Linha(const QByteArray &linha)
{
  // Counted before any return, so that dropped and blank lines count too and the number in the
  // refusal matches the file.
  ++fNumero;
  const QByteArray t = linha.trimmed();
  if (fBancos.isEmpty() && t.startsWith("-- Host:")) {
    static const QRegularExpression cabecalho(QStringLiteral("\\sDatabase:\\s*(\\S+)\\s*$"));
    const QRegularExpressionMatch m = cabecalho.match(QString::fromUtf8(t));
    if (m.hasMatch())
      fBancos << m.captured(1);
  }
  if (fInicio) {
    // These lines return with fInicio still true: the next line is still the start of a statement.
    if (t.isEmpty() || t.startsWith("--") || t.startsWith("/*M!999999\\-"))
      return linha;
    if (t.left(10).toUpper() == "DELIMITER ") {
      // "DELIMITER ;;" sets ";;", after which a body line ending in a single ";" no longer ends
      // the statement.
      fDelimitador = t.mid(10).trimmed();
      return linha;
    }
    const QString texto = QString::fromUtf8(t);
    static const QRegularExpression comandoCliente(
        QStringLiteral("^(?:/\\*M?!\\d*\\s*)?(?:USE|CONNECT)\\b\\s*`?([^`;\\s]*)|^\\\\[ur]"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = comandoCliente.match(texto);
    if (m.hasMatch()) {
      // A client command ends with its line. A dump without its header chooses its own database first.
      const QString banco = m.captured(1);
      if (!banco.isEmpty() && fBancos.isEmpty())
        fBancos << banco;
      else if (!banco.isEmpty() && !Proprio(banco))
        Recusar(banco);
      return QByteArray();
    }
    static const QRegularExpression comandoBanco(
        QStringLiteral("^(?:/\\*M?!\\d*\\s*)?(?:CREATE|DROP|ALTER)\\s+(?:DATABASE|SCHEMA)\\b\\s*"
                       "(?:/\\*!?\\d*\\s*IF\\s+(?:NOT\\s+)?EXISTS\\s*\\*/|IF\\s+(?:NOT\\s+)?EXISTS)?\\s*`?([^`;\\s]*)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch b = comandoBanco.match(texto);
    fDescartando = b.hasMatch();
    if (fDescartando) {
      // ALTER DATABASE without a name changes the chosen one.
      static const QRegularExpression opcao(QStringLiteral("^(?:DEFAULT|CHARACTER|CHARSET|COLLATE|COMMENT|UPGRADE)?$"),
                                            QRegularExpression::CaseInsensitiveOption);
      const QString banco = b.captured(1);
      if (!opcao.match(banco).hasMatch() && !Proprio(banco))
        Recusar(banco);
    }
  }
  // Set for the next line: inside a statement of several lines, nothing is taken for a client or
  // database command.
  fInicio = t.endsWith(fDelimitador);
  if (fDescartando) {
    // A dropped statement takes its following lines with it, up to the one that ends in the
    // delimiter.
    fDescartando = !fInicio;
    return QByteArray();
  }
  // A delimiter other than ";" marks a trigger or routine definition. There the restore's own
  // names are accepted as qualifiers, since SemQualificador removes them afterwards.
  const bool emDefinicao = fDelimitador != ";";
  const QString alheio = QualificadorAlheio(linha, emDefinicao);
  if (!alheio.isEmpty())
    Recusar(alheio);
  if (emDefinicao)
    return SemQualificador(linha);
  return linha;
}

QString TFiltroDump::QualificadorAlheio(const QByteArray &linha, bool emDefinicao)
{
  // The scan goes on after a find, because fAberto must be right for the next line; achado keeps
  // the first name.
  const qsizetype n = linha.size();
  QString achado;
  auto proximo = [&](qsizetype i) {
    while (i < n && (linha[i] == ' ' || linha[i] == '\t' || linha[i] == '\r' || linha[i] == '\n'))
      ++i;
    return i;
  };
  auto qualificador = [&](const QByteArray &nome, qsizetype depois) {
    // Blanks around the dot are allowed, so "outro . `t`" counts. A name that is not in fServidor,
    // such as NEW or a table alias, is ignored.
    qsizetype i = proximo(depois);
    if (i >= n || linha[i] != '.')
      return;
    i = proximo(i + 1);
    if (i >= n || (linha[i] != '`' && !CaractereNome(linha[i])))
      return;
    const QString banco = QString::fromUtf8(nome);
    if (achado.isEmpty() && fServidor.contains(banco) && !(emDefinicao && Proprio(banco)))
      achado = banco;
  };
  qsizetype i = 0;
  while (i < n) {
    const char c = linha[i];
    if (fAberto == '*') {
      const qsizetype fim = linha.indexOf("*/", i);
      if (fim < 0)
        return achado;
      fAberto = 0;
      i = fim + 2;
    } else if (fAberto == '\'' || fAberto == '"') {
      // An escaped character or a doubled quote does not close the text: 'a''b' is one text.
      if (c == '\\')
        i += 2;
      else if (c == fAberto && i + 1 < n && linha[i + 1] == fAberto)
        i += 2;
      else {
        if (c == fAberto)
          fAberto = 0;
        ++i;
      }
    } else if (fAberto == '`') {
      // A name quoted over the end of a line is not looked at.
      if (c == '`')
        fAberto = 0;
      ++i;
    } else if (c == '\'' || c == '"') {
      fAberto = c;
      ++i;
    } else if (c == '#' || (c == '-' && i + 1 < n && linha[i + 1] == '-' && (i + 2 >= n || linha[i + 2] == ' ' || linha[i + 2] == '\t' || linha[i + 2] == '\n' || linha[i + 2] == '\r'))) {
      // The rest of the line is a comment and leaves nothing open. Two dashes need a blank or the
      // line's end after them, so 5--3 is still code.
      return achado;
    } else if (c == '/' && i + 1 < n && linha[i + 1] == '*') {
      // Comments the server executes (/*! and /*M!) hold code.
      qsizetype j = i + 2;
      if (j < n && linha[j] == 'M')
        ++j;
      if (j < n && linha[j] == '!') {
        ++j;
        while (j < n && linha[j] >= '0' && linha[j] <= '9')
          ++j;
        i = j;
      } else {
        fAberto = '*';
        i += 2;
      }
    } else if (c == '*' && i + 1 < n && linha[i + 1] == '/') {
      // Closes an executed comment, whose opening left fAberto at 0.
      i += 2;
    } else if (c == '`') {
      QByteArray nome;
      qsizetype j = i + 1;
      for (; j < n; ++j) {
        if (linha[j] == '`') {
          if (j + 1 < n && linha[j + 1] == '`') {
            nome += '`';
            ++j;
            continue;
          }
          break;
        }
        nome += linha[j];
      }
      // The name does not close on this line, so the next one starts inside it.
      if (j >= n) {
        fAberto = '`';
        return achado;
      }
      qualificador(nome, j + 1);
      i = j + 1;
    } else if (CaractereNome(c)) {
      qsizetype j = i;
      bool numero = true;
      while (j < n && CaractereNome(linha[j])) {
        numero = numero && linha[j] >= '0' && linha[j] <= '9';
        ++j;
      }
      // Digits alone are no name, so 1.5 is not read as a qualifier.
      if (!numero)
        qualificador(linha.mid(i, j - i), j);
      i = j;
    } else {
      ++i;
    }
  }
  return achado;
}

QByteArray TFiltroDump::SemQualificador(const QByteArray &linha) const
{
  QString texto = QString::fromUtf8(linha);
  QStringList nomes = fBancos;
  // A definition may already name the receiving database, even when the dump came from one with
  // another name.
  if (!nomes.contains(fDestino))
    nomes << fDestino;
  for (const QString &banco : nomes) {
    const QString nome = QRegularExpression::escape(banco);
    // With loja, "INTO `loja`.`itens`" becomes "INTO `itens`". The character before the name is
    // captured and put back; it may not be part of a name, so minhaloja.itens stays whole.
    const QRegularExpression qualificador(QStringLiteral("(^|[^\\w$`.])(?:`") + nome + QStringLiteral("`|") + nome +
                                          QStringLiteral(")\\s*\\.\\s*(?=[`\\w$])"));
    texto.replace(qualificador, QStringLiteral("\\1"));
  }
  return texto.toUtf8();
}
