#include "support/ApoioDados.h"
#include "support/ApoioSchema.h"
#include "support/VzTest.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlRecord>
#include <QTest>
#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

QVariant Exec(QSqlDatabase &db, const QString &sql)
{
  QSqlQuery q(db);
  if (!q.exec(sql)) {
    QTest::qFail(qPrintable(sql + u": "_s + q.lastError().text()), __FILE__, __LINE__);
    return {};
  }
  if (q.isSelect())
    return q.next() ? q.value(0) : QVariant();
  return q.lastInsertId();
}

// A second connection to the test's database; its open work is rolled back when it goes.
struct OutraConexao
{
  QSqlDatabase db;
  explicit OutraConexao(const TParametrosConexao &p) : db(AbrirConexao(p)) {}
  ~OutraConexao()
  {
    db.rollback();
    FecharConexao(db);
  }
};

QString TextoSql(const QVariant &v) { return v.isNull() ? u"NULL"_s : u"'"_s + v.toString() + u'\''; }

} // namespace

// Stock totals kept by the triggers, built once with change capture and once without (the two
// installations of the same bodies). Each test works inside one transaction that cleanup() rolls
// back, unless it says otherwise.
class TestGatilhosEstoque : public QObject
{
  Q_OBJECT

protected:
  explicit TestGatilhosEstoque(bool sincronizar) : fSincronizar(sincronizar) {}

  const bool fSincronizar;
  QTemporaryDir fHome;
  vztest::TestDb fDb;
  QSqlDatabase fCon;

  QVariant Sql(const QString &sql) { return Exec(fCon, sql); }

  int Grupo(const QString &tipo)
  {
    return Sql(u"INSERT INTO grupo_produtos (descricao, tipo) VALUES ('G', '"_s + tipo + u"')"_s).toInt();
  }
  qint64 Produto(const QString &tpManufatura = u"T"_s, const QString &producaoMista = u"N"_s, int grupo = 1,
                 QSqlDatabase *db = nullptr)
  {
    return Exec(db ? *db : fCon, u"INSERT INTO produtos (nome, tpManufatura, producaoMista, idgrupoProduto) "
                                 "VALUES ('P', '%1', '%2', %3)"_s.arg(tpManufatura, producaoMista).arg(grupo))
        .toLongLong();
  }
  qint64 Grade(qint64 produto, QSqlDatabase *db = nullptr)
  {
    return Exec(db ? *db : fCon, u"INSERT INTO grade (idProduto, nome) VALUES (%1, 'G')"_s.arg(produto)).toLongLong();
  }
  int Local(QSqlDatabase *db = nullptr)
  {
    return Exec(db ? *db : fCon, u"INSERT INTO estoque (descricao) VALUES ('L')"_s).toInt();
  }
  void Composicao(qint64 composto, qint64 componente, const QString &qtde, const QVariant &idTamanho = QVariant())
  {
    Sql(u"INSERT INTO composicao (idComposto, idComponente, qtde, idTamanho) VALUES (%1, %2, %3, %4)"_s.arg(composto)
            .arg(componente)
            .arg(qtde, idTamanho.isNull() ? u"NULL"_s : idTamanho.toString()));
  }
  qint64 Movimento(const QString &stMov, const QString &modoMov, QSqlDatabase *db = nullptr)
  {
    return Exec(db ? *db : fCon, u"INSERT INTO movimentacao (stMov, modoMov, dtMovimentacao, dtEmissao) "
                                 "VALUES ('%1', '%2', CURDATE(), CURDATE())"_s.arg(stMov, modoMov))
        .toLongLong();
  }
  qint64 Item(qint64 mov, qint64 produto, const QString &qtde, int local = 1, const QVariant &codCfop = QVariant(),
              const QString &cancelado = u"N"_s, QSqlDatabase *db = nullptr)
  {
    return Exec(db ? *db : fCon,
                u"INSERT INTO itens (idMovimentacao, idItem, idProduto, qtde, idEstoque, codCfop, cancelado) "
                "VALUES (%1, 1, %2, %3, %4, %5, '%6')"_s.arg(mov)
                    .arg(produto)
                    .arg(qtde)
                    .arg(local)
                    .arg(TextoSql(codCfop), cancelado))
        .toLongLong();
  }
  qint64 ItemGrade(qint64 item, qint64 grade, int qtde)
  {
    return Sql(u"INSERT INTO itens_grade (idMovimentacaoItem, idGrade, qtde) VALUES (%1, %2, %3)"_s.arg(item)
                   .arg(grade)
                   .arg(qtde))
        .toLongLong();
  }
  void Emitir(qint64 mov, const QString &stMov = u"E"_s)
  {
    Sql(u"UPDATE movimentacao SET stMov = '%1' WHERE idMovimentacao = %2"_s.arg(stMov).arg(mov));
  }
  // A stock setting; an empty value removes its row.
  void Configurar(const QString &chave, const QString &valor)
  {
    Sql(u"DELETE FROM configuracoes WHERE grupo = 'ESTOQUE' AND chave = '"_s + chave + u'\'');
    if (!valor.isEmpty())
      Sql(u"INSERT INTO configuracoes (grupo, chave, valor) VALUES ('ESTOQUE', '%1', '%2')"_s.arg(chave, valor));
  }

