/*
 * Checks which products the purchase suggestion picks, and that the quantities typed on its screen
 * become one order per supplier, or no order at all when something fails. Each test starts from
 * the same rows, which init writes and commits over fOutra, while the code under test works on the
 * station's connection held by fTelas. Results are read back over fOutra, so a test sees only what
 * the station has committed. Some tests call Sugestao and GerarPedidos directly; others drive the
 * form, with scripted dialogs that give the answers and keep the last message.
 */
#include "core/Exceptions.h"
#include "stock/GeracaoCompras.h"
#include "stock/screens/UfrmGeracaoCompras.h"
#include "stock/screens/UlstProtudos.h"
#include "support/ApoioDados.h"
#include "support/ApoioSessaoPerdida.h"
#include "support/ApoioTelas.h"
#include "support/DialogosRoteiro.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace uGeracaoCompras;

// The purchase suggestion over the register and its orders, against a second station.
//   suppliers 5 "ATACADO A" and 6 "DISTRIB B"; minimum 5 unless said
//   1 ARROZ 5 (A), 2 BATATA 6.5 (A), 3 CAFE 6.6 (A), 4 DOCE no stock row (B),
//   5 ERVA 0 of 1 (A and B), 6 FEIJAO 0 of 1 without supplier, 7 GOMA inactive (B), 8 HORTELA 0 of 1 (B)
class TestGeracaoCompras : public QObject
{
  Q_OBJECT
  vztest::TestDb fDb;
  ApoioTelas fTelas;
  QSqlDatabase fOutra;
  DialogosRoteiro *fOp = nullptr;

  // Rolls back after reading, because a transaction left open in MySQL can keep showing the
  // snapshot of its first read and hide what the station commits later. Fields come joined by ':'
  // and rows by '|'.
  QString Linhas2(const QString &sql)
  {
    const QString r = Linhas(fOutra, sql);
    fOutra.rollback();
    return r;
  }
  QSqlDatabase &Estacao() { return fTelas.DM().FDConnection(); }
  // Gives "supplier:product" pairs in list order, so a comparison also checks the sorting. A
  // product with two suppliers appears twice, as in "5:5 6:5".
  static QString Ids(const QList<TLinhaSugestao> &linhas)
  {
    QStringList r;
    for (const TLinhaSugestao &l : linhas)
      r << QString::number(l.idFornecedor) + u':' + QString::number(l.idProduto);
    return r.join(u' ');
  }
  TfrmGeracaoCompras *AbrirTela()
  {
    auto *tela = qobject_cast<TfrmGeracaoCompras *>(fTelas.Mdi().CriaForm<TfrmGeracaoCompras>());
    ApoioTelas::Processar();
    return tela;
  }
  // Fills column 7, the editable quantity, from row 0 down. The list must not be longer than the
  // grid, since item() returns null for a row that does not exist.
  static void Quantidades(TfrmGeracaoCompras *t, const QStringList &qtdes)
  {
    for (int r = 0; r < qtdes.size(); ++r)
      t->DBGrid1->item(r, 7)->setText(qtdes.at(r));
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fTelas.Criar(fDb);
    fOutra = AbrirConexao(fDb.Parametros());
  }
  void cleanupTestCase()
  {
    fTelas.Destruir();
    FecharConexao(fOutra);
  }
  void init()
  {
    // Child tables are emptied before their parents, and only the two suppliers used here leave
    // pessoas. The stock insert overwrites a row that already exists, and the delete after it
    // makes sure DOCE has none.
    const QStringList sql{
        u"DELETE FROM itens_compras"_s, u"DELETE FROM compras"_s, u"DELETE FROM fornecedor_produtos"_s,
        u"DELETE FROM produtos_estoque"_s, u"DELETE FROM produtos"_s, u"DELETE FROM grupo_produtos"_s,
        u"DELETE FROM pessoas WHERE idPessoa IN (5, 6)"_s,
        u"INSERT INTO grupo_produtos (idgrupoProduto, descricao, tipo, SubTipo) VALUES (1, 'GERAL', 'P', '00')"_s,
        u"INSERT INTO pessoas (idPessoa, razaoSocial, tpFornecedor) VALUES (5, 'ATACADO A', 'S'), (6, 'DISTRIB B', 'S')"_s,
        u"INSERT INTO produtos (idProduto, idgrupoProduto, nome, valVenda, valCompra, status, EstoqueMin) VALUES "
        "(1, 1, 'ARROZ', 4.5, 3, 'A', 5), (2, 1, 'BATATA', 2.25, 1, 'A', 5), (3, 1, 'CAFE', 9, 6, 'A', 5), "
        "(4, 1, 'DOCE', 3, 2, 'A', 5), (5, 1, 'ERVA', 7, 5, 'A', 1), (6, 1, 'FEIJAO', 8, 6, 'A', 1), "
        "(7, 1, 'GOMA', 1, 1, 'I', 1), (8, 1, 'HORTELA', 1.5, 1, 'A', 1)"_s,
        u"INSERT INTO produtos_estoque (idProduto, estoque) VALUES (1, 5), (2, 6.5), (3, 6.6), (5, 0), (6, 0), (7, 0), (8, 0) "
        "ON DUPLICATE KEY UPDATE estoque = VALUES(estoque)"_s,
        u"DELETE FROM produtos_estoque WHERE idProduto = 4"_s,
        u"INSERT INTO fornecedor_produtos (idPessoa, idProduto, codFornecedor) VALUES (5, 1, 'a1'), (5, 2, 'a2'), "
        "(5, 3, 'a3'), (6, 4, 'b4'), (5, 5, 'a5'), (6, 5, 'b5'), (6, 7, 'b7'), (6, 8, 'b8')"_s,
    };
    for (const QString &s : sql)
      QVERIFY2(Executar(fOutra, s), qPrintable(s));
    // Without the commit the station's connection would not see these rows.
    QVERIFY(fOutra.commit());
    // Installed anew for each test and removed in cleanup, so fOp is valid only between the two.
    fOp = &DialogosRoteiro::Instalar();
    fTelas.AbrirJanela();
  }
  void cleanup()
  {
    fTelas.FecharJanela();
    DialogosRoteiro::Desinstalar();
  }

