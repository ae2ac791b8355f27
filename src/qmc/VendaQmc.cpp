/*
 * Runs the item entry of an order and books the entered lines on it. Abrir takes the order and
 * decides whether products may be typed; SelecionarProduto finds a product, the quantity, total
 * and adjustment boxes recalculate it, and Adicionar turns it into items. An item in fItens has a
 * row in fLinhas pointing to it by Index, so whatever adds or removes one must do the same to the
 * other. Vender checks the entry, asks for payment where needed and books fItens in one
 * transaction. Catalogue and scale sit behind interfaces and are passed in by the creator.
 */
#include "qmc/VendaQmc.h"

#include "core/CalcAcrescimoDesconto.h"
#include "core/Calculo.h"
#include "core/Clock.h"
#include "foundation/Configuracoes.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/Numeros.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"
#include "data/qmc/DtoItem.h"
#include "data/qmc/DtoQmc.h"
#include "data/qmc/ConsultaQmc.h"
#include "qmc/AcoesQmc.h"
#include "qmc/EntregaDelivery.h"
#include "qmc/GerencialQmc.h"
#include "qmc/QmcBlo.h"
#include "qmc/RateioQmc.h"
#include "qmc/ReservaFinalizacao.h"
#include "foundation/Balanca.h"
#include "stock/DtoProduto.h"
#include "stock/DtoTamanho.h"
#include "stock/Estoque.h"

#include <QObject>
#include <QEvent>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace vendaqmc {

using pagamentoqmc::TCampoAjuste;
using pagamentoqmc::ValorDigitado;
using uDtoProduto::TListaProdutosDto;
using uDtoProduto::TProdutoDto;

namespace {

class TCatalogoEstoqueQmc final : public ICatalogoQmc
{
public:
  explicit TCatalogoEstoqueQmc(const QSqlDatabase &conexao) : fConexao(conexao) {}
  std::unique_ptr<TProdutoDto> GetSaida(const QString &texto) override { return Estoque()->GetSaida(texto.trimmed()); }
  std::unique_ptr<TListaProdutosDto> GetKit(const TProdutoDto &linha) override { return Estoque()->GetKit(linha, mmSaida); }
  std::unique_ptr<TListaOpcionaisDto> GetOpcionais(const TProdutoDto &linha, int32_t idTamanho) override
  {
    return linha.GetOpcionais(idTamanho);
  }

private:
  uEstoque::TEstoque *Estoque()
  {
    // Both switches are set again on every access, so a lookup from here does not depend on how
    // they were left before.
    uEstoque::TEstoque *e = uEstoque::TEstoque::GetInstance(nullptr, fConexao);
    e->ExibirFracionados = true;
    e->ExibirRestaurante = true;
    return e;
  }
  QSqlDatabase fConexao;
};

// Receives what the scale writes into its weight box ("text") and passes it on as a reading.
class TCaixaPesoQmc final : public QObject
{
public:
  std::function<void()> AoLer;

protected:
  bool event(QEvent *e) override
  {
    // Each reading is taken once and the property dropped again, so that a reading equal to the
    // last one is still seen.
    if (e->type() == QEvent::DynamicPropertyChange &&
        static_cast<QDynamicPropertyChangeEvent *>(e)->propertyName() == "text" && property("text").isValid()) {
      if (AoLer)
        AoLer();
      // An invalid QVariant removes the dynamic property, and Qt reports that as another change;
      // the isValid() test above keeps it from counting as a second reading.
      setProperty("text", QVariant());
    }
    return QObject::event(e);
  }
};

class TBalancaEstacaoQmc final : public IBalancaQmc
{
public:
  TBalancaEstacaoQmc() : fBalanca(vendas::TBalancaACBr::GetInstance(true)) {}
  // fCaixa dies with this object while the scale object is not deleted here, so the scale's
  // pointer to the box is taken back first.
  ~TBalancaEstacaoQmc() override { fBalanca->SetEdit(nullptr); }
  bool Configurada() const override { return fBalanca->GetSituacao() != vendas::tsNaoConfigurado; }
  void Conectar() override { fBalanca->Conectar(); }
  void Desconectar() override { fBalanca->Desconectar(); }
  void LerPeso() override { fBalanca->LerPeso(); }
  bool Ok() const override { return fBalanca->GetSituacao() == vendas::tsOk; }
  Currency Peso() const override { return fBalanca->GetPeso(); }
  QString Mensagem() const override { return fBalanca->GetMensagem(); }
  void Acompanhar(std::function<void()> aoLer) override
  {
    fCaixa.AoLer = std::move(aoLer);
    // An empty callback detaches the box, so passing {} is the way to stop following the scale.
    fBalanca->SetEdit(fCaixa.AoLer ? &fCaixa : nullptr);
  }

private:
  vendas::TBalancaACBr *fBalanca;
  TCaixaPesoQmc fCaixa;
};

// A quantity as plain text: pt-BR comma, no thousands separator, no trailing zeros ("0,5").
QString TextoQtdeQmc(Currency c)
{
  QString s = FormatarValor(c, ffFixed, 4);
  // Zeros are cut only behind a comma, otherwise "10" would become "1". 1,5 goes from "1,5000" to
  // "1,5"; 2 goes from "2,0000" to "2," and then to "2".
  if (s.contains(u','))
    while (s.endsWith(u'0'))
      s.chop(1);
  if (s.endsWith(u','))
    s.chop(1);
  return s;
}

} // namespace

