#include "data/blo/PontuacaoFidelidade.h"
#include "core/Clock.h"
#include "foundation/Configuracoes.h"
#include "platform/db/EventosConexao.h"
#include "support/ApoioComandoSql.h"
#include "support/ApoioDados.h"
#include "support/ApoioSchema.h"
#include "support/VzTest.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

struct OutraConexao
{
  QSqlDatabase db;
  explicit OutraConexao(const TParametrosConexao &p) : db(AbrirConexao(p)) {}
  ~OutraConexao()
  {
    if (db.isOpen())
      db.rollback();
    FecharConexao(db);
  }
};

void Agora(const QDate &dia) { vz::SetFixedNow(QDateTime(dia, QTime(10, 0))); }

} // namespace

// Loyalty points: how a sale's value becomes points, one entry per sale or movement, which
// entries count and for how long.
class TestPontuacaoBlo : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  vztest::TestDb fDb;
  QSqlDatabase fCon;

  // The key a keyless insert got, as the client reports it (a key drawn by a table's key trigger
  // is not seen by the SQL function LAST_INSERT_ID()).
  qint64 Id(const QString &insert)
  {
    QSqlQuery q(fCon);
    if (!q.exec(insert))
      qWarning("%s", qPrintable(q.lastError().text()));
    return q.lastInsertId().toLongLong();
  }
  // A customer with his own rate (a null variant: none).
  int Cliente(const QVariant &taxa = QVariant())
  {
    return int(Id(u"INSERT INTO pessoas (razaoSocial, tpCliente, PontosPorValorPago) VALUES ('C', 'S', %1)"_s.arg(
        taxa.isNull() ? u"NULL"_s : taxa.toString())));
  }
  qint64 Venda(const QString &status)
  {
    return Id(u"INSERT INTO vendas (idQmc, status) VALUES (NULL, '%1')"_s.arg(status));
  }
  qint64 Movimento(const QString &stMov)
  {
    return Id(u"INSERT INTO movimentacao (stMov, modoMov, dtMovimentacao, dtEmissao) "
              "VALUES ('%1', 'S', CURDATE(), CURDATE())"_s.arg(stMov));
  }
  void Config(const QString &chave, const QString &valor)
  {
    SetConfig(u"CartaoFidelidade"_s, chave, valor, fCon, false);
  }
  // The entries as text, in key order.
  QString Entradas(QSqlDatabase *db = nullptr)
  {
    return Linhas(db ? *db : fCon, u"SELECT idCliente, dtLancamento, tipo, pontos, COALESCE(idVenda, 'NULL'), "
                                   "COALESCE(idMovimentacao, 'NULL') FROM pontuacao_fidelidade ORDER BY idPontuacao"_s);
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    qputenv("VZ_HOME", fHome.path().toUtf8());
    fDb.Apagar();
    SchemaPronto(fDb.Nome());
    fCon = AbrirConexao(fDb.Parametros());
  }
  void cleanupTestCase()
  {
    vz::ClearFixedNow();
    if (fCon.isValid())
      FecharConexao(fCon);
  }
  void init()
  {
    vz::ClearFixedNow();
    Executar(fCon, u"DELETE FROM pontuacao_fidelidade"_s);
    Executar(fCon, u"DELETE FROM configuracoes WHERE grupo = 'CARTAOFIDELIDADE'"_s);
    Confirmar(fCon);
  }
  void cleanup() { fCon.rollback(); }

  void pontosDaVenda_data()
  {
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("taxaGeral"); // empty: no setting (1)
    QTest::addColumn<QVariant>("taxaCliente");
    QTest::addColumn<int>("pontos");
    QTest::newRow("45.49 gives 45") << "45.49" << "" << QVariant() << 45;
    QTest::newRow("45.51 gives 46") << "45.51" << "" << QVariant() << 46;
    QTest::newRow("45.50 goes up to the even 46") << "45.50" << "" << QVariant() << 46;
    QTest::newRow("44.50 stays at the even 44") << "44.50" << "" << QVariant() << 44;
    QTest::newRow("10.00 at 2 and the customer's 1 gives 30") << "10.00" << "2" << QVariant(1) << 30;
    QTest::newRow("customer's own 0 adds nothing") << "10.00" << "" << QVariant(0) << 10;
    QTest::newRow("general rate with a decimal comma") << "10.00" << "1,5" << QVariant() << 15;
    QTest::newRow("0.40 gives 0, still written") << "0.40" << "" << QVariant() << 0;
  }
  void pontosDaVenda()
  {
    QFETCH(QString, valor);
    QFETCH(QString, taxaGeral);
    QFETCH(QVariant, taxaCliente);
    QFETCH(int, pontos);
    Agora(QDate(2025, 3, 5));
    if (!taxaGeral.isEmpty())
      Config(u"PontosPorValorPago"_s, taxaGeral);
    const int cliente = Cliente(taxaCliente);
    const qint64 venda = Venda(u"F"_s);
    TPontuacaoBlo blo(fCon);
    const TReturnBoolean r = blo.AddCredito(venda, cliente, Currency::Parse(valor));
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    Confirmar(fCon);
    // Dated the last day of the sale's month.
    QCOMPARE(Entradas(), u"%1:2025-03-31:1:%2:%3:NULL"_s.arg(cliente).arg(pontos).arg(venda));
    QCOMPARE(blo.Registro()->Pontos.Value(), pontos);
    QVERIFY(blo.Registro()->IdPontuacao.Value() > 0);
  }

  // One entry per sale, holding the points of the last credit; another sale gets its own.
  void creditoDaMesmaVendaDuasVezes()
  {
    Agora(QDate(2025, 3, 5));
    const int cliente = Cliente();
    const qint64 v1 = Venda(u"F"_s), v2 = Venda(u"F"_s);
    TPontuacaoBlo blo(fCon);
    QVERIFY(!blo.AddCredito(v1, cliente, Currency::FromInt(10)).HasError);
    Confirmar(fCon);
    QVERIFY(!blo.AddCredito(v1, cliente, Currency::FromInt(20)).HasError);
    Confirmar(fCon);
    QVERIFY(!blo.AddCredito(v2, cliente, Currency::FromInt(5)).HasError);
    Confirmar(fCon);
    QCOMPARE(Entradas(), u"%1:2025-03-31:1:20:%2:NULL|%1:2025-03-31:1:5:%3:NULL"_s.arg(cliente).arg(v1).arg(v2));
  }

  // Two stations one after the other: the second finds the first one's entry and overwrites it.
  void creditoDeDuasConexoes()
  {
    Agora(QDate(2025, 3, 5));
    const int cliente = Cliente();
    const qint64 venda = Venda(u"F"_s);
    Confirmar(fCon);
    OutraConexao outra(fDb.Parametros());
    TPontuacaoBlo a(fCon), b(outra.db);
    QVERIFY(!a.AddCredito(venda, cliente, Currency::FromInt(10)).HasError);
    Confirmar(fCon);
    QVERIFY(!b.AddCredito(venda, cliente, Currency::FromInt(30)).HasError);
    Confirmar(outra.db);
    QCOMPARE(Entradas(), u"%1:2025-03-31:1:30:%2:NULL"_s.arg(cliente).arg(venda));
    QCOMPARE(b.Registro()->IdPontuacao.Value(), a.Registro()->IdPontuacao.Value());
  }

  // Two stations at the same moment: the second insert is refused by the key, not doubled.
  void creditoDeDuasConexoesAoMesmoTempo()
  {
    Agora(QDate(2025, 3, 5));
    const int cliente = Cliente();
    const qint64 venda = Venda(u"F"_s);
    Confirmar(fCon);
    OutraConexao outra(fDb.Parametros());
    Executar(outra.db, u"SET SESSION innodb_lock_wait_timeout = 1"_s);
    TPontuacaoBlo a(fCon), b(outra.db);
    QVERIFY(!a.AddCredito(venda, cliente, Currency::FromInt(10)).HasError);
    const TReturnBoolean r = b.AddCredito(venda, cliente, Currency::FromInt(30));
    QVERIFY(r.HasError);
    QVERIFY2(r.Mensage.startsWith(u"pontuacao_fidelidade: "_s), qPrintable(r.Mensage));
    outra.db.rollback();
    Confirmar(fCon);
    QCOMPARE(Entradas(), u"%1:2025-03-31:1:10:%2:NULL"_s.arg(cliente).arg(venda));
  }

  void debitoDoMovimento()
  {
    Agora(QDate(2025, 3, 5));
    const int cliente = Cliente();
    const qint64 mov = Movimento(u"E"_s);
    TPontuacaoBlo blo(fCon);
    QVERIFY(!blo.AddDebito(mov, cliente, 7).HasError);
    Confirmar(fCon);
    Agora(QDate(2025, 3, 6));
    QVERIFY(!blo.AddDebito(mov, cliente, 9).HasError);
    Confirmar(fCon);
    // Dated on its own day; one entry per movement.
    QCOMPARE(Entradas(), u"%1:2025-03-06:2:9:NULL:%2"_s.arg(cliente).arg(mov));
  }

  void validade_data()
  {
    QTest::addColumn<QString>("meses"); // empty: no setting (1)
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QDate>("lancamento");
    QTest::addColumn<QDate>("consulta");
    QTest::addColumn<bool>("conta");
    const QDate d0503(2025, 3, 5);
    QTest::newRow("1 month: a sale of 5 March counts on 30 April") << "1" << "C" << d0503 << QDate(2025, 4, 30) << true;
    QTest::newRow("1 month: and lapses on 1 May") << "1" << "C" << d0503 << QDate(2025, 5, 1) << false;
    QTest::newRow("no setting: 1 month, counts") << "" << "C" << d0503 << QDate(2025, 4, 30) << true;
    QTest::newRow("no setting: 1 month, lapses") << "" << "C" << d0503 << QDate(2025, 5, 1) << false;
    QTest::newRow("2 months: counts on 31 May") << "2" << "C" << d0503 << QDate(2025, 5, 31) << true;
    QTest::newRow("2 months: lapses on 1 June") << "2" << "C" << d0503 << QDate(2025, 6, 1) << false;
    QTest::newRow("0 months: a credit of this month") << "0" << "C" << d0503 << QDate(2025, 3, 31) << true;
    QTest::newRow("0 months: a credit of last month") << "0" << "C" << QDate(2025, 2, 27) << QDate(2025, 3, 1) << false;
    QTest::newRow("0 months: a debit of today") << "0" << "D" << d0503 << d0503 << true;
    QTest::newRow("0 months: a debit of yesterday") << "0" << "D" << QDate(2025, 3, 4) << d0503 << false;
    QTest::newRow("1 month: a debit of 31 Jan on 28 Feb") << "1" << "D" << QDate(2025, 1, 31) << QDate(2025, 2, 28)
                                                          << true;
    QTest::newRow("1 month: a debit of 31 Jan on 1 Mar") << "1" << "D" << QDate(2025, 1, 31) << QDate(2025, 3, 1)
                                                         << false;
  }
  void validade()
  {
    QFETCH(QString, meses);
    QFETCH(QString, tipo);
    QFETCH(QDate, lancamento);
    QFETCH(QDate, consulta);
    QFETCH(bool, conta);
    const int cliente = Cliente();
    TPontuacaoBlo blo(fCon);
    Agora(lancamento);
    const TReturnBoolean r = tipo == u"C" ? blo.AddCredito(Venda(u"F"_s), cliente, Currency::FromInt(12))
                                          : blo.AddDebito(Movimento(u"E"_s), cliente, 12);
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    if (!meses.isEmpty())
      Config(u"ValidadePontos"_s, meses);
    Confirmar(fCon);
    Agora(consulta);
    const TReturnPontuacaoValores v = blo.GetValores(cliente);
    const int pontos = conta ? 12 : 0;
    QCOMPARE(v.Credito, tipo == u"C" ? pontos : 0);
    QCOMPARE(v.Debito, tipo == u"D" ? pontos : 0);
    QCOMPARE(v.Saldo, v.Credito - v.Debito);
  }

  void limiteValidade_data()
  {
    QTest::addColumn<QDate>("hoje");
    QTest::addColumn<QString>("meses");
    QTest::addColumn<QDate>("limite");
    QTest::newRow("31 March less 1 month: 28 Feb") << QDate(2025, 3, 31) << "1" << QDate(2025, 2, 28);
    QTest::newRow("leap year: 29 Feb") << QDate(2024, 3, 31) << "1" << QDate(2024, 2, 29);
    QTest::newRow("0 months: today") << QDate(2025, 3, 31) << "0" << QDate(2025, 3, 31);
    QTest::newRow("12 months") << QDate(2025, 5, 15) << "12" << QDate(2024, 5, 15);
    QTest::newRow("no setting: 1 month") << QDate(2025, 5, 15) << "" << QDate(2025, 4, 15);
  }
  void limiteValidade()
  {
    QFETCH(QDate, hoje);
    QFETCH(QString, meses);
    Agora(hoje);
    if (!meses.isEmpty())
      Config(u"ValidadePontos"_s, meses);
    TPontuacaoBlo blo(fCon);
    QTEST(blo.LimiteValidade(), "limite");
  }

  // Sales count once finalised (or when their row is gone), movements until cancelled, and only
  // the customer's own entries.
  void entradasQueContam()
  {
    Agora(QDate(2025, 3, 5));
    const int cliente = Cliente(), outro = Cliente();
    TPontuacaoBlo blo(fCon);
    QCOMPARE(blo.GetValores(cliente).Saldo, 0);
    QVERIFY(!blo.AddCredito(Venda(u"F"_s), cliente, Currency::FromInt(100)).HasError);
    QVERIFY(!blo.AddCredito(Venda(u"A"_s), cliente, Currency::FromInt(20)).HasError);
    QVERIFY(!blo.AddCredito(987654321, cliente, Currency::FromInt(3)).HasError);
    QVERIFY(!blo.AddCredito(Venda(u"F"_s), outro, Currency::FromInt(50)).HasError);
    QVERIFY(!blo.AddDebito(Movimento(u"E"_s), cliente, 10).HasError);
    QVERIFY(!blo.AddDebito(Movimento(u"C"_s), cliente, 40).HasError);
    Confirmar(fCon);
    const TReturnPontuacaoValores v = blo.GetValores(cliente);
    QCOMPARE(v.Credito, 103);
    QCOMPARE(v.Debito, 10);
    QCOMPARE(v.Saldo, 93);
    const TReturnPontuacaoValores nenhum = blo.GetValores(Cliente());
    QCOMPARE(nenhum.Credito + nenhum.Debito + nenhum.Saldo, 0);
  }

  void linhasDosPontosValidos()
  {
    Agora(QDate(2025, 3, 31));
    TPontuacaoBlo blo(fCon);
    const QStringList esperado{
        u"SELECT"_s,
        u"  SUM(IF(p.tipo = 1, p.pontos, 0)) AS credito,"_s,
        u"  SUM(IF(p.tipo = 2, p.pontos, 0)) AS debito"_s,
        u"FROM pontuacao_fidelidade AS p"_s,
        u"  LEFT JOIN vendas AS v ON (v.idVenda = p.idVenda)"_s,
        u"  LEFT JOIN movimentacao AS m ON (m.idMovimentacao = p.idMovimentacao)"_s,
        u"WHERE"_s,
        u"  (v.idVenda IS NULL OR v.status = 'F')"_s,
        u"  AND (m.idMovimentacao IS NULL OR COALESCE(m.stMov, '') <> 'C')"_s,
        u"  AND p.idCliente = ?"_s,
        u"  AND p.dtLancamento >= ?"_s,
        u"valores: 15 | 2025-02-28"_s};
    QCOMPARE(ComValores(blo.LinhasGetValores(15)), esperado);
  }

  // A session lost before the entry is looked up, and one lost before the commit: each is an error
  // with its message and writes nothing; the connection is made again and the credit, done again,
  // leaves one entry.
  void conexaoPerdida()
  {
    Agora(QDate(2025, 3, 5));
    const int cliente = Cliente();
    const qint64 venda = Venda(u"F"_s);
    Confirmar(fCon);
    OutraConexao perdida(fDb.Parametros());
    const auto derrubar = [&] {
      Executar(fCon, u"KILL CONNECTION "_s + Linhas(perdida.db, u"SELECT CONNECTION_ID()"_s));
    };
    TPontuacaoBlo blo(perdida.db);

    derrubar();
    QString mensagem;
    try {
      blo.AddCredito(venda, cliente, Currency::FromInt(10));
    } catch (const Exception &e) {
      mensagem = e.Message();
    }
    QVERIFY2(mensagem.contains(u"A conexão com o servidor foi perdida"_s), qPrintable(mensagem));
    QCOMPARE(Entradas(), QString());

    QVERIFY(!blo.AddCredito(venda, cliente, Currency::FromInt(10)).HasError);
    derrubar();
    QVERIFY_THROWS_EXCEPTION(EConexaoPerdida, Confirmar(perdida.db));
    // A locking read waits until the server has rolled the killed work back.
    QCOMPARE(Linhas(fCon, u"SELECT COUNT(*) FROM pontuacao_fidelidade FOR UPDATE"_s), u"0"_s);
    fCon.rollback();

    const TReturnBoolean r = blo.AddCredito(venda, cliente, Currency::FromInt(11));
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    Confirmar(perdida.db);
    QCOMPARE(Entradas(), u"%1:2025-03-31:1:11:%2:NULL"_s.arg(cliente).arg(venda));
  }
};

VZ_TEST(TestPontuacaoBlo)
#include "tst_PontuacaoFidelidade.moc"
