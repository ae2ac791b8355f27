#include "ApoioRelatoriosVendasFinancas.h"
#include "reports/screens/UrptServicosEmitidosNoDia.h"
#include "reports/screens/UrptVendasnoDiaProdutos.h"

using namespace Qt::StringLiterals;

namespace {

// Issued exit movements of March 2026: 10 on day 2 (issue time empty, movement time 10:00), 11 on
// day 3 (kind "C", two items of 0,5 x 3,99), 12 on day 3 (another kind, 1 x 3,99), an adjustment
// document, a cancelled item, an item whose CFOP moves stock and a movement issued in April.
QStringList BaseVendasDia()
{
  return relvf::Limpar() +
         QStringList{
             u"INSERT INTO pessoas (idPessoa, razaoSocial, tpCliente, tpVendedor, tpFuncionario) VALUES (6, 'BRUNO', 'N', 'S', 'S')"_s,
             u"INSERT INTO grupo_produtos (idgrupoProduto, descricao, tipo) VALUES (1, 'GERAL', 'P'), (2, 'SERVICOS', 'S')"_s,
             u"INSERT INTO produtos (idProduto, nome, un, status, idgrupoProduto) VALUES (1, 'AGUA', 'UN', 'A', 1), "
             "(2, 'PAO', 'UN', 'A', 1), (3, 'MONTAGEM', 'UN', 'A', 2)"_s,
             u"INSERT IGNORE INTO cfops (codCfop, descricao, estoque) VALUES ('5102', 'VENDA', 0), ('5927', 'BAIXA', 1)"_s,
             u"UPDATE cfops SET estoque = 0 WHERE codCfop = '5102'"_s,
             u"UPDATE cfops SET estoque = 1 WHERE codCfop = '5927'"_s,
             u"INSERT INTO vendas (idVenda, idVendedor, status, dtVenda, hrVenda, vTotal) VALUES (40, 6, 'F', '2026-03-02', '10:00', 0)"_s,
             u"INSERT INTO movimentacao (idMovimentacao, idVenda, tpNota, stMov, modoMov, dtMovimentacao, dtEmissao, hrEmissao, "
             "hrMovimentacao) VALUES (10, 40, 'NFC', 'E', 'S', '2026-03-02', '2026-03-02', NULL, '10:00'), "
             "(11, NULL, 'NFC', 'E', 'S', '2026-03-03', '2026-03-03', '09:00', '09:00'), "
             "(12, NULL, 'NFC', 'E', 'S', '2026-03-03', '2026-03-03', '09:30', '09:30'), "
             "(13, NULL, 'AJU', 'E', 'S', '2026-03-03', '2026-03-03', '09:30', '09:30'), "
             "(14, NULL, 'NFC', 'E', 'S', '2026-04-01', '2026-04-01', '09:30', '09:30')"_s,
             u"INSERT INTO itens (idMovimentacao, idItem, idProduto, qtde, valUn, valDesconto, valAcrecimo, tipo, cancelado, codCfop) "
             "VALUES (10, 1, 1, 2, 5, 0, 0, 'N', 'N', '5102'), (10, 2, 2, 1, 3, 0, 0, 'N', 'N', NULL), "
             "(10, 3, 2, 1, 3, 0, 0, 'N', 'S', NULL), (10, 4, 2, 1, 3, 0, 0, 'N', 'N', '5927'), "
             "(11, 1, 1, 0.5, 3.99, 0, 0, 'C', 'N', ''), (11, 2, 1, 0.5, 3.99, 0, 0, 'C', 'N', ''), "
             "(12, 1, 2, 0.5, 3.99, 0, 0, 'N', 'N', ''), (12, 2, 2, 0.5, 3.99, 0, 0, 'N', 'N', ''), "
             "(13, 1, 1, 9, 9, 0, 0, 'N', 'N', ''), (14, 1, 1, 9, 9, 0, 0, 'N', 'N', '')"_s}; 
}

} // namespace

// The products sold day by day: one group per day with its total, a product listed under each
// day it sold, the truncated subtotal of kind "C", the documents and CFOPs left out, the issue
// time falling back to the movement time, and the seller and product filters.
class TestVendasnoDiaProdutos : public QObject
{
  Q_OBJECT
  ApoioRelatoriosVendas f;

