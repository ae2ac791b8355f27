#include "core/Exceptions.h"
#include "platform/db/Conexao.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DBGridEx.h"
#include "platform/ui/EditEx.h"
#include "platform/ui/ControlesEx.h"
#include "support/DialogosRoteiro.h"
#include "support/TestDb.h"
#include "support/VzTest.h"

#include <QApplication>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QVBoxLayout>

namespace {

QSqlDatabase BancoMemoria(const QString &nome)
{
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
  db.setDatabaseName(QStringLiteral(":memory:"));
  if (!db.open())
    qFatal("no SQLite");
  QSqlQuery q(db);
  q.exec(QStringLiteral("CREATE TABLE produtos (idProduto INTEGER PRIMARY KEY, descricao VARCHAR(60), "
                        "preco DOUBLE, ativo CHAR(1))"));
  q.exec(QStringLiteral("INSERT INTO produtos VALUES (1, 'PIZZA', 42.5, 'S'), (2, 'REFRIGERANTE', 6, 'N')"));
  return db;
}

QVariant Ler(const QSqlDatabase &db, const QString &sql)
{
  QSqlQuery q(db);
  q.exec(sql);
  return q.next() ? q.value(0) : QVariant();
}

void Digitar(QWidget *w, const QString &texto)
{
  for (QChar c : texto) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
  }
}

} // namespace