  // Totals as the server prints them ("-2.000"); empty when the total row is missing.
  QString Total(qint64 produto, QSqlDatabase *db = nullptr)
  {
    return Exec(db ? *db : fCon, u"SELECT CAST(estoque AS CHAR) FROM produtos_estoque WHERE idProduto = %1"_s.arg(produto))
        .toString();
  }
  QString TotalLocal(qint64 produto, int local)
  {
    return Sql(u"SELECT CAST(estoque AS CHAR) FROM estoque_multiplo WHERE idProduto = %1 AND idEstoque = %2"_s
                   .arg(produto)
                   .arg(local))
        .toString();
  }
  QString TotalGrade(qint64 grade)
  {
    return Sql(u"SELECT CAST(estoque AS CHAR) FROM estoque_grade WHERE idGrade = %1"_s.arg(grade)).toString();
  }
  QString TotalLocalGrade(qint64 grade, int local)
  {
    return Sql(u"SELECT CAST(estoque AS CHAR) FROM estoque_multiplo_grade WHERE idGrade = %1 AND idEstoque = %2"_s
                   .arg(grade)
                   .arg(local))
        .toString();
  }
  int Composicoes(qint64 mov)
  {
    return Sql(u"SELECT COUNT(*) FROM itens_composicao WHERE idMovimentacao = %1"_s.arg(mov)).toInt();
  }

  // One document's fixture: a third-party product a with two grid entries, sold from place L; a
  // product of own production b made of c1 (2 each) and c2 (0.5 each), plus a service s and a
  // line for another size, which it does not consume.
  struct Documento
  {
    int L = 0;
    qint64 a = 0, g1 = 0, g2 = 0, b = 0, c1 = 0, c2 = 0, s = 0, mov = 0, ia = 0, ib = 0;
  };
  Documento Montar(const QString &stMov)
  {
    Documento d;
    d.L = Local();
    d.a = Produto();
    d.g1 = Grade(d.a);
    d.g2 = Grade(d.a);
    d.b = Produto(u"P"_s);
    d.c1 = Produto();
    d.c2 = Produto();
    d.s = Produto(u"T"_s, u"N"_s, Grupo(u"S"_s));
    Composicao(d.b, d.c1, u"2"_s);
    Composicao(d.b, d.c2, u"0.5"_s);
    Composicao(d.b, d.s, u"1"_s);
    Composicao(d.b, d.c1, u"10"_s, 7);
    d.mov = Movimento(stMov, u"S"_s);
    d.ia = Item(d.mov, d.a, u"5"_s, d.L);
    ItemGrade(d.ia, d.g1, 3);
    ItemGrade(d.ia, d.g2, 2);
    d.ib = Item(d.mov, d.b, u"2"_s);
    return d;
  }
  QString Quadro(const Documento &d)
  {
    return QStringList{u"a "_s + Total(d.a), u"a@L "_s + TotalLocal(d.a, d.L), u"a@1 "_s + TotalLocal(d.a, 1),
                       u"g1 "_s + TotalGrade(d.g1), u"g2 "_s + TotalGrade(d.g2),
                       u"g1@L "_s + TotalLocalGrade(d.g1, d.L), u"g2@L "_s + TotalLocalGrade(d.g2, d.L),
                       u"g1@1 "_s + TotalLocalGrade(d.g1, 1), u"b "_s + Total(d.b), u"c1 "_s + Total(d.c1),
                       u"c2 "_s + Total(d.c2), u"s "_s + Total(d.s), u"comp "_s + QString::number(Composicoes(d.mov))}
        .join(u" | "_s);
  }
  static QString Zerado()
  {
    return u"a 0.000 | a@L 0.000 | a@1 0.000 | g1 0.000 | g2 0.000 | g1@L 0.000 | g2@L 0.000 | g1@1 0.000 | "
           "b 0.000 | c1 0.000 | c2 0.000 | s 0.000 | comp 0"_s;
  }
  static QString Emitido()
  {
    return u"a -5.000 | a@L -5.000 | a@1 0.000 | g1 -3.000 | g2 -2.000 | g1@L -3.000 | g2@L -2.000 | g1@1 0.000 | "
           "b 0.000 | c1 -4.000 | c2 -1.000 | s 0.000 | comp 2"_s;
  }

