#include "support/ApoioDados.h"
#include "support/ApoioSchema.h"
#include "support/VzTest.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The tests that need the schema without testing its building load the dump the first of them
// kept: what they get must be what a build makes, with change capture off and on.
class TestSchemaGuardado : public QObject
{
  Q_OBJECT

  // The catalogue of database banco, one item per table, count, trigger and routine, its name
  // written as "<banco>" (compared as a list, a difference shows the item that differs). Every question names
  // banco where the server looks it up: the triggers by the schema of their table, since asked by
  // their own schema the server reads the triggers of every database it holds.
  static QStringList Catalogo(const QString &banco)
  {
    QSqlDatabase db = AbrirConexao(vztest::TestDb::Parametros(banco));
    const QVariantMap nome{{u"banco"_s, banco}};
    QStringList r;
    r << Linhas(db, u"SELECT DEFAULT_CHARACTER_SET_NAME, DEFAULT_COLLATION_NAME FROM information_schema.SCHEMATA "
                    u"WHERE SCHEMA_NAME = :banco"_s, nome);
    QStringList tabelas = Linhas(db, u"SHOW FULL TABLES"_s).split(u'|', Qt::SkipEmptyParts);
    tabelas.sort();
    QStringList contagens;
    for (const QString &linha : std::as_const(tabelas)) {
      const QString t = linha.section(u':', 0, 0);
      r << Linhas(db, u"SHOW CREATE TABLE `"_s + t + u'`');
      contagens << u"SELECT '"_s + t + u"', COUNT(*) FROM `"_s + t + u'`';
    }
    // The rows the build seeds, every table in one question.
    if (!contagens.isEmpty())
      r << Linhas(db, contagens.join(u" UNION ALL "_s)).split(u'|');
    r << Linhas(db, u"SELECT TRIGGER_NAME, EVENT_OBJECT_TABLE, EVENT_MANIPULATION, ACTION_TIMING, ACTION_ORDER, "
                    u"SQL_MODE, ACTION_STATEMENT FROM information_schema.TRIGGERS WHERE EVENT_OBJECT_SCHEMA = :banco "
                    u"ORDER BY EVENT_OBJECT_TABLE, ACTION_TIMING, EVENT_MANIPULATION, ACTION_ORDER"_s,
                nome)
             .split(u'|');
    r << Linhas(db, u"SELECT ROUTINE_NAME, ROUTINE_TYPE, ROUTINE_DEFINITION FROM information_schema.ROUTINES "
                    u"WHERE ROUTINE_SCHEMA = :banco ORDER BY 1, 2"_s,
                nome)
             .split(u'|');
    db.rollback();
    FecharConexao(db);
    r.replaceInStrings(u'`' + banco + u'`', u"<banco>"_s).replaceInStrings(banco, u"<banco>"_s);
    return r;
  }

private slots:
  void initTestCase() { VZ_SKIP_SEM_BANCO(); }

  void comoOConstruido_data()
  {
    QTest::addColumn<bool>("sincronizar");
    QTest::newRow("sem captura") << false;
    QTest::newRow("com captura") << true;
  }
  void comoOConstruido()
  {
    QFETCH(bool, sincronizar);
    const QString primeiro = vztest::TestDb::NomeDoBanco() + u"_p"_s;
    const QString construido = vztest::TestDb::NomeDoBanco() + u"_c"_s;
    const QString carregado = vztest::TestDb::NomeDoBanco() + u"_l"_s;
    auto apagar = [&] {
      for (const QString &b : {primeiro, construido, carregado})
        vztest::TestDb::ExecAdmin(u"DROP DATABASE IF EXISTS `"_s + b + u'`');
    };
    apagar();
    // One build per setting: when no test of the run has kept a dump yet, the first database is
    // that build; otherwise it was loaded and a build of its own is compared with it.
    QStringList esperado;
    if (SchemaPronto(primeiro, sincronizar)) {
      ConstruirSchema(construido, sincronizar);
      esperado = Catalogo(construido);
      QCOMPARE(Catalogo(primeiro), esperado);
    } else {
      esperado = Catalogo(primeiro);
    }
    // Another database loads the dump under its own name.
    QVERIFY2(SchemaPronto(carregado, sincronizar), "o dump do schema não carregou");
    QCOMPARE(Catalogo(carregado), esperado);
    apagar();
  }
};

VZ_TEST(TestSchemaGuardado)
#include "tst_SchemaGuardado.moc"
