#include "ApoioRelatoriosVendas.h"
#include "reports/sales/screens/UrptGanhoPorVenda.h"

#include <QApplication>

using namespace Qt::StringLiterals;

namespace {

// Open sale 30 of BRUNO (6): 110,00 with a commission of 10,00, AGUA 2 × 30 by ANA (5) and PAO
// 1 × 40 by BRUNO; open sale 31 with two items of 3 × 0,345 (types C and N) and one of 3 × 0,335;
// finished sale 32; sale 33 with no total.
QStringList BaseGanho()
{
  return ApoioRelatoriosVendas::Limpar() +
         QStringList{
             u"INSERT INTO pessoas (idPessoa, razaoSocial, tpCliente, tpVendedor) VALUES (2, 'MARIA', 'S', 'N'), (5, 'ANA', 'N', 'S'), "
             "(6, 'BRUNO', 'N', 'S')"_s,
             u"INSERT INTO produtos (idProduto, nome, un, status, pImpVenda) VALUES (1, 'AGUA', 'UN', 'A', 10), (2, 'PAO', 'UN', 'A', 0), "
             "(3, 'SAL', 'UN', 'A', 0)"_s,
             u"INSERT INTO vendas (idVenda, idCliente, idVendedor, status, dtVenda, hrVenda, vTotal, comissao) VALUES "
             "(30, 2, 6, 'A', '2026-03-02', '10:00', 110, 10), (31, 2, 6, 'A', '2026-03-03', '10:00', 3.06, 0), "
             "(32, 2, 6, 'F', '2026-03-03', '11:00', 50, 0), (33, 2, 6, 'A', '2026-03-03', '12:00', 0, 0)"_s,
             u"INSERT INTO itens_vendas (idVenda, idItem, idProduto, nome, qtde, valUn, vTotal, vAquisicao, idVendedor, tipo, cancelado) "
             "VALUES (30, 1, 1, 'AGUA', 2, 30, 60, 10, 5, 'N', 'N'), (30, 2, 2, 'PAO', 1, 40, 40, 5, 6, 'N', 'N'), "
             "(30, 3, 2, 'PAO', 1, 40, 40, 5, 6, 'N', 'S'), "
             "(31, 1, 3, 'SAL', 3, 0.345, 1.03, 0, 6, 'C', 'N'), (31, 2, 3, 'SAL', 3, 0.345, 1.04, 0, 6, 'N', 'N'), "
             "(31, 3, 3, 'SAL', 3, 0.335, 1.00, 0, 6, 'C', 'N'), (32, 1, 2, 'PAO', 1, 50, 50, 0, 6, 'N', 'N'), "
             "(33, 1, 2, 'PAO', 1, 50, 0, 0, 6, 'N', 'N')"_s};
}

} // namespace

// The profit of each sold item: which items are listed, the sale value's rounding, the commission
// shares in both modes and under a seller filter, the seller by the commission mode, the totals.
class TestGanhoPorVenda : public QObject
{
  Q_OBJECT
  ApoioRelatoriosVendas f;