class TestDataSet : public QObject
{
  Q_OBJECT
  QSqlDatabase m_db;
  std::unique_ptr<TDataSet> m_ds;

private slots:
  void init()
  {
    m_db = BancoMemoria(QStringLiteral("ds"));
    m_ds = std::make_unique<TDataSet>(m_db);
    m_ds->SetSQL(QStringLiteral("SELECT idProduto, descricao, preco, ativo FROM produtos WHERE idProduto >= :minimo "
                                "ORDER BY idProduto"));
    m_ds->SetParam(QStringLiteral("minimo"), 1);
    m_ds->SetUpdateTable(QStringLiteral("produtos"));
    m_ds->SetKeyFields({QStringLiteral("idProduto")});
    m_ds->Open();
  }
  void cleanup()
  {
    m_ds.reset();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("ds"));
  }

  void navegaELeCampos()
  {
    QCOMPARE(m_ds->RecordCount(), 2);
    QCOMPARE(m_ds->FieldByName(QStringLiteral("DESCRICAO")).AsString(), QStringLiteral("PIZZA"));
    QCOMPARE(m_ds->FieldByName(QStringLiteral("preco")).AsString(), QStringLiteral("42,5"));
    QCOMPARE(m_ds->FieldByName(QStringLiteral("preco")).AsCurrency(), Currency::Parse(QStringLiteral("42.5")));
    m_ds->Next();
    QCOMPARE(m_ds->RecNo(), 2);
    QVERIFY(!m_ds->Eof());
    m_ds->Next();
    QVERIFY(m_ds->Eof());
    QCOMPARE(m_ds->FieldByName(QStringLiteral("idProduto")).AsInteger(), 2);
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, m_ds->FieldByName(QStringLiteral("naoexiste")));
    QCOMPARE(m_ds->data(m_ds->index(0, 2)).toString(), QStringLiteral("42,5"));
  }

  void editaEGrava()
  {
    m_ds->Edit();
    QCOMPARE(m_ds->State(), TDataSetState::dsEdit);
    m_ds->FieldByName(QStringLiteral("preco")).SetAsString(QStringLiteral("45,90"));
    m_ds->Post();
    QCOMPARE(m_ds->State(), TDataSetState::dsBrowse);
    QCOMPARE(Ler(m_db, QStringLiteral("SELECT preco FROM produtos WHERE idProduto = 1")).toDouble(), 45.9);
    // Only the changed column is written.
    QCOMPARE(Ler(m_db, QStringLiteral("SELECT descricao FROM produtos WHERE idProduto = 1")).toString(),
             QStringLiteral("PIZZA"));

    m_ds->Edit();
    m_ds->FieldByName(QStringLiteral("descricao")).SetAsString(QStringLiteral("CALZONE"));
    m_ds->Cancel();
    QCOMPARE(m_ds->FieldByName(QStringLiteral("descricao")).AsString(), QStringLiteral("PIZZA"));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, m_ds->FieldByName(QStringLiteral("descricao")).SetAsString(QStringLiteral("X")));
    QVERIFY_THROWS_EXCEPTION(EConvertError, [this] {
      m_ds->Edit();
      m_ds->FieldByName(QStringLiteral("preco")).SetAsString(QStringLiteral("abc"));
    }());
    m_ds->Cancel();
  }

  void insereCancelaExclui()
  {
    QSignalSpy novo(m_ds.get(), &TDataSet::rowsInserted);
    m_ds->Append();
    QCOMPARE(m_ds->RecordCount(), 3);
    QCOMPARE(novo.count(), 1);
    m_ds->Cancel();
    QCOMPARE(m_ds->RecordCount(), 2);

    m_ds->Append();
    m_ds->FieldByName(QStringLiteral("descricao")).SetAsString(QStringLiteral("ÁGUA"));
    m_ds->FieldByName(QStringLiteral("preco")).SetAsCurrency(Currency::Parse(QStringLiteral("3.5")));
    m_ds->Post();
    // The key given by the database comes back into the record.
    QCOMPARE(m_ds->FieldByName(QStringLiteral("idProduto")).AsInteger(), 3);
    QCOMPARE(Ler(m_db, QStringLiteral("SELECT descricao FROM produtos WHERE idProduto = 3")).toString(), QStringLiteral("ÁGUA"));

    m_ds->First();
    m_ds->Delete();
    QCOMPARE(m_ds->RecordCount(), 2);
    QCOMPARE(Ler(m_db, QStringLiteral("SELECT COUNT(*) FROM produtos WHERE idProduto = 1")).toInt(), 0);
    QCOMPARE(m_ds->FieldByName(QStringLiteral("idProduto")).AsInteger(), 2);
  }

  void erroDoBancoNaoMudaOEstado()
  {
    m_ds->Edit();
    m_ds->FieldByName(QStringLiteral("idProduto")).SetAsInteger(2); // duplicate key
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, m_ds->Post());
    QCOMPARE(m_ds->State(), TDataSetState::dsEdit);
    m_ds->Cancel();
    QCOMPARE(m_ds->FieldByName(QStringLiteral("idProduto")).AsInteger(), 1);
  }

  void tabelaEmMemoria()
  {
    TDataSet mem;
    mem.AddField(QStringLiteral("codigo"), QMetaType::Int);
    mem.AddField(QStringLiteral("nome"), QMetaType::QString);
    mem.CreateDataSet();
    mem.Append();
    mem.FieldByName(QStringLiteral("codigo")).SetAsInteger(7);
    mem.Post();
    QCOMPARE(mem.RecordCount(), 1);
    QCOMPARE(mem.FieldByName(QStringLiteral("codigo")).AsString(), QStringLiteral("7"));

    // Emptied again by a delete or a cancelled insert: at both ends, on no record.
    mem.Delete();
    QVERIFY(mem.Eof() && mem.Bof());
    mem.Append();
    mem.Cancel();
    QVERIFY(mem.IsEmpty());
    QVERIFY(mem.Eof() && mem.Bof());
    QCOMPARE(mem.RecNo(), 0);
  }

  void calculadosLocateEEdicaoNaGrade()
  {
    TDataSet mem;
    mem.AddField(QStringLiteral("nome"), QMetaType::QString);
    mem.AddField(QStringLiteral("qtde"), QMetaType::Int);
    mem.AddField(QStringLiteral("dobro"), QMetaType::Int, TFieldKind::fkCalculated);
    mem.OnCalcFields = [](TDataSet &t) {
      t.FieldByName(QStringLiteral("dobro")).SetAsInteger(t.FieldByName(QStringLiteral("qtde")).AsInteger() * 2);
    };
    QStringList antes;
    mem.OnUpdateRecord = [&](TDataSet &t) { antes << t.FieldByName(QStringLiteral("qtde")).OldValue().toString(); };
    mem.CreateDataSet();
    for (const auto &[nome, qtde] : {std::pair{"Maria da Silva", 2}, {"joão", 5}}) {
      mem.Append();
      mem.FieldByName(QStringLiteral("nome")).SetValue(QString::fromUtf8(nome));
      mem.FieldByName(QStringLiteral("qtde")).SetAsInteger(qtde);
      mem.Post();
    }
    QCOMPARE(mem.ValueAt(0, 2).toInt(), 4);
    QCOMPARE(mem.ValueAt(1, 2).toInt(), 10);

    QVERIFY(!mem.Locate(QStringLiteral("nome"), QStringLiteral("Silva")));
    QVERIFY(mem.Locate(QStringLiteral("nome"), QStringLiteral("Silva"), TLocateOption::loPartialKey));
    QCOMPARE(mem.RecNo(), 1);
    QVERIFY(mem.Locate(QStringLiteral("NOME"), QStringLiteral("JOÃO"), TLocateOption::loCaseInsensitive));
    QCOMPARE(mem.RecNo(), 2);
    QVERIFY(mem.Locate(QStringLiteral("qtde"), QStringLiteral("2")));
    QCOMPARE(mem.RecNo(), 1);

    // A cell typed in the grid: the row goes into edit and is stored when the grid leaves it.
    QVERIFY(!(mem.flags(mem.index(0, 2)) & Qt::ItemIsEditable));
    QVERIFY(!mem.setData(mem.index(0, 2), 1));
    QVERIFY(mem.setData(mem.index(1, 1), QStringLiteral("7")));
    QCOMPARE(mem.State(), TDataSetState::dsEdit);
    QCOMPARE(mem.ValueAt(1, 2).toInt(), 14);
    mem.First();
    QCOMPARE(mem.State(), TDataSetState::dsBrowse);
    QCOMPARE(antes, QStringList{QStringLiteral("5")});
    QCOMPARE(mem.ValueAt(1, 1).toInt(), 7);
  }
};
VZ_TEST(TestDataSet)

