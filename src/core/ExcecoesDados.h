#pragma once
// Errors of the run-time library that the data layer raises besides those of foundation.
#include "core/Exceptions.h"

// An operation that the class does not offer for this case.
VZ_DECLARE_EXCEPTION(ENotImplemented, Exception)
// A value or object of the wrong kind.
VZ_DECLARE_EXCEPTION(EInvalidCast, Exception)
// A position or object outside a list.
VZ_DECLARE_EXCEPTION(EArgumentOutOfRange, Exception)

// Silent abort: handlers catch it and show nothing.
class EAbort : public Exception
{
public:
  EAbort() : Exception(QStringLiteral("Operation aborted")) {}
  QString ClassName() const override { return QStringLiteral("EAbort"); }
};
