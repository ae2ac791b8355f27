/*
 * Drives the report windows as a user would and checks what reaches their preview. A click on
 * BtnPrint runs the query or reads the in-memory rows, prepares the report and hands it to the
 * installed viewer. A recording viewer keeps the texts of each call, and the Qt viewer takes its
 * place where the real preview window matters. Company, clock, viewer and VZ_HOME are shared by
 * the whole process, so the fixtures set them before the tests that depend on them. The filtered
 * window reads a database table made once for its class, while the simple one reads a TDataSet
 * built anew for each test. The last class prints a 200-row grid without a report window.
 */
#include "data/EmpresaAtual.h"
#include "core/Clock.h"
#include "platform/db/Conexao.h"
#include "platform/report/RelatorioGrade.h"
#include "platform/ui/VisualizadorQt.h"
#include "reports/screens/UrptFiltrado.h"
#include "reports/screens/UrptSimples.h"
#include "support/ApoioDados.h"
#include "support/DialogosRoteiro.h"
#include "support/TestDb.h"
#include "support/VisualizadorArquivos.h"
#include "support/VzTest.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QScrollArea>
#include <QTimer>

namespace {

// Only the number and the e-mail vary, because an empty value in either changes how the address
// and contact lines are joined. The other values are fixed, so the tests can compare whole lines.
TEmpresa EmpresaTeste(const QString &numero, const QString &email)
{
  TEmpresa e;
  e.RazaoSocial = QStringLiteral("Padaria Estrela Ltda");
  e.Logradouro = QStringLiteral("Rua A");
  e.Numero = numero;
  e.Bairro = QStringLiteral("Centro");
  e.Cidade = QStringLiteral("Natal");
  e.UF = QStringLiteral("RN");
  e.Tel = QStringLiteral("(84) 3222-0000");
  e.Email = email;
  return e;
}

// A sample filtered report: products whose name holds the typed text.
class TrptProdutos : public TrptFiltrado
{
public:
  // The field, the query and the bands are set up before FormCreate, which comes last. Once the
  // window is built, FSQLBase holds the SELECT given here, and BtnPrintClick starts from that
  // text.
  explicit TrptProdutos(const QSqlDatabase &db) : TrptFiltrado(nullptr, db)
  {
    setWindowTitle(QStringLiteral("Produtos"));
    edtNome = new QLineEdit(PanelForm);
    edtNome->setObjectName(QStringLiteral("edtNome"));
    edtNome->setGeometry(10, 10, 200, 24);
    zqMestre.SetSQL(QStringLiteral("SELECT id, nome, preco FROM rel_produtos"));
    Modelo.SetTitulo(QStringLiteral("Relação de Produtos"));
    DetailBand1.Campo(QStringLiteral("Nome"), QRectF(0, 0, 80, 5), QStringLiteral("nome"));
    // The mask turns the stored 0.75 into "R$ 0,75" and 30 into "R$ 30,00".
    DetailBand1.Campo(QStringLiteral("Preco"), QRectF(100, 0, 40, 5), QStringLiteral("preco"), QStringLiteral("R$ #,##0.00"));
    ZebrarBanda(DetailBand1);
    FormCreate();
  }

  // Rebuilds the query from FSQLBase on each click instead of adding to the current SQL, so a
  // second click does not pile a second WHERE on the first. The base class then runs it and opens
  // the preview.
  void BtnPrintClick() override
  {
    // With nothing typed, this unfiltered text is the one that runs.
    zqMestre.SetSQL(FSQLBase);
    if (!edtNome->text().isEmpty()) {
      zqMestre.SetSQL(FSQLBase + QStringLiteral(" WHERE nome LIKE :nome"));
      // The typed text travels as a parameter, so a quote in it cannot break the SQL. "Café"
      // becomes "%Café%" and matches anywhere in the name.
      zqMestre.SetParam(QStringLiteral("nome"), QString(u'%' + edtNome->text() + u'%'));
    }
    // Set even when the field is empty: the header then prints "Nome: " with nothing after it, as
    // printsTheCompanyBlockAndThePageCount expects.
    Modelo.SetFiltro(QStringLiteral("Nome: ") + edtNome->text());
    TrptFiltrado::BtnPrintClick();
  }