std::unique_ptr<ICatalogoQmc> CatalogoEstoque(const QSqlDatabase &conexao)
{
  return std::make_unique<TCatalogoEstoqueQmc>(conexao);
}

std::unique_ptr<IBalancaQmc> BalancaEstacao() { return std::make_unique<TBalancaEstacaoQmc>(); }

// Takes what stands before the first space: "12 - Centro" gives "12". A text without a space, or
// starting with one, gives an empty id, which Vender refuses for a delivery to an address.
QString IdRotaDoTexto(const QString &texto)
{
  const qsizetype branco = texto.indexOf(u' ');
  return branco < 0 ? QString() : texto.left(branco + 1).trimmed();
}

TLancamentoQmc::TLancamentoQmc(const QSqlDatabase &conexao, const QString &titulo,
                               std::unique_ptr<ICatalogoQmc> catalogo, std::unique_ptr<IBalancaQmc> balanca)
    : fConexao(conexao), fTitulo(titulo), fCatalogo(std::move(catalogo)), fBalanca(std::move(balanca)),
      fLstOpcionais(std::make_unique<TListaOpcionaisDto>()), fItens(std::make_unique<TListaItensDto>())
{
  // The default way of releasing a discount; it captures this, so it must not be called after the
  // object is gone.
  LiberarSenha = [this] { return pagamentoqmc::LiberarSenhaDesconto(fConexao, fTitulo); };
  const int tipoComissao = GetConfig(u"VRZM"_s, u"TipoComissao"_s, 0, fConexao).toString().toInt();
  // With types 1 and 2 the commission belongs to the item: Abrir then does not take the order's
  // attendant as seller, and CopiarProduto writes the percentage on the items.
  bComissaoPorItem = tipoComissao == 1 || tipoComissao == 2;
  Foco = GetConfig(u"Vendas"_s, u"foco_venda_qmc"_s, 0, fConexao).toString().toInt();
  if (fBalanca && fBalanca->Configurada())
    fBalanca->Conectar();
}

TLancamentoQmc::~TLancamentoQmc()
{
  if (fBalanca) {
    // The callback set by SelecionarProduto captures this object, so it is removed before anything
    // else is torn down.
    fBalanca->Acompanhar({});
    try {
      fBalanca->Desconectar();
    } catch (...) {
      // Closing the screen never fails on the scale.
    }
  }
}

void TLancamentoQmc::Refusar(const QString &texto, int icone) const { Mensagem(texto, fTitulo, icone); }

// Gives the open order or throws, so callers need no null test of their own.
TQmcDto &TLancamentoQmc::Qmc() const
{
  if (!fQmc)
    throw EPropertyError(u"Informe o QMC."_s);
  return *fQmc;
}

bool TLancamentoQmc::Delivery() const { return fQmc && fQmc->Tipo() == tpDelivery; }
bool TLancamentoQmc::Entregar() const { return Delivery() && fQmc->TipoDelivery() == TipoDeliveryQmc::Entregar; }

bool TLancamentoQmc::MesmoPedido(const TQmcDto &qmc) const
{
  // Deliveries compare the sale as well, because their record id alone does not tell two of them
  // apart.
  return fQmc && fQmc->Tipo() == qmc.Tipo() && fQmc->Id() == qmc.Id() &&
         (qmc.Tipo() != tpDelivery || fQmc->IdVenda() == qmc.IdVenda());
}

void TLancamentoQmc::Abrir(std::shared_ptr<TQmcDto> qmc)
{
  if (!qmc)
    throw EParamError(u"Informe o QMC."_s);
  fQmc = std::move(qmc);
  // Entry starts closed and is opened below only where the order allows it: a table or card with
  // an attendant when commission is not per item, or a delivery that already has a sale. Any other
  // order leaves here with entry closed.
  HabilitarProduto(false, false);
  if (!bComissaoPorItem && fQmc->Atendente().Idpessoa() > 0) {
    IdVendedor = fQmc->Atendente().Idpessoa();
    PComissaoVendedor = fQmc->Atendente().Comissaovenda();
    if (!Delivery())
      HabilitarProduto(true, false);
  }
  if (fQmc->IdVenda() > 0 && Delivery())
    HabilitarProduto(true, false);
  if (fQmc->IdVenda() > 0) {
    // Numbering continues after the highest number already on the sale: if that is 3, the next
    // line gets 04. An order without a sale starts at 01.
    AdicionarVinculo(GerencialQmc::GetMaxVinculo(fQmc->IdVenda()) + 1);
  } else {
    AdicionarVinculo(1);
  }
  vTotalGeral = Currency();
  SubTotalTexto.clear();
  TaxaEntregaTexto.clear();
  TotalGeralTexto.clear();
}

