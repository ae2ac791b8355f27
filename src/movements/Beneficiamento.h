#pragma once
// Processing of a raw product into the products of its composition: the lines, the balance of the
// raw quantity against the processed weights plus the loss, and the record saved with its exit and
// entry movements in one unit of work.
//
// The raw quantity includes the loss: the balance asks loss + the processed weights = raw
// quantity, the exit line carries the raw quantity, and computing from the processed side sets
// the raw quantity to the processed weights plus the loss.
#include "core/Currency.h"
#include "data/dto/Beneficiamentos.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace beneficiamento {

// One processed product of the raw product's composition.
struct TLinhaBeneficiada
{
  qint64 IdProduto = 0;
  QString Produto;
  Currency Fator;      // quantity per unit of raw product
  Currency Peso;       // net weight of one unit
  Currency Quantidade; // quantity obtained
  Currency PesoCalculado() const { return Peso * Quantidade; }
};

enum class TBalanco { Abaixo, Acima, Equilibrado };

// The composition's lines of the raw product, in the query's order, quantities 0.
QList<TLinhaBeneficiada> CarregarComposicao(const QSqlDatabase &aConexao, qint64 aIdProduto);

// S = loss + Σ computed weights (each step to 1/10,000) against the raw quantity.
TBalanco Balanco(Currency aQuantidade, Currency aPerda, const QList<TLinhaBeneficiada> &aLinhas);

// Computing from the raw side: each line's quantity = raw quantity × factor.
void CalcularBeneficiados(Currency aQuantidade, QList<TLinhaBeneficiada> &aLinhas);
// Computing from the processed side: the raw quantity = Σ computed weights + loss.
Currency CalcularBruto(Currency aPerda, const QList<TLinhaBeneficiada> &aLinhas);

enum class TFocoBeneficiamento { Nenhum, Produto, Quantidade, Grade };

struct TFalhaBeneficiamento
{
  QString Mensagem;
  TFocoBeneficiamento Foco = TFocoBeneficiamento::Nenhum;
  int Linha = -1;
  bool Ok() const { return Mensagem.isEmpty(); }
};

struct TDadosBeneficiamento
{
  QDate Data;
  qint64 IdProduto = 0;
  QString Nome;
  Currency Quantidade;
  Currency Perda;
  int IdEstoque = 0;
  QList<TLinhaBeneficiada> Linhas;
};

// The checks, in order; the balance is computed here from the values given, never taken from a
// state painted earlier.
TFalhaBeneficiamento Validar(const TDadosBeneficiamento &aDados);

// Replaces the record's two movements (deleted when set) by a new exit of the raw product and a new
// entry of the lines, both issued, and writes the record: one unit of work. A failure rolls back,
// puts the record back as it was and returns the message; empty on success.
QString Salvar(const QSqlDatabase &aConexao, TBeneficiamentosDto &aDto, const TDadosBeneficiamento &aDados);

// Deletes the record and both its movements (their stock effect goes with them) in one unit of
// work; the message of a failure, empty on success.
QString Excluir(const QSqlDatabase &aConexao, TBeneficiamentosDto &aDto);

// The raw products' pick list.
QString SqlProdutosBrutos();

} // namespace beneficiamento
