/*
 * Owns the program's main database connection and watches over it. The TDM1 constructor registers
 * the named connection, builds the shared queries on it and installs two process-wide hooks: one
 * runs the update-lock check after a commit, the other asks the operator what to do when the
 * session is lost. Both can end in TerminarAplicacao, which runs the replaceable Finalizar. The
 * free functions compare server, program and database versions for the start-up check, and
 * TConnectionFactory hands the same connection to other code.
 */
#include "foundation/DM1.h"

#include "core/Cifra.h"
#include "core/Clock.h"
#include "foundation/ConfigIni.h"
#include "foundation/Configuracoes.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "foundation/LabelStatus.h"
#include "core/LogErro.h"
#include "core/Pastas.h"
#include "foundation/SelecaoEmpresa.h"
#include "foundation/ValoresProcesso.h"
#include "core/Sistema.h"
#include "core/Texto.h"
#include "platform/db/ComandosPreparados.h"
#include "platform/db/Conexao.h"
#include "platform/db/EventosConexao.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

TConfigIni *ConfigIni = nullptr;
int IdCaixaEstacao = 0;

namespace {

// Set by the TDM1 constructor and cleared by its destructor; Instancia and TConnectionFactory read
// it.
TDM1 *gDM1 = nullptr;

const QString kConexaoPrincipal = QStringLiteral("vz_principal");

bool EscolhaSemJanela(QString &escolha)
{
  const TSelecaoEmpresa selecao(GetCOD(QCoreApplication::applicationFilePath()), PastaPrograma());
  const int i = selecao.IndiceInicial();
  // An automatic selection with no initial index still succeeds, with an empty choice that stands
  // for the default file. Without either there is something to choose and no window to ask in, so
  // the answer is false.
  if (selecao.Automatica() || i >= 0) {
    escolha = i >= 0 ? selecao.Arquivos().at(i) : QString();
    return true;
  }
  return false;
}

const QString kTextoSPED = QStringLiteral(
    "AVISO!\r\r\r    A partir das informações na sua base de dados, a empresa deverá gerar um arquivo digital,\r"
    "informando todos os documentos fiscais e outras informações de interesse dos fiscos federal e\r"
    "estadual, referentes ao período de apuração dos impostos. Este arquivo deverá ser submetido à\r"
    "importação e validação pelo Programa Validador e Assinador (PVA) fornecido pelo Sped.\r\r"
    "    Portanto, verifique as seguintes movimentações antes de gerar o arquivo e mandar para o\r"
    "seu contador:\r\r"
    "- Cadastros de Produtos com informações fiscais preenchidas (CST ICMS, CST PIS, CST COFINS);\r"
    "- Cadastro de Fornecedor (CNPJ, Inscrição Estadual e endereço completo);\r"
    "- Notas Fiscais de Entrada com informações corretas (Natureza de Operação, CFOP, Chave de \r"
    "  Acesso, número da NF, Fornecedor, Especie, Série, AIDF);\r"
    "- Notas Fiscais de Saída com informações corretas.\r\r\r"
    "As informações devem ser geradas e encaminhadas ao contador até o 5º dia útil de cada mês.");

} // namespace

TDM1::TDM1(QObject *parent) : QObject(parent)
{
  setObjectName(QStringLiteral("DM1"));
  gDM1 = this;
  // Defaults that work without windows; the program may replace both. The exit code 1 marks an end
  // that was not a normal close.
  EscolherEmpresa = EscolhaSemJanela;
  Finalizar = [] { QCoreApplication::exit(1); };
  fConexao = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), kConexaoPrincipal);
  fConexao.setDatabaseName(QStringLiteral("vorda_zelm"));
  fConexao.setHostName(QStringLiteral("localhost"));
  // Connect options take effect only when set before the connection is opened.
  fConexao.setConnectOptions(OpcoesConexao());
  fTimerSPED = new QTimer(this);
  fTimerSPED->setObjectName(QStringLiteral("TimerSPED"));
  // 1800000 ms is 30 minutes. The timer is only configured here, not started.
  fTimerSPED->setInterval(1800000);
  connect(fTimerSPED, &QTimer::timeout, this, &TDM1::TimerSPEDTimer);
  // A reminder that found a dialog or a sale in progress waits for them to end.
  auto *adiado = new QTimer(this);
  adiado->setObjectName(QStringLiteral("TimerSPEDAdiado"));
  adiado->setSingleShot(true);
  // One minute, stretched or shortened by WaitScale.
  adiado->setInterval(static_cast<int>(60000 * vz::WaitScale()));
  connect(adiado, &QTimer::timeout, this, [this] {
    // If the main timer was stopped during the wait, the postponed reminder is dropped.
    if (fTimerSPED->isActive())
      TimerSPEDTimer();
  });
  // The queries take FDConnection() when they are made, so the connection must be set up before
  // this line.
  fConsultas = std::make_unique<TConsultasDM1>(*this);

  // Every commit on our connection checks the update lock; a statement that finds the session
  // gone asks the operator before anything else runs.
  DefinirAposCommit([this](const QSqlDatabase &conexao) {
    // The hooks are process-wide and receive whichever connection is concerned, so the name
    // filters out the others.
    if (conexao.connectionName() == kConexaoPrincipal)
      ZConnectionAfterConnect();
  });
  DefinirRecuperacaoConexao([this](QSqlDatabase &conexao) {
    return conexao.connectionName() == kConexaoPrincipal && FDConnectionRecover();
  });
}

