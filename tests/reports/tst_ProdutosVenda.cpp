#include "ApoioRelatoriosVendas.h"
#include "reports/sales/screens/UrptProdutosVenda.h"

#include <QApplication>

using namespace Qt::StringLiterals;

namespace {

// Finished sale 40 of MARIA (OURO) with an emitted, keyed movement: AGUA twice and PAO, one AGUA
// cancelled; finished sale 41 of JOSE (BRONZE) emitted without key; finished sale 42 whose movement
// is cancelled; open sale 43.
QStringList BaseProdutosVenda()
{
  return ApoioRelatoriosVendas::Limpar() +
         QStringList{
             u"INSERT INTO classificacao (idClassificacao, descricao) VALUES (1, 'BRONZE'), (2, 'OURO')"_s,
             u"INSERT INTO pessoas (idPessoa, razaoSocial, tpCliente, idClassificacao) VALUES (2, 'MARIA', 'S', 2), (3, 'JOSE', 'S', 1)"_s,
             u"INSERT INTO produtos (idProduto, nome, un, status, referencia) VALUES (1, 'AGUA', 'UN', 'A', 'R1'), (2, 'PAO', 'UN', 'A', 'R2')"_s,
             u"INSERT INTO vendas (idVenda, idCliente, razaoSocial, status, dtVenda, hrVenda) VALUES (40, 2, 'MARIA', 'F', '2026-03-03', '10:00'), "
             "(41, 3, 'JOSE', 'F', '2026-03-02', '10:00'), (42, 2, 'MARIA', 'F', '2026-03-04', '10:00'), "
             "(43, 2, 'MARIA', 'A', '2026-03-04', '10:00')"_s,
             u"INSERT INTO itens_vendas (idVenda, idItem, idProduto, nome, qtde, valUn, vTotal, cancelado) VALUES "
             "(40, 1, 1, 'AGUA', 2, 5, 10, 'N'), (40, 2, 1, 'AGUA', 1, 5, 5, 'N'), (40, 3, 2, 'PAO', 1, 4, 4, 'N'), "
             "(40, 4, 1, 'AGUA', 10, 5, 50, 'S'), (41, 1, 2, 'PAO', 2, 4, 8, 'N'), (42, 1, 1, 'AGUA', 1, 5, 5, 'N'), "
             "(43, 1, 1, 'AGUA', 1, 5, 5, 'N')"_s,
             u"INSERT INTO movimentacao (idMovimentacao, idVenda, modoMov, stMov, dtMovimentacao, numNF, chaveNFe) VALUES "
             "(400, 40, 'S', 'E', '2026-03-03', 123, '35260300000000000000550010000001231000001234'), "
             "(401, 41, 'S', 'E', '2026-03-02', 124, NULL), (402, 42, 'S', 'C', '2026-03-04', 125, NULL), "
             "(403, 43, 'S', 'E', '2026-03-04', 126, NULL)"_s};
}

QString LinhasPV(TDataSet &d)
{
  QStringList l;
  for (d.First(); !d.Eof(); d.Next())
    l << d.FieldByName(u"idVenda"_s).AsString() + u':' + d.FieldByName(u"Produto"_s).AsString() + u':' +
             d.FieldByName(u"qtde"_s).AsString() + u':' + d.FieldByName(u"valVenda"_s).AsString() + u':' +
             d.FieldByName(u"NFe"_s).AsString();
  return l.join(u'|');
}

} // namespace

// Products per sale: one summed line per product and sale, only finished sales with an emitted
// movement, "Faturada" by the access key, the two nested groups and their sums, the product picker.
class TestProdutosVenda : public QObject
{
  Q_OBJECT
  ApoioRelatoriosVendas f;

  TrptProdutosVenda *Abrir() { return f.Tela<TrptProdutosVenda>(u"TrptProdutosVenda"_s); }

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
    QVERIFY(f.Gravar(BaseProdutosVenda()));
  }
  void cleanup() { f.Fechar(); }

  void linhas_data()
  {
    QTest::addColumn<bool>("classificacao");
    QTest::addColumn<bool>("produtos");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("no groups: sale date only")
        << false << false << u"41:2 - PAO:2:8:Não|40:1 - AGUA:3:15:Sim|40:2 - PAO:1:4:Sim"_s;
    QTest::newRow("by product") << false << true << u"40:1 - AGUA:3:15:Sim|41:2 - PAO:2:8:Não|40:2 - PAO:1:4:Sim"_s;
    QTest::newRow("both: classification, then product")
        << true << true << u"41:2 - PAO:2:8:Não|40:1 - AGUA:3:15:Sim|40:2 - PAO:1:4:Sim"_s;
  }
  void linhas()
  {
    QFETCH(bool, classificacao);
    QFETCH(bool, produtos);
    DialogosRoteiro::Guarda op;
    TrptProdutosVenda *t = Abrir();
    t->cbClassifi->setChecked(classificacao);
    t->cbProdutos->setChecked(produtos);
    if (classificacao && produtos)
      f.GuardarPagina(u"relatorio_produtos_venda"_s);
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    QCOMPARE(f.fVis->chamadas.size(), 1);
    QTEST(LinhasPV(t->zqMestre), "esperado");
    const QStringList textos = f.fVis->chamadas.first().textos;
    QCOMPARE(textos.contains(u"1 - BRONZE"_s), classificacao);
    QCOMPARE(textos.contains(u"1 - AGUA"_s), produtos);
    QVERIFY(textos.contains(u"R$15,000"_s));
    QCOMPARE(textos.at(textos.indexOf(u"TOTAL GERAL:"_s) + 1), u"R$27,00"_s);
    if (classificacao)
      // BRONZE's footer: PAO 2 for 8,00 (its product footer says the same).
      QCOMPARE(textos.count(u"R$8,00"_s), 2);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
  }

  // The picker offers active products; the chosen one stays for the screen's life.
  void produto()
  {
    QVERIFY(f.Gravar({u"INSERT INTO produtos (idProduto, nome, un, status) VALUES (3, 'VELHO', 'UN', 'I')"_s}));
    DialogosRoteiro::Guarda op;
    TrptProdutosVenda *t = Abrir();
    const QStringList ofertas = ApoioRelatoriosVendas::Escolher(t->BitBtn1, u"Produto"_s);
    QCOMPARE(ofertas, (QStringList{u"AGUA"_s, u"PAO"_s}));
    QCOMPARE(t->edtProduto->text(), u"1 - AGUA"_s);
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    QCOMPARE(LinhasPV(t->zqMestre), u"40:1 - AGUA:3:15:Sim"_s);
    QVERIFY(f.fVis->chamadas.first().textos.contains(u"Periodo de:01/03/2026 00:00:00 a 31/03/2026 23:59:59; Produto: 1 - AGUA; "
                                                     "Classificação: - Todos"_s));
    f.fTelas.Foto(u"produtos_venda_filtro"_s);
    // A classification with no sale: the warning, no preview.
    t->cbClassificacao->SetIndexByCode(u"1"_s, 0);
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    QCOMPARE(f.fVis->chamadas.size(), 1);
    QCOMPARE(op->Ultima().texto, u"Não existe dados para exibir."_s);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
  }

  void conexaoPerdida()
  {
    // The server's error as it is, not as a report error.
    f.ConexaoPerdida<TrptProdutosVenda>([](const DialogosRoteiro::Chamada &c) { QVERIFY(!c.texto.startsWith(u"Erro ao Imprimir"_s)); });
  }
};
VZ_TEST(TestProdutosVenda)

#include "tst_ProdutosVenda.moc"
