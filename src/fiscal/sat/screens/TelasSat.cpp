// The SAT screens the main window opens by name.
#include "fiscal/sat/SatFactory.h"
#include "fiscal/sat/screens/UfrmEnviaVFPe.h"
#include "foundation/DM1.h"
#include "foundation/Dialogos.h"
#include "foundation/Exceptions.h"
#include "foundation/LogErro.h"
#include "shell/ComandosPrincipal.h"
#include "shell/screens/RegistroTelas.h"

namespace {

[[maybe_unused]] const bool TelasSatRegistradas = [] {
  RegistrarTelaModal(QStringLiteral("TfrmEnviaVFPe"), [](QWidget *pai) {
    // The screen sends through the SAT object: without one there is nothing to send with.
    sat::ISat *s = nullptr;
    try {
      s = sat::TSatFactory::GetTSat();
      if (!s)
        throw Exception(QStringLiteral("Nenhum SAT/MFe configurado nesta estação."));
    } catch (const std::exception &e) {
      Mensagem(ErroComandoSat(QStringLiteral("ransmitirVFPe1Click"), ExceptionMessage(e)), TituloAplicacao(),
               MB_ICONERROR);
      return;
    }
    TfrmEnviaVFPe janela(s, TConnectionFactory::GetInstance(), pai);
    janela.exec();
  });
  return true;
}();

} // namespace
