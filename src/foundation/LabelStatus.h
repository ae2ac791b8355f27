#pragma once
// The start-up status line: the splash window registers where its status text goes, and the
// start-up steps report their progress with AtualizarStatus.
#include <QString>
#include <functional>

class QObject;

// Registers the object that receives status texts through its "text" property (the splash
// window's label). It stays registered until it is destroyed or another one is registered;
// null unregisters.
void SetLabelStatus(QObject *label);
// The same for any receiver of the texts.
void SetLabelStatus(std::function<void(const QString &)> receptor);

// When a receiver is registered: hands it texto, waits 100 ms and processes pending events. An
// error while doing so is shown as texto, a line break and the error's message.
void AtualizarStatus(const QString &texto);
