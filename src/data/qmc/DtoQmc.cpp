/*
 * Holds the state of an open order and computes its subtotal, service fee and total from its
 * items, persons and advance payments. GetTotal and GetTaxaServico both start from the virtual
 * GetSubTotal, so the override for tables and cards, which can add attached orders, also changes
 * the fee. An order without items falls back to the subtotal stored on it. Links between orders
 * are weak references, so they must be locked and tested before use.
 */
#include "data/qmc/DtoQmc.h"

#include "foundation/Configuracoes.h"
#include "core/Exceptions.h"
#include "core/Numeros.h"

QString SituacaoQmcToString(TSituacaoQmc s)
{
  switch (s) {
  case sqReservado: return QStringLiteral("Reservado");
  case sqOcupado: return QStringLiteral("Ocupado");
  case sqCancelado: return QStringLiteral("Cancelado");
  case sqAnexado: return QStringLiteral("Anexado");
  case sqFinalizado: return QStringLiteral("Finalizado");
  case sqEntregar: return QStringLiteral("Entregar");
  case sqConferencia: return QStringLiteral("Conferência");
  case sqPendente: return QStringLiteral("Pendente");
  case sqEntregue: return QStringLiteral("Entregue");
  }
  return {};
}

QString TipoQmcToString(TTipoQmc t)
{
  switch (t) {
  case tpMesa: return QStringLiteral("Mesa");
  case tpCartao: return QStringLiteral("Cartão");
  case tpQuarto: return QStringLiteral("Quarto");
  case tpDelivery: return QStringLiteral("Delivery");
  case tpSemTipo: return QStringLiteral("Sem Tipo");
  }
  return {};
}

// Goes from letter to TStatusVenda to situation. Unrecognised letters and sale statuses without a
// case here both end as sqReservado.
TSituacaoQmc StatusVendaToSituacaoQmc(const QString &status)
{
  TStatusVenda sv;
  if (!LetraToStatusVenda(status, sv))
    return sqReservado;
  switch (sv) {
  case svAberta: return sqOcupado;
  case svCancelada: return sqCancelado;
  case svAnexado: return sqAnexado;
  case svFinalizada: return sqFinalizado;
  case svEntregar: return sqEntregar;
  case svVerificada: return sqConferencia;
  case svPendente: return sqPendente;
  case svEntregue: return sqEntregue;
  default: return sqReservado;
  }
}

QString TipoDeliveryWebToString(int32_t TpDeliveryWeb)
{
  switch (TpDeliveryWeb) {
  case CanalDeliveryWeb::DoisMe: return QStringLiteral("2 Me");
  case CanalDeliveryWeb::Ifood: return QStringLiteral("Ifood");
  default: return QStringLiteral("Manual");
  }
}

QString TListaQmcDto::ToString() const
{
  QStringList ids;
  for (const auto &q : *this)
    ids << QString::number(q->Id());
  return ids.join(QStringLiteral(", "));
}

// An index outside 0 to Count() - 1 throws, while a valid index whose order was released returns
// nullptr, so callers must test the result.
std::shared_ptr<TQmcDto> TListaQmcRefDto::Objects(qsizetype Index) const
{
  if (Index < 0 || Index >= fItens.size())
    throw EArgumentOutOfRange(QStringLiteral("Argument out of range"));
  return fItens[Index].lock();
}

// Returns the index of the new entry. The list does not keep the order alive; someone else must
// own it.
qsizetype TListaQmcRefDto::Add(const std::shared_ptr<TQmcDto> &Obj)
{
  fItens.append(Obj);
  return fItens.size() - 1;
}

// Throws on every call; RemoveAll is the way to empty this list.
void TListaQmcRefDto::Clear() { throw Exception(QStringLiteral("Use a função RemoveAll")); }

QString TListaQmcRefDto::ToString() const
{
  QStringList ids;
  for (const auto &r : fItens)
    if (const auto q = r.lock())
      ids << QString::number(q->Id());
  return ids.join(QStringLiteral(", "));
}

TQmcDto::TQmcDto(const QSqlDatabase &aConector)
    : fConector(aConector), fCliente(std::make_unique<TPessoaDto>(aConector)),
      fAtendente(std::make_unique<TPessoaDto>(aConector)), fEntregador(std::make_unique<TPessoaDto>(aConector)),
      fLstPgtoAntecipado(std::make_unique<uDtoVenda::TListaPgtoAntecipado>()),
      fItens(std::make_unique<TListaItensDto>())
{
  // Must run after the members above exist, because Clear dereferences them. It also gives fVenda
  // its first value. Virtual calls in a constructor do not reach derived classes, so their own
  // fields depend on their initialisers.
  TQmcDto::Clear();
}

