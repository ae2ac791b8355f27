#pragma once
// Bulk changes to the products of one group (optionally only a supplier's): one field at a time,
// each one statement with bound values committed alone, and the recalculation of sale prices
// from purchase price and percentages, the shared products dataset put back afterwards.
#include "core/Currency.h"
#include "finance/CalculaPrecoVenda.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>

class TDataSet;

namespace uGerencialProdutos {

QString TituloGerencialProdutos();

// How an action's value reaches its column.
enum class TTipoValor
{
  Numero, // a decimal
  Texto,  // a code or text
  Fator   // the column times (1 + p / 100), the fraction taken with 4 decimals
};

struct TAcaoCampo
{
  QString botao;
  QStringList colunas;
  TTipoValor tipo;
  // Completes "Esta opção irá alterar PERMANENTEMENTE ".
  QString frase;
};

// Every one-field action, in the screen's order.
const QList<TAcaoCampo> &Acoes();
const TAcaoCampo *AcaoDoBotao(const QString &botao);

// The ICMS code of the two ICMS actions: origin + CST under CRT 3 ("-1" without a CST), else the
// CSOSN alone.
QString CodigoIcms(int crt, const QString &origem, const QString &cst);

// The percentages of the recalculation, in the screen's order.
enum TPercentual : int
{
  pcDescontoCompra,
  pcFrete,
  pcSeguro,
  pcOutrasDespesas,
  pcIPI,
  pcAgregacao,
  pcImpostosCompra,
  pcCustoEmpresa,
  pcMargemLucro,
  pcComissao,
  pcImpostosVenda,
  pcQuantidade
};
// The product column of each percentage.
QString ColunaPercentual(int p);

// The calculator's special sale price of a product from its purchase price and the percentages,
// in the screen's order.
TCalculaPrecoVenda CalcularPreco(Currency precoCompra, const Currency (&percentuais)[pcQuantidade]);

struct TRecalculo
{
  // Unticked boxes are empty.
  std::optional<Currency> percentuais[pcQuantidade];
  // 0 adds to the product's value, 1 replaces it.
  int acao = 0;
  bool obterImpCompra = false;
  bool obterImpVenda = false;
};

class TGerencialProdutos
{
public:
  explicit TGerencialProdutos(const QSqlDatabase &conexao);

  // The group id as text; empty: none chosen.
  void SetGrupo(const QString &idGrupo) { fGrupo = idGrupo.trimmed(); }
  QString Grupo() const { return fGrupo; }
  // 0: every supplier.
  void SetFornecedor(qint64 id) { fFornecedor = id; }
  qint64 Fornecedor() const { return fFornecedor; }

  // The means of the eleven percentages, of the group or of every product when none is chosen.
  QList<Currency> Medias() const;

  // Asks, then writes the action's columns and today's date for the products; false when
  // refused (no group, or the operator said No). Values in the order of the action's columns.
  bool Aplicar(const QString &botao, const QVariantList &valores);

  // Asks, then recalculates every product of the group in one unit of work (read once, written
  // back set-based): an error (a product whose sale tax and commission add up to 100 %) undoes the
  // whole run. The products dataset is closed for the run and put back as it was, filter and open
  // state, whatever happens. passo runs after each product is worked out.
  bool Recalcular(const TRecalculo &r, TDataSet &produtos, const std::function<void()> &passo = {});

private:
  bool TemGrupo() const;
  QString Condicao() const;

  QSqlDatabase fConexao;
  QString fGrupo;
  qint64 fFornecedor = 0;
};

} // namespace uGerencialProdutos
