/*
 * Turns definitions of tables, columns, indexes and foreign keys into DDL text and runs it on a
 * MySQL or MariaDB server, adding what the database does not have yet. The connection opens on
 * information_schema; CriarDB then points FSchema at the real database and loads the sets of
 * existing columns, foreign keys and indexes that the creating methods look up first. Those
 * methods do not add to the sets, so new objects show there after a Refresh call. Statements keep
 * the :schema placeholder until TrocarSchema fills it for execution, and the unfilled text is what
 * GravarSqlSync stores for peers. Finish commits and closes.
 */
#include "schema/Mysql.h"

#include "foundation/ConsultaSQL.h"
#include "core/Exceptions.h"
#include "core/Dialogos.h"
#include "foundation/LabelStatus.h"
#include "core/LogErro.h"
#include "core/Pastas.h"
#include "core/Sistema.h"
#include "core/Texto.h"
#include "platform/db/Conexao.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"
#include "schema/BackupRestore.h"
#include "schema/Tabela.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Parts the method name from the message in rethrown errors, so an error passed up through several
// methods reads as a small trace.
const QChar CR = u'\r';

QString ListaColunas(const QStringList &colunas)
{
  QStringList r;
  for (const QString &c : colunas)
    r << EntreCrases(c);
  return u'(' + r.join(QStringLiteral(", ")) + u')';
}

// Like ListaColunas, but a column with a prefix gets its length: `nome` with prefix 20 becomes
// `nome`(20), while prefix 0 indexes the whole column.
QString ListaColunasIndice(const TIndice &indice)
{
  QStringList r;
  for (int i = 0; i < indice.Campos().size(); ++i)
    r << EntreCrases(indice.Campos().at(i)) +
             (indice.Prefixo(i) > 0 ? u'(' + QString::number(indice.Prefixo(i)) + u')' : QString());
  return u'(' + r.join(QStringLiteral(", ")) + u')';
}

// Lookup key of the sets of existing objects: ("Vendas", "idQmc") gives "vendas", a newline,
// "idqmc". Lower case makes lookups ignore case, and the newline keeps pairs such as "ab" + "c"
// and "a" + "bc" apart.
QString Chave(const QString &a, const QString &b) { return a.toLower() + u'\n' + b.toLower(); }

// The switch has no default, so a compiler can warn when a new TTipo is left out; a value outside
// the enum reaches the throw. Lengths of VARCHAR and DECIMAL are added by GetSqlCampo.
QString PalavraTipo(TTipo tipo)
{
  switch (tipo) {
  case tpInteger: return QStringLiteral("INT");
  case tpString: return QStringLiteral("VARCHAR");
  case tpBigInt: return QStringLiteral("BIGINT");
  case tpFloat: return QStringLiteral("FLOAT");
  case tpDecimal: return QStringLiteral("DECIMAL");
  case tpBool: return QStringLiteral("BOOLEAN");
  case tpDate: return QStringLiteral("DATE");
  case tpTime: return QStringLiteral("TIME");
  case tpText: return QStringLiteral("TEXT");
  case tpMediumText: return QStringLiteral("MEDIUMTEXT");
  // The 4 is a display width, not a limit: the column still stores the full range of an INT.
  case tpSmallInt: return QStringLiteral("INT(4)");
  case tpTinyInt: return QStringLiteral("TINYINT");
  case tpDateTime: return QStringLiteral("DATETIME");
  case tpTimeStampUp: return QStringLiteral("TIMESTAMP");
  case tpLogBlob: return QStringLiteral("LONGBLOB");
  }
  throw Exception(QStringLiteral("Tipo de campo desconhecido."));
}

} // namespace

// ---- DDL text ----

