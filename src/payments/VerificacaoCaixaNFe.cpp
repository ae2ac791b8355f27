// The NF-e movement screen asks the cash register whether the chosen box is open before it
// generates the note's accounts; the movements stand below the cash register, so it is filled in here.
#include "foundation/DM1.h"
#include "movements/MovimentacaoNFeTotais.h"
#include "payments/ControleCaixa.h"

namespace {

[[maybe_unused]] const bool VerificacaoCaixaNFeInstalada = [] {
  movimentos::VerificarCaixaNFe = [](int idCaixa) {
    return TControleCaixa::GetInstance(TConnectionFactory::GetInstance())->VerificarCaixa(idCaixa, -1, true);
  };
  return true;
}();

} // namespace
