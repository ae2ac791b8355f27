/*
 * Tests number series, natures of operation and CFOPs: the validity check in memory, the lookups
 * and saves against a test database. The two database classes share one routine, in which the
 * fixture is prepared once, Limpar runs before each test and a rollback follows it. Rows are
 * planted by SQL on the fixture's connection, the class under test works over that same
 * connection, and the result is read back as column values joined by colons. Failed saves are
 * provoked on a second connection that is closed beforehand, so the fixture's own stays usable.
 */
#include "ApoioMovimento.h"
#include "core/Exceptions.h"
#include "movements/Aidfs.h"
#include "movements/NatOp.h"
#include "support/VzTest.h"

#include <QTest>

using namespace movimentos;

// The validity check of a number series.
class TestValidadeAidf : public QObject
{
  Q_OBJECT

private slots:
  // An empty erro means the pair is accepted. Both ends of 1 to 100 and of the year 2024 count as
  // inside, so 0, 101, 2023-12-31 and 2025-01-01 are the nearest refusals. The last row breaks
  // both limits and fixes the order of the checks: the number is reported before the date.
  void canInsertInvoice_data()
  {
    QTest::addColumn<int>("numero");
    QTest::addColumn<QDate>("data");
    QTest::addColumn<QString>("erro");
    QTest::newRow("primeiro número, primeiro dia") << 1 << QDate(2024, 1, 1) << QString();
    QTest::newRow("último número, último dia") << 100 << QDate(2024, 12, 31) << QString();
    QTest::newRow("zero") << 0 << QDate(2024, 6, 1) << u"Número menor que o número inicial da AIDF"_s;
    QTest::newRow("101") << 101 << QDate(2024, 6, 1) << u"Número maior que o número Final da AIDF"_s;
    QTest::newRow("antes da validade") << 50 << QDate(2023, 12, 31)
                                       << u"Data menor que a data inicial da validade do AIDF"_s;
    QTest::newRow("ano seguinte") << 50 << QDate(2025, 1, 1) << u"Data maior que a data final da validade do AIDF"_s;
    QTest::newRow("número e data fora: o número") << 101 << QDate(2025, 1, 1)
                                                  << u"Número maior que o número Final da AIDF"_s;
  }
  void canInsertInvoice()
  {
    QFETCH(int, numero);
    QFETCH(QDate, data);
    QFETCH(QString, erro);
    TAidfDto a;
    a.SetNumInicial(1);
    a.SetNumFinal(100);
    a.SetDtInicio(QDate(2024, 1, 1));
    a.SetDtFim(QDate(2024, 12, 31));
    const TReturnBoolean r = a.CanInsertInvoice(numero, data);
    // The three fields must agree: a refusal such as 101 has HasError true, its exact message and
    // Value false, while an accepted pair has an empty message and Value true.
    QCOMPARE(r.HasError, !erro.isEmpty());
    QCOMPARE(r.Mensage, erro);
    QCOMPARE(r.Value, erro.isEmpty());
  }
};

// Number series read and saved.
class TestAidfsBlo : public QObject
{
  Q_OBJECT
  ApoioMovimento f;

  // Only %1 stands inside quotes in the SQL, so inicio and fim must arrive already quoted, as the
  // dia lambda delivers them.
  void SerieNfvc(const QString &aidf, const QString &inicio, const QString &fim)
  {
    Executar(f.fCon, u"INSERT INTO aidfs (especie, serie, aidf, dtInicio, dtFim) VALUES ('NFVC', '1', '%1', %2, %3)"_s
                         .arg(aidf, inicio, fim));
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Preparar();
  }
  void cleanupTestCase() { f.Encerrar(); }
  void init() { f.Limpar(); }
  // Ends whatever transaction the test left open, even when a failed check made it return early.
  void cleanup() { f.fCon.rollback(); }

  // Three NFVC series surround today: one ended yesterday, one starts today and one starts
  // tomorrow. The fourth is valid today but of another especie. Only A-HOJE may come back, which
  // shows that the first day counts as valid and that the especie is filtered too.
  void nfvcValidasHoje()
  {
    // "Today" is the program's clock (fixed by the fixture), never the server's.
    const QDate hoje = vz::Today();
    // The stated return type forces a real QString; with Qt's string builder switched on, a
    // deduced type could keep references to temporaries that are gone on return.
    const auto dia = [&](int dias) -> QString { return u"'"_s + hoje.addDays(dias).toString(Qt::ISODate) + u"'"_s; };
    SerieNfvc(u"B-ONTEM"_s, dia(-30), dia(-1));
    SerieNfvc(u"A-HOJE"_s, dia(0), dia(365));
    SerieNfvc(u"C-AMANHA"_s, dia(1), dia(365));
    Executar(f.fCon, u"INSERT INTO aidfs (especie, serie, aidf, dtInicio, dtFim) VALUES ('NFe', '1', 'D-NFE', "_s +
                         dia(0) + u", "_s + dia(0) + u')');
    TAidfsBlo b(f.fCon);
    const TLinhasAidfs linhas = b.GetAidfsNfvcToStrings();
    QCOMPARE(linhas.size(), size_t(1));
    // The database assigns the id at the insert, so it is read back to build the expected "[id]
    // code" label.
    const int id = f.Valor(u"SELECT idAidf FROM aidfs WHERE aidf = 'A-HOJE'"_s).toInt();
    QCOMPARE(linhas[0].first, u"[%1] A-HOJE"_s.arg(id));
    QCOMPARE(linhas[0].second->UltimoNumero(), 0);
    QCOMPARE(linhas[0].second->NumFinal(), 99999999);
  }

