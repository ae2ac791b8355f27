// The screens of suppliers' NF-e documents, registered for the main menu's "Importar XML's" and "Radar XML".
#include "operations/screens/UfrmImportarXML.h"
#include "operations/screens/UfrmRadarXML.h"
#include "platform/ui/RegistroTelas.h"

namespace {

[[maybe_unused]] const bool TelasImportacaoNFeRegistradas = [] {
  RegistrarTela(QStringLiteral("TfrmImportarXML"), [](QWidget *pai) -> QWidget * { return new TfrmImportarXML(pai); });
  RegistrarTelaModal(QStringLiteral("TfrmRadarXML"), [](QWidget *pai) {
    TfrmRadarXML radar(pai);
    radar.Execute();
  });
  return true;
}();

} // namespace
