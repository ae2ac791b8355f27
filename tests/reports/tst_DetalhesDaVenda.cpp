#include "ApoioRelatoriosVendas.h"
#include "reports/sales/screens/UrptDetalhesDaVenda.h"

#include <QApplication>

using namespace Qt::StringLiterals;

namespace {

// Sale 10 is movement 100 of customer 2 with three instalments (57 unpaid, 58 paid); sale 11 is
// movement 101 of customer 3; movement 102 is an exit without a sale.
QStringList BaseDetalhes()
{
  return ApoioRelatoriosVendas::Limpar() +
         QStringList{
             u"INSERT INTO pessoas (idPessoa, razaoSocial, tpCliente) VALUES (2, 'MARIA', 'S'), (3, 'JOSE', 'S')"_s,
             u"INSERT INTO produtos (idProduto, nome, un, status) VALUES (1, 'AGUA', 'UN', 'A'), (2, 'PAO', 'UN', 'A')"_s,
             u"INSERT IGNORE INTO tipo_pg (codTipoPg, descricao) VALUES (1, 'DINHEIRO'), (2, 'BOLETO')"_s,
             u"INSERT INTO vendas (idVenda, idCliente, status, dtVenda, vTotal) VALUES (10, 2, 'F', '2026-03-02', 300), "
             "(11, 3, 'F', '2026-03-03', 50)"_s,
             u"INSERT INTO movimentacao (idMovimentacao, idVenda, idPessoa, modoMov, stMov, dtMovimentacao, telefone, cidade, uf) "
             "VALUES (100, 10, 2, 'S', 'E', '2026-03-02', '3333-4444', 'SANTOS', 'SP'), (101, 11, 3, 'S', 'E', '2026-03-03', '', '', ''), "
             "(102, NULL, 3, 'S', 'E', '2026-03-04', '', '', ''), (103, NULL, 3, 'E', 'E', '2026-03-04', '', '', '')"_s,
             u"INSERT INTO contas (idConta, tipo, status, tpOrigem, idOrigem, idPessoa, parcela, qtdeParcelas, valor, dtVencimento, dtBaixa, "
             "codTipoPg, codContasCaixa) VALUES (57, 'C', 'A', 'MOV', 100, 2, 1, 3, 100, '2026-04-02', NULL, 2, NULL), "
             "(58, 'C', 'B', 'MOV', 100, 2, 2, 3, 1234.5, '2026-05-02', '2026-03-05', 1, NULL), "
             "(60, 'C', 'A', 'MOV', 101, 3, 1, 1, 50, '2026-04-03', NULL, 2, NULL)"_s};
}

QString Itens(int mov, const QList<std::tuple<int, int, const char *, const char *>> &itens)
{
  QStringList v;
  for (const auto &[item, produto, qtde, cancelado] : itens)
    v << u"(%1, %2, %3, %4, 2.5, %4 * 2.5, '%5')"_s.arg(mov).arg(item).arg(produto).arg(QString::fromLatin1(qtde), QString::fromLatin1(cancelado));
  return u"INSERT INTO itens (idMovimentacao, idItem, idProduto, qtde, valUn, subTotal, cancelado) VALUES "_s + v.join(u", "_s);
}

} // namespace

// The details of one sale: its items with the cancelled ones struck out, the item count and total,
// the instalment block, the messages without a sale, the booklet of the chosen sale and a lost
// connection.
class TestDetalhesDaVenda : public QObject
{
  Q_OBJECT
  ApoioRelatoriosVendas f;

