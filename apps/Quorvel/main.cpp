// The terminal monitor: one per machine, in the notification area; it serves the waiters'
// micro-terminals and prints the bill requests.
#include "foundation/DM1.h"
#include "core/Exceptions.h"
#include "core/LogErro.h"
#include "foundation/screens/UfrmSelecaoEmpresa.h"
#include "monitors/terminal/InstanciaUnica.h"
#include "monitors/terminal/screens/UfrmQuorvel.h"
#include "platform/db/FimLeituras.h"
#include "platform/ui/DialogosQt.h"
#include "shell/VerificacaoBanco.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <cstdio>

namespace {

// Test runs set VZ_VIGIA_JANELAS: every window the monitor shows is written on its standard
// output, so a test that drives the terminals sees whether anything at this unattended screen
// waits for a click. Without the variable nothing is installed.
class TVigiaJanelas : public QObject
{
public:
  using QObject::QObject;
  bool eventFilter(QObject *objeto, QEvent *evento) override
  {
    if (evento->type() == QEvent::Show)
      if (auto *w = qobject_cast<QWidget *>(objeto); w && w->isWindow()) {
        const bool modal = w->isModal() || QApplication::activeModalWidget() == w;
        const QString linha = QStringLiteral("VZJANELA ") + QString::fromLatin1(w->metaObject()->className()) +
                              u' ' + w->objectName() + u' ' +
                              (modal ? QStringLiteral("modal") : QStringLiteral("janela")) + u' ' +
                              w->property("text").toString().replace(u'\n', u' ').replace(u'\r', u' ') + u'\n';
        std::fputs(linha.toUtf8().constData(), stdout);
        std::fflush(stdout);
      }
    return false;
  }
};

} // namespace

int main(int argc, char *argv[])
{
  QApplication app(argc, argv);
  // Another monitor runs already: end at once, without a message.
  const std::unique_ptr<QLockFile> trava = TravarInstanciaMonitor();
  if (!trava)
    return 0;
  QApplication::setApplicationName(QStringLiteral("Quorvel"));
  QApplication::setApplicationDisplayName(QStringLiteral("Quorvel"));
  // The window hides behind the tray icon; closing it is what ends the program.
  QApplication::setQuitOnLastWindowClosed(false);
  InstalarDialogosQt();
  if (!qEnvironmentVariableIsEmpty("VZ_VIGIA_JANELAS"))
    app.installEventFilter(new TVigiaJanelas(&app));
  // Reads end when the loop has nothing left to do: no handler leaves metadata locks behind.
  TFimLeituras::Instalar();

  TDM1 dm;
  bool encerrar = false;
  dm.EscolherEmpresa = [](QString &escolha) {
    TfrmSelecaoEmpresa janela;
    if (janela.exec() != QDialog::Accepted)
      return false;
    escolha = janela.Escolha();
    return true;
  };
  dm.Finalizar = [&encerrar] { encerrar = true; };
  ChkBancoTerminal(dm);
  // The window is made whatever the check's outcome.
  TfrmQuorvel janela;
  janela.FormCreate(dm.FDConnection());
  if (encerrar)
    return 0;
  if (!janela.NaBandeja())
    janela.showMinimized();
  return app.exec();
}
