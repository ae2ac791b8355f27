#include "support/ApoioDados.h"
#include "support/ApoioEstacoes.h"
#include "support/ApoioSchema.h"
#include "support/VzTest.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;

namespace pedacosnomes {

// The pieces of the names made again, here, from the names as the server holds them: from each
// character that is not a blank to the name's end, counted in characters as the server counts.
QString PedacosRefeitos(QSqlDatabase &db)
{
  QSqlQuery q(db);
  if (!q.exec(u"SELECT idProduto, nome FROM produtos WHERE nome IS NOT NULL ORDER BY idProduto"_s)) {
    QTest::qFail(qPrintable(q.lastError().text()), __FILE__, __LINE__);
    return {};
  }
  QStringList linhas;
  while (q.next()) {
    const QList<uint> nome = q.value(1).toString().toUcs4();
    for (qsizetype i = 0; i < nome.size(); ++i)
      if (nome.at(i) != u' ')
        linhas << u"%1:%2:%3"_s.arg(q.value(0).toString())
                      .arg(i + 1)
                      .arg(QString::fromUcs4(reinterpret_cast<const char32_t *>(nome.constData()) + i, nome.size() - i));
  }
  return linhas.join(u'|');
}

const QString kPedacosGuardados =
    u"SELECT idProduto, posicao, pedaco FROM produtos_nome_pedacos ORDER BY idProduto, posicao"_s;

// Products whose names try the pieces: accents, a four-byte character, blanks at the ends and
// doubled, LIKE's own characters, a name of the whole width, an empty name and none.
const QString kProdutos =
    u"INSERT INTO produtos (idProduto, idgrupoProduto, nome, valVenda, status, tpOpcional) VALUES "
    "(1, 1, 'ÁGUA MINERAL SEM GÁS', 2, 'A', 'N'), (2, 1, 'pão de queijo', 3, 'A', 'N'), "
    "(3, 1, ' CAFÉ  COM LEITE ', 4, 'A', 'N'), (4, 1, 'SUCO 100% UVA_TINTA', 5, 'A', 'N'), "
    "(5, 1, 'PIZZA 🍕 GRANDE', 6, 'A', 'N'), (6, 1, REPEAT('X', 60), 7, 'A', 'N'), "
    "(7, 1, '', 8, 'A', 'N'), (8, 1, NULL, 9, 'A', 'N')"_s;

} // namespace pedacosnomes

using namespace pedacosnomes;

// The pieces of the product names kept by their triggers, on a database built with change capture
// and on one built without (the capture triggers stand beside them): every case runs on both.
// Whatever writes the products, the pieces kept must always be those made again from the names.
class TestPedacosNomesProdutos : public QObject
{
  Q_OBJECT

  QTemporaryDir fHome;
  vztest::TestDb fDb;
  QString fBancoCaptura;
  QSqlDatabase fSemCaptura;
  QSqlDatabase fComCaptura;
  // The database of the running case.
  QString fBanco;
  QSqlDatabase fCon;

  QVariant Sql(const QString &sql) { return ValorSql(fCon, sql); }
  void CompararComOsNomes() { QCOMPARE(Linhas(fCon, kPedacosGuardados), PedacosRefeitos(fCon)); }

