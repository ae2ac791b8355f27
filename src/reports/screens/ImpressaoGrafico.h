#pragma once
// Chart screens print their chart as a picture on one landscape page, its proportions kept, through
// the preview service.
#include <QString>
#include <memory>

class QChartView;
class TRelatorio;

// The prepared one-page report of the chart as it stands.
std::unique_ptr<TRelatorio> RelatorioGrafico(QChartView &grafico, const QString &titulo);
// Shows that report in the preview (modal).
void ImprimirGrafico(QChartView &grafico, const QString &titulo);