TQmcDto::~TQmcDto() = default;

void TQmcDto::Clear()
{
  fDhFim = DataHoraZero();
  fDhInicio = DataHoraZero();
  fCliente->Clear();
  fCodigo.clear();
  fId = -1;
  fTipo = tpSemTipo;
  fAnexadoA.clear();
  fSituacao = sqReservado;
  fIdVenda = -1;
  fSeqDelivery = -1;
  fAtendente->Clear();
  fDeliveryZero = false;
  fTroco = Currency();
  fEntregador->Clear();
  fTipoDelivery = TipoDeliveryQmc::Nenhum;
  fObs.clear();
  fSubTotal = Currency();
  fCodFormaPg.clear();
  fNomeFormaPg.clear();
  fObsCancel.clear();
  // The list object itself stays and is emptied in place, so references from LstPgtoAntecipado()
  // remain valid.
  fLstPgtoAntecipado->RemoveAll();
  SetVenda(nullptr);
}

void TQmcDto::SetVenda(std::shared_ptr<const TVendasDto> venda)
{
  // Venda() dereferences fVenda without a test, so a null argument is replaced by the empty row.
  fVenda = venda ? std::move(venda) : linhaVenda::Vazia();
}

void TQmcDto::SetLstPgtoAntecipado(std::unique_ptr<uDtoVenda::TListaPgtoAntecipado> lista)
{
  fLstPgtoAntecipado = lista ? std::move(lista) : std::make_unique<uDtoVenda::TListaPgtoAntecipado>();
}

void TQmcDto::SetItens(std::unique_ptr<TListaItensDto> lista)
{
  if (!lista)
    throw EParamError(QStringLiteral("A lista de itens informada está nula."));
  fItens = std::move(lista);
}

Currency TQmcDto::SubTotalBase(bool completo) const
{
  // The stored value counts for an empty list alone; a list holding just cancelled items sums to
  // 0.
  if (fItens->IsEmpty())
    return fSubTotal;
  Currency s;
  // An item with subtotal 20.00, an option of 3.00 and flavour options of 2.00 adds 25.00. With
  // completo false, an item without CobrarTaxaServico is skipped together with its options.
  for (const auto &item : *fItens) {
    if (item->Cancelado() || !(completo || item->CobrarTaxaServico()))
      continue;
    for (const auto &o : item->Opcionais())
      s += o->GetSubTotal();
    for (const auto &sabor : item->Sabores())
      s += sabor->ValorOpcionais();
    s += item->GetSubTotal();
  }
  return s;
}

Currency TQmcDto::GetSubTotal(bool completo) const { return SubTotalBase(completo); }

// Same walk as SubTotalBase, but with the totals of items and options instead of their subtotals,
// and without the fee filter.
Currency TQmcDto::TotalItens() const
{
  Currency t;
  for (const auto &item : *fItens) {
    if (item->Cancelado())
      continue;
    for (const auto &o : item->Opcionais())
      t += o->GetTotal();
    for (const auto &sabor : item->Sabores())
      t += sabor->ValorOpcionais();
    t += item->GetTotal(false, false);
  }
  return t;
}

// Items totalling 100.00 with 30.00 paid in advance give 70.00, or 80.00 with a fee of 10.00.
// Nothing stops the result at zero when the advance payments exceed the items.
Currency TQmcDto::GetTotal(bool IncluirTaxaServico) const
{
  Currency t = fItens->IsEmpty() ? GetSubTotal(true) : TotalItens();
  t -= GetTotalAntecipado();
  if (IncluirTaxaServico)
    t += GetTaxaServico();
  return t;
}

Currency TQmcDto::GetTaxaServico() const
{
  switch (fTipo) {
  case tpMesa:
  case tpCartao: {
    // The default of 1 means that no fee is charged when the setting is absent. For a charging
    // value, a fee-bearing subtotal of 200.00 and a commission of 10 give 20.00.
    const int calcular = TextoParaInteiro(GetConfig(QStringLiteral("VRZM"), QStringLiteral("CalcularTaxaServico"), 1,
                                                    fConector)
                                              .toString());
    // 0 "Sim" and 2 "Opcional" charge the fee; kept at currency precision, not rounded to cents.
    if (calcular == 0 || calcular == 2)
      return GetSubTotal(false) * fAtendente->Comissaovenda() / Currency::FromInt(100);
    return {};
  }
  case tpDelivery:
    // The route fee comes from the loaded customer record, so it is zero while no customer is
    // loaded.
    return fTipoDelivery == TipoDeliveryQmc::Entregar ? fCliente->Taxarota() : Currency();
  default:
    return {};
  }
}

