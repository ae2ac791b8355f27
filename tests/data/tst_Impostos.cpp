#include "data/blo/Impostos.h"
#include "platform/db/EventosConexao.h"
#include "support/ApoioComandoSql.h"
#include "support/ApoioDados.h"
#include "support/ApoioSchema.h"
#include "support/VzTest.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The operations of a list of rules, in list order: "E,S".
QString Operacoes(const TObjLstDto<TImpostosDto> &lista)
{
  QStringList r;
  for (const TImpostosDto *i : lista)
    r << i->Operacao.Value();
  return r.join(u',');
}

} // namespace

// The tax rules of a CFOP, a product group or an NCM, and the count messages the register
// screens tell apart.
class TestImpostosBlo : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  vztest::TestDb fDb;
  QSqlDatabase fCon;

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    qputenv("VZ_HOME", fHome.path().toUtf8());
    fDb.Apagar();
    SchemaPronto(fDb.Nome());
    fCon = AbrirConexao(fDb.Parametros());
    QVERIFY(Executar(fCon, u"INSERT INTO impostos (codCfop, idgrupoProduto, codNcm, operacao, cstICMS, pICMS) VALUES "
                           "('5102', NULL, NULL, 'S', '00', 18), "
                           "('5405', NULL, NULL, 'S', '60', 0), ('5405', NULL, NULL, 'S', '60', 0), "
                           "(NULL, 10, NULL, 'S', '00', 12), "
                           "(NULL, 11, NULL, 'S', '00', 12), (NULL, 11, NULL, 'E', '00', 7), "
                           "(NULL, 12, NULL, 'E', '00', 1), (NULL, 12, NULL, 'S', '00', 2), "
                           "(NULL, 12, NULL, 'S', '00', 3), "
                           "(NULL, NULL, '1234', 'S', '00', 4), (NULL, NULL, '1234', 'E', '00', 5)"_s));
    Confirmar(fCon);
  }
  void cleanupTestCase()
  {
    if (fCon.isValid())
      FecharConexao(fCon);
  }
  void cleanup() { fCon.rollback(); }

  void porCfop_data()
  {
    QTest::addColumn<QString>("cfop");
    QTest::addColumn<QString>("mensagem"); // empty: found
    const QString umaSo = u"A quantidade de registros de impostos encontrada diverge de um."_s;
    QTest::newRow("one rule") << "5102" << "";
    QTest::newRow("a CFOP without a rule") << "6102" << umaSo;
    QTest::newRow("two rules") << "5405" << umaSo;
    QTest::newRow("a text that would widen the condition") << "5102' OR '1'='1" << umaSo;
  }
  void porCfop()
  {
    QFETCH(QString, cfop);
    QFETCH(QString, mensagem);
    TImpostosBlo blo(fCon);
    const auto r = blo.SelectByCfop(cfop);
    QCOMPARE(r.Mensage, mensagem);
    QCOMPARE(r.HasError, !mensagem.isEmpty());
    QCOMPARE(bool(r.Value), mensagem.isEmpty());
    if (r.Value) {
      QCOMPARE(r.Value->CodCfop.Value(), cfop);
      QCOMPARE(r.Value->PICMS.GetValueToSQL(), u"18"_s);
    }
  }

  void porGrupo_data()
  {
    QTest::addColumn<int>("grupo");
    QTest::addColumn<QString>("operacoes");
    QTest::addColumn<bool>("erro");
    QTest::newRow("no rule") << 13 << "" << false;
    QTest::newRow("an exit rule only") << 10 << "S" << false;
    QTest::newRow("entry before exit") << 11 << "E,S" << false;
    // The list stays in the result.
    QTest::newRow("three rules") << 12 << "E,S,S" << true;
  }
  void porGrupo()
  {
    QFETCH(int, grupo);
    QFETCH(bool, erro);
    TImpostosBlo blo(fCon);
    const auto r = blo.SelectByGrupo(grupo);
    QCOMPARE(r.HasError, erro);
    QCOMPARE(r.Mensage, erro ? u"A quantidade de registros de impostos encontrada diverge de dois."_s : QString());
    QVERIFY(r.Value);
    QTEST(Operacoes(*r.Value), "operacoes");
  }

  void porNcm_data()
  {
    QTest::addColumn<QString>("ncm");
    QTest::addColumn<QString>("operacoes");
    QTest::newRow("entry before exit") << "1234" << "E,S";
    QTest::newRow("no rule") << "9999" << "";
    QTest::newRow("a text that would widen the condition") << "1234' OR '1'='1" << "";
  }
  void porNcm()
  {
    QFETCH(QString, ncm);
    TImpostosBlo blo(fCon);
    const auto r = blo.SelectByNcm(ncm);
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    QTEST(Operacoes(*r.Value), "operacoes");
  }

  void linhas()
  {
    TImpostosBlo blo(fCon);
    const QStringList padrao = blo.GetDefaultSelect();
    QCOMPARE(padrao.first(), u"SELECT"_s);
    QCOMPARE(padrao[1], u"  impostos.idImposto,"_s);
    QCOMPARE(padrao[3], u"  impostos.idgrupoProduto,"_s);
    QCOMPARE(padrao.size(), 29);
    QCOMPARE(padrao.last(), u"FROM impostos"_s);
    QCOMPARE(ComValores(blo.LinhasSelectByCfop(u"5'\\"_s)),
             (padrao + QStringList{u"WHERE"_s, u"  codCfop = ?"_s, u"valores: 5'\\"_s}));
    QCOMPARE(ComValores(blo.LinhasSelectByGrupo(11)),
             (padrao + QStringList{u"WHERE"_s, u"  idgrupoProduto = ?"_s, u"ORDER BY operacao"_s, u"valores: 11"_s}));
    QCOMPARE(ComValores(blo.LinhasSelectByNcm(u"1234"_s)),
             (padrao + QStringList{u"WHERE"_s, u"  codNcm = ?"_s, u"ORDER BY operacao"_s, u"valores: 1234"_s}));
  }
};

VZ_TEST(TestImpostosBlo)
#include "tst_Impostos.moc"
