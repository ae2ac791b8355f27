#include "fiscal/sat/screens/ImpressaoExtratoSatQt.h"
#include "foundation/CodigoSuporte.h"
#include "foundation/DM1.h"
#include "core/Exceptions.h"
#include "core/LogErro.h"
#include "operations/screens/UfrmRadarXML.h"
#include "platform/db/FimLeituras.h"
#include "platform/ui/DialogosQt.h"
#include "platform/ui/VisualizadorQt.h"
#include "qmc/web/ServicoDeliveryWeb.h"
#include "qmc/web/screens/AlertaDeliveryQt.h"
#include "sales/screens/AbridorVendaBalcaoQt.h"
#include "sales/screens/UfrmReimprimir.h"
#include "shell/Servicos.h"
#include "shell/screens/Programa.h"

#include <QApplication>
#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// The main window's daily check of the documents issued to the company.
class TRadarDiario final : public IRadarNotas
{
public:
  void VerificarNotas() override
  {
    TfrmRadarXML radar;
    radar.VerificarNotas();
  }
};

} // namespace

int main(int argc, char *argv[])
{
  // The installer reads the day's code here, without a display or a database.
  if (argc == 2 && std::strcmp(argv[1], "--codigo-suporte") == 0) {
    // The code reads the installation file of the program's folder, which needs the application
    // object (no display).
    QCoreApplication app(argc, argv);
    std::printf("%s\n", qPrintable(GerarSenhaSuporte()));
    std::fflush(stdout);
    return 0;
  }
  QApplication app(argc, argv);
  InstalarDialogosQt();
  // Reads end when the loop has nothing left to do: no handler leaves metadata locks behind.
  TFimLeituras::Instalar();
  InstalarVisualizadorQt();
  InstalarImpressaoExtratoSat();
  InstalarDeliveryWebQt();
  servicos::RegistrarDeliveryWeb(CriarServicoDeliveryWeb);
  servicos::RegistrarTerminalConsulta(servicos::CriarTerminalGertec);
  servicos::RegistrarRadar([](QSqlDatabase &) { return std::make_unique<TRadarDiario>(); });
  InstalarImpressaoVendaQt();
  InstalarAbridorVendaBalcaoQt();
  TDM1 dm;
  std::unique_ptr<TfrmPrincipal> principal;
  try {
    principal = IniciarPrograma(dm);
  } catch (const std::exception &e) {
    GravarLogErro(QStringLiteral("Programa: ") + ExceptionMessage(e), true);
  }
  if (!principal)
    return 1;
  principal->showMaximized();
  return app.exec();
}
