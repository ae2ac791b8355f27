/*
 * Checks settings kept in a database table, the snapshot that answers for them, SQL text helpers,
 * product and group pictures, and the translation of write errors. The database tests need a
 * server and share one connection, whose changes stay uncommitted unless a call asks for the
 * commit. Tests therefore end with a rollback where they leave rows behind, and init empties the
 * settings table before each one. A second connection plays the other station or the closed
 * connection, so that the shared one stays usable.
 */
#include "foundation/Configuracoes.h"
#include "foundation/ConsultaSQL.h"
#include "core/Exceptions.h"
#include "foundation/Imagens.h"

#include <QTemporaryDir>
#include "support/DialogosRoteiro.h"
#include "support/TestDb.h"
#include "support/VzTest.h"

#include <QSqlQuery>
#include <QTest>

namespace {

// First column of the first row, as text. A failed statement or an empty result gives a marker
// instead of an empty string, so it cannot pass for a stored empty value.
QString ValorConfig(QSqlDatabase &db, const char *sql)
{
  QSqlQuery q(db);
  if (!q.exec(QString::fromUtf8(sql)) || !q.next())
    return QStringLiteral("<erro>");
  return q.value(0).toString();
}

} // namespace

class TestConfiguracoes : public QObject
{
  Q_OBJECT
  vztest::TestDb fDb;

