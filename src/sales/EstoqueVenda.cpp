// Whether a sale would take a product below zero stock: against each product's single stock
// figure, or, with several stock places, against the stock of the item's place computed from the
// issued movements. Reads only; every value is bound.
#include "sales/Venda.h"

#include "foundation/Configuracoes.h"
#include "core/Exceptions.h"
#include "core/Numeros.h"
#include "foundation/ValoresProcesso.h"
#include "data/Valores.h"
#include "data/qmc/DtoVenda.h"
#include "sales/BloVendas.h"
#include "stock/Estoque.h"

#include <QSqlQuery>
#include <map>

namespace vendas {

namespace {

// One entry per product, in the order of its first item, with the quantities added up.
struct TEntradaEstoque
{
  int32_t IdItem = 0;
  int64_t IdProduto = 0;
  int32_t IdEstoque = 0;
  Currency Qtde;
};

std::vector<TEntradaEstoque> ListaEstoqueVenda(const uDtoVenda::TVendaDto &v)
{
  std::vector<TEntradaEstoque> r;
  std::map<int64_t, size_t> pos;
  for (const auto &i : v.Itens()) {
    if (!i || i->Cancelado() == u"S")
      continue;
    const auto it = pos.find(i->IdProduto());
    if (it != pos.end()) {
      r[it->second].Qtde += i->Qtde();
      continue;
    }
    pos.emplace(i->IdProduto(), r.size());
    r.push_back({i->IdItem(), i->IdProduto(), i->IdEstoque(), i->Qtde()});
  }
  return r;
}

bool ParticipaEstoque(const QString &tpManufatura, bool producaoPropria)
{
  return tpManufatura == u"T" || (tpManufatura == u"P" && producaoPropria);
}

QString MensagemEstoque(const TEntradaEstoque &e, const QString &nome, Currency estoque)
{
  Currency excesso = e.Qtde - estoque;
  if (excesso < Currency())
    excesso = Currency() - excesso;
  return QStringLiteral("A venda ultrapassou o estoque do item %1 produto [%2] %3 em %4")
      .arg(e.IdItem)
      .arg(e.IdProduto)
      .arg(nome, ValorTexto(excesso));
}

} // namespace

TReturnBoolean TVenda::VerificarEstoque()
{
  ChecarVenda();
  TReturnBoolean r;
  r.Clear();
  try {
    if (!movimentos::ConfigBooleana(QStringLiteral("InfoGeral"), QStringLiteral("BloquearEstoqueNegativo"), true,
                                    fConector)) {
      r.HasError = false;
      r.Value = true;
      return r;
    }
    return uEstoque::EstoqueMultiplo(fConector) ? VerificarEstoquePorLocal() : VerificarEstoqueGeral();
  } catch (const std::exception &e) {
    r.HasError = true;
    r.Value = false;
    r.Mensage = ExceptionMessage(e);
  }
  return r;
}

TReturnBoolean TVenda::VerificarEstoqueGeral()
{
  TReturnBoolean r;
  r.Clear();
  const auto lista = ListaEstoqueVenda(*GetDados());
  if (!lista.empty()) {
    const bool propria =
        GetConfig(QStringLiteral("Estoque"), QStringLiteral("CALCULAR_PRODUCAO_PROPRIA"), QStringLiteral("N"), fConector)
            .toString() == u"S";
    QStringList marcas;
    QVariantList ids;
    for (const auto &e : lista) {
      marcas << QStringLiteral("?");
      ids << QVariant::fromValue<qlonglong>(e.IdProduto);
    }
    QSqlQuery q = movimentos::ExecutarSql(
        fConector,
        QStringLiteral("SELECT p.idProduto, p.nome, p.tpManufatura, COALESCE(pe.estoque, 0) AS estoque "
                       "FROM produtos p LEFT JOIN produtos_estoque pe ON pe.idProduto = p.idProduto "
                       "WHERE p.idProduto IN (") +
            marcas.join(u", ") + u')',
        ids);
    struct TLinha
    {
      QString nome, tp;
      Currency estoque;
    };
    std::map<int64_t, TLinha> produtos;
    while (q.next())
      produtos.emplace(q.value(0).toLongLong(),
                       TLinha{q.value(1).toString(), q.value(2).toString(), LerMoedaSql(q.value(3))});
    for (const auto &e : lista) {
      const auto it = produtos.find(e.IdProduto);
      if (it == produtos.end() || !ParticipaEstoque(it->second.tp, propria))
        continue;
      if (e.Qtde > it->second.estoque) {
        r.Mensage = MensagemEstoque(e, it->second.nome, it->second.estoque);
        return r;
      }
    }
  }
  r.HasError = false;
  r.Value = true;
  return r;
}

TReturnBoolean TVenda::VerificarEstoquePorLocal()
{
  TReturnBoolean r;
  r.Clear();
  const auto lista = ListaEstoqueVenda(*GetDados());
  const bool propria =
      GetConfig(QStringLiteral("Estoque"), QStringLiteral("CALCULAR_PRODUCAO_PROPRIA"), QStringLiteral("N"), fConector)
          .toString() == u"S";
  QSqlQuery q(fConector);
  const QString sql = TVenda::SqlEstoquePorLocal();
  for (const auto &e : lista) {
    q = movimentos::ExecutarSql(fConector, sql,
                                {QVariant::fromValue<qlonglong>(e.IdProduto), e.IdEstoque,
                                 QVariant::fromValue<qlonglong>(e.IdProduto), e.IdEstoque,
                                 QVariant::fromValue<qlonglong>(e.IdProduto)});
    if (!q.next())
      continue;
    const Currency estoque = LerMoedaSql(q.value(3));
    if (ParticipaEstoque(q.value(2).toString(), propria) && e.Qtde > estoque) {
      r.Mensage = MensagemEstoque(e, q.value(1).toString(), estoque);
      return r;
    }
  }
  r.HasError = false;
  r.Value = true;
  return r;
}

QString TVenda::SqlEstoquePorLocal()
{
  // A: the issued movement items of the product in the place whose CFOP moves stock (or that have
  // none), incoming added and outgoing subtracted; B: the composition quantities of that place.
  return QStringLiteral(
      "SELECT p.idProduto, p.nome, p.tpManufatura, "
      "CASE WHEN COALESCE((SELECT c.valor FROM configuracoes c WHERE c.grupo = 'ESTOQUE' "
      "AND c.chave = 'CALCULAR_PRODUCAO_PROPRIA' LIMIT 1), 'N') = 'N' AND p.tpManufatura <> 'T' THEN 0 ELSE "
      "COALESCE((SELECT SUM(CASE WHEN m.modoMov = 'E' THEN i.qtde ELSE -i.qtde END) FROM itens i "
      "JOIN movimentacao m ON m.idMovimentacao = i.idMovimentacao "
      "LEFT JOIN cfops cf ON cf.codCfop = i.codCfop "
      "WHERE i.idProduto = ? AND i.idEstoque = ? AND i.cancelado = 'N' AND m.stMov = 'E' "
      "AND (cf.estoque = 0 OR i.codCfop IS NULL OR i.codCfop = '')), 0) - "
      "COALESCE((SELECT SUM(ic.qtde) FROM itens_composicao ic WHERE ic.idProduto = ? AND ic.idEstoque = ?), 0) "
      "END AS Estoque FROM produtos p WHERE p.idProduto = ?");
}

} // namespace vendas
