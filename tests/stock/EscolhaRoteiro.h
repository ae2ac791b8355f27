#pragma once
// A scripted operator for the product, stock-place and price-table lists of the lookup: answers
// from queues and records what each list was asked to show.
#include "stock/Estoque.h"

#include <QList>
#include <QQueue>
#include <QVariantMap>
#include <optional>

class EscolhaRoteiro final : public uEstoque::IEscolhaEstoque
{
public:
  // Installs a fresh one as the lookup's chooser and returns it (the lookup owns it).
  static EscolhaRoteiro &Instalar()
  {
    auto e = std::make_unique<EscolhaRoteiro>();
    EscolhaRoteiro &r = *e;
    uEstoque::InstalarEscolhaEstoque(std::move(e));
    return r;
  }

  // Row index to choose in the product list (-1 cancels); the rows shown are recorded.
  QQueue<int> Produtos;
  QQueue<std::optional<int>> Estoques;
  QQueue<std::optional<int>> Tabelas;

  QList<QList<QVariantMap>> ListasProdutos; // the rows each product list showed
  QList<bool> EmBranco;
  int ListasEstoque = 0;
  QList<int> PreselecoesTabela;

  std::optional<QVariantMap> EscolherProduto(const uEstoque::TPedidoListaProdutos &pedido) override
  {
    const QList<QVariantMap> linhas = pedido.Executar(QStringLiteral("%"), 0);
    ListasProdutos << linhas;
    EmBranco << pedido.EmBranco;
    const int i = Produtos.isEmpty() ? -1 : Produtos.dequeue();
    if (i < 0 || i >= linhas.size())
      return std::nullopt;
    return linhas.at(i);
  }
  std::optional<int> EscolherEstoque(QObject *, const QSqlDatabase &) override
  {
    ++ListasEstoque;
    return Estoques.isEmpty() ? std::nullopt : Estoques.dequeue();
  }
  std::optional<int> EscolherTabelaPreco(QObject *, const QSqlDatabase &, int preselecionada) override
  {
    PreselecoesTabela << preselecionada;
    return Tabelas.isEmpty() ? std::nullopt : Tabelas.dequeue();
  }
};
