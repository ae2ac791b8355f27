/*
 * Turns enum positions into stored codes and back, checks numbers against a series, and resets,
 * copies and totals the in-memory movement. Clear and the copying code expand the column lists of
 * Movimentacao.h, so they follow those lists without edits here. Cloning a movement goes down
 * through its lists, but items come out without their grade rows.
 */
#include "movements/Movimentacao.h"

#include "movements/ItensGrade.h"
#include "data/Valores.h"

#include <QStringList>

namespace movimentos {

namespace {

const QStringList &CodigosNota()
{
  // The order must match TTipoNota, because the position is the enum value: "NFe" is at 7, as is
  // tnNFe.
  static const QStringList c{QStringLiteral("-"),   QStringLiteral("AJU"), QStringLiteral("AVA"),
                             QStringLiteral("CF"),  QStringLiteral("CMP"), QStringLiteral("CNF"),
                             QStringLiteral("NF1"), QStringLiteral("NFe"), QStringLiteral("NVC"),
                             QStringLiteral("SUC"), QStringLiteral("TRA"), QStringLiteral("VB"),
                             QStringLiteral("PRO"), QStringLiteral("NFCe"), QStringLiteral("CFe")};
  return c;
}

const QStringList &CodigosModo()
{
  static const QStringList c{QStringLiteral("-"), QStringLiteral("E"), QStringLiteral("S")};
  return c;
}

} // namespace

// A position outside the table gives an empty string, since QStringList::value returns a default
// instead of failing.
QString CodigoTipoNota(TTipoNota tipo) { return CodigosNota().value(int(tipo)); }

std::optional<TTipoNota> TipoNotaDeCodigo(const QString &codigo)
{
  const qsizetype i = CodigosNota().indexOf(codigo); // case-sensitive
  if (i < 0)
    return std::nullopt;
  return TTipoNota(i);
}

QString CodigoModoMov(int modo) { return CodigosModo().value(modo); }

std::optional<int> ModoMovDeCodigo(const QString &codigo)
{
  const qsizetype i = CodigosModo().indexOf(codigo);
  if (i < 0)
    return std::nullopt;
  return int(i);
}

QString CodigoTipoManufatura(TTIpoManufatura tipo)
{
  static const QStringList c{QStringLiteral("-"), QStringLiteral("P"), QStringLiteral("T"),
                             QStringLiteral("K"), QStringLiteral("B"), QStringLiteral("G")};
  return c.value(int(tipo));
}

TReturnBoolean TAidfDto::CanInsertInvoice(int32_t numero, const QDate &data) const
{
  TReturnBoolean r;
  r.HasError = false;
  r.Value = false;
  const auto falha = [&r](const QString &m) {
    r.HasError = true;
    r.Mensage = m;
    return r;
  };
  // With a range of 100 to 200, 99 fails here, 201 fails at the next check, and both 100 and 200
  // pass.
  if (numero < fNumInicial)
    return falha(QStringLiteral("Número menor que o número inicial da AIDF"));
  if (numero > fNumFinal)
    return falha(QStringLiteral("Número maior que o número Final da AIDF"));
  if (data < fDtInicio)
    return falha(QStringLiteral("Data menor que a data inicial da validade do AIDF"));
  if (data > fDtFim)
    return falha(QStringLiteral("Data maior que a data final da validade do AIDF"));
  r.Value = true;
  return r;
}

// The grade list must exist before Clear, which empties it.
TItemMovimentacaoDto::TItemMovimentacaoDto() : fItensGrade(std::make_unique<TListaItensGrade>()) { Clear(); }

// Defined here because destroying the list needs its full type, which the header only declares.
TItemMovimentacaoDto::~TItemMovimentacaoDto() = default;

void TItemMovimentacaoDto::Clear()
{
// VZ_X is redefined for each kind of column, as each has its own empty value.
#define VZ_X(N, C) f##N.clear();
  VZ_ITEM_TEXTOS(VZ_X)
#undef VZ_X
#define VZ_X(N, C) f##N = Currency();
  VZ_ITEM_VALORES(VZ_X)
#undef VZ_X
#define VZ_X(N, C) f##N = 0;
  VZ_ITEM_INTEIROS(VZ_X)
  VZ_ITEM_INT64(VZ_X)
#undef VZ_X
#define VZ_X(N, C) f##N = DataZero();
  VZ_ITEM_DATAS(VZ_X)
#undef VZ_X
  fNome.clear();
  fUn.clear();
  // Set after the text columns are emptied, or the "N" would be lost.
  fCancelado = QStringLiteral("N");
  fItensGrade->Clear();
}

std::unique_ptr<TItemMovimentacaoDto> TItemMovimentacaoDto::Clone() const
{
  auto c = std::make_unique<TItemMovimentacaoDto>();
#define VZ_X(N, C) c->f##N = f##N;
  // The ids are copied too, so the copy carries the source's IdMovimentacaoItem and
  // IdMovimentacao.
  VZ_ITEM_COLUNAS(VZ_X)
#undef VZ_X
  c->fNome = fNome;
  c->fUn = fUn;
  return c;
}

Currency TItemMovimentacaoDto::GetTotal() const
{
  // 3 × 0.3333 is 0.9999, so the subtotal is 0.99 for type "C" and 1.00 otherwise. A discount of
  // 0.10 and a surcharge of 0.05 then give 0.94 or 0.95.
  const Currency produto = fQtde * fValUn;
  const Currency subtotal =
      produto.Arredondado(2, fTipo.toUpper() == u"C" ? TModoArredondamento::Truncar : TModoArredondamento::Abnt);
  return (subtotal - fValDesconto + fValAcrescimo).Arredondado(2);
}

TItemMovimentacaoDto *TListaItemMovimentacao::Find(int32_t idItem) const
{
  // A linear search, so with duplicate ids the earlier item wins.
  for (const auto &item : *this)
    if (item->IdItem() == idItem)
      return item.get();
  return nullptr;
}

TMovimentacao::TMovimentacao()
  : fLstNFRef(std::make_unique<TListaNotasReferenciadas>()), fItens(std::make_unique<TListaItemMovimentacao>())
{
  Clear();
}

TMovimentacao::~TMovimentacao() = default;

void TMovimentacao::Clear()
{
#define VZ_X(N, C) f##N.clear();
  VZ_MOV_TEXTOS(VZ_X)
#undef VZ_X
#define VZ_X(N, C) f##N = Currency();
  VZ_MOV_VALORES(VZ_X)
#undef VZ_X
#define VZ_X(N, C) f##N = 0;
  VZ_MOV_INTEIROS(VZ_X)
  VZ_MOV_INT64(VZ_X)
#undef VZ_X
#define VZ_X(N, C) f##N = DataZero();
  VZ_MOV_DATAS(VZ_X)
#undef VZ_X
#define VZ_X(N, C) f##N = QTime(0, 0);
  VZ_MOV_HORAS(VZ_X)
#undef VZ_X
  fLstNFRef->Clear();
  fItens->Clear();
  // These defaults come after the macros, which have just emptied the same three fields.
  fStMov = QStringLiteral("M");
  fTpNota = QStringLiteral("-");
  fTpEmissao = QStringLiteral("1");
}

void TMovimentacao::CopiarCampos(const TMovimentacao &o)
{
#define VZ_X(N, C) f##N = o.f##N;
  VZ_MOV_TEXTOS(VZ_X)
  VZ_MOV_VALORES(VZ_X)
  VZ_MOV_INTEIROS(VZ_X)
  VZ_MOV_INT64(VZ_X)
  VZ_MOV_DATAS(VZ_X)
  VZ_MOV_HORAS(VZ_X)
#undef VZ_X
}

std::unique_ptr<TMovimentacao> TMovimentacao::Clone() const
{
  auto c = std::make_unique<TMovimentacao>();
  c->CopiarCampos(*this);
  // release() hands the raw pointer to the new list, which owns it from then on.
  for (const auto &ref : *fLstNFRef)
    c->fLstNFRef->Add(ref->Clone().release());
  for (const auto &item : *fItens)
    c->fItens->Add(item->Clone().release());
  return c;
}

} // namespace movimentos