QString TMysql::GetSqlCampo(const TCampo &campo)
{
  // Clauses follow the order the server's grammar wants: type, sign, expression or nullability,
  // default, comment. A required tpDecimal of 10 and 2 with default 0 gives `valor` DECIMAL(10, 2)
  // NOT NULL DEFAULT '0', with a trailing comma that the callers trim from the last line.
  try {
    QString s = EntreCrases(campo.Nome()) + u' ' + PalavraTipo(campo.Tipo());
    if (campo.Tipo() == tpString)
      s += u'(' + QString::number(campo.Tamanho()) + u')';
    else if (campo.Tipo() == tpDecimal)
      s += u'(' + QString::number(campo.Tamanho()) + QStringLiteral(", ") + QString::number(campo.Decimais()) + u')';
    if (campo.SemSinal())
      s += QStringLiteral(" UNSIGNED");
    // A computed column is stored in the row (PERSISTENT). Its expression takes the place of
    // nullability, and the default is skipped below, because the server accepts neither a default
    // nor AUTO_INCREMENT on such a column.
    if (!campo.Expressao().isEmpty())
      s += QStringLiteral(" AS (") + campo.Expressao() + QStringLiteral(") PERSISTENT");
    else if (campo.Obrigatoriedade() == NaoNulo)
      s += QStringLiteral(" NOT NULL");
    else if (campo.Obrigatoriedade() == AutoInc)
      s += QStringLiteral(" NOT NULL AUTO_INCREMENT");
    const bool calculada = !campo.Expressao().isEmpty();
    // The automatic timestamp wins over any ValorPadrao the field carries. An empty ValorPadrao
    // writes no DEFAULT clause.
    if (!calculada && campo.Tipo() == tpTimeStampUp)
      s += QStringLiteral(" DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP");
    else if (!calculada && !campo.ValorPadrao().isEmpty())
      s += QStringLiteral(" DEFAULT ") + QuotedStr(campo.ValorPadrao());
    if (!campo.Comentario().isEmpty())
      s += QStringLiteral(" COMMENT ") + QuotedStr(campo.Comentario());
    return s + u',';
  } catch (const std::exception &e) {
    throw Exception(QStringLiteral("TMysql.GetSqlCampo:") + CR + ExceptionMessage(e));
  }
}

QString TMysql::GetSqlChavePrimaria(const TTabela &tabela)
{
  // Key columns come out in definition order, which is also the order of the key's index. With no
  // key column the result would be an invalid "PRIMARY KEY ()", so both callers check for one
  // first.
  QStringList colunas;
  for (const auto &c : tabela.Campos())
    if (c->ChavePrimaria())
      colunas << c->Nome();
  return QStringLiteral("PRIMARY KEY ") + ListaColunas(colunas);
}

QString TMysql::SqlCriarTabela(const TTabela &tabela, bool comChaves)
{
  // Each line after the first is written with a trailing comma, whatever follows it, and the last
  // comma is cut at the end. With comChaves false, only columns and primary key are written, and
  // the rest is left to CriarIndice and CriarChaveEstrangeira.
  QStringList linhas;
  linhas << QStringLiteral("CREATE TABLE `:schema`.") + EntreCrases(tabela.Nome()) + QStringLiteral(" (");
  bool temChave = false;
  try {
    for (const auto &c : tabela.Campos()) {
      linhas << QStringLiteral("  ") + GetSqlCampo(*c);
      temChave = temChave || c->ChavePrimaria();
    }
  } catch (const std::exception &e) {
    throw Exception(QStringLiteral("TMysql.GetSqlCampos:") + CR + ExceptionMessage(e));
  }
  if (temChave)
    linhas << QStringLiteral("  ") + GetSqlChavePrimaria(tabela) + u',';
  if (comChaves) {
    // In the order the step-by-step build makes them, so that a foreign key reuses the same unique
    // key and makes the same index of its own.
    const auto daTabela = [&tabela](const QString &nome) { return nome.compare(tabela.Nome(), Qt::CaseInsensitive) == 0; };
    for (const auto &i : tabela.Indices())
      if (i->IndexKind() == ikUnique && daTabela(i->Tabela()))
        linhas << QStringLiteral("  UNIQUE KEY ") + EntreCrases(i->Nome()) + u' ' + ListaColunasIndice(*i) + u',';
    for (const auto &fk : tabela.ChavesEstrangeiras())
      if (daTabela(fk->TabelaDetalhe()))
        linhas << QStringLiteral("  ") + ClausulaChaveEstrangeira(*fk) + u',';
    // Full-text indexes match neither this loop nor the unique one, so a table made whole still
    // needs CriarIndice for them.
    for (const auto &i : tabela.Indices())
      if (i->IndexKind() == ikIndex && daTabela(i->Tabela()))
        linhas << QStringLiteral("  KEY ") + EntreCrases(i->Nome()) + u' ' + ListaColunasIndice(*i) + u',';
  }
  // A comma before the closing parenthesis is a syntax error. The size test protects the opening
  // line when the table has no columns.
  if (linhas.size() > 1)
    linhas.last().chop(1);
  linhas << QStringLiteral(") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;");
  return linhas.join(u'\n');
}

QString TMysql::SqlIndice(const TIndice &indice)
{
  return QStringLiteral("ALTER TABLE `:schema`.") + indice.Tabela() + u'\n' +
         (indice.IndexKind() == ikUnique  ? QStringLiteral("  ADD UNIQUE ")
          : indice.IndexKind() == ikTexto ? QStringLiteral("  ADD FULLTEXT ")
                                          : QStringLiteral("  ADD INDEX ")) +
         EntreCrases(indice.Nome()) + u' ' + ListaColunasIndice(indice);
}

