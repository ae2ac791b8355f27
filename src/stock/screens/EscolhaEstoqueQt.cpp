// The Qt lists of the product and price lookup, installed when this library loads, and the
// stock screens registered for the main menu.
#include "foundation/screens/UlstAuxiliar.h"
#include "platform/ui/RegistroTelas.h"
#include "stock/Estoque.h"
#include "stock/screens/UfrmTabelaEstoque.h"
#include "stock/screens/UfrmTabelaPreco.h"
#include "stock/screens/UlstPromocao.h"
#include "stock/screens/UlstTabelaPrecos.h"

#include <QApplication>

namespace {

QWidget *DonoDaLista(QObject *dono)
{
  if (auto *w = qobject_cast<QWidget *>(dono))
    return w;
  return QApplication::activeWindow();
}

class TEscolhaEstoqueQt final : public uEstoque::IEscolhaEstoque
{
public:
  std::optional<QVariantMap> EscolherProduto(const uEstoque::TPedidoListaProdutos &pedido) override
  {
    TlstAuxiliar lista(DonoDaLista(pedido.Dono), pedido.Conexao, false);
    lista.setWindowTitle(pedido.Titulo);
    for (auto it = pedido.Parametros.cbegin(); it != pedido.Parametros.cend(); ++it)
      lista.zrqAuxiliar->SetParam(it.key(), it.value());
    lista.zrqAuxiliar->SetSQLLines(pedido.Linhas);
    for (const QString &campo : pedido.Ocultar)
      lista.SetOcultarCampo(campo);
    if (pedido.EmBranco)
      lista.SetEmBranco();
    lista.Open();
    if (lista.exec() != QDialog::Accepted || !lista.zrqAuxiliar->Active() || lista.zrqAuxiliar->IsEmpty())
      return std::nullopt;
    QVariantMap linha;
    for (int i = 0; i < lista.zrqAuxiliar->FieldCount(); ++i) {
      const TField &campo = lista.zrqAuxiliar->Fields(i);
      linha.insert(campo.FieldName(), campo.Value());
    }
    lista.zrqAuxiliar->Close();
    return linha;
  }
  std::optional<int> EscolherEstoque(QObject *dono, const QSqlDatabase &conexao) override
  {
    TfrmTabelaEstoque lista(DonoDaLista(dono), conexao);
    if (lista.exec() != QDialog::Accepted || lista.IdEscolhido() < 0)
      return std::nullopt;
    return lista.IdEscolhido();
  }
  std::optional<int> EscolherTabelaPreco(QObject *dono, const QSqlDatabase &conexao, int preselecionada) override
  {
    TfrmTabelaPreco lista(DonoDaLista(dono), conexao, preselecionada);
    if (lista.exec() != QDialog::Accepted || lista.IdEscolhido() < 0)
      return std::nullopt;
    return lista.IdEscolhido();
  }
};

[[maybe_unused]] const bool EscolhaEstoqueInstalada = [] {
  uEstoque::InstalarEscolhaEstoque(std::make_unique<TEscolhaEstoqueQt>());
  RegistrarTela(QStringLiteral("TlstPromocao"), [](QWidget *pai) -> QWidget * { return new TlstPromocao(pai); });
  RegistrarTela(QStringLiteral("TlstTabelaPrecos"), [](QWidget *pai) -> QWidget * { return new TlstTabelaPrecos(pai); });
  return true;
}();

} // namespace
