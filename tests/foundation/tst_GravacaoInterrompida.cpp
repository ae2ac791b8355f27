#include "ProxyTcp.h"
#include "foundation/DM1.h"
#include "core/Exceptions.h"
#include "core/LogErro.h"
#include "platform/db/Conexao.h"
#include "platform/db/DataSet.h"
#include "platform/db/EventosConexao.h"
#include "support/DialogosRoteiro.h"
#include "support/TestDb.h"
#include "support/VzTest.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// A payment saved by the program while the network between the station and the server fails: the
// operator is told either that it was undone (repeat it) or that it may have been saved (check
// first), and what the server holds agrees with what the operator was told.
class TestGravacaoInterrompida : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  vztest::TestDb fDb;

  int Pagamentos()
  {
    fDb.Conexao().rollback();
    QSqlQuery q(fDb.Conexao());
    return q.exec(QStringLiteral("SELECT COUNT(*) FROM pagamentos")) && q.next() ? q.value(0).toInt() : -1;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    qputenv("VZ_HOME", fHome.path().toUtf8());
    fDb.Criar();
    QSqlQuery q(fDb.Conexao());
    QVERIFY(q.exec(QStringLiteral("CREATE TABLE pagamentos (idPagamento INT AUTO_INCREMENT PRIMARY KEY, "
                                  "valor DECIMAL(15,4) NOT NULL) ENGINE=InnoDB")));
  }
  void init()
  {
    QSqlQuery(fDb.Conexao()).exec(QStringLiteral("DELETE FROM pagamentos"));
    fDb.Conexao().commit();
  }

  void linkCaiDuranteAGravacao_data()
  {
    QTest::addColumn<QByteArray>("comando");
    QTest::addColumn<int>("corte");
    QTest::addColumn<QString>("aviso");
    QTest::addColumn<int>("gravados");
    QTest::newRow("commit reached the server, its reply was lost")
        << QByteArray("COMMIT") << int(TProxyTcp::Corte::AntesDaResposta)
        << QStringLiteral("A conexão com o servidor foi perdida durante a gravação. "
                          "Confira se a operação foi gravada antes de repeti-la.")
        << 1;
    QTest::newRow("link lost before the commit")
        << QByteArray("INSERT") << int(TProxyTcp::Corte::AntesDoComando)
        << QStringLiteral("A conexão com o servidor foi perdida e a operação foi desfeita. Repita a operação.") << 0;
  }
  void linkCaiDuranteAGravacao()
  {
    QFETCH(QByteArray, comando);
    QFETCH(int, corte);
    QFETCH(QString, aviso);
    QFETCH(int, gravados);
    const TParametrosConexao p = fDb.Parametros();
    TProxyTcp proxy(quint16(p.Porta));

    // The program's connection goes through the relay.
    TDM1 dm;
    int finalizacoes = 0;
    dm.Finalizar = [&finalizacoes] { ++finalizacoes; };
    QSqlDatabase &conexao = dm.FDConnection();
    conexao.setHostName(QStringLiteral("127.0.0.1"));
    conexao.setPort(proxy.Porta());
    conexao.setUserName(p.Usuario);
    conexao.setPassword(p.Senha);
    conexao.setDatabaseName(p.Banco);
    dm.AbrirConexao();

    TDataSet ds(conexao);
    ds.SetSQL(QStringLiteral("SELECT idPagamento, valor FROM pagamentos"));
    ds.SetUpdateTable(QStringLiteral("pagamentos"));
    ds.SetKeyFields({QStringLiteral("idPagamento")});
    ds.Open();
    conexao.rollback();

    DialogosRoteiro::Guarda op;
    op->Responder(IDRETRY);
    proxy.CortarEm(comando, TProxyTcp::Corte(corte));
    // The save as a screen's handler runs it: the error is shown and written to the day's log.
    try {
      ds.Append();
      ds.FieldByName(QStringLiteral("valor")).SetAsCurrency(Currency::Parse(QStringLiteral("57.9")));
      ds.Post();
      QFAIL("the save should have failed");
    } catch (const std::exception &e) {
      GravarLogErro(ExceptionMessage(e), true);
    }
    QVERIFY(proxy.Cortou());

    const auto mensagens = op->Chamadas(QStringLiteral("Mensagem"));
    QCOMPARE(mensagens.size(), 2);
    QCOMPARE(mensagens.at(0).titulo, QStringLiteral("CONEXÃO PERDIDA!"));
    QVERIFY2(mensagens.at(1).texto.startsWith(aviso), qPrintable(mensagens.at(1).texto));
    QCOMPARE(Pagamentos(), gravados);
    // The entry stays on the screen; the session came back for the operator's check.
    QCOMPARE(ds.State(), TDataSetState::dsInsert);
    QSqlQuery q(conexao);
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM pagamentos")) && q.next());
    QCOMPARE(q.value(0).toInt(), gravados);
    conexao.rollback();
    QCOMPARE(finalizacoes, 0);
  }
};

VZ_TEST(TestGravacaoInterrompida)
#include "tst_GravacaoInterrompida.moc"
