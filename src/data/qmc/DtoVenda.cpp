#include "data/qmc/DtoVenda.h"

#include "core/Clock.h"
#include "data/qmc/ConsultaQmc.h"
#include "data/qmc/DtoPessoa.h"

namespace uDtoVenda {

namespace {

const Currency kCem = Currency::FromInt(100);

// valor ÷ base × 100 at currency precision, rounded to three decimals; 0 on a zero base.
Currency Percentual(Currency valor, Currency base)
{
  if (base.IsZero())
    return {};
  return Currency::FromRatio(static_cast<__int128>(valor.Raw()) * 100 * Currency::Scale, base.Raw()).Arredondado(3);
}

// Shortest text with the decimal comma.
QString TextoCurto(Currency v)
{
  QString t = v.ToString();
  t.replace(u'.', u',');
  return t;
}

} // namespace

TItemVendaDto::TItemVendaDto(bool novo) { Q_UNUSED(novo); }

Currency TItemVendaDto::GetValUn(bool Comissao3) const { return Comissao3 ? fValUn + fVComissao3 : fValUn; }

Currency TItemVendaDto::GetSubTotal(bool pComissao3) const
{
  const Currency bruto = GetValUn(pComissao3) * fQtde;
  return fTipo.toUpper() == u"C" ? bruto.Arredondado(2, TModoArredondamento::Truncar) : bruto.Arredondado(2);
}

Currency TItemVendaDto::GetVAcrescimoTotal() const { return fVAcrescimo + fVAcrRateio + fVTaxaRateio; }

Currency TItemVendaDto::GetVDescontoTotal() const { return fVDesconto + fVDesRateio; }

Currency TItemVendaDto::GetTotal(bool pComissao3) const
{
  return (GetSubTotal(pComissao3) + GetVAcrescimoTotal() - GetVDescontoTotal()).Arredondado(2);
}

Currency TItemVendaDto::GetPAcrescimoTotal() const { return Percentual(GetVAcrescimoTotal(), GetSubTotal(true)); }

Currency TItemVendaDto::GetPDescontoTotal() const { return Percentual(GetVDescontoTotal(), GetSubTotal(true)); }

Currency TItemVendaDto::GetVComissaoVendedor() const { return GetTotal(false) * fPComissaoVendedor / kCem; }

Currency TItemVendaDto::GetVComissaoGrupoProdutos() const { return GetTotal(false) * fPComissaoGrupoProdutos / kCem; }

Currency TItemVendaDto::GetVComissaoTabelaPreco() const { return GetTotal(false) * fPComissaoTabelaPreco / kCem; }

QString TItemVendaDto::GetM2() const
{
  return TextoCurto(fQtdeM2) + QStringLiteral(" X ") + TextoCurto(fAlturaM2) + QStringLiteral(" X ") +
         TextoCurto(fLarguraM2);
}

TItemVendaDto *TListaItensVendaDto::Find(const QVariant &idItem) const
{
  bool ok = false;
  const qlonglong id = idItem.toLongLong(&ok);
  if (!ok)
    return nullptr;
  for (const auto &i : *this)
    if (i->IdItem() == id)
      return i.get();
  return nullptr;
}

TItemVendaDto *TListaItensVendaDto::FindProduto(int64_t aIdProduto) const
{
  for (const auto &i : *this)
    if (i->IdProduto() == aIdProduto)
      return i.get();
  return nullptr;
}

TItemVendaDto *TListaItensVendaDto::FindProdutoEstoque(int32_t aIdEstoque, int64_t aIdProduto) const
{
  for (const auto &i : *this)
    if (i->IdProduto() == aIdProduto && i->IdEstoque() == aIdEstoque)
      return i.get();
  return nullptr;
}

int TPlanoVendasDto::GetQtdeParcelas() const
{
  if (fIntervalo.isEmpty())
    return 0;
  int n = 1;
  QString resto = fIntervalo;
  for (qsizetype p = resto.indexOf(u'\\'); p >= 0; p = resto.indexOf(u'\\')) {
    ++n;
    resto.remove(0, p + 2);
  }
  return n;
}

QList<int> TPlanoVendasDto::GetIntervalo() const
{
  QString resto = fIntervalo + u'\\';
  QList<int> r;
  const int n = GetQtdeParcelas();
  for (int i = 0; i < n; ++i) {
    const qsizetype p = resto.indexOf(u'\\');
    const QString parte = p < 0 ? QString() : resto.left(p);
    resto.remove(0, p < 0 ? resto.size() : p + 1);
    bool ok = false;
    const int dias = parte.trimmed().toInt(&ok);
    r << (ok ? dias : 30);
  }
  return r;
}

Currency TListaPgtoAntecipado::Total() const
{
  Currency t;
  for (const auto &p : *this)
    t += p->Valor();
  return t;
}

TVendaDto::TVendaDto()
    : fItens(std::make_unique<TListaItensVendaDto>()), fLstPgtoParcial(std::make_unique<TListaPgtoAntecipado>())
{
  Clear();
}

TVendaDto::~TVendaDto() = default;

void TVendaDto::Clear()
{
  fIdVenda = 0;
  fStatus = svTodos;
  fTipo = QStringLiteral("NOR");
  fDtVenda = vz::Today();
  fHrVenda = vz::TimeNow();
  if (fCliente)
    fCliente->Clear();
  if (fVendedor)
    fVendedor->Clear();
  if (fPlanoVenda)
    fPlanoVenda->Clear();
  fItens->RemoveAll();
  fDeleteItems.clear();
  fLstPgtoParcial->RemoveAll();
  SetVenda(nullptr);
  fIdCaixa = 0;
  fComissao = fComissaoGerente = fCustoVenda = Currency();
  fPAcrescimo = fVAcrescimo = fPDesconto = fVDesconto = fPJuros = fVJuros = fFrete = Currency();
  fTipoFrete = 1;
  fEntrada.clear();
  fVEntrada = fVParcela = Currency();
  fIntervalo.clear();
  fQtdeParcelas = 0;
  fPrazo = 0;
  fVTroco = Currency();
  fIdPessoaRT = 0;
  fNomeRT.clear();
  fPRT = fVRT = fPesoBruto = fPesoLiquido = Currency();
  fIdOrdemServico = 0;
  fPlacaVeiculo.clear();
  fChassiVeiculo.clear();
  fKM = 0;
  fObs.clear();
  fEnvioScanntech.clear();
  fEnviadoScn.clear();
  fScnCodTipoPg.clear();
  fCorrelationId.clear();
  fTpDeliveryWeb = -1;
}

Currency TVendaDto::Somar(const std::function<Currency(const TItemVendaDto &)> &parcela) const
{
  Currency t;
  for (const auto &i : *fItens)
    if (i->NaoCancelado())
      t += parcela(*i);
  return t;
}

Currency TVendaDto::GetSubTotal(bool pComissao3) const
{
  return Somar([&](const TItemVendaDto &i) { return i.GetSubTotal(pComissao3); });
}

Currency TVendaDto::GetVEntrada(bool pComissao3) const
{
  return Somar([&](const TItemVendaDto &i) { return i.GetVEntrada(pComissao3); });
}

Currency TVendaDto::GetVAcrescimoTotal() const
{
  return Somar([](const TItemVendaDto &i) { return i.GetVAcrescimoTotal(); });
}

Currency TVendaDto::GetVDescontoTotal() const
{
  return Somar([](const TItemVendaDto &i) { return i.GetVDescontoTotal(); });
}

Currency TVendaDto::GetPAcrescimoTotal() const { return Percentual(GetVAcrescimoTotal(), GetSubTotal(true)); }

Currency TVendaDto::GetPDescontoTotal() const { return Percentual(GetVDescontoTotal(), GetSubTotal(true)); }

Currency TVendaDto::GetComissao3() const
{
  return Somar([](const TItemVendaDto &i) { return i.GetComissao3(); });
}

Currency TVendaDto::GetCustoVenda() const
{
  return Somar([](const TItemVendaDto &i) { return i.GetCustoTotal(); });
}

Currency TVendaDto::GetTotalPesoBruto() const
{
  return Somar([](const TItemVendaDto &i) { return i.GetTotalPesoBruto(); });
}

Currency TVendaDto::GetTotalPesoLiquido() const
{
  return Somar([](const TItemVendaDto &i) { return i.GetTotalPesoLiquido(); });
}

int TVendaDto::GetQtdeItens() const
{
  int n = 0;
  for (const auto &i : *fItens)
    if (i->NaoCancelado())
      ++n;
  return n;
}

Currency TVendaDto::GetTotalPagoAntecipado() const { return fLstPgtoParcial->Total(); }

Currency TVendaDto::GetTotal(bool pComissao3, bool pJuro, bool pFrete) const
{
  Currency t = Somar([&](const TItemVendaDto &i) { return i.GetTotal(pComissao3); }) - GetTotalPagoAntecipado();
  if (pJuro)
    t += fVJuros;
  if (pFrete)
    t += fFrete;
  return t;
}

} // namespace uDtoVenda
