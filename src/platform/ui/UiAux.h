#pragma once
// Small helpers shared by the widgets of this folder.
#include <QColor>
#include <QString>
#include <exception>

class QWidget;

namespace vzui {

// Colours stored the old way: an integer 0x00BBGGRR.
inline QColor CorTColor(int cor) { return QColor(cor & 0xFF, (cor >> 8) & 0xFF, (cor >> 16) & 0xFF); }

// Background of an editing control; an invalid colour leaves it as it is.
void PintarFundo(QWidget *controle, const QColor &cor);

// The window dialogs centre on: the main window when there is one, else the active window.
QWidget *JanelaPrincipal();

// A screen's failure: "rotina: message" to the error log (a log that cannot be written is passed
// over), then the message shown under the screen's title.
void FalhaNaTela(QWidget *tela, const QString &rotina, const std::exception &e);

// Messages break lines with carriage returns: shown with line feeds.
inline QString QuebrasDeLinha(QString texto)
{
  texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  texto.replace(u'\r', u'\n');
  return texto;
}

} // namespace vzui