TDM1::~TDM1()
{
  // Both hooks capture this, so they are removed before anything is torn down.
  DefinirAposCommit(nullptr);
  DefinirRecuperacaoConexao(nullptr);
  EsquecerComandos(fConexao);
  fConexao.close();
  // The member is a handle to the named connection; it must be emptied first, or removeDatabase
  // would find the connection still in use.
  fConexao = QSqlDatabase();
  QSqlDatabase::removeDatabase(kConexaoPrincipal);
  if (gDM1 == this)
    gDM1 = nullptr;
}

TDM1 *TDM1::Instancia() { return gDM1; }

void TDM1::AbrirConexao()
{
  // An open connection is left as it is and its session state is not applied again.
  if (fConexao.isOpen())
    return;
  if (!fConexao.open())
    throw EDatabaseError(fConexao.lastError().text());
  AplicarSessao(fConexao, false);
}

void TDM1::TerminarAplicacao()
{
  if (Finalizar)
    Finalizar();
}

namespace {

std::function<bool(const QSqlDatabase &)> &PermissaoConexao()
{
  // A function-local static exists from its first use, so a permission can be registered before
  // the data module is created.
  static std::function<bool(const QSqlDatabase &)> p;
  return p;
}

} // namespace

void TDM1::RegistrarPermissaoConexao(std::function<bool(const QSqlDatabase &conexao)> permissao)
{
  PermissaoConexao() = std::move(permissao);
}

void TDM1::ZConnectionAfterConnect()
{
  // With no permission registered the station may go on, and the second call is not evaluated.
  const bool permitido = !PermissaoConexao() || PermissaoConexao()(fConexao);
  if (permitido)
    return;
  Mensagem(QStringLiteral("O Banco de dados está sendo atualizado por outra máquina por favor tente novamente mais tarde"),
           QStringLiteral("Atualização do banco de dados"), MB_ICONINFORMATION);
  // The connection is closed only after the operator has answered the message, and before the
  // program is asked to end.
  fConexao.close();
  fConexaoOk = false;
  TerminarAplicacao();
}

bool TDM1::FDConnectionRecover()
{
  // A retry that cannot reconnect asks again: the operator either gets the connection back or ends
  // the program, never goes on with a closed connection.
  while (Mensagem(QStringLiteral("Verifique a sua conexão com o servidor e tente novamente.\r\r"
                                 "Repetir:  Reconectar\rCancelar: Finalizar Aplicação"),
                  QStringLiteral("CONEXÃO PERDIDA!"), MB_ICONINFORMATION | MB_RETRYCANCEL) == IDRETRY) {
    try {
      // A failed reconnection is logged and the loop shows the question again; leaving the loop
      // takes another answer than retry.
      Reconectar(fConexao);
      return true;
    } catch (const std::exception &e) {
      GravarLogErro(QStringLiteral("TDM1.FDConnectionRecover: ") + ExceptionMessage(e));
    }
  }
  Mensagem(QStringLiteral("Aguarde aplicação ser finalizada"), QStringLiteral("Finalizando"), MB_ICONINFORMATION);
  TerminarAplicacao();
  return false;
}

void TDM1::TimerSPEDTimer()
{
  // The reminder never takes the keys from an open dialog or a counter sale being rung up.
  if (QGuiApplication::modalWindow() || VendaAberta) {
    // Found by the object name given in the constructor, so both texts must agree. Starting a
    // running QTimer restarts its count. At a scale of 1, a dialog that stays open postpones the
    // reminder a minute at a time.
    if (auto *adiado = findChild<QTimer *>(QStringLiteral("TimerSPEDAdiado")))
      adiado->start();
    return;
  }
  MensagemTempo(kTextoSPED, TituloAplicacao(), 15, std::nullopt, 0, false);
}

QSqlDatabase &TConnectionFactory::GetInstance()
{
  if (!gDM1)
    throw Exception(QStringLiteral("TConnectionFactory.GetInstance: o módulo de dados não foi criado."));
  // The reference points into the data module and is valid only while that object lives.
  return gDM1->FDConnection();
}