  // Saves the same record three times. The first save inserts and hands the new id back to the
  // record; the later ones carry an id already and go by the aidf code instead.
  void gravarPeloCodigo()
  {
    TAidfsBlo b(f.fCon);
    b.Registro().SetAidf(u"NFE"_s);
    b.Registro().SetEspecie(u"NFE"_s);
    b.Registro().SetSerie(u"1"_s);
    b.Registro().SetNumInicial(1);
    b.Registro().SetNumFinal(999999);
    b.Registro().SetUltimoNumero(12);
    b.Registro().SetDtInicio(QDate(2024, 1, 1));
    b.Registro().SetDtFim(QDate(2034, 12, 31));
    b.Gravar();
    const int id = b.Registro().IdAidf();
    QVERIFY(id > 0);
    QCOMPARE(f.Valor(u"SELECT idAidf, especie, serie, ultimoNumero, dtFim FROM aidfs"_s),
             u"%1:NFE:1:12:2034-12-31"_s.arg(id));

    // An update finds the row by its code and gives it the record's id.
    b.Registro().SetIdAidf(id + 50);
    b.Registro().SetUltimoNumero(13);
    b.Gravar();
    QCOMPARE(f.Valor(u"SELECT idAidf, ultimoNumero FROM aidfs"_s), u"%1:13"_s.arg(id + 50));

    // No row with that code: nothing changes.
    b.Registro().SetAidf(u"OUTRA"_s);
    // The record still holds id + 50 from the step before, so the unknown code does not lead to an
    // insert: the row keeps 13 and 99 is lost.
    b.Registro().SetUltimoNumero(99);
    b.Gravar();
    QCOMPARE(f.Valor(u"SELECT aidf, ultimoNumero FROM aidfs"_s), u"NFE:13"_s);

    // The result is a separate object owned by the caller, not the current record, which holds
    // OUTRA by now. An unknown code gives null.
    const std::unique_ptr<TAidfDto> lida = b.SelectByAidf(u"NFE"_s);
    QVERIFY(lida);
    QCOMPARE(lida->UltimoNumero(), 13);
    QCOMPARE(lida->DtInicio(), QDate(2024, 1, 1));
    QVERIFY(!b.SelectByAidf(u"NADA"_s));
  }

  void falhaZeraId()
  {
    QSqlDatabase fechada = AbrirConexao(f.fDb.Parametros());
    fechada.close();
    {
      // The inner block destroys the TAidfsBlo before FecharConexao runs, so it no longer holds
      // the connection when that is closed for good.
      TAidfsBlo b(fechada);
      b.Registro().SetAidf(u"X"_s);
      try {
        b.Gravar();
        QFAIL("gravou");
      } catch (const Exception &e) {
        // Only the start is compared, because the text after the carriage return is not fixed by
        // this test.
        QVERIFY2(e.Message().startsWith(u"TAidfsBlo.Gravar: Erro ao Gravar AIDF.\r"_s), qPrintable(e.Message()));
      }
      QCOMPARE(b.Registro().IdAidf(), 0);
    }
    FecharConexao(fechada);
  }
};

