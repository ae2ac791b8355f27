/*
 * Gets an exception's text, taking Exception's own QString without reconversion.
 */
#include "core/Exceptions.h"

QString ExceptionMessage(const std::exception &e)
{
  if (const auto *own = dynamic_cast<const Exception *>(&e))
    return own->Message();
  return QString::fromUtf8(e.what());
}
