#include "data/blo/LivroCaixa.h"
#include "platform/db/EventosConexao.h"
#include "support/ApoioComandoSql.h"
#include "support/ApoioDados.h"
#include "support/ApoioSchema.h"
#include "support/VzTest.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The cash-book entries of one generating document.
class TestLivroCaixaBlo : public QObject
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
    QSqlQuery q(fCon);
    q.prepare(u"INSERT INTO livro_caixa (dtLancamento, tipo, valor, idCaixa, docGerador) "
              "VALUES (NOW(), 'C', 1, 1, ?)"_s);
    for (const QString &doc : {u"NF 1'\\"_s, u"NF 1''"_s, u"NF 1'\\"_s, u"NF 1"_s, u"NF 1'\\\\"_s}) {
      q.addBindValue(doc);
      QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    Confirmar(fCon);
  }
  void cleanupTestCase()
  {
    if (fCon.isValid())
      FecharConexao(fCon);
  }
  void cleanup() { fCon.rollback(); }

  void selecionarPorDocumento_data()
  {
    QTest::addColumn<QString>("documento");
    QTest::addColumn<int>("linhas");
    QTest::newRow("quote and backslash") << u"NF 1'\\"_s << 2;
    QTest::newRow("two quotes") << u"NF 1''"_s << 1;
    QTest::newRow("two backslashes") << u"NF 1'\\\\"_s << 1;
    QTest::newRow("plain") << u"NF 1"_s << 1;
    QTest::newRow("a document without entries") << u"NF 2"_s << 0;
    QTest::newRow("a text that would widen the condition") << u"' OR '1'='1"_s << 0;
    QTest::newRow("a wildcard is no wildcard") << u"NF %"_s << 0;
  }
  void selecionarPorDocumento()
  {
    QFETCH(QString, documento);
    TLivroCaixaBlo blo(fCon);
    const TReturnObjLstDto<TLivroCaixaDto> r = blo.SelectByCodGerador(documento);
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    QTEST(int(r.Value->Count()), "linhas");
    for (const TLivroCaixaDto *e : *r.Value)
      QCOMPARE(e->DocGerador.Value(), documento);
  }

  void linhas()
  {
    TLivroCaixaBlo blo(fCon);
    const QStringList padrao = blo.GetDefaultSelect();
    QStringList colunas;
    for (const char *c : {"idLivroCaixa", "dtLancamento", "dtCadastro", "tipo", "valor", "historico", "codContasCaixa",
                          "caixa", "idCaixa", "docGerador", "codTipoPg", "leitura"})
      colunas << u"  livro_caixa."_s + QLatin1StringView(c) + u',';
    colunas.last().chop(1);
    QCOMPARE(padrao, (QStringList{u"SELECT"_s} + colunas + QStringList{u"FROM livro_caixa"_s}));
    QCOMPARE(ComValores(blo.LinhasSelectByCodGerador(u"NF 1'\\"_s)),
             (padrao + QStringList{u"WHERE"_s, u"  docGerador = ?"_s, u"valores: NF 1'\\"_s}));
  }

  void codigosDoTipo()
  {
    QCOMPARE(CodigoTipoLivroCaixa(TTipoLivroCaixa::Credito), u"C"_s);
    QCOMPARE(CodigoTipoLivroCaixa(TTipoLivroCaixa::Debito), u"D"_s);
  }
};

VZ_TEST(TestLivroCaixaBlo)
#include "tst_LivroCaixa.moc"