  // The whole table, one text per row in key order, so a comparison also catches rows that should
  // not be there. It reads through the shared connection and so sees that connection's own
  // uncommitted changes.
  QStringList Linhas()
  {
    QStringList r;
    QSqlQuery q(fDb.Conexao());
    q.exec("SELECT grupo, chave, valor FROM configuracoes ORDER BY grupo, chave");
    while (q.next())
      r << q.value(0).toString() + u'|' + q.value(1).toString() + u'|' + q.value(2).toString();
    return r;
  }

private slots:
  // The 50-character names are what chaveLongaEPadrao relies on.
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fDb.Criar();
    QSqlQuery q(fDb.Conexao());
    QVERIFY(q.exec("CREATE TABLE configuracoes (grupo VARCHAR(50) NOT NULL, chave VARCHAR(50) NOT NULL, "
                   "valor VARCHAR(500) NOT NULL, PRIMARY KEY (grupo, chave)) DEFAULT CHARSET=utf8"));
    // Each text fills %1 with the table name, the opening parenthesis and the id column. Neither
    // table has a unique key, so one id can hold several pictures.
    for (const char *t : {"produtos_imagem (idProduto", "grupo_produtos_imagem (idGrupoProduto"})
      QVERIFY(q.exec(QStringLiteral("CREATE TABLE %1 BIGINT NOT NULL, nome VARCHAR(50), base64 LONGTEXT)").arg(t)));
  }
  // The deletion is committed, otherwise a rollback inside a test would bring the old rows back.
  void init()
  {
    QSqlQuery(fDb.Conexao()).exec("DELETE FROM configuracoes");
    fDb.Conexao().commit();
  }

  // Inside a snapshot a setting reads as the server's own comparison of group and key finds it
  // (case, accents and trailing blanks aside), and a missing one as the default.
  void instantaneoComoOServidor_data()
  {
    QTest::addColumn<QString>("grupoGravado");
    QTest::addColumn<QString>("chaveGravada");
    QTest::addColumn<QString>("grupo");
    QTest::addColumn<QString>("chave");
    QTest::newRow("maiúsculas e minúsculas") << "InfoGeral" << "TelaInicial" << "infogeral" << "TELAINICIAL";
    QTest::newRow("acentos") << "VENDAS" << "AÇÃO" << "Vendas" << "acao";
    QTest::newRow("espaço no fim") << "X" << "CHAVE " << "X" << "chave";
    QTest::newRow("espaço no começo") << "X" << " CHAVE" << "X" << "chave";
    QTest::newRow("letra sem par simples") << "X" << "Straße" << "X" << "STRASE";
    QTest::newRow("chave pedida com acento") << "X" << "MES" << "X" << "mês";
    QTest::newRow("outra chave") << "X" << "UM" << "X" << "DOIS";
  }
  // The expected value is not written down: the server's own answer is taken first, before the
  // snapshot exists, and the snapshot must then agree. The row is inserted directly because
  // SetConfig would change the names, putting them in upper case.
  void instantaneoComoOServidor()
  {
    QFETCH(QString, grupoGravado);
    QFETCH(QString, chaveGravada);
    QFETCH(QString, grupo);
    QFETCH(QString, chave);
    QSqlQuery q(fDb.Conexao());
    q.prepare("INSERT INTO configuracoes (grupo, chave, valor) VALUES (?, ?, 'gravado')");
    q.addBindValue(grupoGravado);
    q.addBindValue(chaveGravada);
    QVERIFY(q.exec());
    const QString servidor = GetConfig(grupo, chave, "padrão", fDb.Conexao()).toString();
    // Not used by name, but while it lives GetConfig on this connection is answered from it.
    const TInstantaneoConfig instantaneo(fDb.Conexao());
    QCOMPARE(GetConfig(grupo, chave, "padrão", fDb.Conexao()).toString(), servidor);
    fDb.Conexao().rollback();
  }

  // A snapshot answers from its one read, sees what is saved through it, and ends with its scope:
  // a change another station commits meanwhile is seen by the next read after it.
  void instantaneoLeUmaVez()
  {
    // Committed, so that the second connection can change the same row. Conta then goes from 1.01
    // to 2.01, which stays unseen until the snapshot reads again, and to 4.01, which is seen only
    // after the block.
    SetConfig("Vendas", "Conta", "1.01", fDb.Conexao(), true);
    QSqlDatabase outra = AbrirConexao(fDb.Parametros());
    {
      const TInstantaneoConfig instantaneo(fDb.Conexao());
      QCOMPARE(GetConfig("Vendas", "Conta", "", fDb.Conexao()).toString(), "1.01");
      SetConfig("Vendas", "Conta", "2.01", outra, true);
      QCOMPARE(GetConfig("Vendas", "Conta", "", fDb.Conexao()).toString(), "1.01");
      SetConfig("Vendas", "Outra", "3", fDb.Conexao(), false);
      QCOMPARE(GetConfig("Vendas", "Outra", "", fDb.Conexao()).toString(), "3");
      // Read again after the save: the other station's change is in it too.
      QCOMPARE(GetConfig("Vendas", "Conta", "", fDb.Conexao()).toString(), "2.01");
      SetConfig("Vendas", "Conta", "4.01", outra, true);
    }
    QCOMPARE(GetConfig("Vendas", "Conta", "", fDb.Conexao()).toString(), "4.01");
    FecharConexao(outra);
    fDb.Conexao().rollback();
  }

  // A Boolean is stored as True or False under upper-case names, and the second save changes the
  // existing row instead of adding one.
  void booleanoInsereDepoisAltera()
  {
    SetConfig("InfoGeral", "BloquearEstoqueNegativo", true, fDb.Conexao(), true);
    QCOMPARE(Linhas(), QStringList{"INFOGERAL|BLOQUEARESTOQUENEGATIVO|True"});
    fDb.Conexao().rollback(); // committed already: stays
    SetConfig("InfoGeral", "BloquearEstoqueNegativo", false, fDb.Conexao(), false);
    QCOMPARE(Linhas(), QStringList{"INFOGERAL|BLOQUEARESTOQUENEGATIVO|False"});
    fDb.Conexao().rollback(); // not committed: undone
    QCOMPARE(Linhas(), QStringList{"INFOGERAL|BLOQUEARESTOQUENEGATIVO|True"});
  }

  // The key has 60 characters and is cut to 50 on saving. Reading cuts it too, so the first 50
  // followed by other text find the same row.
  void chaveLongaEPadrao()
  {
    const QString longa = QStringLiteral("abcdefghij").repeated(6);
    SetConfig("Grupo", longa, 7, fDb.Conexao(), false);
    QCOMPARE(Linhas(), QStringList{"GRUPO|" + longa.left(50).toUpper() + "|7"});
    QCOMPARE(GetConfig("grupo", longa.left(50) + "qualquer", QVariant(), fDb.Conexao()).toString(), QStringLiteral("7"));
    // A missing setting gives the default back with its own type, here an int. Once stored, the
    // same setting comes back as text, "2".
    const QVariant padrao = GetConfig("MYSQL", "QTDESERV", 1, fDb.Conexao());
    QCOMPARE(padrao.typeId(), int(QMetaType::Int));
    QCOMPARE(padrao.toInt(), 1);
    SetConfig("MYSQL", "QTDESERV", 2, fDb.Conexao(), false);
    QCOMPARE(GetConfig("MYSQL", "QTDESERV", 1, fDb.Conexao()), QVariant(QStringLiteral("2")));
    // Only a to z change case; the text of an operator goes in as a value, never as SQL.
    SetConfig("ação", "x' OR '1'='1", QStringLiteral("v"), fDb.Conexao(), false);
    // Saving turns ação into AçãO, as ç and ã are left alone, and reading turns AçãO into the same
    // name.
    QCOMPARE(GetConfig("AçãO", "X' or '1'='1", QString(), fDb.Conexao()).toString(), QStringLiteral("v"));
  }

  // Errors carry the name of the function that failed, followed by a carriage return and the rest,
  // so only the start is compared.
  void errosComEtiqueta()
  {
    QSqlDatabase fechada = AbrirConexao(fDb.Parametros());
    fechada.close();
    try {
      GetConfig("a", "b", 1, fechada);
      QFAIL("GetConfig on a closed connection");
    } catch (const Exception &e) {
      QVERIFY(e.Message().startsWith(QStringLiteral("Erro GetConfig.\r")));
    }
    try {
      SetConfig("a", "b", 1, fechada, true);
      QFAIL("SetConfig on a closed connection");
    } catch (const Exception &e) {
      QVERIFY(e.Message().startsWith(QStringLiteral("Erro SetConfig.\r")));
    }
    FecharConexao(fechada);
  }

  // A statement on a closed connection: with commit it is written and the connection closed again;
  // without, nothing runs (closing again would undo it) and the caller is told.
  void executarSQLEmConexaoFechada_data()
  {
    QTest::addColumn<bool>("commit");
    QTest::addColumn<QStringList>("linhas");
    QTest::newRow("with commit") << true << QStringList{"A|B|1"};
    QTest::newRow("without commit") << false << QStringList();
  }
  // In both cases the connection must be closed again afterwards. The rows are read through the
  // shared connection, in a new transaction, so they show what was really committed.
  void executarSQLEmConexaoFechada()
  {
    QFETCH(bool, commit);
    QFETCH(QStringList, linhas);
    QSqlDatabase fechada = AbrirConexao(fDb.Parametros());
    fechada.close();
    const QString sql = QStringLiteral("INSERT INTO configuracoes VALUES ('A', 'B', '1')");
    if (commit)
      QVERIFY(ExecutarSQL(fechada, sql, true));
    else
      QVERIFY_THROWS_EXCEPTION(EDatabaseError, ExecutarSQL(fechada, sql, false));
    QVERIFY(!fechada.isOpen());
    FecharConexao(fechada);
    fDb.Conexao().rollback();
    QCOMPARE(Linhas(), linhas);
  }

  void linhasDaConsultaDeLista()
  {
    QStringList sql{"SELECT *", "FROM compras AS c", "", "", "WHERE i.idCompra= :idCompra", "", "/*ORDER BY nome*/",
                    "ORDER BY data"};
    QCOMPARE(NomeTabelaSQL(sql), QStringLiteral("compras"));
    SQLAddWhere(sql, QStringLiteral("c.id = 1"));
    QCOMPARE(sql.at(5), QStringLiteral("AND c.id = 1"));
    sql[4].clear();
    SQLAddWhere(sql, QStringLiteral("c.id = 2"));
    QCOMPARE(sql.at(5), QStringLiteral("WHERE c.id = 2"));
    SQLLimparFiltros(sql);
    QCOMPARE(sql.mid(5), (QStringList{"", "ORDER BY nome", ""}));
    QCOMPARE(NomeTabelaSQL({"select x", "FROM nat_op"}), QStringLiteral("nat_op"));
  }

  // A null time gives the date alone. Quotes and backslashes are doubled, so a'b\c becomes
  // 'a''b\\c'. The list starts with the entry for no choice, and each row follows as its code in
  // brackets and its text.
  void literais()
  {
    QCOMPARE(DataHoraSQL(QDate(2024, 2, 29), QTime()), QStringLiteral("'2024-02-29'"));
    QCOMPARE(DataHoraSQL(QDate(2024, 2, 29), QTime(13, 5, 9)), QStringLiteral("'2024-02-29 13:05:09'"));
    QCOMPARE(LiteralSQL(QStringLiteral("a'b\\c")), QStringLiteral("'a''b\\\\c'"));
    const QStringList lista = GetListaSQL(fDb.Conexao(), "SELECT 1 AS cod, 'Um' AS txt UNION SELECT 2, 'Dois'",
                                          "txt", "Nenhum", "cod");
    QCOMPARE(lista, (QStringList{"Nenhum", "[1] Um", "[2] Dois"}));
  }

  // The Boolean after the picture picks the table: false for products, true for groups. The last
  // argument of SalvarImagem decides whether a picture is added or replaces the others, so two
  // calls with true leave two rows and one with false leaves one. The file name loses its
  // parentheses and the # but keeps the blank.
  void imagensDeProdutoEGrupo()
  {
    QSqlDatabase &db = fDb.Conexao();
    QImage vermelha(8, 8, QImage::Format_RGB32);
    vermelha.fill(Qt::red);
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("foto (1)#.jpg"));
    QVERIFY(vermelha.save(arquivo, "JPG"));

    SalvarImagemArquivo("10", arquivo, false, db);
    SalvarImagem("10", vermelha, true, db, true);
    SalvarImagem("10", vermelha, true, db, true);
    QCOMPARE(ValorConfig(db, "SELECT nome FROM produtos_imagem WHERE idProduto = 10"), QStringLiteral("foto 1.jpg"));
    QCOMPARE(ValorConfig(db, "SELECT COUNT(*) FROM grupo_produtos_imagem WHERE nome = 'webcam'"), QStringLiteral("2"));
    const QImage lida = GetImagem("10", false, db);
    QCOMPARE(lida.size(), QSize(8, 8));
    // JPEG is lossy, so red is only required to be strong, not exactly 255.
    QVERIFY(qRed(lida.pixel(4, 4)) > 200);

    // Replacing the group's pictures leaves the product's alone.
    SalvarImagem("10", vermelha, true, db, false);
    QCOMPARE(ValorConfig(db, "SELECT COUNT(*) FROM grupo_produtos_imagem"), QStringLiteral("1"));
    QCOMPARE(ValorConfig(db, "SELECT COUNT(*) FROM produtos_imagem"), QStringLiteral("1"));
    QVERIFY(GetImagem("11", false, db).isNull());
    QVERIFY_THROWS_EXCEPTION(Exception, GetImagem(QString(), false, db));
    QVERIFY_THROWS_EXCEPTION(Exception, SalvarImagemArquivo("10", QString(), false, db));

    // A large noisy picture at quality 100 compresses badly and makes a big file, which must be
    // refused with the stored picture left in place. The largest product, 1499 * 104729, is about
    // 157 million and fits an int.
    QImage grande(1500, 1500, QImage::Format_RGB32);
    for (int y = 0; y < grande.height(); ++y)
      for (int x = 0; x < grande.width(); ++x)
        grande.setPixel(x, y, qRgb((x * 7919) % 256, (y * 104729) % 256, (x * y) % 256));
    QVERIFY(grande.save(pasta.filePath("grande.jpg"), "JPG", 100));
    QVERIFY_THROWS_EXCEPTION(Exception, SalvarImagemArquivo("10", pasta.filePath("grande.jpg"), false, db));
    QCOMPARE(ValorConfig(db, "SELECT nome FROM produtos_imagem WHERE idProduto = 10"), QStringLiteral("foto 1.jpg"));
    // init does not clear the picture tables, so the rows are undone here.
    db.rollback();
  }

  // Known errors are shown to the operator in translated form, and others are raised. The date
  // phrase is found whatever its case and only that phrase is replaced, so the value before it and
  // the word after it remain. The guard collects the dialog texts in order instead of waiting for
  // an operator.
  void erroDeGravacaoTraduzido()
  {
    DialogosRoteiro::Guarda op;
    TratarErroGravacao(QStringLiteral("Duplicate entry '1' for key 'PRIMARY'"));
    TratarErroGravacao(QStringLiteral("'31/02' IS NOT A VALID DATE here"));
    QCOMPARE(op->Textos({"Mensagem"}),
             (QStringList{"Já existe um registro com esse código.", "'31/02' não é uma data válida. here"}));
    QVERIFY_THROWS_EXCEPTION(Exception, TratarErroGravacao(QStringLiteral("Lock wait timeout")));
  }
};

VZ_TEST(TestConfiguracoes)
#include "tst_Configuracoes.moc"
