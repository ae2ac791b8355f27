/*
 * Runs four kinds of save against a real MySQL-type database, each in two situations: inside a
 * transaction that the caller abandons, and alone with the reply to its COMMIT cut off by a TCP
 * proxy. Operacoes() supplies the same rows to both tests, with the counts expected in each case.
 * The operations work on a TDM1 connection opened for the test, while fDb prepares the tables and
 * reads the outcome through its own connection.
 */
#include "ProxyTcp.h"
#include "fiscal/sat/ConfigSAT.h"
#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "core/Exceptions.h"
#include "foundation/Imagens.h"
#include "foundation/Registros.h"
#include "platform/db/Conexao.h"
#include "platform/db/DataSet.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"
#include "support/ApoioDados.h"
#include "support/DialogosRoteiro.h"
#include "support/TestDb.h"
#include "support/VzTest.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

using Operacao = std::function<void(QSqlDatabase &)>;
// Lets Qt Test carry a std::function in a data column, which passes through QVariant.
Q_DECLARE_METATYPE(Operacao)

namespace {

// A setting, the company's SAT settings and a product's picture: what a save writes beside its
// own rows.
const QString kTabelas[] = {
  QStringLiteral("CREATE TABLE configuracoes (grupo VARCHAR(50) NOT NULL, chave VARCHAR(50) NOT NULL, "
                 "valor VARCHAR(500) NOT NULL, PRIMARY KEY (grupo, chave)) ENGINE=InnoDB"),
  QStringLiteral("CREATE TABLE produtos_imagem (idImagem INT AUTO_INCREMENT PRIMARY KEY, idProduto BIGINT NOT NULL, "
                 "nome VARCHAR(50), base64 LONGTEXT) ENGINE=InnoDB"),
  QStringLiteral("CREATE TABLE pagamentos (idPagamento INT AUTO_INCREMENT PRIMARY KEY, valor DECIMAL(15,4) NOT NULL) "
                 "ENGINE=InnoDB"),
};

// The parameter is there only to fit Operacao; the setters take no connection. Each of the three
// saves one setting and, with no outer transaction, commits it alone.
void SetoresSat(QSqlDatabase &)
{
  auto &s = sat::TConfigSATBlo::GetInstance()->fSat;
  s.SetTpAmb(2);
  s.SetRegTrib(3);
  s.SetChaveAcessoValidador(QStringLiteral("chave-validador"));
}

} // namespace

