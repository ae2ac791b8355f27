#pragma once
// The terminal dialogue and the bill-request queue share one connection on one thread, and the
// dialogue's waits let the event loop turn: whoever is at work holds the turn, and the other
// waits for it (keys are queued, a queue tick is put off).
struct TVezMonitor
{
  bool Ocupado = false;
};

class TGuardaVez
{
public:
  explicit TGuardaVez(TVezMonitor &vez) : fVez(vez) { fVez.Ocupado = true; }
  ~TGuardaVez() { fVez.Ocupado = false; }
  TGuardaVez(const TGuardaVez &) = delete;
  TGuardaVez &operator=(const TGuardaVez &) = delete;

private:
  TVezMonitor &fVez;
};
