/*
 * Answers the stock subsystem's lookups with modal dialogs. Each method builds its list on the
 * stack, runs it and returns an empty optional unless the operator accepts a usable row, so
 * callers handle one "nothing chosen" result. The product lookup takes its query from the request,
 * while the other two return just an id.
 */
#include "stock/screens/EscolhaEstoqueQt.h"

#include "foundation/screens/UlstAuxiliar.h"
#include "stock/screens/UfrmTabelaEstoque.h"
#include "stock/screens/UfrmTabelaPreco.h"

#include <QApplication>

namespace {

QWidget *DonoDaLista(QObject *dono)
{
  // An owner that isn't a widget, or is null, falls back to the active window so the dialog still
  // gets a parent where one exists.
  if (auto *w = qobject_cast<QWidget *>(dono))
    return w;
  return QApplication::activeWindow();
}

} // namespace

std::optional<QVariantMap> TEscolhaEstoqueQt::EscolherProduto(const uEstoque::TPedidoListaProdutos &pedido)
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
  // The row is copied out by column caption, since the query is closed and the list destroyed on
  // return.
  QVariantMap linha;
  for (int i = 0; i < lista.zrqAuxiliar->FieldCount(); ++i) {
    const TField &campo = lista.zrqAuxiliar->Fields(i);
    linha.insert(campo.FieldName(), campo.Value());
  }
  lista.zrqAuxiliar->Close();
  return linha;
}

std::optional<int> TEscolhaEstoqueQt::EscolherEstoque(QObject *dono, const QSqlDatabase &conexao)
{
  TfrmTabelaEstoque lista(DonoDaLista(dono), conexao);
  // A negative id counts as no choice, while 0 is returned as a valid one.
  if (lista.exec() != QDialog::Accepted || lista.IdEscolhido() < 0)
    return std::nullopt;
  return lista.IdEscolhido();
}

std::optional<int> TEscolhaEstoqueQt::EscolherTabelaPreco(QObject *dono, const QSqlDatabase &conexao, int preselecionada)
{
  TfrmTabelaPreco lista(DonoDaLista(dono), conexao, preselecionada);
  if (lista.exec() != QDialog::Accepted || lista.IdEscolhido() < 0)
    return std::nullopt;
  return lista.IdEscolhido();
}
