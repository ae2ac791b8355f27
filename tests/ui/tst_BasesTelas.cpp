#include "core/Exceptions.h"
#include "foundation/Registros.h"
#include "foundation/screens/UbaseFicha.h"
#include "foundation/screens/UbaseLista.h"
#include "foundation/screens/UbaseMestreDetalhe.h"
#include "foundation/screens/UfmdMestreDetalhe.h"
#include "platform/ui/ControlesEx.h"
#include "support/ApoioDados.h"
#include "support/ApoioTelas.h"
#include "support/DialogosRoteiro.h"

#include <QCheckBox>
#include <QPointer>
#include <QTest>

using vztest::TestDb;

namespace {

int gAdicionados = 0;
int gEditados = 0;
int gSalvos = 0;

// A list over an in-memory table that can add but not delete.
class TlstTeste : public TbaseLista
{
  Q_OBJECT
public:
  explicit TlstTeste(QWidget *parent = nullptr) : TbaseLista(parent)
  {
    fTabela.AddField(QStringLiteral("id"), QMetaType::Int);
    fTabela.AddField(QStringLiteral("nome"), QMetaType::QString);
    fTabela.CreateDataSet();
    cxGrid1DBTableView1->SetDataSet(&fTabela);
    BtnAdd->SetOnClick([] { ++gAdicionados; });
  }
  TDataSet fTabela;
};

// A list whose grid is fed by a query.
class TlstQuery : public TbaseLista
{
  Q_OBJECT
public:
  explicit TlstQuery(QWidget *parent = nullptr) : TbaseLista(parent), fQuery(TConnectionFactory::GetInstance())
  {
    cxGrid1DBTableView1->SetDataSet(&fQuery);
  }
  TDataSet fQuery;
};

class TfchTeste : public TbaseFicha
{
  Q_OBJECT
public:
  explicit TfchTeste(QWidget *parent = nullptr) : TbaseFicha(parent)
  {
    edtNome = new TEditEx(lgCabecalho);
    edtNome->setObjectName(QStringLiteral("edtNome"));
    chkAtivo = new TCheckBoxEx(lgCabecalho);
    chkAtivo->setObjectName(QStringLiteral("chkAtivo"));
    lytCabecalho->addRow(QStringLiteral("Nome"), edtNome);
    lytCabecalho->addRow(QStringLiteral("Ativo"), chkAtivo);
    BtnOk->SetOnClick([] { ++gSalvos; });
  }
  TEditEx *edtNome;
  TCheckBoxEx *chkAtivo;
};

class TmdTeste : public TbaseMestreDetalhe
{
  Q_OBJECT
public:
  explicit TmdTeste(QWidget *parent = nullptr) : TbaseMestreDetalhe(parent)
  {
    BtnEdit->SetOnClick([] { ++gEditados; });
    BtnDelete->SetOnClick([] {});
  }
};

// Master-detail over two small tables of the test database.
class TfmdTeste : public TfmdMestreDetalhe
{
  Q_OBJECT
public:
  explicit TfmdTeste(QWidget *parent = nullptr)
      : TfmdMestreDetalhe(parent), fMestre(TConnectionFactory::GetInstance()), fDetalhe(TConnectionFactory::GetInstance())
  {
    setWindowTitle(QStringLiteral("Pedido"));
    fMestre.SetSQL(QStringLiteral("SELECT * FROM tst_mestre ORDER BY id"));
    fMestre.SetUpdateTable(QStringLiteral("tst_mestre"));
    fMestre.SetKeyFields({QStringLiteral("id")});
    fDetalhe.SetSQLLines({QStringLiteral("SELECT *"), QString(), QStringLiteral("FROM tst_detalhe"), QString(),
                          QStringLiteral("WHERE idMestre = :id"), QString(), QStringLiteral("ORDER BY id"), QString()});
    fDetalhe.SetUpdateTable(QStringLiteral("tst_detalhe"));
    fDetalhe.SetKeyFields({QStringLiteral("id")});
    fDetalhe.SetMasterSource(&fMestre, {QStringLiteral("id")});
    DBENumReg->SetDataSet(&fMestre);
    DBENumReg->SetDataField(QStringLiteral("id"));
    DBGridEx->SetDataSet(&fDetalhe);
    Ficha = TClasseForm::De<TfchTeste>();
  }
  TDataSet fMestre;
  TDataSet fDetalhe;
};

} // namespace

// The register-screen bases' own rules: which buttons show, which keys act, and the messages.
class TestBasesTelas : public QObject
{
  Q_OBJECT
  TestDb fDb;
  ApoioTelas fTelas;

  template <class T>
  T *Abrir()
  {
    auto *f = qobject_cast<T *>(fTelas.Mdi().CriaForm<T>());
    ApoioTelas::Processar();
    return f;
  }
  static void Tecla(QWidget *w, Qt::Key k)
  {
    w->setFocus();
    QTest::keyClick(w, k);
    ApoioTelas::Processar();
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fTelas.Criar(fDb);
    QSqlDatabase &db = fTelas.DM().FDConnection();
    Executar(db, QStringLiteral("CREATE TABLE tst_mestre (id INT AUTO_INCREMENT PRIMARY KEY, nome VARCHAR(20) NOT NULL)"));
    Executar(db, QStringLiteral("CREATE TABLE tst_detalhe (id INT AUTO_INCREMENT PRIMARY KEY, idMestre INT, item VARCHAR(20))"));
    Executar(db, QStringLiteral("INSERT INTO tst_mestre (id, nome) VALUES (1, 'PRIMEIRO')"));
    db.commit();
  }
  void cleanupTestCase() { fTelas.Destruir(); }
  void init()
  {
    gAdicionados = gEditados = gSalvos = 0;
    fTelas.AbrirJanela();
  }
  void cleanup()
  {
    fTelas.FecharJanela();
    DialogosRoteiro::Desinstalar();
  }

