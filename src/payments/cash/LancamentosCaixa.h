#pragma once
// Supplies, withdrawals and expenses of a cash box: rows of the cash book at the cash register's
// time, then their voucher. Never committed here: the entry screen (or the closing that opened it)
// commits or undoes the posting as a whole. Errors come back under the cash register's name
// ("TControleCaixa.LancaDespesa" and kin).
#include "core/Currency.h"
#include "payments/ControleCaixa.h"

#include <QString>

class TLancamentosCaixa
{
public:
  // The rows go to the cash register's connection; the withdrawable balance is its own.
  explicit TLancamentosCaixa(TControleCaixa &controle);

  // Money from CaixaOrigem to CaixaDestino: a withdrawal row (debit) in the origin, a supply row
  // (credit) in the destination; Tipo names the voucher. FormaPG empty: the whole balance of each
  // payment type that has one.
  bool LancaSuprimentoSangria(TSuprimentoSangria Tipo, const QString &FormaPG, Currency Valor, int CaixaOrigem,
                              int CaixaDestino, int Operador, const QString &Login, const QString &DescricaoPG);
  bool LancaDespesa(const QString &ContasCaixa, const QString &FormaPG, Currency Valor, const QString &Descricao,
                    int CaixaOrigem, int Operador, const QString &Login, const QString &DescricaoPG);

private:
  TControleCaixa &fControle;
};
