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