  // What the stock tables and the schema's triggers hold, to compare two builds.
  QString Fotografia()
  {
    QStringList s;
    for (const char *t : {"estoque", "estoque_multiplo", "estoque_multiplo_grade", "estoque_grade", "produtos_estoque"})
      s << QString::fromLatin1(t) + u": "_s +
               Linhas(fCon, u"SELECT * FROM "_s + QString::fromLatin1(t) + u" ORDER BY 1"_s).remove(QRegularExpression(
                   u"\\d{4}-\\d\\d-\\d\\dT[\\d:.]+"_s)); // produtos_estoque.alterado
    s << Linhas(fCon, u"SELECT TRIGGER_NAME, CREATED FROM information_schema.TRIGGERS WHERE EVENT_OBJECT_SCHEMA = DATABASE() "
                      "ORDER BY 1"_s);
    return s.join(u'\n');
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    qputenv("VZ_HOME", fHome.path().toUtf8());
    fDb.Apagar();
    SchemaPronto(fDb.Nome(), fSincronizar);
    fCon = AbrirConexao(fDb.Parametros());
  }
  void cleanupTestCase()
  {
    if (fCon.isValid())
      FecharConexao(fCon);
  }
  void cleanup()
  {
    if (fCon.isValid())
      fCon.rollback();
  }

  // Runs first, on the database the first build made.
  void sementes()
  {
    // The first place, and the place totals made while there was no product yet.
    QCOMPARE(Linhas(fCon, u"SELECT idEstoque, status, descricao FROM estoque"_s), u"1:A:GERAL"_s);
    QCOMPARE(Linhas(fCon, u"SELECT idProduto, idEstoque, CAST(estoque AS CHAR) FROM estoque_multiplo"_s),
             u"NULL:1:0.000"_s);
    QCOMPARE(Linhas(fCon, u"SELECT idProduto, idEstoque, idGrade, CAST(estoque AS CHAR) FROM estoque_multiplo_grade"_s),
             u"NULL:1:NULL:0.000"_s);
    QCOMPARE(Linhas(fCon, u"SELECT COUNT(*) FROM produtos_estoque"_s), u"0"_s);
    QCOMPARE(Linhas(fCon, u"SELECT COUNT(*) FROM estoque_grade"_s), u"0"_s);

    const QString antes = Fotografia();
    fCon.rollback();
    ConstruirSchema(fDb.Nome(), fSincronizar);
    QCOMPARE(Fotografia(), antes);

    // Later products get their rows from their own trigger; rows lost meanwhile come back with the
    // next build, and a single place's totals are the product totals again.
    const qint64 p = Produto();
    const qint64 g = Grade(p);
    QCOMPARE(Linhas(fCon, u"SELECT idProduto, idEstoque FROM estoque_multiplo WHERE idProduto = %1"_s.arg(p)),
             u"%1:1"_s.arg(p));
    QCOMPARE(Linhas(fCon, u"SELECT idEstoque, idGrade FROM estoque_multiplo_grade WHERE idProduto = %1"_s.arg(p)),
             u"1:%1"_s.arg(g));
    Sql(u"UPDATE produtos_estoque SET estoque = 7 WHERE idProduto = %1"_s.arg(p));
    Sql(u"DELETE FROM estoque_grade WHERE idGrade = %1"_s.arg(g));
    fCon.commit();
    ConstruirSchema(fDb.Nome(), fSincronizar);
    QCOMPARE(TotalGrade(g), u"0.000"_s);
    QCOMPARE(TotalLocal(p, 1), u"7.000"_s);
    const QString depois = Fotografia();
    fCon.rollback();
    ConstruirSchema(fDb.Nome(), fSincronizar);
    QCOMPARE(Fotografia(), depois);
    fCon.rollback();
  }

  void documentoMontadoEmitidoCancelado()
  {
    const Documento d = Montar(u"M"_s);
    QCOMPARE(Quadro(d), Zerado());
    Emitir(d.mov);
    QCOMPARE(Quadro(d), Emitido());
    Emitir(d.mov, u"C"_s);
    QCOMPARE(Quadro(d), Zerado());
    // Issued again, then deleted: the items go by cascade and the movement undoes them.
    Emitir(d.mov);
    QCOMPARE(Quadro(d), Emitido());
    Sql(u"DELETE FROM movimentacao WHERE idMovimentacao = %1"_s.arg(d.mov));
    QCOMPARE(Quadro(d), Zerado());
  }

  void emitidoIgualAItensEmMovimentoEmitido()
  {
    // Issuing applies every item once: the same totals as items written into an issued movement.
    const Documento d = Montar(u"E"_s);
    QCOMPARE(Quadro(d), Emitido());
  }

