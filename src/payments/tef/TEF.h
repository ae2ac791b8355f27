#pragma once
// The card-payment (TEF) driver that the rest of the system talks to, the request and card data of a
// transaction, and the list of transactions completed for the sale in progress, mirrored in the file
// "ListaTransacoesEfetuadas.ini" of the program folder so that an interrupted sale is known after a
// restart. The cash register and the NF-e builder have enumerations of the same names: these live
// in namespace tef.
#include "core/Currency.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace tef {

enum TTipoTransacao { ttCredito, ttDebito, ttVoucher, ttPrivateLabel };
enum TTipoOperacao { toAV, toFA, toFL, toPA, toPD };
enum TTipoImpressao { tiVenda, tiReimpressao, tiCancelamento };

// The request of one transaction.
struct TTransacao
{
  QString NomeFormaPG;
  TTipoTransacao Tipo = ttCredito;
  Currency Valor;
  int COO = 0;
  TTipoOperacao TipoOperacao = toAV;
  int NumeroParcelas = 1;
  Currency ValorParcelas;
  Currency ValorTaxaServicos;
  QDateTime Data; // pre-dated debit; null when none
};

// Card data of the last transaction for the fiscal document.
struct TDadosNFCe
{
  QString CNPJ;
  int Bandeira = 0;
  QString NumeroAutorizacao;
  QString BinCartao;
  QString InstituicaoFinanceira;
  QString DonoCartao;
  QString DataExpiracao;
  QString UltimosQuatroDigitos;
};

// The blanks both drivers fill, and the expiry date as month "/" year.
void PreencherBrancos(TDadosNFCe &dados);
QString FormatarDataExpiracao(const QString &data);
// A brand code outside 1 to 9 is 99.
int BandeiraNFCe(int bandeira);

class TTransacaoEfetuada
{
public:
  QString NumeroControle() const { return fNumeroControle; }
  void SetNumeroControle(const QString &v) { fNumeroControle = v; }
  int COO() const { return fCOO; }
  void SetCOO(int v) { fCOO = v; }
  QString FormaPgto() const { return fFormaPgto; }
  void SetFormaPgto(const QString &v) { fFormaPgto = v; }
  QStringList &Comprovante1Via() { return fComprovante1Via; }
  const QStringList &Comprovante1Via() const { return fComprovante1Via; }
  QStringList &Comprovante2Via() { return fComprovante2Via; }
  const QStringList &Comprovante2Via() const { return fComprovante2Via; }
  int QtdeParcelas() const { return fQtdeParcelas; }
  void SetQtdeParcelas(int v) { fQtdeParcelas = v; }
  Currency ValorOperacao() const { return fValorOperacao; }
  void SetValorOperacao(Currency v) { fValorOperacao = v; }
  bool ImpressoCCD() const { return fImpressoCCD; }
  void SetImpressoCCD(bool v) { fImpressoCCD = v; }
  TTipoTransacao Tipo() const { return fTipo; }
  void SetTipo(TTipoTransacao v) { fTipo = v; }

private:
  QString fNumeroControle;
  int fCOO = 0;
  QString fFormaPgto;
  QStringList fComprovante1Via;
  QStringList fComprovante2Via;
  int fQtdeParcelas = 0;
  Currency fValorOperacao;
  bool fImpressoCCD = false;
  TTipoTransacao fTipo = ttCredito;
};

// Owning, ordered list of completed transactions.
class TListaTransacoesEfetuadas
{
public:
  int Count() const { return static_cast<int>(fItens.size()); }
  TTransacaoEfetuada *Items(int i) const { return fItens.at(static_cast<size_t>(i)).get(); }
  TTransacaoEfetuada *Add(std::unique_ptr<TTransacaoEfetuada> t);
  void Delete(int i);
  void Clear() { fItens.clear(); }

  // Full path of the file; empty until the first read or write.
  QString ArquivoDeDados() const { return fArquivoDeDados; }
  void SetArquivoDeDados(const QString &v) { fArquivoDeDados = v; }

  // Writes the whole list, replacing the file at once (a crash leaves the old or the new file).
  void GravarArquivo();
  // Appends the file's transactions to the list; a missing file adds nothing.
  void LerArquivo();
  // Deletes the file; a missing file is no error.
  void ApagaArquivo();

