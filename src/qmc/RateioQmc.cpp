#include "qmc/RateioQmc.h"

#include "core/Exceptions.h"
#include "data/qmc/ConsultaQmc.h"
#include "data/qmc/DtoItem.h"

void RatearValorItens(TListaItensDto &itens, TRateioQmc tipo, Currency valor, bool Zerar)
{
  if (!Zerar && valor == Currency())
    return;
  Currency base;
  for (const auto &item : itens)
    base += item->GetTotal(true, true);
  if (base == Currency()) {
    if (valor == Currency())
      return;
    throw EParamError(QStringLiteral("Não há valor nos itens para ratear."));
  }
  const Currency razao = valor / base;
  const int decimais = Zerar ? 3 : 2;
  const bool acrescimo = tipo == TRateioQmc::Acrescimo;

  Currency acumulado;
  TItemDto *maior = nullptr;
  for (const auto &item : itens) {
    const Currency parte = (razao * item->GetSubTotal()).Arredondado(decimais);
    if (Zerar) {
      item->SetValAcrescimo({});
      item->SetValDesconto({});
    }
    if (acumulado > valor)
      break;
    if (acrescimo)
      item->SetValAcrescimo(parte);
    else
      item->SetValDesconto(parte);
    acumulado += parte;
    if (!maior || item->GetSubTotal() > maior->GetSubTotal())
      maior = item.get();
    for (const auto &opcional : item->Opcionais()) {
      const Currency parteOpcional = (razao * opcional->GetSubTotal()).Arredondado(decimais);
      if (Zerar) {
        opcional->SetAcrescimo({});
        opcional->SetDesconto({});
      }
      if (acumulado > valor)
        break;
      if (acrescimo)
        opcional->SetAcrescimo(parteOpcional);
      else
        opcional->SetDesconto(parteOpcional);
      acumulado += parteOpcional;
    }
  }
  if (maior && acumulado != valor) {
    if (acrescimo)
      maior->SetValAcrescimo(maior->ValAcrescimo() + valor - acumulado);
    else
      maior->SetValDesconto(maior->ValDesconto() + valor - acumulado);
  }
}
