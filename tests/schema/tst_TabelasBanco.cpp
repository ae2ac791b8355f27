#include "schema/DefVRZM.h"
#include "schema/Registro.h"
#include "schema/SequenciasChaves.h"
#include "support/TestDb.h"
#include "support/VzTest.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <map>

namespace {

QSqlQuery ExecTabela(QSqlDatabase &db, const QString &sql)
{
  QSqlQuery q(db);
  if (!q.exec(sql))
    QTest::qFail(qPrintable(sql + u": " + q.lastError().text()), __FILE__, __LINE__);
  return q;
}

QString TextoConsulta(QSqlDatabase &db, const QString &sql)
{
  QSqlQuery q = ExecTabela(db, sql);
  return q.next() ? q.value(0).toString() : QString();
}

// The server's error code of a statement expected to fail (0 when it ran).
int Erro(QSqlDatabase &db, const QString &sql)
{
  QSqlQuery q(db);
  if (q.exec(sql))
    return 0;
  return q.lastError().nativeErrorCode().toInt();
}

QString TipoEsperado(TTipo t)
{
  switch (t) {
  case tpInteger: case tpSmallInt: return QStringLiteral("int");
  case tpString: return QStringLiteral("varchar");
  case tpBigInt: return QStringLiteral("bigint");
  case tpFloat: return QStringLiteral("float");
  case tpDecimal: return QStringLiteral("decimal");
  case tpBool: case tpTinyInt: return QStringLiteral("tinyint");
  case tpDate: return QStringLiteral("date");
  case tpTime: return QStringLiteral("time");
  case tpText: return QStringLiteral("text");
  case tpMediumText: return QStringLiteral("mediumtext");
  case tpDateTime: return QStringLiteral("datetime");
  case tpTimeStampUp: return QStringLiteral("timestamp");
  case tpLogBlob: return QStringLiteral("longblob");
  }
  return {};
}

QString AcaoEsperada(TOption o)
{
  switch (o) {
  case NoAction: return QStringLiteral("NO ACTION");
  case Cascade: return QStringLiteral("CASCADE");
  case SetNull: return QStringLiteral("SET NULL");
  case Restrict: case SetDefault: return QStringLiteral("RESTRICT");
  }
  return {};
}

} // namespace

// A new database built from the registered definitions, read back from the server's catalogue.
class TstTabelasBanco : public QObject
{
  Q_OBJECT

  vztest::TestDb fDb;
  std::vector<TTabelaRegistrada> fRegistro;

  QString Banco() const { return fDb.Nome(); }
  QSqlDatabase &Con() { return fDb.Conexao(); }

  void Construir()
  {
    Con().commit(); // nothing of ours may hold a table while the build alters it
    TDefVRZM def(Con(), false);
    def.CriarBD();
  }

  std::map<QString, QString> CreateTables()
  {
    std::map<QString, QString> r;
    for (const auto &e : fRegistro) {
      QSqlQuery q = ExecTabela(Con(), u"SHOW CREATE TABLE `" + e.Tabela->Nome() + u'`');
      q.next();
      r[e.Tabela->Nome()] = q.value(1).toString();
    }
    Con().commit();
    return r;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fRegistro = TabelasRegistradas(false, QSqlDatabase());
    fDb.Criar();
    Construir();
  }
  void cleanupTestCase()
  {
    if (vztest::TestDb::Disponivel())
      fDb.Apagar();
  }

