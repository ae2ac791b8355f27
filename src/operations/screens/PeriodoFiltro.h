#pragma once
// The period of a filter row: the date edits "dtpInicio" and "dtpFim", created together on their
// first period.
#include "platform/ui/DateEditEx.h"

#include <QWidget>

namespace periodo_filtro {

// From the first to the last day of the current month.
void CriarMesAtual(QWidget *pai, TDateEditEx *&inicio, TDateEditEx *&fim);
// From today minus one month to today.
void CriarUltimoMes(QWidget *pai, TDateEditEx *&inicio, TDateEditEx *&fim);
void UltimoMes(TDateEditEx *inicio, TDateEditEx *fim);

} // namespace periodo_filtro
