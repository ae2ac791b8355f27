#pragma once
#include "core/Exceptions.h"

#include <QString>
#include <functional>

// The message of what f raised, or empty when it raised nothing.
inline QString Erro(const std::function<void()> &f)
{
  try {
    f();
  } catch (const std::exception &e) {
    return ExceptionMessage(e);
  }
  return {};
}
