#include "ApoioRelatoriosProdutos.h"
#include "platform/ui/RegistroTelas.h"
#include "reports/screens/UrptEntradaSaidaProdutos.h"

using namespace Qt::StringLiterals;

namespace {

// March 2026. Product 1 moves in and out, 2 only enters, 3 is consumed as a component. Movements 3
// and 4 sit exactly on the start and on the end; 5 is not issued; 7 falls after the end; 8 and 9
// are damages in location 2.
const QStringList kBaseEntradaSaida{
    u"DELETE FROM itens_composicao"_s, u"DELETE FROM itens"_s, u"DELETE FROM movimentacao"_s, u"DELETE FROM composicao"_s,
    u"DELETE FROM produtos"_s, u"DELETE FROM grupo_produtos"_s, u"DELETE FROM estoque"_s, u"DELETE FROM cfops"_s,
    u"INSERT INTO estoque (idEstoque, descricao, status) VALUES (1, 'LOJA', 'A'), (2, 'DEPOSITO', 'A')"_s,
    u"INSERT INTO cfops (codCfop, descricao, estoque) VALUES ('5102', 'VENDA', 0), ('5949', 'REMESSA', 1)"_s,
    u"INSERT INTO grupo_produtos (idgrupoProduto, descricao, tipo) VALUES (1, 'BEBIDAS', 'P'), (2, 'GELADOS', 'P')"_s,
    u"INSERT INTO produtos (idProduto, nome, idgrupoProduto, status) VALUES (1, 'AGUA', 1, 'A'), (2, 'SUCO', 1, 'A'), "
    "(3, 'GELO', 2, 'A'), (4, 'SEM GRUPO', NULL, 'A')"_s,
    u"INSERT INTO movimentacao (idMovimentacao, stMov, modoMov, dtMovimentacao, hrMovimentacao, dtEmissao, tpNota) VALUES "
    "(1, 'E', 'E', '2026-02-20', '10:00:00', '2026-02-20', 'NFe'), (2, 'E', 'S', '2026-02-25', '10:00:00', '2026-02-25', 'NFe'), "
    "(3, 'E', 'E', '2026-03-01', '00:00:00', '2026-03-01', 'NFe'), (4, 'E', 'S', '2026-03-31', '23:59:59', '2026-03-31', 'NFe'), "
    "(5, 'C', 'E', '2026-03-10', '10:00:00', '2026-03-10', 'NFe'), (6, 'E', 'E', '2026-03-10', '10:00:00', '2026-03-10', 'NFe'), "
    "(7, 'E', 'E', '2026-04-01', '00:00:00', '2026-04-01', 'NFe'), (8, 'E', 'E', '2026-03-05', '10:00:00', '2026-03-05', 'AVA'), "
    "(9, 'E', 'S', '2026-03-06', '10:00:00', '2026-03-06', 'AVA'), (10, 'E', 'E', '2026-03-07', '10:00:00', '2026-03-07', 'NFe'), "
    "(11, 'E', 'E', '2026-03-08', NULL, '2026-03-08', 'NFe')"_s,
    u"INSERT INTO itens (idMovimentacao, idItem, idEstoque, idProduto, qtde, cancelado, codCfop) VALUES "
    "(1, 1, 1, 1, 10, 'N', NULL), (2, 1, 1, 1, 3, 'N', '5102'), (3, 1, 1, 1, 5, 'N', ''), (4, 1, 1, 1, 4, 'N', NULL), "
    "(5, 1, 1, 1, 100, 'N', NULL), (6, 1, 1, 1, 50, 'S', NULL), (6, 2, 1, 1, 60, 'N', '5949'), (6, 3, 1, 1, 1, 'N', '5102'), "
    "(7, 1, 1, 1, 1000, 'N', NULL), (8, 1, 2, 1, 2, 'N', NULL), (9, 1, 2, 1, 1, 'N', NULL), (10, 1, 1, 2, 8, 'N', NULL), "
    "(11, 1, 1, 3, 6, 'N', NULL), (11, 2, 1, 4, 9, 'N', NULL), (2, 2, 1, 4, 9, 'N', NULL)"_s,
    u"INSERT INTO itens_composicao (idMovimentacao, idMovimentacaoItem, idEstoque, idProduto, qtde) "
    "SELECT idMovimentacao, idMovimentacaoItem, IF(idMovimentacao = 9, 2, 1), 3, CASE idMovimentacao WHEN 2 THEN 2 WHEN 11 THEN 4 ELSE 3 END "
    "FROM itens WHERE idItem = 1 AND idMovimentacao IN (2, 9, 11)"_s};

} // namespace

// Stock entries and exits: balance before the period, what entered and left in it, balance at its end.
class TestEntradaSaidaProdutos : public QObject
{
  Q_OBJECT
  vzprodutos::TFixtura f;

