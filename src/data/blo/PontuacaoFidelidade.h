#pragma once
// Business object of the loyalty points: each finalised sale of an identified customer credits
// points (one entry per sale), points are debited against a movement (one entry per movement),
// and points count for a configured number of months (settings of group "CartaoFidelidade").
#include "data/Blo.h"
#include "data/dto/PontuacaoFidelidade.h"
#include "core/Currency.h"

#include <QDate>

// Points summary of a customer: Saldo = Credito - Debito.
struct TReturnPontuacaoValores
{
  int32_t Credito = 0;
  int32_t Debito = 0;
  int32_t Saldo = 0;
};

class TPontuacaoBlo : public TBLO<TPontuacaoDto>
{
public:
  // Both start with a fresh entry as the current object, which AddCredito and AddDebito fill and
  // write; it lives as long as the business object.
  explicit TPontuacaoBlo(const QSqlDatabase &aConector);
  TPontuacaoBlo();

  // Credits the points of a sale of value Value: Value times the general rate
  // ("PontosPorValorPago", default 1) plus Value times the customer's own rate, rounded to whole
  // points by the ABNT rule, dated the last day of this month. A sale that already has an entry
  // gets it overwritten. Raises when the lookups fail; the write reports in the result. The caller
  // commits.
  TReturnBoolean AddCredito(int64_t idVenda, int32_t idCliente, Currency Value);
  // Debits Value points against a movement, dated today; one entry per movement, as above.
  TReturnBoolean AddDebito(int64_t idMovimentacao, int32_t idCliente, int32_t Value);

  // "ValidadePontos", default 1.
  int GetValidadeMeses();
  // Today moved back by the validity in calendar months (a missing day becomes the month's last).
  QDate LimiteValidade();
  // The points that count: entries dated from LimiteValidade on, of finalised (or missing) sales
  // and of movements not cancelled. Database errors are raised.
  TReturnPontuacaoValores GetValores(int32_t idCliente);

  // The entry of a sale, respectively a movement, becomes the current object when there is one;
  // either way the current object is returned. A failed read raises with the list's message.
  TPontuacaoDto *SelectByIdVenda(int64_t id);
  TPontuacaoDto *SelectByIdMovimentacao(int64_t id);

  // The whole points a sale of value Value earns for that customer.
  int32_t CalcularPontos(int32_t idCliente, Currency Value);
  // The statement of GetValores.
  TComandoSql LinhasGetValores(int32_t idCliente);

private:
  TPontuacaoDto *SelecionarPor(const QString &aColuna, int64_t aId);
  TReturnBoolean Gravar();
};
