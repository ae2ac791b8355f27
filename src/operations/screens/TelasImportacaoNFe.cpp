// The screens of suppliers' NF-e documents, registered for the main menu's "Importar XML's".
#include "operations/screens/UfrmImportarXML.h"
#include "platform/ui/RegistroTelas.h"

namespace {

[[maybe_unused]] const bool TelasImportacaoNFeRegistradas = [] {
  RegistrarTela(QStringLiteral("TfrmImportarXML"), [](QWidget *pai) -> QWidget * { return new TfrmImportarXML(pai); });
  return true;
}();

} // namespace