void TLancamentoQmc::DefinirVendedor(int32_t id, Currency comissao)
{
  IdVendedor = id;
  PComissaoVendedor = comissao;
  // Only an order whose sale id is -1 takes the seller as its attendant; one with a sale keeps the
  // attendant it has.
  if (fQmc && fQmc->IdVenda() == -1) {
    fQmc->Atendente().SetIdpessoa(id);
  }
  if (!Delivery())
    HabilitarProduto(true, false);
}

void TLancamentoQmc::HabilitarProduto(bool produto, bool detalhe)
{
  // detalhe counts only when produto is true; with produto false the entry is closed whatever
  // detalhe says.
  fEstado = !produto ? TEstadoEntrada::Fechada : (detalhe ? TEstadoEntrada::Detalhe : TEstadoEntrada::Produto);
}

// Case and outer spaces are ignored, so " v " sells. "0" is a command too and never reaches the
// product search; anything unknown, an empty text included, counts as a product.
TComandoEntrada TLancamentoQmc::Comando(const QString &texto)
{
  const QString t = texto.trimmed().toUpper();
  if (t == u"V"_s || t == u"0"_s)
    return TComandoEntrada::Vender;
  if (t == u"P"_s)
    return TComandoEntrada::Pizza;
  return TComandoEntrada::Produto;
}

// The price is looked up for the given quantity, so it may change as the quantity does. No product
// or no price gives 0.
Currency TLancamentoQmc::PrecoUnitario(Currency qtde) const
{
  if (!fProduto)
    return {};
  const TPrecoDto *preco = fProduto->GetValorVenda(qtde);
  return preco ? preco->Valor() : Currency();
}

// Answers false without a message when nothing is found and with one when an error occurs. Until
// the product is found nothing is changed, so an unsuccessful search leaves the previous selection
// in place.
bool TLancamentoQmc::SelecionarProduto(const QString &texto)
{
  try {
    auto produto = fCatalogo->GetSaida(texto.trimmed());
    if (!produto || produto->ID() == 0)
      return false;
    // Stops following the scale before the product changes, so that a reading meant for the old
    // product cannot land on the new one.
    if (fBalanca)
      fBalanca->Acompanhar({});
    fProduto = std::move(produto);
    HabilitarProduto(true, true);
    ProdutoTexto = QString::number(fProduto->ID()) + u" - "_s + fProduto->nome();
    Unid = fProduto->un();
    ValUn = FormatarValor(PrecoUnitario(Currency::FromInt(1)), ffNumber, 3);
    Ajustes = pagamentoqmc::TAjusteTextos();
    TotalEditavel = false;
    BalancaVisivel = false;
    BalancaTexto.clear();
    const bool kg = fProduto->un().trimmed().toUpper() == u"KG"_s;
    if (kg && fBalanca && fBalanca->Configurada()) {
      // The first reading is taken at once; the callback then keeps quantity and total up to date
      // with later ones and tells the screen through AoLerBalanca.
      LerBalanca();
      fBalanca->Acompanhar([this] {
        TomarLeitura();
        if (AoLerBalanca)
          AoLerBalanca();
      });
      FocoSugerido = TFocoEntrada::Qtde;
    } else {
      // Without a usable scale the entry starts at one unit. A product sold by KG may then also be
      // entered by its total, from which TotalAlterado works out the weight.
      fProduto->SetQuantidade(Currency::FromInt(1));
      Qtde = u"1,00"_s;
      Total = FormatarValor(PrecoUnitario(Currency::FromInt(1)), ffNumber, 3);
      TotalEditavel = kg;
      FocoSugerido = kg && Foco == 1 ? TFocoEntrada::Total : TFocoEntrada::Qtde;
    }
    fLstOpcionais = fCatalogo->GetOpcionais(*fProduto, 0);
    if (!fLstOpcionais)
      fLstOpcionais = std::make_unique<TListaOpcionaisDto>();
    // Marks and options match by position, so the marks are rebuilt with the list, all unmarked.
    OpcionaisMarcados = QList<bool>(fLstOpcionais->Count(), false);
    Obs.clear();
    CobrarTaxaServico = fProduto->CobrarTaxaServico();
    return true;
  } catch (const std::exception &e) {
    EncerrarLeitura(fConexao);
    Refusar(u"TfrmVendaQmc.SelecionarProduto:\rErro ao Selecionar Produto.\r"_s + ExceptionMessage(e),
            MB_ICONINFORMATION);
    return false;
  }
}

void TLancamentoQmc::LerBalanca()
{
  fBalanca->LerPeso();
  TomarLeitura();
}

