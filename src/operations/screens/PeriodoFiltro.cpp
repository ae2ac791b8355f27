#include "operations/screens/PeriodoFiltro.h"

#include "core/Clock.h"
#include "reports/screens/PeriodoRelatorio.h"

namespace periodo_filtro {

namespace {

void Criar(QWidget *pai, TDateEditEx *&inicio, TDateEditEx *&fim)
{
  inicio = new TDateEditEx(pai);
  inicio->setObjectName(QStringLiteral("dtpInicio"));
  fim = new TDateEditEx(pai);
  fim->setObjectName(QStringLiteral("dtpFim"));
}

} // namespace

void CriarMesAtual(QWidget *pai, TDateEditEx *&inicio, TDateEditEx *&fim)
{
  Criar(pai, inicio, fim);
  uPeriodoRelatorio::MesAtual(inicio, fim);
}

void CriarUltimoMes(QWidget *pai, TDateEditEx *&inicio, TDateEditEx *&fim)
{
  Criar(pai, inicio, fim);
  UltimoMes(inicio, fim);
}

void UltimoMes(TDateEditEx *inicio, TDateEditEx *fim)
{
  const QDate hoje = vz::Today();
  inicio->SetDate(QDateTime(hoje.addMonths(-1), QTime()));
  fim->SetDate(QDateTime(hoje, QTime()));
}

} // namespace periodo_filtro
