#include "data/blo/Diferenca.h"
#include "platform/db/EventosConexao.h"
#include "support/ApoioComandoSql.h"
#include "support/ApoioDados.h"
#include "support/ApoioSchema.h"
#include "support/VzTest.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Customers' money balances: the sum, removal of a group of entries by their text, and the
// one-row select.
class TestDiferencaBlo : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  vztest::TestDb fDb;
  QSqlDatabase fCon;

  int Pessoa()
  {
    Executar(fCon, u"INSERT INTO pessoas (razaoSocial, tpCliente) VALUES ('P', 'S')"_s);
    return Linhas(fCon, u"SELECT LAST_INSERT_ID()"_s).toInt();
  }
  qint64 Entrada(int pessoa, const QString &tipo, const QString &valor, const QString &historico = u"h"_s)
  {
    QSqlQuery q(fCon);
    q.prepare(u"INSERT INTO diferenca (idPessoa, dtBase, tipo, vValor, historico) VALUES (?, '2025-03-05', ?, ?, ?)"_s);
    q.addBindValue(pessoa);
    q.addBindValue(tipo);
    q.addBindValue(valor);
    q.addBindValue(historico);
    if (!q.exec())
      QTest::qFail(qPrintable(q.lastError().text()), __FILE__, __LINE__);
    return q.lastInsertId().toLongLong();
  }
  QString Historicos(QSqlDatabase &db, int pessoa)
  {
    return Linhas(db, u"SELECT historico FROM diferenca WHERE idPessoa = %1 ORDER BY idDiferenca"_s.arg(pessoa));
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
    if (fCon.isValid())
      FecharConexao(fCon);
  }
  void cleanup() { fCon.rollback(); }

  void saldo_data()
  {
    QTest::addColumn<QStringList>("entradas"); // tipo:valor
    QTest::addColumn<QString>("saldo");
    QTest::newRow("no entries") << QStringList() << "0";
    QTest::newRow("credit less debit") << QStringList{"C:10.50", "D:3.25"} << "7.25";
    QTest::newRow("debits only") << QStringList{"D:4", "D:0.5"} << "-4.5";
    QTest::newRow("three decimals kept") << QStringList{"C:0.125", "C:0.125", "D:0.001"} << "0.249";
    QTest::newRow("any kind but C takes") << QStringList{"C:5", "X:1"} << "4";
  }
  void saldo()
  {
    QFETCH(QStringList, entradas);
    const int pessoa = Pessoa(), outra = Pessoa();
    for (const QString &e : entradas)
      Entrada(pessoa, e.section(u':', 0, 0), e.section(u':', 1));
    Entrada(outra, u"C"_s, u"100"_s);
    TDiferencaBlo blo(fCon);
    QTEST(blo.GetSaldo(pessoa).ToString(), "saldo");
  }

  // Exactly the entries of that text go, quote and backslash included; nothing is committed.
  void removerPorHistorico()
  {
    const int pessoa = Pessoa();
    const QString alvo = u"Venda 1'\\"_s;
    for (const QString &h : {alvo, u"Venda 1''"_s, alvo, u"Venda 1'\\\\"_s, u"Venda 1"_s})
      Entrada(pessoa, u"C"_s, u"1"_s, h);
    Confirmar(fCon);
    TDiferencaBlo blo(fCon);
    const TReturnBoolean r = blo.DeleteByHistorico(alvo);
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    QVERIFY(r.Value);
    QCOMPARE(r.Mensage, QString());
    QSqlDatabase outra = AbrirConexao(fDb.Parametros());
    QCOMPARE(Linhas(outra, u"SELECT COUNT(*) FROM diferenca WHERE idPessoa = %1"_s.arg(pessoa)), u"5"_s);
    Confirmar(fCon);
    outra.rollback();
    QCOMPARE(Historicos(outra, pessoa), u"Venda 1''|Venda 1'\\\\|Venda 1"_s);
    FecharConexao(outra);
    // A text that no entry has removes nothing and is no error.
    const TReturnBoolean nada = blo.DeleteByHistorico(u"' OR '1'='1"_s);
    QVERIFY(!nada.HasError);
    QCOMPARE(Historicos(fCon, pessoa), u"Venda 1''|Venda 1'\\\\|Venda 1"_s);
  }

  // A lost session: an error with its message, and the entries stay.
  void removerComConexaoPerdida()
  {
    const int pessoa = Pessoa();
    Entrada(pessoa, u"C"_s, u"1"_s, u"Venda 2"_s);
    Confirmar(fCon);
    QSqlDatabase perdida = AbrirConexao(fDb.Parametros());
    Executar(fCon, u"KILL CONNECTION "_s + Linhas(perdida, u"SELECT CONNECTION_ID()"_s));
    TDiferencaBlo blo(perdida);
    const TReturnBoolean r = blo.DeleteByHistorico(u"Venda 2"_s);
    QVERIFY(r.HasError);
    QVERIFY(!r.Value);
    QVERIFY(!r.Mensage.isEmpty());
    FecharConexao(perdida);
    QCOMPARE(Historicos(fCon, pessoa), u"Venda 2"_s);
  }

  void selecionarPorId()
  {
    const int pessoa = Pessoa();
    const qint64 id = Entrada(pessoa, u"D"_s, u"2.5"_s, u"troco"_s);
    TDiferencaBlo blo(fCon);
    const auto achou = blo.SelectById(id);
    QVERIFY2(!achou.HasError, qPrintable(achou.Mensage));
    QVERIFY(achou.Value);
    QCOMPARE(achou.Value->IdPessoa.Value(), pessoa);
    QCOMPARE(achou.Value->VValor.GetValueToSQL(), u"2.5"_s);
    QCOMPARE(achou.Value->Historico.Value(), u"troco"_s);
    QCOMPARE(achou.Value->State(), TState::Ready);

    // No row is an error here, with the words the callers look for.
    const auto faltou = blo.SelectById(id + 1000);
    QVERIFY(faltou.HasError);
    QVERIFY(!faltou.Value);
    QCOMPARE(faltou.Mensage, u"A quantidade de registros de diferenca encontrada diverge de um."_s);
  }

  void linhas()
  {
    TDiferencaBlo blo(fCon);
    const QStringList padrao = blo.GetDefaultSelect();
    QCOMPARE(padrao, (QStringList{u"SELECT"_s, u"  diferenca.idDiferenca,"_s, u"  diferenca.idPessoa,"_s,
                                  u"  diferenca.dtBase,"_s, u"  diferenca.tipo,"_s, u"  diferenca.vValor,"_s,
                                  u"  diferenca.historico"_s, u"FROM diferenca"_s}));
    QCOMPARE(ComValores(blo.LinhasSelectById(42)),
             (padrao + QStringList{u"WHERE"_s, u"  diferenca.idDiferenca = ?"_s, u"valores: 42"_s}));
    QCOMPARE(ComValores(blo.LinhasDeleteByHistorico(u"O'Brien \\"_s)),
             (QStringList{u"DELETE FROM diferenca"_s, u"WHERE historico = ?"_s, u"valores: O'Brien \\"_s}));
    QCOMPARE(ComValores(blo.LinhasGetSaldo(7)),
             (QStringList{u"SELECT"_s, u"  SUM(IF(tipo = 'C', vValor, -vValor)) AS saldo"_s, u"FROM diferenca"_s,
                          u"WHERE"_s, u"  idPessoa = ?"_s, u"valores: 7"_s}));
  }
};

VZ_TEST(TestDiferencaBlo)
#include "tst_Diferenca.moc"
