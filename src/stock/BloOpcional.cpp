/*
 * Reads and replaces the links between one product and its options. The product id is state set
 * beforehand through SetIdProduto: GetOpcionais turns the stored links into a checked flag per
 * option, and SetOpcionais takes a list of the same shape back and stores what is checked.
 */
#include "stock/BloOpcional.h"

#include "core/Exceptions.h"
#include "platform/db/Transacao.h"
#include "stock/ApoioEstoque.h"

namespace uBloOpcional {

TOpcionalBlo::TOpcionalBlo(const QSqlDatabase &conexao) : fConexao(conexao)
{
  if (!fConexao.isValid())
    throw EParamError(QStringLiteral("Informe um conector"));
}

std::unique_ptr<TListaOpcionaisDto> TOpcionalBlo::GetOpcionais() const
{
  auto lista = std::make_unique<TListaOpcionaisDto>();
  // EXISTS rather than a join keeps one row per option, even if the same link were stored twice.
  QSqlQuery q = uEstoqueApoio::Executar(fConexao,
      QStringLiteral("SELECT p.idProduto, p.nome, "
                     "EXISTS (SELECT 1 FROM produtos_opcionais po WHERE po.idProduto = :id "
                     "AND po.idOpcional = p.idProduto) AS marcado "
                     "FROM produtos p WHERE p.tpOpcional = 'S' ORDER BY p.idProduto"),
      {{"id", qint64(fIdProduto)}});
  while (q.next()) {
    auto o = std::make_unique<TOpcionalDto>();
    o->SetIdProduto(q.value(0).toLongLong());
    o->SetNome(q.value(1).toString());
    o->SetChecked(q.value(2).toInt() != 0);
    lista->Add(o.release());
  }
  q.finish();
  return lista;
}

void TOpcionalBlo::SetOpcionais(const TListaOpcionaisDto &lista)
{
  if (fIdProduto == 0)
    throw EPropertyError(QStringLiteral("Informe a ID do produto"));
  TTransacao transacao(fConexao);
  uEstoqueApoio::Executar(fConexao, QStringLiteral("DELETE FROM produtos_opcionais WHERE idProduto = :id"),
                          {{"id", qint64(fIdProduto)}});
  // Unchecked entries need no statement, because the delete above has already removed their links;
  // an empty list therefore leaves the product without options.
  for (const auto &o : lista)
    if (o->Checked())
      uEstoqueApoio::Executar(fConexao,
          QStringLiteral("INSERT INTO produtos_opcionais (idProduto, idOpcional) VALUES (:p, :o)"),
          {{"p", qint64(fIdProduto)}, {"o", qint64(o->IdProduto())}});
  transacao.commit();
}

} // namespace uBloOpcional
