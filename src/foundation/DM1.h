#pragma once
// The data module of the main program: the one database connection (the start-up check that opens
// it is the shell's ChkBanco), the update-lock check after each commit, the lost-connection
// recovery and the SPED reminder. Its shared queries are made and handled by TConsultasDM1.
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

#include "foundation/DM1Consultas.h"
#include "platform/db/DataSet.h"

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

  // The outcome of the start-up check (shell/VerificacaoBanco.h), which sets it.
  bool ConexaoOk() const { return fConexaoOk; }
  void SetConexaoOk(bool ok) { fConexaoOk = ok; }

  QSqlDatabase &FDConnection() { return fConexao; }
  QTimer *TimerSPED() const { return fTimerSPED; }
  // Consecutive duplicate-key retries of the shared queries' posts.
  int PrimaryViolationCount = 0;

  // The shared queries of the register, document and report screens, closed until a screen opens
  // them; their SQL stands in the numbered lines of the list-query layout. A detail query reads
  // the rows of its master's current row.
  TDataSet *zqProdutos = nullptr;
  TDataSet *zqPessoas = nullptr;
  TDataSet *zqContas = nullptr;
  TDataSet *zqLivroCaixa = nullptr;
  TDataSet *zqNatOp = nullptr;
  TDataSet *zqTipoPg = nullptr;
  TDataSet *zqAIDFs = nullptr;
  TDataSet *zqSetores = nullptr;
  TDataSet *zqCidades = nullptr;
  TDataSet *zqCFOPs = nullptr;
  TDataSet *zqNcm = nullptr;
  TDataSet *zqBancos = nullptr;
  TDataSet *zqCategorias = nullptr;
  TDataSet *zqClassificacao = nullptr;
  TDataSet *zqCompras = nullptr;
  TDataSet *zqItensCompras = nullptr;
  TDataSet *zqMarcas = nullptr;
  TDataSet *zqCentroCusto = nullptr;
  TDataSet *zqProdutosBarras = nullptr;
  TDataSet *zqComissoes = nullptr;
  TDataSet *zqTabelaPrecos = nullptr;
  TDataSet *zqOperadorCaixa = nullptr;
  TDataSet *zqRotas = nullptr;
  TDataSet *zqContasCaixa = nullptr;
  TDataSet *zqPlanoVendas = nullptr;
  TDataSet *zqGrupoProdutos = nullptr;
  TDataSet *zqFaixaPreco = nullptr;
  TDataSet *zqEstoque = nullptr;
  TDataSet *zqFornecedorProdutos = nullptr;
  TDataSet *zqEmpresa = nullptr;
  TDataSet *zqNotasReferenciadas = nullptr;
  TDataSet *zqSimilares = nullptr;
  TDataSet *zqMaquinetaPOS = nullptr;
  TDataSet *zqTamanho = nullptr;
  TDataSet *zqQmc = nullptr;
  TDataSet *zqDescriminacao = nullptr;
  TDataSet *zqDiferenca = nullptr;
  TDataSet *zqNumSeries = nullptr;
  TDataSet *zqMensagemCaixa = nullptr;
  TDataSet *zqNatReceita = nullptr;
  TDataSet *zqSetoresPorOperador = nullptr;
  TDataSet *zqCnaes = nullptr;
  TDataSet *zqCps = nullptr;
  TDataSet *zqCaixas = nullptr;
  TDataSet *zqEntrega = nullptr;
  TDataSet *zqEntregaItens = nullptr;
  TDataSet *zqPrecos = nullptr;
  TDataSet *zqMovimentacao = nullptr;
  TDataSet *zqVendas = nullptr;
  TDataSet *zqCheques = nullptr;
  TDataSet *zqSolicitacao = nullptr;
  TDataSet *zqSolicitacaoItens = nullptr;
  TDataSet *zqPromocao = nullptr;
  TDataSet *zqPromocaoItens = nullptr;
  TDataSet *zqServicos = nullptr;
  TDataSet *zqComposicao = nullptr;
  TDataSet *zqServicosItens = nullptr;
  TDataSet *zqItensVendas = nullptr;
  TDataSet *zqItens = nullptr;
  // In-memory tables of the stock transfer and the similar-products maintenance.
  TDataSet *cdsTransferencia = nullptr;
  TDataSet *cdsManutencaoSimilares = nullptr;

  // Every shared query and in-memory table, in the order above.
  const QList<TDataSet *> &Consultas() const { return fConsultas->Todas(); }
  // By component name ("zqMarcas"); null when there is none.
  TDataSet *Consulta(const QString &nome) const { return fConsultas->Consulta(nome); }

  // Widens each visible field whose display width is smaller than its display label's length.
  void CriaUpdateSQL() { fConsultas->CriaUpdateSQL(); }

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

  // Whether this station may use the database now (no other machine holds the update lock); the
  // program's updater fills it in, and without it every station may.
  static void RegistrarPermissaoConexao(std::function<bool(const QSqlDatabase &conexao)> permissao);

  // Update lock after a commit: when another machine holds it, tells the operator, closes the
  // connection and ends the program.
  void ZConnectionAfterConnect();
  // Lost connection: asks the operator to retry (reconnects) or to end the program. True when
  // the connection was reopened.
  bool FDConnectionRecover();
  void TimerSPEDTimer();
  // Runs Finalizar (when set).
  void TerminarAplicacao();

private:
  QSqlDatabase fConexao;
  bool fConexaoOk = false;
  QTimer *fTimerSPED;
  std::unique_ptr<TConsultasDM1> fConsultas;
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