  // A case of a table, once per installation; the first column says which.
  template <typename... T>
  static void Caso(const char *nome, const T &...valores)
  {
    for (const bool captura : {true, false})
      ((QTest::addRow("%s, %s", nome, captura ? "com captura" : "sem captura") << captura) << ... << valores);
  }
  // The running case's database, with its products written.
  void Preparar()
  {
    QFETCH(bool, captura);
    fBanco = captura ? fBancoCaptura : fDb.Nome();
    fCon = captura ? fComCaptura : fSemCaptura;
    // The product groups are not what the pieces test.
    Sql(u"SET foreign_key_checks = 0"_s);
    Sql(kProdutos);
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    qputenv("VZ_HOME", fHome.path().toUtf8());
    fDb.Apagar();
    fBancoCaptura = fDb.Nome() + u"_captura"_s;
    vztest::TestDb::ExecAdmin(u"DROP DATABASE IF EXISTS `"_s + fBancoCaptura + u'`');
    SchemaPronto(fDb.Nome(), false);
    SchemaPronto(fBancoCaptura, true);
    fSemCaptura = AbrirConexao(fDb.Parametros());
    fComCaptura = AbrirConexao(vztest::TestDb::Parametros(fBancoCaptura));
  }
  void cleanupTestCase()
  {
    for (QSqlDatabase *c : {&fSemCaptura, &fComCaptura})
      if (c->isValid())
        FecharConexao(*c);
    if (!fBancoCaptura.isEmpty())
      vztest::TestDb::ExecAdmin(u"DROP DATABASE IF EXISTS `"_s + fBancoCaptura + u'`');
  }
  void cleanup()
  {
    if (!fCon.isValid())
      return;
    fCon.rollback();
    Sql(u"SET @exec_trigger = NULL"_s);
    Sql(u"DELETE FROM produtos"_s);
    // The stock rows the products' own trigger makes: a key changed with the keys' checks off
    // leaves them behind.
    Sql(u"DELETE FROM produtos_estoque"_s);
    fCon.commit();
  }

  // Every way the programs write products (a form's insert and post, an import, a copy, the
  // price grid's statement over many rows, a delete), edits that change only what the name's
  // collation takes for no change, and writes in bulk mode.
  void pedacosSeguemCadaEscrita_data()
  {
    QTest::addColumn<bool>("captura");
    QTest::addColumn<QStringList>("comandos");
    Caso("products written", QStringList{});
    Caso("renamed", QStringList{u"UPDATE produtos SET nome = 'AGUA COM GAS' WHERE idProduto = 1"_s});
    Caso("case only", QStringList{u"UPDATE produtos SET nome = UPPER(nome) WHERE idProduto = 2"_s});
    Caso("accents only", QStringList{u"UPDATE produtos SET nome = 'AGUA MINERAL SEM GAS' WHERE idProduto = 1"_s});
    Caso("blank added at the end", QStringList{u"UPDATE produtos SET nome = CONCAT(nome, '  ') WHERE idProduto = 2"_s});
    Caso("name cleared", QStringList{u"UPDATE produtos SET nome = NULL WHERE idProduto IN (1, 2)"_s,
                                     u"UPDATE produtos SET nome = '' WHERE idProduto = 3"_s});
    Caso("name given", QStringList{u"UPDATE produtos SET nome = 'BOLO' WHERE idProduto = 8"_s,
                                   u"UPDATE produtos SET nome = 'TORTA' WHERE idProduto = 7"_s});
    Caso("key changed", QStringList{u"UPDATE produtos SET idProduto = 99 WHERE idProduto = 1"_s});
    Caso("key and name changed", QStringList{u"UPDATE produtos SET idProduto = 98, nome = 'NOVO' WHERE idProduto = 2"_s});
    Caso("other column only", QStringList{u"UPDATE produtos SET valVenda = valVenda + 1"_s});
    Caso("every name by one statement", QStringList{u"UPDATE produtos SET nome = LEFT(CONCAT('NOVO ', nome), 60)"_s});
    Caso("names from a joined list, as the price grid writes",
         QStringList{u"UPDATE produtos p JOIN (WITH v (id, nome) AS (VALUES (1, 'UM'), (4, 'QUATRO'), (6, 'SEIS')) "
                     "SELECT * FROM v) v ON v.id = p.idProduto SET p.nome = v.nome"_s});
    Caso("deleted", QStringList{u"DELETE FROM produtos WHERE idProduto IN (1, 5)"_s});
    Caso("every product deleted", QStringList{u"DELETE FROM produtos"_s});
    Caso("copied", QStringList{u"INSERT INTO produtos (idProduto, idgrupoProduto, nome, valVenda, status, tpOpcional) "
                                "SELECT idProduto + 100, idgrupoProduto, nome, valVenda, status, tpOpcional FROM produtos"_s});
    Caso("inserted or updated", QStringList{u"INSERT INTO produtos (idProduto, idgrupoProduto, nome, valVenda) VALUES (2, 1, 'PÃO', 1), "
                                             "(51, 1, 'NOVO', 1) ON DUPLICATE KEY UPDATE nome = VALUES(nome)"_s});
    Caso("bulk mode", QStringList{u"SET @exec_trigger = 1"_s,
                                  u"INSERT INTO produtos (idProduto, idgrupoProduto, nome, valVenda) VALUES "
                                   "(60, 1, 'CARGA EM LOTE', 1)"_s,
                                  u"UPDATE produtos SET nome = 'LOTE' WHERE idProduto = 1"_s,
                                  u"DELETE FROM produtos WHERE idProduto = 2"_s});
    Caso("rename given up", QStringList{u"COMMIT"_s, u"UPDATE produtos SET nome = 'DESFEITO' WHERE idProduto = 1"_s,
                                        u"DELETE FROM produtos WHERE idProduto = 2"_s, u"ROLLBACK"_s});
  }
  void pedacosSeguemCadaEscrita()
  {
    Preparar();
    QFETCH(QStringList, comandos);
    for (const QString &c : comandos)
      Sql(c);
    CompararComOsNomes();
    QVERIFY(fCon.commit());
    CompararComOsNomes();
  }

