// Deleting the current row while something follows the current row through the model (a selection
// model, a grid): the row deleted from the table is the row removed from memory.
#include "core/Exceptions.h"
#include "platform/db/Conexao.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DBGridEx.h"
#include "support/ApoioDados.h"
#include "support/TestDb.h"
#include "support/VzTest.h"

#include <QItemSelectionModel>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The ids the dataset holds in memory, in order.
QString IdsEmMemoria(const TDataSet &ds, const QString &campo)
{
  QStringList r;
  const int coluna = ds.FieldByName(campo).Index();
  for (int i = 0; i < ds.RecordCount(); ++i)
    r << ds.ValueAt(i, coluna).toString();
  return r.join(u'|');
}

} // namespace

// Without widgets: a selection model kept on the dataset's current row, as a view keeps it. Qt moves
// its current row off a row being removed, and that scrolls the dataset in the middle of the delete.
class TestExclusaoSeguida : public QObject
{
  Q_OBJECT
  vztest::TestDb fDb;
  QSqlDatabase fOutra;

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fDb.Criar();
    QVERIFY(Executar(fDb.Conexao(), u"CREATE TABLE itens_exclusao (idProduto INT PRIMARY KEY, nome VARCHAR(30)) ENGINE=InnoDB"_s));
    fOutra = AbrirConexao(fDb.Parametros());
  }
  void cleanupTestCase()
  {
    if (fOutra.isValid())
      FecharConexao(fOutra);
  }
  void init()
  {
    QVERIFY(Executar(fDb.Conexao(), u"DELETE FROM itens_exclusao"_s));
    QVERIFY(Executar(fDb.Conexao(), u"INSERT INTO itens_exclusao VALUES (10, 'A'), (20, 'B'), (30, 'C')"_s));
    QVERIFY(fDb.Conexao().commit());
  }

  void excluiALinhaAtual_data()
  {
    QTest::addColumn<int>("recNo");
    QTest::addColumn<QString>("restam");
    QTest::addColumn<int>("atual");
    // The row after the deleted one becomes current; the one before when the last row goes.
    QTest::newRow("first row") << 1 << u"20|30"_s << 20;
    QTest::newRow("middle row") << 2 << u"10|30"_s << 30;
    QTest::newRow("last row") << 3 << u"10|20"_s << 20;
  }
  void excluiALinhaAtual()
  {
    QFETCH(int, recNo);
    QFETCH(QString, restam);
    QFETCH(int, atual);
    TDataSet ds(fDb.Conexao());
    ds.SetSQL(u"SELECT idProduto, nome FROM itens_exclusao ORDER BY idProduto"_s);
    ds.SetUpdateTable(u"itens_exclusao"_s);
    ds.SetKeyFields({u"idProduto"_s});
    ds.Open();
    QItemSelectionModel selecao(&ds);
    connect(&ds, &TDataSet::AfterScroll, &selecao, [&] {
      if (ds.RecNo() > 0)
        selecao.setCurrentIndex(ds.index(ds.RecNo() - 1, 0), QItemSelectionModel::ClearAndSelect);
    });
    connect(&selecao, &QItemSelectionModel::currentRowChanged, &ds, [&](const QModelIndex &linha) {
      if (linha.isValid() && linha.row() + 1 != ds.RecNo())
        ds.SetRecNo(linha.row() + 1);
    });
    ds.SetRecNo(recNo);
    QCOMPARE(selecao.currentIndex().row(), recNo - 1);

    ds.Delete();
    QCOMPARE(IdsEmMemoria(ds, u"idProduto"_s), restam);
    QCOMPARE(Linhas(fOutra, u"SELECT idProduto FROM itens_exclusao ORDER BY idProduto"_s), restam);
    fOutra.rollback();
    QCOMPARE(ds.FieldByName(u"idProduto"_s).AsInteger(), atual);
    QCOMPARE(selecao.currentIndex().row(), ds.RecNo() - 1);
  }
};
VZ_TEST(TestExclusaoSeguida)

// The promotion form's case: the items of the master's current row in a grid, the grid's row
// deleted. The grid shows what the table holds without reading it again.
class TestExclusaoNaGrade : public QObject
{
  Q_OBJECT
  vztest::TestDb fDb;
  QSqlDatabase fOutra;