  // Exactly the registered tables, all InnoDB but the key reservations, and utf8mb4.
  void somenteAsTabelasRegistradas()
  {
    QSet<QString> esperadas;
    for (const auto &e : fRegistro)
      esperadas << e.Tabela->Nome();
    QSet<QString> achadas;
    QSqlQuery q = ExecTabela(Con(), u"SELECT TABLE_NAME, TABLE_TYPE, ENGINE, TABLE_COLLATION FROM information_schema.TABLES "
                              u"WHERE TABLE_SCHEMA = '" + Banco() + u'\'');
    QSet<QString> sequencias;
    while (q.next()) {
      const QString nome = q.value(0).toString();
      // The key sequences of the tables that have one, beside the tables.
      if (q.value(1).toString() == u"SEQUENCE") {
        sequencias << nome;
        continue;
      }
      achadas << nome;
      QCOMPARE(q.value(1).toString(), QStringLiteral("BASE TABLE"));
      // Key reservations must outlive a rollback: that one table is not transactional.
      if (nome == u"chaves_reservadas")
        QVERIFY2(q.value(2).toString() == u"Aria" || q.value(2).toString() == u"MyISAM", qPrintable(q.value(2).toString()));
      else
        QCOMPARE(q.value(2).toString(), QStringLiteral("InnoDB"));
      QVERIFY2(q.value(3).toString().startsWith(u"utf8mb4_"), qPrintable(nome + u' ' + q.value(3).toString()));
    }
    QCOMPARE(achadas.size(), 110);
    QCOMPARE(achadas, esperadas);
    QSet<QString> chaves;
    for (const auto &[tabela, campo] : TabelasComSequencia())
      chaves << SequenciaDaTabela(tabela);
    QCOMPARE(sequencias, chaves);
  }

  void versoesGravadas()
  {
    QCOMPARE(TextoConsulta(Con(), "SELECT valor FROM configuracoes WHERE grupo = 'MYSQL' AND chave = 'VERSAO_BD'"),
             QStringLiteral("347"));
    QCOMPARE(TextoConsulta(Con(), "SELECT valor FROM configuracoes WHERE grupo = 'MYSQL' AND chave = 'VERSAO_BD_VENDAS'"),
             QStringLiteral("22"));
    for (const auto &e : fRegistro)
      QCOMPARE(TextoConsulta(Con(), u"SELECT valor FROM configuracoes WHERE grupo = 'MYSQL' AND chave = 'VERSAO_BD_" +
                                e.Tabela->Nome().toUpper() + u'\''),
               QString::number(e.Tabela->Versao()));
    QCOMPARE(TDefVRZM::VersaoBDPrograma(), 347);
  }

  void colunasDasTabelasGrandes_data()
  {
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<int>("colunas");
    QTest::newRow("vendas") << "vendas" << 64;
    QTest::newRow("itens_vendas") << "itens_vendas" << 44;
    QTest::newRow("produtos") << "produtos" << 92;
    QTest::newRow("itens") << "itens" << 98;
    QTest::newRow("movimentacao") << "movimentacao" << 92;
  }
  void colunasDasTabelasGrandes()
  {
    QFETCH(QString, tabela);
    QTEST(TextoConsulta(Con(), u"SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = '" + Banco() +
                           u"' AND TABLE_NAME = '" + tabela + u'\'')
              .toInt(),
          "colunas");
  }

  // Every column of every table against its definition: order, type, size, sign, nullability,
  // auto-increment and comment. Two columns are converted by upgrade steps right after a new
  // database is created (checked with those steps) and differ from their definitions.
  void colunasConformeDefinicoes()
  {
    const QStringList convertidas{QStringLiteral("entrega_itens.nome"), QStringLiteral("produtos_tamanho.valor")};
    for (const auto &e : fRegistro) {
      const TTabela &t = *e.Tabela;
      QSqlQuery q = ExecTabela(Con(), u"SELECT COLUMN_NAME, DATA_TYPE, COLUMN_TYPE, IS_NULLABLE, EXTRA, COLUMN_COMMENT, "
                                u"CHARACTER_MAXIMUM_LENGTH, NUMERIC_PRECISION, NUMERIC_SCALE "
                                u"FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = '" + Banco() +
                                    u"' AND TABLE_NAME = '" + t.Nome() + u"' ORDER BY ORDINAL_POSITION");
      size_t n = 0;
      while (q.next()) {
        QVERIFY2(n < t.Campos().size(), qPrintable(t.Nome()));
        const TCampo &c = *t.Campos()[n++];
        const QString onde = t.Nome() + u'.' + c.Nome();
        QCOMPARE(q.value(0).toString(), c.Nome());
        if (convertidas.contains(onde))
          continue;
        // In four-byte characters a text longer than 16,383 passes VARCHAR's 65,535 bytes: the
        // server keeps it as MEDIUMTEXT, which holds as many characters.
        const bool longo = c.Tipo() == tpString && c.Tamanho() > 16383;
        QVERIFY2(q.value(1).toString() == (longo ? QStringLiteral("mediumtext") : TipoEsperado(c.Tipo())),
                 qPrintable(onde + u' ' + q.value(1).toString()));
        QVERIFY2(q.value(2).toString().endsWith(u" unsigned") == c.SemSinal(), qPrintable(onde));
        const bool anulavel = c.Obrigatoriedade() == Nulo && !c.ChavePrimaria();
        QVERIFY2((q.value(3).toString() == u"YES") == anulavel, qPrintable(onde));
        QVERIFY2(q.value(4).toString().contains(u"auto_increment") == (c.Obrigatoriedade() == AutoInc),
                 qPrintable(onde));
        QVERIFY2(q.value(5).toString() == c.Comentario(), qPrintable(onde));
        if (c.Tipo() == tpString && !longo)
          QVERIFY2(q.value(6).toInt() == c.Tamanho(), qPrintable(onde));
        if (c.Tipo() == tpDecimal)
          QVERIFY2(q.value(7).toInt() == c.Tamanho() && q.value(8).toInt() == c.Decimais(), qPrintable(onde));
        if (c.Tipo() == tpSmallInt)
          QVERIFY2(q.value(2).toString().startsWith(u"int(4)"), qPrintable(onde));
      }
      QVERIFY2(n == t.Campos().size(), qPrintable(t.Nome()));
    }
    Con().commit();
  }