// Writes that a caller runs inside its own unit of work: they commit with it or not at all, and a
// commit whose reply was lost reaches the caller as uncertain.
class TestUnidadeDoChamador : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  vztest::TestDb fDb;

  QString Gravado()
  {
    // Ends any transaction open on this connection, so the SELECT reads what is committed now and
    // not an older InnoDB snapshot. The counts come back as settings:pictures:payments, for
    // example 0:1:0 after init().
    fDb.Conexao().rollback();
    return Linhas(fDb.Conexao(), QStringLiteral("SELECT (SELECT COUNT(*) FROM configuracoes), "
                                                "(SELECT COUNT(*) FROM produtos_imagem), "
                                                "(SELECT COUNT(*) FROM pagamentos)"));
  }

  // The port is separate from the other parameters so that the same code connects either straight
  // to the server or through the local proxy.
  static void Conectar(TDM1 &dm, const TParametrosConexao &p, quint16 porta)
  {
    QSqlDatabase &c = dm.FDConnection();
    c.setHostName(QStringLiteral("127.0.0.1"));
    c.setPort(porta);
    c.setUserName(p.Usuario);
    c.setPassword(p.Senha);
    c.setDatabaseName(p.Banco);
    dm.AbrirConexao();
  }

  static void Operacoes()
  {
    QTest::addColumn<Operacao>("operacao");
    QTest::addColumn<QString>("depois");
    QTest::addColumn<QString>("incerto");
    QTest::newRow("SetConfig com commit") << Operacao([](QSqlDatabase &c) {
      SetConfig(QStringLiteral("Email"), QStringLiteral("PortaEmail"), QStringLiteral("587"), c, true);
    }) << QStringLiteral("1:1:0") << QStringLiteral("1:1:0");
    // The first setter's commit is the one cut.
    QTest::newRow("setters SAT") << Operacao(SetoresSat) << QStringLiteral("3:1:0") << QStringLiteral("1:1:0");
    QTest::newRow("ApagarImagem do produto") << Operacao([](QSqlDatabase &c) {
      ApagarImagem(QStringLiteral("7"), false, c);
    }) << QStringLiteral("0:0:0") << QStringLiteral("0:0:0");
    QTest::newRow("GravarRegistro") << Operacao([](QSqlDatabase &c) {
      TDataSet ds(c);
      ds.SetSQL(QStringLiteral("SELECT idPagamento, valor FROM pagamentos"));
      ds.SetUpdateTable(QStringLiteral("pagamentos"));
      ds.SetKeyFields({QStringLiteral("idPagamento")});
      ds.Open();
      ds.Append();
      ds.FieldByName(QStringLiteral("valor")).SetAsCurrency(Currency::Parse(QStringLiteral("12.5")));
      // A refusal comes back as false, so it is turned into an exception; otherwise the row would
      // look like a save that went through.
      if (!GravarRegistro(ds))
        throw Exception(QStringLiteral("GravarRegistro recusou"));
    }) << QStringLiteral("0:1:1") << QStringLiteral("0:1:1");
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    qputenv("VZ_HOME", fHome.path().toUtf8());
    fDb.Criar();
    for (const QString &sql : kTabelas)
      QVERIFY(Executar(fDb.Conexao(), sql));
  }
  void cleanupTestCase()
  {
    sat::TConfigSATBlo::DeleteInstance();
    // cleanupTestCase also runs when initTestCase skipped for lack of a database, and then there
    // is nothing to drop.
    if (vztest::TestDb::Disponivel())
      fDb.Apagar();
  }
  void init()
  {
    QVERIFY(Executar(fDb.Conexao(), QStringLiteral("DELETE FROM configuracoes")));
    QVERIFY(Executar(fDb.Conexao(), QStringLiteral("DELETE FROM pagamentos")));
    QVERIFY(Executar(fDb.Conexao(), QStringLiteral("DELETE FROM produtos_imagem")));
    QVERIFY(Executar(fDb.Conexao(), QStringLiteral("INSERT INTO produtos_imagem (idProduto, nome, base64) "
                                                   "VALUES (7, 'foto', 'x')")));
    // The operations use another connection, which sees these rows only once they are committed;
    // open deletes could also hold locks that make it wait.
    QVERIFY(fDb.Conexao().commit());
  }

  // The caller's unit is undone after the call: nothing of it stays.
  void desfeitaComOChamador_data() { Operacoes(); }
  void desfeitaComOChamador()
  {
    QFETCH(Operacao, operacao);
    QFETCH(QString, depois);
    const TParametrosConexao p = fDb.Parametros();
    TDM1 dm;
    Conectar(dm, p, quint16(p.Porta));
    {
      // Nothing commits t, so leaving the block undoes the work. An operation that committed by
      // itself inside it would leave its rows behind, or the picture deleted, and the count would
      // no longer be 0:1:0.
      TTransacao t(dm.FDConnection());
      operacao(dm.FDConnection());
    }
    QCOMPARE(Gravado(), QStringLiteral("0:1:0"));
    // Alone, the same call commits its own work.
    operacao(dm.FDConnection());
    QCOMPARE(Gravado(), depois);
  }

  // The commit reached the server and its reply was lost: the caller learns the outcome is unknown.
  void commitIncertoChegaAoChamador_data() { Operacoes(); }
  void commitIncertoChegaAoChamador()
  {
    QFETCH(Operacao, operacao);
    QFETCH(QString, incerto);
    const TParametrosConexao p = fDb.Parametros();
    TProxyTcp proxy(quint16(p.Porta));
    TDM1 dm;
    Conectar(dm, p, proxy.Porta());
    DialogosRoteiro::Guarda op;
    // Retry is the answer ready for a dialog. Running the payment save again would insert a second
    // row and give 0:1:2, which the last check would catch.
    op->Responder(IDRETRY);
    // Set after the connection is open, so the cut falls on the operation's own commit.
    proxy.CortarEm(QByteArrayLiteral("COMMIT"), TProxyTcp::Corte::AntesDaResposta, true);
    try {
      operacao(dm.FDConnection());
      QFAIL("a gravação deveria ter falhado");
    } catch (const EGravacaoIncerta &e) {
      QVERIFY2(e.Message().contains(QStringLiteral("Confira se a operação foi gravada")), qPrintable(e.Message()));
    } catch (const std::exception &e) {
      // Any other exception would let the caller believe that the save simply failed and repeat
      // it, although the server has the rows.
      QFAIL(qPrintable(QStringLiteral("não disse que a gravação é incerta: ") + ExceptionMessage(e)));
    }
    // Shows that the error came from the cut and not from an earlier failure in the operation.
    QVERIFY(proxy.Cortou());
    QCOMPARE(Gravado(), incerto);
  }
};
VZ_TEST(TestUnidadeDoChamador)

#include "tst_UnidadeDoChamador.moc"
