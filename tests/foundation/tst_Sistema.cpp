/*
 * Checks the program's general helpers: version comparison, version data read from an executable,
 * the machine serial, the status label and the program folder. Several of these keep process-wide
 * state, namely the serial's source, the status label and the installed dialogs. The tests replace
 * that state with lambdas, local labels and scripted dialogs, and cleanup() puts it back after
 * each one.
 */
#include "core/Clock.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "foundation/LabelStatus.h"
#include "foundation/SerialMaquina.h"
#include "core/Sistema.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>

class TestSistema : public QObject
{
  Q_OBJECT
private slots:
  void initTestCase() { vz::SetWaitScale(0); }
  void cleanup()
  {
    // Some tests install lambdas that capture their own locals by reference, so the source must be
    // dropped before the next test calls it. The cast on the label call selects the overload that
    // takes an object, since SetLabelStatus also accepts a function.
    SetFonteSerialMaquina(nullptr);
    SetLabelStatus(static_cast<QObject *>(nullptr));
    InstalarDialogos(nullptr);
  }

  void compararVersao_data()
  {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("esperado");
    // The result is 1 when the first version is greater, 0 when they are equal and 2 otherwise.
    // Parts compare as numbers: 10 beats 9 here, although "10" sorts before "9" as text.
    QTest::newRow("third part greater as number") << "4.1.10.190" << "4.1.9.500" << 1;
    QTest::newRow("same text") << "4.1.10.190" << "4.1.10.190" << 0;
    QTest::newRow("first part decides") << "10.4.21" << "5.5.0.0" << 1;
    QTest::newRow("three parts against four") << "5.5.62" << "5.5.0.0" << 1;
    QTest::newRow("smaller") << "4.1.9.500" << "4.1.10.190" << 2;
    // The parts differ as text, so they are not equal, yet 5 is not greater than 5, which leaves
    // 2.
    QTest::newRow("leading zero differs as text") << "05" << "5" << 2;
    QTest::newRow("beyond the fourth part") << "1.2.3.4.5" << "1.2.3.4.9" << 0;
    QTest::newRow("fourth part") << "1.2.3.10" << "1.2.3.9" << 1;
  }
  void compararVersao()
  {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, esperado);
    QCOMPARE(CompararVersao(a, b), esperado);
  }

  void compararVersaoSemNumero_data()
  {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    // The first two parts match, so the third is reached: empty against "0", and an empty part
    // cannot be converted.
    QTest::newRow("empty third part") << "5.5" << "5.5.0.0";
    QTest::newRow("letters") << "4.1.x" << "4.1.2";
    QTest::newRow("too large") << "99999999999" << "1";
  }
  void compararVersaoSemNumero()
  {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QVERIFY_THROWS_EXCEPTION(EConvertError, CompararVersao(a, b));
  }

  void infoVersao()
  {
    const QString programa = QCoreApplication::applicationFilePath();
    QCOMPARE(GetVersaoArquivo(programa), QStringLiteral(VZ_FILE_VERSION));
    QCOMPARE(GetCOD(programa), QStringLiteral("VRZM"));
    // A name without a value, like a file that does not exist, gives empty text and no exception.
    QCOMPARE(GetInfoVersao(QStringLiteral("CompanyName"), programa), QString());
    QCOMPARE(GetVersaoArquivo(QStringLiteral("/nao/existe.exe")), QString());
  }

  void serialAparado_data()
  {
    QTest::addColumn<QString>("bruto");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("blanks around and inside") << " ab 12 cd " << "AB12CD";
    QTest::newRow("control padding") << QStringLiteral("\t wd-x1\n") << "WD-X1";
    QTest::newRow("only a to z upper-cased") << QStringLiteral("çab") << QStringLiteral("çAB");
  }
  void serialAparado()
  {
    QFETCH(QString, bruto);
    QFETCH(QString, esperado);
    // The rows run in one process, so the serial kept from an earlier source must not survive a
    // change of source; otherwise the second row would still get AB12CD.
    SetFonteSerialMaquina([bruto] { return bruto; });
    QCOMPARE(GetSerialMaquina(), esperado);
  }

  void serialGuardadoMasNaoVazio()
  {
    int chamadas = 0;
    QString resposta;
    SetFonteSerialMaquina([&] {
      ++chamadas;
      return resposta;
    });
    QCOMPARE(GetSerialMaquina(), QString());
    QCOMPARE(GetSerialMaquina(), QString());
    // An empty answer is not kept, so each of the two calls asked the source again. The first
    // non-empty answer is kept: the third call brings S1, and the fourth returns it without
    // asking, which leaves the count at 3.
    QCOMPARE(chamadas, 2);
    resposta = QStringLiteral("s1");
    QCOMPARE(GetSerialMaquina(), QStringLiteral("S1"));
    resposta = QStringLiteral("s2");
    QCOMPARE(GetSerialMaquina(), QStringLiteral("S1"));
    QCOMPARE(chamadas, 3);
  }

  void serialDestaMaquina()
  {
    const QString serial = GetSerialMaquina();
    if (serial.isEmpty() && !QFile::exists(QStringLiteral("/etc/machine-id")))
      QSKIP("this machine tells neither a disk serial nor a machine id");
    QVERIFY(!serial.isEmpty());
    QVERIFY(!serial.contains(QRegularExpression(QStringLiteral("[a-z ]"))));
    QCOMPARE(GetSerialMaquina(), serial);
    THDDSerial hdd;
    QVERIFY(hdd.GetArquiteturaSO().endsWith(QLatin1String("-bit")));
    QVERIFY(!hdd.GetNomeWindows().isEmpty());
    hdd.SetDriver(999);
    QCOMPARE(hdd.GetSerialDisco(), QString());
  }

  void atualizarStatusNoLabel()
  {
    QLabel label;
    AtualizarStatus(QStringLiteral("antes de registrar"));
    QCOMPARE(label.text(), QString());
    SetLabelStatus(&label);
    AtualizarStatus(QStringLiteral("Conectando ao banco de dados..."));
    QCOMPARE(label.text(), QStringLiteral("Conectando ao banco de dados..."));
  }

  void atualizarStatusLabelDestruido()
  {
    auto *label = new QLabel;
    SetLabelStatus(label);
    // The label dies while still registered; the test passes if the next call does not touch the
    // deleted object.
    delete label;
    AtualizarStatus(QStringLiteral("sem label"));
  }

  void atualizarStatusComErro()
  {
    DialogosRoteiro::Guarda op;
    // AtualizarStatus must catch what the status function throws and show one message, with the
    // status on the first line and the error text on the second.
    SetLabelStatus([](const QString &) { throw EFileError(QStringLiteral("falhou")); });
    AtualizarStatus(QStringLiteral("Abrindo"));
    QCOMPARE(op->Textos({"Mensagem"}), QStringList{QStringLiteral("Abrindo\nfalhou")});
  }

  void pastaProgramFiles()
  {
    const QString pasta = GetPastaProgramFiles();
    QVERIFY(QDir::isAbsolutePath(pasta));
    // Callers can append "/" and a name to the folder; only the root itself may end in a slash.
    QVERIFY(!pasta.endsWith(u'/') || pasta == QLatin1String("/"));
    QCOMPARE(GetPastaProgramFilesX86(), pasta);
  }
};
VZ_TEST(TestSistema)

#include "tst_Sistema.moc"
