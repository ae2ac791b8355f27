#pragma once
// The payment dialog of the counter sale without its widgets: the ten received-value slots, the
// three instalment rows and the customer credit as texts, the sale-level surcharge and discount,
// the fee, the totals and change, and the pay action that builds the payment lines, settles card,
// POS and PIX lines one by one and hands everything to the sale; on an MF-e station it then sends
// the card payments to the fiscal validator, whose problems never stop the payment. The outside
// dialogs (TEF, POS, PIX) are reached through the functions below, which the window fills and
// tests script.
// Nothing here writes sale data; the only writes are the dialog's own setting and a renewed
// release token, each committed where it is made.
#include "core/Currency.h"
#include "foundation/TipoComissao.h"
#include "data/DtoFormaPgto.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace sat {
class ISat;
}

namespace vendas {

class TVenda;

// Result of one card step.
struct TResultadoPagamento
{
  Currency ValorPago;
  Currency DescontoTEF;
  bool Efetuado = false;
};

// What the TEF dialog is asked for one line.
struct TPedidoTEF
{
  int TipoCartao = 0; // tef::TTipoTransacao
  Currency Valor;
  QDate Data;
  QString NomeFormaPG;
  int QtdeParcelas = 1;
};

// What the POS dialog is asked, and what it answers on OK.
struct TPedidoPOS
{
  Currency Valor;
  bool VFPe = false;
  int TipoCartao = 0;
};
struct TRespostaPOS
{
  int IdMaquineta = 0;
  int Bandeira = 0;
  QString Adquirente, ChaveRequisicao, Serial, CodigoEstabelecimento, CodigoAutorizacao, NSU;
  bool PosIntegrado = false;
};

class TPagamentoBalcao
{
public:
  static constexpr int kSlots = 10;
  static constexpr int kParcelas = 3;

  TPagamentoBalcao(const QSqlDatabase &conexao, const QString &titulo);
  ~TPagamentoBalcao();
  TPagamentoBalcao(const TPagamentoBalcao &) = delete;
  TPagamentoBalcao &operator=(const TPagamentoBalcao &) = delete;

  // --- set by the caller before SetVenda ---
  int IdEntregador = 0;
  bool Delivery = false;
  Currency PercentTaxa;
  Currency ValorTaxa;
  bool TaxaServico = false;
  TTipoComissao TipoComissao = TTipoComissao::Normal;
  bool MFe = false;

  // The lines an earlier payment of the same sale left (the sale's list when its closing failed):
  // their POS and PIX payments, which cannot be undone from here, are kept by SetVenda on the
  // lines of the same payment type and not charged again.
  const TListaFormaPgto *CobrancasAnteriores = nullptr;

  // Loads the sale (not owned) and the payment types; then FormShow.
  void SetVenda(TVenda *venda);
  void FormShow();
  void SetDescontoCliente(Currency pDesconto);

  // --- the boxes, as their texts ("*": a slot not in use) ---
  std::array<QString, kSlots> LegendaSlot;
  std::array<QString, kSlots> ValRec;
  std::array<bool, kSlots> ValRecSomenteLeitura{};
  QString ValCredito = QStringLiteral("0,00");
  bool CreditoVisivel = false;
  QString MsgCredito;
  struct TLinhaParcela
  {
    bool Habilitada = false;
    int Tipo = -1; // index into TiposParcela
    int Qtde = 1;
    QString Valor = QStringLiteral("*");
    QDate Vencimento;
    bool Travada = false;
  };
  std::array<TLinhaParcela, kParcelas> Parcela;
  // Items of the three type lists: "[code] description" and the type.
  QStringList TiposParcelaTexto;
  QList<TFormaPgtoDto *> TiposParcela;
  QString pAcrescimo, vAcrescimo, pDesconto, vDesconto, vAcrescimoItens, vDescontoItens;
  bool AjustesEditaveis = false;
  bool TaxaVisivel = false;
  QString TituloTaxa;
  QString TextoTaxa;
  QString Vendedor;
  bool VendedorEditavel = true;
  bool PromissoriaHabilitada = false;
  bool ImprimirPromissoria = false;
  bool bValRec1Informado = false;
  bool PaineisHabilitados = true;
  // Shown texts.
  QString TextoValor, TextoAVista, TextoAPrazo, TextoTotal, TextoTroco;