QString TMysql::PalavraAcao(int opcao)
{
  // SetDefault is written as Restrict because InnoDB refuses SET DEFAULT actions. A number outside
  // the enum falls through to No Action.
  switch (static_cast<TOption>(opcao)) {
  case NoAction: return QStringLiteral("No Action");
  case Cascade: return QStringLiteral("Cascade");
  case SetNull: return QStringLiteral("Set Null");
  case Restrict:
  case SetDefault: return QStringLiteral("Restrict");
  }
  return QStringLiteral("No Action");
}

QStringList TMysql::LinhasChaveEstrangeira(const TChaveEstrangeira &chave)
{
  // The two lists are filled pair by pair, so the nth detail column references the nth master
  // column. CONSTRAINT must stay first, since SqlChaveEstrangeira puts ADD before element 0. The
  // master table carries no schema: the server then looks for it in the detail table's own
  // database, not in the connection's current one.
  QStringList detalhe, mestre;
  for (const auto &p : chave.Pares()) {
    detalhe << p->CampoDetalhe();
    mestre << p->CampoMestre();
  }
  return {QStringLiteral("CONSTRAINT ") + EntreCrases(chave.Nome()),
          QStringLiteral("FOREIGN KEY ") + EntreCrases(chave.Nome()) + u' ' + ListaColunas(detalhe),
          QStringLiteral("REFERENCES ") + EntreCrases(chave.TabelaMestre()) + u' ' + ListaColunas(mestre),
          QStringLiteral("ON DELETE ") + PalavraAcao(chave.OnDelete()),
          QStringLiteral("ON UPDATE ") + PalavraAcao(chave.OnUpdate())};
}

QString TMysql::ClausulaChaveEstrangeira(const TChaveEstrangeira &chave)
{
  return LinhasChaveEstrangeira(chave).join(u' ');
}

QString TMysql::SqlChaveEstrangeira(const TChaveEstrangeira &chave)
{
  const QStringList clausulas = LinhasChaveEstrangeira(chave);
  QStringList linhas;
  linhas << QStringLiteral("ALTER TABLE `:schema`.") + chave.TabelaDetalhe()
         << QStringLiteral("  ADD ") + clausulas.at(0);
  for (int i = 1; i < clausulas.size(); ++i)
    linhas << QStringLiteral("    ") + clausulas.at(i);
  return linhas.join(u'\n');
}

QString TMysql::TrocarSchema(const QString &sql, const QString &schema)
{
  // Replaces every occurrence, also inside string literals: with schema "loja", `:schema`.`vendas`
  // becomes `loja`.`vendas`. The backticks belong to the statement, so schema is passed without
  // them.
  QString r = sql;
  return r.replace(QStringLiteral(":schema"), schema, Qt::CaseInsensitive);
}

// ---- the engine ----

TMysql::TMysql(const QString &host, const QString &usuario, const QString &senha, int porta)
{
  try {
    TParametrosConexao p;
    p.Host = host;
    p.Usuario = usuario;
    p.Senha = senha;
    p.Porta = porta;
    p.Banco = QStringLiteral("information_schema");
    // First-run rows with key 0 are written by the build.
    p.ChaveZero = true;
    FConnector = AbrirConexao(p);
    // Until CriarDB or SetNome changes FSchema, the three loads below describe information_schema
    // itself.
    FSchema = QStringLiteral("information_schema");
    RefreshTabelasCampos();
    RefreshFK();
    RefreshIndices();
  } catch (const std::exception &e) {
    // A constructor that throws never gets its destructor run, so the connection has to be closed
    // here.
    if (FConnector.isValid())
      FecharConexao(FConnector);
    throw Exception(QStringLiteral("TMysql.Create:") + CR + ExceptionMessage(e));
  }
}

TMysql::~TMysql()
{
  // An exception leaving a destructor would end the program. Call Finish directly where a failed
  // final commit must be noticed.
  try {
    Finish();
  } catch (...) {
  }
}

// Changes the name only: the loaded sets still describe the previous schema until the Refresh
// methods run.
void TMysql::SetNome(const QString &nome) { FSchema = nome; }
void TMysql::SetVersaoBD(int versao) { fVersaoBD = versao; }
// Besides recording statements for peers, this makes CriarTabela leave keys and indexes to
// separate steps.
void TMysql::SetSincronizar(bool sincronizar) { fSincronizar = sincronizar; }

// Into the start-up status line (the splash window), which waits and repaints.
void TMysql::Status(const QString &texto) { AtualizarStatus(texto); }

