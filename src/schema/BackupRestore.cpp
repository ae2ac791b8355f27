/*
 * Dumps a MariaDB database to a .sql file and loads such a file back by running the external
 * mariadb-dump and mariadb tools. Both directions ask TMySQL::Find for the tools' folder, pass the
 * password through a temporary option file and judge the run by the tool's exit and its error
 * output. A backup counts only if the file ends with the dump's closing line, and a restore tests
 * for the same line before it starts. The restore then reads the dump through TFiltroDump, loads
 * it into a scratch database, and only after that into the connected one. Failures inside the work
 * are thrown as exceptions, which the two Execute methods turn into fErro, a log entry, a message
 * and a false result.
 */
#include "schema/BackupRestore.h"

#include "core/Clock.h"
#include "foundation/Configuracoes.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/LogErro.h"
#include "core/Pastas.h"
#include "platform/db/Transacao.h"
#include "schema/FiltroDump.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

const QString kDump = QStringLiteral("mariadb-dump");
const QString kCliente = QStringLiteral("mariadb");

// A function-level static, built on first use and returned by reference, so the setter writes
// straight into it. It is shared by the whole process and starts empty, which makes Find skip this
// folder.
QString &PastaConfigurada()
{
  static QString pasta;
  return pasta;
}

// One action for the whole process. It may be empty, so callers test it before calling it.
std::function<void()> &DesligarBackup()
{
  static std::function<void()> acao;
  return acao;
}

// Gives "/" for an empty folder, so callers must rule out "not found" before using it.
QString Barra(const QString &pasta) { return pasta.endsWith(u'/') ? pasta : pasta + u'/'; }

// The folder (with trailing "/") under raiz, raiz included, that holds an executable named nome.
QString Buscar(const QString &raiz, const QString &nome)
{
  // An empty path would make QDir mean the current directory, and the search would wander through
  // wherever the process was started.
  if (raiz.isEmpty() || !QDir(raiz).exists())
    return QString();
  const QFileInfo direto(QDir(raiz).filePath(nome));
  if (direto.isFile() && direto.isExecutable())
    return Barra(direto.absolutePath());
  // The first match wins, in whatever order the directories are listed; with several copies below
  // raiz the choice is not defined.
  QDirIterator it(raiz, {nome}, QDir::Files | QDir::Executable, QDirIterator::Subdirectories);
  if (it.hasNext())
    return Barra(QFileInfo(it.next()).absolutePath());
  return QString();
}

// The client option file with the password: private to this user, removed with the object.
class ArquivoOpcoes
{
public:
  // Writes a [client] section that both tools read, which keeps the password off their command
  // lines. The object must outlive the process that reads the file, since its destructor deletes
  // it.
  explicit ArquivoOpcoes(const QString &senha)
    : fArquivo(QDir(QDir::tempPath()).filePath(QStringLiteral("vz-client-XXXXXX.cnf")))
  {
    if (!fArquivo.open())
      throw EFileError(QStringLiteral("Não foi possível criar o arquivo temporário de opções."));
    // Permissions are narrowed before the password is written, not after.
    fArquivo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QString valor = senha;
    // Backslashes are doubled first; the other way round, the backslash added before a quote would
    // be doubled too. A password a"b\c becomes a\"b\\c inside the quotes.
    valor.replace(u'\\', QStringLiteral("\\\\"));
    valor.replace(u'"', QStringLiteral("\\\""));
    fArquivo.write(QStringLiteral("[client]\npassword=\"%1\"\n").arg(valor).toUtf8());
    // The tool opens the file by name from another process, so the text must have left Qt's buffer
    // by then.
    fArquivo.flush();
  }
  QString Opcao() const { return QStringLiteral("--defaults-extra-file=") + fArquivo.fileName(); }

private:
  QTemporaryFile fArquivo;
};

