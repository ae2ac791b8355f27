#pragma once
// Following the link of an accounting-export error line: the register screen of the faulty row is
// opened (filtered on its key, in edit state) with the faulty field focused, so the operator can
// correct it and export again.
#include <QString>
#include <QWidget>

namespace fortes {

// aLink may be the whole error line. A line without a link, a name no screen or field has, a key
// that is no number, a screen with nothing to open (transport documents, services) or a wrong
// support code open nothing: the result is null. The settings screen asks for the support code on
// every call.
QWidget *AbrirTelaCorrecao(const QString &aLink);

} // namespace fortes
