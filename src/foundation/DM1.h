#pragma once
// The data module of the main program: the one database connection, the start-up check, the
// update-lock check after each commit, the lost-connection recovery and the SPED reminder.
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QTimer>
#include <functional>

class TConfigIni;
class QSqlError;

// Process-wide values of the start-up check.
extern TConfigIni *ConfigIni;
extern int IdCaixaEstacao;

class TDM1 : public QObject
{
  Q_OBJECT
public:
  explicit TDM1(QObject *parent = nullptr);
  ~TDM1() override;

  // The data module of the process (null before it is created).
  static TDM1 *Instancia();

  // The start-up check; the outcome is ConexaoOk().
  void ChkBanco();
  bool ConexaoOk() const { return fConexaoOk; }

  QSqlDatabase &FDConnection() { return fConexao; }
  QTimer *TimerSPED() const { return fTimerSPED; }
  int PrimaryViolationCount = 0;

  // Opens the connection (if closed) with its session state; raises EDatabaseError.
  void AbrirConexao();

  // The company choice: true with the chosen configuration file (empty: the default file), false
  // when the operator left. The program installs its window; without one the choice is made
  // only when there is nothing to choose, or the remembered file is listed.
  std::function<bool(QString &escolha)> EscolherEmpresa;
  // Step of the check that creates the form registry (the program installs it; no windows here).
  std::function<void()> CriarMDI;
  // Asked to end the program (the check failed, another machine is upgrading, the operator gave up).
  std::function<void()> Finalizar;

  // Update lock after a commit: when another machine holds it, tells the operator, closes the
  // connection and ends the program.
  void ZConnectionAfterConnect();
  // Lost connection: asks the operator to retry (reconnects) or to end the program. True when
  // the connection was reopened.
  bool FDConnectionRecover();
  void TimerSPEDTimer();

private:
  void TerminarAplicacao();

  QSqlDatabase fConexao;
  bool fConexaoOk = false;
  QTimer *fTimerSPED;
};

// The same connection for every data object of the program.
class TConnectionFactory
{
public:
  TConnectionFactory() = delete;
  static QSqlDatabase &GetInstance();
};

// Server version at least 5.5 (messages shown here); connection errors propagate.
bool VerificarVersaoMySQL(const QSqlDatabase &conexao);
// The server's version text, reduced to digits and points, is 5.5 or later; else the message.
bool VersaoMySQLAceita(const QString &versaoServidor);
// A new configuration file's server section, from the installation's defaults; the port only
// when the defaults name one.
void SemearServidor(TConfigIni &config, const struct TConexaoPadrao &padrao);
// 0 no upgrade, 1 upgrade, 2 program older than the database (warned), 3 wait for the main server.
int VerificarVersaoBD(const QString &produto, QSqlDatabase &conexao, int versaoBD);
