#pragma once
// What closing an order hands to the counter sale, and the seam through which the order core opens
// the counter-sale screen: the core holds no screen, so the program installs the one opener (over
// that screen) and tests install a recorder. The core calls it only after its unit of work has
// committed, so the counter sale always starts from the committed order.
#include "core/Currency.h"
#include "foundation/TipoComissao.h"
#include "data/qmc/DtoQmc.h"

#include <QSqlDatabase>
#include <cstdint>
#include <memory>

struct TParametros
{
  TTipoQmc Tipo = tpMesa;
  uint8_t TipoDelivery = 0;
  int64_t IdVenda = 0;
  int32_t IdEntregador = 0;
  bool PagamentoParcial = false;
  // The service or delivery fee has been settled here.
  bool TaxaServico = false;
  TTipoComissao TipoComissao = TTipoComissao::Normal;
  Currency PercentTaxa;
  Currency ValorTaxa;

  void Clear() { *this = TParametros(); }
};

// What the counter-sale screen receives, field by field as the screen names them.
struct TAberturaVendaBalcao
{
  // The connection the screen's new sale object (mode VendaBalcao) works on.
  QSqlDatabase Conector;
  int32_t fIdQmc = 0;
  // Only for a delivery to be delivered: the courier and fDelivery true.
  int32_t fIdEntregador = 0;
  bool fDelivery = false;
  bool bTaxaServico = false;
  TTipoComissao fTipoComissao = TTipoComissao::Mesa;
  Currency fPercentTaxa;
  Currency fValorTaxa;
  // The screen closes itself after the sale.
  bool fAutoFechar = true;
  // btnVendas, BtnCancel and BtnCacelaItem are disabled.
  bool DesabilitarBotoes = true;
  // AbrirVenda(idVenda, true, PagamentoParcial).
  int64_t idVenda = 0;
  bool PagamentoParcial = false;
};

// The values of a closed order p for the screen: the courier only for a delivery to be delivered,
// the fees, auto-close on; idQmc marks the screen's sale as an order's, desabilitarBotoes as the
// field says.
TAberturaVendaBalcao AberturaDoFechamento(const TParametros &p, const QSqlDatabase &conector, int32_t idQmc,
                                          bool desabilitarBotoes);

class IAbridorVendaBalcao
{
public:
  virtual ~IAbridorVendaBalcao() = default;
  // Gets (or creates) the counter-sale screen, hands it the values and calls its AbrirVenda.
  virtual void AbrirVendaBalcao(const TAberturaVendaBalcao &abertura) = 0;
};

// Installs the opener (null: none; the previous one is freed).
void InstalarAbridorVendaBalcao(std::unique_ptr<IAbridorVendaBalcao> abridor);
IAbridorVendaBalcao *AbridorVendaBalcao();