  TrptGanhoPorVenda *Abrir() { return f.Tela<TrptGanhoPorVenda>(u"TrptGanhoPorVenda"_s); }
  // The lines of the report as "sale:item" → the texts of the item's band.
  QStringList Imprimir(TrptGanhoPorVenda *t)
  {
    const qsizetype antes = f.fVis->chamadas.size();
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    return f.fVis->chamadas.size() > antes ? f.fVis->chamadas.last().textos : QStringList();
  }
  // The amounts line of each item of a product: V. Venda, Acres., Desc., V. Real, CMV, Impostos,
  // Comis., MC.
  static QList<QStringList> Valores(const TRelatorio &r, const QString &produto)
  {
    QList<QStringList> v;
    const QList<QStringList> linhas = r.Linhas(0);
    for (qsizetype i = 0; i + 1 < linhas.size(); ++i)
      if (linhas.at(i).contains(produto))
        v << linhas.at(i + 1);
    return v;
  }
  static QStringList Vendas(const QStringList &textos)
  {
    QStringList v;
    for (const QString &s : textos)
      if (s.size() == 10 && s.startsWith(u"00000000"_s) && !v.contains(s))
        v << s;
    return v;
  }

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
    QVERIFY(f.Gravar(BaseGanho()));
  }
  void cleanup() { f.Fechar(); }

  void situacao_data()
  {
    QTest::addColumn<int>("indice");
    QTest::addColumn<QStringList>("vendas");
    QTest::newRow("default: open only") << -1 << QStringList{u"0000000030"_s, u"0000000031"_s};
    QTest::newRow("finished") << 1 << QStringList{u"0000000032"_s};
    QTest::newRow("all, never a sale without total") << 2 << QStringList{u"0000000030"_s, u"0000000031"_s, u"0000000032"_s};
  }
  void situacao()
  {
    QFETCH(int, indice);
    DialogosRoteiro::Guarda op;
    TrptGanhoPorVenda *t = Abrir();
    QCOMPARE(t->rgSituacao->ItemIndex(), 0);
    if (indice < 0)
      f.fTelas.Foto(u"ganho_por_venda_filtro"_s);
    if (indice >= 0)
      t->rgSituacao->SetItemIndex(indice);
    QTEST(Vendas(Imprimir(t)), "vendas");
  }

  // Type C truncates the sale value, any other rounds it; both print three decimals.
  void valorVenda()
  {
    DialogosRoteiro::Guarda op;
    TrptGanhoPorVenda *t = Abrir();
    QVERIFY(!Imprimir(t).isEmpty());
    QStringList valores;
    for (const QStringList &l : Valores(t->QuickRep, u"0000000003 - SAL"_s))
      valores << l.value(0);
    QCOMPARE(valores, (QStringList{u"1,030$"_s, u"1,040$"_s, u"1,000$"_s}));
  }

  void comissao_data()
  {
    QTest::addColumn<QString>("taxa");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<bool>("soAna");
    QTest::addColumn<QStringList>("comissoes");
    QTest::newRow("fee mode: the items add up to the fee") << u"0"_s << u"0"_s << false << QStringList{u"6,00$"_s, u"4,00$"_s};
    QTest::newRow("shares by real value") << u"1"_s << u"0"_s << false << QStringList{u"5,45$"_s, u"3,64$"_s};
    QTest::newRow("an item filtered out leaves the full total to the shares")
        << u"1"_s << u"1"_s << true << QStringList{u"5,45$"_s};
  }
  void comissao()
  {
    QFETCH(QString, taxa);
    QFETCH(QString, tipo);
    QFETCH(bool, soAna);
    f.Config(u"CalcularTaxaServico"_s, taxa);
    f.Config(u"TipoComissao"_s, tipo);
    DialogosRoteiro::Guarda op;
    TrptGanhoPorVenda *t = Abrir();
    if (soAna)
      t->cbVendedor->SetIndexByCode(u"5"_s, 0);
    f.GuardarPagina(u"relatorio_ganho_por_venda"_s);
    const QStringList textos = Imprimir(t);
    QStringList comissoes;
    for (const QString &produto : {u"0000000001 - AGUA"_s, u"0000000002 - PAO"_s})
      for (const QStringList &l : Valores(t->QuickRep, produto))
        comissoes << l.value(6);
    QTEST(comissoes, "comissoes");
    if (!soAna)
      QVERIFY(textos.contains(u"Periodo de 01/03/2026 00:00:00 a 31/03/2026 23:59:59 Vendedor: "_s));
  }

  // Eight totals with two decimals and no thousands separator.
  void totais()
  {
    QVERIFY(f.Gravar({u"UPDATE itens_vendas SET qtde = 100, valUn = 30, vTotal = 3000 WHERE idVenda = 30 AND idItem = 1"_s}));
    DialogosRoteiro::Guarda op;
    TrptGanhoPorVenda *t = Abrir();
    const QStringList textos = Imprimir(t);
    const qsizetype i = textos.lastIndexOf(u"TOTAL:"_s);
    QVERIFY(i >= 0);
    // Sale values 3000 + 40 + 1,03 + 1,04 + 1,00.
    QCOMPARE(textos.value(i + 1), u"3043,07"_s);
    QCOMPARE(textos.value(i + 2), u"0,00"_s);
  }

  // "1" and "2" credit the item's seller, anything else the sale's; the text the free-settings model
  // writes for "[1] Item" reads the same.
  void vendedorPorModo_data() { f.LinhasModoComissao(1); }

  void vendedorPorModo()
  {
    QFETCH(QString, valor);
    QFETCH(bool, doItem);
    f.Config(u"TipoComissao"_s, valor);
    DialogosRoteiro::Guarda op;
    TrptGanhoPorVenda *t = Abrir();
    const QStringList textos = Imprimir(t);
    QCOMPARE(textos.contains(u"ANA"_s), doItem);
    QVERIFY(textos.contains(u"BRUNO"_s));
  }

  void conexaoPerdida()
  {
    f.ConexaoPerdida<TrptGanhoPorVenda>([](const DialogosRoteiro::Chamada &c) {
      QVERIFY2(c.texto.startsWith(u"Erro ao Imprimir Relatório Ganho por Venda."_s), qPrintable(c.texto));
    });
  }
};
VZ_TEST(TestGanhoPorVenda)

#include "tst_GanhoPorVenda.moc"
