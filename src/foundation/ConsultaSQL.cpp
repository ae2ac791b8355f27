/*
 * Runs SQL text over a QSqlDatabase connection, and builds and edits such text. Plain statements
 * go through Executar, which turns a failure into EDatabaseError, while keys are drawn through
 * ExecutarPreparado. A list query's SQL is a QStringList whose line numbers carry meaning, so the
 * SQLAdd and SQLRemove functions rewrite lines by index. TratarErroGravacao serves the other end
 * of a post, sorting the error text into a dialog or an exception.
 */
#include "foundation/ConsultaSQL.h"

#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "foundation/ErrosServidor.h"
#include "core/Exceptions.h"
#include "platform/db/ComandosPreparados.h"
#include "platform/db/Conexao.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"

#include <optional>
#include <QSqlError>
#include <QSqlRecord>
#include <algorithm>

namespace {

void Executar(QSqlDatabase &db, QSqlQuery &q, const QString &sql)
{
  // The error goes to VerificarConexaoPerdida before the throw; NotarComando is reached only when
  // the statement succeeded.
  if (!q.exec(sql)) {
    VerificarConexaoPerdida(db, q.lastError());
    throw EDatabaseError(q.lastError().text());
  }
  TSessoes::GetInstance().NotarComando(q, db);
}

} // namespace

bool ExecutarSQL(const QSqlDatabase &conexao, const QString &sql, bool commit)
{
  // QSqlDatabase is a shared handle, so opening or closing this copy does the same to the caller's
  // connection.
  QSqlDatabase db = conexao;
  const bool estavaFechada = !db.isOpen();
  if (estavaFechada && !commit)
    throw EDatabaseError(QStringLiteral("ExecutarSQL: a conexão está fechada; sem confirmação, o comando seria "
                                        "desfeito ao fechá-la de novo."));
  if (estavaFechada)
    Reconectar(db);
  try {
    std::optional<TTransacao> unidade;
    if (commit)
      unidade.emplace(db);
    {
      // The query has its own block so that it is destroyed before the transaction commits.
      QSqlQuery q(db);
      Executar(db, q, sql);
    }
    if (unidade)
      unidade->commit();
  } catch (...) {
    // Unwinding has already destroyed unidade at this point, so the transaction object is gone
    // before the connection closes.
    if (estavaFechada)
      db.close();
    throw;
  }
  if (estavaFechada)
    db.close();
  return true;
}

std::unique_ptr<QSqlQuery> CriarQuery(const QSqlDatabase &conexao, const QString &sql, bool abrir)
{
  QSqlDatabase db = conexao;
  auto q = std::make_unique<QSqlQuery>(db);
  if (abrir) {
    Executar(db, *q, sql);
    EncerrarLeitura(*q, db);
  } else
    q->prepare(sql);
  return q;
}

QString GetUUID(const QSqlDatabase &conexao)
{
  QSqlDatabase db = conexao;
  QSqlQuery q(db);
  Executar(db, q, QStringLiteral("SELECT UUID() AS uuid"));
  q.next();
  const QString uuid = q.value(QStringLiteral("uuid")).toString();
  EncerrarLeitura(q, db);
  return uuid;
}

QString LiteralSQL(const QString &texto)
{
  QString r = texto;
  // Backslashes are doubled here and apostrophes by QuotedStr: a\b'c becomes 'a\\b''c'. Left
  // single, a backslash at the end of the text would escape the closing apostrophe.
  r.replace(u'\\', QStringLiteral("\\\\"));
  return QuotedStr(r);
}

QString DataHoraSQL(const QDate &data, const QTime &hora)
{
  // Only exact midnight drops the time: 00:00:30 still gives a date with 00:00:30. The date must
  // be valid, since an invalid QDate formats as empty text.
  if (!hora.isValid() || hora == QTime(0, 0))
    return QuotedStr(data.toString(QStringLiteral("yyyy-MM-dd")));
  return QuotedStr(data.toString(QStringLiteral("yyyy-MM-dd")) + u' ' + hora.toString(QStringLiteral("HH:mm:ss")));
}

QStringList GetListaSQL(const QSqlDatabase &conexao, const QString &sql, const QString &campoTexto,
                        const QString &primeiro, const QString &campoCodigo)
{
  QStringList lista;
  if (!primeiro.isEmpty())
    lista << primeiro;
  QSqlDatabase db = conexao;
  QSqlQuery q(db);
  Executar(db, q, sql);
  // With campoCodigo set, code 7 and text Bebidas give "[7] Bebidas"; primeiro, when given, stays
  // at index 0.
  while (q.next()) {
    const QString texto = q.value(campoTexto).toString();
    if (campoCodigo.isEmpty())
      lista << texto;
    else
      lista << QString(u'[' + q.value(campoCodigo).toString() + QStringLiteral("] ") + texto);
  }
  EncerrarLeitura(q, db);
  return lista;
}

qint64 GetId(const QSqlDatabase &conexao, const QString &tabela)
{
  // A lost session is reported to the caller here, which decides on the recovery.
  QSqlQuery q = ExecutarPreparado(conexao, QStringLiteral("SELECT getId(?) AS id"), {tabela}, false);
  if (!q.next())
    throw EDatabaseError(QStringLiteral("getId não retornou valor."));
  const qint64 id = q.value(0).toLongLong();
  q.finish();
  return id;
}

