#include "foundation/ConsultaSQL.h"
#include "foundation/Configuracoes.h"
#include "core/Exceptions.h"
#include "platform/db/Conexao.h"
#include "platform/db/DataSet.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/FimLeituras.h"
#include "platform/db/Transacao.h"
#include "support/ApoioDados.h"
#include "support/TestDb.h"
#include "support/VzTest.h"

#include <QEventLoop>
#include <QSqlError>
#include <QTimer>
#include <QSqlQuery>
#include <QTest>
#include <functional>
#include <memory>

using vztest::TestDb;

Q_DECLARE_METATYPE(std::function<std::shared_ptr<void>(QSqlDatabase &)>)

// A read of the data layer ends by itself once its rows are in memory, with no event loop and no
// call of the caller: another station's schema change beside a screen's open rows goes through at
// once. Inside a unit of work, or with a write or lock pending, the read stays with that work.
class TestFimLeitura : public QObject
{
  Q_OBJECT
  using Leitura = std::function<std::shared_ptr<void>(QSqlDatabase &)>;
  TestDb fDb;
  QSqlDatabase fCon;
  QSqlDatabase fOutra;
  int fColunas = 0;

  QString EmTransacao() { return Linhas(fCon, QStringLiteral("SELECT @@in_transaction")); }

  // Another station changes the table; a session holding its metadata lock makes it fail after 1 s.
  bool AlterarTabela(QString &erro)
  {
    QSqlQuery q(fOutra);
    const bool ok = q.exec(QStringLiteral("ALTER TABLE notas ADD COLUMN extra%1 INT").arg(++fColunas));
    erro = q.lastError().text();
    return ok;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fDb.Criar();
    fCon = AbrirConexao(fDb.Parametros());
    QVERIFY(Executar(fCon, QStringLiteral("CREATE TABLE notas (id INT NOT NULL PRIMARY KEY, obs VARCHAR(60))")));
    QVERIFY(Executar(fCon, QStringLiteral("CREATE TABLE configuracoes (grupo VARCHAR(50) NOT NULL, chave VARCHAR(50) "
                                          "NOT NULL, valor TEXT, PRIMARY KEY (grupo, chave))")));
    QVERIFY(Executar(fCon, QStringLiteral("INSERT INTO notas VALUES (1, 'um'), (2, 'dois')")));
    QVERIFY(Executar(fCon, QStringLiteral("INSERT INTO configuracoes VALUES ('VENDAS', 'LIMITE', '5')")));
    Confirmar(fCon);
    fOutra = AbrirConexao(fDb.Parametros());
    QVERIFY(Executar(fOutra, QStringLiteral("SET SESSION lock_wait_timeout = 1")));
  }
  void cleanupTestCase()
  {
    if (fOutra.isValid())
      FecharConexao(fOutra);
    if (fCon.isValid())
      FecharConexao(fCon);
  }

  void leituraForaDeUnidade_data()
  {
    // Each read returns what the caller keeps while the other station works (a screen's dataset).
    QTest::addColumn<Leitura>("ler");
    QTest::addColumn<QString>("lido");
    QTest::newRow("dataset aberto") << Leitura([](QSqlDatabase &c) {
      auto ds = std::make_shared<TDataSet>(c);
      ds->SetSQL(QStringLiteral("SELECT * FROM notas ORDER BY id"));
      ds->Open();
      return std::shared_ptr<void>(ds);
    }) << "2";
    QTest::newRow("configuração") << Leitura([](QSqlDatabase &c) {
      return std::make_shared<QString>(GetConfig(QStringLiteral("vendas"), QStringLiteral("limite"), 0, c).toString());
    }) << "5";
    QTest::newRow("lista de códigos") << Leitura([](QSqlDatabase &c) {
      return std::make_shared<QStringList>(
          GetListaSQL(c, QStringLiteral("SELECT id, obs FROM notas ORDER BY id"), QStringLiteral("obs"), {}, QStringLiteral("id")));
    }) << "[1] um|[2] dois";
    QTest::newRow("consulta") << Leitura([](QSqlDatabase &c) {
      return std::shared_ptr<void>(CriarQuery(c, QStringLiteral("SELECT id FROM notas ORDER BY id"), true));
    }) << "1|2";
  }
  void leituraForaDeUnidade()
  {
    QFETCH(Leitura, ler);
    QFETCH(QString, lido);
    const std::shared_ptr<void> aberto = ler(fCon);
    QCOMPARE(EmTransacao(), QStringLiteral("0"));
    QString erro;
    QVERIFY2(AlterarTabela(erro), qPrintable(erro));
    // The rows were in memory before the read ended: they are all there after the change.
    const QString tag = QString::fromUtf8(QTest::currentDataTag());
    QStringList linhas;
    if (tag == u"dataset aberto") {
      auto *ds = static_cast<TDataSet *>(aberto.get());
      QVERIFY(ds->Active());
      linhas << QString::number(ds->RecordCount());
    } else if (tag == u"configuração") {
      linhas << *static_cast<QString *>(aberto.get());
    } else if (tag == u"lista de códigos") {
      linhas = *static_cast<QStringList *>(aberto.get());
    } else if (tag == u"consulta") {
      auto *q = static_cast<QSqlQuery *>(aberto.get());
      while (q->next())
        linhas << q->value(0).toString();
    }
    QCOMPARE(linhas.join(u'|'), lido);
  }

