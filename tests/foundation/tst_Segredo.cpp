#include "foundation/Exceptions.h"
#include "foundation/IniFile.h"
#include "foundation/Instalacao.h"
#include "foundation/Segredo.h"
#include "support/VzTest.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestSegredo : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;

private slots:
  void initTestCase() { qputenv("VZ_HOME", fHome.path().toUtf8()); }

  void idaEVolta()
  {
    const QString senha = QStringLiteral("s3nh@ção!");
    const QString selada = ProtegerSegredo(senha);
    QVERIFY(!selada.contains(senha));
    QVERIFY(selada != ProtegerSegredo(senha)); // a fresh nonce each time
    QCOMPARE(RevelarSegredo(selada), senha);
    QCOMPARE(ProtegerSegredo(QString()), QString());
    QCOMPARE(RevelarSegredo(QStringLiteral("antiga")), QStringLiteral("antiga"));
    // The key was made once and kept in the installation file.
    QCOMPARE(TIniFile(ArquivoInstalacao()).ReadString(QStringLiteral("Segredos"), QStringLiteral("Chave"), QString()).size(), 64);
  }

  void outraChaveOuAlterado()
  {
    const QString selada = ProtegerSegredo(QStringLiteral("x"));
    QString alterada = selada;
    alterada[alterada.size() - 3] = alterada[alterada.size() - 3] == u'A' ? u'B' : u'A';
    QVERIFY_THROWS_EXCEPTION(EParamError, RevelarSegredo(alterada));
    QFile::remove(ArquivoInstalacao());
    QVERIFY_THROWS_EXCEPTION(EParamError, RevelarSegredo(selada));
  }
};
VZ_TEST(TestSegredo)

#include "tst_Segredo.moc"
