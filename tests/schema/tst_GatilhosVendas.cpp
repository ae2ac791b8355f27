#include "support/ApoioDados.h"
#include "support/ApoioSchema.h"
#include "support/VzTest.h"

#include <QTest>
#include <atomic>
#include <thread>

namespace {

// The order rows of every test: table 1 is attached to table 4, tables 2 and 3 to table 1.
const QString kMesasLivres = QStringLiteral("1:NULL:4|2:NULL:1|3:NULL:1|4:NULL:NULL|5:NULL:NULL");
// The same with table 1 bound to sale %1.
const QString kMesaUmOcupada = QStringLiteral("1:%1:4|2:NULL:1|3:NULL:1|4:NULL:NULL|5:NULL:NULL");
// Table 1 freed and every row attached to it (and its own attachment) undone.
const QString kMesaUmFechada = QStringLiteral("1:NULL:NULL|2:NULL:NULL|3:NULL:NULL|4:NULL:NULL|5:NULL:NULL");

// The expected rows with the sale's key in place of %1, where they name it.
QString Com(const QString &esperado, qint64 venda)
{
  return esperado.contains(u"%1") ? esperado.arg(venda) : esperado;
}

} // namespace

// The triggers that keep open orders bound to their sale and the subtotal of table sales, run
// once with change capture (bodies inside the capture triggers) and once without (triggers of
// their own): both installations behave alike.
class GatilhosVendas : public QObject
{
  Q_OBJECT
  const bool fSincronizar;
  QTemporaryDir fHome;
  vztest::TestDb fDb;
  QSqlDatabase fCon;