  void chavesDaComposicaoNaParteDoServidor_data()
  {
    QTest::addColumn<QString>("stMov");
    QTest::newRow("item em movimento emitido") << u"E"_s;
    QTest::newRow("movimento emitido depois") << u"M"_s;
  }
  // Server 2 of 3: the composition rows the triggers write take keys of this server's share, each
  // new, and the connection keeps its own key step for what it inserts afterwards.
  void chavesDaComposicaoNaParteDoServidor()
  {
    QFETCH(QString, stMov);
    Sql(u"REPLACE INTO configuracoes (grupo, chave, valor) VALUES ('MYSQL', 'IDSERV', '2'), ('MYSQL', 'QTDESERV', '3')"_s);
    const Documento d = Montar(stMov);
    if (stMov != u"E")
      Emitir(d.mov);
    Sql(u"DELETE FROM configuracoes WHERE grupo = 'MYSQL' AND chave IN ('IDSERV', 'QTDESERV')"_s);
    QCOMPARE(Quadro(d), Emitido());
    QCOMPARE(Sql(u"SELECT CONCAT(COUNT(DISTINCT idItemComposicao), ':', SUM(MOD(idItemComposicao, 3) = 2)) "
                 "FROM itens_composicao WHERE idMovimentacao = %1"_s.arg(d.mov))
                 .toString(),
             u"2:2"_s);
    QCOMPARE(Sql(u"SELECT CONCAT(@@session.auto_increment_increment, ':', @@session.auto_increment_offset)"_s).toString(),
             u"1:1"_s);
  }

  void itemDeSaidaEmitidaAlterado_data()
  {
    QTest::addColumn<QString>("antes");
    QTest::addColumn<QString>("alteracao");
    QTest::addColumn<QString>("esperado");
    const QString emitido = Emitido();
    QTest::newRow("quantity 5 to 3")
        << QString() << u"UPDATE itens SET qtde = 3 WHERE idMovimentacaoItem = :ia"_s
        << QString(emitido).replace(u"a -5.000 | a@L -5.000"_s, u"a -3.000 | a@L -3.000"_s);
    QTest::newRow("quantity emptied, read as 0")
        << QString() << u"UPDATE itens SET qtde = NULL WHERE idMovimentacaoItem = :ia"_s
        << QString(emitido).replace(u"a -5.000 | a@L -5.000"_s, u"a 0.000 | a@L 0.000"_s);
    QTest::newRow("item cancelled")
        << QString() << u"UPDATE itens SET cancelado = 'S' WHERE idMovimentacaoItem = :ia"_s
        << u"a 0.000 | a@L 0.000 | a@1 0.000 | g1 0.000 | g2 0.000 | g1@L 0.000 | g2@L 0.000 | g1@1 0.000 | "
           "b 0.000 | c1 -4.000 | c2 -1.000 | s 0.000 | comp 2"_s;
    QTest::newRow("item deleted")
        << QString() << u"DELETE FROM itens WHERE idMovimentacaoItem = :ia"_s
        << u"a 0.000 | a@L 0.000 | a@1 0.000 | g1 0.000 | g2 0.000 | g1@L 0.000 | g2@L 0.000 | g1@1 0.000 | "
           "b 0.000 | c1 -4.000 | c2 -1.000 | s 0.000 | comp 2"_s;
    QTest::newRow("item moved to place 1")
        << QString() << u"UPDATE itens SET idEstoque = 1 WHERE idMovimentacaoItem = :ia"_s
        << u"a -5.000 | a@L 0.000 | a@1 -5.000 | g1 -3.000 | g2 -2.000 | g1@L 0.000 | g2@L 0.000 | g1@1 -3.000 | "
           "b 0.000 | c1 -4.000 | c2 -1.000 | s 0.000 | comp 2"_s;
    const QString semComposto = u"a -5.000 | a@L -5.000 | a@1 0.000 | g1 -3.000 | g2 -2.000 | g1@L -3.000 | "
                                "g2@L -2.000 | g1@1 0.000 | b 0.000 | c1 0.000 | c2 0.000 | s 0.000 | comp 0"_s;
    QTest::newRow("composed item cancelled")
        << QString() << u"UPDATE itens SET cancelado = 'S' WHERE idMovimentacaoItem = :ib"_s << semComposto;
    QTest::newRow("composed item deleted")
        << QString() << u"DELETE FROM itens WHERE idMovimentacaoItem = :ib"_s << semComposto;
    QTest::newRow("composed quantity 2 to 1")
        << QString() << u"UPDATE itens SET qtde = 1 WHERE idMovimentacaoItem = :ib"_s
        << QString(emitido).replace(u"c1 -4.000 | c2 -1.000"_s, u"c1 -2.000 | c2 -0.500"_s);
    QTest::newRow("cancelled item restored")
        << u"UPDATE itens SET cancelado = 'S' WHERE idMovimentacaoItem = :ia"_s
        << u"UPDATE itens SET cancelado = 'N' WHERE idMovimentacaoItem = :ia"_s << emitido;
  }
  void itemDeSaidaEmitidaAlterado()
  {
    QFETCH(QString, antes);
    QFETCH(QString, alteracao);
    QFETCH(QString, esperado);
    const Documento d = Montar(u"M"_s);
    Emitir(d.mov);
    for (const QString &sql : {antes, alteracao})
      if (!sql.isEmpty())
        Sql(QString(sql).replace(u":ia"_s, QString::number(d.ia)).replace(u":ib"_s, QString::number(d.ib)));
    QCOMPARE(Quadro(d), esperado);
  }

