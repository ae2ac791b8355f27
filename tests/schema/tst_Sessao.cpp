#include "support/ApoioSchema.h"
#include "data/Campos.h"
#include "data/Dto.h"
#include "foundation/ConsultaSQL.h"
#include "platform/db/Conexao.h"
#include "platform/db/DataSet.h"
#include "support/VzTest.h"

#include <QSqlError>
#include <QTest>

namespace {

class TProdutoDto : public TDto
{
public:
  QString GetTableName() const override { return QStringLiteral("produtos"); }

  TInt64Field IdProduto{this, "idProduto", "", TKeyField::PrimaryKey};
  TStringField Nome{this, "nome", "", TKeyField::Normal, "", 60};
};

const QString kPizza = QStringLiteral("Pizza 🍕 sem cebola");

} // namespace

// What every station's session sees of the others, and what it can store.
class TestSessao : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  vztest::TestDb fDb;
  QSqlDatabase fA, fB;

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    qputenv("VZ_HOME", fHome.path().toUtf8());
    fDb.Apagar();
    SchemaPronto(fDb.Nome());
    fA = AbrirConexao(fDb.Parametros());
    fB = AbrirConexao(fDb.Parametros());
  }
  void cleanupTestCase()
  {
    for (QSqlDatabase *c : {&fA, &fB})
      if (c->isValid())
        FecharConexao(*c);
  }

  // A station that only reads never needs to end its transaction to see another's commit.
  void leituraVeOQueOutraEstacaoGravou()
  {
    QCOMPARE(Valor(fA, QStringLiteral("SELECT @@SESSION.tx_isolation")).toString(), QStringLiteral("READ-COMMITTED"));
    const auto total = [this] { return Valor(fA, QStringLiteral("SELECT COUNT(*) FROM marcas")).toInt(); };
    const int antes = total();
    QSqlQuery q(fB);
    QVERIFY2(q.exec(QStringLiteral("INSERT INTO marcas (descricao) VALUES ('NOVA')")), qPrintable(q.lastError().text()));
    QCOMPARE(total(), antes);
    QVERIFY(fB.commit());
    QCOMPARE(total(), antes + 1);
    fA.rollback();
  }

  // Four-byte characters (emoji of the ordering platforms) are kept whole on every way in.
  void caracteresDeQuatroBytes()
  {
    QCOMPARE(Valor(fA, QStringLiteral("SELECT @@SESSION.character_set_client")).toString(), QStringLiteral("utf8mb4"));
    QCOMPARE(Valor(fA, QStringLiteral("SELECT TABLE_COLLATION FROM information_schema.TABLES WHERE TABLE_SCHEMA = "
                                      "DATABASE() AND TABLE_NAME = 'produtos'"))
                 .toString(),
             QStringLiteral("utf8mb4_general_ci"));

    TDataSet ds(fA);
    ds.SetSQL(QStringLiteral("SELECT idProduto, nome FROM produtos WHERE idProduto = 901"));
    ds.SetUpdateTable(QStringLiteral("produtos"));
    ds.SetKeyFields({QStringLiteral("idProduto")});
    ds.Open();
    ds.Append();
    ds.FieldByName(QStringLiteral("idProduto")).SetAsInteger(901);
    ds.FieldByName(QStringLiteral("nome")).SetAsString(kPizza);
    ds.Post();

    TProdutoDto dto;
    dto.IdProduto.SetValue(902);
    dto.Nome.SetValue(kPizza);
    QVERIFY(ExecutarSQL(fA, QStringLiteral("INSERT INTO produtos (idProduto, nome) VALUES (") + dto.IdProduto.GetValueToSQL() +
                    QStringLiteral(", ") + dto.Nome.GetValueToSQL() + u')',
                true));

    QSqlQuery q(fB);
    QVERIFY(q.exec(QStringLiteral("SELECT nome FROM produtos WHERE idProduto IN (901, 902) ORDER BY idProduto")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), kPizza);
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), kPizza);
    fB.rollback();
  }

  // The one key that passes the server's size limit in four-byte characters holds a prefix.
  void indiceDoHistoricoPorPrefixo()
  {
    QCOMPARE(Valor(fA, QStringLiteral("SELECT SUB_PART FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = "
                                      "DATABASE() AND INDEX_NAME = 'IDX_Contas3' AND COLUMN_NAME = 'historico'"))
                 .toInt(),
             600);
    fA.rollback();
  }
};

VZ_TEST(TestSessao)
#include "tst_Sessao.moc"