  QString Mesas() { return Linhas(fCon, QStringLiteral("SELECT idQmc, idVenda, anexadaA FROM qmc ORDER BY idQmc")); }
  QString Subtotal(qint64 venda)
  {
    return Linhas(fCon, QStringLiteral("SELECT CAST(subtotal AS CHAR) FROM vendas WHERE idVenda = %1").arg(venda));
  }
  // A new sale on order row idQmc ("NULL" for a counter sale); returns its key.
  qint64 AbrirVenda(QSqlDatabase &c, const QString &idQmc)
  {
    return ValorSql(c, QStringLiteral("INSERT INTO vendas (idQmc, status) VALUES (%1, 'A')").arg(idQmc)).toLongLong();
  }
  void Item(qint64 venda, int item, const char *qtde, const char *valUn, const char *cancelado = "N")
  {
    Executar(fCon, QStringLiteral("INSERT INTO itens_vendas (idVenda, idItem, idProduto, qtde, valUn, cancelado) "
                                  "VALUES (%1, %2, 1, %3, %4, '%5')")
                       .arg(venda)
                       .arg(item)
                       .arg(QLatin1StringView(qtde), QLatin1StringView(valUn), QLatin1StringView(cancelado)));
  }

public:
  explicit GatilhosVendas(bool sincronizar) : fSincronizar(sincronizar) {}

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    qputenv("VZ_HOME", fHome.path().toUtf8());
    fDb.Apagar();
    SchemaPronto(fDb.Nome(), fSincronizar);
    fCon = AbrirConexao(fDb.Parametros());
    QVERIFY(Executar(fCon, "INSERT INTO produtos (idProduto, idgrupoProduto) VALUES (1, 1)"));
    fCon.commit();
  }
  void cleanupTestCase()
  {
    if (fCon.isValid())
      FecharConexao(fCon);
  }
  void init()
  {
    fCon.rollback();
    QVERIFY(Executar(fCon, "SET @Delivery = NULL, @Mobile = NULL, @IdVendaQmc = NULL, @idVenda = NULL"));
    QVERIFY(Executar(fCon, "DELETE FROM itens_vendas"));
    QVERIFY(Executar(fCon, "DELETE FROM vendas"));
    QVERIFY(Executar(fCon, "DELETE FROM qmc"));
    QVERIFY(Executar(fCon, "INSERT INTO qmc (idQmc, tipo, codMesaConta, anexadaA) VALUES "
                           "(1, 0, '1', 4), (2, 0, '2', 1), (3, 0, '3', 1), (4, 0, '4', NULL), (5, 1, '5', NULL)"));
    fCon.commit();
  }
  void cleanup() { fCon.rollback(); }

  void gatilhosInstalados()
  {
    const QString momentoRemocaoItem = fSincronizar ? QStringLiteral("BEFORE") : QStringLiteral("AFTER");
    QCOMPARE(Linhas(fCon, "SELECT TRIGGER_NAME, ACTION_TIMING, EVENT_MANIPULATION FROM information_schema.TRIGGERS "
                          "WHERE EVENT_OBJECT_SCHEMA = DATABASE() AND EVENT_OBJECT_TABLE IN ('vendas', 'itens_vendas') "
                          "ORDER BY TRIGGER_NAME"),
             QStringLiteral("itens_vendas_after_insert_tr:AFTER:INSERT|itens_vendas_after_update_tr:AFTER:UPDATE|"
                            "itens_vendas_before_delete_tr:%1:DELETE|itens_vendas_chave_tr:BEFORE:INSERT|"
                            "vendas_after_insert_tr:AFTER:INSERT|vendas_after_update_tr:AFTER:UPDATE|"
                            "vendas_before_delete_tr:BEFORE:DELETE|vendas_before_insert_tr:BEFORE:INSERT|"
                            "vendas_chave_tr:BEFORE:INSERT")
                 .arg(momentoRemocaoItem));
    // With capture the bodies follow the capture block of the same trigger.
    QCOMPARE(Linhas(fCon, "SELECT COUNT(*) FROM information_schema.TRIGGERS WHERE EVENT_OBJECT_SCHEMA = DATABASE() "
                          "AND EVENT_OBJECT_TABLE IN ('vendas', 'itens_vendas') AND ACTION_STATEMENT LIKE '%sql_sync%'"),
             fSincronizar ? QStringLiteral("6") : QStringLiteral("0"));
  }

  void vendaNovaOcupaMesa_data()
  {
    QTest::addColumn<QString>("preparo");
    QTest::addColumn<QString>("idQmc");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("mesa livre") << QString() << "1" << kMesaUmOcupada;
    QTest::newRow("delivery não ocupa") << "SET @Delivery = 0" << "1" << kMesasLivres;
    QTest::newRow("venda de balcão") << QString() << "NULL" << kMesasLivres;
  }
  void vendaNovaOcupaMesa()
  {
    QFETCH(QString, preparo);
    QFETCH(QString, idQmc);
    QFETCH(QString, esperado);
    if (!preparo.isEmpty())
      QVERIFY(Executar(fCon, preparo));
    const qint64 venda = AbrirVenda(fCon, idQmc);
    QCOMPARE(Mesas(), Com(esperado, venda));
  }

  // A second sale for a table that has one open is not bound; the next sale of the same
  // connection for a free table is (the variable is read anew at each insert).
  void segundaVendaNaoReocupaMesa()
  {
    const qint64 primeira = AbrirVenda(fCon, QStringLiteral("1"));
    AbrirVenda(fCon, QStringLiteral("1"));
    const qint64 outra = AbrirVenda(fCon, QStringLiteral("5"));
    QCOMPARE(Mesas(), QStringLiteral("1:%1:4|2:NULL:1|3:NULL:1|4:NULL:NULL|5:%2:NULL").arg(primeira).arg(outra));
  }

  // Two stations open a sale on the same free table at the same time: the second one waits for
  // the first to commit and does not take the table over.
  void duasEstacoesNaMesmaMesa()
  {
    const qint64 primeira = AbrirVenda(fCon, QStringLiteral("1"));
    std::atomic<bool> terminou{false};
    std::atomic<qint64> sessao{0};
    QString erro;
    const TParametrosConexao parametros = fDb.Parametros();
    std::thread segunda([&] {
      try {
        QSqlDatabase c = AbrirConexao(parametros);
        {
          QSqlQuery q(c);
          // The isolation the system's sessions run at.
          if (!q.exec(QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED")))
            erro = q.lastError().text();
          sessao = IdSessaoServidor(c);
          if (erro.isEmpty() &&
              (!q.exec(QStringLiteral("INSERT INTO vendas (idQmc, status) VALUES (1, 'A')")) || !c.commit()))
            erro = q.lastError().text();
        }
        FecharConexao(c);
      } catch (const std::exception &e) {
        erro = QString::fromUtf8(e.what());
      }
      terminou = true;
    });
    bool esperando = false;
    // Until the server reports the second station waiting on the first one's lock, however long a
    // busy machine takes to get it there (or until it ends without having waited).
    while (!esperando && !terminou) {
      QTest::qSleep(50);
      esperando = SessaoEsperando(fCon, sessao);
    }
    fCon.commit();
    segunda.join();
    QCOMPARE(erro, QString());
    QVERIFY(esperando);
    QCOMPARE(Linhas(fCon, "SELECT COUNT(*) FROM vendas WHERE idQmc = 1"), QStringLiteral("2"));
    QCOMPARE(Mesas(), kMesaUmOcupada.arg(primeira));
  }

  void fecharVenda_data()
  {
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("finalizada") << "F" << kMesaUmFechada;
    QTest::newRow("cancelada") << "C" << kMesaUmFechada;
    QTest::newRow("reservada continua na mesa") << "R" << kMesaUmOcupada;
  }
  void fecharVenda()
  {
    QFETCH(QString, status);
    QFETCH(QString, esperado);
    const qint64 venda = AbrirVenda(fCon, QStringLiteral("1"));
    QVERIFY(Executar(fCon, QStringLiteral("UPDATE vendas SET status = '%1' WHERE idVenda = %2").arg(status).arg(venda)));
    QCOMPARE(Mesas(), Com(esperado, venda));
  }

  // A second sale opened for table 1 while its first is open: closing or deleting the second
  // leaves the table bound to the first, with its attachments; closing the first frees it.
  void segundaVendaNaoLiberaMesa_data()
  {
    QTest::addColumn<QString>("fechamento"); // %1: the second sale
    QTest::newRow("finalizada") << "UPDATE vendas SET status = 'F' WHERE idVenda = %1";
    QTest::newRow("cancelada") << "UPDATE vendas SET status = 'C' WHERE idVenda = %1";
    QTest::newRow("apagada aberta") << "DELETE FROM vendas WHERE idVenda = %1";
  }
  void segundaVendaNaoLiberaMesa()
  {
    QFETCH(QString, fechamento);
    const qint64 primeira = AbrirVenda(fCon, QStringLiteral("1"));
    const qint64 segunda = AbrirVenda(fCon, QStringLiteral("1"));
    QCOMPARE(Mesas(), kMesaUmOcupada.arg(primeira));
    QVERIFY(Executar(fCon, fechamento.arg(segunda)));
    QCOMPARE(Mesas(), kMesaUmOcupada.arg(primeira));
    QVERIFY(Executar(fCon, fechamento.arg(primeira)));
    QCOMPARE(Mesas(), kMesaUmFechada);
  }

  // A finished sale updated again (even to cancelled) leaves the table alone, here bound anew.
  void vendaFechadaAtualizadaDeNovo()
  {
    const qint64 venda = AbrirVenda(fCon, QStringLiteral("1"));
    QVERIFY(Executar(fCon, QStringLiteral("UPDATE vendas SET status = 'F' WHERE idVenda = %1").arg(venda)));
    QVERIFY(Executar(fCon, "UPDATE qmc SET idVenda = 777, anexadaA = 4 WHERE idQmc = 1"));
    QVERIFY(Executar(fCon, "UPDATE qmc SET anexadaA = 1 WHERE idQmc IN (2, 3)"));
    QVERIFY(Executar(fCon, QStringLiteral("UPDATE vendas SET status = 'C', obs = 'x' WHERE idVenda = %1").arg(venda)));
    QCOMPARE(Mesas(), kMesaUmOcupada.arg(777));
  }

  void apagarVenda_data()
  {
    QTest::addColumn<bool>("finalizada");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("aberta libera a mesa") << false << kMesaUmFechada;
    QTest::newRow("finalizada não toca na mesa") << true << kMesaUmOcupada.arg(777);
  }
  void apagarVenda()
  {
    QFETCH(bool, finalizada);
    QFETCH(QString, esperado);
    const qint64 venda = AbrirVenda(fCon, QStringLiteral("1"));
    if (finalizada) {
      QVERIFY(Executar(fCon, QStringLiteral("UPDATE vendas SET status = 'F' WHERE idVenda = %1").arg(venda)));
      QVERIFY(Executar(fCon, "UPDATE qmc SET idVenda = 777, anexadaA = 4 WHERE idQmc = 1"));
      QVERIFY(Executar(fCon, "UPDATE qmc SET anexadaA = 1 WHERE idQmc IN (2, 3)"));
    }
    QVERIFY(Executar(fCon, QStringLiteral("DELETE FROM vendas WHERE idVenda = %1").arg(venda)));
    QCOMPARE(Mesas(), esperado);
  }

  void subtotalDaVendaDeMesa()
  {
    const qint64 venda = AbrirVenda(fCon, QStringLiteral("1"));
    Item(venda, 1, "2", "10.5");
    QCOMPARE(Subtotal(venda), QStringLiteral("21.000"));
    Item(venda, 2, "1", "3.25");
    Item(venda, 3, "4", "1", "S");
    QCOMPARE(Subtotal(venda), QStringLiteral("24.250"));
    const struct
    {
      const char *comando;
      const char *subtotal;
    } passos[] = {
      {"UPDATE itens_vendas SET cancelado = 'S' WHERE idItem = 1", "3.250"},
      {"UPDATE itens_vendas SET qtde = 3 WHERE idItem = 2", "9.750"},
      {"UPDATE itens_vendas SET cancelado = 'N' WHERE idItem = 3", "13.750"},
      {"UPDATE itens_vendas SET cancelado = 'S' WHERE idItem IN (2, 3)", "NULL"},
    };
    for (const auto &p : passos) {
      QVERIFY(Executar(fCon, QString::fromLatin1(p.comando)));
      QCOMPARE(Subtotal(venda), QString::fromLatin1(p.subtotal));
    }
  }

  // Two stations adding items to two tables' sales at once: the subtotal of one sale does not wait
  // on the other station's uncommitted items.
  void itensDeMesasDiferentesNaoEsperam()
  {
    const qint64 venda = AbrirVenda(fCon, QStringLiteral("1"));
    const qint64 outra = AbrirVenda(fCon, QStringLiteral("4"));
    QVERIFY(fCon.commit());
    Item(venda, 1, "2", "10.5");
    QString erro;
    {
      QSqlDatabase c = AbrirConexao(fDb.Parametros());
      {
        QSqlQuery q(c);
        if (!q.exec(QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED")) ||
            !q.exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 2")) ||
            !q.exec(QStringLiteral("INSERT INTO itens_vendas (idVenda, idItem, idProduto, qtde, valUn) "
                                   "VALUES (%1, 1, 1, 1, 4)")
                        .arg(outra)) ||
            !c.commit())
          erro = q.lastError().text();
      }
      FecharConexao(c);
    }
    QCOMPARE(erro, QString());
    QVERIFY(fCon.commit());
    QCOMPARE(Subtotal(venda), QStringLiteral("21.000"));
    QCOMPARE(Subtotal(outra), QStringLiteral("4.000"));
  }

  // An item moved from one table's sale to another's counts in the sale it went to and no longer
  // in the one it left; a counter sale receiving it keeps its own subtotal.
  void itemMovidoParaOutraVenda()
  {
    const qint64 origem = AbrirVenda(fCon, QStringLiteral("1"));
    const qint64 destino = AbrirVenda(fCon, QStringLiteral("4"));
    const qint64 balcao = AbrirVenda(fCon, QStringLiteral("NULL"));
    QVERIFY(Executar(fCon, QStringLiteral("UPDATE vendas SET subtotal = 99 WHERE idVenda = %1").arg(balcao)));
    Item(origem, 1, "2", "10.5");
    Item(origem, 2, "1", "3.25");
    Item(destino, 1, "1", "4");
    QVERIFY(Executar(fCon, QStringLiteral("UPDATE itens_vendas SET idVenda = %1, idItem = 2 WHERE idVenda = %2 AND idItem = 1")
                               .arg(destino)
                               .arg(origem)));
    QCOMPARE(Subtotal(origem), QStringLiteral("3.250"));
    QCOMPARE(Subtotal(destino), QStringLiteral("25.000"));
    QVERIFY(Executar(fCon, QStringLiteral("UPDATE itens_vendas SET idVenda = %1 WHERE idVenda = %2").arg(balcao).arg(origem)));
    QCOMPARE(Subtotal(origem), QStringLiteral("NULL"));
    QCOMPARE(Subtotal(balcao), QStringLiteral("99.000"));
  }

  // The deleted item is not counted, whether the body runs before (capture) or after the delete.
  void apagarItem()
  {
    const qint64 venda = AbrirVenda(fCon, QStringLiteral("1"));
    Item(venda, 1, "2", "10.5");
    Item(venda, 2, "1", "3.25");
    QVERIFY(Executar(fCon, "DELETE FROM itens_vendas WHERE idItem = 1"));
    QCOMPARE(Subtotal(venda), QStringLiteral("3.250"));
    QVERIFY(Executar(fCon, "DELETE FROM itens_vendas WHERE idItem = 2"));
    QCOMPARE(Subtotal(venda), QStringLiteral("NULL"));
  }

  void vendaDeBalcaoGuardaSeuSubtotal()
  {
    const qint64 venda = AbrirVenda(fCon, QStringLiteral("NULL"));
    QVERIFY(Executar(fCon, QStringLiteral("UPDATE vendas SET subtotal = 99 WHERE idVenda = %1").arg(venda)));
    Item(venda, 1, "2", "10.5");
    Item(venda, 2, "1", "3.25");
    QVERIFY(Executar(fCon, "UPDATE itens_vendas SET cancelado = 'S' WHERE idItem = 1"));
    QVERIFY(Executar(fCon, "DELETE FROM itens_vendas WHERE idItem = 2"));
    QCOMPARE(Subtotal(venda), QStringLiteral("99.000"));
  }

  // A client that sets @Mobile = 1 gets the number of the sale open on the table (here it then
  // updates that sale); on a free table its sale is numbered as any other.
  void mobileTomaNumeroDaVendaAberta()
  {
    QVERIFY(Executar(fCon, "INSERT INTO vendas (idVenda, idQmc) VALUES (57, 1)"));
    QVERIFY(Executar(fCon, "SET @Mobile = 1"));
    QVERIFY(Executar(fCon, "INSERT INTO vendas (idQmc, obs) VALUES (1, 'celular') "
                           "ON DUPLICATE KEY UPDATE obs = VALUES(obs)"));
    QCOMPARE(Linhas(fCon, "SELECT @idVenda"), QStringLiteral("57"));
    QCOMPARE(Linhas(fCon, "SELECT idVenda, idQmc, obs FROM vendas"), QStringLiteral("57:1:celular"));
    QCOMPARE(Mesas(), kMesaUmOcupada.arg(57));

    QVERIFY(Executar(fCon, "SET @idVenda = NULL"));
    const qint64 venda = AbrirVenda(fCon, QStringLiteral("5"));
    QVERIFY(venda > 57);
    QCOMPARE(Linhas(fCon, "SELECT @idVenda"), QStringLiteral("NULL"));
    QCOMPARE(Linhas(fCon, "SELECT idVenda FROM qmc WHERE idQmc = 5"), QString::number(venda));
  }

  // A build with the triggers in place leaves them; one that finds the before-insert trigger
  // gone, or the table's version changed (the cleanup drops every trigger), makes them again.
  void novaConstrucaoRecriaOQueFalta()
  {
    fCon.commit();
    // Read and end the transaction, so that the build waits for no lock of this connection.
    const auto gatilhos = [this] {
      const QString r = Linhas(fCon, "SELECT TRIGGER_NAME FROM information_schema.TRIGGERS "
                                     "WHERE EVENT_OBJECT_SCHEMA = DATABASE() AND EVENT_OBJECT_TABLE = 'vendas' ORDER BY 1");
      fCon.commit();
      return r;
    };
    const QString todos = gatilhos();
    // Capture or own triggers (3), the before-insert one and the key one.
    QCOMPARE(todos.count(u'|'), 4);
    ConstruirSchema(fDb.Nome(), fSincronizar);
    QCOMPARE(gatilhos(), todos);
    QVERIFY(Executar(fCon, "DROP TRIGGER vendas_before_insert_tr"));
    ConstruirSchema(fDb.Nome(), fSincronizar);
    QCOMPARE(gatilhos(), todos);
    QVERIFY(Executar(fCon, "UPDATE configuracoes SET valor = '0' WHERE grupo = 'MYSQL' AND chave = 'VERSAO_BD_VENDAS'"));
    fCon.commit();
    ConstruirSchema(fDb.Nome(), fSincronizar);
    QCOMPARE(gatilhos(), todos);
    const qint64 venda = AbrirVenda(fCon, QStringLiteral("1"));
    QCOMPARE(Mesas(), kMesaUmOcupada.arg(venda));
  }
};

class TstGatilhosVendasComCaptura : public GatilhosVendas
{
  Q_OBJECT
public:
  TstGatilhosVendasComCaptura() : GatilhosVendas(true) {}
};

class TstGatilhosVendasSemCaptura : public GatilhosVendas
{
  Q_OBJECT
public:
  TstGatilhosVendasSemCaptura() : GatilhosVendas(false) {}
};

VZ_TEST(TstGatilhosVendasComCaptura)
VZ_TEST(TstGatilhosVendasSemCaptura)
#include "tst_GatilhosVendas.moc"
