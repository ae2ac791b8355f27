/*
 * Runs a report model from a button that callers click in code. The click shows the wait cursor
 * until the model is about to open the preview, and an error in printing is shown on screen
 * instead of reaching the caller.
 */
#include "reports/screens/UrptSimples.h"

#include "reports/screens/UrptFiltrado.h"
#include "platform/ui/UiAux.h"

#include <QApplication>
#include <QPushButton>

QSqlDatabase TrptSimples::ConexaoRelatorios()
{
  return TrptFiltrado::ConexaoRelatorios();
}

// The three references point into Modelo, so Modelo must stay declared before them in the class.
TrptSimples::TrptSimples(const QSqlDatabase &conexao)
    : QWidget(nullptr), Modelo(conexao, QStringLiteral("QRLabel2")), zqMestre(Modelo.zqMestre), FSQLBase(Modelo.FSQLBase),
      QuickRep(Modelo.QuickRep)
{
  setObjectName(QStringLiteral("rptSimples"));
  setFont(QFont(QStringLiteral("Tahoma"), 8));
  BtnPrint = new QPushButton(QStringLiteral("Imprimir"), this);
  BtnPrint->setObjectName(QStringLiteral("BtnPrint"));
  BtnPrint->setToolTip(QStringLiteral("Imprimir"));
  connect(BtnPrint, &QPushButton::clicked, this, [this] { BtnPrintClick(); });
}

TRelElemento &TrptSimples::QRLabel2() { return Modelo.Texto(QStringLiteral("QRLabel2")); }
TRelElemento &TrptSimples::QRLNoPaginas() { return Modelo.Texto(QStringLiteral("QRLNoPaginas")); }
TRelElemento &TrptSimples::QRLabelFiltro() { return Modelo.Texto(QStringLiteral("QRLabelFiltro")); }

void TrptSimples::FormCreate()
{
  FSQLBase = zqMestre.SQL();
}

void TrptSimples::BtnPrintClick()
{
  QApplication::setOverrideCursor(Qt::WaitCursor);
  bool cursor = true;
  // Qt stacks override cursors, so the flag lets this run from the hook, the catch and the end
  // while popping just one.
  auto restaurar = [&cursor] {
    if (cursor)
      QApplication::restoreOverrideCursor();
    cursor = false;
  };
  Modelo.AntesVisualizar = restaurar;
  try {
    Modelo.Imprimir(windowTitle(), false);
  } catch (const std::exception &e) {
    restaurar();
    // The caller's click ends here: the error is shown as the program's handler shows it.
    vzui::FalhaNaTela(this, QStringLiteral("TrptSimples.BtnPrintClick"), e);
  }
  restaurar();
  // The hook refers to a local variable and must not outlive this call.
  Modelo.AntesVisualizar = nullptr;
}
