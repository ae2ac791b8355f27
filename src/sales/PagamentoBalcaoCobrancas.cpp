// The POS and PIX payments a failed closing left with the sale: the program cannot undo them, so
// the next payment dialog of the same sale takes them over instead of charging again.
#include "core/Exceptions.h"
#include "sales/PagamentoBalcao.h"

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace vendas {

Currency TPagamentoBalcao::ManterCobrancasAnteriores()
{
  const TListaFormaPgto *anteriores = std::exchange(CobrancasAnteriores, nullptr);
  Currency total;
  if (!anteriores || anteriores == fLista.get())
    return total;
  int parcela = 0;
  for (const TFormaPgtoDto *a : *anteriores) {
    if (!a || !a->TrasacaoEfetuada() || a->Valor() <= Currency() || !(a->PIX() || (a->TEF() && a->TipoIntegracao() == 2)))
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