// Controls bound to a dataset.
class TestDBEditEx : public QObject
{
  Q_OBJECT
  QSqlDatabase m_db;
  std::unique_ptr<TDataSet> m_ds;
  std::unique_ptr<QWidget> m_janela;
  QLineEdit *m_outro = nullptr;

  void Sair() { m_outro->setFocus(Qt::TabFocusReason); }
  TDBEditEx *Caixa(const QString &campo)
  {
    auto *e = new TDBEditEx(m_janela.get());
    e->setObjectName(QStringLiteral("edt") + campo);
    m_janela->layout()->addWidget(e);
    e->SetDataSet(m_ds.get());
    e->SetDataField(campo);
    e->show();
    return e;
  }

private slots:
  void init()
  {
    m_db = BancoMemoria(QStringLiteral("dbedit"));
    m_ds = std::make_unique<TDataSet>(m_db);
    m_ds->SetSQL(QStringLiteral("SELECT idProduto, descricao, preco, ativo FROM produtos ORDER BY idProduto"));
    m_ds->SetUpdateTable(QStringLiteral("produtos"));
    m_ds->SetKeyFields({QStringLiteral("idProduto")});
    m_ds->Open();
    m_janela = std::make_unique<QWidget>();
    new QVBoxLayout(m_janela.get());
    m_outro = new QLineEdit(m_janela.get());
    m_janela->layout()->addWidget(m_outro);
    m_janela->show();
    QApplication::setActiveWindow(m_janela.get());
    QVERIFY(QTest::qWaitForWindowActive(m_janela.get()));
    m_outro->setFocus(Qt::TabFocusReason);
  }
  void cleanup()
  {
    m_janela.reset();
    m_ds.reset();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("dbedit"));
  }

  void mostraEGravaNaSaida()
  {
    TDBEditEx *e = Caixa(QStringLiteral("descricao"));
    QCOMPARE(e->text(), QStringLiteral("PIZZA"));
    m_ds->Next();
    QCOMPARE(e->text(), QStringLiteral("REFRIGERANTE"));
    e->setFocus(Qt::TabFocusReason);
    Digitar(e, QStringLiteral("suco"));
    QCOMPARE(m_ds->State(), TDataSetState::dsEdit);
    Sair();
    QCOMPARE(m_ds->FieldByName(QStringLiteral("descricao")).AsString(), QStringLiteral("SUCO"));
    m_ds->Post();
    QCOMPARE(Ler(m_db, QStringLiteral("SELECT descricao FROM produtos WHERE idProduto = 2")).toString(), QStringLiteral("SUCO"));
  }

  // A click selects the whole text of a numeric box only; in a text box it places the caret.
  void cliqueSelecionaSoNumerico()
  {
    TDBEditEx *texto = Caixa(QStringLiteral("descricao"));
    TDBEditEx *numero = Caixa(QStringLiteral("preco"));
    QApplication::processEvents();
    texto->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(texto, Qt::LeftButton, {}, QPoint(texto->width() - 5, texto->height() / 2));
    QVERIFY(!texto->hasSelectedText());
    numero->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(numero, Qt::LeftButton, {}, QPoint(numero->width() - 5, numero->height() / 2));
    QCOMPARE(numero->selectedText(), numero->text());
  }

  void teclasDeCampoNumerico()
  {
    TDBEditEx *e = Caixa(QStringLiteral("preco"));
    e->setFocus(Qt::TabFocusReason);
    e->setText(QStringLiteral("12,34"));
    e->setCursorPosition(5);
    Digitar(e, QStringLiteral("5"));
    QCOMPARE(e->text(), QStringLiteral("12,34"));
    QTest::keyClick(e, Qt::Key_Backspace);
    QCOMPARE(e->text(), QStringLiteral("12,3"));
    Digitar(e, QStringLiteral("9,a"));
    QCOMPARE(e->text(), QStringLiteral("12,39"));
    e->selectAll();
    Digitar(e, QStringLiteral("7"));
    QCOMPARE(e->text(), QStringLiteral("7"));
    Digitar(e, QStringLiteral("-"));
    QCOMPARE(e->text(), QStringLiteral("7-"));
    e->SetMaxValue(100);
    e->SetMinValue(0);
    e->setText(QString());
    Digitar(e, QStringLiteral("-1"));
    QCOMPARE(e->text(), QStringLiteral("1"));
    e->SetDecimais(0);
    Digitar(e, QStringLiteral(",5"));
    QCOMPARE(e->text(), QStringLiteral("15"));
  }

  void faixaDeValores()
  {
    TDBEditEx *e = Caixa(QStringLiteral("preco"));
    e->SetMaxValue(100);
    e->SetMinValue(0);
    QSignalSpy aviso(e, &TDBEditEx::Aviso);
    e->setFocus(Qt::TabFocusReason);
    e->selectAll();
    Digitar(e, QStringLiteral("150"));
    Sair();
    QCOMPARE(e->text(), QStringLiteral("100,00"));
    QCOMPARE(aviso.count(), 1);
    QCOMPARE(aviso.first().at(0).toString(), QStringLiteral("Alerta"));
    QCOMPARE(aviso.first().at(1).toString(), QStringLiteral("O Valor não pode ser superior a 100,00"));
    QCoreApplication::processEvents();
    QVERIFY(e->hasFocus());
    Sair();
    QVERIFY(m_outro->hasFocus());
    QCOMPARE(m_ds->FieldByName(QStringLiteral("preco")).AsString(), QStringLiteral("100"));

    // Both limits 0: no range check at all.
    TDBEditEx *livre = Caixa(QStringLiteral("preco"));
    QSignalSpy semAviso(livre, &TDBEditEx::Aviso);
    livre->setFocus(Qt::TabFocusReason);
    livre->selectAll();
    Digitar(livre, QStringLiteral("-99999"));
    Sair();
    QCOMPARE(semAviso.count(), 0);
  }

  void decimaisCortamLimites()
  {
    TDBEditEx e;
    e.SetMaxValue(10.129);
    QCOMPARE(e.Decimais(), 3);
    e.SetDecimais(2);
    QCOMPARE(e.MaxValue(), 10.12);
  }

  void outrosControlesLigados()
  {
    TDBCheckBoxEx ativo;
    ativo.SetDataSet(m_ds.get());
    ativo.SetDataField(QStringLiteral("ativo"));
    QVERIFY(ativo.isChecked());
    m_ds->Next();
    QVERIFY(!ativo.isChecked());
    ativo.setChecked(true);
    QCOMPARE(m_ds->FieldByName(QStringLiteral("ativo")).AsString(), QStringLiteral("S"));
    m_ds->Post();

    TDBGridEx grade;
    grade.SetDataSet(m_ds.get());
    QCOMPARE(grade.model()->rowCount(), 2);
    QCOMPARE(grade.CorDaLinha(0), grade.CorZebrado());
    QVERIFY(grade.CorDaLinha(1) != grade.CorZebrado());
    grade.selectRow(0);
    QCOMPARE(m_ds->RecNo(), 1);

    // Hidden fields stay hidden, also after the dataset is opened again.
    m_ds->FieldByName(QStringLiteral("preco")).SetVisible(false);
    m_ds->Close();
    m_ds->Open();
    QVERIFY(grade.isColumnHidden(m_ds->FieldByName(QStringLiteral("preco")).Index()));
    QVERIFY(!grade.isColumnHidden(m_ds->FieldByName(QStringLiteral("descricao")).Index()));
  }
};
VZ_TEST(TestDBEditEx)