// Needs a scale. A failed reading puts 0 in the quantity, which Adicionar refuses, and makes the
// scale's message visible.
void TLancamentoQmc::TomarLeitura()
{
  const bool ok = fBalanca->Ok();
  Qtde = ok ? TextoQtdeQmc(fBalanca->Peso()) : u"0"_s;
  BalancaVisivel = !ok;
  BalancaTexto = fBalanca->Mensagem();
  CalcularItem();
}

QStringList TLancamentoQmc::NomesOpcionais() const
{
  QStringList nomes;
  for (const auto &o : *fLstOpcionais)
    nomes << o->Nome();
  return nomes;
}

void TLancamentoQmc::MarcarOpcional(int indice, bool marcado)
{
  if (indice < 0 || indice >= OpcionaisMarcados.size())
    return;
  OpcionaisMarcados[indice] = marcado;
  CalcularItem();
}

// Digits and backspace pass. A comma passes in the total box, and in the quantity box unless the
// product is sold by UN, where only whole numbers make sense.
bool TLancamentoQmc::CaractereAceito(bool caixaTotal, QChar c) const
{
  if (c.isDigit() || c == u'\b')
    return true;
  if (c != u',')
    return false;
  return caixaTotal || !fProduto || fProduto->un().trimmed().toUpper() != u"UN"_s;
}

// Recomputes unit price and total from the texts in the boxes. With quantity 2, price 10,00, a
// marked option of 1,50 and a discount of 3,00: 20,00 + 3,00 - 3,00 = 20,00.
void TLancamentoQmc::CalcularItem()
{
  if (!fProduto)
    return;
  const Currency q = ValorDigitado(Qtde);
  const Currency d = ValorDigitado(Ajustes.vDesconto);
  const Currency a = ValorDigitado(Ajustes.vAcrescimo);
  const Currency p = PrecoUnitario(q);
  Currency total = q * p;
  for (qsizetype i = 0; i < fLstOpcionais->Count() && i < OpcionaisMarcados.size(); ++i)
    if (OpcionaisMarcados[i])
      total += fLstOpcionais->GetObject(i)->Valor() * q;
  total = total - d + a;
  // The product must carry the quantity, because IncluirItem builds its lines from the product and
  // not from the box.
  fProduto->SetQuantidade(q);
  ValUn = FormatarValor(p, ffNumber, 2);
  Total = FormatarValor(total, ffNumber, 2);
}

void TLancamentoQmc::QtdeAlterada()
{
  if (!fProduto)
    return;
  // Stored first, since AjusteAlterado takes its base amount from the product's quantity: 10% on a
  // price of 10,00 is 1,00 for one unit and 3,00 for three.
  fProduto->SetQuantidade(ValorDigitado(Qtde));
  // The percentages are kept: their values follow the new quantity.
  if (ValorDigitado(Ajustes.pAcrescimo) != Currency())
    AjusteAlterado(TCampoAjuste::pAcrescimo);
  if (ValorDigitado(Ajustes.pDesconto) != Currency())
    AjusteAlterado(TCampoAjuste::pDesconto);
  CalcularItem();
}

void TLancamentoQmc::TotalAlterado()
{
  if (!fProduto)
    return;
  const Currency total = ValorDigitado(Total);
  const Currency preco = PrecoUnitario(Currency::FromInt(1));
  // A total or price of 0 gives no usable quantity, and a zero price could not be divided by.
  if (total == Currency() || preco == Currency())
    return;
  // A total of 25,00 at 10,00 per unit gives 2,5. CalcularItem then writes the total anew from
  // that quantity, with options and adjustments included.
  const Currency q = total / preco;
  fProduto->SetQuantidade(q);
  Qtde = TextoQtdeQmc(q);
  CalcularItem();
}

void TLancamentoQmc::AjusteAlterado(TCampoAjuste campo)
{
  if (!fProduto)
    return;
  // The base is the price for one unit times the quantity, without options. When AplicarAjuste
  // answers false the item's total is not recalculated.
  const Currency principal = PrecoUnitario(Currency::FromInt(1)) * fProduto->Quantidade();
  if (pagamentoqmc::AplicarAjuste(Ajustes, campo, principal, LiberarSenha))
    CalcularItem();
}

// Counts on from the last row, so removing a middle one leaves a gap: after 1, 2, 3 without 2, the
// next is still 4.
int TLancamentoQmc::ProximaOrdem() const { return fLinhas.isEmpty() ? 1 : fLinhas.last().Ordem + 1; }

bool TLancamentoQmc::Adicionar()
{
  if (Qtde.trimmed().isEmpty() || !fProduto || fProduto->Quantidade() == Currency()) {
    Refusar(u"Selecione um item."_s, MB_ICONERROR);
    return false;
  }
  // Recalculated before the test, so that the total judged belongs to what the boxes hold now.
  CalcularItem();
  if (ValorDigitado(Total) < Currency()) {
    Refusar(u"Valor do item tem que maior que zero."_s, MB_ICONERROR);
    return false;
  }
  // Keeps the chosen focus in the settings, where the constructor reads it the next time.
  SetConfig(u"Vendas"_s, u"foco_venda_qmc"_s, Foco, fConexao, true);
  IncluirItem(ProximaOrdem());
  // Has to come after IncluirItem, which still reads the product, the options and the notes that
  // are cleared here.
  LimparProduto();
  HabilitarProduto(true, false);
  return true;
}

