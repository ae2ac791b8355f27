#pragma once
// Fixture of the payment-dialog and closing tests: the closing fixture, the station's cash box and
// a card driver that records what the payment dialog and the screen ask of it.
//   payment types by code: 01 Dinheiro, 02 Cheque, 03 Crédito (card), 04 Débito (card),
//   05 Crediário loja (store credit), 17 PIX (static key), 20 Crediário; slots 1..7 in that order.
#include "ApoioFinalizacao.h"
#include "core/Exceptions.h"
#include "core/Numeros.h"
#include "fiscal/nfe/EmissorNFe.h"
#include "payments/tef/TEF.h"
#include "qmc/AberturaVendaBalcao.h"
#include "sales/FechamentoBalcao.h"
#include "sales/LancamentoBalcao.h"
#include "sales/PagamentoBalcao.h"

#include <QQueue>

// The card driver of the station, as the TEF dialog and the screen reach it: an approved
// transaction joins the list of completed ones until it is confirmed or undone.
class TEFRegistro final : public tef::ATEF
{
public:
  QStringList Registro;
  int Proximo = 900001;
  // The pin pad lost while confirming.
  bool FalharConfirmacao = false;

  // What the TEF dialog does on the pin pad for one request: approve (with a discount) or not.
  std::optional<Currency> Transacao(const vendas::TPedidoTEF &p, bool aprovar, Currency desconto = {})
  {
    Registro << u"Transacao %1"_s.arg(FormatarValor(p.Valor, ffFixed, 2));
    if (!aprovar)
      return std::nullopt;
    auto t = std::make_unique<tef::TTransacaoEfetuada>();
    t->SetNumeroControle(QString::number(Proximo));
    t->SetValorOperacao(p.Valor);
    SetNumControle(QString::number(Proximo++));
    fTransacoesEfetuadas.Add(std::move(t));
    return desconto;
  }

  bool InicializaDia() override { return true; }
  bool FinalizaDia() override { return true; }
  tef::TListaTransacoesEfetuadas &GetTransacoesEfetuadas() override { return fTransacoesEfetuadas; }
  bool EfetuaTransacao(const tef::TTransacao &) override { return false; }
  bool Confirmacao(tef::TTipoTransacao, const QString &n) override
  {
    if (FalharConfirmacao)
      throw Exception(u"Pin pad desconectado"_s);
    Registro << u"Confirmacao "_s + n;
    return true;
  }
  bool FinalizaTransacao() override
  {
    // Whatever was not confirmed is undone.
    int desfeitas = 0;
    for (int i = 0; i < fTransacoesEfetuadas.Count(); ++i)
      if (!fTransacoesEfetuadas.Items(i)->ImpressoCCD())
        ++desfeitas;
    Registro << u"FinalizaTransacao desfeitas=%1"_s.arg(desfeitas);
    fTransacoesEfetuadas.Clear();
    return true;
  }
  bool CancelarOperacao() override { return true; }
  Currency GetDesconto() override { return {}; }
  tef::TDadosNFCe GetDadosNFCe() override
  {
    tef::TDadosNFCe d;
    d.CNPJ = u"01027058000191"_s;
    d.Bandeira = 7;
    d.NumeroAutorizacao = u"AUT123"_s;
    d.BinCartao = u"498765"_s;
    d.UltimosQuatroDigitos = u"4321"_s;
    return d;
  }
  bool CancelamentoPagamento(const QString &) override { return true; }
  bool TransacaoResumoVendas(const QString &) override { return true; }
  bool ConsultaParcelas(const QString &) override { return true; }
  bool ReimpressaoCupom() override { return true; }
  bool IdentificacaoAutomacaoComercial(const QString &, const QString &) override { return true; }
  bool TransacaoResgatePremio(int, const QString &) override { return true; }
  QStringList GetImpressao(const QString &) override { return {}; }
  bool AguardandoPinpad() override { return false; }

protected:
  QString ComprovanteAtual() override { return {}; }
};

// An NFC-e emitter that counts what reaches the authority and has it accepted.
class EmissorContado final : public emissaonfe::TEmissorNFe
{
public:
  int Envios = 0;
  ~EmissorContado() override = default;
  TReturnInteger CancelarNFe(const QString &) override { return {}; }
  TReturnInteger CartaCorrecaoEletronica(int, const QString &) override { return {}; }
  TReturnBoolean Enviar(int, bool, bool) override
  {
    ++Envios;
    TReturnBoolean r;
    r.HasError = false;
    r.Value = true;
    return r;
  }
  TReturnBoolean InutilizarSequencia(const QString &, const QString &, int, int, int, int) override { return {}; }
  TReturnBoolean VerificarNFe() override { return {}; }
  bool DuplicidadeNFe() override { return false; }
  bool NFeDenegada() override { return false; }
  TReturnBoolean ConsultaServico() override { return {}; }
};

class ApoioPagamento : public ApoioFinalizacao
{
public:
  TEFRegistro *fTef = nullptr;

  void LimparPagamento()
  {
    LimparFinalizacao();
    for (const QString &s : {u"DELETE FROM diferenca"_s, u"DELETE FROM maquineta_pos"_s,
                             u"UPDATE pessoas SET limiteCredito = 0"_s,
                             u"INSERT INTO produtos_estoque (idProduto, estoque) VALUES (1, 1000), (8, 1000)"_s,
                             u"DELETE FROM configuracoes WHERE grupo IN ('VENDAS', 'SCANNTECH', 'NFCE', 'TROCA')"_s})
      Executar(fCon, s);
    Confirmar(fCon);
    TConfigIni::GetInstance()->SetIdCaixa(1);
    TConfigIni::GetInstance()->SetImpComprovante(false);
    TConfigIni::GetInstance()->TEF()->SetAtivarTEF(false);
    tef::SetTEFAtivo(nullptr);
    fTef = nullptr;
  }
  // TEF in use at the station, with the recording driver.
  void LigarTEF()
  {
    TConfigIni::GetInstance()->TEF()->SetAtivarTEF(true);
    fTef = new TEFRegistro;
    tef::SetTEFAtivo(std::unique_ptr<tef::ATEF>(fTef));
  }
  void DesligarTEF()
  {
    TConfigIni::GetInstance()->TEF()->SetAtivarTEF(false);
    tef::SetTEFAtivo(nullptr);
    fTef = nullptr;
  }
};

// The counter sale that takes over a closed order, put together as its screen does: the sale, its
// entry model and its closing, with the order's values; a new sale starts on the entry model.
struct BalcaoDoPedido
{
  vendas::TVenda Venda;
  vendas::TLancamentoBalcao Lancamento;
  vendas::TFechamentoBalcao Fechamento;

  BalcaoDoPedido(const QSqlDatabase &con, const TAberturaVendaBalcao &a)
      : Venda(con, vendas::TModoVenda::VendaBalcao), Lancamento(con, &Venda, u"Venda Balcão"_s),
        Fechamento(con, u"Venda Balcão"_s)
  {
    Fechamento.Venda = &Venda;
    Fechamento.Lancamento = &Lancamento;
    Fechamento.IdQmc = a.fIdQmc;
    Fechamento.TaxaServico = a.bTaxaServico;
    Fechamento.TipoComissao = a.fTipoComissao;
    Fechamento.NovaVenda = [this](bool limpar) { Lancamento.NovaVenda(limpar); };
  }
};