// The same dataset on the production server: DECIMAL amounts, auto-increment keys, and a post that
// is committed on a connection that runs without auto-commit.
class TestDataSetMariaDB : public QObject
{
  Q_OBJECT
  QSqlDatabase m_db;
  QString m_base = QStringLiteral("vz_test_datasetmariadb");

  QSqlDatabase Conectar(const QString &nome, const QString &base)
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), nome);
    db.setHostName(qEnvironmentVariable("VZ_TEST_DB_HOST"));
    db.setPort(qEnvironmentVariableIntValue("VZ_TEST_DB_PORT"));
    db.setUserName(qEnvironmentVariable("VZ_TEST_DB_USER"));
    db.setPassword(qEnvironmentVariable("VZ_TEST_DB_PASSWORD"));
    db.setDatabaseName(base);
    if (!db.open())
      qFatal("MariaDB: %s", qPrintable(db.lastError().text()));
    QSqlQuery(db).exec(QStringLiteral("SET autocommit=0"));
    return db;
  }

private slots:
  void initTestCase()
  {
    if (qEnvironmentVariableIsEmpty("VZ_TEST_DB_HOST"))
      QSKIP("no test MariaDB (VZ_TEST_DB_HOST)");
    {
      QSqlDatabase adm = Conectar(QStringLiteral("adm"), QString());
      QSqlQuery q(adm);
      QVERIFY(q.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + m_base));
      QVERIFY(q.exec(QStringLiteral("CREATE DATABASE ") + m_base + QStringLiteral(" CHARACTER SET utf8")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("adm"));
    m_db = Conectar(QStringLiteral("mdb"), m_base);
    QSqlQuery q(m_db);
    QVERIFY(q.exec(QStringLiteral("CREATE TABLE contas (idConta INT AUTO_INCREMENT PRIMARY KEY, "
                                  "descricao VARCHAR(60), valor DECIMAL(15,4), vencimento DATE) ENGINE=InnoDB")));
    QVERIFY(q.exec(QStringLiteral("INSERT INTO contas (descricao, valor, vencimento) VALUES ('LUZ', 123.4567, '2024-02-10')")));
    QVERIFY(m_db.commit());
  }
  void cleanupTestCase()
  {
    if (m_db.isValid()) {
      QSqlQuery(m_db).exec(QStringLiteral("DROP DATABASE ") + m_base);
      m_db.close();
      m_db = QSqlDatabase();
      QSqlDatabase::removeDatabase(QStringLiteral("mdb"));
    }
  }

  void gravaEConfirma()
  {
    TDataSet ds(m_db);
    ds.SetSQL(QStringLiteral("SELECT idConta, descricao, valor, vencimento, valor * 2 AS dobro FROM contas"));
    ds.SetUpdateTable(QStringLiteral("contas"));
    ds.SetKeyFields({QStringLiteral("idConta")});
    ds.Open();
    TField &valor = ds.FieldByName(QStringLiteral("valor"));
    QVERIFY(valor.IsNumeric());
    QCOMPARE(valor.AsCurrency(), Currency::Parse(QStringLiteral("123.4567")));
    QCOMPARE(ds.FieldByName(QStringLiteral("vencimento")).AsString(), QStringLiteral("10/02/2024"));

    ds.Edit();
    valor.SetAsString(QStringLiteral("98765432,1234"));
    ds.FieldByName(QStringLiteral("vencimento")).SetAsString(QStringLiteral("15/03/2024"));
    ds.Post();
    ds.Append();
    ds.FieldByName(QStringLiteral("descricao")).SetAsString(QStringLiteral("ÁGUA"));
    ds.FieldByName(QStringLiteral("valor")).SetAsCurrency(Currency::Parse(QStringLiteral("0.0001")));
    ds.Post();
    QVERIFY(ds.FieldByName(QStringLiteral("idConta")).AsInteger() > 1);

    // Another connection sees both posts: each one was committed.
    QSqlDatabase outra = Conectar(QStringLiteral("outra"), m_base);
    {
      QSqlQuery q(outra);
      QVERIFY(q.exec(QStringLiteral("SELECT CAST(valor AS CHAR), vencimento FROM contas ORDER BY idConta")));
      QVERIFY(q.next());
      QCOMPARE(q.value(0).toString(), QStringLiteral("98765432.1234"));
      QCOMPARE(q.value(1).toDate(), QDate(2024, 3, 15));
      QVERIFY(q.next());
      QCOMPARE(q.value(0).toString(), QStringLiteral("0.0001"));
    }
    outra.close();
    outra = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("outra"));
  }

  // The driver reports TINYINT columns as char types: they are whole numbers all the same.
  void tinyintEhInteiro()
  {
    QSqlQuery q(m_db);
    QVERIFY(q.exec(QStringLiteral("CREATE TABLE niveis (idNivel TINYINT AUTO_INCREMENT PRIMARY KEY, "
                                  "peso TINYINT UNSIGNED) ENGINE=InnoDB")));
    QVERIFY(q.exec(QStringLiteral("INSERT INTO niveis (peso) VALUES (200)")));
    QVERIFY(m_db.commit());
    TDataSet ds(m_db);
    ds.SetSQL(QStringLiteral("SELECT idNivel, peso FROM niveis"));
    ds.SetUpdateTable(QStringLiteral("niveis"));
    ds.SetKeyFields({QStringLiteral("idNivel")});
    ds.Open();
    TField &peso = ds.FieldByName(QStringLiteral("peso"));
    QVERIFY(ds.FieldByName(QStringLiteral("idNivel")).IsInteger());
    QVERIFY(peso.IsInteger());
    QVERIFY(peso.IsNumeric());
    QCOMPARE(peso.AsString(), QStringLiteral("200"));
    ds.Edit();
    QVERIFY_THROWS_EXCEPTION(EConvertError, peso.SetAsString(QStringLiteral("pesado")));
    peso.SetAsString(QStringLiteral("7"));
    ds.Post();
    QVERIFY(q.exec(QStringLiteral("SELECT peso FROM niveis")) && q.next());
    QCOMPARE(q.value(0).toInt(), 7);
  }
};
VZ_TEST(TestDataSetMariaDB)

