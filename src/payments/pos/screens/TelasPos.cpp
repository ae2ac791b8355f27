// The POS machine register, registered for the main menu's "Maquineta", and the sending of the
// card payments to the fiscal validator.
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/LogErro.h"
#include "fiscal/sat/SatFactory.h"
#include "fiscal/sat/TextosComandosSat.h"
#include "foundation/DM1.h"
#include "payments/pos/screens/UfrmEnviaVFPe.h"
#include "payments/pos/screens/UlstMaquinetaPOS.h"
#include "platform/ui/RegistroTelas.h"

namespace {

[[maybe_unused]] const bool TelasPosRegistradas = [] {
  RegistrarTela(QStringLiteral("TlstMaquinetaPOS"), [](QWidget *pai) -> QWidget * { return new TlstMaquinetaPOS(pai); });
  RegistrarTelaModal(QStringLiteral("TfrmEnviaVFPe"), [](QWidget *pai) {
    // The screen sends through the SAT object: without one there is nothing to send with.
    sat::ISat *s = nullptr;
    try {
      s = sat::TSatFactory::GetTSat();
      if (!s)
        throw Exception(kSemSatConfigurado);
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
