#include "fiscal/nfe/ContasNFe.h"

#include "core/Rateamento.h"

namespace emissaonfe {

TConta *TLstContas::Add()
{
  fContas.push_back(std::make_unique<TConta>());
  return fContas.back().get();
}

Currency TLstContas::GetTotalConta() const
{
  Currency t;
  for (const auto &c : fContas)
    t += c->Valor();
  return t;
}

Currency TLstContas::GetAVistaConta() const
{
  Currency t;
  for (const auto &c : fContas)
    if (c->AVista())
      t += c->Valor();
  return t;
}

Currency TLstContas::GetAPrazoConta() const
{
  Currency t;
  for (const auto &c : fContas)
    if (!c->AVista())
      t += c->Valor();
  return t;
}

void TLstContas::RatiarContas()
{
  if (fContas.empty() || GetTotalConta() == fTotalNota)
    return;
  TRateamento r;
  r.SetQtdeDecimais(-2);
  for (const auto &c : fContas)
    r.AddValor(c->ValorRef());
  r.Ratear(fTotalNota - GetTotalConta());
}

} // namespace emissaonfe
