#pragma once
// The controls of a window that an operator can press and that run nothing: enabled buttons,
// actions and shortcuts whose clicked, triggered or activated signal no one listens to. A control a
// screen leaves without an action on purpose is named in the exceptions, with its reason.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace vztest {

// "screen/objectName" (or "screen/class:caption" for a control without a name) of every control of
// the window that runs nothing, skipping the names listed in semAcao (objectName -> reason).
QStringList ControlesSemLigacao(QWidget *janela, const QHash<QString, QString> &semAcao = {});

} // namespace vztest
