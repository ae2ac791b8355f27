#pragma once
// Shared by the table, card and delivery loaders of GerencialQmc: the class connection, the error
// prefixes, and the loads of persons, items and advance payments for a whole list at once.
#include "core/Exceptions.h"
#include "data/qmc/DtoQmc.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>

namespace qmc {

// The class connection; unset raises EPropertyError "Informe um conector.".
QSqlDatabase ConexaoDefinida();
QSqlDatabase &ConexaoDaClasse();

// A change to an order refused because another station holds its closing: shown to the operator
// as it stands, in the map's words, so it passes every prefix unchanged.
VZ_DECLARE_EXCEPTION(EPedidoEmFinalizacao, EParamError)

// Runs f; any error comes out as a plain exception with the prefix in front of its message (a lost
// session keeps its kind, so the caller still knows to redo the operation; a change refused for
// another station's closing passes unchanged).
void Envolver(const QString &prefixo, const std::function<void()> &f);

// One stored item row with its product's columns.
struct TLinhaItem
{
  int32_t idQmc = 0;
  int32_t anexadaA = 0;
  int64_t idVenda = 0;
  int32_t idItem = 0;
  int32_t idPizza = 0;
  int32_t idTamanho = 0;
  int16_t vinculo = 0;
  Currency pAcrescimo, vAcrescimo, pDesconto, vDesconto;
  QString obs, cancelado;
  int64_t idEstoque = 0;
  int64_t idProduto = 0;
  int32_t idTabelaPreco = 0;
  QString nome;
  Currency qtde;
  QString tipo, un;
  QDateTime dtInclusao;
  Currency vAquisicao, custoUn, valUn;
  QString cstICMS;
  Currency pICMS;
  int32_t idVendedor = 0;
  Currency pComissaoVendedor;
  QString idVendaOrigem, transferido;
  Currency qtdeDevolvida;
  QString cobrarTaxaServico, referencia, tpManufatura, tpOpcional;
  int32_t idGrupoProduto = 0;
};

// Pizza sizes as (slices, name) in id order: the name of a slice count is the first match.
using TTamanhosPizza = QList<QPair<int32_t, QString>>;
TTamanhosPizza LerTamanhosPizza(const QSqlDatabase &db);

// Item rows of the open ("A"/"V") sales of the QMCs whose id or base is one of ids, ordered by
// sale and item number.
QList<TLinhaItem> LerItensQmc(const QSqlDatabase &db, const QList<int32_t> &ids);
// Item rows of the sales, ordered by sale and item number.
QList<TLinhaItem> LerItensVendas(const QSqlDatabase &db, const QList<int64_t> &vendas);

// Rebuilds the items of rows in order: plain items, pizzas from their flavour rows, options by
// position. idQmcFixo >= 0 is every item's IdQmc (deliveries, which also leave the seller out).
std::unique_ptr<TListaItensDto> MontarItens(const QList<const TLinhaItem *> &linhas, const TTamanhosPizza &tamanhos,
                                            int32_t idQmcFixo);

// Persons by id, read with one query per few hundred ids.
QHash<int32_t, std::shared_ptr<TPessoaDto>> LerPessoas(const QSqlDatabase &db, const QSet<int32_t> &ids);
// As assigning Idpessoa: the person read, or an empty record for 0 or less or an unknown id.
void AtribuirPessoa(TPessoaDto &alvo, int32_t id, const QHash<int32_t, std::shared_ptr<TPessoaDto>> &pessoas);

// Advance payments (receivables of origin "VEN") of the sales, each with its sale.
struct TLinhaPgto
{
  int64_t idOrigem = 0;
  std::shared_ptr<uDtoVenda::TPgtoAntecipado> pgto;
};
QList<TLinhaPgto> LerPgtos(const QSqlDatabase &db, const QList<int64_t> &vendas);
// The sales whose payments an order shows: its own, and for a table or card those of its
// attached orders.
QList<int64_t> VendasDoPgto(const TQmcDto &qmc);
std::unique_ptr<uDtoVenda::TListaPgtoAntecipado> PgtosDe(const QList<TLinhaPgto> &linhas, const QList<int64_t> &vendas);

} // namespace qmc
