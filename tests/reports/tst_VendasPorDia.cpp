#include "ApoioRelatoriosVendasFinancas.h"
#include "reports/screens/uRptVendasPorDia.h"

using namespace Qt::StringLiterals;

namespace {

// February 2023 (Wednesday the 1st): AGUA sold on the 1st (2 x 5,00) and the 5th, a Sunday
// (1 x 5,00); PAO on the 1st; an open sale, a cancelled sale and a cancelled item that do not count;
// a sale of March.
QStringList BaseVendasPorDia()
{
  return relvf::Limpar() +
         QStringList{u"INSERT INTO grupo_produtos (idgrupoProduto, descricao, tipo) VALUES (1, 'BEBIDAS', 'P'), (2, 'PADARIA', 'P')"_s,
                     u"INSERT INTO produtos (idProduto, nome, un, status, idgrupoProduto) VALUES (1, 'AGUA', 'UN', 'A', 1), "
                     "(2, 'PAO', 'UN', 'A', 2)"_s,
                     u"INSERT INTO vendas (idVenda, status, dtVenda, hrVenda, vTotal) VALUES (1, 'F', '2023-02-01', '10:00', 0), "
                     "(2, 'F', '2023-02-05', '10:00', 0), (3, 'A', '2023-02-01', '10:00', 0), (4, 'C', '2023-02-01', '10:00', 0), "
                     "(5, 'F', '2023-03-01', '10:00', 0)"_s,
                     u"INSERT INTO itens_vendas (idVenda, idItem, idProduto, nome, qtde, valUn, vTotal, cancelado) VALUES "
                     "(1, 1, 1, 'AGUA', 2, 5, 10, 'N'), (1, 2, 2, 'PAO', 3, 1, 3, 'N'), (1, 3, 1, 'AGUA', 7, 5, 35, 'S'), "
                     "(2, 1, 1, 'AGUA', 1, 5, 5, 'N'), (3, 1, 1, 'AGUA', 4, 5, 20, 'N'), (4, 1, 1, 'AGUA', 6, 5, 30, 'N'), "
                     "(5, 1, 1, 'AGUA', 9, 5, 45, 'N')"_s};
}

QString CelulaVendasDia(TDataSet &d, const QString &produto, const QString &campo)
{
  return d.Locate(u"Produto"_s, produto) ? d.FieldByName(campo).AsString() : u"?"_s;
}

} // namespace

// The month grid by day of month and by weekday, the weekday boxes, the month check and the
// statuses counted.
class TestVendasPorDia : public QObject
{
  Q_OBJECT
  ApoioRelatoriosVendas f;