// The tool's own complaint: its error lines, without the progress lines of -v.
QString Queixa(QProcess &p)
{
  // Reading empties the process's error channel, so a second call on the same process finds
  // nothing. A tool that never started has written nothing, and Qt's own error text is used
  // instead.
  QStringList linhas;
  const QStringList todas = QString::fromUtf8(p.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
  for (const QString &l : todas)
    if (!l.startsWith(QStringLiteral("--")))
      linhas << l.trimmed();
  if (linhas.isEmpty() && p.error() == QProcess::FailedToStart)
    linhas << p.errorString();
  return linhas.join(u'\n');
}

// Looks for the line mariadb-dump writes last. Only the final 512 bytes are read, so size does not
// matter: a file of 10000 bytes is read from 9488, one of 300 from 0. Missing, unreadable and
// empty files count as incomplete.
bool DumpCompleto(const QString &arquivo)
{
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly) || f.size() == 0)
    return false;
  f.seek(std::max<qint64>(0, f.size() - 512));
  return f.readAll().contains("-- Dump completed");
}

} // namespace

// Replaces the previous action. TBackup::Execute runs it when the dump tool cannot be found; an
// empty function means nothing is run.
void DefinirDesligarBackupAutomatico(std::function<void()> acao) { DesligarBackup() = std::move(acao); }

// For the database loja at 14:15:30 on 5 March 2024 this gives "LOJA 20240305 141530.sql".
// DescreverArquivoBackup cuts the name at fixed positions, so the two must change together.
QString NomeBackup(const QString &banco, const QDateTime &momento)
{
  return banco.toUpper() + momento.toString(QStringLiteral(" yyyyMMdd")) + momento.toString(QStringLiteral(" HHmmss")) +
         QStringLiteral(".sql");
}

QString PastaBackups()
{
  const QString pasta = PastaPrograma() + QStringLiteral("Backup/");
  // A dialog opened on a missing folder starts wherever the process happens to be.
  QDir().mkpath(pasta);
  return pasta;
}

// Returns an empty string when the operator cancels. The extension is added only if the name has
// none, so "copia" becomes "copia.sql" and "copia.bak" stays as typed.
QString EscolherArquivoBackup(const QString &banco)
{
  QString escolhido = Dialogos().SalvarArquivo(QStringLiteral("Backup do Banco de dados"),
                                               PastaBackups() + NomeBackup(banco, vz::Now()),
                                               QStringLiteral("Backup (*.sql)"));
  if (!escolhido.isEmpty() && QFileInfo(escolhido).suffix().isEmpty())
    escolhido += QStringLiteral(".sql");
  return escolhido;
}

// Reverses NomeBackup, splitting at the first blank: "LOJA 20240305 141530.sql" gives Banco "LOJA"
// and Momento "05/03/2024 14:15:30". Nothing is validated; a name without a blank goes whole into
// Banco, extension included, and Momento is left as bare separators.
TDescricaoBackup DescreverArquivoBackup(const QString &caminho)
{
  const QString nome = QFileInfo(caminho).fileName();
  const qsizetype branco = nome.indexOf(u' ');
  const QString resto = branco < 0 ? QString() : nome.mid(branco + 1);
  // Positions counted from 1, as in "YYYYMMDD hhmmss".
  const auto parte = [&resto](int de, int ate) { return resto.mid(de - 1, ate - de + 1); };
  TDescricaoBackup d;
  d.Banco = branco < 0 ? nome : nome.left(branco);
  d.Momento = parte(7, 8) + u'/' + parte(5, 6) + u'/' + parte(1, 4) + u' ' + parte(10, 11) + u':' + parte(12, 13) +
              u':' + parte(14, 15);
  return d;
}

// Runs the operator's backup step by step, reporting each through status, which must hold a
// callable. True means the dump was completed and its date committed; a cancelled dialog and a
// failure both return false and differ only in the last status text.
bool BackupDoOperador(QSqlDatabase &conexao, const std::function<void(const QString &)> &status)
{
  const QString falha = QStringLiteral("Falha no backup do banco de dados.");
  status(QStringLiteral("Localizando mysqldump.exe"));
  TBackup backup;
  backup.SetConector(conexao);
  if (TMySQL::Find().HasError) {
    // The job itself tells the operator and switches the automatic backup off.
    backup.Execute(true);
    status(falha);
    return false;
  }
  status(QStringLiteral("Selecionando local do arquivo."));
  const QString arquivo = EscolherArquivoBackup(conexao.databaseName());
  if (arquivo.isEmpty()) {
    status(QStringLiteral("Aguardando."));
    return false;
  }
  status(QStringLiteral("Executando..."));
  backup.SetLocal(arquivo);
  // A failed or truncated dump records no backup date: the job has already told the operator.
  if (!backup.Execute(true)) {
    status(falha);
    return false;
  }
  TTransacao transacao(conexao);
  SetConfig(QStringLiteral("Backup"), QStringLiteral("data"), vz::Today().toString(QStringLiteral("dd/MM/yyyy")), conexao,
            false);
  transacao.commit();
  status(QStringLiteral("Concluido!"));
  return true;
}

