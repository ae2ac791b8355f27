#include "foundation/screens/LayoutGrid.h"

#include "core/Exceptions.h"
#include "foundation/LayoutsGrade.h"
#include "platform/ui/LayoutGrade.h"

#include <QTableView>

namespace {

bool ArgumentosValidos(int aIdOperador, const QString &aForm, const QTableView *aGrid, TReturnBoolean &aResult)
{
  if (aIdOperador < 0)
    aResult.Mensage = QStringLiteral("Informe o operador do sistema");
  else if (aForm.trimmed().isEmpty())
    aResult.Mensage = QStringLiteral("Informe o nome do Form");
  else if (!aGrid)
    aResult.Mensage = QStringLiteral("Informe a grid");
  else
    return true;
  return false;
}

} // namespace

void RestaurarLayoutGrid(int aIdOperador, const QString &aForm, QTableView *aGrid, TReturnBoolean &aResult,
                         const QSqlDatabase &aConector)
{
  aResult.Clear();
  if (!ArgumentosValidos(aIdOperador, aForm, aGrid, aResult))
    return;
  const QString original = LayoutDaGrade(aGrid);
  try {
    // A layout written by another grid component is not ours to read: it restores nothing.
    if (const std::optional<QString> config = LayoutsGrade().Ler(aConector, aIdOperador, aForm, aGrid->objectName()))
      AplicarLayoutGrade(aGrid, *config);
    aResult.Value = true;
    aResult.HasError = false;
  } catch (const std::exception &e) {
    aResult.Mensage = ExceptionMessage(e);
    AplicarLayoutGrade(aGrid, original);
  }
}

void SalvarLayoutGrid(int aIdOperador, const QString &aForm, QTableView *aGrid, TReturnBoolean &aResult,
                      const QSqlDatabase &aConector)
{
  aResult.Clear();
  if (!ArgumentosValidos(aIdOperador, aForm, aGrid, aResult))
    return;
  try {
    LayoutsGrade().Gravar(aConector, aIdOperador, aForm, aGrid->objectName(), LayoutDaGrade(aGrid));
    aResult.Value = true;
    aResult.HasError = false;
  } catch (const std::exception &e) {
    aResult.Mensage = ExceptionMessage(e);
  }
}
