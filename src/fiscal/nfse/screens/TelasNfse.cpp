// The service-invoice files screen, registered for the main menu's "Arquivos de Serviços".
#include "fiscal/nfse/screens/UfrmNfse.h"
#include "platform/ui/RegistroTelas.h"

namespace {

[[maybe_unused]] const bool TelasNfseRegistradas = [] {
  RegistrarTela(QStringLiteral("TfrmNfse"), [](QWidget *pai) -> QWidget * { return new TfrmNfse(pai); });
  return true;
}();

} // namespace