void TMySQL::SetPastaFerramentas(const QString &pasta) { PastaConfigurada() = pasta; }
QString TMySQL::PastaFerramentas() { return PastaConfigurada(); }

// Searches the configured folder, then "Dados" under the program's folder, then the system path,
// and stops at the first hit. Value ends with "/", so callers append the tool's name directly.
TReturnString TMySQL::Find()
{
  TReturnString r;
  r.Clear();
  QString pasta = Buscar(PastaConfigurada(), kDump);
  if (pasta.isEmpty())
    pasta = Buscar(PastaPrograma() + QStringLiteral("Dados"), kDump);
  if (pasta.isEmpty()) {
    const QString exe = QStandardPaths::findExecutable(kDump);
    if (!exe.isEmpty())
      pasta = Barra(QFileInfo(exe).absolutePath());
  }
  if (pasta.isEmpty()) {
    r.Mensage = QStringLiteral("Não foi possivel fazer um Backup a partir desse terminal.\r"
                               "O MySQL não está instalado nessa máquina.");
    return r;
  }
  r.HasError = false;
  r.Value = pasta;
  return r;
}

// ---- backup ----

void TBackup::Clear()
{
  // Assigning a default QSqlDatabase lets go of the connection handle, so a connection must be set
  // again before the next Execute.
  FConect = QSqlDatabase();
  FLocal.clear();
  FSenha.clear();
  FDataBase.clear();
  FPorta = 0;
  FUsuario.clear();
  FHostName.clear();
  fErro.clear();
}

QString TBackup::Banco() const { return FDataBase.isEmpty() ? FConect.databaseName() : FDataBase; }

// Returns false with an empty fErro when the operator cancels the file dialog, and with fErro
// filled when something failed. aMsg only controls the message boxes: the file dialog still opens
// if no path was set.
bool TBackup::Execute(bool aMsg)
{
  fErro.clear();
  const TReturnString ferramentas = TMySQL::Find();
  if (ferramentas.HasError) {
    if (aMsg)
      Mensagem(QStringLiteral("Neste Terminal não é possível fazer um Backup automático.\rO MySQL não está instalado."),
               QStringLiteral("Backup"), MB_ICONINFORMATION);
    if (DesligarBackup())
      DesligarBackup()();
    fErro = ferramentas.Mensage;
    return false;
  }

  // Values set on the object win over those of the connection, one by one, so a backup may
  // override just the host or just the user.
  const QString host = FHostName.isEmpty() ? FConect.hostName() : FHostName;
  const QString usuario = FUsuario.isEmpty() ? FConect.userName() : FUsuario;
  const QString senha = FSenha.isEmpty() ? FConect.password() : FSenha;
  const int porta = FPorta > 0 ? FPorta : FConect.port();
  const QString banco = Banco();

  if (FLocal.isEmpty()) {
    const QString escolhido = EscolherArquivoBackup(banco);
    if (escolhido.isEmpty())
      return false;
    // The chosen path stays in the object, so another Execute without Clear or a new path writes
    // to the same file without asking.
    FLocal = escolhido;
  }

  try {
    const QFileInfo destino(FLocal);
    // mkdir creates one level only; if the parent folder is missing too, the backup stops here.
    if (!destino.absoluteDir().exists() && !QDir().mkdir(destino.absolutePath()))
      throw EFileError(QStringLiteral("Não foi possível criar a pasta ") + destino.absolutePath());

    ArquivoOpcoes opcoes(senha);
    // The tools accept --defaults-extra-file only as the first argument, so nothing may be put
    // before it.
    QStringList args{opcoes.Opcao(), QStringLiteral("--host=") + host};
    // With no port set on either side the option is left out and the tool uses its own default.
    if (porta > 0)
      args << QStringLiteral("--port=") + QString::number(porta);
    // Without -B: the dump names no database, so it can only be restored into the one chosen then.
    args << QStringLiteral("-u") << usuario << QStringLiteral("--opt") << QStringLiteral("-v")
         << QStringLiteral("--routines") << QStringLiteral("--result-file=") + destino.absoluteFilePath() << banco;

    QProcess p;
    p.setWorkingDirectory(QDir::tempPath());
    p.start(ferramentas.Value + kDump, args);
    // No time limit: a large dump may run well past Qt's default of 30 seconds. The calling thread
    // is blocked meanwhile.
    p.waitForFinished(-1);
    // A process that never started still reports a normal exit with code 0, so FailedToStart is
    // tested on its own. The closing line is checked as well, because a clean exit code alone does
    // not prove the file is whole.
    const bool ok = p.error() != QProcess::FailedToStart && p.exitStatus() == QProcess::NormalExit &&
                    p.exitCode() == 0 && DumpCompleto(destino.absoluteFilePath());
    if (!ok) {
      const QString queixa = Queixa(p);
      QFile::remove(destino.absoluteFilePath());
      throw EFileError(queixa.isEmpty() ? QStringLiteral("O arquivo de backup ficou incompleto.") : queixa);
    }
  } catch (const std::exception &e) {
    fErro = QStringLiteral("Falha no backup do banco de dados.\r") + ExceptionMessage(e);
    // A failure to write the log is swallowed so that the operator still gets the original error.
    try {
      GravarLogErro(QStringLiteral("TBackup.Execute: ") + fErro, false);
    } catch (...) {
    }
    if (aMsg)
      Mensagem(fErro, QStringLiteral("Backup"), MB_ICONERROR);
    return false;
  }
  return true;
}