  // How a receipt is kept in one INI value: "\" written "\\", each line break "\n", and the
  // spaces at the value's two ends "\s" (the INI layer trims values).
  static QString CodificarComprovante(const QStringList &linhas);
  static QStringList DecodificarComprovante(const QString &valor);

private:
  void DefinirArquivo();
  std::vector<std::unique_ptr<TTransacaoEfetuada>> fItens;
  QString fArquivoDeDados;
};

// Where a driver writes messages and which button it enables; the dialog on screen hands its own
// controls in and withdraws them when it closes.
class IControleTEF
{
public:
  virtual ~IControleTEF() = default;
  virtual QString Caption() const = 0;
  virtual void SetCaption(const QString &texto) = 0;
  virtual void SetVisible(bool visivel) = 0;
  virtual bool Enabled() const = 0;
  virtual void SetEnabled(bool habilitado) = 0;
};

class ATEF
{
public:
  ATEF();
  virtual ~ATEF();
  ATEF(const ATEF &) = delete;
  ATEF &operator=(const ATEF &) = delete;

  virtual bool InicializaDia() = 0;
  virtual bool FinalizaDia() = 0;
  virtual TListaTransacoesEfetuadas &GetTransacoesEfetuadas() = 0;
  virtual bool EfetuaTransacao(const TTransacao &Transacao) = 0;
  virtual bool Confirmacao(TTipoTransacao Tipo, const QString &NumeroControle) = 0;
  virtual bool FinalizaTransacao() = 0;
  virtual bool CancelarOperacao() = 0;
  virtual Currency GetDesconto() = 0;
  virtual TDadosNFCe GetDadosNFCe() = 0;
  virtual bool CancelamentoPagamento(const QString &NumeroControle) = 0;
  virtual bool TransacaoResumoVendas(const QString &NumeroControle) = 0;
  virtual bool ConsultaParcelas(const QString &NumeroControle) = 0;
  virtual bool ReimpressaoCupom() = 0;
  virtual bool IdentificacaoAutomacaoComercial(const QString &NomeAutomacao, const QString &VersaoAutomacao) = 0;
  virtual bool TransacaoResgatePremio(int COO, const QString &NumeroControle) = 0;
  virtual QStringList GetImpressao(const QString &NumeroControle) = 0;
  virtual bool AguardandoPinpad() = 0;

  QString GetNumControle() const { return fNumControle; }
  void SetNumControle(const QString &v) { fNumControle = v; }
  void SetValor(Currency aValorTotal) { fValorTotal = aValorTotal; }
  Currency ValorTotal() const { return fValorTotal; }
  TTipoImpressao TipoImpressao() const { return fTipoImpressao; }

  // The dialog's controls (not owned; empty when no dialog is on screen).
  IControleTEF *MensagemCliente = nullptr;
  IControleTEF *MensagemOperador = nullptr;
  IControleTEF *PanelCliente = nullptr;
  IControleTEF *PanelOperador = nullptr;
  IControleTEF *BotaoCancelar = nullptr;

  static QString FormatarCampoTexto(const QString &texto, int tamanho);
  static QString FormatarCampoNumero(qint64 numero, int tamanho);
  static QString FormatarCampoValor(Currency valor, int tamanho, int decimais);

protected:
  virtual QString ComprovanteAtual() = 0;
  // Rebuilds an error caught inside an operation as "<Classe>.<Operacao>" + CR + its message.
  [[noreturn]] static void Relancar(const QString &origem, const std::exception &e);

  TListaTransacoesEfetuadas fTransacoesEfetuadas;
  TTipoImpressao fTipoImpressao = tiVenda;

private:
  QString fNumControle;
  Currency fValorTotal;
};

// The refusal of a card transaction, as the drivers raise it and the payment dialog shows it.
QString TextoTransacaoNaoEfetuada();

// The one driver of the run; null when TEF is switched off or its factory failed.
ATEF *TEFAtivo();
void SetTEFAtivo(std::unique_ptr<ATEF> driver);
// Undoes the approved transactions not yet confirmed (finishing without confirmation) and forgets
// them, file included.
void DesfazerTransacoesPendentes(ATEF &driver);

// The company's CNPJ (digits), kept for the run once the company record has been read; the SiTef
// client receives it.
QString CNPJEmpresaTEF();
void SetCNPJEmpresaTEF(const QString &cnpj);

// Build constants: the program maker's registered name and CNPJ, as the TEF clients receive them.
QString NomeSoftwareHouse();
QString CNPJSoftwareHouse();

} // namespace tef