  void matrizProducao_data()
  {
    QTest::addColumn<QString>("calcular"); // CALCULAR_PRODUCAO_PROPRIA, empty: no row
    QTest::addColumn<QString>("modulo");   // MODULO_PRODUCAO, empty: no row
    QTest::addColumn<QString>("tpManufatura");
    QTest::addColumn<QString>("producaoMista");
    QTest::addColumn<QString>("modoMov");
    QTest::addColumn<QString>("produto");    // its own total after an item of 3
    QTest::addColumn<QString>("componente"); // 2 per unit
    //                                                  calc  module  manuf mixed mode   product    component
    QTest::newRow("sale, own, no settings")          << "" << ""  << "P" << "N" << "S" << "0.000"  << "-6.000";
    QTest::newRow("sale, own, settings N")           << "N" << "N" << "P" << "N" << "S" << "0.000"  << "-6.000";
    QTest::newRow("sale, own, own totals on")        << "S" << "N" << "P" << "N" << "S" << "-3.000" << "-6.000";
    QTest::newRow("sale, third party")               << "" << ""  << "T" << "N" << "S" << "-3.000" << "0.000";
    QTest::newRow("entry, own, module off")          << "" << ""  << "P" << "N" << "E" << "0.000"  << "0.000";
    QTest::newRow("entry, own, module off, mixed")   << "" << "N" << "P" << "S" << "E" << "0.000"  << "-6.000";
    QTest::newRow("sale, own, module on")            << "" << "S" << "P" << "N" << "S" << "0.000"  << "0.000";
    QTest::newRow("sale, own, module on, mixed")     << "" << "S" << "P" << "S" << "S" << "0.000"  << "-6.000";
    QTest::newRow("entry, own, module on")           << "" << "S" << "P" << "N" << "E" << "0.000"  << "-6.000";
    QTest::newRow("entry, own, module on, own on")   << "S" << "S" << "P" << "N" << "E" << "3.000"  << "-6.000";
    QTest::newRow("entry, third party, module on")   << "" << "S" << "T" << "S" << "E" << "3.000"  << "0.000";
    QTest::newRow("no movement, third party")        << "" << ""  << "T" << "N" << "-" << "-3.000" << "0.000";
    QTest::newRow("no movement, own")                << "" << ""  << "P" << "N" << "-" << "0.000"  << "0.000";
  }
  void matrizProducao()
  {
    QFETCH(QString, calcular);
    QFETCH(QString, modulo);
    QFETCH(QString, tpManufatura);
    QFETCH(QString, producaoMista);
    QFETCH(QString, modoMov);
    QFETCH(QString, produto);
    QFETCH(QString, componente);
    Configurar(u"CALCULAR_PRODUCAO_PROPRIA"_s, calcular);
    Configurar(u"MODULO_PRODUCAO"_s, modulo);
    const qint64 p = Produto(tpManufatura, producaoMista);
    const qint64 c = Produto();
    Composicao(p, c, u"2"_s);

    // Issued after its item was written, then cancelled.
    const qint64 m = Movimento(u"M"_s, modoMov);
    Item(m, p, u"3"_s);
    Emitir(m);
    QCOMPARE(Total(p), produto);
    QCOMPARE(TotalLocal(p, 1), produto);
    QCOMPARE(Total(c), componente);
    Emitir(m, u"C"_s);
    QCOMPARE(Total(p), u"0.000"_s);
    QCOMPARE(Total(c), u"0.000"_s);

    // The item written into an issued movement.
    Item(Movimento(u"E"_s, modoMov), p, u"3"_s);
    QCOMPARE(Total(p), produto);
    QCOMPARE(Total(c), componente);
  }

