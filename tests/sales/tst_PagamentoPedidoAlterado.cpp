// A table's sale in the counter sale, its payment window open, while another hand changes the
// order's items on a connection of its own (a waiter's handset or an older station writes the rows
// itself): the payment charges what the order holds when it commits, never what the window showed.
#include "ApoioPagamento.h"
#include "platform/db/Transacao.h"
#include "sales/FechamentoBalcao.h"
#include "sales/LancamentoBalcao.h"
#include "sales/PagamentoBalcao.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QTest>

using namespace vendas;

class TestPagamentoPedidoAlterado : public QObject
{
  Q_OBJECT
  ApoioPagamento f;

  QString Outra(const QString &sql) { return LinhasDeOutraEstacao(f.fDb.Parametros(), sql); }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.PrepararFinalizacao();
  }
  void cleanupTestCase() { f.EncerrarFinalizacao(); }

  // What the other hand does to table 5 (20,00 + 9,00) while the window shows 29,00, what the
  // operator is told, and what the second payment takes.
  void pagaOQueOPedidoTem_data()
  {
    QTest::addColumn<QString>("mudanca");
    QTest::addColumn<QString>("aviso");
    QTest::addColumn<QString>("linhas");
    QTest::addColumn<QString>("total");
    QTest::newRow("item incluído")
        << u"INSERT INTO itens_vendas (idVenda, idItem, idProduto, nome, un, tipo, qtde, valUn, vSubTotal, vTotal,"
           " idEstoque) VALUES (700, 3, 8, 'Pão caseiro', 'UN', 'P', 1, 13, 13, 13, 1)"_s
        << u"Incluído: 003 - Pão caseiro (1,000 x 13,00)"_s << u"001|002|003"_s << u"42"_s;
    QTest::newRow("item cancelado") << u"UPDATE itens_vendas SET cancelado = 'S' WHERE idItem = 2"_s
                                    << u"Retirado: 002 - Pão caseiro (1,000 x 9,00)"_s << u"001"_s << u"20"_s;
    QTest::newRow("item movido para outra mesa")
        << u"UPDATE itens_vendas SET transferido = 'S', cancelado = 'S', qtde = 0, qtdeDevolvida = 1, vTotal = 0"
           " WHERE idItem = 2"_s
        << u"Retirado: 002 - Pão caseiro (1,000 x 9,00)"_s << u"001"_s << u"20"_s;
    QTest::newRow("quantidade devolvida")
        << u"UPDATE itens_vendas SET qtde = 1, qtdeDevolvida = 1, vSubTotal = 10, vTotal = 10 WHERE idItem = 1"_s
        << u"Alterado: 001 - Arroz (2,000 x 10,00) para 001 - Arroz (1,000 x 10,00)"_s << u"001|002"_s << u"19"_s;
  }
  void pagaOQueOPedidoTem()
  {
    QFETCH(QString, mudanca);
    QFETCH(QString, aviso);
    QFETCH(QString, linhas);
    QFETCH(QString, total);
    f.LimparPagamento();
    for (const QString &s : {u"UPDATE qmc SET idVenda = NULL, anexadaA = NULL"_s, u"DELETE FROM qmc"_s,
                             u"INSERT INTO qmc (idQmc, codMesaConta, tipo) VALUES (5, '5', 0)"_s,
                             u"INSERT INTO vendas (idVenda, idQmc, status, idVendedor, dtAbertura, hrAbertura, dtVenda,"
                             " hrVenda) VALUES (700, 5, 'A', 11, '2024-05-20', '19:30:00', '2024-05-20', '19:30:00')"_s,
                             u"INSERT INTO itens_vendas (idVenda, idItem, idProduto, nome, un, tipo, qtde, valUn,"
                             " vSubTotal, vTotal, idEstoque) VALUES (700, 1, 1, 'Arroz', 'UN', 'P', 2, 10, 20, 20, 1),"
                             " (700, 2, 8, 'Pão caseiro', 'UN', 'P', 1, 9, 9, 9, 1)"_s})
      QVERIFY2(Executar(f.fCon, s), qPrintable(s));
    Confirmar(f.fCon);

    DialogosRoteiro::Guarda op;
    TAberturaVendaBalcao mesa5;
    mesa5.fIdQmc = 5;
    BalcaoDoPedido balcao(f.fCon, mesa5);
    TLancamentoBalcao &lancamento = balcao.Lancamento;
    TFechamentoBalcao &fechamento = balcao.Fechamento;
    int mostradas = 0;
    fechamento.MostrarVenda = [&] { ++mostradas; };
    QStringList janelas;
    fechamento.MostrarPagamento = [&](TPagamentoBalcao &p) {
      janelas << FormatarValor(p.Total, ffNumber, 2);
      // The other hand acts while the first window is open.
      if (janelas.size() == 1) {
        QSqlDatabase outra = AbrirConexao(f.fDb.Parametros());
        Executar(outra, u"SET foreign_key_checks = 0"_s);
        const bool ok = Executar(outra, mudanca) && outra.commit();
        FecharConexao(outra);
        if (!ok)
          return false;
      }
      p.ValRec[0] = FormatarValor(p.Total, ffFixed, 2);
      op->Responder(IDYES); // pay
      op->Responder(IDNO);  // no receipt
      return p.Pagar() == TPagamentoBalcao::TResultado::OK;
    };
    lancamento.AbrirVenda(700, true);
    EncerrarLeitura(f.fCon);
    fechamento.Finalizar();

    // Nothing paid; the operator reads what changed; the screen shows the order as it is now.
    QCOMPARE(janelas, QStringList{u"29,00"_s});
    QCOMPARE(Outra(u"SELECT status FROM vendas WHERE idVenda = 700"_s), u"A"_s);
    QCOMPARE(Outra(u"SELECT COUNT(*) FROM contas"_s), u"0"_s);
    QCOMPARE(Outra(u"SELECT COUNT(*) FROM livro_caixa"_s), u"0"_s);
    const QString texto = op->Textos({u"Mensagem"_s}).join(u'\n');
    QVERIFY2(texto.contains(aviso), qPrintable(texto));
    QVERIFY2(texto.contains(u"Nada foi cobrado."_s), qPrintable(texto));
    QCOMPARE(mostradas, 1);
    QStringList itens;
    for (const TLinhaItemBalcao &l : lancamento.Linhas())
      itens << l.Item;
    QCOMPARE(itens.join(u'|'), linhas);

    // F6 again: the order as it stands is paid, once, and the books agree with its items.
    fechamento.Finalizar();
    QCOMPARE(janelas.size(), 2);
    QCOMPARE(janelas.last(), FormatarValor(Currency::Parse(total), ffNumber, 2));
    QCOMPARE(Outra(u"SELECT status, vTotal + 0e0 FROM vendas WHERE idVenda = 700"_s), u"F:"_s + total);
    QCOMPARE(Outra(u"SELECT SUM(vTotal) + 0e0 FROM itens_vendas WHERE idVenda = 700 AND cancelado = 'N'"_s), total);
    QCOMPARE(Outra(u"SELECT SUM(valor) + 0e0 FROM contas WHERE status <> 'C'"_s), total);
  }
};

VZ_TEST(TestPagamentoPedidoAlterado)
#include "tst_PagamentoPedidoAlterado.moc"