void TLancamentoQmc::CopiarProduto(TItemDto &item, const TProdutoDto &pl) const
{
  item.SetCstCOFINS(pl.cstCOFINS());
  item.SetCstICMS(pl.cstICMS());
  item.SetCstIPI(pl.cstIPI());
  item.SetCstPIS(pl.cstPIS());
  item.SetControleNumSerie(pl.controleNumSerie());
  item.SetEstoque(pl.GetEstoque());
  item.SetPercentIBPTax(pl.PercentIBPTax());
  item.SetIAT(pl.IAT());
  item.SetIdProduto(pl.ID());
  item.SetIdGrupo(pl.idgrupoProduto());
  item.SetIdEstoque(pl.IdEstoque());
  item.SetPercentIPI(pl.PercentIPI());
  // Prices are cloned so that the item keeps its own when the catalogue's product is released.
  for (const auto &preco : pl.ListaPrecos())
    item.ListaPrecos().Add(std::shared_ptr<TPrecoDto>(preco->Clone()));
  item.SetNcm(pl.ncm());
  item.SetPercentAgrICMSST(pl.PercentAgrICMSST());
  item.SetPercentICMS(pl.PercentICMS());
  item.SetPercentICMSST(pl.PercentICMSST());
  item.SetPercentPIS(pl.PercentPIS());
  item.SetPercentRedICMS(pl.PercentRedICMS());
  item.SetPercentRedICMSST(pl.PercentRedICMSST());
  item.SetPercentCOFINS(pl.PercentCOFINS());
  item.SetReferencia(pl.referencia());
  // A product whose type has no matching value is treated as tgProduto.
  item.SetTipo(pl.GetTipoToEnum().value_or(tgProduto));
  item.SetManufatura(pl.Manufatura());
  item.SetUn(pl.un());
  item.SetvalorAquisicao(pl.valorAquisicao());
  item.SetvalorCompra(pl.valorCompra());
  item.SetValorCusto(pl.ValorCusto());
  item.SetIdVendedor(IdVendedor);
  if (bComissaoPorItem)
    item.SetPComissaoVendedor(PComissaoVendedor);
}

// Adds one item and one row for each line the catalogue returns for the product. The lines share
// the order number, the linking number, the notes and the typed percentages. Without a list
// nothing is added.
void TLancamentoQmc::IncluirItem(int ordem)
{
  auto linhas = fCatalogo->GetKit(*fProduto);
  if (!linhas)
    return;
  const Currency pAcrescimo = ValorDigitado(Ajustes.pAcrescimo);
  const Currency pDesconto = ValorDigitado(Ajustes.pDesconto);
  // The price table comes from the selected product at quantity 1 and is written on all its lines,
  // whichever price a component uses.
  const TPrecoDto *precoUm = fProduto->GetValorVenda(Currency::FromInt(1));
  for (const auto &pl : *linhas) {
    auto item = std::make_shared<TItemDto>();
    item->SetOrdem(ordem);
    item->SetVinculo(int16_t(VinculoAtual.toInt()));
    item->SetDataHora(vz::Now());
    item->SetQuantidade(pl->Quantidade());
    const TPrecoDto *preco = pl->GetValorVenda(pl->Quantidade());
    item->SetValorUn(preco ? preco->Valor() : Currency());
    // The percentages, not the value boxes, decide the stored amounts.
    if (pAcrescimo > Currency() || pDesconto > Currency()) {
      TCalcAcrescimoDesconto calc;
      try {
        calc.SetPrincipal(item->Quantidade() * item->ValorUn());
      } catch (const std::exception &e) {
        // A component priced 0 cannot carry a percentage: it is left out.
        Refusar(ExceptionMessage(e), MB_ICONERROR);
        continue;
      }
      if (pAcrescimo > Currency())
        calc.SetPercentualAcrescimo(pAcrescimo);
      else
        calc.SetPercentualDesconto(pDesconto);
      // Rounded to cents per line: 3 x 3,33 is 9,99, and 10% of it, 0,999, is stored as 1,00.
      item->SetValAcrescimo(calc.ValorAcrescimo().Arredondado(2));
      item->SetValDesconto(calc.ValorDesconto().Arredondado(2));
    }
    item->SetIdTabelaPreco(precoUm ? precoUm->ID() : 0);
    item->SetObs(Obs);
    item->SetCancelado(false);
    item->SetNome(pl->nome());
    CopiarProduto(*item, *pl);
    item->SetCobrarTaxaServico(CobrarTaxaServico);
    for (qsizetype i = 0; i < fLstOpcionais->Count() && i < OpcionaisMarcados.size(); ++i)
      if (OpcionaisMarcados[i]) {
        // Cloned because several lines may carry the same option, each with its own quantity.
        auto opc = std::shared_ptr<TOpcionalDto>(fLstOpcionais->GetObject(i)->Clone());
        // Options are counted in whole units, so the fraction is dropped: 2,5 gives 2.
        opc->SetQtde(int32_t(item->Quantidade().Raw() / Currency::Scale));
        opc->SetChecked(true);
        item->Opcionais().Add(opc);
      }
    // The position returned by the list becomes the row's Index, the link that Remover and Ratear
    // rely on.
    const int indice = int(fItens->Add(item));
    TLinhaGradeQmc linha;
    linha.Index = indice;
    linha.Ordem = ordem;
    linha.Vinculo = item->Vinculo();
    linha.Nome = item->Nome();
    linha.Qtde = item->Quantidade();
    linha.ValUn = item->ValorUn();
    linha.vAcrescimo = item->ValAcrescimo();
    linha.vDesconto = item->ValDesconto();
    linha.Opcionais = item->ValorOpcionais();
    fLinhas.append(linha);
  }
  // Advanced once after the whole group, so the lines of one kit keep the same number and the next
  // product gets a new one.
  AdicionarVinculo(0);
  CalcularTotais();
}