  void listaMostraSoBotoesComHandler()
  {
    DialogosRoteiro::Guarda op;
    TlstTeste *l = Abrir<TlstTeste>();
    QVERIFY(l);
    QVERIFY(!l->BtnAdd->isHidden());
    QVERIFY(l->BtnDelete->isHidden());
    QVERIFY(l->BtnEdit->isHidden());
    QVERIFY(l->BtnLocalizar->isHidden());
    QVERIFY(!l->BtnOk->isHidden());
    QCOMPARE(l->Tabela(), &l->fTabela);
    Tecla(l->cxGrid1DBTableView1, Qt::Key_Delete);
    Tecla(l->cxGrid1DBTableView1, Qt::Key_F2);
    Tecla(l->cxGrid1DBTableView1, Qt::Key_Insert);
    QCOMPARE(gAdicionados, 1);
    // Disabled: the key does nothing, and says nothing.
    l->BtnAdd->setEnabled(false);
    Tecla(l->cxGrid1DBTableView1, Qt::Key_Insert);
    QCOMPARE(gAdicionados, 1);
    QVERIFY(op->Chamadas().isEmpty());
    QPointer<TlstTeste> vigia(l);
    Tecla(l->cxGrid1DBTableView1, Qt::Key_Escape);
    QVERIFY(!vigia);
  }

  void listaSemTabelaEmMemoria()
  {
    DialogosRoteiro::Guarda op;
    QVERIFY(Abrir<TlstQuery>());
    QVERIFY(op->Textos({QStringLiteral("Mensagem")}).join(u'|').contains(QStringLiteral("Invalid class typecast")));
  }

  void fichaEnterESair()
  {
    DialogosRoteiro::Guarda op;
    TfchTeste *f = Abrir<TfchTeste>();
    QVERIFY(!f->findChild<QWidget *>(QStringLiteral("liOk"))->isHidden());
    Tecla(f->edtNome, Qt::Key_Return);
    QCOMPARE(gSalvos, 0);
    Tecla(f->chkAtivo, Qt::Key_Return);
    QCOMPARE(gSalvos, 1);
    Tecla(f->BtnCancel, Qt::Key_Return);
    QCOMPARE(gSalvos, 2);
    f->BtnCancel->setEnabled(false);
    Tecla(f->edtNome, Qt::Key_Escape);
    QVERIFY(fTelas.Mdi().FindForm<TfchTeste>());
    f->BtnCancel->setEnabled(true);
    Tecla(f->edtNome, Qt::Key_Escape);
    QVERIFY(!fTelas.Mdi().FindForm<TfchTeste>());
    QVERIFY(op->Chamadas().isEmpty());
  }

  void mestreDetalheF2SoComEditarAtivo()
  {
    TmdTeste *m = Abrir<TmdTeste>();
    QVERIFY(m->BtnPrint->isHidden());
    Tecla(m->cxGrid1, Qt::Key_F2);
    QCOMPARE(gEditados, 1);
    m->BtnDelete->setEnabled(false);
    Tecla(m->cxGrid1, Qt::Key_F2);
    QCOMPARE(gEditados, 2);
    m->BtnEdit->setEnabled(false);
    Tecla(m->cxGrid1, Qt::Key_F2);
    QCOMPARE(gEditados, 2);
    QPointer<TmdTeste> vigia(m);
    Tecla(m->cxGrid1, Qt::Key_Escape);
    QVERIFY(!vigia);
  }

  void mestreDetalheSobreConsultas()
  {
    DialogosRoteiro::Guarda op;
    TfmdTeste *m = Abrir<TfmdTeste>();
    QVERIFY(m);
    QCOMPARE(m->FDQMestre, &m->fMestre);
    QCOMPARE(m->FDQDetalhe, &m->fDetalhe);
    QVERIFY(m->fDetalhe.Active());
    // A master row without detail rows: nothing to edit.
    m->BtnEdit->click();
    QCOMPARE(op->Ultima().texto, QStringLiteral("Não existe registro para exibir."));
    QVERIFY(!fTelas.Mdi().FindForm<TfchTeste>());

    // A new master missing its name: the detail's record form is not opened.
    m->fMestre.Append();
    m->BtnAdd->click();
    QCOMPARE(op->Ultima().texto, QStringLiteral("O campo nome está vazio!"));
    QVERIFY(!fTelas.Mdi().FindForm<TfchTeste>());

    // With the name the master is saved first, then the detail row opens.
    m->fMestre.FieldByName(QStringLiteral("nome")).SetAsString(QStringLiteral("SEGUNDO"));
    m->BtnAdd->click();
    ApoioTelas::Processar();
    QVERIFY(fTelas.Mdi().FindForm<TfchTeste>());
    QCOMPARE(Linhas(fTelas.DM().FDConnection(), QStringLiteral("SELECT nome FROM tst_mestre ORDER BY id")),
             QStringLiteral("PRIMEIRO|SEGUNDO"));
    QCOMPARE(m->fDetalhe.State(), TDataSetState::dsInsert);
  }
};
VZ_TEST(TestBasesTelas)

#include "tst_BasesTelas.moc"
