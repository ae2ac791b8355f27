#pragma once
// The screens and commands the main menu reaches, by name. Each screen's own work registers its
// class here (a factory and, optionally, a step that runs when a screen was created now); the
// main window's commands are registered the same way. A class not registered yet opens a stand-in
// screen named after it, so that the form registry and the menu's refusals work before it exists.
#include "platform/ui/MDI.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

using TAoCriarTela = std::function<void(QWidget *tela)>;
using TExecutarModal = std::function<void(QWidget *pai)>;

void RegistrarTela(const QString &classe, TMDI::Fabrica fabrica, TAoCriarTela aoCriar = {});
// A modal screen: created, shown modally and freed by the function, outside the form registry.
void RegistrarTelaModal(const QString &classe, TExecutarModal executar);
void RegistrarComando(const QString &nome, std::function<void()> comando);
bool TelaRegistrada(const QString &classe);
// The classes registered so far, sorted: the screens of the form registry and the modal ones.
QStringList TelasRegistradas();
QStringList TelasModaisRegistradas();
bool ComandoRegistrado(const QString &nome);

// What a screen created now goes through before its own step: the base screens register the
// per-action rights of the logged operator here.
using TBloqueioTela = std::function<void(QWidget *tela, const QString &classe)>;
void RegistrarBloqueioTelas(TBloqueioTela bloqueio);

// Opens the screen of that class through the form registry (one per class); the registered
// blocking step runs when it is created now. Null when it failed.
QWidget *AbrirTela(const QString &classe);
// Opens one more screen of that class beside those open (screens that each hold a record of their
// own), through the same steps. Null when it failed.
QWidget *AbrirOutraTela(const QString &classe);
void AbrirTelaModal(const QString &classe, QWidget *pai);
// Runs the command; false when no command has that name.
bool ExecutarComando(const QString &nome);

// The stand-in of a class not registered yet: an empty screen that names the class.
class TTelaProvisoria : public QWidget
{
  Q_OBJECT
public:
  explicit TTelaProvisoria(const QString &classe, QWidget *parent = nullptr);
};
