#pragma once
// While a program works with nobody at its screen (the terminal monitor serving its terminals), the
// dialog routines show nothing: each message goes to the error log as with no operator, is told to
// the given function (a status line), and is answered as a silent operator would. The service
// installed before comes back at the end of the scope.
#include "core/Dialogos.h"

#include <functional>
#include <memory>

class TSemOperador
{
public:
  explicit TSemOperador(std::function<void(const QString &texto)> aviso);
  ~TSemOperador();
  TSemOperador(const TSemOperador &) = delete;
  TSemOperador &operator=(const TSemOperador &) = delete;

private:
  std::unique_ptr<IDialogos> fAnterior;
};
