#pragma once
// A sale's commissions and postings: the commission amounts and their spreading over the payment
// lines, the accounts of the payment lines, the payables of the third parties' commission and the
// RT amount, the commission rows of the table, item and shared modes, and the re-linking of the
// advance payments. Nothing here commits: it runs in the closing's unit of work.
#include "core/Retornos.h"
#include "data/ConstantesFinanceiro.h"

#include <cstdint>

namespace vendas {

class TValoresVenda;
class TListaComissaoDto;

class TComissaoVenda
{
public:
  explicit TComissaoVenda(TValoresVenda &venda) : fVenda(venda) {}

  void CalcularComissao();
  void RatearComissao();
  TReturnInt64 LancarContas(financeiro::TTipoOrigem origem, int64_t idOrigem);
  TReturnBoolean LancarComissaoTerceiros(financeiro::TTipoOrigem origem, int64_t idOrigem);
  TReturnBoolean LancarRT(financeiro::TTipoOrigem origem, int64_t idOrigem);
  TReturnBoolean GravarComissaoMesa(int64_t idConta);
  TReturnBoolean GravarComissaoItem(int64_t idConta);
  TReturnBoolean GravarComissaoCompartilhada(int64_t idConta);
  TReturnBoolean VincularContas(financeiro::TTipoOrigem origem, int64_t idOrigem);

private:
  // The entry and cash lines posted as paid: the plan's choice in mode Pedidos, else the station's.
  bool BaixaAutomatica() const;
  TReturnBoolean GravarLinhasComissao(const TListaComissaoDto &linhas);

  TValoresVenda &fVenda;
};

} // namespace vendas
