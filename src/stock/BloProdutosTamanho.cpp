/*
 * Converts between the slice price that is stored per product and size and the whole-pizza price
 * that is edited. GetTamanhos multiplies on the way out and SetTamanhos divides on the way in,
 * both for the id set beforehand through SetIdProduto.
 */
#include "stock/BloProdutosTamanho.h"

#include "data/Campos.h"
#include "core/Exceptions.h"
#include "platform/db/Transacao.h"
#include "stock/ApoioEstoque.h"

namespace uBloProdutosTamanho {

using uDtoProdutosTamanho::TListaProdutosTamanhoDto;
using uDtoProdutosTamanho::TProdutosTamanhoDto;

TProdutosTamanhoBlo::TProdutosTamanhoBlo(const QSqlDatabase &conexao) : fConexao(conexao)
{
  if (!fConexao.isValid())
    throw EParamError(QStringLiteral("Informe um conector"));
}

std::unique_ptr<TListaProdutosTamanhoDto> TProdutosTamanhoBlo::GetTamanhos() const
{
  auto lista = std::make_unique<TListaProdutosTamanhoDto>();
  // The product is tested in the join condition, not in a WHERE, so a size without a price for it
  // still comes back, with null price columns.
  QSqlQuery q = uEstoqueApoio::Executar(fConexao,
      QStringLiteral("SELECT t.idTamanho, t.nome, t.qtdeFatias, pt.valor, pt.idProduto FROM tamanho t "
                     "LEFT JOIN produtos_tamanho pt ON pt.idTamanho = t.idTamanho AND pt.idProduto = :id "
                     "ORDER BY t.idTamanho"),
      {{"id", qint64(fIdProduto)}});
  while (q.next()) {
    auto t = std::make_unique<TProdutosTamanhoDto>();
    t->SetIdProduto(fIdProduto);
    t->SetIdTamanho(q.value(0).toInt());
    t->SetNome(q.value(1).toString());
    t->SetQtdeFatias(q.value(2).toInt());
    t->SetValorFatia(uEstoqueApoio::MoedaDe(q.value(3)));
    // A slice at 3.3333 in a size of 8 gives 26.6664, shown as 26.67.
    t->SetValorPizza((t->ValorFatia() * int64_t(t->QtdeFatias())).Arredondado(2));
    // The joined product id tells whether a price row exists, so a row whose valor is null still
    // counts as checked.
    t->SetChecked(!q.value(4).isNull());
    lista->Add(t.release());
  }
  q.finish();
  return lista;
}

void TProdutosTamanhoBlo::SetTamanhos(const TListaProdutosTamanhoDto *lista)
{
  if (fIdProduto == 0)
    throw EPropertyError(QStringLiteral("Informe a ID do produto"));
  const auto apagar = [this] {
    uEstoqueApoio::Executar(fConexao, QStringLiteral("DELETE FROM produtos_tamanho WHERE idProduto = :id"),
                            {{"id", qint64(fIdProduto)}});
  };
  if (!lista) {
    // No list: the deletion waits for the caller's commit.
    apagar();
    return;
  }
  // The deletion and the new rows are one unit: a failure (a size of 0 slices) undoes both.
  TTransacao transacao(fConexao);
  apagar();
  for (const auto &t : *lista) {
    if (!t->Checked())
      continue;
    if (t->QtdeFatias() <= 0)
      throw EZeroDivide();
    // Four decimals keep the typed price through the round trip: 40.00 over 12 slices is stored as
    // 3.3333, and 3.3333 x 12 = 39.9996 reads back as 40.00.
    const Currency fatia = (t->ValorPizza() / int64_t(t->QtdeFatias())).Arredondado(4);
    uEstoqueApoio::Executar(fConexao,
        QStringLiteral("INSERT INTO produtos_tamanho (idProduto, idTamanho, valor) VALUES (:p, :t, :v)"),
        {{"p", qint64(fIdProduto)}, {"t", t->IdTamanho()}, {"v", fatia.ToString()}});
  }
  transacao.commit();
}

} // namespace uBloProdutosTamanho
