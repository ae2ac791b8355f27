// A record form saved while another station holds the key its row takes: the post's own unit of
// work undoes what the save wrote before the row, nothing of it reaches the server, and the form
// keeps what the operator typed until the save goes through.
#include "foundation/DM1.h"
#include "foundation/screens/UfchBase.h"
#include "support/ApoioDados.h"
#include "support/ApoioTelas.h"
#include "support/DialogosRoteiro.h"

#include <QPointer>
#include <QTest>

namespace {

// The dataset the list put into insert state before the form opened.
TDataSet *gFichaTravada = nullptr;

class TfchGravacaoTravada : public TfchBase
{
  Q_OBJECT
public:
  explicit TfchGravacaoTravada(QWidget *parent = nullptr) : TfchBase(parent)
  {
    ContinuarFicha = false;
    DBENumReg->SetDataSet(gFichaTravada);
    DBENumReg->SetDataField(QStringLiteral("id"));
  }
};

} // namespace

class TestFichaGravacaoTravada : public QObject
{
  Q_OBJECT
  vztest::TestDb fDb;
  ApoioTelas fTelas;

  QString Gravado() const
  {
    return LinhasDeOutraEstacao(fDb.Parametros(),
                                QStringLiteral("SELECT (SELECT GROUP_CONCAT(nome ORDER BY id) FROM tst_ficha), "
                                               "(SELECT GROUP_CONCAT(texto ORDER BY id) FROM tst_historico)"));
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fTelas.Criar(fDb);
    QSqlDatabase &db = fTelas.DM().FDConnection();
    Executar(db, QStringLiteral("CREATE TABLE tst_ficha (id INT AUTO_INCREMENT PRIMARY KEY, codigo VARCHAR(10) NOT NULL, "
                                "nome VARCHAR(20) NOT NULL, UNIQUE KEY uk_codigo (codigo)) ENGINE=InnoDB"));
    Executar(db, QStringLiteral("CREATE TABLE tst_historico (id INT AUTO_INCREMENT PRIMARY KEY, texto VARCHAR(40)) "
                                "ENGINE=InnoDB"));
    db.commit();
    // The save gives up on a held key after the server's lock wait.
    Executar(db, QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1"));
  }
  void cleanupTestCase() { fTelas.Destruir(); }
  void init() { fTelas.AbrirJanela(); }
  void cleanup()
  {
    fTelas.FecharJanela();
    DialogosRoteiro::Desinstalar();
  }

  void chaveTravadaNaoDeixaNadaEGuardaODigitado()
  {
    DialogosRoteiro::Guarda op;
    TDataSet ficha(TConnectionFactory::GetInstance());
    ficha.SetSQL(QStringLiteral("SELECT * FROM tst_ficha ORDER BY id"));
    ficha.SetUpdateTable(QStringLiteral("tst_ficha"));
    ficha.SetKeyFields({QStringLiteral("id")});
    // What the save writes before its row: a history line, on the same connection.
    ficha.BeforePost = [](TDataSet &d) {
      QSqlDatabase c = d.Connection();
      Executar(c, QStringLiteral("INSERT INTO tst_historico (texto) VALUES ('NOVA GRAVADA')"));
    };
    ficha.Open();
    ficha.Append();
    ficha.FieldByName(QStringLiteral("codigo")).SetAsString(QStringLiteral("A1"));
    ficha.FieldByName(QStringLiteral("nome")).SetAsString(QStringLiteral("NOVA"));
    gFichaTravada = &ficha;

    // Another station is inserting the same code and has not committed.
    QSqlDatabase outra = AbrirConexao(fDb.Parametros());
    Executar(outra, QStringLiteral("INSERT INTO tst_ficha (codigo, nome) VALUES ('A1', 'OUTRA')"));

    auto *f = qobject_cast<TfchGravacaoTravada *>(fTelas.Mdi().CriaForm<TfchGravacaoTravada>());
    ApoioTelas::Processar();
    QVERIFY(f);
    QPointer<TfchGravacaoTravada> vigia(f);
    QTest::mouseClick(f->BtnOk, Qt::LeftButton);
    ApoioTelas::Processar();
    // The operator is told, and the form stays open on the row.
    QVERIFY2(op->Ultima().texto.contains(QStringLiteral("Lock wait timeout")), qPrintable(op->Ultima().texto));
    QVERIFY(vigia);
    QCOMPARE(ficha.State(), TDataSetState::dsInsert);
    QCOMPARE(ficha.FieldByName(QStringLiteral("nome")).AsString(), QStringLiteral("NOVA"));
    outra.rollback();
    QCOMPARE(Gravado(), QStringLiteral("NULL:NULL"));

    // The other station gave up: the same save goes through, the row and its history together.
    QTest::mouseClick(f->BtnOk, Qt::LeftButton);
    ApoioTelas::Processar();
    QVERIFY(!vigia);
    QCOMPARE(Gravado(), QStringLiteral("NOVA:NOVA GRAVADA"));
    FecharConexao(outra);
    gFichaTravada = nullptr;
  }
};

VZ_TEST(TestFichaGravacaoTravada)
#include "tst_FichaGravacaoTravada.moc"
