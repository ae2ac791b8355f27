#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>

enum class TTipoAtualizador { Manual, Automatica };
enum class TSituacaoAtualizacao { saSemAtualizacao, saAtualizacaoPendente, saAtualizando, saAtualizacaoConcluida };

struct TRetornoAtualizacao
{
  TSituacaoAtualizacao Situacao = TSituacaoAtualizacao::saSemAtualizacao;
  QString Mensagem;
};

// The window shown while the update package arrives ("Download em andamento" and a progress bar);
// it closes when the object goes.
class IJanelaAguarde
{
public:
  virtual ~IJanelaAguarde() = default;
  virtual void Progresso(qint64 recebidos, qint64 total) = 0;
};
using TFabricaJanelaAguarde = std::function<std::unique_ptr<IJanelaAguarde>()>;
// The program installs its window; without one the download shows nothing.
void DefinirJanelaAguardeAtualizacao(TFabricaJanelaAguarde fabrica);
// What ends the program once the updater started (by default: the event loop quits once the
// current event has run). Tests put their own in; null puts the default back.
void DefinirEncerrarProgramaAtualizacao(std::function<void()> encerrar);

// The program update and the update lock: table `block` holds the serial of the machine that is
// replacing its program; every other station stops at its next commit while the row is there.
//
// The service's address is the setting "InfoGeral"/"url", else the installation file's
// [Atualizacao] Servico; with neither, the automatic check asks nothing and the manual one says it
// could not check.
//
// The update service and the package are reached over HTTPS only, with the server's certificate
// checked against the system's authorities and, when the installation file names one in
// [Atualizacao] CertificadoCA, that authority file: the package is run, so nobody between
// this station and the service may swap it, and the digest that checks it comes from the same
// service.
class TAtualizador
{
public:
  TAtualizador();

  const QSqlDatabase &Conector() const { return fConector; }
  void SetConector(const QSqlDatabase &conexao) { fConector = conexao; }
  const QString &ArquivoDestino() const { return fArquivoDestino; }
  // The database version of this program; the lock is taken only when it is at least the one
  // stored in "MYSQL"/"VERSAO_BD".
  int VersaoBD() const { return fVersaoBD; }
  void SetVersaoBD(int versao) { fVersaoBD = versao; }

  // The update check: asks the service, downloads and checks the package, unpacks it into the
  // temporary folder, takes the update lock and starts the updater, which replaces the program
  // once this one has ended. Shows its own messages. Any other failure releases this machine's
  // lock and raises "TAtualizador.Execute: " CR + the message.
  TRetornoAtualizacao Execute(TTipoAtualizador Tipo);

  // True when no row, our own serial, or anything fails; false when another machine holds the lock.
  bool ChecaPermissaoConexao();
  // Removes this machine's lock row and closes the connection.
  void LiberaConexoes();
  // The first step of a program update: takes the update lock (this machine's serial) when no
  // station holds it, and commits; a row already there is left as it is.
  void TomarBloqueio();

  // The program folder as the updater's ninth part: blank "|", ":" "^", "\" "~".
  static QString CodificarPastaAtualizador(const QString &pasta);
  // The nine parts handed to the updater: its path in quotation marks, server, port, database,
  // user, password, database, the scrambler key of the configuration file, the coded folder.
  QStringList ParametrosAtualizador(const QString &atualizador) const;
  // The updater in the package's folder.
  QString ArquivoAtualizador() const;

private:
  QByteArray Postar(const QUrl &endereco, const QString &campo, const QString &valor) const;
  bool BaixarArquivo(const QUrl &endereco);
  std::unique_ptr<IJanelaAguarde> fJanela;
  bool ValidarArquivo() const;
  void DescompactarAtualizacao();
  void BloquearConexoes();
  // Removes this machine's lock row on the open connection and commits; the connection stays open.
  void LiberarBloqueioProprio();
  bool ExecutarAtualizador();
  TRetornoAtualizacao Verificar(TTipoAtualizador Tipo);

  QSqlDatabase fConector;
  QString fArquivoDestino;
  QString fMD5;
  int fVersaoBD = 0;
};