bool TLancamentoQmc::Remover(int linha)
{
  if (fLinhas.isEmpty() || linha < 0 || linha >= fLinhas.size())
    return false;
  if (Mensagem(u"Deseja excluir o produto selecionado?"_s, fTitulo, MB_YESNO | MB_ICONQUESTION) == IDNO)
    return false;
  // Read before the row is removed, since it is still needed to correct the others.
  const int idxDelete = fLinhas.at(linha).Index;
  fItens->Delete(idxDelete);
  fLinhas.removeAt(linha);
  // Items behind the deleted one move up a place: after deleting item 1 of 0, 1 and 2, the row
  // with Index 2 must point to 1, or it would show and change the wrong item.
  for (TLinhaGradeQmc &l : fLinhas)
    if (l.Index > idxDelete)
      --l.Index;
  CalcularTotais();
  return true;
}

void TLancamentoQmc::LimparProduto()
{
  // Detached first, otherwise a late reading would write into the emptied quantity box.
  if (fBalanca)
    fBalanca->Acompanhar({});
  fProduto.reset();
  ProdutoTexto.clear();
  Unid.clear();
  Qtde.clear();
  Ajustes = pagamentoqmc::TAjusteTextos();
  // SelecionarProduto leaves these texts at their defaults; with no product selected they are
  // blanked.
  Ajustes.pAcrescimo.clear();
  Ajustes.pDesconto.clear();
  Ajustes.vAcrescimo.clear();
  Ajustes.vDesconto.clear();
  ValUn.clear();
  Total.clear();
  Obs.clear();
  fLstOpcionais = std::make_unique<TListaOpcionaisDto>();
  OpcionaisMarcados.clear();
  BalancaVisivel = false;
  BalancaTexto.clear();
  TotalEditavel = false;
  FocoSugerido = TFocoEntrada::Produto;
}

// A value other than 0 restarts the list at that number; 0 moves on to the next. Called with 4 it
// gives "04", then with 0 it gives "05". Two digits are the minimum, so 100 stays "100".
void TLancamentoQmc::AdicionarVinculo(int n)
{
  if (n != 0) {
    fVinculo = n;
    fVinculos.clear();
  } else {
    ++fVinculo;
  }
  VinculoAtual = QString::number(fVinculo).rightJustified(2, u'0');
  fVinculos.append(VinculoAtual);
}

void TLancamentoQmc::DefinirVinculoLinha(int linha, int16_t vinculo)
{
  if (linha < 0 || linha >= fLinhas.size())
    return;
  // Changed on the row and on the item together, because the screen shows the row while the
  // booking uses the item.
  fLinhas[linha].Vinculo = vinculo;
  fItens->GetObject(fLinhas.at(linha).Index)->SetVinculo(vinculo);
}

void TLancamentoQmc::CalcularTotais()
{
  // vTotalGeral leaves the order's fee out: it is the subtotal offered to the payment dialog and
  // the upper limit for a discount. Flavour options are added separately from the item's own
  // total.
  vTotalGeral = Currency();
  for (const auto &item : *fItens) {
    vTotalGeral += item->GetTotal(false, true);
    for (const auto &sabor : item->Sabores())
      vTotalGeral += sabor->ValorOpcionais();
  }
  const Currency taxa = fQmc ? fQmc->GetTaxaServico() : Currency();
  // The fee text is filled for any order, but the fee is added only for a delivery: 50,00 with a
  // fee of 5,00 shows 55,00 there and 50,00 on a table.
  const Currency total = vTotalGeral + (Delivery() ? taxa : Currency());
  SubTotalTexto = FormatarValor(vTotalGeral, ffNumber, 2);
  TaxaEntregaTexto = FormatarValor(taxa, ffNumber, 2);
  TotalGeralTexto = FormatarValor(total, ffNumber, 2);
}