void TMysql::SalvarLog(const QString &arquivo, const QString &sql)
{
  // Callers log from their catch blocks just before rethrowing, so nothing may escape from here or
  // it would replace the real error. QSaveFile swaps the file in on commit: each call replaces the
  // earlier log, and a failed write leaves it untouched.
  try {
    const QString pasta = PastaPrograma() + QStringLiteral("Log");
    QDir().mkpath(pasta);
    QSaveFile f(pasta + u'/' + arquivo);
    if (f.open(QIODevice::WriteOnly)) {
      f.write(sql.toUtf8());
      f.commit();
    }
  } catch (...) {
  }
}

void TMysql::Executar(const QString &sql)
{
  // The statement runs as it stands, so :schema must be filled already. The server's own message
  // is preferred to Qt's text, which is used when the server gave none.
  QSqlQuery q(FConnector);
  ++fComandos;
  if (!q.exec(sql))
    throw EDatabaseError(q.lastError().databaseText().isEmpty() ? q.lastError().text()
                                                                : q.lastError().databaseText());
}

namespace {

void Carregar(QSqlDatabase &db, const QString &sql, const QString &schema, QSet<QString> &destino,
              QHash<QString, QString> *tabelas = nullptr)
{
  // The query must return the table name first and the object name second. The old contents are
  // cleared only after it succeeds, so a failed reload keeps the previous set. The optional map
  // goes from the lower-case table name to the server's own spelling.
  QSqlQuery q(db);
  q.setForwardOnly(true);
  q.prepare(sql);
  q.addBindValue(schema);
  if (!q.exec())
    throw EDatabaseError(q.lastError().text());
  destino.clear();
  if (tabelas)
    tabelas->clear();
  while (q.next()) {
    destino.insert(Chave(q.value(0).toString(), q.value(1).toString()));
    if (tabelas)
      tabelas->insert(q.value(0).toString().toLower(), q.value(0).toString());
  }
}

} // namespace

void TMysql::RefreshTabelasCampos()
{
  Carregar(FConnector,
           QStringLiteral("SELECT TABLE_NAME, COLUMN_NAME FROM information_schema.`COLUMNS` "
                          "WHERE TABLE_SCHEMA = ? ORDER BY TABLE_NAME, COLUMN_NAME"),
           FSchema, fTabelasCampos, &fTabelas);
}

void TMysql::RefreshFK()
{
  Carregar(FConnector,
           QStringLiteral("SELECT TABLE_NAME, CONSTRAINT_NAME FROM information_schema.REFERENTIAL_CONSTRAINTS "
                          "WHERE CONSTRAINT_SCHEMA = ? ORDER BY TABLE_NAME, CONSTRAINT_NAME"),
           FSchema, fFK);
}

void TMysql::RefreshIndices()
{
  // STATISTICS has one row per column of an index, hence the DISTINCT.
  Carregar(FConnector,
           QStringLiteral("SELECT DISTINCT TABLE_NAME, INDEX_NAME FROM information_schema.STATISTICS "
                          "WHERE TABLE_SCHEMA = ? ORDER BY TABLE_NAME, INDEX_NAME"),
           FSchema, fIndices);
}

void TMysql::CriarDB(const QString &nome)
{
  try {
    // The name is kept in lower case from here on, and all later statements and catalogue queries
    // use that form.
    FSchema = nome.toLower();
    QSqlQuery q(FConnector);
    q.prepare(QStringLiteral("SELECT COUNT(*) AS qtde FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ?"));
    q.addBindValue(FSchema);
    // COUNT(*) returns one row even for no match, so a missing row is treated as a failure too.
    if (!q.exec() || !q.next())
      throw EDatabaseError(q.lastError().text());
    if (q.value(0).toInt() <= 0) {
      Status(QStringLiteral("Criando Banco de dados: ") + FSchema);
      Executar(QStringLiteral("CREATE DATABASE ") + EntreCrases(FSchema) +
               QStringLiteral(" /*!40100 DEFAULT CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci */"));
    } else {
      // The copy must come before any ALTER of this run, so that it holds the database as it was.
      CriaBackup();
    }
    // The sets still describe the schema loaded before; without these reloads CriarTabela would
    // take existing tables for new ones.
    RefreshTabelasCampos();
    RefreshFK();
    RefreshIndices();
  } catch (const std::exception &e) {
    throw Exception(QStringLiteral("TMysql.CriarDB") + CR + ExceptionMessage(e));
  }
}

void TMysql::ChecarChavesEstrangeiras(bool checar)
{
  // fChecagemChaves mirrors the session's setting and saves a round trip when nothing changes. It
  // is updated after the statement, so a failure leaves it true to the server. Changing
  // foreign_key_checks elsewhere on this connection would break the match.
  if (fChecagemChaves == checar)
    return;
  Executar(checar ? QStringLiteral("SET SESSION foreign_key_checks = 1") : QStringLiteral("SET SESSION foreign_key_checks = 0"));
  fChecagemChaves = checar;
}