  QString ItensNoBanco()
  {
    const QString r = Linhas(fOutra, u"SELECT idProduto FROM itens_grade WHERE idPromocao = 1 ORDER BY idProduto"_s);
    fOutra.rollback();
    return r;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fDb.Criar();
    QVERIFY(Executar(fDb.Conexao(), u"CREATE TABLE promocoes_grade (idPromocao INT PRIMARY KEY, descricao VARCHAR(30)) ENGINE=InnoDB"_s));
    QVERIFY(Executar(fDb.Conexao(), u"CREATE TABLE itens_grade (idPromocao INT, idProduto INT, valVenda DECIMAL(15,4), "
                                    "PRIMARY KEY (idPromocao, idProduto)) ENGINE=InnoDB"_s));
    QVERIFY(Executar(fDb.Conexao(), u"INSERT INTO promocoes_grade VALUES (1, 'QUEIMA'), (2, 'NATAL')"_s));
    fOutra = AbrirConexao(fDb.Parametros());
  }
  void cleanupTestCase()
  {
    if (fOutra.isValid())
      FecharConexao(fOutra);
  }
  void init()
  {
    QVERIFY(Executar(fDb.Conexao(), u"DELETE FROM itens_grade"_s));
    QVERIFY(Executar(fDb.Conexao(), u"INSERT INTO itens_grade VALUES (1, 123, 5), (1, 500, 6), (1, 700, 7), (2, 900, 9)"_s));
    QVERIFY(fDb.Conexao().commit());
  }

  void excluiALinhaDaGrade_data()
  {
    QTest::addColumn<int>("idProduto");
    QTest::addColumn<QString>("outraEstacao");
    QTest::addColumn<QString>("restam");
    QTest::addColumn<int>("atual");
    QTest::newRow("first row") << 123 << QString() << u"500|700"_s << 500;
    QTest::newRow("middle row") << 500 << QString() << u"123|700"_s << 700;
    QTest::newRow("last row") << 700 << QString() << u"123|500"_s << 500;
    // Refused: nothing leaves the grid and the row stays current.
    QTest::newRow("row deleted by another station")
        << 500 << u"DELETE FROM itens_grade WHERE idProduto = 500"_s << u"123|500|700"_s << 500;
  }
  void excluiALinhaDaGrade()
  {
    QFETCH(int, idProduto);
    QFETCH(QString, outraEstacao);
    QFETCH(QString, restam);
    QFETCH(int, atual);
    TDataSet mestre(fDb.Conexao());
    mestre.SetSQL(u"SELECT idPromocao, descricao FROM promocoes_grade ORDER BY idPromocao"_s);
    TDataSet itens(fDb.Conexao());
    itens.SetSQL(u"SELECT idPromocao, idProduto, valVenda FROM itens_grade WHERE idPromocao = :idPromocao ORDER BY idProduto"_s);
    itens.SetUpdateTable(u"itens_grade"_s);
    itens.SetKeyFields({u"idPromocao"_s, u"idProduto"_s});
    itens.SetMasterSource(&mestre, {u"idPromocao"_s});
    mestre.Open();
    itens.Open();
    fDb.Conexao().rollback();
    TDBGridEx grade;
    grade.SetDataSet(&itens);
    grade.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grade));
    QVERIFY(itens.Locate(u"idProduto"_s, idProduto));
    QCOMPARE(grade.currentIndex().row(), itens.RecNo() - 1);
    if (!outraEstacao.isEmpty()) {
      QVERIFY(Executar(fOutra, outraEstacao));
      QVERIFY(fOutra.commit());
    }

    if (outraEstacao.isEmpty())
      itens.Delete();
    else
      QVERIFY_THROWS_EXCEPTION(ERegistroAlterado, itens.Delete());
    QCOMPARE(IdsEmMemoria(itens, u"idProduto"_s), restam);
    if (outraEstacao.isEmpty())
      QCOMPARE(ItensNoBanco(), restam);
    QCOMPARE(itens.FieldByName(u"idProduto"_s).AsInteger(), atual);
    QCOMPARE(grade.currentIndex().row(), itens.RecNo() - 1);
    QCOMPARE(grade.model()->index(grade.currentIndex().row(), 1).data().toInt(), atual);
    // The other promotion's item is untouched.
    QCOMPARE(Linhas(fOutra, u"SELECT idProduto FROM itens_grade WHERE idPromocao = 2"_s), u"900"_s);
    fOutra.rollback();
  }
};
VZ_TEST(TestExclusaoNaGrade)

#include "tst_DataSetExclusao.moc"