  TrptEntradaSaidaProdutos *Abrir()
  {
    auto *t = qobject_cast<TrptEntradaSaidaProdutos *>(AbrirTela(u"TrptEntradaSaidaProdutos"_s));
    ApoioTelas::Processar();
    t->dpInicio->SetDate(QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
    t->dpFim->SetDate(QDateTime(QDate(2026, 3, 31), QTime(23, 59, 59)));
    return t;
  }
  static QString Resultado(TDataSet &d)
  {
    QStringList l;
    for (int i = 0; d.Active() && i < d.RecordCount(); ++i) {
      QStringList v{d.ValueAt(i, d.FieldByName(u"idProduto"_s).Index()).toString()};
      for (const char *c : {"saldoInicial", "entrada", "saida", "saldoFinal"})
        v << QString::number(d.ValueAt(i, d.FieldByName(QString::fromLatin1(c)).Index()).toDouble());
      l << v.join(u':');
    }
    return l.join(u'|');
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Criar(kBaseEntradaSaida);
  }
  void cleanupTestCase()
  {
    f.Destruir();
  }
  void init() { f.Abrir(); }
  void cleanup() { f.Fechar(); }

  void saldos_data()
  {
    QTest::addColumn<int>("estoque");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("esperado");
    // Product 1: 10 in and 3 out before; in the period 5 at the very start, 1 of a CFOP without stock
    // effect, 2 damaged in; 4 out at the very end, 1 damaged out. Cancelled, not issued, a CFOP that
    // moves stock and after the end: nothing. Product 3: consumed 2 before, 4 in the period in
    // location 1 and 3 in location 2 (a damage); 6 in, with no time (midnight). 2 never leaves; 4
    // has no group.
    QTest::newRow("all") << 0 << 0 << u"1:7:8:5:10|3:-2:6:7:-3"_s;
    QTest::newRow("location 1: items and consumption") << 1 << 0 << u"1:7:6:4:9|3:-2:6:4:0"_s;
    QTest::newRow("location 2") << 2 << 0 << u"1:0:2:1:1"_s;
    QTest::newRow("damages: entries and exits still needed") << 0 << 2 << u"1:0:2:1:1"_s;
    QTest::newRow("notes") << 0 << 3 << u"1:7:6:4:9|3:-2:6:4:0"_s;
    QTest::newRow("adjustments: nothing") << 0 << 1 << u""_s;
  }
  void saldos()
  {
    QFETCH(int, estoque);
    QFETCH(int, tipo);
    QFETCH(QString, esperado);
    DialogosRoteiro::Guarda op;
    TrptEntradaSaidaProdutos *t = Abrir();
    QVERIFY(t);
    t->cbEstoque->SetItemIndex(estoque);
    t->rgTipo->SetItemIndex(tipo);
    if (estoque == 0 && tipo == 0)
      vzprodutos::GuardarPaginas(*f.Vis, u"entrada_saida_produtos"_s);
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    QCOMPARE(Resultado(t->zqMestre), esperado);
    if (esperado.isEmpty()) {
      QCOMPARE(f.Vis->chamadas.size(), 0);
      QCOMPARE(op->Ultima().texto, u"Não existe dados para exibir."_s);
      t->close();
      return;
    }
    QVERIFY2(f.Vis->chamadas.size() == 1, qPrintable(op->Ultima().texto));
    const QStringList textos = f.Vis->chamadas.first().textos;
    QCOMPARE(textos.contains(u"Entradas"_s), tipo != 2);
    QVERIFY(textos.contains(u"Saídas"_s));
    QVERIFY(textos.contains(u"Periodo de:01/03/2026 a 31/03/2026 23:59:59:"_s));
    QVERIFY(textos.contains(u"BEBIDAS"_s));
    if (estoque == 0 && tipo == 0) {
      // "0.00#,##": two decimals at least, thousands grouped.
      QVERIFY2(textos.contains(u"-3,00"_s) && textos.contains(u"10,00"_s), qPrintable(textos.join(u'|')));
      QVERIFY(textos.contains(u"GELADOS"_s));
      f.Telas.Foto(u"entrada_saida_produtos_filtro"_s);
    }
    t->close();
  }

  // Picking a product sets "Situação" to "Todos" and locks it; the row "TODOS" frees it; a group
  // sends the product back to "TODOS".
  void escolhas()
  {
    DialogosRoteiro::Guarda op;
    TrptEntradaSaidaProdutos *t = Abrir();
    const QStringList vistas = vzprodutos::EscolherNaLista(this, t->btnProdutos, 1);
    QVERIFY2(vistas.size() == 5, qPrintable(op->Ultima().texto));
    QCOMPARE(vistas.mid(0, 3), (QStringList{u"0"_s, u"1"_s, u"2"_s}));
    QCOMPARE(t->edtProdutos->text(), u"[1] AGUA"_s);
    QCOMPARE(t->rgStatus->ItemIndex(), 2);
    QVERIFY(!t->rgStatus->isEnabled());
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    QCOMPARE(Resultado(t->zqMestre), u"1:7:8:5:10"_s);
    vzprodutos::EscolherNaLista(this, t->btnProdutos, 0);
    QCOMPARE(t->edtProdutos->text(), u"[0] TODOS"_s);
    QVERIFY(t->rgStatus->isEnabled());
    vzprodutos::EscolherNaLista(this, t->btnProdutos, 3);
    QVERIFY(!t->rgStatus->isEnabled());
    const QStringList grupos = vzprodutos::EscolherNaLista(this, t->btnGrupoProdutos, 1);
    QCOMPARE(grupos.size(), 2);
    QCOMPARE(t->edtGrupoProdutos->text(), u"[2] GELADOS"_s);
    QCOMPARE(t->edtProdutos->text(), u"TODOS"_s);
    QVERIFY(t->rgStatus->isEnabled());
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    QCOMPARE(Resultado(t->zqMestre), u"3:-2:6:7:-3"_s);
    t->close();
  }
};
VZ_TEST(TestEntradaSaidaProdutos)

#include "tst_EntradaSaidaProdutos.moc"