  // A sale cancelled gives back exactly what it took, grid totals included, whatever the product,
  // whether its items were written into the issued sale or the sale was issued after them.
  void vendaCanceladaDevolveOQueTirou_data()
  {
    QTest::addColumn<QString>("tpManufatura");
    QTest::addColumn<bool>("composto");
    QTest::addColumn<QString>("calcular"); // CALCULAR_PRODUCAO_PROPRIA
    QTest::addColumn<QString>("stMov");    // the state the sale is written in
    QTest::newRow("plain, issued at once") << "T" << false << "N" << "E";
    QTest::newRow("plain, issued later") << "T" << false << "N" << "M";
    QTest::newRow("composite, issued at once") << "P" << true << "N" << "E";
    QTest::newRow("composite, issued later") << "P" << true << "N" << "M";
    QTest::newRow("own production, issued at once") << "P" << false << "N" << "E";
    QTest::newRow("own production, issued later") << "P" << false << "N" << "M";
    QTest::newRow("own production with own totals, at once") << "P" << true << "S" << "E";
    QTest::newRow("own production with own totals, later") << "P" << true << "S" << "M";
  }
  void vendaCanceladaDevolveOQueTirou()
  {
    QFETCH(QString, tpManufatura);
    QFETCH(bool, composto);
    QFETCH(QString, calcular);
    QFETCH(QString, stMov);
    Configurar(u"CALCULAR_PRODUCAO_PROPRIA"_s, calcular);
    Configurar(u"MODULO_PRODUCAO"_s, QString());
    const int L = Local();
    const qint64 p = Produto(tpManufatura);
    const qint64 g1 = Grade(p), g2 = Grade(p);
    const qint64 c = Produto();
    if (composto)
      Composicao(p, c, u"2"_s);
    // Some stock before the sale, so a drift shows against a number other than zero.
    Sql(u"UPDATE produtos_estoque SET estoque = 50 WHERE idProduto IN (%1, %2)"_s.arg(p).arg(c));
    Sql(u"UPDATE estoque_grade SET estoque = 20 WHERE idProduto = %1"_s.arg(p));
    Sql(u"UPDATE estoque_multiplo_grade SET estoque = 10 WHERE idProduto = %1"_s.arg(p));
    const auto quadro = [&] {
      return QStringList{Total(p), TotalLocal(p, L), TotalGrade(g1), TotalGrade(g2), TotalLocalGrade(g1, L),
                         TotalLocalGrade(g2, L), Total(c)}
          .join(u' ');
    };
    const QString antes = quadro();

    const qint64 m = Movimento(stMov, u"S"_s);
    const qint64 i = Item(m, p, u"5"_s, L);
    ItemGrade(i, g1, 3);
    ItemGrade(i, g2, 2);
    if (stMov != u"E")
      Emitir(m);
    const QString vendido = quadro();
    Emitir(m, u"C"_s);
    QCOMPARE(quadro(), antes);
    // Sold again and then deleted: the same.
    Emitir(m);
    QCOMPARE(quadro(), vendido);
    Sql(u"DELETE FROM movimentacao WHERE idMovimentacao = %1"_s.arg(m));
    QCOMPARE(quadro(), antes);
  }

  void itensQueNaoContam_data()
  {
    QTest::addColumn<QString>("cancelado");
    QTest::addColumn<QVariant>("codCfop");
    QTest::addColumn<bool>("conta");
    QTest::newRow("counts: no CFOP") << "N" << QVariant() << true;
    QTest::newRow("counts: empty CFOP") << "N" << QVariant(u""_s) << true;
    QTest::newRow("counts: CFOP moving stock") << "N" << QVariant(u"1111"_s) << true;
    QTest::newRow("cancelled") << "S" << QVariant() << false;
    QTest::newRow("CFOP not moving stock") << "N" << QVariant(u"2222"_s) << false;
    QTest::newRow("CFOP missing") << "N" << QVariant(u"9999"_s) << false;
  }
  void itensQueNaoContam()
  {
    QFETCH(QString, cancelado);
    QFETCH(QVariant, codCfop);
    QFETCH(bool, conta);
    Sql(u"INSERT INTO cfops (codCfop, idNatOp, descricao, estoque) "
        "VALUES ('1111', NULL, 'x', 0), ('2222', NULL, 'y', 1)"_s);
    Configurar(u"CALCULAR_PRODUCAO_PROPRIA"_s, u"S"_s);
    const qint64 p = Produto(u"P"_s);
    const qint64 c = Produto();
    Composicao(p, c, u"3"_s);
    const QString proprio = conta ? u"-2.000"_s : u"0.000"_s;
    const QString componente = conta ? u"-6.000"_s : u"0.000"_s;

    const qint64 m = Movimento(u"M"_s, u"S"_s);
    Item(m, p, u"2"_s, 1, codCfop, cancelado);
    Emitir(m);
    QCOMPARE(Total(p), proprio);
    QCOMPARE(Total(c), componente);
    Emitir(m, u"C"_s);
    QCOMPARE(Total(p), u"0.000"_s);
    QCOMPARE(Total(c), u"0.000"_s);

    const qint64 i = Item(Movimento(u"E"_s, u"S"_s), p, u"2"_s, 1, codCfop, cancelado);
    QCOMPARE(Total(p), proprio);
    QCOMPARE(Total(c), componente);
    Sql(u"DELETE FROM itens WHERE idMovimentacaoItem = %1"_s.arg(i));
    QCOMPARE(Total(p), u"0.000"_s);
    QCOMPARE(Total(c), u"0.000"_s);
  }

