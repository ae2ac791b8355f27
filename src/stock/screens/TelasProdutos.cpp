// The product register's screens, registered for the main menu's "Cadastro" items, and the Qt
// lists of the stock lookups with the promotion and price-table lists they open.
#include "platform/ui/RegistroTelas.h"
#include "stock/screens/EscolhaEstoqueQt.h"
#include "stock/screens/UfchProdutos.h"
#include "stock/screens/UfrmGeracaoCompras.h"
#include "stock/screens/UfrmGerarArquivos.h"
#include "stock/screens/UfrmGrupoProdutos.h"
#include "stock/screens/UlstGrupoProdutos.h"
#include "stock/screens/UlstPromocao.h"
#include "stock/screens/UlstProtudos.h"
#include "stock/screens/UlstTabelaPrecos.h"

namespace {

[[maybe_unused]] const bool TelasProdutosRegistradas = [] {
  RegistrarTela(QStringLiteral("TlstGrupoProdutos"), [](QWidget *pai) -> QWidget * { return new TlstGrupoProdutos(pai); });
  RegistrarTela(QStringLiteral("TlstProtudos"), [](QWidget *pai) -> QWidget * { return new TlstProtudos(pai); });
  // The correction links of the accounting export open the record on its own.
  RegistrarTela(QStringLiteral("TfchProdutos"), [](QWidget *pai) -> QWidget * { return new TfchProdutos(pai); });
  RegistrarTela(QStringLiteral("TfrmGrupoProdutos"), [](QWidget *pai) -> QWidget * { return new TfrmGrupoProdutos(pai); });
  RegistrarTela(QStringLiteral("TfrmGeracaoCompras"), [](QWidget *pai) -> QWidget * { return new TfrmGeracaoCompras(pai); });
  RegistrarTelaModal(QStringLiteral("TfrmGerarArquivos"), &TfrmGerarArquivos::Executar);
  uEstoque::InstalarEscolhaEstoque(std::make_unique<TEscolhaEstoqueQt>());
  RegistrarTela(QStringLiteral("TlstPromocao"), [](QWidget *pai) -> QWidget * { return new TlstPromocao(pai); });
  RegistrarTela(QStringLiteral("TlstTabelaPrecos"), [](QWidget *pai) -> QWidget * { return new TlstTabelaPrecos(pai); });
  return true;
}();

} // namespace
