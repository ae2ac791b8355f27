#include "foundation/screens/LayoutGrid.h"

#include "data/blo/ConfigForm.h"
#include "foundation/Exceptions.h"
#include "foundation/Sistema.h"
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
    TConfigFormBlo blo(aConector);
    const TReturnObjLstDto<TConfigFormDto> lista = blo.Select(aIdOperador, aForm, aGrid->objectName());
    if (lista.HasError) {
      aResult.Mensage = lista.Mensage;
      return;
    }
    // A layout written by another grid component is not ours to read: it restores nothing.
    if (!lista.Value->IsEmpty())
      AplicarLayoutGrade(aGrid, lista.Value->First()->Config.GetValue().toString());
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
    TConfigFormBlo blo(aConector);
    const TReturnObjLstDto<TConfigFormDto> lista = blo.Select(aIdOperador, aForm, aGrid->objectName());
    if (lista.HasError) {
      aResult.Mensage = lista.Mensage;
      return;
    }
    std::unique_ptr<TConfigFormDto> novo;
    TConfigFormDto *dto = lista.Value->First();
    if (!dto) {
      novo = std::make_unique<TConfigFormDto>();
      dto = novo.get();
    }
    dto->Modulo.SetValue(CodigoProduto());
    dto->IdOperador.SetValue(aIdOperador);
    dto->Form.SetValue(aForm);
    dto->Objeto.SetValue(aGrid->objectName());
    dto->Config.SetValue(LayoutDaGrade(aGrid));
    blo.SetDto(dto);
    const TReturnBoolean gravado = blo.Post();
    if (gravado.HasError) {
      aResult.Mensage = gravado.Mensage;
      return;
    }
    aResult.Value = true;
    aResult.HasError = false;
  } catch (const std::exception &e) {
    aResult.Mensage = ExceptionMessage(e);
  }
}