  // Types and defaults as the server shows them.
  void tiposEPadroes_data()
  {
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("padrao");
    QTest::newRow("vendas.tipo") << "vendas" << "tipo" << "varchar(3)" << "'NOR'";
    QTest::newRow("vendas.comissao") << "vendas" << "comissao" << "decimal(8,2) unsigned" << "0.00";
    QTest::newRow("vendas.latitude") << "vendas" << "latitude" << "decimal(10,7)" << "0.0000000";
    QTest::newRow("vendas.idVenda") << "vendas" << "idVenda" << "bigint(20) unsigned" << "";
    QTest::newRow("itens_vendas.idItem") << "itens_vendas" << "idItem" << "int(4) unsigned" << "";
    QTest::newRow("itens_vendas.idPizza") << "itens_vendas" << "idPizza" << "int(4) unsigned" << "0";
    QTest::newRow("itens_vendas.cobrarTaxaServico") << "itens_vendas" << "cobrarTaxaServico" << "varchar(1)"
                                                    << "'S'";
    QTest::newRow("produtos.exIPI") << "produtos" << "exIPI" << "varchar(2)" << "'0'";
    QTest::newRow("produtos.comb_pGLP") << "produtos" << "comb_pGLP" << "decimal(7,4) unsigned" << "0.0000";
    QTest::newRow("grupo_produtos.ipImpressora") << "grupo_produtos" << "ipImpressora" << "varchar(40)" << "' '";
    QTest::newRow("movimentacao.codPais") << "movimentacao" << "codPais" << "varchar(4)" << "'1058'";
    QTest::newRow("movimentacao.xml") << "movimentacao" << "xml" << "longblob" << "";
    QTest::newRow("movimentacao.infCpl") << "movimentacao" << "infCpl" << "varchar(5000)" << "";
    QTest::newRow("itens.orig") << "itens" << "orig" << "int(4)" << "0";
    QTest::newRow("itens_grade.qtde") << "itens_grade" << "qtde" << "int(10) unsigned" << "0";
    QTest::newRow("aidfs.numFinal") << "aidfs" << "numFinal" << "int(10) unsigned" << "99999999";
    QTest::newRow("faixa_preco.percentual") << "faixa_preco" << "percentual" << "decimal(7,2)" << "0.00";
    QTest::newRow("contas.dtUltimaAlteracao") << "contas" << "dtUltimaAlteracao" << "timestamp"
                                              << "current_timestamp()";
    QTest::newRow("comissoes.dtFechamento") << "comissoes" << "dtFechamento" << "datetime" << "";
    QTest::newRow("promocao.idPromocao") << "promocao" << "idPromocao" << "int(11)" << "";
  }
  void tiposEPadroes()
  {
    QFETCH(QString, tabela);
    QFETCH(QString, coluna);
    QSqlQuery q = ExecTabela(Con(), u"SELECT COLUMN_TYPE, COALESCE(COLUMN_DEFAULT, 'NULL') FROM information_schema.COLUMNS "
                              u"WHERE TABLE_SCHEMA = '" + Banco() + u"' AND TABLE_NAME = '" + tabela +
                                  u"' AND COLUMN_NAME = '" + coluna + u'\'');
    QVERIFY(q.next());
    QTEST(q.value(0).toString(), "tipo");
    const QString padrao = q.value(1).toString();
    QTEST(padrao == u"NULL" ? QString() : padrao, "padrao");
  }

