#pragma once
// The three exchanges with the municipal service-invoice system: granted RPS numbers into the pool,
// the RPS batch out of the waiting services, the issued NFS-e back onto their items. Each job serves
// one run on the connection it is given; a failing step raises "<Class>.<Method>", CR and the cause.
#include "data/Empresa.h"
#include "fiscal/nfse/DocumentosNfse.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QSqlDatabase>
#include <QStringList>

namespace nfse {

// The file's lines: a byte-order mark chooses UTF-8 or UTF-16, otherwise Windows-1252; CR, LF and
// CR LF end a line. A missing file raises "O arquivo "<path>" não foi encontrado.".
QStringList CarregarLinhasNfse(const QString &arquivo);

// Status label ("text") and progress bar ("minimum", "maximum", "value") of the calling window.
class TGanchosTela
{
public:
  void SetDisplayLabel(QObject *label) { fDisplayLabel = label; }
  void SetProgressBar(QObject *barra) { fProgressBar = barra; }
  QObject *DisplayLabel() const { return fDisplayLabel; }
  QObject *ProgressBar() const { return fProgressBar; }

protected:
  // With a label: the text goes there. Without one and with caixa: a message box "NFSe".
  void ExibirStatus(const QString &texto, bool caixa = false) const;
  void ConfigurarProgresso(int minimo, int maximo, int posicao) const;
  void AtualizarTela() const;
  // Whether ExibirStatus without a label shows a box at all.
  bool fCaixaSemLabel = true;

private:
  // Milliseconds between two turns of the event loop while the bar moves.
  static constexpr int kVoltaTela = 40;
  QPointer<QObject> fDisplayLabel;
  QPointer<QObject> fProgressBar;
  mutable QElapsedTimer fUltimaVolta;
};

class AArquivosNFSe : public TGanchosTela
{
public:
  explicit AArquivosNFSe(const QSqlDatabase &conector) : fConector(conector) {}
  virtual ~AArquivosNFSe() = default;
  const QSqlDatabase &Conector() const { return fConector; }

protected:
  // The file loaded into slArquivo, its header counted against qtdeCampos.
  void CarregarArquivo(const QString &arquivo, int qtdeCampos);

  QSqlDatabase fConector;
  QString fArquivo;
  QStringList slArquivo;
};

class TAutorizacao : public AArquivosNFSe
{
public:
  using AArquivosNFSe::AArquivosNFSe;
  void SetArquivo(const QString &arquivo) { CarregarArquivo(arquivo, TAutorizacaoDTL::QtdeCampos); }
  QString Arquivo() const { return fArquivo; }
  // The granted numbers not yet in the pool.
  void LerArquivo();
  // Inserts them (a number already there is left alone) and commits.
  void GravarNoBD();

  TAutorizacaoDTL &Cabecalho() { return fCabecalho; }
  TListaRegistro &Registros() { return fRegistros; }

private:
  TAutorizacaoDTL fCabecalho;
  TListaRegistro fRegistros;
};

class TRecebimento : public AArquivosNFSe
{
public:
  using AArquivosNFSe::AArquivosNFSe;
  void SetArquivo(const QString &arquivo) { CarregarArquivo(arquivo, TRecebimentoDTL::QtdeCampos); }
  QString Arquivo() const { return fArquivo; }
  // The NFS-e of the file whose RPS belongs to exactly one item still without its NFS-e.
  void LerArquivo();
  // Their numbers, codes and amounts onto the items, the services "R"; commits.
  void GravarNoBD();

  TRecebimentoDTL &Cabecalho() { return fCabecalho; }
  TListaNFSe &ListaNFSe() { return fListaNFSe; }

private:
  TRecebimentoDTL fCabecalho;
  TListaNFSe fListaNFSe;
};

class TEnvio : public AArquivosNFSe
{
public:
  using AArquivosNFSe::AArquivosNFSe;
  void SetPrestador(const TEmpresa &prestador) { fPrestador = prestador; }
  const TEmpresa &Prestador() const { return fPrestador; }
  // The RPS of the waiting services (at most 999, one month); their services are marked "E" in the
  // caller's unit of work, which commits only once the file is written. A stop marks nothing.
  void LerNoBD();
  // RPS_de_<first>_a_<last>.txt in the folder; no file without RPS.
  void GravarArquivo(const QString &pasta);
  // The batch file's name for the RPS read.
  QString NomeArquivo(const QString &pasta) const;

  TEnvioDTL &Cabecalho() { return fCabecalho; }
  TListaRPS &ListaRPS() { return fListaRPS; }

  static constexpr int MaximoRps = 999;

private:
  TEmpresa fPrestador;
  TEnvioDTL fCabecalho;
  TListaRPS fListaRPS;
};

} // namespace nfse
