#include "foundation/screens/LayoutGrid.h"
#include "platform/ui/DBGridEx.h"
#include "platform/ui/LayoutGrade.h"
#include "support/ApoioDados.h"
#include "support/ApoioTelas.h"

#include <QHeaderView>
#include <QTest>

using vztest::TestDb;

// Grid layouts per operator in config_form.
class TestLayoutGrid : public QObject
{
  Q_OBJECT
  TestDb fDb;
  ApoioTelas fTelas;
  TDataSet *fTabela = nullptr;
  TDBGridEx *fGrade = nullptr;

  QSqlDatabase &Db() { return fTelas.DM().FDConnection(); }
  void NovaGrade()
  {
    delete fGrade;
    fGrade = new TDBGridEx;
    fGrade->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    fGrade->SetDataSet(fTabela);
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fTelas.Criar(fDb);
    fTabela = new TDataSet(this);
    for (const char *c : {"id", "nome", "cidade"})
      fTabela->AddField(QString::fromLatin1(c), QMetaType::QString);
    fTabela->CreateDataSet();
  }
  void cleanupTestCase()
  {
    delete fGrade;
    fTelas.Destruir();
  }
  void init()
  {
    Executar(Db(), QStringLiteral("DELETE FROM config_form"));
    Db().commit();
    NovaGrade();
  }

  void argumentosRecusados_data()
  {
    QTest::addColumn<int>("operador");
    QTest::addColumn<QString>("form");
    QTest::addColumn<bool>("comGrade");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("no operator") << -1 << "TlstX" << true << "Informe o operador do sistema";
    QTest::newRow("no form") << 0 << "  " << true << "Informe o nome do Form";
    QTest::newRow("no grid") << 0 << "TlstX" << false << "Informe a grid";
  }
  void argumentosRecusados()
  {
    QFETCH(int, operador);
    QFETCH(QString, form);
    QFETCH(bool, comGrade);
    QFETCH(QString, mensagem);
    fGrade->horizontalHeader()->resizeSection(1, 77);
    for (auto rotina : {&RestaurarLayoutGrid, &SalvarLayoutGrid}) {
      TReturnBoolean r;
      rotina(operador, form, comGrade ? fGrade : nullptr, r, Db());
      QVERIFY(r.HasError);
      QCOMPARE(r.Mensage, mensagem);
    }
    QCOMPARE(fGrade->horizontalHeader()->sectionSize(1), 77);
    QCOMPARE(Linhas(Db(), QStringLiteral("SELECT COUNT(*) FROM config_form")), QStringLiteral("0"));
  }

  void idaEVolta()
  {
    const QString form = QStringLiteral("Tlst'O\\Brien");
    TReturnBoolean r;
    RestaurarLayoutGrid(4, form, fGrade, r, Db());
    QVERIFY(!r.HasError);
    QVERIFY(r.Value);
    fGrade->horizontalHeader()->moveSection(2, 0);
    // The last column takes what the others leave: the width kept is the first one's.
    fGrade->horizontalHeader()->resizeSection(2, 155);
    fGrade->setColumnHidden(0, true);
    SalvarLayoutGrid(4, form, fGrade, r, Db());
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    SalvarLayoutGrid(4, form, fGrade, r, Db());
    Db().commit();
    QCOMPARE(Linhas(Db(), QStringLiteral("SELECT COUNT(*), MAX(form) FROM config_form")), QStringLiteral("1:") + form);

    NovaGrade();
    RestaurarLayoutGrid(4, form, fGrade, r, Db());
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    QHeaderView *cab = fGrade->horizontalHeader();
    QCOMPARE(cab->logicalIndex(0), 2);
    QCOMPARE(cab->sectionSize(2), 155);
    QVERIFY(fGrade->isColumnHidden(0));
    // Another operator's grid stays as designed.
    NovaGrade();
    RestaurarLayoutGrid(5, form, fGrade, r, Db());
    QVERIFY(!r.HasError);
    QCOMPARE(fGrade->horizontalHeader()->logicalIndex(0), 0);
  }

  void textosQueNaoSaoNossos_data()
  {
    QTest::addColumn<QString>("config");
    QTest::addColumn<int>("primeira");
    QTest::newRow("another component's layout")
        << "[cxGrid1DBTableView1: TcxGridDBTableView]\nVersion=1\n[cxGrid1DBTableView1/cxGrid1DBTableView1nome: "
           "TcxGridDBColumn]\nIndex=0\nWidth=90\n"
        << 0;
    QTest::newRow("a column the grid lost, one it does not name")
        << "[Grade]\nFormato=VZGrade1\n[Coluna antiga]\nPosicao=0\n[Coluna cidade]\nPosicao=0\nLargura=90\n" << 2;
  }
  void textosQueNaoSaoNossos()
  {
    QFETCH(QString, config);
    QFETCH(int, primeira);
    QSqlQuery q(Db());
    q.prepare(QStringLiteral("INSERT INTO config_form (modulo, idOperador, form, objeto, config) VALUES "
                             "('VRZM', 0, 'TlstX', 'cxGrid1DBTableView1', ?)"));
    q.addBindValue(config);
    QVERIFY(q.exec());
    Db().commit();
    TReturnBoolean r;
    RestaurarLayoutGrid(0, QStringLiteral("TlstX"), fGrade, r, Db());
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    QCOMPARE(fGrade->horizontalHeader()->logicalIndex(0), primeira);
  }
};
VZ_TEST(TestLayoutGrid)

#include "tst_LayoutGrid.moc"