namespace {

constexpr int kBlocoChaves = 50;

// getId once per row of a fixed list, so that one statement draws a block of keys: each call takes
// its key as getId always does (in this server's share, never one another station took). The
// argument depends on the row so that no server folds the calls into one.
QString SqlBlocoChaves()
{
  QStringList linhas;
  // Only the first SELECT names the column i; the others of the UNION ALL take that name. The
  // placeholders are the table name first, then the number of rows wanted.
  for (int i = 1; i <= kBlocoChaves; ++i)
    linhas << (i == 1 ? QStringLiteral("SELECT 1 AS i") : QStringLiteral("SELECT %1").arg(i));
  return QStringLiteral("SELECT getId(IF(n.i > 0, ?, NULL)) AS id FROM (") + linhas.join(QStringLiteral(" UNION ALL ")) +
         QStringLiteral(") n WHERE n.i <= ?");
}

} // namespace

QList<qint64> GetIds(const QSqlDatabase &conexao, const QString &tabela, int quantidade)
{
  static const QString sql = SqlBlocoChaves();
  QList<qint64> ids;
  // Draws at most kBlocoChaves keys a turn, so 120 keys take blocks of 50, 50 and 20. A quantidade
  // of zero or less skips the loop and returns an empty list.
  while (ids.size() < quantidade) {
    const int bloco = std::min(kBlocoChaves, int(quantidade - ids.size()));
    QSqlQuery q = ExecutarPreparado(conexao, sql, {tabela, bloco});
    int lidos = 0;
    while (q.next()) {
      if (q.value(0).isNull())
        throw EDatabaseError(QStringLiteral("getId não retornou valor."));
      ids << q.value(0).toLongLong();
      ++lidos;
    }
    q.finish();
    // A short block must not pass: the loop would otherwise hide it by simply asking for more
    // keys.
    if (lidos != bloco)
      throw EDatabaseError(QStringLiteral("getId não retornou valor."));
  }
  // The statement has no ORDER BY, so the ascending order is made here.
  std::sort(ids.begin(), ids.end());
  return ids;
}

QString NomeTabelaSQL(const QStringList &linhas)
{
  if (linhas.isEmpty())
    return QString();
  QString linha;
  for (const QString &l : linhas) {
    // The whole line is lowered, so the returned name is in lower case too: "FROM Produtos p"
    // yields "produtos".
    linha = l.toLower();
    if (linha.left(4) == QLatin1String("from"))
      break;
  }
  // Skips the five characters of "from ", then cuts at the next blank to drop the alias.
  linha = linha.mid(5);
  const int espaco = linha.indexOf(u' ');
  return espaco >= 0 ? linha.left(espaco) : linha;
}

namespace {

void GarantirLinhas(QStringList &linhas, int n)
{
  while (linhas.size() < n)
    linhas << QString();
}

} // namespace

void SQLAddWhere(QStringList &linhas, const QString &condicao)
{
  // Six lines are needed for index 5 to exist; short lists are padded with empty ones.
  GarantirLinhas(linhas, 6);
  const QString prefixo = linhas.at(4).trimmed().isEmpty() ? QStringLiteral("WHERE ") : QStringLiteral("AND ");
  linhas[5] = prefixo + condicao;
}

void SQLRemoveWhere(QStringList &linhas)
{
  GarantirLinhas(linhas, 6);
  linhas[5] = QString();
}

void SQLRemoveOrder(QStringList &linhas)
{
  if (linhas.size() > 7)
    linhas[7] = QString();
  if (linhas.size() > 6 && linhas.at(6).startsWith(u'/')) {
    QString resto = linhas.at(6).mid(2);
    const int asterisco = resto.indexOf(u'*');
    if (asterisco >= 0)
      resto.truncate(asterisco);
    linhas[6] = resto;
  }
}

void SQLLimparFiltros(QStringList &linhas)
{
  SQLRemoveWhere(linhas);
  SQLRemoveOrder(linhas);
}

void TratarErroGravacao(const QString &mensagem)
{
  // Duplicate keys are taken first and translated without a connection; the next step hands over
  // the data module's connection when there is one.
  if (mensagem.contains(QStringLiteral("Duplicate entry")) || mensagem.contains(QStringLiteral("duplicate entry"))) {
    Mensagem(TraduzirErroServidor(mensagem, QSqlDatabase()), QStringLiteral("Registro"), MB_ICONERROR);
    return;
  }
  TDM1 *dm = TDM1::Instancia();
  if (!TraduzirErroServidor(mensagem, dm ? dm->FDConnection() : QSqlDatabase()).isEmpty()) {
    MensagemFalha(mensagem, QStringLiteral("Registro"), dm ? dm->FDConnection() : QSqlDatabase());
    return;
  }
  const QString alvo = QStringLiteral("is not a valid date");
  const int pos = mensagem.indexOf(alvo, 0, Qt::CaseInsensitive);
  // Only the English phrase is replaced, so the offending value in front of it stays visible to
  // the operator.
  if (pos >= 0) {
    QString texto = mensagem;
    texto.replace(pos, alvo.size(), QStringLiteral("não é uma data válida."));
    Mensagem(texto, QStringLiteral("Registro"), MB_ICONERROR);
    return;
  }
  throw Exception(QStringLiteral("Erro em sttSalvar.\r") + mensagem);
}
