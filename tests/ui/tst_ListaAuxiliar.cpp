#include "foundation/ConsultaSQL.h"
#include "foundation/OperadorLogado.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "support/ApoioDados.h"
#include "support/ApoioTelas.h"
#include "support/DialogosRoteiro.h"

#include <QHeaderView>
#include <QTest>

using vztest::TestDb;

// The lookup list over people: the typed words narrow the rows, the first search is limited, and
// whatever the operator types stays a value.
class TestListaAuxiliar : public QObject
{
  Q_OBJECT
  TestDb fDb;
  ApoioTelas fTelas;
  QWidget *fTela = nullptr; // the calling screen

  std::unique_ptr<TlstAuxiliar> Nova(const QString &sql = QStringLiteral(
                                         "SELECT idPessoa, razaoSocial FROM pessoas\nWHERE razaoSocial LIKE \"%%\"\nORDER BY idPessoa"))
  {
    auto l = std::make_unique<TlstAuxiliar>(fTela, fTelas.DM().FDConnection());
    l->setWindowTitle(QStringLiteral("Clientes Ativos"));
    l->zrqAuxiliar->SetSQL(sql);
    return l;
  }
  static QStringList Nomes(TDataSet &ds)
  {
    QStringList r;
    for (int i = 0; i < ds.RecordCount(); ++i)
      r << ds.ValueAt(i, ds.FieldByName(QStringLiteral("razaoSocial")).Index()).toString();
    return r;
  }
  // Types over the grid and lets the pause run out.
  static void Digitar(TlstAuxiliar &l, const QString &texto)
  {
    l.grdAuxiliarDBTableView1->setFocus();
    QTest::keyClicks(l.grdAuxiliarDBTableView1, texto);
    QTRY_VERIFY(!l.Timer1->isActive());
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fTelas.Criar(fDb);
    QSqlDatabase &db = fTelas.DM().FDConnection();
    Executar(db, QStringLiteral("DELETE FROM pessoas"));
    QStringList valores;
    const QStringList nomes{"JOAO DA SILVA", "MARIA SOUZA", "JOAO PEREIRA", "ANA SILVA", "O'BRIEN \"BAR\"", "PEDRO 100%",
                            "BETO_X", "BETOAX", "CARLA", "DANI", "EDU", "FABI"};
    for (int i = 0; i < nomes.size(); ++i)
      valores << QStringLiteral("(%1, %2)").arg(i + 1).arg(LiteralSQL(nomes.at(i)));
    Executar(db, QStringLiteral("INSERT INTO pessoas (idPessoa, razaoSocial) VALUES ") + valores.join(u','));
    db.commit();
    IdOperadorLogado = QStringLiteral("3");
  }
  void cleanupTestCase() { fTelas.Destruir(); }
  void init()
  {
    fTelas.AbrirJanela();
    fTela = new QWidget;
    fTela->setObjectName(QStringLiteral("TfchVendas"));
  }
  void cleanup()
  {
    delete fTela;
    fTelas.FecharJanela();
    DialogosRoteiro::Desinstalar();
  }

  void primeiraBuscaLimitada()
  {
    auto l = Nova();
    l->Open();
    QCOMPARE(l->zrqAuxiliar->SQLLines().last(), QStringLiteral("LIMIT 10"));
    QCOMPARE(l->zrqAuxiliar->RecordCount(), 10);
    // A statement with its own LIMIT keeps it; one without the mark still works.
    auto m = Nova(QStringLiteral("SELECT idPessoa, razaoSocial FROM pessoas ORDER BY idPessoa LIMIT 3"));
    m->Open();
    QCOMPARE(m->zrqAuxiliar->RecordCount(), 3);
    QVERIFY(!m->zrqAuxiliar->SQL().contains(QStringLiteral("LIMIT 10")));
    // Later searches are not limited.
    l->show();
    QCOMPARE(l->zrqAuxiliar->RecordCount(), 12);
  }

  void buscaNaoPrendeLeitura()
  {
    QSqlDatabase &db = fTelas.DM().FDConnection();
    auto l = Nova();
    l->SetFiltro(QStringLiteral("joao silva"), false);
    QCOMPARE(Nomes(*l->zrqAuxiliar), QStringList({"JOAO DA SILVA"}));
    QCOMPARE(TransacaoAberta(db), QStringLiteral("0"));
  }

  void palavrasSeparadasPorQualquerCoisa()
  {
    auto l = Nova();
    l->SetFiltro(QStringLiteral("joao silva"), false);
    QCOMPARE(Nomes(*l->zrqAuxiliar), QStringList({"JOAO DA SILVA"}));
    l->show();
    Digitar(*l, QStringLiteral("\b\b\b\b\b\b\b\b\b\b"));
    QCOMPARE(l->edtConsulta->text(), QString());
    Digitar(*l, QStringLiteral("silva"));
    QCOMPARE(l->edtConsulta->text(), QStringLiteral("SILVA"));
    QCOMPARE(Nomes(*l->zrqAuxiliar), QStringList({"JOAO DA SILVA", "ANA SILVA"}));
  }

