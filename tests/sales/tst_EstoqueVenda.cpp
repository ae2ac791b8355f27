// Whether a sale fits the stock: the single stock figure of each product, or the stock of each
// place computed from the issued movements.
#include "ApoioFinalizacao.h"
#include "support/VzTest.h"

#include <QTest>

using namespace vendas;

// Each row starts from the stock that init writes, builds a sale in memory and asks
// VerificarEstoque about it. The number of registered places decides which stock is compared, so a
// row selects the mode by keeping or deleting place 2.
class TestEstoqueVenda : public QObject
{
  Q_OBJECT
  ApoioFinalizacao f;

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.PrepararFinalizacao();
  }
  void cleanupTestCase() { f.EncerrarFinalizacao(); }
  void init()
  {
    f.LimparFinalizacao();
    // Single figures: rice 6, bread 1. Places: rice came in 10 to place 1 and 3 to place 2, 2 of
    // place 1 went into compositions, 1 left place 2 on an issued sale; a cancelled item, a
    // movement being assembled and a stock-neutral CFOP do not count.
    // Place 2 is registered before the items, so that its totals follow them as at the shop.
    for (const QString &s : {
             // Rows that name a place are deleted before the place itself. The movements leave
             // rice with 10 - 2 = 8 in place 1 and 3 - 1 = 2 in place 2; the quantities 50, 40 and
             // 70 are the ones that must be ignored. The two updates at the end set the single
             // figures again, so they are 6 and 1 whatever the inserts above did to them.
             u"DELETE FROM estoque_multiplo_grade WHERE idEstoque > 1"_s,
             u"DELETE FROM estoque_multiplo WHERE idEstoque > 1"_s,
             u"DELETE FROM estoque WHERE idEstoque > 1"_s,
             u"INSERT INTO estoque (idEstoque, status, descricao) VALUES (2, 'A', 'DEPÓSITO')"_s,
             u"INSERT INTO produtos_estoque (idProduto, estoque) VALUES (1, 6), (8, 1)"_s,
             u"REPLACE INTO cfops (codCfop, descricao, estoque) VALUES ('5949', 'Remessa', 1)"_s,
             u"INSERT INTO movimentacao (idMovimentacao, stMov, modoMov, tpNota, dtMovimentacao, dtEmissao) VALUES "
             "(1, 'E', 'E', 'NF1', '2024-05-01', '2024-05-01'), (2, 'E', 'S', 'VB', '2024-05-02', '2024-05-02'), "
             "(3, 'M', 'E', 'NF1', '2024-05-03', '2024-05-03')"_s,
             u"INSERT INTO itens (idMovimentacao, idItem, idProduto, idEstoque, qtde, cancelado, codCfop) VALUES "
             "(1, 1, 1, 1, 10, 'N', NULL), (1, 2, 1, 2, 3, 'N', ''), (1, 3, 1, 1, 50, 'S', NULL), "
             "(1, 4, 1, 2, 40, 'N', '5949'), (2, 1, 1, 2, 1, 'N', '5656'), (3, 1, 1, 1, 70, 'N', NULL)"_s,
             u"DELETE FROM itens_composicao"_s,
             u"INSERT INTO itens_composicao (idMovimentacao, idMovimentacaoItem, idEstoque, idProduto, qtde) "
             "SELECT idMovimentacao, idMovimentacaoItem, 1, 1, 2 FROM itens WHERE idMovimentacao = 1 AND idItem = 1"_s,
             u"UPDATE produtos_estoque SET estoque = 6 WHERE idProduto = 1"_s,
             u"UPDATE produtos_estoque SET estoque = 1 WHERE idProduto = 8"_s,
         })
      Executar(f.fCon, s);
    // The stock has to be committed, because conexaoPerdida reads it through a second connection.
    Confirmar(f.fCon);
  }
  // Drops whatever a test left uncommitted on the shared connection, so it cannot reach the next
  // row.
  void cleanup() { f.fCon.rollback(); }

  void verificar_data()
  {
    QTest::addColumn<bool>("porLocal");
    // An empty text here or in the next column leaves that setting as init left it.
    QTest::addColumn<QString>("bloquear");
    QTest::addColumn<QString>("propria");
    QTest::addColumn<QStringList>("itens"); // product:quantity:place, "x" at the end when cancelled
    QTest::addColumn<QString>("mensagem");
    // The message ends with the excess, which each row appends.
    const QString arroz = u"A venda ultrapassou o estoque do item 1 produto [1] Arroz em "_s;
    // Items of the same product are added up: 3 + 4 = 7 against 6 exceeds by 1, and the message
    // names the first of them.
    QTest::newRow("3 + 4 contra 6") << false << QString() << QString() << QStringList{u"1:3:1"_s, u"1:4:1"_s}
                                    << arroz + u"1"_s;
    QTest::newRow("igual passa") << false << QString() << QString() << QStringList{u"1:6:1"_s} << QString();
    QTest::newRow("cancelado não conta") << false << QString() << QString()
                                         << QStringList{u"1:4:1"_s, u"1:3:1:x"_s} << QString();
    // Product 7 is a kit and 999 is not registered; neither is held against a stock figure,
    // whatever the quantity.
    QTest::newRow("kit passa") << false << QString() << QString() << QStringList{u"7:50:1"_s} << QString();
    QTest::newRow("produto desconhecido passa") << false << QString() << QString() << QStringList{u"999:5:1"_s}
                                                << QString();
    QTest::newRow("produção própria fora do cálculo") << false << QString() << u"N"_s << QStringList{u"8:5:1"_s}
                                                      << QString();
    // With own production counted, bread is checked like other products: 2.5 - 1 = 1.5 over.
    QTest::newRow("produção própria no cálculo")
        << false << QString() << u"S"_s << QStringList{u"8:2.5:1"_s}
        << u"A venda ultrapassou o estoque do item 1 produto [8] Pão caseiro em 1,5"_s;
    QTest::newRow("bloqueio desligado") << false << u"False"_s << QString() << QStringList{u"1:50:1"_s} << QString();
    // 8 is just what place 1 holds, so 9 exceeds it by 1. The single figure of 6 would already
    // have refused 8.
    QTest::newRow("por local cabe") << true << QString() << QString() << QStringList{u"1:8:1"_s} << QString();
    QTest::newRow("por local ultrapassa") << true << QString() << QString() << QStringList{u"1:9:1"_s}
                                          << arroz + u"1"_s;
    // The quantities of both places are added and compared with the place of the first item: 1 + 2
    // = 3 against the 2 in place 2, so 1 over. Checked place by place, both items would fit.
    QTest::newRow("por local, dois locais no local do primeiro")
        << true << QString() << QString() << QStringList{u"1:1:2"_s, u"1:2:1"_s} << arroz + u"1"_s;
    QTest::newRow("por local, produção própria fora do cálculo")
        << true << QString() << u"N"_s << QStringList{u"8:5:1"_s} << QString();
    QTest::newRow("por local, bloqueio desligado") << true << u"False"_s << QString() << QStringList{u"1:90:1"_s}
                                                   << QString();
  }
  void verificar()
  {
    QFETCH(bool, porLocal);
    QFETCH(QString, bloquear);
    QFETCH(QString, propria);
    QFETCH(QStringList, itens);
    QFETCH(QString, mensagem);
    if (!bloquear.isEmpty())
      f.Config(u"InfoGeral"_s, u"BloquearEstoqueNegativo"_s, bloquear);
    if (!propria.isEmpty())
      f.Config(u"Estoque"_s, u"CALCULAR_PRODUCAO_PROPRIA"_s, propria);
    // Per place while a second place is registered; the single figure once it is gone.
    if (!porLocal)
      Executar(f.fCon, u"DELETE FROM estoque WHERE idEstoque > 1"_s);
    Confirmar(f.fCon);
    TVenda v(f.fCon, TModoVenda::VendaBalcao);
    v.NewVenda();
    for (const QString &t : itens) {
      const QStringList p = t.split(u':');
      auto i = ItemVenda(p[0].toLongLong(), qPrintable(p[1]), "1");
      i->SetIdEstoque(p[2].toInt());
      v.AddItem(i);
      // The item is cancelled after it was added, so it remains in the sale and the check itself
      // has to leave it out.
      if (p.size() > 3)
        v.CancelItem(i.get());
    }
    const TReturnBoolean r = v.VerificarEstoque();
    QCOMPARE(r.Mensage, mensagem);
    // A sale over the stock and a failed check both come back with HasError set and Value false;
    // only the message tells them apart.
    QCOMPARE(r.HasError, !mensagem.isEmpty());
    QCOMPARE(r.Value, mensagem.isEmpty());
  }

  // A lost session comes back as an error result, never as a pass.
  void conexaoPerdida()
  {
    // The sale gets a connection of its own, so that killing it leaves fCon working for the tests
    // that follow.
    QSqlDatabase outra = AbrirConexao(f.fDb.Parametros());
    {
      // The inner block destroys the sale and the query before their connection is closed.
      TVenda v(outra, TModoVenda::VendaBalcao);
      v.NewVenda();
      v.AddItem(ItemVenda(1, "50", "1"));
      QSqlQuery q(outra);
      QVERIFY(q.exec(u"SELECT CONNECTION_ID()"_s) && q.next());
      const QString sessao = q.value(0).toString();
      // Frees the result, so that the query holds nothing open on the session when
      // VerificarEstoque uses it.
      q.finish();
      // A session is ended from another one by its id, which is why the id was read first. The
      // sale notices the loss only at its next statement, inside VerificarEstoque.
      Executar(f.fCon, u"KILL CONNECTION "_s + sessao);
      const TReturnBoolean r = v.VerificarEstoque();
      QVERIFY(r.HasError);
      QVERIFY(!r.Value);
      QVERIFY(!r.Mensage.isEmpty());
    }
    FecharConexao(outra);
  }
};

VZ_TEST(TestEstoqueVenda)
#include "tst_EstoqueVenda.moc"
