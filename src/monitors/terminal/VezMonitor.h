#pragma once
// The terminal dialogue and the bill-request queue share one connection on one thread, and the
// dialogue's waits let the event loop turn: whoever is at work holds the turn, and the other
// waits for it (keys are queued, a queue tick is put off).
//
// Nobody sits at the monitor's screen: while the turn is held no message of the shared code opens a
// box (that would hold every terminal until a click); it goes to the error log and to Aviso (the
// window's status line).
#include "core/Dialogos.h"

#include <QString>
#include <functional>

struct TVezMonitor
{
  bool Ocupado = false;
  std::function<void(const QString &)> Aviso;

  void Avisar(const QString &texto) const
  {
    if (Aviso)
      Aviso(texto);
  }
};

class TGuardaVez
{
public:
  explicit TGuardaVez(TVezMonitor &vez) : fVez(vez), fSemOperador([&vez](const QString &t) { vez.Avisar(t); })
  {
    fVez.Ocupado = true;
  }
  ~TGuardaVez() { fVez.Ocupado = false; }
  TGuardaVez(const TGuardaVez &) = delete;
  TGuardaVez &operator=(const TGuardaVez &) = delete;

private:
  TVezMonitor &fVez;
  TSemOperador fSemOperador;
};
