#pragma once
// The system's errors. Every error carries a Portuguese message; routines that catch an error and
// raise it again put their own tag, a line break and the caught text in front of it.
#include <QByteArray>
#include <QString>
#include <exception>

class Exception : public std::exception
{
public:
  explicit Exception(const QString &message) : fMessage(message), fUtf8(message.toUtf8()) {}
  const QString &Message() const { return fMessage; }
  const char *what() const noexcept override { return fUtf8.constData(); }
  // The class name as the error log and the chained texts show it.
  virtual QString ClassName() const { return QStringLiteral("Exception"); }

private:
  QString fMessage;
  QByteArray fUtf8;
};

#define VZ_DECLARE_EXCEPTION(Name, Base)                                                           \
  class Name : public Base                                                                         \
  {                                                                                                \
  public:                                                                                          \
    using Base::Base;                                                                              \
    QString ClassName() const override { return QStringLiteral(#Name); }                           \
  };

VZ_DECLARE_EXCEPTION(EParamError, Exception)
VZ_DECLARE_EXCEPTION(EPropertyError, Exception)
VZ_DECLARE_EXCEPTION(EConvertError, Exception)
VZ_DECLARE_EXCEPTION(EOverflow, Exception)
VZ_DECLARE_EXCEPTION(EDatabaseError, Exception)
VZ_DECLARE_EXCEPTION(EFileError, Exception)

// Integer and currency division by zero.
class EDivByZero : public Exception
{
public:
  EDivByZero() : Exception(QStringLiteral("Division by zero")) {}
  QString ClassName() const override { return QStringLiteral("EDivByZero"); }
};

// Floating-point division by zero.
class EZeroDivide : public Exception
{
public:
  EZeroDivide() : Exception(QStringLiteral("Floating point division by zero")) {}
  QString ClassName() const override { return QStringLiteral("EZeroDivide"); }
};

// The message of any exception, ours or the standard library's.
QString ExceptionMessage(const std::exception &e);