  void sugestao_data()
  {
    QTest::addColumn<bool>("somenteMinimo");
    QTest::addColumn<QString>("margem");
    QTest::addColumn<qint64>("fornecedor");
    QTest::addColumn<QString>("linhas");
    // Stock equal to the minimum counts: ARROZ has 5 of 5. ERVA comes once for each supplier,
    // while DOCE, FEIJAO and GOMA stay out for lack of a stock row, lack of a supplier and being
    // inactive.
    const QString minimo = u"5:1 5:5 6:5 6:8"_s;
    // A margin of 9 would raise the limit to 14 and bring in BATATA and CAFE; their absence shows
    // that the flag makes the margin irrelevant.
    QTest::newRow("no mínimo") << true << u"9"_s << qint64(0) << minimo;
    QTest::newRow("margem 0 igual ao mínimo") << false << u"0"_s << qint64(0) << minimo;
    // The limit is 5 + 1.5 = 6.5 and is inclusive: BATATA at 6.5 enters, CAFE at 6.6 does not.
    QTest::newRow("margem 1,5") << false << u"1,5"_s << qint64(0) << u"5:1 5:2 5:5 6:5 6:8"_s;
    // Text that is not a number gives the same list as margin 0.
    QTest::newRow("margem que não é número") << false << u"1,,5"_s << qint64(0) << minimo;
    QTest::newRow("um fornecedor") << false << u"1,5"_s << qint64(6) << u"6:5 6:8"_s;
  }
  void sugestao()
  {
    QFETCH(bool, somenteMinimo);
    QFETCH(QString, margem);
    QFETCH(qint64, fornecedor);
    QFETCH(QString, linhas);
    const QList<TLinhaSugestao> l = Sugestao(Estacao(), somenteMinimo, MargemDigitada(margem), fornecedor);
    QCOMPARE(Ids(l), linhas);
    // The sale price is the unit value; the quantity starts at 0.
    for (const TLinhaSugestao &x : l) {
      // ERVA sells for 7 and costs 5, so this product tells the two prices apart.
      if (x.idProduto == 5)
        QCOMPARE(x.ValUn, Currency::FromInt(7));
      QCOMPARE(x.QtdeCompra, Currency());
    }
  }

