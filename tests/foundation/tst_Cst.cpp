#include "core/Cst.h"
#include "platform/ui/CstCampos.h"
#include "support/VzTest.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The rule as the tax table gives it: field indexes, then the codes of entry of an own document,
// entry of an outside document, exit of an own document and exit of an outside document.
struct LinhaMatriz
{
  int de;
  int ate;
  const char *codigos[4];
};

const LinhaMatriz kMatriz[] = {
    {0, 1, {"00 10 20 40 41 50 70 90 101 201 500 900", "00 10 20 70 90 900", "00 10 20 70 900",
            "00 10 20 70 900"}},
    {2, 3, {"00 10 20 40 41 50 70 90 101 201 500 900", "00 10 20 70 90 101 900",
            "00 10 20 70 900", "00 10 20 70 900"}},
    {4, 8, {"10 30 40 41 50 60 70 90 201 202 203 300 400 500 900", "10 30 70 90 201 202 203 900",
            "10 30 70 201 202 203 900", "10 30 70 201 202 203 900"}},
    {9, 9, {"10 20 40 41 50 51 70 90 101 201 500 900", "10 20 51 70 90", "10 20 51 70 90",
            "10 20 51 70 90"}},
    {10, 11, {"00 10 20 40 41 50 51 70 90 101 201 500 900", "00 10 20 51 70 90",
              "00 10 20 51 70 90", "00 10 20 51 70 90"}},
    {12, 14, {"00 10 20 30 40 41 50 60 70 90 101 201 202 203 500 900",
              "10 30 60 70 90 201 202 203 500 900", "10 30 60 70 90 201 202 203 500 900",
              "10 30 60 70 90 201 202 203 500 900"}},
    {15, 17, {"60 90 500 900", "60 500", "60 90 500 900", "60 90 500 900"}},
    {18, 20, {"00 01 02 03 04 05 49 50 51 52 53 54 55 99", "00 49 50 99",
              "00 01 02 03 04 05 49 50 51 52 53 54 55 99", "00 49 50 99"}},
};

const char *const kPisCofins =
    "01 02 49 50 51 52 53 54 55 56 60 61 62 63 64 65 66 67 70 71 72 73 74 75 98 99";
const char *const kDetalhe = "02 03 04 05 06 07 08 09";

QSet<int> Codigos(const char *texto)
{
  QSet<int> r;
  for (const QString &c : QString::fromLatin1(texto).split(u' '))
    r.insert(c.toInt());
  return r;
}

// The set of editable codes for one index and one of the four cases; empty above index 28.
QSet<int> Esperado(int campo, int caso)
{
  for (const LinhaMatriz &l : kMatriz)
    if (campo >= l.de && campo <= l.ate)
      return Codigos(l.codigos[caso]);
  if ((campo >= 21 && campo <= 23) || (campo >= 25 && campo <= 27))
    return Codigos(kPisCofins);
  if (campo == 24 || campo == 28)
    return Codigos(kDetalhe);
  return {};
}

} // namespace

class TestCst : public QObject
{
  Q_OBJECT
private slots:
  // Every code from 0 to 999 against the table, for each index and each of the four cases.
  void wholeMatrix()
  {
    const struct
    {
      const char *tipo;
      bool externo;
    } casos[] = {{"E", false}, {"E", true}, {"S", false}, {"S", true}};
    for (int campo = 0; campo <= 30; ++campo) {
      for (int caso = 0; caso < 4; ++caso) {
        const QSet<int> esperado = Esperado(campo, caso);
        for (int codigo = 0; codigo <= 999; ++codigo) {
          const bool obtido = CampoHabilitadoCST(codigo, campo, QString::fromLatin1(casos[caso].tipo),
                                                 casos[caso].externo);
          if (obtido != esperado.contains(codigo))
            QFAIL(qPrintable(QStringLiteral("código %1, campo %2, tipo %3, externo %4")
                                 .arg(codigo)
                                 .arg(campo)
                                 .arg(QString::fromLatin1(casos[caso].tipo))
                                 .arg(casos[caso].externo)));
        }
      }
    }
  }

  void cases_data()
  {
    QTest::addColumn<int>("codigo");
    QTest::addColumn<int>("campo");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<bool>("externo");
    QTest::addColumn<bool>("habilitado");
    QTest::newRow("CST 00 aliquota saida") << 0 << 2 << "S" << false << true;
    QTest::newRow("CST 40 aliquota saida") << 40 << 2 << "S" << false << false;
    QTest::newRow("CST 40 aliquota entrada propria") << 40 << 2 << "E" << false << true;
    QTest::newRow("CSOSN 101 entrada propria") << 101 << 2 << "E" << false << true;
    QTest::newRow("CSOSN 101 entrada externa") << 101 << 2 << "E" << true << true;
    QTest::newRow("CSOSN 101 saida") << 101 << 2 << "S" << false << false;
    QTest::newRow("CST 60 FCP-ST retido entrada externa") << 60 << 15 << "E" << true << true;
    QTest::newRow("CST 90 FCP-ST retido entrada externa") << 90 << 15 << "E" << true << false;
    QTest::newRow("CST 90 FCP-ST retido saida externa") << 90 << 15 << "S" << true << true;
    QTest::newRow("IPI 51 propria") << 51 << 19 << "S" << false << true;
    QTest::newRow("IPI 51 externa") << 51 << 19 << "E" << true << false;
    QTest::newRow("PIS 06 detalhe") << 6 << 24 << "S" << false << true;
    QTest::newRow("PIS 01 detalhe") << 1 << 24 << "S" << false << false;
    QTest::newRow("qualquer tipo que nao E e saida") << 40 << 2 << "x" << false << false;
    QTest::newRow("indice 29") << 0 << 29 << "E" << false << false;
    QTest::newRow("indice negativo") << 0 << -1 << "E" << false << false;
  }

  void cases()
  {
    QFETCH(int, codigo);
    QFETCH(int, campo);
    QFETCH(QString, tipo);
    QFETCH(bool, externo);
    QFETCH(bool, habilitado);
    QCOMPARE(CampoHabilitadoCST(codigo, campo, tipo, externo), habilitado);
  }

  void appliesToWidgets()
  {
    QLineEdit aliquota;
    QComboBox combo;
    QPushButton detalhe;
    const QList<QPair<int, QWidget *>> campos{
        {cstIcmsAliquota, &aliquota}, {cstIcmsStAliquota, &combo}, {cstPisDetalhe, &detalhe}};

    AplicarCamposCST(40, campos, QStringLiteral("S"), false);
    QVERIFY(aliquota.isReadOnly());
    QVERIFY(aliquota.isEnabled());
    QVERIFY(!combo.isEnabled());
    QVERIFY(!detalhe.isEnabled());

    AplicarCamposCST(6, {{cstPisDetalhe, &detalhe}}, QStringLiteral("S"), false);
    QVERIFY(detalhe.isEnabled());
    AplicarCamposCST(0, campos, QStringLiteral("S"), false);
    QVERIFY(!aliquota.isReadOnly());
  }
};

VZ_TEST(TestCst)
#include "tst_Cst.moc"