// Two stations on one table: what this station read may be gone or changed by the time it saves.
class TestDataSetOutraEstacao : public QObject
{
  Q_OBJECT
  vztest::TestDb fDb;
  QSqlDatabase fOutra;

  // This station's connection: the program's, or one opened without the found-rows count.
  QSqlDatabase Estacao(bool contaEncontradas)
  {
    if (contaEncontradas)
      return fDb.Conexao();
    const TParametrosConexao p = fDb.Parametros();
    QSqlDatabase db = QSqlDatabase::contains(QStringLiteral("sem_encontradas"))
                          ? QSqlDatabase::database(QStringLiteral("sem_encontradas"), false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("sem_encontradas"));
    if (!db.isOpen()) {
      db.setHostName(p.Host);
      db.setPort(p.Porta);
      db.setUserName(p.Usuario);
      db.setPassword(p.Senha);
      db.setDatabaseName(p.Banco);
      if (!db.open())
        qFatal("MariaDB: %s", qPrintable(db.lastError().text()));
      AplicarSessao(db, false);
    }
    return db;
  }
  QStringList Clientes()
  {
    fOutra.rollback();
    QStringList r;
    QSqlQuery q(fOutra);
    q.exec(QStringLiteral("SELECT CONCAT(idCliente, ' ', nome) FROM clientes ORDER BY idCliente"));
    while (q.next())
      r << q.value(0).toString();
    return r;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fDb.Criar();
    QSqlQuery q(fDb.Conexao());
    QVERIFY(q.exec(QStringLiteral("CREATE TABLE clientes (idCliente INT PRIMARY KEY, nome VARCHAR(60) NOT NULL, "
                                  "limite INT NOT NULL DEFAULT 100) ENGINE=InnoDB")));
    fOutra = AbrirConexao(fDb.Parametros());
  }
  void cleanupTestCase()
  {
    if (QSqlDatabase::contains(QStringLiteral("sem_encontradas"))) {
      QSqlDatabase::database(QStringLiteral("sem_encontradas"), false).close();
      QSqlDatabase::removeDatabase(QStringLiteral("sem_encontradas"));
    }
    if (fOutra.isValid())
      FecharConexao(fOutra);
  }
  void init()
  {
    QSqlQuery q(fDb.Conexao());
    q.exec(QStringLiteral("DELETE FROM clientes"));
    q.exec(QStringLiteral("INSERT INTO clientes (idCliente, nome) VALUES (1, 'ANA'), (2, 'BRUNO')"));
    fDb.Conexao().commit();
  }

