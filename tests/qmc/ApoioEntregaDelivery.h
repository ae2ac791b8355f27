#pragma once
// What the delivery action and closing tests share: deliverers, delivery orders written by
// another station, a recorder in place of the counter sale, and an answerer for the modal windows
// (the deliverer dialog, the lookup list) that open while a handler runs.
#include "ApoioQmc.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "qmc/AberturaVendaBalcao.h"

#include <QApplication>
#include <QPointer>
#include <QQueue>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace apoioentrega {

// Deliverers 40 "Léo" and 41 "Caio" (employees and carriers); 32 "Zé" of the order fixtures is a
// carrier but no employee, so never a deliverer.
inline bool Entregadores(QSqlDatabase &db)
{
  return Executar(db, QStringLiteral("INSERT INTO pessoas (idPessoa, razaoSocial, tpFuncionario, tpTransportador) VALUES"
                                     " (40, 'Léo', 'S', 'S'), (41, 'Caio', 'S', 'S')")) &&
         db.commit();
}

// A delivery order on slot 60: its sale, status, kind, daily number and, with subtotal, what it
// charges (no items: the stored subtotal); extra: further "column = value" pairs.
inline bool Delivery(QSqlDatabase &db, qint64 idVenda, const QString &status, int tipo, int seq, const QString &subtotal,
                     const QString &extra = {})
{
  QString e = QStringLiteral("tpDelivery = %1; seqDelivery = %2; subtotal = %3").arg(tipo).arg(seq).arg(subtotal);
  if (!extra.isEmpty())
    e += u"; " + extra;
  return apoioqmc::Venda(db, idVenda, 60, status, e);
}

// Records what the counter sale would have received.
class AbridorRegistro final : public IAbridorVendaBalcao
{
public:
  QList<TAberturaVendaBalcao> chamadas;
  void AbrirVendaBalcao(const TAberturaVendaBalcao &a) override { chamadas << a; }
};

// Answers the modal windows in order: each answer gets the window and closes it.
class Modais
{
public:
  Modais()
  {
    fVez.setInterval(10);
    QObject::connect(&fVez, &QTimer::timeout, [this] {
      QWidget *m = QApplication::activeModalWidget();
      if (!m || !m->isVisible() || fFila.isEmpty() || m == fUltima)
        return;
      fUltima = m;
      fTitulos << m->windowTitle();
      fFila.dequeue()(m);
    });
    fVez.start();
  }
  void Responder(std::function<void(QWidget *)> r) { fFila.enqueue(std::move(r)); }
  // A lookup list: the rows it shows (ids joined by ","), then the first row whose name is
  // nome taken (empty: the list left).
  void Lista(QStringList *ids, const QString &nome)
  {
    Responder([ids, nome](QWidget *m) {
      auto *l = qobject_cast<TlstAuxiliar *>(m);
      if (!l)
        return;
      TDataSet *d = l->zrqAuxiliar;
      if (ids) {
        d->First();
        while (!d->Eof()) {
          *ids << d->FieldByName(QStringLiteral("ID")).AsString();
          d->Next();
        }
      }
      if (nome.isEmpty()) {
        l->done(QDialog::Rejected);
        return;
      }
      d->First();
      while (!d->Eof() && d->FieldByName(QStringLiteral("Nome")).AsString() != nome)
        d->Next();
      l->done(d->Eof() ? QDialog::Rejected : QDialog::Accepted);
    });
  }
  const QStringList &Titulos() const { return fTitulos; }
  int Pendentes() const { return int(fFila.size()); }

private:
  QTimer fVez;
  QQueue<std::function<void(QWidget *)>> fFila;
  QPointer<QWidget> fUltima;
  QStringList fTitulos;
};

} // namespace apoioentrega