  // Bound to a band inside the inherited Modelo, which exists before this member is initialised.
  // The constructor body can therefore use it already.
  TRelBanda &DetailBand1 = Modelo.DetailBand1;
  QLineEdit *edtNome;
};

} // namespace

// The table, the home folder and the fixed clock last for the whole class, while the window and
// the viewer are renewed around each test. A test that changes the table or the folder has to put
// it back.
class TestRptFiltrado : public QObject
{
  Q_OBJECT
  vztest::TestDb m_db;
  // Serves as VZ_HOME. The logo test writes into it, and the folder goes away with the object.
  QTemporaryDir m_home;
  // Turns null by itself when the window is destroyed. The Esc test relies on that, and so does
  // cleanup, which deletes whatever is left.
  QPointer<TrptProdutos> m_tela;
  // Not owned here: init points it at the viewer it has just installed.
  VisualizadorArquivos *m_vis = nullptr;

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    m_db.Criar();
    QVERIFY(Executar(m_db.Conexao(), QStringLiteral("CREATE TABLE rel_produtos (id INT PRIMARY KEY, nome VARCHAR(40), preco DECIMAL(10,2))")));
    // The prices cover a value below one, one that lacks a second decimal and a whole number, so
    // the printed texts show what the mask fills in.
    QVERIFY(Executar(m_db.Conexao(), QStringLiteral("INSERT INTO rel_produtos VALUES (1,'Pão francês',0.75),(2,'Café',12.5),(3,'Bolo de milho',30)")));
    // Ends any transaction the inserts opened. One left open would keep the table's metadata
    // locked and make the ALTER TABLE in previewHoldsNoTransaction wait.
    QVERIFY(Executar(m_db.Conexao(), QStringLiteral("COMMIT")));
    // encodeName gives the path in the byte encoding the system uses for file names.
    qputenv("VZ_HOME", QFile::encodeName(m_home.path()));
    // The header prints the current date and time, so a moving clock would make the exact
    // comparison of texts impossible.
    vz::SetFixedNow(QDateTime(QDate(2026, 3, 9), QTime(10, 0)));
  }

  // Runs before each test, so a changed FSQLBase, band height, header form or company does not
  // reach the next one.
  void init()
  {
    ::Empresa() = EmpresaTeste(QStringLiteral("12"), QStringLiteral("contato@estrela.com"));
    m_vis = &VisualizadorArquivos::Instalar();
    m_tela = new TrptProdutos(m_db.Conexao());
    m_tela->show();
  }

  void cleanup()
  {
    // The pointer is already null after the Esc test, and deleting null does nothing.
    delete m_tela;
    VisualizadorArquivos::Desinstalar();
    DialogosRoteiro::Desinstalar();
  }

  // Both settings belong to the process, so they are undone for whatever runs after this class.
  void cleanupTestCase()
  {
    vz::ClearFixedNow();
    qunsetenv("VZ_HOME");
  }

  // The window should measure 335 × 160. Equal minimum and maximum sizes are what keep the user
  // from resizing it.
  void windowFitsThePanelAndIsFixed()
  {
    // The panel as the screen designed it (320 × 120), now filling the window.
    const QSize esperado(320 + 15, 120 + 40);
    QCOMPARE(m_tela->PanelForm->size(), esperado);
    QCOMPARE(m_tela->size(), esperado);
    QCOMPARE(m_tela->minimumSize(), esperado);
    QCOMPARE(m_tela->maximumSize(), esperado);
    QCOMPARE(m_tela->FSQLBase, QStringLiteral("SELECT id, nome, preco FROM rel_produtos"));
    QCOMPARE(m_tela->findChild<QPushButton *>(QStringLiteral("BtnCancel"))->toolTip(), QStringLiteral("Cancelar e Sair"));
    QVERIFY(!m_tela->lcRelatorio->isVisible());
  }

  // What the window looks like during the preview can only be seen from inside it, so the hook
  // notes it there. The checks after the click then show that the Cancel button is enabled again.
  void printsTheCompanyBlockAndThePageCount()
  {
    bool cancelarDesligado = false, cursorNormal = false;
    // Runs inside the click below and writes to locals of this test, so it must not be called once
    // the test has returned.
    m_vis->AoVisualizar = [&](TRelatorio &) {
      cancelarDesligado = !m_tela->BtnCancel->isEnabled();
      // A null override cursor means the busy cursor is already gone when the preview opens.
      cursorNormal = QApplication::overrideCursor() == nullptr;
    };
    m_tela->BtnPrint->click();
    QCOMPARE(m_vis->chamadas.size(), 1);
    QVERIFY(m_vis->chamadas[0].modal);
    // The order is part of the check: company block, title, date, page texts, filter, then the
    // rows. In this header form "Página 1" and "de 1" are two separate texts.
    QCOMPARE(m_vis->chamadas[0].textos,
             (QStringList{QStringLiteral("Padaria Estrela Ltda"), QStringLiteral("Rua A; 12"), QStringLiteral("Centro"),
                          QStringLiteral("Natal - RN"), QStringLiteral("(84) 3222-0000 / contato@estrela.com"),
                          QStringLiteral("Relação de Produtos"), QStringLiteral("09/03/2026 10:00:00"), QStringLiteral("Página 1"),
                          QStringLiteral("de 1"), QStringLiteral("Nome: "), QStringLiteral("Pão francês"), QStringLiteral("R$ 0,75"),
                          QStringLiteral("Café"), QStringLiteral("R$ 12,50"), QStringLiteral("Bolo de milho"), QStringLiteral("R$ 30,00")}));
    QVERIFY(cancelarDesligado);
    QVERIFY(cursorNormal);
    QVERIFY(m_tela->BtnCancel->isEnabled());
  }

  // In MySQL, a transaction that has read a table keeps a metadata lock until it ends, and ALTER
  // TABLE has to wait for it. The change succeeds during the preview only if the window's
  // connection has already let go of the table.
  void previewHoldsNoTransaction()
  {
    // Another station changes the table's structure while the preview is open.
    QSqlDatabase outra = AbrirConexao(m_db.Parametros());
    bool alterou = false;
    m_vis->AoVisualizar = [&](TRelatorio &) {
      QSqlQuery q(outra);
      // The timeout is in seconds and applies to this connection only. It comes first, so a
      // blocked ALTER fails after about two seconds instead of stalling the test.
      alterou = q.exec(QStringLiteral("SET SESSION lock_wait_timeout = 2")) &&
                q.exec(QStringLiteral("ALTER TABLE rel_produtos ADD COLUMN extra INT"));
    };
    m_tela->BtnPrint->click();
    QVERIFY(alterou);
    // Gives the table back its three columns, since the later tests share it.
    QVERIFY(Executar(outra, QStringLiteral("ALTER TABLE rel_produtos DROP COLUMN extra")));
    FecharConexao(outra);
  }

  // A modal preview keeps click() from returning, so the window has to be examined and closed by
  // timers that fire in its event loop. The values are copied out there and compared after the
  // click.
  void qtPreviewIsModalAndMaximised()
  {
    // Replaces the recorder that init installed; cleanup uninstalls this one just the same.
    InstalarVisualizadorQt();
    bool modal = false, maximizada = false;
    QString pagina;
    int larguraPagina = 0, larguraArea = 0;
    // Looks until the preview is up, however long the query takes on a busy machine.
    QTimer espera;
    // Tries every 20 ms until the active modal window is a visible TfrmVisualizador. It stops the
    // timer before reading and closing, so the body runs once.
    QObject::connect(&espera, &QTimer::timeout, [&] {
      if (auto *p = qobject_cast<TfrmVisualizador *>(QApplication::activeModalWidget()); p && p->isVisible()) {
        espera.stop();
        modal = true;
        maximizada = p->windowState() & Qt::WindowMaximized;
        pagina = p->findChild<QLabel *>(QStringLiteral("lblPagina"))->text();
        auto *area = p->findChild<QScrollArea *>(QStringLiteral("areaPagina"));
        larguraPagina = area->widget()->width();
        larguraArea = area->viewport()->width();
        p->close();
      }
    });
    espera.start(20);
    // A way out after 20 seconds: it closes whatever modal window is up, click() returns, and
    // `modal` is still false, so the test fails instead of hanging.
    QTimer::singleShot(20000, [&] {
      if (auto *w = QApplication::activeModalWidget())
        w->close();
    });
    m_tela->BtnPrint->click();
    QVERIFY(modal);
    QVERIFY(maximizada);
    QCOMPARE(pagina, QStringLiteral("1 de 1"));
    // The first page opens fitted to the window's width, not at the size of the unshown window.
    QCOMPARE(larguraPagina, larguraArea - 20);
  }

  // No product name holds "nada assim", so the query succeeds with no rows. The user gets a
  // warning and no preview, and both the Cancel button and the cursor return to normal.
  void emptyResultWarnsWithoutPreview()
  {
    // Has to exist before the click, because the message appears while the click is still running.
    DialogosRoteiro::Guarda op;
    m_tela->edtNome->setText(QStringLiteral("nada assim"));
    m_tela->BtnPrint->click();
    QCOMPARE(m_vis->chamadas.size(), 0);
    QCOMPARE(op->Ultima().texto, QStringLiteral("Não existe dados para exibir."));
    QCOMPARE(op->Ultima().titulo, QStringLiteral("Aviso"));
    // Masking with the icon's own bits leaves the button flags out of the comparison.
    QCOMPARE(op->Ultima().estilo & MB_ICONWARNING, MB_ICONWARNING);
    QVERIFY(m_tela->BtnCancel->isEnabled());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
  }

  // The name field stays empty, so BtnPrintClick runs the replaced FSQLBase as it is. The message
  // opens with a fixed sentence holding the window title, and the database's own error follows it.
  void failingQueryShowsTheWrappedText()
  {
    DialogosRoteiro::Guarda op;
    m_tela->FSQLBase = QStringLiteral("SELECT id, nome, preco FROM tabela_que_nao_existe");
    m_tela->BtnPrint->click();
    QCOMPARE(m_vis->chamadas.size(), 0);
    // Only the beginning is compared, because the rest is the server's wording. The full text is
    // shown if the check fails.
    QVERIFY2(op->Ultima().texto.startsWith(QStringLiteral("Erro ao Imprimir Relatório Produtos.\r")), qPrintable(op->Ultima().texto));
    QVERIFY(op->Ultima().texto.contains(QStringLiteral("tabela_que_nao_existe")));
    QCOMPARE(op->Ultima().estilo & MB_ICONERROR, MB_ICONERROR);
    QVERIFY(m_tela->BtnCancel->isEnabled());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
  }

  // The second print must carry one WHERE and the value "%Pão%". The list's contains() compares
  // whole texts, so a filter label such as "Nome: Café" would not count as the product "Café".
  void printingTwiceKeepsOnlyTheLastFilter()
  {
    m_tela->edtNome->setText(QStringLiteral("Café"));
    m_tela->BtnPrint->click();
    m_tela->edtNome->setText(QStringLiteral("Pão"));
    m_tela->BtnPrint->click();
    QCOMPARE(m_tela->zqMestre.SQL(), m_tela->FSQLBase + QStringLiteral(" WHERE nome LIKE :nome"));
    QCOMPARE(m_vis->chamadas.size(), 2);
    QVERIFY(m_vis->chamadas[1].textos.contains(QStringLiteral("Pão francês")));
    QVERIFY(!m_vis->chamadas[1].textos.contains(QStringLiteral("Café")));
  }

  void enterInAFilterPrintsAndEscCloses()
  {
    m_tela->edtNome->setFocus();
    QTest::keyClick(m_tela->edtNome, Qt::Key_Return);
    QCOMPARE(m_vis->chamadas.size(), 1);
    QTest::keyClick(m_tela->edtNome, Qt::Key_Escape);
    // A deferred delete waits for the event loop, which this test does not enter. Delivering it by
    // hand lets the QPointer turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(m_tela.isNull());
  }

  // "bloco" holds the lines expected from LinhasEmpresa and "titulo" those from
  // LinhasTituloEmpresa. The first drops a separator whose value is empty, giving "Rua A"; the
  // second keeps it, giving "Rua A; " and " | (84) 3222-0000".
  void companyBlock_data()
  {
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QStringList>("bloco");
    QTest::addColumn<QStringList>("titulo");
    QTest::newRow("completa") << "12" << "a@b.com"
                              << QStringList{"Rua A; 12", "(84) 3222-0000 / a@b.com"}
                              << QStringList{"Rua A; 12", "a@b.com | (84) 3222-0000"};
    QTest::newRow("sem número nem e-mail") << "" << ""
                                           << QStringList{"Rua A", "(84) 3222-0000"}
                                           << QStringList{"Rua A; ", " | (84) 3222-0000"};
  }

  // Both lists follow the same order: name, street, district, city with state, contact. Indexes 1
  // and 4 are the ones that depend on the number and the e-mail.
  void companyBlock()
  {
    QFETCH(QString, numero);
    QFETCH(QString, email);
    QFETCH(QStringList, bloco);
    QFETCH(QStringList, titulo);
    const TEmpresa e = EmpresaTeste(numero, email);
    const QStringList linhas = LinhasEmpresa(e);
    QCOMPARE(linhas.size(), 5);
    QCOMPARE(linhas[1], bloco[0]);
    QCOMPARE(linhas[4], bloco[1]);
    const QStringList linhasTitulo = LinhasTituloEmpresa(e);
    QCOMPARE(linhasTitulo[1], titulo[0]);
    QCOMPARE(linhasTitulo[3], QStringLiteral("Natal -- RN"));
    QCOMPARE(linhasTitulo[4], titulo[1]);
  }

  void titleFormPrintsOnceWithPageOfTotal()
  {
    ::Empresa() = EmpresaTeste({}, {});
    m_tela->Modelo.FormaCabecalho = TFormaCabecalho::TituloModelo;
    // Enough rows for two pages.
    auto &det = m_tela->Modelo.DetailBand1;
    // The height forces the second page, not the number of rows: three products at 120 each need
    // 360.
    det.SetAltura(120);
    m_tela->BtnPrint->click();
    QCOMPARE(m_vis->chamadas.size(), 1);
    QCOMPARE(m_vis->chamadas[0].paginas, 2);
    // Read from the prepared report itself, which gives the texts of each page separately.
    const QStringList t1 = m_tela->QuickRep.Textos(0), t2 = m_tela->QuickRep.Textos(1);
    QCOMPARE(t1.mid(0, 5), (QStringList{QStringLiteral("Padaria Estrela Ltda"), QStringLiteral("Rua A; "), QStringLiteral("Centro"),
                                        QStringLiteral("Natal -- RN"), QStringLiteral(" | (84) 3222-0000")}));
    QVERIFY(t1.contains(QStringLiteral("Página 1 de 2")));
    QVERIFY(t2.contains(QStringLiteral("Página 2 de 2")));
    // The company title belongs to the first page alone, while the page number, the date and the
    // time are printed again on the second.
    QVERIFY(!t2.contains(QStringLiteral("Padaria Estrela Ltda")));
    QVERIFY(t2.contains(QStringLiteral("09/03/2026")));
    QVERIFY(t2.contains(QStringLiteral("10:00:00")));
  }

  // The same window prints twice, first without the file and then with it. This shows that the
  // logo is looked for at each print and not when the window is built.
  void logoWhenTheFileIsThere()
  {
    auto imagens = [this] {
      int n = 0;
      for (const auto &it : m_tela->QuickRep.Pagina(0).itens)
        n += it.tipo == TRelItem::Imagem;
      return n;
    };
    m_tela->BtnPrint->click();
    QCOMPARE(imagens(), 0);
    QDir(m_home.path()).mkpath(QStringLiteral("Imagens"));
    QImage logo(180, 100, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    QVERIFY(logo.save(m_home.filePath(QStringLiteral("Imagens/logo.bmp")), "BMP"));
    m_tela->BtnPrint->click();
    QCOMPARE(imagens(), 1);
    // The folder is shared by the class, so the file is removed to let later tests print without a
    // logo.
    QFile::remove(m_home.filePath(QStringLiteral("Imagens/logo.bmp")));
  }

  void screenshots()
  {
    m_tela->grab().save(QDir(vztest::ArtifactDir()).filePath(QStringLiteral("rptFiltrado.png")));
    m_tela->BtnPrint->click();
    // Shows the report that m_tela owns. As a local it is gone before cleanup deletes that window.
    TfrmVisualizador previa(m_tela->QuickRep);
    previa.resize(900, 700);
    previa.show();
    QVERIFY(previa.Procurar(QStringLiteral("Café")));
    QCOMPARE(previa.PaginaAtual(), 0);
    const QImage img = previa.grab().toImage();
    QVERIFY(img.save(QDir(vztest::ArtifactDir()).filePath(QStringLiteral("visualizador.png"))));
    // Save: the format follows the chosen file's extension.
    DialogosRoteiro::Guarda op;
    QTemporaryDir pasta;
    // Prepares the answer to the file dialog that Salvar opens, so it has to come before the call.
    op->Responder(pasta.filePath(QStringLiteral("produtos.csv")));
    previa.Salvar();
    QFile csv(pasta.filePath(QStringLiteral("produtos.csv")));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    // The CSV holds the plain amount 30.00, not the printed "R$ 30,00", and is written in UTF-8.
    QVERIFY(csv.readAll().contains(QStringLiteral("Bolo de milho,30.00").toUtf8()));
  }
};
VZ_TEST(TestRptFiltrado)