// Goes by file date, not by the date in the name, and covers every .sql file directly in the
// backup folder, whichever database it came from. On 15 May the limit is 15 April: a file from
// that day stays, one from 14 April is deleted.
void TBackup::ApagarAntigos()
{
  const QDate limite = vz::Today().addMonths(-1);
  QDir pasta(PastaBackups());
  const QFileInfoList arquivos = pasta.entryInfoList({QStringLiteral("*.sql")}, QDir::Files);
  for (const QFileInfo &f : arquivos) {
    QDateTime criado = f.birthTime();
    // Some file systems keep no creation time; the last change stands in for it.
    if (!criado.isValid())
      criado = f.lastModified();
    if (criado.isValid() && criado.date() < limite)
      QFile::remove(f.absoluteFilePath());
  }
}

// Views are listed in information_schema.TABLES too, so they are counted. An aggregate query
// returns one row even for an unknown schema, giving 0.
int TBackup::QuantidadeTabelas()
{
  QSqlQuery q(FConect);
  q.prepare(QStringLiteral("SELECT COUNT(*) AS qtdeTabs FROM information_schema.`TABLES` WHERE table_schema = ?"));
  q.addBindValue(Banco());
  if (!q.exec() || !q.next())
    throw EDatabaseError(q.lastError().text());
  return q.value(0).toInt();
}

// For InnoDB tables table_rows is an estimate, so the sum suits a progress figure or a rough size,
// not an exact comparison. A schema without tables sums to NULL, which is read as 0.
qint64 TBackup::QuantidadeRegistros()
{
  QSqlQuery q(FConect);
  q.prepare(QStringLiteral("SELECT SUM(table_rows) AS qtdeRegs FROM information_schema.`TABLES` WHERE table_schema = ?"));
  q.addBindValue(Banco());
  if (!q.exec() || !q.next())
    throw EDatabaseError(q.lastError().text());
  return q.value(0).toLongLong();
}

// ---- restore ----

void TRestore::Clear()
{
  FConect = QSqlDatabase();
  FArq.clear();
  fErro.clear();
}

// On cancel, both the earlier choice in FArq and the caller's caminho keep their values.
bool TRestore::SelecionaArquivo(QString &caminho)
{
  const QString escolhido = Dialogos().AbrirArquivo(QStringLiteral("Restore do Banco de dados"), PastaBackups(),
                                                    QStringLiteral("Restore (*.sql)"));
  if (escolhido.isEmpty())
    return false;
  FArq = escolhido;
  caminho = escolhido;
  return true;
}