  TrptVendasPorDia *Abrir() { return f.Tela<TrptVendasPorDia>(u"TrptVendasPorDia"_s); }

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
    QVERIFY(f.Gravar(BaseVendasPorDia()));
  }
  void cleanup() { f.Fechar(); }

  // February 2023 by day of month: 28 columns with their weekday, 29-31 hidden and untouched by
  // their boxes; only finished sales and live items count.
  void diaDoMes()
  {
    DialogosRoteiro::Guarda op;
    TrptVendasPorDia *t = Abrir();
    QCOMPARE(t->meMes->text(), u"03/2026"_s);
    QCOMPARE(t->rgAgrupar->ItemIndex(), 1);
    QCOMPARE(t->rgExibir->ItemIndex(), 1);
    QVERIFY(!t->gbDiasDaSemana->isVisibleTo(t));
    t->rgAgrupar->SetItemIndex(0);
    QVERIFY(t->gbDiasDaSemana->isVisibleTo(t));
    QVERIFY(t->cbTodos->isChecked());
    t->meMes->setText(u"02/2023"_s);
    QTest::mouseClick(t->btnFiltrar, Qt::LeftButton);
    QVERIFY2(op->Chamadas().isEmpty(), qPrintable(op->Chamadas().isEmpty() ? QString() : op->Ultima().texto));
    for (int d = 1; d <= 31; ++d)
      QCOMPARE(t->Visivel(d), d <= 28);
    QCOMPARE(t->Legenda(1), u"01 qua"_s);
    QCOMPARE(t->Tag(1), 4);
    QCOMPARE(t->Legenda(5), u"05 dom"_s);
    QCOMPARE(t->Tag(5), 1);
    QVERIFY(t->Legenda(29).isEmpty());
    TDataSet &d = t->fdmVendas;
    QCOMPARE(d.RecordCount(), 2);
    QCOMPARE(CelulaVendasDia(d, u"AGUA"_s, u"01"_s), u"10"_s);
    QCOMPARE(CelulaVendasDia(d, u"AGUA"_s, u"05"_s), u"5"_s);
    QVERIFY(CelulaVendasDia(d, u"AGUA"_s, u"02"_s).isEmpty());
    QCOMPARE(CelulaVendasDia(d, u"PAO"_s, u"Grupo"_s), u"PADARIA"_s);
    QCOMPARE(t->Rodape(1), u"13,00"_s);
    QCOMPARE(t->Rodape(5), u"5,00"_s);
    f.fTelas.Foto(u"vendas_por_dia_grade"_s);

    // Wednesday (tag 4) hides the 1st, 8th, 15th and 22nd; the 29th stays as it is.
    t->cbDias[3]->click();
    QVERIFY(!t->Visivel(1));
    QVERIFY(!t->Visivel(22));
    QVERIFY(t->Visivel(2));
    QVERIFY(!t->cbTodos->isChecked());
    t->cbDias[3]->click();
    QVERIFY(t->Visivel(1));
    QVERIFY(t->cbTodos->isChecked());
    // Sunday unchecked with another box unchecked too: rechecking Sunday leaves "Todos" off.
    t->cbDias[0]->click();
    t->cbDias[6]->click();
    QVERIFY(!t->Visivel(5));
    t->cbDias[0]->click();
    QVERIFY(t->Visivel(5));
    QVERIFY(!t->cbTodos->isChecked());
    QVERIFY(!t->cbDias[6]->isChecked());
    // "Todos" gives every box its state.
    t->cbTodos->click();
    for (QCheckBox *c : t->cbDias)
      QVERIFY(c->isChecked());
    t->cbTodos->click();
    for (int dia = 1; dia <= 28; ++dia)
      QVERIFY(!t->Visivel(dia));
    QVERIFY(!t->Visivel(29));
    // A refresh shows every day of the month again.
    QTest::mouseClick(t->btnFiltrar, Qt::LeftButton);
    QVERIFY(t->Visivel(28));

    const QStringList textos = relvf::Imprimir(f, t->btnImprimir, u"relatorio_vendas_por_dia"_s);
    QVERIFY(textos.contains(u"Relatório de vendas por dia"_s));
    QVERIFY(textos.contains(u"01 qua"_s));
    QVERIFY(!textos.contains(u"29"_s));
  }

  // By weekday: seven columns "Domingo" to "Sabado" with the tag -1; the quantity shown.
  void diaDaSemana()
  {
    DialogosRoteiro::Guarda op;
    TrptVendasPorDia *t = Abrir();
    t->meMes->setText(u"02/2023"_s);
    t->rgExibir->SetItemIndex(0);
    QTest::mouseClick(t->btnFiltrar, Qt::LeftButton);
    for (int d = 1; d <= 31; ++d)
      QCOMPARE(t->Visivel(d), d <= 7);
    QCOMPARE(t->Legenda(1), u"Domingo"_s);
    QCOMPARE(t->Legenda(7), u"Sabado"_s);
    QCOMPARE(t->Tag(3), -1);
    TDataSet &d = t->fdmVendas;
    QCOMPARE(CelulaVendasDia(d, u"AGUA"_s, u"01"_s), u"1"_s);
    QCOMPARE(CelulaVendasDia(d, u"AGUA"_s, u"04"_s), u"2"_s);
    QCOMPARE(CelulaVendasDia(d, u"PAO"_s, u"04"_s), u"3"_s);
  }

  void mesInvalido_data()
  {
    QTest::addColumn<QString>("mes");
    QTest::newRow("13/2023") << u"13/2023"_s;
    QTest::newRow("incomplete") << u"1/20"_s;
  }
  // Refused before any query: the grid keeps what it showed.
  void mesInvalido()
  {
    QFETCH(QString, mes);
    DialogosRoteiro::Guarda op;
    TrptVendasPorDia *t = Abrir();
    t->meMes->setText(u"02/2023"_s);
    QTest::mouseClick(t->btnFiltrar, Qt::LeftButton);
    QCOMPARE(t->fdmVendas.RecordCount(), 2);
    t->meMes->setText(mes);
    QTest::mouseClick(t->btnFiltrar, Qt::LeftButton);
    QCOMPARE(op->Ultima().texto, u"Informe um mês válido"_s);
    QCOMPARE(op->Ultima().estilo & 0xF0, int(MB_ICONERROR));
    QCOMPARE(t->fdmVendas.RecordCount(), 2);
  }

  void semDados()
  {
    DialogosRoteiro::Guarda op;
    TrptVendasPorDia *t = Abrir();
    t->meMes->setText(u"01/2020"_s);
    QTest::mouseClick(t->btnFiltrar, Qt::LeftButton);
    QCOMPARE(op->Ultima().texto, u"Sem dados para exibir"_s);
    QCOMPARE(op->Ultima().estilo & 0xF0, int(MB_ICONINFORMATION));
    QCOMPARE(t->fdmVendas.RecordCount(), 0);
  }

  void conexaoPerdida() { relvf::ConexaoPerdidaTela(f, &TrptVendasPorDia::btnFiltrar); }
};
VZ_TEST(TestVendasPorDia)

#include "tst_VendasPorDia.moc"
