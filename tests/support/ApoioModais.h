#pragma once
// Modal windows met while an operator's action runs: each is handed to the test as it shows, so a
// test answers a window opened inside another one's event loop as an operator would.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>

// While acao runs, each modal window that opens is handed to tratar, once each time it shows.
inline void ComModais(const std::function<void()> &acao, const std::function<void(QWidget *)> &tratar)
{
  QTimer t;
  t.setInterval(0);
  QWidget *ultimo = nullptr;
  // Since the handler of the window on top returned: a handler that waits runs the event loop,
  // and with it this timer, and must not have its window closed under it.
  QElapsedTimer aberto;
  QObject::connect(&t, &QTimer::timeout, &t, [&] {
    QWidget *m = QApplication::activeModalWidget();
    if (m && m != ultimo && m->isVisible()) {
      ultimo = m;
      aberto.invalidate();
      // A dialog the screen shows again (one for each row, say) is handed over again.
      if (auto *d = qobject_cast<QDialog *>(m))
        QObject::connect(
            d, &QDialog::finished, &t, [&ultimo, d] {
              if (ultimo == d)
                ultimo = nullptr;
            },
            Qt::SingleShotConnection);
      tratar(m);
      if (ultimo == m)
        aberto.start();
    } else if (m && m == ultimo && aberto.isValid() && aberto.elapsed() > 60000) {
      // A window the script did not close would hold the test: it fails on its checks instead.
      qWarning("modal window left open: %s", m->metaObject()->className());
      if (auto *d = qobject_cast<QDialog *>(m))
        d->reject();
      aberto.invalidate();
    }
  });
  t.start();
  acao();
  t.stop();
  QCoreApplication::processEvents();
}
