/*
 * Holds the one installed counter-sale opener and turns a closed order's values into the record
 * that opener receives. AbridorVendaBalcao returns null until an opener is installed, so callers
 * have to check it.
 */
#include "qmc/AberturaVendaBalcao.h"

namespace {

std::unique_ptr<IAbridorVendaBalcao> &AbridorInstalado()
{
  static std::unique_ptr<IAbridorVendaBalcao> abridor;
  return abridor;
}

} // namespace

void InstalarAbridorVendaBalcao(std::unique_ptr<IAbridorVendaBalcao> abridor)
{
  AbridorInstalado() = std::move(abridor);
}

IAbridorVendaBalcao *AbridorVendaBalcao() { return AbridorInstalado().get(); }

TAberturaVendaBalcao AberturaDoFechamento(const TParametros &p, const QSqlDatabase &conector, int32_t idQmc,
                                          bool desabilitarBotoes)
{
  TAberturaVendaBalcao a;
  a.Conector = conector;
  a.fIdQmc = idQmc;
  // Any other order, even a tpDelivery one of another TipoDelivery, keeps courier 0 and fDelivery
  // false.
  if (p.Tipo == tpDelivery && p.TipoDelivery == TipoDeliveryQmc::Entregar) {
    a.fIdEntregador = p.IdEntregador;
    a.fDelivery = true;
  }
  a.bTaxaServico = p.TaxaServico;
  a.fTipoComissao = p.TipoComissao;
  a.fPercentTaxa = p.PercentTaxa;
  a.fValorTaxa = p.ValorTaxa;
  a.fAutoFechar = true;
  a.DesabilitarBotoes = desabilitarBotoes;
  a.idVenda = p.IdVenda;
  a.PagamentoParcial = p.PagamentoParcial;
  return a;
}
