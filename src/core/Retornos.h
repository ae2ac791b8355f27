#pragma once
// Result records: an operation clears its record on entry (HasError true), does its work inside an
// exception guard and sets HasError false only when it succeeded. Records are plain values; when
// Value holds an object it is held through a shared pointer, so copying a record copies the
// reference, never the object.
#include "core/Datas.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>
#include <cstdint>
#include <memory>

template <typename T>
struct TReturnCustom
{
  bool HasError = true;
  T Value{};
  QString Mensage;

  void Clear()
  {
    HasError = true;
    Value = T{};
    Mensage.clear();
  }
};

template <typename T, typename S>
struct TReturnCustomStatus
{
  bool HasError = true;
  T Value{};
  S Status{}; // the status enumeration's first member
  QString Mensage;

  void Clear()
  {
    HasError = true;
    Value = T{};
    Status = S{};
    Mensage.clear();
  }
};

// A plain list of T; "no list" is the empty list.
template <typename T>
using TReturnList = TReturnCustom<QList<T>>;

using TReturnBoolean = TReturnCustom<bool>;
using TReturnInteger = TReturnCustom<int32_t>;
using TReturnInt64 = TReturnCustom<int64_t>;
using TReturnString = TReturnCustom<QString>;

struct TReturnDateTime
{
  bool HasError = true;
  QDateTime Value = DataHoraZero();
  QString Mensage;

  void Clear()
  {
    HasError = true;
    Value = DataHoraZero();
    Mensage.clear();
  }
};
