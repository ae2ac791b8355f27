#pragma once
// The ways the card payment dialog offers to charge a card line, and what the operator's choice
// and instalment count make of it: the operation, the count and the instalment amount.
#include "core/Currency.h"
#include "payments/tef/TEF.h"

#include <QList>
#include <QString>

namespace tef {

struct TOpcaoTEF
{
  QString Texto;
  TTipoOperacao Tipo;
};

class TEscolhaOperacaoTEF
{
public:
  // qtdeParcelas: the count the payment line fixes (1 at sight, above 1 instalments), 0 or less
  // when the operator chooses; comData: the line carries a date (debit may be pre-dated).
  TEscolhaOperacaoTEF(TTipoTransacao tipo, int qtdeParcelas, bool comData, Currency valor);

  const QList<TOpcaoTEF> &Opcoes() const { return fOpcoes; }
  // The count the instalment box starts with, and whether the operator may change it.
  int ParcelasIniciais() const { return fQtdeParcelas > 0 ? fQtdeParcelas : 0; }
  bool ParcelasEditaveis() const { return fQtdeParcelas <= 0; }

  enum class TResultado { Pronta, SemEscolha, PedirParcelas, ValorMinimo };
  struct TDecisao
  {
    TResultado Resultado = TResultado::SemEscolha;
    TTipoOperacao Tipo = toAV;
    int Parcelas = 1;
    Currency ValorParcela;
  };
  // linha: the chosen option (-1 none); parcelas: the count in the instalment box (0 when empty).
  TDecisao Decidir(int linha, int parcelas) const;

private:
  TTipoTransacao fTipo;
  int fQtdeParcelas;
  Currency fValor;
  QList<TOpcaoTEF> fOpcoes;
};

} // namespace tef
