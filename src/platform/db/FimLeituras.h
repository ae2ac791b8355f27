#pragma once
// With autocommit off even a read opens a transaction, whose metadata locks freeze another
// station's schema change, backup or restore. When the program's event loop has nothing left to do
// the reads of every open connection end: sessions with a unit of work (TTransacao) open are left
// alone, and inside a dialog or wait a handler opened, so are sessions with a write or lock
// pending. No handler has to remember.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class TFimLeituras : public QObject
{
  Q_OBJECT
public:
  // Once per program, after the application object exists.
  static TFimLeituras *Instalar();

signals:
  // The reads of the open connections were ended (tests wait on it).
  void Encerradas();

protected:
  bool eventFilter(QObject *alvo, QEvent *evento) override;

private:
  explicit TFimLeituras(QObject *parent);
  void Ocioso();
  void Encerrar();

  QTimer fAdiado;
  QElapsedTimer fUltima;
  // Events delivered so far (this object's own timer aside), and how many there were at the last end.
  quint64 fEventos = 0;
  quint64 fEventosNoFim = 0;
};
