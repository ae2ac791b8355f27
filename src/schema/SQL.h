#pragma once
#include <QStringList>

// Extra lines placed inside a table's change-capture triggers (NEW/OLD and ":schema" allowed).
class TSQL
{
public:
  QStringList &Insert() { return FInsert; }
  const QStringList &Insert() const { return FInsert; }
  QStringList &Update() { return FUpdate; }
  const QStringList &Update() const { return FUpdate; }
  QStringList &Delete() { return FDelete; }
  const QStringList &Delete() const { return FDelete; }

private:
  QStringList FInsert;
  QStringList FUpdate;
  QStringList FDelete;
};