bool VerificarVersaoMySQL(const QSqlDatabase &conexao)
{
  TParametrosConexao p = ParametrosDe(conexao);
  // Uses a second connection with the same parameters but on information_schema, which a MySQL
  // server has by itself, so the check does not need the program's database.
  p.Banco = QStringLiteral("information_schema");
  p.ChaveZero = false;
  QSqlDatabase temp = AbrirConexao(p);
  struct Fecha
  {
    QSqlDatabase &db;
    ~Fecha() { FecharConexao(db); }
  } fecha{temp};

  // Declared after fecha, so the query is destroyed before the temporary connection closes, also
  // when an exception leaves the function.
  QSqlQuery q(temp);
  if (!q.exec(QStringLiteral("SELECT VERSION() AS VersaoMySQL")))
    throw EDatabaseError(q.lastError().text());
  if (!q.next()) {
    Mensagem(QStringLiteral("Não foi possível recuperar a versão do MySQL."), QStringLiteral("MySQL"), MB_ICONERROR);
    return false;
  }
  return VersaoMySQLAceita(q.value(0).toString());
}

bool VersaoMySQLAceita(const QString &versaoServidor)
{
  if (CompararVersao(SomenteNumeros(versaoServidor, {QStringLiteral(".")}), QStringLiteral("5.5.0.0")) == 2) {
    Mensagem(QStringLiteral("A versão atual do mysql é inferior a 5.5, por favor instale a versão 5.5 ou superior."),
             QStringLiteral("Versão"), MB_ICONERROR);
    return false;
  }
  return true;
}

void SemearServidor(TConfigIni &config, const TConexaoPadrao &padrao)
{
  TConectorZeos *servidor = config.ConectorServidor();
  servidor->SetDatabase(padrao.Database);
  servidor->SetHostName(padrao.HostName);
  servidor->SetPassword(padrao.Password);
  servidor->SetUser(padrao.User);
  // Without a default port the connector keeps the one it has.
  if (padrao.Port)
    servidor->SetPort(*padrao.Port);
}

int VerificarVersaoBD(const QString &produto, QSqlDatabase &conexao, int versaoBD)
{
  int qtdeServ = 0, idServ = 0, versaoGravadaBD = 0;
  bool secundario = false;
  // Reads the variables at the moment of the call. With IDSERV 2, QTDESERV 3, a stored version 41
  // and versaoBD 42 the answer is 3; with IDSERV 1 it is 1. Until the three values have been read,
  // secundario is false and the answer is 1.
  const auto resultadoR = [&] { return secundario && versaoGravadaBD < versaoBD ? 3 : 1; };
  struct Fecha
  {
    QSqlDatabase &db;
    // The connection is left closed on each way out, even if it was open on entry; a caller that
    // goes on using it must open it again.
    ~Fecha() { db.close(); }
  } fecha{conexao};
  try {
    conexao.close();
    if (!conexao.open())
      return resultadoR();
    AplicarSessao(conexao, false);
    // A value that is no whole number is an error of the reading, like any other.
    const auto inteiro = [&](const QString &chave, int padrao) {
      const QString texto = GetConfig(QStringLiteral("MYSQL"), chave, padrao, conexao).toString().trimmed();
      bool ok = false;
      const int n = texto.toInt(&ok);
      if (!ok)
        throw EConvertError(QStringLiteral("'") + texto + QStringLiteral("' não é um valor inteiro válido"));
      return n;
    };
    qtdeServ = inteiro(QStringLiteral("QTDESERV"), 1);
    idServ = inteiro(QStringLiteral("IDSERV"), 1);
    versaoGravadaBD = inteiro(QStringLiteral("VERSAO_BD"), 0);
    // Server 1 counts as the main one; another number is secondary only when more than one server
    // is configured.
    secundario = idServ != 1 && qtdeServ > 1;
    const QString gravada = GetConfig(produto, QStringLiteral("VersaoAtual"), QString(), conexao).toString();
    const QString programa = VersaoPrograma();
    if (gravada.isEmpty())
      return resultadoR();
    // 0 means equal versions and 1 a newer program, which calls for an upgrade; what remains is a
    // program older than the database.
    switch (CompararVersao(programa, gravada)) {
    case 0:
      return 0;
    case 1:
      return resultadoR();
    default:
      Mensagem(QStringLiteral("A Versão atual do Sistema(") + programa + QStringLiteral(")") + QStringLiteral("\r") +
                   QStringLiteral("é diferente da Versão do Banco de Dados(") + gravada + QStringLiteral(").") +
                   QStringLiteral("\r") +
                   QStringLiteral("O Uso poderá provocar instabilidade em algumas partes do sistema."),
               QStringLiteral("Versão"), MB_ICONERROR);
      return 2;
    }
  } catch (const std::exception &) {
    // A failed reading counts as an upgrade needed, or as a wait if the server was already known
    // to be secondary and behind.
    return resultadoR();
  }
}