  TrptVendasnoDiaProdutos *Abrir() { return f.Tela<TrptVendasnoDiaProdutos>(u"TrptVendasnoDiaProdutos"_s); }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Criar();
  }
  void cleanupTestCase() { f.Destruir(); }
  void init()
  {
    f.Abrir();
    QVERIFY(f.Gravar(BaseVendasDia()));
  }
  void cleanup() { f.Fechar(); }

  void diasETotais()
  {
    DialogosRoteiro::Guarda op;
    TrptVendasnoDiaProdutos *t = Abrir();
    QCOMPARE(t->edtPessoas->text(), u"TODOS"_s);
    QCOMPARE(t->edtProduto->text(), u"TODOS"_s);
    f.fTelas.Foto(u"produtos_vendidos_dia_filtro"_s);
    const QStringList textos = relvf::Imprimir(f, t->BtnPrint, u"relatorio_produtos_vendidos_dia"_s);
    QVERIFY2(!textos.isEmpty(), qPrintable(op->Chamadas().isEmpty() ? QString() : op->Ultima().texto));
    QCOMPARE(relvf::TodosApos(textos, u"Dia:"_s), (QStringList{u"02/03/2026"_s, u"03/03/2026"_s}));
    // Day 2: 2 x 5,00 of AGUA and 1 x 3,00 of PAO (the cancelled item and the stock-moving CFOP
    // left out); day 3: AGUA of kind "C" 2 x 1,995 truncated = 3,98, PAO 1 x 3,99.
    QCOMPARE(relvf::TodosApos(textos, u"Total por Dia:"_s), (QStringList{u"R$13,00"_s, u"R$7,97"_s}));
    QCOMPARE(relvf::Apos(textos, u"Total Geral:"_s), u"R$20,97"_s);
    QCOMPARE(textos.count(u"0000000000001 - AGUA"_s), 2);
    QCOMPARE(relvf::TodosApos(textos, u"0000000000001 - AGUA"_s, 5), (QStringList{u"R$10,00"_s, u"R$3,98"_s}));
    QCOMPARE(relvf::TodosApos(textos, u"0000000000002 - PAO"_s, 5).last(), u"R$3,99"_s);
    QVERIFY(textos.contains(u"Vendas no Período 01/03/2026 00:00:00 à 31/03/2026 23:59:59 Vendedor: TODOS Produto: TODOS"_s));
  }

  // A period of one day: its total is the grand total. The day's movement has no issue time and
  // counts at its movement time, 10:00.
  void umDia()
  {
    DialogosRoteiro::Guarda op;
    TrptVendasnoDiaProdutos *t = Abrir();
    t->dpInicio->SetDate(QDateTime(QDate(2026, 3, 2), QTime(9, 30)));
    t->dpFim->SetDate(QDateTime(QDate(2026, 3, 2), QTime(23, 59, 59)));
    const QStringList textos = relvf::Imprimir(f, t->BtnPrint);
    QCOMPARE(relvf::TodosApos(textos, u"Total por Dia:"_s), QStringList{u"R$13,00"_s});
    QCOMPARE(relvf::Apos(textos, u"Total Geral:"_s), u"R$13,00"_s);
  }

  // The seller reaches the movements through their sale; the product narrows the items.
  void filtros()
  {
    DialogosRoteiro::Guarda op;
    TrptVendasnoDiaProdutos *t = Abrir();
    t->edtPessoas->setText(u"[6] BRUNO"_s);
    QStringList textos = relvf::Imprimir(f, t->BtnPrint);
    QCOMPARE(relvf::Apos(textos, u"Total Geral:"_s), u"R$13,00"_s);
    QVERIFY(textos.contains(u"Vendas no Período 01/03/2026 00:00:00 à 31/03/2026 23:59:59 Vendedor: [6] BRUNO Produto: TODOS"_s));
    t->edtProduto->setText(u"[2] PAO"_s);
    textos = relvf::Imprimir(f, t->BtnPrint);
    QCOMPARE(relvf::Apos(textos, u"Total Geral:"_s), u"R$3,00"_s);
    t->edtPessoas->setText(u"[7] NINGUEM"_s);
    const qsizetype antes = f.fVis->chamadas.size();
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    QCOMPARE(f.fVis->chamadas.size(), antes);
    QCOMPARE(op->Ultima().texto, u"Não existe dados para exibir."_s);
  }

  // The product list offers active products only; giving up leaves the box as it was.
  void listaProdutos()
  {
    QVERIFY(f.Gravar({u"UPDATE produtos SET status = 'I' WHERE idProduto = 3"_s}));
    DialogosRoteiro::Guarda op;
    TrptVendasnoDiaProdutos *t = Abrir();
    QCOMPARE(ApoioRelatoriosVendas::Escolher(t->BitBtn2, u"ID"_s, u"9"_s), (QStringList{u"1"_s, u"2"_s}));
    QCOMPARE(t->edtProduto->text(), u"TODOS"_s);
    ApoioRelatoriosVendas::Escolher(t->BitBtn2, u"ID"_s, u"2"_s);
    QCOMPARE(t->edtProduto->text(), u"[2] PAO"_s);
    ApoioRelatoriosVendas::Escolher(t->BitBtn1, u"ID"_s, u"6"_s);
    QCOMPARE(t->edtPessoas->text(), u"[6] BRUNO"_s);
  }

  void conexaoPerdida()
  {
    f.ConexaoPerdida<TrptVendasnoDiaProdutos>([](const DialogosRoteiro::Chamada &c) {
      QVERIFY(c.texto.contains(u"Erro ao Imprimir Relatório Produtos Vendidos por Dia."_s));
    });
  }
};
VZ_TEST(TestVendasnoDiaProdutos)