  // A write made outside the data layer's paths is kept by the read's end, never undone.
  void escritaCruaMantida()
  {
    QVERIFY(Executar(fCon, QStringLiteral("INSERT INTO notas (id, obs) VALUES (4, 'solta')")));
    TDataSet ds(fCon);
    ds.SetSQL(QStringLiteral("SELECT * FROM notas ORDER BY id"));
    ds.Open();
    QCOMPARE(EmTransacao(), QStringLiteral("0"));
    QCOMPARE(Linhas(fOutra, QStringLiteral("SELECT obs FROM notas WHERE id = 4")), QStringLiteral("solta"));
    fOutra.rollback();
    QVERIFY(Executar(fCon, QStringLiteral("DELETE FROM notas WHERE id = 4")));
    Confirmar(fCon);
  }

  // A write or a locking read of the data layer left for a later commit (a setting saved without
  // commit, a row claimed FOR UPDATE) is neither committed nor released by the reads that follow:
  // the caller's rollback still undoes it, and the other station still waits for the lock.
  void pendenteNaoEncerrado_data()
  {
    QTest::addColumn<QString>("caso");
    QTest::newRow("configuração sem commit") << "config";
    QTest::newRow("linha travada") << "trava";
  }
  void pendenteNaoEncerrado()
  {
    QFETCH(QString, caso);
    if (caso == u"config")
      SetConfig(QStringLiteral("VENDAS"), QStringLiteral("PENDENTE"), 1, fCon, false);
    else
      CriarQuery(fCon, QStringLiteral("SELECT id FROM notas WHERE id = 1 FOR UPDATE"), true);
    TDataSet ds(fCon);
    ds.SetSQL(QStringLiteral("SELECT * FROM notas ORDER BY id"));
    ds.Open();
    QCOMPARE(GetConfig(QStringLiteral("VENDAS"), QStringLiteral("LIMITE"), 0, fCon).toInt(), 5);
    QCOMPARE(EmTransacao(), QStringLiteral("1"));
    if (caso == u"trava") {
      QSqlQuery q(fOutra);
      QVERIFY(Executar(fOutra, QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1")));
      QVERIFY(!q.exec(QStringLiteral("UPDATE notas SET obs = 'outra' WHERE id = 1")));
      QVERIFY2(q.lastError().text().contains(QLatin1String("Lock wait timeout")), qPrintable(q.lastError().text()));
      fOutra.rollback();
    }
    EncerrarLeitura(fCon);
    QCOMPARE(Linhas(fOutra, QStringLiteral("SELECT COUNT(*) FROM configuracoes WHERE chave = 'PENDENTE'")), QStringLiteral("0"));
    fOutra.rollback();
    // Once the caller ended its work, reads end by themselves again.
    ds.Open();
    QCOMPARE(EmTransacao(), QStringLiteral("0"));
  }

  // Inside a dialog a handler opened (a loop of its own), the program's idle end of reads ends a
  // plain read, and leaves a session with pending work alone.
  void dialogoDentroDoTratador()
  {
    TFimLeituras *fim = TFimLeituras::Instalar();
    QVERIFY(fim);
    QString dentro, comPendente;
    QTimer::singleShot(0, this, [&] {
      // The handler reads raw (nothing ends it) and then opens its dialog.
      QSqlQuery q(fCon);
      QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM notas")));
      QEventLoop dialogo;
      connect(fim, &TFimLeituras::Encerradas, &dialogo, &QEventLoop::quit);
      QTimer::singleShot(30000, &dialogo, &QEventLoop::quit);
      dialogo.exec();
      dentro = EmTransacao();
      QString erro;
      if (!AlterarTabela(erro))
        dentro += erro;
      SetConfig(QStringLiteral("VENDAS"), QStringLiteral("PENDENTE"), 1, fCon, false);
      QTimer::singleShot(0, &dialogo, [] {}); // an event, so the loop idles again
      dialogo.exec();
      comPendente = EmTransacao();
      EncerrarLeitura(fCon);
      QCoreApplication::exit(0);
    });
    QCoreApplication::exec();
    QCOMPARE(dentro, QStringLiteral("0"));
    QCOMPARE(comPendente, QStringLiteral("1"));
    QCOMPARE(Linhas(fOutra, QStringLiteral("SELECT COUNT(*) FROM configuracoes WHERE chave = 'PENDENTE'")), QStringLiteral("0"));
    fOutra.rollback();
  }

  void leituraDentroDaUnidade_data()
  {
    QTest::addColumn<bool>("confirmar");
    QTest::newRow("unidade confirmada") << true;
    QTest::newRow("unidade desfeita") << false;
  }
  void leituraDentroDaUnidade()
  {
    QFETCH(bool, confirmar);
    {
      TTransacao t(fCon);
      QVERIFY(Executar(fCon, QStringLiteral("INSERT INTO notas (id, obs) VALUES (3, 'três')")));
      TDataSet ds(fCon);
      ds.SetSQL(QStringLiteral("SELECT * FROM notas ORDER BY id"));
      ds.Open();
      QCOMPARE(ds.RecordCount(), 3);
      // The read neither ended nor committed the unit: its write and locks are still its own.
      QCOMPARE(EmTransacao(), QStringLiteral("1"));
      QCOMPARE(Linhas(fOutra, QStringLiteral("SELECT COUNT(*) FROM notas")), QStringLiteral("2"));
      fOutra.rollback();
      QString erro;
      QVERIFY(!AlterarTabela(erro));
      if (confirmar)
        t.commit();
    }
    QCOMPARE(EmTransacao(), QStringLiteral("0"));
    QCOMPARE(Linhas(fOutra, QStringLiteral("SELECT COUNT(*) FROM notas WHERE id = 3")), QLatin1String(confirmar ? "1" : "0"));
    fOutra.rollback();
    QVERIFY(Executar(fCon, QStringLiteral("DELETE FROM notas WHERE id = 3")));
    Confirmar(fCon);
  }
};
VZ_TEST(TestFimLeitura)

#include "tst_FimLeitura.moc"