void TMysql::CriarTabela(const TTabela &tabela)
{
  // Declared outside the try so that the catch can log the statement that failed.
  QString sql;
  try {
    if (!fTabelas.contains(tabela.Nome().toLower())) {
      // A new table is made whole in one statement, its keys and indexes with it: its foreign keys may
      // name tables made after it, so their checks are off while it is made (it holds no rows to
      // check). A synchronised server records each step apart for its peers, as they run it.
      const bool inteira = !fSincronizar;
      sql = SqlCriarTabela(tabela, inteira);
      Status(QStringLiteral("Criando tabela: ") + tabela.Nome());
      if (inteira) {
        // The checks stay off after the return, which lets a run of new tables pass without
        // switching. CriarIndice and CriarChaveEstrangeira turn them on again when they have
        // something to create, and ExecutaExtras does so each time. The keys made here are not in
        // fIndices or fFK: reload both before those methods see this table, or they will try to
        // create them again.
        ChecarChavesEstrangeiras(false);
        Executar(TrocarSchema(sql, FSchema));
        return;
      }
    } else {
      // Table names are case-sensitive on this server: the existing table is altered by its own name.
      QStringList linhas;
      linhas << QStringLiteral("ALTER TABLE `:schema`.") + EntreCrases(fTabelas.value(tabela.Nome().toLower()));
      bool novaChave = false;
      for (const auto &c : tabela.Campos()) {
        // Columns are matched by name alone, so a changed type, size or default of an existing
        // column is not applied here.
        if (fTabelasCampos.contains(Chave(tabela.Nome(), c->Nome())))
          continue;
        linhas << QStringLiteral("  ADD ") + GetSqlCampo(*c);
        novaChave = novaChave || c->ChavePrimaria();
      }
      // Only the ALTER TABLE header is there: the table already has all its columns.
      if (linhas.size() == 1)
        return;
      // The key names all key columns of the definition, not just the added ones. It ends in a
      // space because the next step cuts one character from the last line, be it a column's comma
      // or this space.
      if (novaChave)
        linhas << QStringLiteral(" ADD ") + GetSqlChavePrimaria(tabela) + u' ';
      linhas.last().chop(1);
      linhas.last() += u';';
      sql = linhas.join(u'\n');
      Status(QStringLiteral("Criando campos da tabela: ") + tabela.Nome());
    }
    Executar(TrocarSchema(sql, FSchema));
    if (fSincronizar)
      GravarSqlSync(FSchema, sql);
  } catch (const std::exception &e) {
    SalvarLog(QStringLiteral("SQL_CriarTabela.txt"), sql);
    throw Exception(QStringLiteral("TMysql.CriarTabela") + CR + ExceptionMessage(e));
  }
}

QStringList TMysql::Repetidos(const TIndice &indice)
{
  // Lists the groups of rows that would break the unique key: if rows 3 and 8 share the value 12
  // and the primary key is `id`, the entry is "12" (id 3, 8). The table is addressed by the
  // server's spelling, or by the definition's when it is not in the map.
  const QString tabela = fTabelas.value(indice.Tabela().toLower(), indice.Tabela());
  auto consultar = [this](const QString &sql, const QStringList &valores) {
    QSqlQuery q(FConnector);
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const QString &v : valores)
      q.addBindValue(v);
    ++fComandos;
    if (!q.exec())
      throw EDatabaseError(q.lastError().databaseText().isEmpty() ? q.lastError().text() : q.lastError().databaseText());
    return q;
  };
  // The rows are named by the first column of their primary key.
  QSqlQuery pk = consultar(QStringLiteral("SELECT COLUMN_NAME FROM information_schema.`COLUMNS` WHERE TABLE_SCHEMA = ? "
                                          "AND TABLE_NAME = ? AND COLUMN_KEY = 'PRI' ORDER BY ORDINAL_POSITION LIMIT 1"),
                           {FSchema, tabela});
  const QString chave = pk.next() ? pk.value(0).toString() : QString();
  QStringList colunas, presentes;
  // A unique key accepts repeated NULLs, so a row with NULL in any of the columns cannot clash and
  // is left out.
  for (const QString &c : indice.Campos()) {
    colunas << EntreCrases(c);
    presentes << EntreCrases(c) + QStringLiteral(" IS NOT NULL");
  }
  // Without a primary key the rows can only be counted. The server cuts GROUP_CONCAT at its
  // configured length, so a long list may be shortened, but the group is still reported.
  const QString linhas = chave.isEmpty() ? QStringLiteral("COUNT(*)")
                                         : QStringLiteral("GROUP_CONCAT(") + EntreCrases(chave) + QStringLiteral(" ORDER BY ") +
                                               EntreCrases(chave) + QStringLiteral(" SEPARATOR ', ')");
  QSqlQuery q = consultar(QStringLiteral("SELECT CONCAT_WS(', ', ") + colunas.join(QStringLiteral(", ")) +
                              QStringLiteral("), ") + linhas + QStringLiteral(" FROM ") + EntreCrases(FSchema) + u'.' +
                              EntreCrases(tabela) + QStringLiteral(" WHERE ") + presentes.join(QStringLiteral(" AND ")) +
                              QStringLiteral(" GROUP BY ") + colunas.join(QStringLiteral(", ")) +
                              QStringLiteral(" HAVING COUNT(*) > 1 ORDER BY 1"),
                          {});
  QStringList r;
  while (q.next())
    r << u'"' + q.value(0).toString() + QStringLiteral("\" (") +
             (chave.isEmpty() ? QString(q.value(1).toString() + QStringLiteral(" registros"))
                              : QString(chave + u' ' + q.value(1).toString())) +
             u')';
  return r;
}