  // Two stations write products at the same moment, each on its own connection, released
  // together: inserts, renames and deletes of their own products and of the same ones, each
  // committed. The pieces are those of the names afterwards.
  void duasEstacoesAoMesmoTempo_data()
  {
    QTest::addColumn<bool>("captura");
    Caso("two stations");
  }
  void duasEstacoesAoMesmoTempo()
  {
    Preparar();
    QVERIFY(fCon.commit());
    const auto erros = vztest::EstacoesJuntas(vztest::TestDb::Parametros(fBanco), [](int n, const auto &sql, const auto &confirmar) {
      for (int i = 1; i <= 30; ++i) {
        const int id = 1000 * (n + 1) + i;
        sql(u"INSERT INTO produtos (idProduto, idgrupoProduto, nome, valVenda) VALUES (%1, 1, 'ESTACAO %2 ITEM %3', 1)"_s
                .arg(id)
                .arg(n)
                .arg(i));
        confirmar();
        if (i % 3 == 0) {
          sql(u"UPDATE produtos SET nome = 'RENOMEADO %1 %2' WHERE idProduto IN (%3, %4)"_s.arg(n).arg(i).arg(id).arg(1 + i % 6));
          confirmar();
        }
        if (i % 5 == 0) {
          sql(u"DELETE FROM produtos WHERE idProduto = %1"_s.arg(id - 1));
          confirmar();
        }
      }
    });
    QCOMPARE(erros[0], QString());
    QCOMPARE(erros[1], QString());
    QCOMPARE(Sql(u"SELECT COUNT(*) FROM produtos WHERE idProduto > 1000"_s).toInt(), 2 * (30 - 6));
    CompararComOsNomes();
  }