  void totaisDeGrade()
  {
    const int L = Local();
    const qint64 p = Produto();
    const qint64 g1 = Grade(p), g2 = Grade(p);
    const qint64 i = Item(Movimento(u"E"_s, u"S"_s), p, u"6"_s, L);
    const auto grade = [&] {
      return QStringList{TotalGrade(g1), TotalLocalGrade(g1, L), TotalGrade(g2), TotalLocalGrade(g2, L),
                         TotalLocalGrade(g1, 1), Total(p)}
          .join(u' ');
    };
    QCOMPARE(grade(), u"0.000 0.000 0.000 0.000 0.000 -6.000"_s);
    const qint64 r = ItemGrade(i, g1, 2);
    QCOMPARE(grade(), u"-2.000 -2.000 0.000 0.000 0.000 -6.000"_s);
    Sql(u"UPDATE itens_grade SET idGrade = %1, qtde = 4 WHERE idItensGrade = %2"_s.arg(g2).arg(r));
    QCOMPARE(grade(), u"0.000 0.000 -4.000 -4.000 0.000 -6.000"_s);
    Sql(u"DELETE FROM itens_grade WHERE idItensGrade = %1"_s.arg(r));
    QCOMPARE(grade(), u"0.000 0.000 0.000 0.000 0.000 -6.000"_s);

    // Entries add; a grid row of an item still being assembled moves nothing.
    ItemGrade(Item(Movimento(u"E"_s, u"E"_s), p, u"1"_s, L), g1, 1);
    ItemGrade(Item(Movimento(u"M"_s, u"S"_s), p, u"1"_s, L), g1, 5);
    QCOMPARE(grade(), u"1.000 1.000 0.000 0.000 0.000 -5.000"_s);
  }

  // Commits: its rows stay in the database.
  void execTriggerDesligadoNaConexao()
  {
    OutraConexao segunda(fDb.Parametros());
    QSqlDatabase &outra = segunda.db;
    Exec(outra, u"SET @exec_trigger = 0"_s);
    // Zero rows still come on the switched-off connection.
    const int L = Local(&outra);
    const qint64 p = Produto(u"T"_s, u"N"_s, 1, &outra);
    const qint64 g = Grade(p, &outra);
    QCOMPARE(Total(p, &outra), u"0.000"_s);
    const int locais = Exec(outra, u"SELECT COUNT(*) FROM estoque"_s).toInt();
    QCOMPARE(Exec(outra, u"SELECT COUNT(*) FROM estoque_multiplo WHERE idProduto = %1"_s.arg(p)).toInt(), locais);
    QCOMPARE(Exec(outra, u"SELECT COUNT(*) FROM estoque_multiplo WHERE idEstoque = %1"_s.arg(L)).toInt(),
             Exec(outra, u"SELECT COUNT(*) FROM produtos"_s).toInt());
    QCOMPARE(Exec(outra, u"SELECT COUNT(*) FROM estoque_multiplo_grade WHERE idGrade = %1"_s.arg(g)).toInt(), locais);
    QCOMPARE(Exec(outra, u"SELECT COUNT(*) FROM estoque_grade WHERE idGrade = %1"_s.arg(g)).toInt(), 1);
    QVERIFY(outra.commit());

    // This connection keeps moving stock while the other one's items and movements move nothing.
    // It commits first: the product's day total, which both connections move, waits for it.
    Item(Movimento(u"E"_s, u"S"_s), p, u"1"_s);
    QVERIFY(fCon.commit());
    const qint64 m = Movimento(u"M"_s, u"S"_s, &outra);
    Item(m, p, u"4"_s, 1, QVariant(), u"N"_s, &outra);
    Exec(outra, u"UPDATE movimentacao SET stMov = 'E' WHERE idMovimentacao = %1"_s.arg(m));
    Item(Movimento(u"E"_s, u"S"_s, &outra), p, u"2"_s, 1, QVariant(), u"N"_s, &outra);
    QCOMPARE(Total(p, &outra), u"-1.000"_s);
    QVERIFY(outra.commit());
    QCOMPARE(Total(p, &outra), u"-1.000"_s);
  }

