/*
 * Carries payments already received in an earlier attempt over to the new payment dialog. Recebida
 * selects the lines worth keeping, asking the active card driver about integrated approvals.
 * ManterCobrancasAnteriores then clones each one into the dialog's own list, fills and locks the
 * matching box, and adds up the amounts. The dialog must already have its payment types and list
 * loaded, since lines are matched by payment type code.
 */
#include "sales/PagamentoBalcaoCobrancas.h"

#include "core/Exceptions.h"
#include "core/Numeros.h"
#include "foundation/ConfigIni.h"
#include "payments/tef/TEF.h"
#include "sales/PagamentoBalcao.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vendas {

namespace {

// The card approval of the line is still pending at the card driver (neither confirmed nor undone).
bool AprovacaoTEFPendente(const TFormaPgtoDto &l)
{
  tef::ATEF *d = tef::TEFAtivo();
  // Without a control number, an active driver and TEF switched on, nothing can be looked up, so
  // the approval counts as not pending.
  if (l.TipoIntegracao() != 1 || l.NumeroControle().isEmpty() || !d
      || !TConfigIni::GetInstance()->TEF()->AtivarTEF())
    return false;
  const tef::TListaTransacoesEfetuadas &lista = d->GetTransacoesEfetuadas();
  for (int i = 0; i < lista.Count(); ++i)
    if (lista.Items(i)->NumeroControle() == l.NumeroControle() && !lista.Items(i)->ImpressoCCD())
      return true;
  return false;
}

// A payment already received for the sale that the new dialog must keep.
bool Recebida(const TFormaPgtoDto &a)
{
  if (!a.TrasacaoEfetuada() || a.Valor() <= Currency())
    return false;
  // PIX and integration type 2 are kept on the line's own word; other TEF lines need the driver to
  // confirm them.
  return a.PIX() || (a.TEF() && a.TipoIntegracao() == 2) || (a.TEF() && AprovacaoTEFPendente(a));
}

// As the dialog's boxes show an amount.
QString TextoCobranca(Currency v) { return FormatarValor(v, ffFixed, 2); }

} // namespace

Currency ManterCobrancasAnteriores(const TListaFormaPgto *anteriores, TPagamentoBalcao &pagamento,
                                   TLinhasFormaPgto &dono)
{
  Currency total;
  TListaFormaPgto *lista = pagamento.ListaFormaPgto();
  // Adding to the list while walking it would upset the loop, so the dialog's own list is left
  // alone.
  if (!anteriores || anteriores == lista)
    return total;
  const auto &TiposParcela = pagamento.TiposParcela;
  const int qtdeTipos = pagamento.QtdeTipos();
  constexpr int kParcelas = TPagamentoBalcao::kParcelas;
  constexpr int kSlots = TPagamentoBalcao::kSlots;
  int parcela = 0;
  for (const TFormaPgtoDto *a : *anteriores) {
    if (!a || !Recebida(*a))
      continue;
    if (a->Tipo() == TTipoFormaPgto::Parcela) {
      const qsizetype tipo = std::find_if(TiposParcela.cbegin(), TiposParcela.cend(),
                                          [a](const TFormaPgtoDto *t) { return t->CodTipoPg() == a->CodTipoPg(); })
                             - TiposParcela.cbegin();
      // Raising here keeps received money from silently dropping out of the sale.
      if (parcela >= kParcelas || tipo >= TiposParcela.size())
        throw Exception(u"O pagamento "_s + a->Descricao() + u" já recebido não cabe nesta venda."_s);
      TPagamentoBalcao::TLinhaParcela &p = pagamento.Parcela[parcela++];
      p = {true, int(tipo), a->QtdeParcelas(), TextoCobranca(a->Valor()), a->Vencimento(), true};
      lista->Add(dono.Adotar(a->Clone()));
      total += a->Valor();
      continue;
    }
    qsizetype n = 0;
    // A line already holding a received payment is passed over, so a second payment of the same
    // type needs another line of that type or raises.
    while (n < qtdeTipos
           && (lista->GetObject(n)->CodTipoPg() != a->CodTipoPg() || lista->GetObject(n)->TrasacaoEfetuada()))
      ++n;
    if (n >= qtdeTipos || n >= kSlots)
      throw Exception(u"O pagamento "_s + a->Descricao() + u" já recebido não cabe nesta venda."_s);
    lista->Substituir(n, dono.Adotar(a->Clone()));
    pagamento.ValRec[n] = TextoCobranca(a->Valor());
    pagamento.ValRecSomenteLeitura[n] = true;
    total += a->Valor();
  }
  return total;
}

} // namespace vendas
