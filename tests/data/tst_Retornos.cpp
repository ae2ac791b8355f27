#include "core/Retornos.h"
#include "core/Exceptions.h"
#include "support/VzTest.h"

#include <QTest>

namespace {

struct Objeto
{
  QString nome;
};

// A producer following the calling convention.
TReturnCustom<std::shared_ptr<Objeto>> Produz(bool falha)
{
  TReturnCustom<std::shared_ptr<Objeto>> r;
  r.Clear();
  try {
    r.Value = std::make_shared<Objeto>(Objeto{QStringLiteral("x")});
    if (falha)
      throw EParamError(QStringLiteral("falhou"));
    r.HasError = false;
  } catch (const std::exception &e) {
    r.Clear();
    r.Mensage = ExceptionMessage(e);
  }
  return r;
}

} // namespace

class TestRetornos : public QObject
{
  Q_OBJECT
private slots:
  void clearedState()
  {
    TReturnBoolean b;
    b.HasError = false;
    b.Value = true;
    b.Mensage = QStringLiteral("x");
    b.Clear();
    QVERIFY(b.HasError);
    QCOMPARE(b.Value, false);
    QVERIFY(b.Mensage.isEmpty());

    TReturnDateTime d;
    d.Value = QDateTime::currentDateTime();
    d.Clear();
    QCOMPARE(d.Value, QDateTime(QDate(1899, 12, 30), QTime(0, 0)));

    enum class Estado { Primeiro, Segundo };
    TReturnCustomStatus<int, Estado> s;
    s.Status = Estado::Segundo;
    s.Clear();
    QCOMPARE(s.Status, Estado::Primeiro);
  }

  void failureInsideGuard()
  {
    const auto ok = Produz(false);
    QVERIFY(!ok.HasError);
    QCOMPARE(ok.Value->nome, QStringLiteral("x"));

    const auto erro = Produz(true);
    QVERIFY(erro.HasError);
    QCOMPARE(erro.Mensage, QStringLiteral("falhou"));
    QVERIFY(!erro.Value);
  }

  void copySharesTheObject()
  {
    const auto a = Produz(false);
    auto b = a;
    b.Value->nome = QStringLiteral("y");
    QCOMPARE(a.Value->nome, QStringLiteral("y"));
  }
};
VZ_TEST(TestRetornos)

#include "tst_Retornos.moc"