class TestRptSimples : public QObject
{
  Q_OBJECT
  std::unique_ptr<TDataSet> m_dados;

  // The value goes in between Append, which opens the new row, and Post, which stores it.
  void Linha(const QString &nome)
  {
    m_dados->Append();
    m_dados->FieldByName(QStringLiteral("nome")).SetValue(nome);
    m_dados->Post();
  }

private slots:
  // The columns have to be declared before CreateDataSet builds the table. Each test begins with
  // no rows, which emptyDataWarns uses as it is.
  void init()
  {
    m_dados = std::make_unique<TDataSet>();
    m_dados->AddField(QStringLiteral("nome"), QMetaType::QString);
    m_dados->CreateDataSet();
    ::Empresa() = EmpresaTeste(QStringLiteral("1"), {});
  }

  void cleanup()
  {
    VisualizadorArquivos::Desinstalar();
  }

  // This preview is not modal, yet click() must not return until it is closed. The timer can fire
  // only while click() is waiting in an event loop, so its flags would still be false if the click
  // had returned at once.
  void returnsOnlyAfterThePreviewCloses()
  {
    InstalarVisualizadorQt();
    Linha(QStringLiteral("Caixa 1"));
    TrptSimples rpt;
    rpt.setWindowTitle(QStringLiteral("Movimento"));
    // The band gets a plain pointer; m_dados keeps ownership and outlives the local window.
    rpt.QuickRep.Banda(QStringLiteral("DetailBand1"))->Dados = m_dados.get();
    rpt.Modelo.DetailBand1.Campo(QStringLiteral("Nome"), QRectF(0, 0, 60, 5), QStringLiteral("nome"));
    bool fechada = false, naoModal = false, aberta = false;
    QTimer::singleShot(50, [&] {
      for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<TfrmVisualizador *>(w); p && p->isVisible()) {
          aberta = true;
          naoModal = !p->isModal() && QApplication::activeModalWidget() == nullptr;
          p->close();
        }
      fechada = true;
    });
    rpt.BtnPrint->click();
    QVERIFY(aberta);
    QVERIFY(naoModal);
    QVERIFY(fechada);
    QVERIFY(!rpt.isVisible());
  }

  // A row is added between two clicks on the same window. The second preview must show it, and the
  // texts recorded for the first must stay as they were.
  void secondClickPreparesAgainFromCurrentData()
  {
    auto &vis = VisualizadorArquivos::Instalar();
    Linha(QStringLiteral("Caixa 1"));
    TrptSimples rpt;
    rpt.Modelo.DetailBand1.Dados = m_dados.get();
    rpt.Modelo.DetailBand1.Campo(QStringLiteral("Nome"), QRectF(0, 0, 60, 5), QStringLiteral("nome"));
    rpt.QRLabel2().texto = QStringLiteral("Caixas");
    rpt.BtnPrint->click();
    Linha(QStringLiteral("Caixa 2"));
    rpt.BtnPrint->click();
    QCOMPARE(vis.chamadas.size(), 2);
    QVERIFY(!vis.chamadas[0].modal);
    QVERIFY(!vis.chamadas[0].textos.contains(QStringLiteral("Caixa 2")));
    QVERIFY(vis.chamadas[1].textos.contains(QStringLiteral("Caixa 2")));
    QVERIFY(vis.chamadas[1].textos.contains(QStringLiteral("Caixas")));
  }

  void emptyDataWarns()
  {
    DialogosRoteiro::Guarda op;
    auto &vis = VisualizadorArquivos::Instalar();
    TrptSimples rpt;
    rpt.Modelo.DetailBand1.Dados = m_dados.get();
    rpt.BtnPrint->click();
    QCOMPARE(vis.chamadas.size(), 0);
    QCOMPARE(op->Ultima().texto, QStringLiteral("Não existe dados para exibir."));
    QCOMPARE(QApplication::overrideCursor(), nullptr);
  }
};
VZ_TEST(TestRptSimples)

