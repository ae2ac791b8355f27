#pragma once
// The movement history of one product: day by day what entered stock, what left it, what was sold
// and the balance at the end of each day, counting only what the stock triggers count; under each
// day the documents behind the figures. Reads only.
#include "core/Currency.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace uMovimentacaoProduto {

enum class TTipoDetalhe { tdEntrada, tdSaida, tdVenda };
enum class TSubtipoDetalhe { stAjuste, stAvaria, stNota, sdTransferencia, sdVenda };

struct TDetalhe
{
  TTipoDetalhe Tipo = TTipoDetalhe::tdEntrada;
  TSubtipoDetalhe Subtipo = TSubtipoDetalhe::stAjuste;
  bool Composicao = false;
  QString ID;
  QString Pessoa;
  Currency Qtde;
};

class TListaDetalhe
{
public:
  TDetalhe *Add(std::unique_ptr<TDetalhe> d)
  {
    fItens.push_back(std::move(d));
    return fItens.back().get();
  }
  qsizetype Count() const { return qsizetype(fItens.size()); }
  TDetalhe *GetObject(qsizetype i) const { return fItens.at(size_t(i)).get(); }
  void SetObject(qsizetype i, std::unique_ptr<TDetalhe> d) { fItens.at(size_t(i)) = std::move(d); }

private:
  std::vector<std::unique_ptr<TDetalhe>> fItens;
};

struct TMestre
{
  QDate DtMovimentacao;
  Currency Entradas;
  Currency Saidas;
  Currency Vendas;
  TListaDetalhe Detalhes;
};

class TListaMestre
{
public:
  TMestre *Add(std::unique_ptr<TMestre> m)
  {
    fItens.push_back(std::move(m));
    return fItens.back().get();
  }
  qsizetype Count() const { return qsizetype(fItens.size()); }
  TMestre *GetObject(qsizetype i) const { return fItens.at(size_t(i)).get(); }
  void SetObject(qsizetype i, std::unique_ptr<TMestre> m) { fItens.at(size_t(i)) = std::move(m); }
  // The first day whose date equals aData; null when none.
  TMestre *Find(const QDate &aData) const;

private:
  std::vector<std::unique_ptr<TMestre>> fItens;
};

// The check-list items "Ajuste", "Avaria", "Nota", "Transferencia" and the document kinds each
// accepts; none ticked: no restriction. Production ("PRO") belongs to none.
QStringList ItensTipo();
QStringList CodigosTipos(const QList<bool> &aMarcados);

// One run over the product and period.
struct TConsultaKardex
{
  qint64 IdProduto = 0;
  QDate Inicio;
  QDate Fim;
  QStringList Tipos;      // accepted tpNota codes; empty: all
  bool ContarMovimentos;  // false: own production while own-production stock is off
};

struct TResultadoKardex
{
  Currency SaldoInicial;
  TListaMestre Dias;
};

// Four statements, each restricted to the product: movements, component consumptions, sales and
// the opening balance. Errors raise.
std::unique_ptr<TResultadoKardex> Carregar(const QSqlDatabase &aConexao, const TConsultaKardex &aConsulta);

// The tree as text: top-level lines of 109 characters, with their child lines.
struct TNoKardex
{
  QString Texto;
  QList<TNoKardex> Filhos;
};
QList<TNoKardex> Arvore(const TResultadoKardex &aResultado, const QDate &aInicio);

// Movements count unless own-production stock is off and the product is not third party ("T").
bool MovimentosContam(const QString &aCalcularProducaoPropria, const QString &aTpManufatura);

} // namespace uMovimentacaoProduto