void TLancamentoQmc::AdicionarPizza(const uDtoTamanho::TTamanhoDto &tamanho, std::unique_ptr<TListaSaboresDto> sabores,
                                    Currency valorPizza, Currency valorOpcionais, bool cobrarTaxa)
{
  if (!sabores || sabores->IsEmpty())
    return;
  // The first flavour's product supplies the tax and stock data for the whole pizza. If it is not
  // found, the pizza is still added without them.
  auto produto = fCatalogo->GetSaida(QString::number(sabores->First()->ID()));
  auto item = std::make_shared<TItemDto>();
  item->SetIdTamanho(tamanho.ID());
  item->SetOrdem(ProximaOrdem());
  item->SetVinculo(int16_t(VinculoAtual.toInt()));
  item->SetDataHora(vz::Now());
  item->SetCancelado(false);
  item->SetValorUn(valorPizza);
  if (produto && produto->ID() != 0)
    CopiarProduto(*item, *produto);
  item->SetNome(u"PIZZA "_s + tamanho.Nome());
  item->SetQuantidade(Currency::FromInt(1));
  // Set here as well because CopiarProduto, which also sets it, may have been skipped.
  item->SetIdVendedor(IdVendedor);
  item->SetCobrarTaxaServico(cobrarTaxa);
  for (const auto &s : *sabores)
    item->Sabores().Add(s);
  const int indice = int(fItens->Add(item));
  TLinhaGradeQmc linha;
  linha.Index = indice;
  linha.Ordem = item->Ordem();
  linha.Vinculo = item->Vinculo();
  linha.Nome = item->Nome();
  linha.Qtde = Currency::FromInt(1);
  linha.ValUn = valorPizza;
  // Only for display in the row; CalcularTotais reads the option values from the item's flavours.
  linha.Opcionais = valorOpcionais;
  fLinhas.append(linha);
  AdicionarVinculo(0);
  CalcularTotais();
  LimparProduto();
}

bool TLancamentoQmc::RatearAcrescimo(bool Zerar, Currency valor) { return Ratear(true, Zerar, valor); }
bool TLancamentoQmc::RatearDesconto(bool Zerar, Currency valor) { return Ratear(false, Zerar, valor); }

bool TLancamentoQmc::Ratear(bool acrescimo, bool Zerar, Currency valor)
{
  if (valor < Currency()) {
    Refusar(acrescimo ? u"O valor do Acréscimo deve ser maior ou igual a zero."_s
                      : u"O valor do Desconto deve ser maior ou igual a zero."_s,
            MB_ICONINFORMATION);
    return false;
  }
  // A discount equal to the subtotal is accepted: on 50,00, 50,00 passes and 50,01 is refused.
  if (!acrescimo && valor > vTotalGeral) {
    Refusar(u"O valor do desconto é maior que o valor da venda."_s, MB_ICONINFORMATION);
    return false;
  }
  RatearValorItens(*fItens, acrescimo ? TRateioQmc::Acrescimo : TRateioQmc::Desconto, valor, Zerar);
  // The spreading changes the items only, so the rows are refreshed from them before the totals
  // are worked out.
  for (TLinhaGradeQmc &l : fLinhas) {
    const TItemDto *item = fItens->GetObject(l.Index);
    l.vAcrescimo = item->ValAcrescimo();
    l.vDesconto = item->ValDesconto();
    // The options' shares show in the options' column.
    if (item->Sabores().IsEmpty())
      l.Opcionais = item->ValorOpcionais();
  }
  CalcularTotais();
  return true;
}

// From twelve months back to twenty-four months ahead of the given day; Vender accepts both end
// days.
std::pair<QDate, QDate> TLancamentoQmc::LimitesAgendamento(const QDate &hoje)
{
  return {hoje.addMonths(-12), hoje.addMonths(24)};
}

// Answers why the order cannot be sold to at this moment, or an empty text when it can. It must
// run inside the transaction of the booking, because its reading locks.
QString TLancamentoQmc::RecusaVenderAgora(TQmcDto &qmc) const
{
  if (qmc.Tipo() != tpDelivery)
    return acoesqmc::ConferidaAgora(fConexao, qmc) ? acoesqmc::RecusaVenderConferida(qmc) : QString();
  // A delivery without a sale has no stored status to compare, so nothing stands against it.
  if (qmc.IdVenda() <= 0)
    return {};
  // FOR UPDATE holds the sale's row until the transaction ends, so its status cannot change
  // between this check and the booking.
  QSqlQuery q = qmc::Consultar(fConexao, u"SELECT status FROM vendas WHERE idVenda = ? FOR UPDATE"_s,
                               {QVariant::fromValue(qlonglong(qmc.IdVenda()))});
  if (!q.next())
    return {};
  // Judged on the state read; the order keeps its own for the sale that follows.
  const TSituacaoQmc situacao = qmc.Situacao();
  qmc.SetSituacao(StatusVendaToSituacaoQmc(q.value(0).toString()));
  const QString recusa = entregadelivery::RecusaAcaoDelivery(entregadelivery::TAcaoDelivery::Vender, qmc);
  qmc.SetSituacao(situacao);
  return recusa;
}