  void gravaSobreOQueOutraEstacaoMudou_data()
  {
    QTest::addColumn<bool>("contaEncontradas");
    QTest::addColumn<QString>("outraEstacao");
    QTest::addColumn<bool>("excluir");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<bool>("recusada");
    QTest::addColumn<QStringList>("noBanco");
    const QString exclui = QStringLiteral("DELETE FROM clientes WHERE idCliente = 1");
    const QStringList soBruno{QStringLiteral("2 BRUNO")};
    QTest::newRow("edit of a row deleted elsewhere") << true << exclui << false << QStringLiteral("ANA MARIA") << true << soBruno;
    QTest::newRow("edit of a row whose key changed elsewhere")
        << true << QStringLiteral("UPDATE clientes SET idCliente = 10 WHERE idCliente = 1") << false << QStringLiteral("ANA MARIA") << true
        << QStringList{QStringLiteral("2 BRUNO"), QStringLiteral("10 ANA")};
    QTest::newRow("delete of a row deleted elsewhere") << true << exclui << true << QString() << true << soBruno;
    QTest::newRow("edit that writes the value the row holds")
        << true << QString() << false << QStringLiteral("ANA") << false << QStringList{QStringLiteral("1 ANA"), QStringLiteral("2 BRUNO")};
    QTest::newRow("edit of a row changed elsewhere in another column")
        << true << QStringLiteral("UPDATE clientes SET limite = 5 WHERE idCliente = 1") << false << QStringLiteral("ANA MARIA") << false
        << QStringList{QStringLiteral("1 ANA MARIA"), QStringLiteral("2 BRUNO")};
    QTest::newRow("no found-rows count: same value") << false << QString() << false << QStringLiteral("ANA") << false
                                                      << QStringList{QStringLiteral("1 ANA"), QStringLiteral("2 BRUNO")};
    QTest::newRow("no found-rows count: row deleted elsewhere") << false << exclui << false << QStringLiteral("ANA") << true << soBruno;
  }
  void gravaSobreOQueOutraEstacaoMudou()
  {
    QFETCH(bool, contaEncontradas);
    QFETCH(QString, outraEstacao);
    QFETCH(bool, excluir);
    QFETCH(QString, nome);
    QFETCH(bool, recusada);
    QFETCH(QStringList, noBanco);
    QSqlDatabase estacao = Estacao(contaEncontradas);
    TDataSet ds(estacao);
    ds.SetSQL(QStringLiteral("SELECT idCliente, nome FROM clientes ORDER BY idCliente"));
    ds.SetUpdateTable(QStringLiteral("clientes"));
    ds.SetKeyFields({QStringLiteral("idCliente")});
    ds.Open();
    estacao.rollback();
    if (!outraEstacao.isEmpty()) {
      QVERIFY(QSqlQuery(fOutra).exec(outraEstacao));
      QVERIFY(fOutra.commit());
    }

    QString erro;
    try {
      if (excluir) {
        ds.Delete();
      } else {
        ds.Edit();
        ds.FieldByName(QStringLiteral("nome")).SetAsString(nome);
        ds.Post();
      }
    } catch (const ERegistroAlterado &e) {
      erro = e.Message();
    }
    QCOMPARE(erro, recusada ? QStringLiteral("Registro alterado ou excluído por outro usuário.") : QString());
    if (recusada) {
      // What the operator did is still on the screen, not taken for saved.
      QCOMPARE(ds.RecordCount(), 2);
      QCOMPARE(ds.FieldByName(QStringLiteral("idCliente")).AsInteger(), 1);
      QCOMPARE(ds.State(), excluir ? TDataSetState::dsBrowse : TDataSetState::dsEdit);
      if (!excluir)
        QCOMPARE(ds.FieldByName(QStringLiteral("nome")).AsString(), nome);
    } else {
      QCOMPARE(ds.State(), TDataSetState::dsBrowse);
    }
    QCOMPARE(Clientes(), noBanco);
  }

  // A new row left with no field assigned is never taken for saved.
  void linhaNovaSemCampos()
  {
    TDataSet ds(fDb.Conexao());
    ds.SetSQL(QStringLiteral("SELECT idCliente, nome FROM clientes ORDER BY idCliente"));
    ds.SetUpdateTable(QStringLiteral("clientes"));
    ds.SetKeyFields({QStringLiteral("idCliente")});
    ds.Open();
    ds.Append();
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds.Post());
    QCOMPARE(ds.State(), TDataSetState::dsInsert);
    // Leaving it drops it.
    ds.First();
    QCOMPARE(ds.State(), TDataSetState::dsBrowse);
    QCOMPARE(ds.RecordCount(), 2);
    QCOMPARE(Clientes(), (QStringList{QStringLiteral("1 ANA"), QStringLiteral("2 BRUNO")}));
  }
};
VZ_TEST(TestDataSetOutraEstacao)

#include "tst_DataSet.moc"
