#include "foundation/screens/ImpressaoGrade.h"

#include "platform/report/RelatorioGrade.h"
#include "platform/report/Visualizador.h"

#include <QHeaderView>
#include <QTableView>

void ImprimirGrade(QTableView *grade, const QString &titulo, QWidget *pai)
{
  Q_UNUSED(pai);
  if (grade && grade->model())
    ImprimirGrade(grade, *grade->model(), titulo);
}

void ImprimirGrade(QTableView *grade, const QAbstractItemModel &modelo, const QString &titulo)
{
  if (!grade)
    return;
  // The columns as the operator sees them: in their order on screen, hidden ones left out.
  const QHeaderView *cab = grade->horizontalHeader();
  QList<int> colunas;
  for (int v = 0; v < cab->count(); ++v) {
    const int l = cab->logicalIndex(v);
    if (!grade->isColumnHidden(l))
      colunas << l;
  }
  TRelatorioGrade relatorio(modelo, colunas, titulo);
  relatorio.Relatorio().Prepare();
  Visualizador().Visualizar(relatorio.Relatorio(), true);
}