  // --- amounts as last computed ---
  Currency Acrecimo, Desconto, avista, vCredito, aPrazo, Total, Troco, vCreditoDisp;

  // --- the operator's actions ---
  // A received-value slot (0..9) or, with kSlots, the credit box changed.
  void ValRecAlterado(int slot);
  // Key release in the first slot.
  void ValRec1Digitado();
  // Leaving a received-value box or the credit box: rewritten at two decimals.
  void SairValRec(int slot);
  enum class TAjuste { pAcrescimo, vAcrescimo, pDesconto, vDesconto };
  // Leaving one of the four surcharge/discount boxes after its text changed.
  void SairAjuste(TAjuste ajuste);
  void ParcelaAlterada(int k);
  void SairParcela(int k);
  void LimparTaxa();
  void SelecionarVendedor(int id, const QString &nome);
  // Enter pays when the amounts reach the amount due within 0,01.
  bool EnterPaga() const;
  void CalcularTotais(int parcelaEditada = -1);

  enum class TResultado { Aberto, OK, Cancelar };
  // The pay action. Aberto: a refusal kept the dialog open. Any exception sets Cancelar and is
  // raised again as "frmPagamento." + line break + its message.
  TResultado Pagar();
  // The Cancel button (and Esc): asks about the approved TEF transactions; always closes.
  void Cancelar();
  TResultado Resultado() const { return fResultado; }

  // --- outside dialogs; empty ones refuse ---
  std::function<std::optional<Currency>(const TPedidoTEF &)> DialogoTEF;
  std::function<std::optional<TRespostaPOS>(const TPedidoPOS &)> DialogoPOS;
  std::function<bool(const TFormaPgtoDto &)> DialogoPIX;
  // Whether the sale, with the lines as they stand, can be closed; asked before a card, POS or PIX
  // charge starts, so that nothing is charged for a sale that would then be refused. False keeps
  // the dialog open (the check has shown why).
  std::function<bool()> VerificarVenda;
  // The station's SAT object, for the VFP-e transmission of an MF-e; by default the factory's.
  std::function<sat::ISat *()> ObterSat;

  TListaFormaPgto *ListaFormaPgto() const { return fLista.get(); }
  int QtdeTipos() const { return fQtdeTipos; }
  const QString &Titulo() const { return fTitulo; }

private:
  void LimparCampos();
  void CarregarCredito();
  void HabilitarParcela(int k);
  void CalcularRestante();
  bool LiberarDesconto();
  bool VerificarCreditoCliente(Currency a);
  bool ProcessarLinhas(Currency somaCartao);
  // Registered POS machines (a read that ends at once).
  int ContarMaquinetas() const;
  // Some line is still to be charged by card, POS or PIX.
  bool HaCobranca() const;
  void AplicarNaVenda();
  TResultadoPagamento PagaComTEF(TFormaPgtoDto &linha);
  TResultadoPagamento PagaComPOS(TFormaPgtoDto &linha);
  bool PagaComPIX(TFormaPgtoDto &linha);
  void TravarPagamentosEfetuados();
  void CancelaTef();
  void TransmitirVFPe();
  void TransmitirLinhaVFPe(sat::ISat &s, TFormaPgtoDto &linha, bool &parar);
  TResultado PagarSemTratar();
  bool TefEmUso() const;
  Currency TotalVenda() const;
  static Currency Valor(const QString &texto);
  static QString Texto(Currency v);

  QSqlDatabase fConexao;
  QString fTitulo;
  TVenda *fVenda = nullptr;
  TLinhasFormaPgto fDono;
  std::unique_ptr<TListaFormaPgto> fLista;
  int fQtdeTipos = 0;
  bool fEscolhaTEF = true;
  bool bDeliveryVFPe = false;
  // VFP-e data of the last POS payment (or of the TEF settings).
  QString sChaveRequisicao, sCodigoLoja, sSerialPOS;
  TResultado fResultado = TResultado::Aberto;
};

} // namespace vendas