namespace {

// Quotes an identifier for SQL, since names cannot be bound as parameters. A backtick inside is
// doubled, so a`b becomes `a``b`.
QString Nome(const QString &banco)
{
  QString n = banco;
  n.replace(u'`', QStringLiteral("``"));
  return u'`' + n + u'`';
}

void ExecutarNoServidor(QSqlDatabase &conexao, const QString &sql)
{
  QSqlQuery q(conexao);
  if (!q.exec(sql))
    throw EDatabaseError(q.lastError().databaseText().isEmpty() ? q.lastError().text() : q.lastError().databaseText());
}

QStringList BancosDoServidor(QSqlDatabase &conexao)
{
  QSqlQuery q(conexao);
  if (!q.exec(QStringLiteral("SHOW DATABASES")))
    throw EDatabaseError(q.lastError().text());
  QStringList r;
  while (q.next())
    r << q.value(0).toString();
  // The query is finished before the connection's read is closed, so that no open result set
  // remains on it.
  q.finish();
  EncerrarLeitura(conexao);
  return r;
}

} // namespace

// The whole dump through the filter, nothing sent: a dump that reaches another database is refused
// before anything is written.
void TRestore::Conferir(const QStringList &bancos)
{
  QFile dump(FArq);
  if (!dump.open(QIODevice::ReadOnly))
    throw EFileError(QStringLiteral("Não foi possível ler o arquivo ") + FArq);
  TFiltroDump filtro(FConect.databaseName(), bancos);
  // Stops at the first refusal; the filtered text is thrown away here, as only the verdict
  // matters.
  while (!dump.atEnd() && filtro.Recusa().isEmpty())
    filtro.Linha(dump.readLine());
  if (!filtro.Recusa().isEmpty())
    throw EFileError(filtro.Recusa());
}

// Feeds the dump to the client's standard input, line by line through a new filter. Execute calls
// it twice, for the scratch database and for the real one. The filter is built from the connected
// database's name both times, so the trial and the real load are filtered alike.
void TRestore::Carregar(const QString &ferramentas, const QString &banco, const QStringList &bancos)
{
  QFile dump(FArq);
  if (!dump.open(QIODevice::ReadOnly))
    throw EFileError(QStringLiteral("Não foi possível ler o arquivo ") + FArq);
  ArquivoOpcoes opcoes(FConect.password());
  QStringList args{opcoes.Opcao(), QStringLiteral("-u"), FConect.userName(),
                   QStringLiteral("--host=") + FConect.hostName()};
  if (FConect.port() > 0)
    args << QStringLiteral("--port=") + QString::number(FConect.port());
  // Statements after a change of database are skipped by the tool itself, should one slip by.
  args << QStringLiteral("--one-database") << banco;
  QProcess p;
  p.setWorkingDirectory(QDir::tempPath());
  p.start(ferramentas + kCliente, args);
  if (p.waitForStarted(-1)) {
    // The tool's sandbox first: no shell command, file or pager that a dump may ask for.
    p.write("/*M!999999\\- enable the sandbox mode */\n");
    TFiltroDump filtro(FConect.databaseName(), bancos);
    // The client quits at the first statement the server refuses; testing its state stops the
    // feeding then instead of reading the rest of the dump.
    while (!dump.atEnd() && p.state() == QProcess::Running) {
      p.write(filtro.Linha(dump.readLine()));
      // Holds back reading while more than 1 MiB (1 << 20 bytes) waits to be sent. Without this a
      // fast disk would pile the whole dump up in memory. A failed wait, as when the tool has
      // exited, leaves the inner loop.
      while (p.bytesToWrite() > (1 << 20) && p.waitForBytesWritten(-1)) {
      }
    }
    // Closing the channel signals the end of input. Without it the client would keep waiting for
    // more and the unlimited wait below would not return.
    p.closeWriteChannel();
    p.waitForFinished(-1);
  }
  if (p.error() == QProcess::FailedToStart || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    const QString queixa = Queixa(p);
    throw EFileError(queixa.isEmpty() ? QStringLiteral("O restore terminou com erro.") : queixa);
  }
}

