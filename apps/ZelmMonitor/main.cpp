// The kitchen-print service: without a switch it runs in the foreground (systemd starts it so);
// "INSTALL" and "UNINSTALL" write and remove its systemd unit, "SILENT" drops the confirmation.
#include "core/Exceptions.h"
#include "core/Pastas.h"
#include "core/Sistema.h"
#include "monitors/kitchen/ServicoSystemd.h"
#include "monitors/kitchen/SinaisServico.h"
#include "monitors/kitchen/UPrincipal.h"

#include <QCoreApplication>
#include <csignal>
#include <cstdio>

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("ZelmMonitor"));
  // Qt's error texts that reach the log in Portuguese, as in the other programs.
  InstalarTraducaoQt();

  bool instalar = false, desinstalar = false, silencioso = false;
  for (const QString &arg : app.arguments().mid(1)) {
    QString chave = arg.toUpper();
    while (chave.startsWith(u'-') || chave.startsWith(u'/'))
      chave.remove(0, 1);
    instalar |= chave == QLatin1String("INSTALL");
    desinstalar |= chave == QLatin1String("UNINSTALL");
    silencioso |= chave == QLatin1String("SILENT");
  }

  TAmbienteServico ambiente;
  ambiente.Executar = ExecutarComando;
  ambiente.Programa = QCoreApplication::applicationFilePath();
  ambiente.PastaDados = PastaPrograma();

  if (instalar || desinstalar) {
    try {
      if (instalar) {
        InstalarServicoMonitor(ambiente);
        RegistrarNoWardel(ambiente.PastasUnidades, ambiente.Programa);
      } else {
        DesinstalarServicoMonitor(ambiente);
      }
    } catch (const std::exception &e) {
      std::fprintf(stderr, "%s\n", qUtf8Printable(ExceptionMessage(e)));
      return 1;
    }
    if (!silencioso)
      std::printf("%s\n", qUtf8Printable(instalar ? QStringLiteral("Serviço %1 instalado.").arg(NomeServicoMonitor())
                                                   : QStringLiteral("Serviço %1 removido.").arg(NomeServicoMonitor())));
    return 0;
  }

  TSinaisServico sinais;
  TMyZelmMonitor servico(ambiente);
  QObject::connect(&sinais, &TSinaisServico::Sinal, &servico, [&](int numero) {
    switch (numero) {
    case SIGTERM:
    case SIGINT:
      NotificarSystemd(QStringLiteral("STOPPING=1"));
      servico.ServiceStop();
      QCoreApplication::quit();
      break;
    case SIGUSR1: servico.ServicePause(); break;
    case SIGUSR2: servico.ServiceContinue(); break;
    default: break;
    }
  });
  servico.ServiceCreate();
  servico.ServiceStart();
  NotificarSystemd(QStringLiteral("READY=1"));
  return app.exec();
}
