// The service-invoice screens, registered for the main menu's "Entrada de Serviços", "Saída de
// Serviços" and "Arquivos de Serviços".
#include "fiscal/nfse/screens/UfchServicos.h"
#include "fiscal/nfse/screens/UfmdServicos.h"
#include "fiscal/nfse/screens/UfrmNfse.h"
#include "fiscal/nfse/screens/UlstServicos.h"
#include "platform/ui/RegistroTelas.h"

namespace {

[[maybe_unused]] const bool TelasNfseRegistradas = [] {
  RegistrarTela(QStringLiteral("TfrmNfse"), [](QWidget *pai) -> QWidget * { return new TfrmNfse(pai); });
  RegistrarTela(QStringLiteral("TlstServicos"), [](QWidget *pai) -> QWidget * { return new TlstServicos(pai); });
  RegistrarTela(QStringLiteral("TfmdServicos"), [](QWidget *pai) -> QWidget * { return new TfmdServicos(pai); });
  RegistrarTela(QStringLiteral("TfchServicos"), [](QWidget *pai) -> QWidget * { return new TfchServicos(pai); });
  return true;
}();

} // namespace
