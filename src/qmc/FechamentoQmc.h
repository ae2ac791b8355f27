#pragma once
// The end of an order's life: the conference (bill check), the reopening, the couvert charge and
// the closing into the counter sale. Works on the connection and the order the business object is
// bound to, and writes its rows through it.
#include "core/Currency.h"
#include "core/Retornos.h"
#include "data/qmc/DtoQmc.h"
#include "qmc/AberturaVendaBalcao.h"

#include <QSqlDatabase>

class TMesaCartaoBlo;

class TFechamentoQmc
{
public:
  explicit TFechamentoQmc(TMesaCartaoBlo &blo) : fBlo(blo) {}

  // Gathers the attached orders into this one, links advance payments, adds couverts and works
  // out the fee and commission kind in one unit of work committed before the counter sale opens.
  TReturnCustom<TParametros> Finalizar(Currency acrescimo, Currency desconto, bool aAbrirVendaBalcao);
  bool Conferencia();
  bool ReabrirQmc();
  // The couvert of the order inside the window of hours; gravar stores the row, otherwise it only
  // joins the order's list. False when the operator cancelled the quantity.
  bool AddCouverts(bool gravar);

private:
  bool TransfereItens();
  bool VincularPgtoAntecipado();
  void RemoverItensAnexados();
  const QSqlDatabase &Conector() const;
  TQmcDto &Pedido() const;

  TMesaCartaoBlo &fBlo;
};

// "A mesa já foi finalizada por outro PC." and its card and delivery forms; empty for other kinds.
QString FinalizadoPorOutroPC(TTipoQmc tipo);

// How many couverts: the program asks the operator (starting at the minimum, asking again below
// it); the terminal monitor, which has no operator at a screen, installs QtdeCouvertsMinima.
// The answer -1 cancels.
using TQtdeCouverts = int (*)(int minimo);
int QtdeCouvertsPerguntada(int minimo);
int QtdeCouvertsMinima(int minimo);
// Installs the rule (null: the question).
void InstalarQtdeCouverts(TQtdeCouverts regra);