// Works in a fixed order: find the tools, check the file, filter it dry, load it into a scratch
// database, then load the real one. Up to that last load the connected database's contents are not
// touched. FArq and the connection must be set beforehand.
bool TRestore::Execute()
{
  fErro.clear();
  const TReturnString ferramentas = TMySQL::Find();
  if (ferramentas.HasError) {
    fErro = ferramentas.Mensage;
    Mensagem(fErro, QStringLiteral("Backup"), MB_ICONERROR);
    return false;
  }
  if (FArq.isEmpty() || !QFileInfo(FArq).isFile()) {
    fErro = QStringLiteral("Selecione um backup para restaurar.");
    Mensagem(fErro, QStringLiteral("Retore"), MB_ICONERROR);
    return false;
  }
  try {
    // Checked before anything is touched: the restore writes into the connected database only,
    // and a dump cut short would leave it half replaced.
    if (FConect.databaseName().isEmpty())
      throw EFileError(QStringLiteral("Nenhum banco de dados conectado para receber o backup."));
    if (!DumpCompleto(FArq))
      throw EFileError(QStringLiteral("O arquivo de backup está incompleto e não foi restaurado."));

    // A read left open on this connection holds table locks that the dump's DROP TABLE would wait
    // for while we wait for the tool; the restore replaces the data anyway.
    EncerrarLeitura(FConect);
    // Listed before the scratch database is created, so this run's scratch name is not among them.
    const QStringList bancos = BancosDoServidor(FConect);
    Conferir(bancos);

    // A trial into a database of its own first: a dump the server stops midway (a statement it
    // refuses) leaves the company's database as it was.
    QString sessao;
    {
      QSqlQuery q(FConect);
      if (!q.exec(QStringLiteral("SELECT CONNECTION_ID()")) || !q.next())
        throw EDatabaseError(q.lastError().text());
      sessao = q.value(0).toString();
    }
    EncerrarLeitura(FConect);
    // The connection id keeps simultaneous restores apart: loja on connection 37 uses
    // loja_restauro_37. Cutting the name to 40 characters leaves 14 for the id after the 10 of
    // "_restauro_", within the server's limit of 64.
    const QString rascunho = FConect.databaseName().left(40) + QStringLiteral("_restauro_") + sessao;
    // Connection ids start over when the server restarts, so a scratch database left by an earlier
    // run may carry the same name.
    ExecutarNoServidor(FConect, QStringLiteral("DROP DATABASE IF EXISTS ") + Nome(rascunho));
    ExecutarNoServidor(FConect, QStringLiteral("CREATE DATABASE ") + Nome(rascunho));
    try {
      Carregar(ferramentas.Value, rascunho, bancos);
    } catch (const std::exception &e) {
      // A failed cleanup is ignored here so that the load's own error is the one reported.
      try {
        ExecutarNoServidor(FConect, QStringLiteral("DROP DATABASE IF EXISTS ") + Nome(rascunho));
      } catch (...) {
      }
      throw EFileError(QStringLiteral("O backup não pôde ser restaurado e o banco de dados não foi alterado.\r") +
                       ExceptionMessage(e));
    }
    // The trial went through: a scratch database the server cannot drop (a file its own DDL left
    // behind) is logged and left, and never stops the restore itself.
    try {
      ExecutarNoServidor(FConect, QStringLiteral("DROP DATABASE ") + Nome(rascunho));
    } catch (const std::exception &e) {
      try {
        GravarLogErro(QStringLiteral("TRestore.Execute: o banco de ensaio ") + rascunho +
                          QStringLiteral(" não pôde ser apagado.\r") + ExceptionMessage(e),
                      false);
      } catch (...) {
      }
    }
    // The real load cannot be rolled back, since the server commits at each DROP or CREATE TABLE.
    // A failure here therefore gets its own message, telling the operator to restore the same file
    // again.
    try {
      Carregar(ferramentas.Value, FConect.databaseName(), bancos);
    } catch (const std::exception &e) {
      throw EFileError(QStringLiteral("O banco de dados ficou restaurado só em parte. Restaure de novo o arquivo ") + FArq +
                       QStringLiteral(", que foi mantido.\r") + ExceptionMessage(e));
    }
  } catch (const std::exception &e) {
    // The errors thrown above end up here, and the more specific texts are placed after this
    // general line.
    fErro = QStringLiteral("Falha ao restaurar o banco de dados.\r") + ExceptionMessage(e);
    try {
      GravarLogErro(QStringLiteral("TRestore.Execute: ") + fErro, false);
    } catch (...) {
    }
    Mensagem(fErro, QStringLiteral("Restore"), MB_ICONERROR);
    return false;
  }
  return true;
}