  void textoDigitadoNaoMudaOComando_data()
  {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("achados");
    QTest::newRow("backslash and quote") << "\\\"" << QStringList();
    QTest::newRow("apostrophe") << "'" << QStringList({"O'BRIEN \"BAR\""});
    QTest::newRow("double quote") << "\"BAR\"" << QStringList({"O'BRIEN \"BAR\""});
    QTest::newRow("percent is a character") << "0%" << QStringList({"PEDRO 100%"});
    QTest::newRow("underscore is a character") << "BETO_" << QStringList({"BETO_X"});
    QTest::newRow("statement text") << "\" OR 1=1 -- " << QStringList();
  }
  void textoDigitadoNaoMudaOComando()
  {
    QFETCH(QString, texto);
    QFETCH(QStringList, achados);
    DialogosRoteiro::Guarda op;
    auto l = Nova();
    l->Open();
    const QString antes = l->zrqAuxiliar->SQL();
    l->show();
    Digitar(*l, texto);
    QCOMPARE(l->zrqAuxiliar->SQL(), antes.left(antes.lastIndexOf(QStringLiteral("LIMIT 10"))));
    QCOMPARE(Nomes(*l->zrqAuxiliar), achados);
    QVERIFY(op->Chamadas().isEmpty());
  }

  void emBrancoPedeDoisCaracteres()
  {
    auto l = Nova();
    l->SetEmBranco();
    l->Open();
    QCOMPARE(l->zrqAuxiliar->RecordCount(), 10);
    l->show();
    QCOMPARE(l->zrqAuxiliar->RecordCount(), 0);
    Digitar(*l, QStringLiteral("j"));
    QCOMPARE(l->zrqAuxiliar->RecordCount(), 0);
    Digitar(*l, QStringLiteral("o"));
    QCOMPARE(Nomes(*l->zrqAuxiliar), QStringList({"JOAO DA SILVA", "JOAO PEREIRA"}));
  }

  void enterBuscaDepoisConfirma()
  {
    auto l = Nova();
    l->Open();
    l->show();
    l->grdAuxiliarDBTableView1->setFocus();
    QTest::keyClicks(l->grdAuxiliarDBTableView1, QStringLiteral("maria"));
    QVERIFY(l->Timer1->isActive());
    QTest::keyClick(l->grdAuxiliarDBTableView1, Qt::Key_Return);
    QVERIFY(!l->Timer1->isActive());
    QVERIFY(l->isVisible());
    QCOMPARE(Nomes(*l->zrqAuxiliar), QStringList({"MARIA SOUZA"}));
    QTest::keyClick(l->grdAuxiliarDBTableView1, Qt::Key_Return);
    QVERIFY(!l->isVisible());
    QCOMPARE(l->result(), int(QDialog::Accepted));
    QCOMPARE(l->zrqAuxiliar->FieldByName(QStringLiteral("idPessoa")).AsInteger(), 2);
  }

  void okNaListaVaziaNaoFecha()
  {
    auto l = Nova();
    l->Open();
    l->show();
    Digitar(*l, QStringLiteral("ninguem"));
    QCOMPARE(l->zrqAuxiliar->RecordCount(), 0);
    l->BtnOk->click();
    QVERIFY(l->isVisible());
    l->BtnCancel->click();
    QVERIFY(!l->isVisible());
  }

  void cabecalhoOrdena()
  {
    auto l = Nova();
    l->Open();
    l->show();
    QHeaderView *cab = l->grdAuxiliarDBTableView1->horizontalHeader();
    const int col = l->zrqAuxiliar->FieldByName(QStringLiteral("razaoSocial")).Index();
    const auto clicar = [&] {
      QTest::mouseClick(cab->viewport(), Qt::LeftButton, {}, QPoint(cab->sectionViewportPosition(col) + 5, 5));
    };
    clicar();
    QCOMPARE(Nomes(*l->zrqAuxiliar).first(), QStringLiteral("ANA SILVA"));
    clicar();
    QCOMPARE(Nomes(*l->zrqAuxiliar).first(), QStringLiteral("PEDRO 100%"));
    clicar();
    QCOMPARE(Nomes(*l->zrqAuxiliar).first(), QStringLiteral("ANA SILVA"));
  }

  void larguraGrandeVira70()
  {
    auto l = Nova();
    l->Open();
    l->zrqAuxiliar->FieldByName(QStringLiteral("razaoSocial")).SetDisplayWidth(250);
    l->show();
    QCOMPARE(l->zrqAuxiliar->FieldByName(QStringLiteral("razaoSocial")).DisplayWidth(), 70);
  }

  void consultaLembrada()
  {
    {
      auto l = Nova();
      l->Open();
      l->show();
      QCOMPARE(l->NomeConsulta(), QStringLiteral("TfchVendas_3_Clientes_Ativos"));
      l->cbConsulta->click();
      Digitar(*l, QStringLiteral("souza"));
      l->BtnOk->click();
    }
    QCOMPARE(Valor(fTelas.DM().FDConnection(),
                   QStringLiteral("SELECT valor FROM configuracoes WHERE grupo = 'CONCULTAS'")).toString(),
             QStringLiteral("True"));
    auto l = Nova();
    l->Open();
    l->show();
    QVERIFY(l->cbConsulta->isChecked());
    QCOMPARE(l->edtConsulta->text(), QStringLiteral("SOUZA"));
    QCOMPARE(Nomes(*l->zrqAuxiliar), QStringList({"MARIA SOUZA"}));
  }
};
VZ_TEST(TestListaAuxiliar)

#include "tst_ListaAuxiliar.moc"