// The services issued day by day, cancelled services and items left out, the unit price the
// group's average.
class TestServicosEmitidosNoDia : public QObject
{
  Q_OBJECT
  ApoioRelatoriosVendas f;

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Criar();
  }
  void cleanupTestCase() { f.Destruir(); }
  void init() { f.Abrir(); }
  void cleanup() { f.Fechar(); }

  void servicosPorDia()
  {
    QVERIFY(f.Gravar(BaseVendasDia() +
                     QStringList{u"INSERT INTO servicos (idServico, idVenda, dtEmissao, cancelado) VALUES (1, 40, '2026-03-02', 'N'), "
                                 "(2, NULL, '2026-03-04', 'N'), (3, NULL, '2026-03-04', 'S')"_s,
                                 u"INSERT INTO servicos_itens (idServico, idItem, idProduto, qtde, valUn, vSubTotal, cancelado) VALUES "
                                 "(1, 1, 3, 1, 50, 50, 'N'), (1, 2, 3, 1, 30, 30, 'N'), (1, 3, 3, 1, 99, 99, 'S'), "
                                 "(2, 1, 3, 2, 10, 20, 'N'), (3, 1, 3, 1, 70, 70, 'N')"_s}));
    DialogosRoteiro::Guarda op;
    auto *t = f.Tela<TrptServicosEmitidosNoDia>(u"TrptServicosEmitidosNoDia"_s);
    QVERIFY(t);
    QCOMPARE(t->windowTitle(), u"Serviços prestados no dia"_s);
    QVERIFY(!t->dpInicio->ExibirHora());
    QCOMPARE(ApoioRelatoriosVendas::Escolher(t->BitBtn2, u"ID"_s, u"9"_s), QStringList{u"3"_s});
    f.fTelas.Foto(u"servicos_emitidos_dia_filtro"_s);
    const QStringList textos = relvf::Imprimir(f, t->BtnPrint, u"relatorio_servicos_emitidos_dia"_s);
    QVERIFY2(!textos.isEmpty(), qPrintable(op->Chamadas().isEmpty() ? QString() : op->Ultima().texto));
    QVERIFY(textos.contains(u"Servicos emitidos no dia"_s));
    QCOMPARE(relvf::TodosApos(textos, u"Dia:"_s), (QStringList{u"02/03/2026"_s, u"04/03/2026"_s}));
    QCOMPARE(relvf::TodosApos(textos, u"0000000000003 - MONTAGEM"_s, 2), (QStringList{u"R$40,00"_s, u"R$10,00"_s}));
    QCOMPARE(relvf::TodosApos(textos, u"Total por Dia:"_s), (QStringList{u"R$80,00"_s, u"R$20,00"_s}));
    QCOMPARE(relvf::Apos(textos, u"Total Geral:"_s), u"R$100,00"_s);
    QVERIFY(textos.contains(u"Vendas no Período 01/03/2026 à 31/03/2026 Vendedor: TODOS Serviço: TODOS"_s));
  }
};
VZ_TEST(TestServicosEmitidosNoDia)

#include "tst_VendasNoDia.moc"