void TMysql::CriarIndice(const TIndice &indice)
{
  // Only the name is compared: an index whose columns changed under the same name is left as it
  // is.
  if (fIndices.contains(Chave(indice.Tabela(), indice.Nome())))
    return;
  ChecarChavesEstrangeiras(true);
  const QString sql = SqlIndice(indice);
  try {
    // A table created since the last reload is not in fTabelas and skips the search.
    if (indice.IndexKind() == ikUnique && fTabelas.contains(indice.Tabela().toLower())) {
      const QStringList repetidos = Repetidos(indice);
      if (!repetidos.isEmpty()) {
        // This form of arg() fills all four places in one pass, so a percent sign inside a
        // repeated value is not taken for a placeholder.
        const QString texto = QStringLiteral("A tabela %1 tem registros repetidos em %2, que deveriam ser únicos: %3. "
                                             "A atualização do banco de dados continuou sem a chave %4; corrija os "
                                             "registros repetidos e a próxima atualização cria a chave.")
                                  .arg(indice.Tabela(), indice.Campos().join(QStringLiteral(", ")),
                                       repetidos.join(QStringLiteral("; ")), indice.Nome());
        if (!fTabelasComRepetidos.contains(indice.Tabela()))
          fTabelasComRepetidos << indice.Tabela();
        try {
          GravarLogErro(texto);
        } catch (...) {
          // The operator still reads it.
        }
        Mensagem(texto, QStringLiteral("Atualização do banco de dados"), MB_ICONWARNING);
        // Repeated rows do not stop the build: the method returns normally, without the index and
        // without a record for peers.
        return;
      }
    }
    Status(QStringLiteral("Criando Índices: ") + indice.Nome());
    Executar(TrocarSchema(sql, FSchema));
    if (fSincronizar)
      GravarSqlSync(FSchema, sql);
  } catch (const std::exception &e) {
    SalvarLog(QStringLiteral("SQL_CriarIndice.txt"), sql);
    throw Exception(QStringLiteral("TMySQL.CriarIndice") + CR + ExceptionMessage(e));
  }
}

void TMysql::CriarChaveEstrangeira(const TChaveEstrangeira &chave)
{
  if (fFK.contains(Chave(chave.TabelaDetalhe(), chave.Nome())))
    return;
  // With the checks on, the server tests existing rows while adding the key and refuses it if a
  // detail row has no master. That refusal is thrown, unlike the repeated rows in CriarIndice.
  ChecarChavesEstrangeiras(true);
  const QString sql = SqlChaveEstrangeira(chave);
  try {
    Status(QStringLiteral("Criando chave extrangeira: ") + chave.Nome());
    Executar(TrocarSchema(sql, FSchema));
    if (fSincronizar)
      GravarSqlSync(FSchema, sql);
  } catch (const std::exception &e) {
    SalvarLog(QStringLiteral("SQL_CriarChaveEstrangeira.txt"), sql);
    throw Exception(QStringLiteral("TMySQL.CriarChaveEstrangeira") + CR + ExceptionMessage(e));
  }
}

void TMysql::Relatar(const TExtras &extra)
{
  // Writes one line per row, with the columns in query order joined by semicolons; NULL becomes
  // empty text. When the query finds nothing, neither the report file nor the error log is
  // touched.
  QSqlQuery q(FConnector);
  q.setForwardOnly(true);
  ++fComandos;
  if (!q.exec(TrocarSchema(extra.SQLRelatorio().join(u'\n'), FSchema)))
    throw EDatabaseError(q.lastError().databaseText().isEmpty() ? q.lastError().text() : q.lastError().databaseText());
  QStringList linhas;
  while (q.next()) {
    QStringList campos;
    for (int i = 0; i < q.record().count(); ++i)
      campos << q.value(i).toString();
    linhas << campos.join(u';');
  }
  if (linhas.isEmpty())
    return;
  SalvarLog(extra.ArquivoRelatorio(), linhas.join(u'\n') + u'\n');
  GravarLogErro(extra.Nome() + QStringLiteral(": %1 registro(s) não corrigido(s), listados em Log/").arg(linhas.size()) +
                extra.ArquivoRelatorio());
}

