// The product movement history, registered for the main menu's "Movimentação dos Produtos".
#include "platform/ui/RegistroTelas.h"
#include "stock/screens/UfrmMovimentacaoProduto.h"

namespace {

[[maybe_unused]] const bool TelasKardexRegistradas = [] {
  RegistrarTela(QStringLiteral("TfrmMovimentacaoProduto"),
                [](QWidget *pai) -> QWidget * { return new TfrmMovimentacaoProduto(pai); });
  return true;
}();

} // namespace