  // Two suppliers, one order each with its items numbered from 1 and its total; a second press
  // writes nothing more.
  void pedidosPorFornecedor()
  {
    TfrmGeracaoCompras *t = AbrirTela();
    QVERIFY(t);
    t->edtQtde->setEnabled(true);
    t->edtQtde->setText(u"1,5"_s);
    t->Montar();
    QCOMPARE(t->DBGrid1->rowCount(), 5);
    QVERIFY(!(t->DBGrid1->item(0, 2)->flags() & Qt::ItemIsEditable));
    QVERIFY(t->DBGrid1->item(0, 7)->flags() & Qt::ItemIsEditable);
    // The rows follow the suggestion's order, 5:1 5:2 5:5 6:5 6:8, so the first three quantities
    // go to supplier 5 and the last two to supplier 6.
    Quantidades(t, {u"2"_s, u"1,5"_s, u"3"_s, u"4"_s, u"10"_s});
    fTelas.Foto(u"sugestao_compras"_s);
    DialogosRoteiro &op = *fOp;
    op.Responder(IDYES);
    t->BtnGerar->click();
    QCOMPARE(op.Ultima().texto, u"Pedidos de compras gerados com sucesso!"_s);
    // Pressed again before the pending events run, while t still exists. The form is gone after
    // Processar, so t must not be used from there on.
    t->BtnGerar->click();
    ApoioTelas::Processar();
    // Supplier 5 adds up to 9 + 3.375 + 21 = 33.375, stored as 33.38; supplier 6 to 28 + 15 = 43.
    QCOMPARE(Linhas2(u"SELECT idPessoa, status, dtEmissao = CURDATE(), hrEmissao IS NOT NULL, vTotal FROM compras "
                     "ORDER BY idCompra"_s),
             u"5:A:1:1:33.38|6:A:1:1:43"_s);
    // The item keeps its 3.375 in full; only the order's total is rounded.
    QCOMPARE(Linhas2(u"SELECT c.idPessoa, i.idItem, i.idProduto, i.qtde, i.valUn, i.subTotal FROM itens_compras i "
                     "JOIN compras c ON c.idCompra = i.idCompra ORDER BY c.idCompra, i.idItem"_s),
             u"5:1:1:2:4.5:9|5:2:2:1.5:2.25:3.375|5:3:5:3:7:21|6:1:5:4:7:28|6:2:8:10:1.5:15"_s);
    QVERIFY(!fTelas.Mdi().FindForm(u"TfrmGeracaoCompras"_s));
  }