void TMysql::ExecutaExtras(const TExtras &extra)
{
  // The extra runs only when the condition query's first row holds the text Igualdade in column
  // CampoRetConsulta. sql follows each statement about to run, so the catch logs the one that
  // failed.
  QString sql = TrocarSchema(extra.SQLConsulta().join(u'\n'), FSchema);
  try {
    ChecarChavesEstrangeiras(true);
    QString valor;
    {
      // The inner block ends this query, releasing its result before the transaction opens on the
      // same connection.
      QSqlQuery q(FConnector);
      q.setForwardOnly(true);
      ++fComandos;
      if (!q.exec(sql))
        throw EDatabaseError(q.lastError().databaseText().isEmpty() ? q.lastError().text()
                                                                    : q.lastError().databaseText());
      const int campo = q.record().indexOf(extra.CampoRetConsulta());
      if (campo < 0)
        throw EDatabaseError(extra.CampoRetConsulta() + QStringLiteral(": Field not found"));
      if (q.next())
        valor = q.value(campo).toString();
    }
    // The comparison is textual, so a count of 0 must be given as "0". If the query returned no
    // row, valor is empty and matches only an empty Igualdade.
    if (valor != extra.Igualdade())
      return;
    // The extra's statements are one unit of work: a step that fails takes back what the steps
    // before it wrote, and no later commit of the build's connection keeps half of it (a DDL step
    // still commits by itself, as the server does).
    TTransacao unidade(FConnector);
    const auto &comandos = extra.SQLsExecucao();
    const int total = static_cast<int>(comandos.size());
    // Pads the step number to the width of the total: the third of 12 steps shows as "03 de 12".
    const int digitos = QString::number(total).size();
    for (int i = 0; i < total; ++i) {
      const QString original = comandos[i]->join(u'\n');
      sql = TrocarSchema(original, FSchema);
      Status(QStringLiteral("Manutenção extra ") + QString::number(i + 1).rightJustified(digitos, u'0') +
             QStringLiteral(" de ") + QString::number(total) + u'(' + extra.Nome() + u')');
      QSqlQuery q(FConnector);
      ++fComandos;
      if (!q.exec(sql)) {
        const QSqlError erro = q.lastError();
        const int codigo = CodigoErroServidor(erro);
        const QString texto = erro.databaseText().isEmpty() ? erro.text() : erro.databaseText();
        // An object that already exists or is already gone: a step interrupted halfway runs again
        // (1060 column, 1061 index already there; 1091 and 1025/152 nothing to drop).
        if (codigo == 1060 || codigo == 1061 || codigo == 1091 ||
            (codigo == 1025 && texto.contains(QStringLiteral("errno: 152"))))
          continue;
        throw EDatabaseError(texto);
      }
      // A step skipped above as already done does not get here, so it is not recorded for peers.
      // The recorded text is the original, with its placeholder.
      if (fSincronizar && extra.Sincronizar())
        GravarSqlSync(FSchema, original);
    }
    // The report runs on this connection before the commit, so it sees what the steps just wrote,
    // and its failure takes the whole extra back.
    if (!extra.SQLRelatorio().isEmpty()) {
      sql = TrocarSchema(extra.SQLRelatorio().join(u'\n'), FSchema);
      Relatar(extra);
    }
    unidade.commit();
  } catch (const std::exception &e) {
    SalvarLog(QStringLiteral("SQL_ExecutaExtras.txt"), sql);
    throw Exception(QStringLiteral("TMysql.ExecutaExtras:") + CR + ExceptionMessage(e));
  }
}

void TMysql::GravarSqlSync(const QString &tabela, const QString &sql)
{
  // After the first failed insert nothing more is recorded for the life of this object, and the
  // build goes on. Statements that set @exec_trigger are skipped: a session variable means
  // something only to the connection that sets it.
  if (fTabelaError || sql.contains(QStringLiteral("SET @exec_trigger")))
    return;
  try {
    // The stored text names no database: ALTER TABLE `:schema`.`vendas` is kept as ALTER TABLE
    // `vendas`.
    QString texto = sql;
    texto.remove(QStringLiteral("`:schema`."), Qt::CaseInsensitive);
    texto.remove(QStringLiteral(":schema."), Qt::CaseInsensitive);
    // Bound, so the stored text is the statement as it stands (backslashes kept single).
    QSqlQuery q(FConnector);
    q.prepare(QStringLiteral("INSERT INTO ") + EntreCrases(FSchema) +
              QStringLiteral(".`sql_sync`(`ordem`, `tabela`, `transacao`, `versao`, `sql`) VALUES (0, ?, 4, ?, ?)"));
    q.addBindValue(tabela);
    q.addBindValue(fVersaoBD);
    q.addBindValue(texto);
    ++fComandos;
    if (!q.exec())
      fTabelaError = true;
  } catch (...) {
    fTabelaError = true;
  }
}

