// The NF-e event dialogs, opened by class name (the NF-e movement list and the AIDF list open them).
#include "fiscal/nfe/screens/UfrmEventosNFe.h"
#include "platform/ui/RegistroTelas.h"

namespace {

template <typename T>
void ExecutarDialogoNFe(QWidget *pai)
{
  T janela(pai);
  janela.exec();
}

[[maybe_unused]] const bool TelasNFeRegistradas = [] {
  RegistrarTelaModal(QStringLiteral("TfrmCancelaNFe"), &ExecutarDialogoNFe<TfrmCancelaNFe>);
  RegistrarTelaModal(QStringLiteral("TfrmCartaCorrecao"), &ExecutarDialogoNFe<TfrmCartaCorrecao>);
  RegistrarTelaModal(QStringLiteral("TfrmInutilizacaoNFe"), &ExecutarDialogoNFe<TfrmInutilizacaoNFe>);
  return true;
}();

} // namespace
