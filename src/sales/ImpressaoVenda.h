#pragma once
// A sale's paper: the non-fiscal receipt, vouchers, the promissory note, the exchange coupon and
// the TEF receipts, through the station's receipt-printer driver (nothing with maker code 3).
// The question of the TEF receipt retry ("Deseja continuar a impressão do Comprovante?"): the
// program installs its window; without one the dialog service asks Yes/No.
#include "core/Retornos.h"

#include <QString>
#include <functional>

namespace vendas {

class TValoresVenda;

// True for "Sim" (print again), false for "Não" (give up).
using TPerguntaReimprimir = std::function<bool(const QString &pergunta)>;
void DefinirPerguntaReimprimir(TPerguntaReimprimir pergunta);
bool PerguntarReimprimir(const QString &pergunta);

class TImpressaoVenda
{
public:
  explicit TImpressaoVenda(const TValoresVenda &venda) : fVenda(venda) {}

  void Imprimir() const;
  void ImprimirPreVenda() const;
  void ImprimirPromissoria() const;
  void ImprimirTroca() const;
  TReturnBoolean ImprimirTEF(const QString &NumeroControle) const;
  void ReimprimirTEF() const;
  bool CancelarTEF(const QString &NumeroControle) const;

private:
  bool ImprimirComprovanteTEF(const QString &NumeroControle) const;

  const TValoresVenda &fVenda;
};

} // namespace vendas
