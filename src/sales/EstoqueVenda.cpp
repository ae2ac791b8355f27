#include "sales/EstoqueVenda.h"

#include "foundation/Configuracoes.h"
#include "core/Exceptions.h"
#include "core/Numeros.h"
#include "foundation/ValoresProcesso.h"
#include "data/Valores.h"
#include "data/qmc/DtoVenda.h"
#include "sales/BloVendas.h"
#include "sales/ValoresVenda.h"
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

// Products of own production take part in the stock check only when the stock settings say so.
bool ProducaoPropriaEstoque(const QSqlDatabase &con)
{
  return GetConfig(QStringLiteral("Estoque"), QStringLiteral("CALCULAR_PRODUCAO_PROPRIA"), QStringLiteral("N"), con)
             .toString() == u"S";
}

} // namespace

TReturnBoolean TEstoqueVenda::VerificarEstoque() const
{
  fVenda.ChecarVenda();
  TReturnBoolean r;
  r.Clear();
  try {
    if (!movimentos::ConfigBooleana(QStringLiteral("InfoGeral"), QStringLiteral("BloquearEstoqueNegativo"), true,
                                    fVenda.Conector())) {
      r.HasError = false;
      r.Value = true;
      return r;
    }
    return uEstoque::EstoqueMultiplo(fVenda.Conector()) ? VerificarEstoquePorLocal() : VerificarEstoqueGeral();
  } catch (const std::exception &e) {
    r.HasError = true;
    r.Value = false;
    r.Mensage = ExceptionMessage(e);
  }
  return r;
}

TReturnBoolean TEstoqueVenda::VerificarEstoqueGeral() const
{
  TReturnBoolean r;
  r.Clear();
  const auto lista = ListaEstoqueVenda(*fVenda.GetDados());
  if (!lista.empty()) {
    const bool propria = ProducaoPropriaEstoque(fVenda.Conector());
    QStringList marcas;
    QVariantList ids;
    for (const auto &e : lista) {
      marcas << QStringLiteral("?");
      ids << QVariant::fromValue<qlonglong>(e.IdProduto);
    }
    QSqlQuery q = movimentos::ExecutarSql(
        fVenda.Conector(),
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

TReturnBoolean TEstoqueVenda::VerificarEstoquePorLocal() const
{
  TReturnBoolean r;
  r.Clear();
  const auto lista = ListaEstoqueVenda(*fVenda.GetDados());
  if (!lista.empty()) {
    const bool propria = ProducaoPropriaEstoque(fVenda.Conector());
    QVariantList ids;
    for (const auto &e : lista)
      ids << QVariant::fromValue<qlonglong>(e.IdProduto);
    QSqlQuery q = movimentos::ExecutarSql(fVenda.Conector(), SqlEstoquePorLocal(int(lista.size())), ids);
    struct TLinha
    {
      QString nome, tp;
      std::map<int32_t, Currency> locais;
    };
    std::map<int64_t, TLinha> produtos;
    while (q.next()) {
      TLinha &l = produtos[q.value(0).toLongLong()];
      l.nome = q.value(1).toString();
      l.tp = q.value(2).toString();
      if (!q.value(3).isNull())
        l.locais[q.value(3).toInt()] = LerMoedaSql(q.value(4));
    }
    for (const auto &e : lista) {
      const auto it = produtos.find(e.IdProduto);
      if (it == produtos.end() || !ParticipaEstoque(it->second.tp, propria))
        continue;
      const auto local = it->second.locais.find(e.IdEstoque);
      const Currency estoque = local == it->second.locais.end() ? Currency() : local->second;
      if (e.Qtde > estoque) {
        r.Mensage = MensagemEstoque(e, it->second.nome, estoque);
        return r;
      }
    }
  }
  r.HasError = false;
  r.Value = true;
  return r;
}

QString TEstoqueVenda::SqlEstoquePorLocal(int produtos)
{
  // The place totals the stock triggers keep (issued items whose CFOP moves stock, entries added,
  // exits subtracted) less what compositions took from each place: no movement history is read.
  QStringList marcas;
  for (int i = 0; i < produtos; ++i)
    marcas << QStringLiteral("?");
  return QStringLiteral("SELECT p.idProduto, p.nome, p.tpManufatura, em.idEstoque, COALESCE(em.estoque, 0) - "
                        "COALESCE((SELECT SUM(ic.qtde) FROM itens_composicao ic WHERE ic.idProduto = em.idProduto "
                        "AND ic.idEstoque = em.idEstoque), 0) AS Estoque FROM produtos p "
                        "LEFT JOIN estoque_multiplo em ON em.idProduto = p.idProduto WHERE p.idProduto IN (") +
         marcas.join(u", ") + u')';
}

} // namespace vendas