  // A station holds a product insert and a rename open, as a form in edition does: another
  // station's inserts, renames, copies and deletes of other products wait on none of its rows
  // (the other gives up at once on any lock wait) and every piece is right once both commit.
  void escritorComTransacaoAberta_data()
  {
    QTest::addColumn<bool>("captura");
    Caso("a writer holding its transaction open");
  }
  void escritorComTransacaoAberta()
  {
    Preparar();
    QVERIFY(fCon.commit());
    QSqlDatabase aberta = AbrirConexao(vztest::TestDb::Parametros(fBanco));
    QVERIFY(Executar(aberta, u"SET foreign_key_checks = 0"_s));
    QVERIFY(Executar(aberta, u"INSERT INTO produtos (idProduto, idgrupoProduto, nome, valVenda) VALUES "
                             "(40, 1, 'PRODUTO EM EDICAO', 1)"_s));
    QVERIFY(Executar(aberta, u"UPDATE produtos SET nome = 'ÁGUA EM EDICAO' WHERE idProduto = 1"_s));
    Sql(u"SET SESSION innodb_lock_wait_timeout = 1"_s);
    for (const QString &c : {u"INSERT INTO produtos (idProduto, idgrupoProduto, nome, valVenda) VALUES "
                             "(41, 1, 'PRODUTO EM EDICAO', 1)"_s,
                             u"UPDATE produtos SET nome = 'ÁGUA EM EDICAO' WHERE idProduto = 2"_s,
                             u"INSERT INTO produtos (idProduto, idgrupoProduto, nome, valVenda) "
                             "SELECT 42, idgrupoProduto, nome, valVenda FROM produtos WHERE idProduto = 3"_s,
                             u"DELETE FROM produtos WHERE idProduto = 4"_s}) {
      QSqlQuery q(fCon);
      QVERIFY2(q.exec(c), qPrintable(c + u": "_s + q.lastError().text()));
    }
    QVERIFY(fCon.commit());
    Sql(u"SET SESSION innodb_lock_wait_timeout = DEFAULT"_s);
    QVERIFY(aberta.commit());
    FecharConexao(aberta);
    CompararComOsNomes();
  }

  // A database older than the pieces (its products written with no trigger to keep them), and a
  // database whose products' own table is upgraded (the build drops every trigger of that table
  // first): after the build the pieces are those of the names, and the triggers keep them.
  void atualizacaoDoBanco_data()
  {
    QTest::addColumn<bool>("captura");
    QTest::addColumn<bool>("semTabela");
    Caso("database before the pieces", true);
    Caso("products' own table upgraded", false);
  }
  void atualizacaoDoBanco()
  {
    Preparar();
    QFETCH(bool, captura);
    QFETCH(bool, semTabela);
    QVERIFY(fCon.commit());
    if (semTabela) {
      for (const QString &g : {u"produtos_nome_pedacos_insert_tr"_s, u"produtos_nome_pedacos_update_tr"_s,
                               u"produtos_nome_pedacos_delete_tr"_s})
        Sql(u"DROP TRIGGER IF EXISTS "_s + g);
      Sql(u"DROP TABLE produtos_nome_pedacos"_s);
      Sql(u"UPDATE configuracoes SET valor = valor - 1 WHERE grupo = 'MYSQL' AND chave = 'VERSAO_BD'"_s);
      Sql(u"DELETE FROM configuracoes WHERE grupo = 'MYSQL' AND chave = 'VERSAO_BD_PRODUTOS_NOME_PEDACOS'"_s);
      Sql(u"INSERT INTO produtos (idProduto, idgrupoProduto, nome, valVenda) VALUES (70, 1, 'SEM GATILHO', 1)"_s);
      Sql(u"UPDATE produtos SET nome = 'RENOMEADO SEM GATILHO' WHERE idProduto = 1"_s);
    } else {
      Sql(u"UPDATE configuracoes SET valor = valor - 1 WHERE grupo = 'MYSQL' AND chave = 'VERSAO_BD'"_s);
      Sql(u"UPDATE configuracoes SET valor = valor - 1 WHERE grupo = 'MYSQL' AND chave = 'VERSAO_BD_PRODUTOS'"_s);
    }
    QVERIFY(fCon.commit());

    ConstruirSchema(fBanco, captura);

    CompararComOsNomes();
    QVERIFY(!Linhas(fCon, kPedacosGuardados).isEmpty());
    Sql(u"INSERT INTO produtos (idProduto, idgrupoProduto, nome, valVenda) VALUES (71, 1, 'DEPOIS DA ATUALIZACAO', 1)"_s);
    Sql(u"UPDATE produtos SET nome = 'OUTRO NOME' WHERE idProduto = 2"_s);
    Sql(u"DELETE FROM produtos WHERE idProduto = 3"_s);
    CompararComOsNomes();
  }
};

VZ_TEST(TestPedacosNomesProdutos)
#include "tst_PedacosNomesProdutos.moc"