// Natures of operation and CFOPs looked up and created.
class TestNatOpCfop : public QObject
{
  Q_OBJECT
  ApoioMovimento f;

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Preparar();
  }
  void cleanupTestCase() { f.Encerrar(); }
  void init()
  {
    f.Limpar();
    // These codes must be absent: two tests insert 1102 and 5929 themselves, and cfopNovo expects
    // its first search for 2102 to find nothing.
    Executar(f.fCon, u"DELETE FROM cfops WHERE codCfop IN ('1102', '2102', '5929')"_s);
  }
  void cleanup() { f.fCon.rollback(); }

  void naturezaNova()
  {
    TNatOpBlo b(f.fCon);
    QVERIFY(!b.SelectByDescricao(u"Compra para comercialização de teste"_s));
    b.Registro().Descricao = u"Compra para comercialização de teste"_s;
    b.Registro().Tipo = u"E"_s;
    b.Registro().AlteraProduto = u"S"_s;
    // Taken before the save, so the new id has to exceed every id already there; COALESCE gives 0
    // for an empty table.
    const QString proximo = f.Valor(u"SELECT COALESCE(MAX(idNatOp), 0) FROM nat_op"_s);
    b.Gravar();
    QVERIFY(b.Registro().IdNatOp > proximo.toInt());
    const int id = b.Registro().IdNatOp;
    // Without this, the comparisons below could be met by values still in the record rather than
    // by the row read back.
    b.Clear();
    TNatOpDto *lida = b.SelectById(id);
    QVERIFY(lida);
    QCOMPARE(lida->Descricao, u"Compra para comercialização de teste"_s);
    QCOMPARE(lida->AlteraProduto, u"S"_s);
    // Nothing found: the current record stays.
    QVERIFY(!b.SelectById(999999));
    QCOMPARE(b.Registro().IdNatOp, id);

    // The nature is reached through the idNatOp of the CFOP row, so the link has to exist before
    // SelectByCFOP can find it.
    Executar(f.fCon, u"INSERT INTO cfops (codCfop, descricao, idNatOp, estoque) VALUES ('1102', 'Compra', %1, 0)"_s
                         .arg(id));
    QCOMPARE(b.SelectByCFOP(u"1102"_s)->IdNatOp, id);
    // An empty or negative key raises EParamError, whereas a well-formed key with no row, such as
    // 999999 above, just gives null.
    QVERIFY_THROWS_EXCEPTION(EParamError, b.SelectByCFOP(QString()));
    QVERIFY_THROWS_EXCEPTION(EParamError, b.SelectById(-1));
    QVERIFY_THROWS_EXCEPTION(EParamError, b.SelectByDescricao(QString()));
  }

  void falhaDaNaturezaZeraId()
  {
    QSqlDatabase fechada = AbrirConexao(f.fDb.Parametros());
    fechada.close();
    {
      TNatOpBlo b(fechada);
      b.Registro().Descricao = u"X"_s;
      try {
        b.Gravar();
        QFAIL("gravou");
      } catch (const Exception &e) {
        QVERIFY2(e.Message().startsWith(u"TNatOpBlo.Gravar: Erro ao Gravar NatOp.\r"_s), qPrintable(e.Message()));
      }
      QCOMPARE(b.Registro().IdNatOp, 0);
    }
    FecharConexao(fechada);
  }

  // The column and the field have opposite senses: estoque 1 is read as Estoque false and must be
  // written back as 1. The missing nature must also stay NULL and not turn into 0.
  void estoqueInvertido()
  {
    Executar(f.fCon, u"INSERT INTO cfops (codCfop, descricao, estoque) VALUES ('5929', 'Lançamento', 1)"_s);
    TCfopBlo b(f.fCon);
    TCfopDto *c = b.SelectByCFOP(u"5929"_s);
    QVERIFY(c);
    QVERIFY(c->Pesquisado);
    QVERIFY(!c->Estoque);
    c->Descricao = u"Lançamento efetuado"_s;
    b.Gravar();
    QCOMPARE(f.Valor(u"SELECT descricao, estoque, idNatOp FROM cfops WHERE codCfop = '5929'"_s),
             u"Lançamento efetuado:1:NULL"_s);
  }

  void cfopNovo()
  {
    TCfopBlo b(f.fCon);
    QVERIFY(!b.SelectByCFOP(u"2102"_s));
    // Until a row is found or a record is set, there is no current record at all, so callers must
    // test this pointer.
    QVERIFY(!b.Registro());
    auto novo = std::make_unique<TCfopDto>(false);
    novo->CodCfop = u"2102"_s;
    novo->Descricao = u"Compra de fora"_s;
    novo->IdNatOp = 1;
    // Ownership passes to the TCfopBlo and novo is empty afterwards. Estoque was left at its
    // initial value, which is stored as 0 below.
    b.SetRegistro(std::move(novo));
    b.Gravar();
    QCOMPARE(f.Valor(u"SELECT descricao, estoque, idNatOp FROM cfops WHERE codCfop = '2102'"_s),
             u"Compra de fora:0:1"_s);
    // Missing: the current record stays.
    QVERIFY(!b.SelectByCFOP(u"9999"_s));
    QCOMPARE(b.Registro()->CodCfop, u"2102"_s);
  }
};

// The classes are declared in a .cpp, so the moc output has to be included after them, or their
// meta-objects would be missing at link time.
VZ_TEST(TestValidadeAidf)
VZ_TEST(TestAidfsBlo)
VZ_TEST(TestNatOpCfop)
#include "tst_SeriesNaturezas.moc"