  void semQuantidade_data()
  {
    QTest::addColumn<QStringList>("qtdes");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("pedidos");
    QTest::newRow("todas zero") << QStringList{u"0"_s, u"0"_s, u"0"_s, u"0"_s} << u"Nenhum pedido de Compra gerado!"_s
                                << QString();
    // Row 2 is ERVA from supplier 6, 1 x 7 = 7. Supplier 5 has zeros in both of its rows and gets
    // no order.
    QTest::newRow("um fornecedor só com zeros") << QStringList{u"0"_s, u"0"_s, u"1"_s, u"0"_s}
                                                << u"Pedidos de compras gerados com sucesso!"_s << u"6:7"_s;
    QTest::newRow("quantidade inválida") << QStringList{u"1"_s, u"abc"_s, u"1"_s, u"0"_s}
                                         << u"'abc' não é uma quantidade válida."_s << QString();
    // Row 0 alone would make a valid order for supplier 5, so the empty result shows that the bad
    // quantity of supplier 6 stops that one too.
    QTest::newRow("quantidade que não cabe") << QStringList{u"1"_s, u"0"_s, u"100000000"_s, u"0"_s}
                                             << u"não cabe no campo"_s << QString();
  }
  void semQuantidade()
  {
    QFETCH(QStringList, qtdes);
    QFETCH(QString, mensagem);
    QFETCH(QString, pedidos);
    TfrmGeracaoCompras *t = AbrirTela();
    // Ticking the box switches to the minimum-only list, which has four rows, and locks the
    // margin.
    t->cbEstoque->click();
    QVERIFY(!t->edtQtde->isEnabled());
    QCOMPARE(t->DBGrid1->rowCount(), 4);
    Quantidades(t, qtdes);
    DialogosRoteiro &op = *fOp;
    op.Responder(IDYES);
    t->BtnGerar->click();
    QVERIFY(op.Ultima().texto.contains(mensagem));
    QCOMPARE(Linhas2(u"SELECT idPessoa, vTotal FROM compras"_s), pedidos);
    ApoioTelas::Processar();
    // The form closes only when orders were written; otherwise it stays open with the list.
    QCOMPARE(fTelas.Mdi().FindForm(u"TfrmGeracaoCompras"_s) != nullptr, pedidos.isEmpty());
  }

  // A failure at any order undoes all of them: the station's session lost, or a product another
  // station deleted after the list was built.
  void falhaDesfazTodos_data()
  {
    QTest::addColumn<bool>("conexaoPerdida");
    QTest::newRow("conexão perdida") << true;
    QTest::newRow("produto apagado por outra estação") << false;
  }
  void falhaDesfazTodos()
  {
    QFETCH(bool, conexaoPerdida);
    QList<TLinhaSugestao> l = Sugestao(Estacao(), true, Currency(), 0);
    // Lines left at 0 would order nothing, and there would be no failure to provoke.
    for (TLinhaSugestao &x : l)
      x.QtdeCompra = Currency::FromInt(1);
    if (conexaoPerdida) {
      QVERIFY(DerrubarSessao(Estacao(), fOutra));
    } else {
      // HORTELA is the last line of the list, so the valid lines of both suppliers stand ahead of
      // the one that fails. The rows that refer to the product go before the product itself.
      for (const QString &s : {u"DELETE FROM fornecedor_produtos WHERE idProduto = 8"_s,
                               u"DELETE FROM produtos_estoque WHERE idProduto = 8"_s,
                               u"DELETE FROM produtos WHERE idProduto = 8"_s})
        QVERIFY2(Executar(fOutra, s), qPrintable(s));
      QVERIFY(fOutra.commit());
    }
    QVERIFY_THROWS_EXCEPTION(Exception, GerarPedidos(Estacao(), l));
    QCOMPARE(Linhas2(u"SELECT COUNT(*) FROM compras"_s), u"0"_s);
    QCOMPARE(Linhas2(u"SELECT COUNT(*) FROM itens_compras"_s), u"0"_s);
    // The later tests use this same connection, so the session has to be restored.
    VoltarSessao(Estacao());
  }

  // The product list's "Gerar Compras" opens the suggestion.
  void botaoDaListaDeProdutos()
  {
    auto *lista = qobject_cast<TlstProtudos *>(fTelas.Mdi().CriaForm<TlstProtudos>());
    ApoioTelas::Processar();
    QVERIFY(lista->btnCompras->isEnabled());
    lista->btnCompras->click();
    ApoioTelas::Processar();
    QVERIFY(fTelas.Mdi().FindForm(u"TfrmGeracaoCompras"_s));
  }
};
VZ_TEST(TestGeracaoCompras)

#include "tst_TelasCompras.moc"