void TMysql::CriaBackup()
{
  try {
    QString build = VersaoPrograma();
    for (int i = 0; i < 3; ++i)
      build = build.mid(build.indexOf(u'.') + 1);
    const QString arquivo = PastaPrograma() + QStringLiteral("Backup/") + FSchema + QStringLiteral("_v") + build +
                            QStringLiteral(".sql");
    // One backup per schema and build: a later run of the same build finds the file and does not
    // overwrite the state saved by the first.
    if (QFile::exists(arquivo) || !fBackupAutomatico)
      return;
    TBackup backup;
    backup.SetConector(FConnector);
    backup.SetDataBase(FSchema);
    backup.SetLocal(arquivo);
    backup.Execute(true);
  } catch (const std::exception &e) {
    throw Exception(QStringLiteral("TMysql.CriaBackup:") + CR + ExceptionMessage(e));
  }
}

void TMysql::Commit()
{
  if (!FConnector.isOpen())
    return;
  // The build's statements run one by one (its DDL commits by itself): what they left pending is
  // committed here as one unit, or joins the caller's.
  TTransacao transacao(FConnector);
  transacao.commit();
}

void TMysql::Finish()
{
  if (!FConnector.isValid())
    return;
  // Qt does not commit on close: the build's own data (versions, default rows) is committed here.
  try {
    Commit();
  } catch (...) {
    // The connection is closed even when the commit fails, and the bare throw passes on the same
    // exception.
    FecharConexao(FConnector);
    throw;
  }
  FecharConexao(FConnector);
}

TReturnList<QString> TMysql::ChecaTriggers(const std::vector<std::unique_ptr<TTabelaGatilho>> &lista)
{
  // Returns each table that lacks at least one of its listed triggers, once however many are
  // missing; HasError then means that something is missing. Trigger names are compared with case.
  // If the query fails, the set stays empty and every listed table is returned.
  TReturnList<QString> r;
  r.Clear();
  QSet<QString> existentes;
  QSqlQuery q(FConnector);
  q.prepare(QStringLiteral("SELECT `TRIGGER_NAME` FROM `information_schema`.`TRIGGERS` WHERE `EVENT_OBJECT_SCHEMA` = ?"));
  q.addBindValue(FSchema);
  if (q.exec())
    while (q.next())
      existentes.insert(q.value(0).toString());
  for (const auto &g : lista)
    if (!existentes.contains(g->Gatilho()) && !r.Value.contains(g->Tabela()))
      r.Value << g->Tabela();
  r.HasError = !r.Value.isEmpty();
  return r;
}

TReturnBoolean TMysql::ZeraVersaoTabela(const QStringList &tabelas)
{
  TReturnBoolean r;
  r.Clear();
  // An empty list changes nothing, not even the two general versions, and also avoids an invalid
  // "IN ()" below.
  if (tabelas.isEmpty())
    return r;
  try {
    // The versions go back to zero together or not at all.
    TTransacao unidade(FConnector);
    const QString cfg = EntreCrases(FSchema) + QStringLiteral(".`configuracoes`");
    Executar(QStringLiteral("UPDATE ") + cfg + QStringLiteral(" SET valor = '0.0.0.0' WHERE chave = 'VERSAOATUAL'"));
    Executar(QStringLiteral("UPDATE ") + cfg + QStringLiteral(" SET valor = '0' WHERE chave = 'VERSAO_BD'"));
    QStringList chaves;
    // The table name is appended as given: "vendas" resets the key VERSAO_BD_vendas.
    for (const QString &t : tabelas)
      chaves << QuotedStr(QStringLiteral("VERSAO_BD_") + t);
    Executar(QStringLiteral("UPDATE ") + cfg + QStringLiteral(" SET valor = '0' WHERE chave IN (") +
             chaves.join(QStringLiteral(", ")) + u')');
    unidade.commit();
    r.HasError = false;
    r.Value = true;
  } catch (const std::exception &e) {
    // The failure is handed back in Mensage instead of thrown. The transaction object is already
    // gone by now, left without a commit, so no version stays half reset.
    r.Clear();
    r.Mensage = ExceptionMessage(e);
  }
  return r;
}
