#pragma once
// The counter-sale screen's F6 as an operator presses it: the payment dialog looked at while it is
// open, then "Deseja pagar?" answered Sim and Enter, which pays the whole in cash.
#include "sales/screens/UfrmFinalizaVendaBalcao.h"
#include "support/ApoioTelas.h"
#include "support/DialogosRoteiro.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>

inline void PagarComEnter(QObject *contexto, QWidget *tela, DialogosRoteiro &op,
                          const std::function<void(vendas::TfrmFinalizaVendaBalcao &)> &aberto = {})
{
  QTimer::singleShot(0, contexto, [&] {
    auto *d = qobject_cast<vendas::TfrmFinalizaVendaBalcao *>(QApplication::activeModalWidget());
    if (!d)
      return;
    if (aberto)
      aberto(*d);
    op.Responder(IDYES); // "Deseja pagar?"
    QTest::keyClick(d, Qt::Key_Return);
    if (d->isVisible())
      d->reject();
  });
  QTest::keyClick(tela, Qt::Key_F6);
  ApoioTelas::Processar();
}
