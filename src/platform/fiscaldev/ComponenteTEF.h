#pragma once
// Our own layer over the SiTef card client: just what the SiTef driver calls and reads. The
// component runs a transaction (CRT) or an administrative function (ADM) and, while the client
// talks to the operator, calls the driver back (menus, fields, waits, messages, receipt printing).
// The client itself is not available on this platform: the program's component reports the client
// as not started, so no transaction is made; a binding of the real client can replace it behind
// this same interface (SetFabricaComponenteTEF).
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace fiscaldev {

enum TTipoCampoTEF { tcString, tcDouble, tcCMC7, tcBarCode };
enum TOperacaoMensagemTEF {
  opmOK, opmYesNo, opmExibirMsgOperador, opmRemoverMsgOperador, opmExibirMsgCliente, opmRemoverMsgCliente,
  opmDestaqueVia
};
enum TInfoECF { ineSubTotal, ineEstadoECF, ineTotalAPagar };
enum TTipoRelatorioTEF { trGerencial, trVinculado };
// Results of the component's questions to the operator.
enum TRespostaMensagemTEF { mrNenhum = 0, mrOK = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

// Card data of a response, for the fiscal document.
struct TDadosNFCeSAT
{
  QString CNPJCredenciadora;
  QString Bandeira;
  QString Autorizacao;
  QString DonoCartao;
  QString DataExpiracao;
  QString UltimosQuatroDigitos;
};

// The response of one transaction, kept by the component until confirmed or cancelled.
struct TRespostaTEF
{
  QString NSU;
  QString Bin;
  QString Instituicao;
  double Desconto = 0;
  QStringList ImagemComprovante1aVia;
  QStringList ImagemComprovante2aVia;
  TDadosNFCeSAT NFCeSAT;
};

// Settings and callbacks of the SiTef client inside the component.
struct TCliSiTef
{
  QString CodigoLoja;
  QString EnderecoIP;
  QString NumeroTerminal;
  int PortaPinPad = 0;
  int OperacaoCRT = 0;
  int OperacaoADM = 0;
  QString Restricoes;
  QStringList ParametrosAdicionais;
  // Titulo, Opcoes, ItemSelecionado, VoltarMenu
  std::function<void(const QString &, const QStringList &, int &, bool &)> OnExibeMenu;
  // Titulo, TamanhoMinimo, TamanhoMaximo, TipoCampo, Operacao, Resposta, Digitado, VoltarMenu
  std::function<void(const QString &, int, int, int, TTipoCampoTEF, QString &, bool &, bool &)> OnObtemCampo;
};

struct TIdentificacaoTEF
{
  QString NomeAplicacao;
  QString VersaoAplicacao;
  QString SoftwareHouse;
  QString RazaoSocial;
};

class TComponenteTEF
{
public:
  virtual ~TComponenteTEF() = default;

  bool AutoFinalizarCupom = true;
  bool MultiplosCartoes = false;
  bool SuportaSaque = true;
  TCliSiTef TEFCliSiTef;
  TIdentificacaoTEF Identificacao;

  // Arquivo, SegundosTimeOut, Interromper
  std::function<void(const QString &, int, bool &)> OnAguardaResp;
  // Operacao, Mensagem, AModalResult
  std::function<void(TOperacaoMensagemTEF, const QString &, int &)> OnExibeMsg;
  // Each answers the fiscal printer's result (1 done).
  std::function<void(int &)> OnComandaECF;
  std::function<void(int &)> OnComandaECFAbreVinculado;
  std::function<void(int &)> OnComandaECFSubtotaliza;
  // TipoRelatorio, Via, ImagemComprovante, RetornoECF
  std::function<void(TTipoRelatorioTEF, int, const QStringList &, int &)> OnComandaECFImprimeVia;
  // Operacao, RetornoECF
  std::function<void(TInfoECF, QString &)> OnInfoECF;

  virtual void Inicializar() = 0;
  virtual void DesInicializar() = 0;
  virtual bool Inicializado() const = 0;
  // A card transaction of the amount with the payment index; false when it was not made.
  virtual bool CRT(double valor, const QString &indiceFPG) = 0;
  virtual bool ADM() = 0;
  virtual int RespostasPendentes() const = 0;
  // Null for an index outside the pending responses.
  virtual TRespostaTEF *RespostaPendente(int indice) = 0;
  virtual void ConfirmarTransacoesPendentes(bool apagarMsgAoFinal) = 0;
  virtual void CancelarTransacoesPendentes() = 0;
  virtual bool VerificaPresencaPinPad() = 0;
  virtual void DefineMensagemPermanentePinPad(const QString &mensagem) = 0;
  virtual bool TecladoBloqueado() const = 0;
  virtual void BloquearMouseTeclado(bool bloquear) = 0;
};

// The component the program makes: the installed factory's, else one whose client never starts.
std::unique_ptr<TComponenteTEF> CriarComponenteTEF();
using FabricaComponenteTEF = std::function<std::unique_ptr<TComponenteTEF>()>;
// Tests install an emulated client; an empty factory puts back the program's own.
void SetFabricaComponenteTEF(FabricaComponenteTEF fabrica);

} // namespace fiscaldev
