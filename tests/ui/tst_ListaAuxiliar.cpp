#include "foundation/ConsultaSQL.h"
#include "foundation/OperadorLogado.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "support/ApoioDados.h"
#include "support/ApoioTelas.h"
#include "support/DialogosRoteiro.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QScreen>
#include <QWindow>
#include <QImage>
#include <QTest>

using vztest::TestDb;
using namespace Qt::StringLiterals;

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

  std::unique_ptr<TlstAuxiliar> NovaCidades()
  {
    auto l = std::make_unique<TlstAuxiliar>(fTela, fTelas.DM().FDConnection(), true);
    l->setWindowTitle(QStringLiteral("Lista auxiliar de Cidades"));
    l->zrqAuxiliar->SetSQLLines({QStringLiteral("SELECT uf AS UF, cidade AS Cidade, codCidade AS `Cod. Cidade`"),
                                 QStringLiteral("FROM cidades"),
                                 QStringLiteral("WHERE (uf LIKE \"%%\" OR cidade LIKE \"%%\" OR codCidade LIKE \"%%\")"),
                                 QStringLiteral("ORDER BY uf, cidade")});
    return l;
  }
  // The rows the grid shows, as "CIDADE/UF".
  static QStringList Mostradas(TlstAuxiliar &l)
  {
    const QAbstractItemModel *m = l.grdAuxiliarDBTableView1->model();
    QStringList r;
    for (int i = 0; m && i < m->rowCount(); ++i)
      if (!l.grdAuxiliarDBTableView1->isRowHidden(i))
        r << m->index(i, 1).data().toString() + u'/' + m->index(i, 0).data().toString();
    return r;
  }
  // The row the grid shows as current (empty when none).
  static QString Atual(TlstAuxiliar &l)
  {
    const QModelIndex i = l.grdAuxiliarDBTableView1->currentIndex();
    if (!i.isValid() || !l.grdAuxiliarDBTableView1->selectionModel()->isRowSelected(i.row(), QModelIndex()))
      return QString();
    const QAbstractItemModel *m = l.grdAuxiliarDBTableView1->model();
    return m->index(i.row(), 1).data().toString() + u'/' + m->index(i.row(), 0).data().toString();
  }
  static QString Escolhida(TlstAuxiliar &l)
  {
    return l.zrqAuxiliar->FieldByName(QStringLiteral("Cidade")).AsString() + u'/' +
           l.zrqAuxiliar->FieldByName(QStringLiteral("UF")).AsString();
  }
  static void Teclar(TlstAuxiliar &l, const QString &texto)
  {
    QTest::keyClicks(QApplication::focusWidget() ? QApplication::focusWidget() : l.grdAuxiliarDBTableView1, texto);
  }
  static void Esperar(TlstAuxiliar &l) { QTRY_VERIFY(!l.Timer1->isActive()); }
  // The city lookup on screen, with the text typed over its grid and the search run.
  std::unique_ptr<TlstAuxiliar> CidadesBuscando(const QString &texto)
  {
    auto l = NovaCidades();
    l->show();
    if (!QTest::qWaitForWindowExposed(l.get()))
      QTest::qFail("lista não exposta", __FILE__, __LINE__);
    Teclar(*l, texto);
    Esperar(*l);
    return l;
  }
  // Whether the screen holds the grid as it stands: what was last painted on the window against
  // the grid drawn afresh from its rows.
  static bool TelaEmDia(TlstAuxiliar &l)
  {
    QWidget *v = l.grdAuxiliarDBTableView1->viewport();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const QPoint p = v->mapTo(v->window(), QPoint(0, 0));
    const QImage tela = v->window()->windowHandle()->screen()->grabWindow(v->window()->winId(), p.x(), p.y(), v->width(),
                                                                          v->height()).toImage();
    return tela.convertToFormat(QImage::Format_RGB32) == v->grab().toImage().convertToFormat(QImage::Format_RGB32);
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
    Executar(db, QStringLiteral("DELETE FROM cidades WHERE codCidade <> '9999999'"));
    Executar(db, QStringLiteral("INSERT INTO cidades (codCidade, uf, cidade) VALUES ('2706406', 'AL', 'PAULO JACINTO'), "
                                "('2924009', 'BA', 'PAULO AFONSO'), ('3550308', 'SP', 'SAO PAULO'), "
                                "('4318804', 'RS', 'SAO PAULO DAS MISSOES'), ('3548708', 'SP', 'SAO CARLOS'), "
                                "('3304557', 'RJ', 'RIO DE JANEIRO')"));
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

  // The city lookup as the operator meets it: the grid shows what the typed words found (in order,
  // anything between them), with the first row current.
  void digitadoNaBusca_data()
  {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("mostradas");
    QTest::newRow("uma palavra") << "paulo"
                                 << QStringList{"PAULO JACINTO/AL", "PAULO AFONSO/BA", "SAO PAULO DAS MISSOES/RS", "SAO PAULO/SP"};
    QTest::newRow("duas palavras") << "sao paulo" << QStringList{"SAO PAULO DAS MISSOES/RS", "SAO PAULO/SP"};
    QTest::newRow("uf") << "rj" << QStringList{"RIO DE JANEIRO/RJ"};
    QTest::newRow("nenhuma") << "recife" << QStringList{};
  }
  void digitadoNaBusca()
  {
    QFETCH(QString, texto);
    QFETCH(QStringList, mostradas);
    auto l = CidadesBuscando(texto);
    QCOMPARE(l->edtConsulta->text(), texto.toUpper());
    QCOMPARE(Mostradas(*l), mostradas);
    QCOMPARE(Atual(*l), mostradas.value(0));
    QVERIFY(TelaEmDia(*l));
    l->grab().save(QDir(vztest::ArtifactDir()).filePath(u"lista_cidades_"_s + QString::fromLatin1(QTest::currentDataTag()) + u".png"_s));
  }

  // A second search after the first one's rows were shown: the grid follows it, and Enter takes
  // the row it shows as current.
  void enterEscolheALinhaMostrada()
  {
    auto l = CidadesBuscando(QStringLiteral("sao"));
    QCOMPARE(Mostradas(*l), QStringList({"SAO PAULO DAS MISSOES/RS", "SAO CARLOS/SP", "SAO PAULO/SP"}));
    Teclar(*l, QStringLiteral("\b\b\bpaulo"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(l->isVisible());
    QCOMPARE(Mostradas(*l), QStringList({"PAULO JACINTO/AL", "PAULO AFONSO/BA", "SAO PAULO DAS MISSOES/RS", "SAO PAULO/SP"}));
    QCOMPARE(Atual(*l), QStringLiteral("PAULO JACINTO/AL"));
    QVERIFY(TelaEmDia(*l));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(Atual(*l), QStringLiteral("PAULO AFONSO/BA"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!l->isVisible());
    QCOMPARE(l->result(), int(QDialog::Accepted));
    QCOMPARE(Escolhida(*l), QStringLiteral("PAULO AFONSO/BA"));
  }

  // A header click sorts what the grid shows; the current row stays on its city, and Enter takes it.
  void cabecalhoOrdenaOQueSeVe()
  {
    auto l = CidadesBuscando(QStringLiteral("paulo"));
    QHeaderView *cab = l->grdAuxiliarDBTableView1->horizontalHeader();
    QTest::mouseClick(cab->viewport(), Qt::LeftButton, {}, QPoint(cab->sectionViewportPosition(1) + 5, 5));
    QCOMPARE(Mostradas(*l), QStringList({"PAULO AFONSO/BA", "PAULO JACINTO/AL", "SAO PAULO/SP", "SAO PAULO DAS MISSOES/RS"}));
    QVERIFY(TelaEmDia(*l));
    QCOMPARE(Atual(*l), QStringLiteral("PAULO JACINTO/AL"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!l->isVisible());
    QCOMPARE(Escolhida(*l), QStringLiteral("PAULO JACINTO/AL"));
  }

  // The operator takes the highlight off the current row (Ctrl and a click on it): the grid then
  // shows no row as chosen, and Enter chooses none until a row is shown as current again.
  void semLinhaEscolhidaNaGradeNadaEscolhido()
  {
    auto l = CidadesBuscando(QStringLiteral("paulo"));
    QCOMPARE(Atual(*l), QStringLiteral("PAULO JACINTO/AL"));
    TDBGridEx *g = l->grdAuxiliarDBTableView1;
    const QPoint primeira = g->visualRect(g->model()->index(0, 1)).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::ControlModifier, primeira);
    QCOMPARE(Atual(*l), QString());
    QVERIFY(TelaEmDia(*l));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(l->isVisible());
    l->BtnOk->click();
    QVERIFY(l->isVisible());
    const QPoint segunda = g->visualRect(g->model()->index(1, 1)).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, segunda);
    QCOMPARE(Atual(*l), QStringLiteral("PAULO AFONSO/BA"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!l->isVisible());
    QCOMPARE(l->result(), int(QDialog::Accepted));
    QCOMPARE(Escolhida(*l), QStringLiteral("PAULO AFONSO/BA"));
  }

  // The text typed on top of a search that found nothing shows nothing, and Enter then chooses
  // nothing, however quickly it follows the keys.
  void semLinhaMostradaNadaEscolhido_data()
  {
    QTest::addColumn<bool>("esperar");
    QTest::newRow("depois da pausa") << true;
    QTest::newRow("antes da pausa") << false;
  }
  void semLinhaMostradaNadaEscolhido()
  {
    QFETCH(bool, esperar);
    auto l = CidadesBuscando(QStringLiteral("recife"));
    QCOMPARE(Mostradas(*l), QStringList());
    Teclar(*l, QStringLiteral(" paulo"));
    if (esperar)
      Esperar(*l);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(Mostradas(*l), QStringList());
    QCOMPARE(Atual(*l), QString());
    QVERIFY(TelaEmDia(*l));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(l->isVisible());
    QVERIFY(l->result() != int(QDialog::Accepted));
  }
};
VZ_TEST(TestListaAuxiliar)


#include "tst_ListaAuxiliar.moc"