  // Commits: its rows stay in the database.
  void duasConexoesNoMesmoTotal()
  {
    const qint64 p = Produto();
    const qint64 m = Movimento(u"E"_s, u"S"_s);
    QVERIFY(fCon.commit());

    // This connection holds the product total's row; the other one waits for it, then adds its part.
    Item(m, p, u"1"_s);
    const TParametrosConexao parametros = fDb.Parametros();
    QString erro;
    std::atomic<int> conexaoOutra{0};
    std::thread outra([&] {
      QSqlDatabase db = AbrirConexao(parametros);
      {
        QSqlQuery q(db);
        if (q.exec(u"SELECT CONNECTION_ID()"_s) && q.next())
          conexaoOutra = q.value(0).toInt();
        if (!q.exec(u"INSERT INTO itens (idMovimentacao, idItem, idProduto, qtde) VALUES (%1, 2, %2, 2)"_s.arg(m).arg(p)))
          erro = q.lastError().text();
        else if (!db.commit())
          erro = db.lastError().text();
      }
      FecharConexao(db);
    });
    // Whatever happens below, this connection lets go of the row and the other one finishes.
    auto juntar = qScopeGuard([&] {
      fCon.rollback();
      outra.join();
    });
    // The other connection's item trigger stands in the first total it moves: the product's day.
    QTRY_VERIFY_WITH_TIMEOUT(conexaoOutra > 0 &&
                                 Sql(u"SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = %1 "
                                     "AND INFO LIKE '%movimentacao_produto_dia%'"_s.arg(conexaoOutra.load()))
                                         .toInt() == 1,
                             20000);
    QVERIFY(fCon.commit());
    outra.join();
    juntar.dismiss();
    QCOMPARE(erro, QString());
    QCOMPARE(Total(p), u"-3.000"_s);
  }

  // Commits: its rows stay in the database.
  void conexaoPerdidaNaoMoveNada()
  {
    const qint64 p = Produto();
    const qint64 m = Movimento(u"E"_s, u"S"_s);
    QVERIFY(fCon.commit());
    OutraConexao segunda(fDb.Parametros());
    QSqlDatabase &outra = segunda.db;
    const QString id = Exec(outra, u"SELECT CONNECTION_ID()"_s).toString();
    Exec(outra, u"INSERT INTO itens (idMovimentacao, idItem, idProduto, qtde) VALUES (%1, 1, %2, 2)"_s.arg(m).arg(p));
    Sql(u"KILL CONNECTION "_s + id);
    QSqlQuery q(outra);
    QVERIFY(!q.exec(u"COMMIT"_s));
    const int codigo = CodigoErroServidor(q.lastError());
    QVERIFY2(codigo == 2006 || codigo == 2013, qPrintable(q.lastError().text()));
    // A locking read waits until the server has rolled the killed work back.
    QCOMPARE(Sql(u"SELECT CAST(estoque AS CHAR) FROM produtos_estoque WHERE idProduto = %1 FOR UPDATE"_s.arg(p)).toString(),
             u"0.000"_s);
    QCOMPARE(Sql(u"SELECT COUNT(*) FROM itens WHERE idMovimentacao = %1"_s.arg(m)).toInt(), 0);
  }

  void registroDeDelta()
  {
    const qint64 p = Produto();
    Sql(u"DELETE FROM sql_sync"_s);
    Item(Movimento(u"E"_s, u"S"_s), p, u"2"_s);
    Item(Movimento(u"E"_s, u"E"_s), p, u"5"_s);
    const QString deltas = Linhas(fCon, u"SELECT ordem, tabela, transacao, versao, `sql` FROM sql_sync "
                                        "WHERE transacao = 3 ORDER BY idSqlSync"_s);
    if (!fSincronizar) {
      QCOMPARE(deltas, QString());
      QCOMPARE(Sql(u"SELECT COUNT(*) FROM information_schema.TRIGGERS WHERE EVENT_OBJECT_SCHEMA = DATABASE() "
                   "AND EVENT_OBJECT_TABLE = 'produtos_estoque'"_s)
                   .toInt(),
               0);
      return;
    }
    const QString versao =
        Sql(u"SELECT valor FROM configuracoes WHERE grupo = 'MYSQL' AND chave = 'VERSAO_BD'"_s).toString();
    QCOMPARE(deltas, u"7:produtos_estoque:3:%1:{\"Qtde\" : -2.000,\"idProduto\" : %2}|"
                     "7:produtos_estoque:3:%1:{\"Qtde\" : 5.000,\"idProduto\" : %2}"_s.arg(versao)
                         .arg(p));
  }
};

class TestGatilhosEstoqueComCaptura : public TestGatilhosEstoque
{
  Q_OBJECT
public:
  TestGatilhosEstoqueComCaptura() : TestGatilhosEstoque(true) {}
};

class TestGatilhosEstoqueSemCaptura : public TestGatilhosEstoque
{
  Q_OBJECT
public:
  TestGatilhosEstoqueSemCaptura() : TestGatilhosEstoque(false) {}
};

VZ_TEST(TestGatilhosEstoqueComCaptura)
VZ_TEST(TestGatilhosEstoqueSemCaptura)
#include "tst_GatilhosEstoque.moc"