  TrptDetalhesDaVenda *Abrir() { return f.Tela<TrptDetalhesDaVenda>(u"TrptDetalhesDaVenda"_s); }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Criar();
  }
  void cleanupTestCase() { f.Destruir(); }
  void init() { f.Abrir(); }
  void cleanup() { f.Fechar(); }

  void itensETotais_data()
  {
    QTest::addColumn<QString>("itens");
    QTest::addColumn<QStringList>("riscados");
    QTest::addColumn<QString>("qtde");
    QTest::addColumn<QString>("total");
    QTest::newRow("every item cancelled")
        << Itens(100, {{1, 1, "2", "S"}, {2, 2, "1", "S"}}) << QStringList{u"1 - AGUA"_s, u"2 - PAO"_s} << u"0"_s << u"0,00"_s;
    QTest::newRow("one of two cancelled") << Itens(100, {{1, 1, "2", "N"}, {2, 2, "1", "S"}}) << QStringList{u"2 - PAO"_s} << u"1"_s
                                          << u"5,00"_s;
    QTest::newRow("a thousand and more, no thousands separator")
        << Itens(100, {{1, 1, "400", "N"}, {2, 2, "100", "N"}}) << QStringList() << u"2"_s << u"1250,00"_s;
  }
  void itensETotais()
  {
    QFETCH(QString, itens);
    QFETCH(QStringList, riscados);
    QVERIFY(f.Gravar(BaseDetalhes() << itens));
    DialogosRoteiro::Guarda op;
    TrptDetalhesDaVenda *t = Abrir();
    QVERIFY(t);
    QCOMPARE(t->BtnPrint->text(), u"Detalhes"_s);
    t->edtVendas->setText(u"100"_s);
    QStringList vistos;
    f.fVis->AoVisualizar = [&](TRelatorio &r) {
      vistos = ApoioRelatoriosVendas::Riscados(r);
      QCOMPARE(QApplication::overrideCursor(), nullptr);
    };
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    QCOMPARE(f.fVis->chamadas.size(), 1);
    QVERIFY(f.fVis->chamadas.first().modal);
    const QStringList textos = f.fVis->chamadas.first().textos;
    // The title band opens the page: no company block.
    QCOMPARE(textos.first(), u"Detalhes da Venda"_s);
    for (const QString &r : riscados)
      QVERIFY2(vistos.contains(r), qPrintable(vistos.join(u'|')));
    QCOMPARE(vistos.size(), riscados.size() * 4);
    const qsizetype q = textos.indexOf(u"Qtde. Itens:"_s);
    QVERIFY(q >= 0);
    QTEST(textos.at(q + 1), "qtde");
    QTEST(textos.at(textos.indexOf(u"TOTAL:"_s) + 1), "total");
    QVERIFY(textos.contains(u"3333-4444"_s));
    QVERIFY(textos.contains(u"2 - MARIA"_s));
    QVERIFY(textos.contains(u"SANTOS - SP"_s));
    QCOMPARE(QApplication::overrideCursor(), nullptr);
  }

  // 12-digit id, "pp/qq", four blanks, the value right-aligned in eight, the dates or 14 blanks,
  // the payment type; ascending account id whatever the instalment order.
  void parcelas()
  {
    QVERIFY(f.Gravar(BaseDetalhes() << Itens(100, {{1, 1, "1", "N"}})));
    DialogosRoteiro::Guarda op;
    TrptDetalhesDaVenda *t = Abrir();
    t->edtVendas->setText(u"100"_s);
    f.GuardarPagina(u"relatorio_detalhes_venda"_s);
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    QCOMPARE(f.fVis->chamadas.size(), 1);
    QCOMPARE(t->qrmParcelas,
             (QStringList{u"000000000057 01/03      100,00    02/04/2026                  BOLETO"_s,
                          u"000000000058 02/03     1234,50    02/05/2026    05/03/2026    DINHEIRO"_s}));
    for (const QString &titulo : {u"Parcela"_s, u"Valor"_s, u"Vencimento"_s, u"Pagamento"_s, u"Forma Pgto."_s})
      QVERIFY(f.fVis->chamadas.first().textos.contains(titulo));
    f.fVis->AoVisualizar = nullptr;
    t->close();

    // A sale without accounts: the titles over an empty block.
    QVERIFY(f.Gravar({u"DELETE FROM contas"_s}));
    t = Abrir();
    t->edtVendas->setText(u"100"_s);
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    QCOMPARE(f.fVis->chamadas.size(), 2);
    QVERIFY(t->qrmParcelas.isEmpty());
    QVERIFY(f.fVis->chamadas.last().textos.contains(u"Forma Pgto."_s));
  }

  void semVenda_data()
  {
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("carne");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("estilo");
    QTest::newRow("print, none chosen") << QString() << false << u"Selecione uma venda"_s << int(MB_ICONERROR);
    QTest::newRow("booklet, none chosen") << QString() << true << u"Selecione uma Venda."_s << int(MB_ICONINFORMATION);
    QTest::newRow("print, an entry movement") << u"103"_s << false << u"Não existe dados para exibir."_s << int(MB_ICONWARNING);
    QTest::newRow("booklet, a movement without sale") << u"102"_s << true << u"Não existe dados para exibir."_s << int(MB_ICONWARNING);
  }
  void semVenda()
  {
    QFETCH(QString, id);
    QFETCH(bool, carne);
    QVERIFY(f.Gravar(BaseDetalhes()));
    DialogosRoteiro::Guarda op;
    TrptDetalhesDaVenda *t = Abrir();
    t->edtVendas->setText(id);
    QTest::mouseClick(carne ? t->BitBtn1 : t->BtnPrint, Qt::LeftButton);
    QTEST(op->Ultima().texto, "texto");
    QTEST(op->Ultima().estilo & 0xF0, "estilo");
    QVERIFY(f.fVis->chamadas.isEmpty());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
  }

  // The booklet selects by sale: the chosen movement's sale, not its number, so movement 101 (sale
  // 11) prints its own customer's instalment even while a sale numbered 101 exists.
  void carneDaVenda()
  {
    QVERIFY(f.Gravar(BaseDetalhes() << u"INSERT INTO vendas (idVenda, idCliente, status, dtVenda) VALUES (101, 2, 'F', '2026-03-02')"_s
                                    << u"UPDATE movimentacao SET idVenda = 101 WHERE idMovimentacao = 100"_s));
    DialogosRoteiro::Guarda op;
    TrptDetalhesDaVenda *t = Abrir();
    t->edtVendas->setText(u"101"_s);
    QTest::mouseClick(t->BitBtn1, Qt::LeftButton);
    QCOMPARE(f.fVis->chamadas.size(), 1);
    const QStringList textos = f.fVis->chamadas.first().textos;
    QVERIFY2(textos.contains(u"3-JOSE"_s), qPrintable(textos.join(u'|')));
    QVERIFY(!textos.contains(u"2-MARIA"_s));
  }

  // The picker lists emitted exits only, newest first, and puts the chosen number in the edit.
  void escolherVenda()
  {
    QVERIFY(f.Gravar(BaseDetalhes()));
    TrptDetalhesDaVenda *t = Abrir();
    const QStringList ids = ApoioRelatoriosVendas::Escolher(t->btnVenda, u"ID"_s);
    QCOMPARE(ids, (QStringList{u"102"_s, u"101"_s, u"100"_s}));
    QCOMPARE(t->edtVendas->text(), u"102"_s);
    f.fTelas.Foto(u"detalhes_venda_filtro"_s);
  }

  // A lost connection shows the server's error as it is, not as a report error, and the cursor
  // comes back; nothing is shown.
  void conexaoPerdida()
  {
    f.ConexaoPerdida<TrptDetalhesDaVenda>([](const DialogosRoteiro::Chamada &c) { QVERIFY(!c.texto.startsWith(u"Erro ao Imprimir"_s)); });
  }
};
VZ_TEST(TestDetalhesDaVenda)

#include "tst_DetalhesDaVenda.moc"