// Checks that need no database come first, then the payment dialog, and only then the transaction,
// so no lock is held while the operator answers the dialog. False means that nothing was booked;
// the entered lines stay for another try.
bool TLancamentoQmc::Vender(const std::function<bool(TPagamentoDelivery &)> &perguntarPagamento)
{
  TQmcDto &qmc = Qmc();
  const QString idRota = IdRotaDoTexto(RotaTexto);
  if (Entregar() && qmc.Cliente().Idpessoa() <= 0) {
    Refusar(u"Selecione um Cliente."_s, MB_ICONERROR);
    return false;
  }
  if (Entregar() && idRota.isEmpty()) {
    Refusar(u"Selecione uma rota."_s, MB_ICONERROR);
    return false;
  }
  if (fItens->IsEmpty()) {
    Refusar(u"Adicione um item."_s, MB_ICONERROR);
    return false;
  }
  if (Agendamento) {
    const auto [de, ate] = LimitesAgendamento(vz::Now().date());
    if (!DataAgendada.isValid() || DataAgendada < de || DataAgendada > ate) {
      Refusar(u"A data deve ser entre "_s + de.toString(u"dd/MM/yyyy"_s) + u" e "_s + ate.toString(u"dd/MM/yyyy"_s),
              MB_ICONINFORMATION);
      return false;
    }
  }
  // A scheduled delivery skips the payment dialog. For others, cancelling it, or having no
  // callback, stops the sale.
  if (Delivery() && !Agendamento) {
    TPagamentoDelivery pagamento;
    pagamento.Delivery = true;
    pagamento.VendaAtual = qmc.GetTotal(false);
    pagamento.SubTotal = vTotalGeral;
    pagamento.TaxaEntrega = qmc.GetTaxaServico();
    if (!perguntarPagamento || !perguntarPagamento(pagamento))
      return false;
    qmc.SetTroco(pagamento.Troco);
    qmc.SetCodFormaPg(pagamento.CodTipoPG);
    qmc.SetNomeFormaPg(pagamento.DescricaoPG);
    // The surcharge goes first: it recalculates vTotalGeral, and the discount is then checked
    // against that new subtotal.
    RatearAcrescimo(false, pagamento.Acrescimo);
    RatearDesconto(false, pagamento.Desconto);
  }
  // A typed name is used only when no registered customer is set, so it cannot replace one.
  if (qmc.Cliente().Idpessoa() <= 0 && !ClienteTexto.trimmed().isEmpty())
    qmc.Cliente().SetRazaosocial(ClienteTexto);

  // The booking adds the lines to the order and may open its sale: undone in memory as in the
  // database when the unit is rolled back, so that a second try books the same lines once.
  const int64_t idVendaAntes = qmc.IdVenda();
  const qsizetype itensAntes = qmc.Itens().Count();
  auto desfazer = [&] {
    qmc.SetIdVenda(idVendaAntes);
    // Deletes from the end, which leaves the earlier items in place: with 3 before and 5 now,
    // positions 4 and 3 go.
    while (qmc.Itens().Count() > itensAntes)
      qmc.Itens().Delete(qmc.Itens().Count() - 1);
  };
  try {
    bool vendido = false;
    {
      // The inner block ends the unit before desfazer or any message runs, so the operator is not
      // reading a message while rows are still locked.
      TTransacao unidade(fConexao);
      // Refused before any lock while another station takes payment for the order: that payment's
      // commit holds the sale's row and then wants the order's, which the reading below locks first.
      qmc::ConferirAlteracaoPedido(fConexao, qmc, qmc.IdVenda(), false);
      // Another station may have put the order into bill check (or sent the delivery out) since
      // this screen opened: read again and refused as the map would.
      const QString recusa = RecusaVenderAgora(qmc);
      // Thrown rather than returned, so a refusal takes the same way out as an error: unit ended,
      // memory restored, text shown.
      if (!recusa.isEmpty())
        throw EParamError(recusa);
      auto blo = TQmcBloFactory::GetTQmcBlo(fConexao, &qmc);
      // Without scheduling, an invalid date and time are passed, which is how the two cases differ
      // in this call.
      vendido = blo->Vender(fItens.get(), true, Agendamento ? DataAgendada : QDate(),
                            Agendamento ? HoraAgendada : QTime());
      // A false answer leaves the unit uncommitted, and the lines added in memory are taken back
      // below.
      if (vendido)
        unidade.commit();
    }
    if (!vendido)
      desfazer();
    return vendido;
  } catch (const std::exception &e) {
    desfazer();
    Refusar(ExceptionMessage(e), MB_ICONINFORMATION);
    return false;
  }
}

} // namespace vendaqmc