  // Every declared foreign key with its column pair and actions, and no other.
  void chavesEstrangeiras()
  {
    std::map<QString, QStringList> achadas; // "table.key" -> master, update, delete, column, master column
    QSqlQuery q = ExecTabela(Con(), u"SELECT r.TABLE_NAME, r.CONSTRAINT_NAME, r.REFERENCED_TABLE_NAME, r.UPDATE_RULE, "
                              u"r.DELETE_RULE, k.COLUMN_NAME, k.REFERENCED_COLUMN_NAME "
                              u"FROM information_schema.REFERENTIAL_CONSTRAINTS r "
                              u"JOIN information_schema.KEY_COLUMN_USAGE k ON k.CONSTRAINT_SCHEMA = r.CONSTRAINT_SCHEMA "
                              u"AND k.TABLE_NAME = r.TABLE_NAME AND k.CONSTRAINT_NAME = r.CONSTRAINT_NAME "
                              u"WHERE r.CONSTRAINT_SCHEMA = '" + Banco() + u'\'');
    while (q.next())
      achadas[q.value(0).toString() + u'.' + q.value(1).toString()] =
          QStringList{q.value(2).toString(), q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                      q.value(6).toString().toLower()};
    QCOMPARE(int(achadas.size()), 78);
    for (const auto &e : fRegistro)
      for (const auto &fk : e.Tabela->ChavesEstrangeiras()) {
        const QString chave = e.Tabela->Nome() + u'.' + fk->Nome();
        QVERIFY2(achadas.count(chave), qPrintable(chave));
        QCOMPARE(achadas[chave], (QStringList{fk->TabelaMestre(), AcaoEsperada(fk->OnUpdate()),
                                              AcaoEsperada(fk->OnDelete()), fk->Par()->CampoDetalhe(),
                                              fk->Par()->CampoMestre().toLower()}));
      }
    Con().commit();
  }

  // The declared secondary indexes with their columns in order; the server adds only the indexes
  // that foreign keys need, under the keys' names.
  void indices()
  {
    std::map<QString, QStringList> achados;
    std::map<QString, bool> unicos;
    QSqlQuery q = ExecTabela(Con(), u"SELECT TABLE_NAME, INDEX_NAME, COLUMN_NAME, NON_UNIQUE FROM information_schema.STATISTICS "
                              u"WHERE TABLE_SCHEMA = '" + Banco() +
                                  u"' AND INDEX_NAME <> 'PRIMARY' ORDER BY TABLE_NAME, INDEX_NAME, SEQ_IN_INDEX");
    while (q.next()) {
      const QString nome = q.value(0).toString() + u'.' + q.value(1).toString();
      achados[nome] << q.value(2).toString();
      unicos[nome] = q.value(3).toInt() == 0;
    }
    QSet<QString> declarados, chaves;
    for (const auto &e : fRegistro) {
      for (const auto &i : e.Tabela->Indices()) {
        const QString nome = e.Tabela->Nome() + u'.' + i->Nome();
        declarados << nome;
        QVERIFY2(achados.count(nome), qPrintable(nome));
        QCOMPARE(achados[nome], i->Campos());
        QCOMPARE(unicos[nome], i->IndexKind() == ikUnique);
      }
      for (const auto &fk : e.Tabela->ChavesEstrangeiras())
        chaves << e.Tabela->Nome() + u'.' + fk->Nome();
    }
    QCOMPARE(declarados.size(), 47);
    for (const auto &[nome, colunas] : achados)
      QVERIFY2(declarados.contains(nome) || chaves.contains(nome), qPrintable(nome));
    Con().commit();
  }

