#include "core/Exceptions.h"
#include "platform/db/ComandosPreparados.h"
#include "platform/db/DataSet.h"
#include "platform/db/ListaSql.h"
#include "support/TestDb.h"
#include "support/VzTest.h"

#include <QSqlError>
#include <QTemporaryDir>
#include <QTest>

// Lists of ids and row limits go into statements as bound values: the rows found are those the
// same statement finds with the numbers typed into it.
class TestListaSql : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  vztest::TestDb fDb;

  QList<int> Ids(const QString &sql, const QVariantList &valores = {})
  {
    QList<int> r;
    QSqlQuery q = ExecutarPreparado(fDb.Conexao(), sql, valores);
    while (q.next())
      r << q.value(0).toInt();
    return r;
  }

  QList<int> IdsDoDataSet(TDataSet &ds)
  {
    QList<int> r;
    ds.Open();
    for (ds.First(); !ds.Eof(); ds.Next())
      r << int(ds.FieldByName(QStringLiteral("idRotulo")).AsInteger());
    ds.Close();
    return r;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    qputenv("VZ_HOME", fHome.path().toUtf8());
    fDb.Criar();
    QSqlQuery q(fDb.Conexao());
    QVERIFY2(q.exec(QStringLiteral("CREATE TABLE rotulos (idRotulo INT PRIMARY KEY, grupo INT NOT NULL) ENGINE=InnoDB")),
             qPrintable(q.lastError().text()));
    QVERIFY(q.exec(QStringLiteral("INSERT INTO rotulos VALUES (1, 10), (2, 20), (3, 10), (4, 20), (5, 30)")));
    QVERIFY(fDb.Conexao().commit());
  }

  void listaLigadaAchaOsMesmosIds()
  {
    QVariantList valores{10};
    const QString sql = QStringLiteral("SELECT idRotulo FROM rotulos WHERE grupo <> ? AND idRotulo IN ") +
                        EmLista(QList<qint64>{5, 2, 3, 4}, valores) + QStringLiteral(" ORDER BY idRotulo");
    QCOMPARE(valores, (QVariantList{10, qint64(5), qint64(2), qint64(3), qint64(4)}));
    QCOMPARE(Ids(sql, valores),
             Ids(QStringLiteral("SELECT idRotulo FROM rotulos WHERE grupo <> 10 AND idRotulo IN (5, 2, 3, 4) "
                                "ORDER BY idRotulo")));
    QCOMPARE(Ids(sql, valores), (QList<int>{2, 4, 5}));
  }

  void listaNomeadaELimiteNoDataSet()
  {
    TDataSet ds(fDb.Conexao());
    QVariantMap valores;
    const QString lista = EmLista(QStringLiteral("vzGrupo"), QList<int>{20, 30}, valores);
    QCOMPARE(lista, QStringLiteral("(:vzGrupo0, :vzGrupo1)"));
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
      ds.SetParam(it.key(), it.value());
    ds.SetParam(QStringLiteral("vzLimite"), 2);
    ds.SetSQL(QStringLiteral("SELECT idRotulo FROM rotulos WHERE grupo IN ") + lista +
              QStringLiteral(" ORDER BY idRotulo LIMIT :vzLimite"));
    QCOMPARE(IdsDoDataSet(ds), (QList<int>{2, 4}));
    ds.SetParam(QStringLiteral("vzLimite"), 5);
    QCOMPARE(IdsDoDataSet(ds),
             Ids(QStringLiteral("SELECT idRotulo FROM rotulos WHERE grupo IN (20, 30) ORDER BY idRotulo LIMIT 5")));
  }
};

VZ_TEST(TestListaSql)
#include "tst_ListaSql.moc"