class TestGradeImpressa : public QObject
{
  Q_OBJECT
private slots:
  // Columns 0 and 2 are chosen, so the "x" of column 1 must not show on a page. Each page has to
  // begin with the caption and carry its own number and the total.
  void twoHundredRowsLandscapeWithCaptionOnEveryPage()
  {
    QStandardItemModel modelo(200, 3);
    modelo.setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Oculta"), QStringLiteral("Nome")});
    for (int r = 0; r < 200; ++r) {
      // The model takes ownership of the items.
      modelo.setItem(r, 0, new QStandardItem(QString::number(r + 1)));
      modelo.setItem(r, 1, new QStandardItem(QStringLiteral("x")));
      modelo.setItem(r, 2, new QStandardItem(QStringLiteral("Cliente %1").arg(r + 1)));
    }
    TRelatorioGrade grade(modelo, {0, 2}, QStringLiteral("Clientes"));
    TRelatorio &rel = grade.Relatorio();
    rel.Prepare();
    QCOMPARE(rel.TamanhoPagina(), QSizeF(297, 210));
    QVERIFY(rel.PageCount() >= 5);
    for (int i = 0; i < rel.PageCount(); ++i) {
      const QStringList t = rel.Textos(i);
      QCOMPARE(t.first(), QStringLiteral("Clientes"));
      QVERIFY(t.contains(QStringLiteral("Página %1 de %2").arg(i + 1).arg(rel.PageCount())));
      QVERIFY(!t.contains(QStringLiteral("x")));
    }
    const QStringList ultima = rel.Textos(rel.PageCount() - 1);
    // The last text of the last page is the name in row 200, so no row was lost at the end.
    QCOMPARE(ultima.last(), QStringLiteral("Cliente 200"));
    int cinzas = 0;
    for (const auto &it : rel.Pagina(0).itens)
      cinzas += it.tipo == TRelItem::Retangulo && it.fundo == QColor(238, 238, 238);
    QVERIFY(cinzas > 10);
  }
};
VZ_TEST(TestGradeImpressa)

#include "tst_Bases.moc"
