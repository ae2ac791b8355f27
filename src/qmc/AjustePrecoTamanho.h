#pragma once
// The bulk repricing of products sold in pizza sizes: every active product with a size price, its
// base price and its price in each size as a whole pizza (slices times the slice price; an option
// product's size price as it is), written back in one unit of work.
#include "core/Currency.h"
#include "stock/DtoTamanho.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <memory>
#include <optional>

namespace uAjustePreco {

struct TLinhaAjuste
{
  qint64 idProduto = 0;
  QString nome;
  Currency preco;
  // One per size of the screen's list, in its order; empty where the product is not sold.
  QList<std::optional<Currency>> tamanhos;
  Currency estoque;
  QString grupo;
  bool opcional = false;
};

// A size's column name: its name without special characters, trimmed, blanks as "_".
QString NomeColunaTamanho(const QString &nome);

class TAjustePreco
{
public:
  // The sizes are read once, here.
  explicit TAjustePreco(const QSqlDatabase &conexao);

  const uDtoTamanho::TListaTamamhosDto &Tamanhos() const { return *fTamanhos; }
  // idGrupo 0: every group. By product id.
  QList<TLinhaAjuste> CarregarProdutos(int idGrupo) const;
  // Base prices and size prices of every line, committed together; a size of 0 slices or a
  // failing statement undoes the whole save and raises with the operation's name.
  void Salvar(const QList<TLinhaAjuste> &linhas);

private:
  void AtualizarPreco(const TLinhaAjuste &linha);
  void AtualizarPrecoTamanho(const TLinhaAjuste &linha, const uDtoTamanho::TTamanhoDto &tamanho, Currency valor);

  QSqlDatabase fConexao;
  std::unique_ptr<uDtoTamanho::TListaTamamhosDto> fTamanhos;
};

} // namespace uAjustePreco