Currency TQmcDto::GetTotalAntecipado() const { return fLstPgtoAntecipado->Total(); }

Currency TQmcDto::TotalAcrescimos() const
{
  Currency t;
  for (const auto &item : *fItens)
    t += item->ValAcrescimo();
  return t;
}

Currency TQmcDto::TotalDescontos() const
{
  Currency t;
  for (const auto &item : *fItens) {
    t += item->ValDesconto();
    for (const auto &o : item->Opcionais())
      t += o->Desconto();
  }
  return t;
}

// An empty list counts as having nothing open.
bool TQmcDto::ItensEmAberto() const
{
  for (const auto &item : *fItens)
    if (!item->Cancelado() && !item->Transferido())
      return true;
  return false;
}

QString TQmcDto::Descricao() const
{
  if (fTipo != tpDelivery)
    return fCodigo;
  return fIdVenda == -1 ? QStringLiteral("Novo") : QString::number(fSeqDelivery);
}

// The placeholder is a plain TQmcDto; creating another TQmcAnexavelDto here would recurse without
// end.
TQmcAnexavelDto::TQmcAnexavelDto(const QSqlDatabase &aConector)
    : TQmcDto(aConector), fLstQmc(std::make_unique<TListaQmcRefDto>()),
      fPlaceholder(std::make_shared<TQmcDto>(aConector))
{
}

Currency TQmcAnexavelDto::GetSubTotal(bool completo) const
{
  Currency s = SubTotalBase(completo);
  // Own items take precedence: attached orders count just when this order has none.
  if (!Itens().IsEmpty())
    return s;
  // Attached orders add their complete subtotal even when completo is false. The call is virtual,
  // so an attached order without items adds its own attachments too; the links must not form a
  // cycle. Released orders are skipped.
  for (qsizetype i = 0; i < fLstQmc->Count(); ++i)
    if (const auto anexado = fLstQmc->Objects(i))
      s += anexado->GetSubTotal(true);
  return s;
}

// Starts from subtotals, so discounts and surcharges are applied here rather than through
// TotalItens. For example, 100.00 - 10.00 + 5.00 - 20.00 in advance gives 75.00, and 83.00 with a
// fee of 8.00.
Currency TQmcAnexavelDto::GetTotal(bool IncluirTaxaServico) const
{
  Currency t = GetSubTotal(true) - TotalDescontos() + TotalAcrescimos();
  t -= GetTotalAntecipado();
  if (IncluirTaxaServico)
    t += GetTaxaServico();
  return t;
}

std::shared_ptr<TQmcDto> TQmcAnexavelDto::AnexadoQmc() const
{
  // Locking gives the caller shared ownership, so the base cannot vanish while in use. The
  // fallback lets callers read fields without a null test; its Id stays -1 unless someone changes
  // it.
  if (auto base = fAnexadoQmc.lock())
    return base;
  return fPlaceholder;
}

TDeliveryDto::TDeliveryDto(const QSqlDatabase &aConector) : TQmcDto(aConector) {}

void TDeliveryDto::Clear()
{
  // The base call resets the shared fields; the two that exist just for deliveries follow.
  TQmcDto::Clear();
  fCorrelationId.clear();
  fTpDeliveryWeb = CanalDeliveryWeb::Manual;
}

QString TDeliveryDto::ToString() const
{
  // Reserved and occupied both print as "ABERTO"; other situations print their name in capitals,
  // so sqEntregar gives "ENTREGAR".
  const QString estado = Situacao() == sqReservado || Situacao() == sqOcupado
                             ? QStringLiteral("ABERTO")
                             : LocaleBR().toUpper(SituacaoQmcToString(Situacao()));
  const QStringList linhas{
      u'[' + QString::number(IdVenda()) + QStringLiteral("] ") + DhFim().toString(QStringLiteral("dd/MM/yy HH:mm")),
      u'[' + QString::number(Cliente().Idpessoa()) + QStringLiteral("] ") + Cliente().Razaosocial(),
      u'[' + QString::number(Atendente().Idpessoa()) + QStringLiteral("] ") + Atendente().Razaosocial(),
      Cliente().Tel() + QStringLiteral(" / ") + Cliente().Cel(),
      estado};
  return linhas.join(u'\r');
}