  // A second build changes nothing, neither with the versions recorded nor when every version record
  // is gone and the build cleans up and recreates keys and indexes.
  void reconstrucaoNaoMudaNada()
  {
    const auto antes = CreateTables();
    Construir();
    QCOMPARE(CreateTables(), antes);

    ExecTabela(Con(), "DELETE FROM configuracoes WHERE grupo = 'MYSQL'");
    Construir();
    // Re-adding a dropped foreign key makes the server copy the table, and a copied table lists the
    // indexes that keys made for themselves after the declared ones: the same lines, in another order.
    const auto depois = CreateTables();
    for (const auto &[tabela, ddl] : antes) {
      QStringList a = ddl.split(u'\n'), b = depois.at(tabela).split(u'\n');
      a.sort();
      b.sort();
      QCOMPARE(b, a);
    }
    QCOMPARE(TextoConsulta(Con(), "SELECT valor FROM configuracoes WHERE grupo = 'MYSQL' AND chave = 'VERSAO_BD'"),
             QStringLiteral("347"));
    QCOMPARE(TextoConsulta(Con(), "SELECT COUNT(*) FROM caixas"), QStringLiteral("2"));
    Con().commit();
  }

  void comportamentoDasChaves()
  {
    QSqlDatabase &c = Con();
    ExecTabela(c, "INSERT INTO produtos (idProduto, nome) VALUES (501, 'PIZZA'), (502, 'BORDA'), (503, 'AGUA')");
    ExecTabela(c, "INSERT INTO tamanho (idTamanho, nome) VALUES (1, 'GRANDE')");

    // Deleting a sale deletes its items.
    ExecTabela(c, "INSERT INTO vendas (idVenda) VALUES (9001)");
    ExecTabela(c, "INSERT INTO itens_vendas (idVenda, idItem, idProduto) VALUES (9001, 1, 501), (9001, 2, 502)");
    QCOMPARE(Erro(c, "DELETE FROM vendas WHERE idVenda = 9001"), 0);
    QCOMPARE(TextoConsulta(c, "SELECT COUNT(*) FROM itens_vendas WHERE idVenda = 9001"), QStringLiteral("0"));

    // A product used by a movement item cannot be deleted.
    ExecTabela(c, "INSERT INTO movimentacao (idMovimentacao, dtMovimentacao, dtEmissao) VALUES (7001, '2026-01-02', "
            "'2026-01-02')");
    ExecTabela(c, "INSERT INTO itens (idMovimentacao, idItem, idProduto) VALUES (7001, 1, 503)");
    QCOMPARE(Erro(c, "DELETE FROM produtos WHERE idProduto = 503"), 1451);
    QCOMPARE(TextoConsulta(c, "SELECT COUNT(*) FROM produtos WHERE idProduto = 503"), QStringLiteral("1"));

    // Deleting a product removes its sizes, optionals, bar codes and pictures.
    ExecTabela(c, "INSERT INTO produtos_tamanho (idProduto, idTamanho, valor) VALUES (501, 1, 40)");
    ExecTabela(c, "INSERT INTO produtos_opcionais (idProduto, idOpcional) VALUES (501, 502), (503, 501)");
    ExecTabela(c, "INSERT INTO produtos_barras (idProduto, codBarras) VALUES (501, '7890000000017')");
    ExecTabela(c, "INSERT INTO produtos_imagem (idProduto, nome, base64) VALUES (501, 'pizza.png', 'iVBORw0KGgo=')");
    QCOMPARE(Erro(c, "DELETE FROM produtos WHERE idProduto = 501"), 0);
    QCOMPARE(TextoConsulta(c, "SELECT (SELECT COUNT(*) FROM produtos_tamanho) + (SELECT COUNT(*) FROM produtos_opcionais) + "
                      "(SELECT COUNT(*) FROM produtos_barras) + (SELECT COUNT(*) FROM produtos_imagem)"),
             QStringLiteral("0"));
    QCOMPARE(TextoConsulta(c, "SELECT COUNT(*) FROM tamanho"), QStringLiteral("1"));
    c.rollback();
  }
};

VZ_TEST(TstTabelasBanco)
#include "tst_TabelasBanco.moc"
