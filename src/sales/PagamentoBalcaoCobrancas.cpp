// The payments a failed closing left with the sale (a fiscal document refused, a lost connection):
// POS and PIX payments, which the program cannot undo, and card approvals the card driver still
// holds unconfirmed. The next payment dialog of the same sale takes them over, shown as paid,
// instead of charging again; the closing that succeeds confirms the card approval it kept.
#include "core/Exceptions.h"
#include "foundation/ConfigIni.h"
#include "payments/tef/TEF.h"
#include "sales/PagamentoBalcao.h"

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace vendas {

namespace {

// The card approval of the line is still pending at the card driver (neither confirmed nor undone).
bool AprovacaoTEFPendente(const TFormaPgtoDto &l)
{
  tef::ATEF *d = tef::TEFAtivo();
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
  return a.PIX() || (a.TEF() && a.TipoIntegracao() == 2) || (a.TEF() && AprovacaoTEFPendente(a));
}

} // namespace

Currency TPagamentoBalcao::ManterCobrancasAnteriores()
{
  const TListaFormaPgto *anteriores = std::exchange(CobrancasAnteriores, nullptr);
  Currency total;
  if (!anteriores || anteriores == fLista.get())
    return total;
  int parcela = 0;
  for (const TFormaPgtoDto *a : *anteriores) {
    if (!a || !Recebida(*a))
      continue;
    if (a->Tipo() == TTipoFormaPgto::Parcela) {
      const qsizetype tipo = std::find_if(TiposParcela.cbegin(), TiposParcela.cend(),
                                          [a](const TFormaPgtoDto *t) { return t->CodTipoPg() == a->CodTipoPg(); })
                             - TiposParcela.cbegin();
      if (parcela >= kParcelas || tipo >= TiposParcela.size())
        throw Exception(u"O pagamento "_s + a->Descricao() + u" já recebido não cabe nesta venda."_s);
      TLinhaParcela &p = Parcela[parcela++];
      p = TLinhaParcela{true, int(tipo), a->QtdeParcelas(), Texto(a->Valor()), a->Vencimento(), true};
      fLista->Add(fDono.Adotar(a->Clone()));
      total += a->Valor();
      continue;
    }
    qsizetype n = 0;
    while (n < fQtdeTipos && (fLista->GetObject(n)->CodTipoPg() != a->CodTipoPg() || fLista->GetObject(n)->TrasacaoEfetuada()))
      ++n;
    if (n >= fQtdeTipos || n >= kSlots)
      throw Exception(u"O pagamento "_s + a->Descricao() + u" já recebido não cabe nesta venda."_s);
    fLista->Substituir(n, fDono.Adotar(a->Clone()));
    ValRec[n] = Texto(a->Valor());
    ValRecSomenteLeitura[n] = true;
    total += a->Valor();
  }
  return total;
}

} // namespace vendas
