/*
 * Tests the income statement from two sides: through its screen, by setting dates, clicking and
 * reading the tree, labels, print and chart, and directly through uDRG::TCalculoDRG. initTestCase
 * fixes the clock and commits one small set of rows over fOutra, and most expected amounts are
 * worked out from those rows. init and cleanup put a new window around each test, so what the
 * tests share is the seeded data and the clock. Changing one seeded row therefore moves the
 * figures of several tests at once.
 */
#include "core/Clock.h"
#include "platform/ui/ChartWidget.h"
#include "platform/ui/RegistroTelas.h"
#include "reports/finance/DemonstrativoResultado.h"
#include "reports/finance/screens/UfrmDRG.h"
#include "support/ApoioDados.h"
#include "support/ApoioTelas.h"
#include "support/DialogosRoteiro.h"
#include "support/VisualizadorArquivos.h"

#include <QTest>

using namespace Qt::StringLiterals;
using vztest::TestDb;

// A small chart in March 2026: revenue by accounts (1.1, also taking rows booked on 1.10), cash book
// (1.2, one entry at the last second), finished sales (1.3), a summary with only a grandchild
// (1.4 over 1.4.1.1); expenses by due date (2.1) and cash book (2.2).
class TestDemonstrativoResultado : public QObject
{
  Q_OBJECT
  TestDb fDb;
  ApoioTelas fTelas;
  // Seeds the rows and serves the calculator tests directly. The screen works on the connection
  // held by fTelas, so rows have to be committed here before it can count them.
  QSqlDatabase fOutra;

  TfrmDRG *Abrir()
  {
    // The cast gives null when the name yields a screen of another class, so the name and the type
    // have to change together.
    auto *t = qobject_cast<TfrmDRG *>(AbrirTela(u"TfrmDRG"_s));
    ApoioTelas::Processar();
    return t;
  }
  // Runs the statements in order and commits once at the end. A failing QVERIFY2 leaves only this
  // helper, before the commit, with the statement's text as the message; the caller still goes on
  // to its next line.
  void Rodar(const QStringList &comandos)
  {
    for (const QString &s : comandos)
      QVERIFY2(Executar(fOutra, s), qPrintable(s));
    QVERIFY(fOutra.commit());
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fTelas.Criar(fDb);
    fOutra = AbrirConexao(fDb.Parametros());
    vz::SetFixedNow(QDateTime(QDate(2026, 3, 20), QTime(9, 0)));
    // The fixture leaves out the rows the keys would ask for (payment types, boxes, customers).
    QVERIFY(Executar(fOutra, u"SET SESSION foreign_key_checks = 0"_s));
    // March by hand: 1.1 takes 300 + 200 = 500, as 999 is cancelled and 400 was posted in
    // February. 1.2 takes 150 + 10 = 160; the 1000 falls one second past the period. 2.1 goes by
    // due date and keeps only the 100. Of the sales only number 1 counts, since 2 has another
    // status and 3 is in April. Its 2 units at 100 cost 200, and its tax is 10% of 1000.
    Rodar({u"DELETE FROM contas_caixa"_s,
           u"INSERT INTO contas_caixa (codContasCaixa, descricao, tipo, tipoLancamento, drg, drgBase) VALUES "
           "('1', 'RECEITAS', 'S', 'C', 'S', 0), ('1.1', 'VENDAS A PRAZO', 'L', 'C', 'S', 1), "
           "('1.10', 'FORA DO DRG', 'L', 'C', 'N', 1), ('1.2', 'SERVICOS', 'L', 'C', 'S', 2), "
           "('1.3', 'VENDAS BALCAO', 'L', 'C', 'S', 3), ('1.4', 'OUTRAS RECEITAS', 'S', 'C', 'S', 0), "
           "('1.4.1.1', 'JUROS RECEBIDOS', 'L', 'C', 'S', 2), "
           "('2', 'DESPESAS', 'S', 'D', 'S', 0), ('2.1', 'FORNECEDORES', 'L', 'D', 'S', 1), "
           "('2.2', 'ALUGUEL', 'L', 'D', 'S', 2)"_s,
           u"INSERT INTO contas (tipo, status, valor, dtLancamento, dtVencimento, codContasCaixa, historico) VALUES "
           "('C', 'A', 300, '2026-03-02 10:00:00', '2026-04-02', '1.1', 'A'), "
           "('C', 'P', 200, '2026-03-31 23:59:59', '2026-04-30', '1.10', 'B'), "
           "('C', 'C', 999, '2026-03-05 10:00:00', '2026-03-05', '1.1', 'cancelada'), "
           "('C', 'A', 400, '2026-02-27 10:00:00', '2026-03-10', '1.1', 'lancada antes'), "
           "('D', 'A', 100, '2026-01-10 10:00:00', '2026-03-15', '2.1', 'vence no periodo'), "
           "('D', 'C', 70, '2026-03-10 10:00:00', '2026-03-15', '2.1', 'cancelada'), "
           "('D', 'A', 80, '2026-03-10 10:00:00', '2026-04-15', '2.1', 'vence depois')"_s,
           u"INSERT INTO livro_caixa (dtLancamento, tipo, valor, codContasCaixa, idCaixa) VALUES "
           "('2026-03-04 08:00:00', 'C', 150, '1.2', 1), ('2026-03-31 23:59:59', 'C', 10, '1.2', 1), "
           "('2026-04-01 00:00:00', 'C', 1000, '1.2', 1), ('2026-03-06 08:00:00', 'C', 50, '1.4.1.1', 1), "
           "('2026-03-07 08:00:00', 'D', 250, '2.2', 1)"_s,
           u"INSERT INTO produtos (idProduto, nome, pImpVenda) VALUES (1, 'PRODUTO', 10)"_s,
           u"INSERT INTO vendas (idVenda, status, dtVenda, vTotal, comissao) VALUES "
           "(1, 'F', '2026-03-12', 1000, 50), (2, 'C', '2026-03-12', 500, 0), (3, 'F', '2026-04-01', 700, 0)"_s,
           u"INSERT INTO itens_vendas (idVendaItem, idVenda, idItem, idProduto, qtde, vAquisicao, vTotal, vComissao3) VALUES "
           "(1, 1, 1, 1, 2, 100, 1000, 5), (2, 2, 1, 1, 1, 100, 500, 0), (3, 3, 1, 1, 1, 100, 700, 0)"_s});
  }
  void cleanupTestCase()
  {
    fTelas.Destruir();
    FecharConexao(fOutra);
    // The fixed time is state outside this class, so it is released for whatever runs next.
    vz::ClearFixedNow();
  }
  // Qt Test calls init and cleanup around each test function and each data row, so the rows of
  // valorPorBase open a window too, though they use no screen.
  void init() { fTelas.AbrirJanela(); }
  void cleanup()
  {
    fTelas.FecharJanela();
    VisualizadorArquivos::Desinstalar();
  }

  // Sum accounts show their children's amounts but only posting accounts make the totals; the
  // grandchild-only summary is 0; cancelled accounts and rows outside the period never count.
  void arvoreDoPeriodo()
  {
    DialogosRoteiro::Guarda op;
    TfrmDRG *t = Abrir();
    QVERIFY(t);
    t->dtpInicioDRG->setDate(QDate(2026, 3, 1));
    t->dtpFimDRG->setDate(QDate(2026, 3, 31));
    QTest::mouseClick(t->btnCalcularDRG, Qt::LeftButton);
    // The 1.710,00 is 500 + 160 + 1000 + 50 over the posting accounts, while account 1 shows
    // 1.660,00, its direct children only. Percentages are shares of 1.710,00: the cost of 200
    // gives 11,70. The margin is 1710 - 200 - 100 - 60 = 1350, and 350 of expenses leave 1000. The
    // 10,00 for third parties is 5 on each of 2 units. Spacing and dots are compared too.
    const QStringList esperado{
        u" RECEITAS.........................................1.710,00$"_s,
        u"1            RECEITAS                           1.660,00"_s,
        u"1.1          VENDAS A PRAZO                       500,00"_s,
        u"1.2          SERVICOS                             160,00"_s,
        u"1.3          VENDAS BALCAO                      1.000,00"_s,
        u"1.4          OUTRAS RECEITAS                        0,00"_s,
        u"1.4.1.1      JUROS RECEBIDOS                       50,00"_s,
        u"-CMV................................................200,00$  11,70%"_s,
        u"-IMPOSTOS...........................................100,00$   5,85%"_s,
        u"-COMISSAO............................................60,00$   3,51%"_s,
        u"VENDEDORES...........................................50,00$   2,92%"_s,
        u"TERCEIROS............................................10,00$   0,58%"_s,
        u"=MAR. CONTRIBUICÃO................................1.350,00$  78,95%"_s,
        u"-DESP OPERACIONAIS..................................350,00$"_s,
        u"2            DESPESAS                             350,00"_s,
        u"2.1          FORNECEDORES                         100,00"_s,
        u"2.2          ALUGUEL                              250,00"_s,
        u"=LUCRO LIQUIDO....................................1.000,00$"_s,
    };
    QCOMPARE(t->TextosArvore(), esperado);
    // Placement by level: 1.4.1.1 under 1.4, the commissions' two lines under theirs.
    QCOMPARE(t->tvDO->topLevelItem(1)->childCount(), 4);
    // Item 0 is the revenue total line, so account 1 is item 1, and its child at index 3 is 1.4.
    QCOMPARE(t->tvDO->topLevelItem(1)->child(3)->child(0)->text(0).left(7), u"1.4.1.1"_s);
    // The cost and tax lines are items 2 and 3, which puts the commission line at 4.
    QCOMPARE(t->tvDO->topLevelItem(4)->childCount(), 2);
    // Profit over revenue: 1000 / 1710 = 58,4795%, rounded to three decimals.
    QCOMPARE(t->lLucratividade->text(), u"Lucratividade: 58,480 %"_s);
    // Expenses over the margin's share of revenue: 350 / (1350 / 1710) = 443,33.
    QCOMPARE(t->lPE->text(), u"PE: 443,33 $"_s);
    fTelas.Foto(u"drg_detalhe"_s);

    // Installed before the click, so that the print is recorded in chamadas for the checks below.
    VisualizadorArquivos &vis = VisualizadorArquivos::Instalar(vztest::ArtifactDir());
    QTest::mouseClick(t->btnImprimir, Qt::LeftButton);
    QCOMPARE(vis.chamadas.size(), 1);
    const QString textos = vis.chamadas.last().textos.join(u'\n');
    QVERIFY2(textos.contains(u"PONTO DE EQUILIBRIO:  443,33 $"_s), qPrintable(textos));
    QVERIFY(textos.contains(u"PERIODO DE: 01/03/2026 a 31/03/2026"_s));
    // Index 8 is the tax line: the print has to carry a line of the tree unchanged, spacing
    // included.
    QVERIFY(textos.contains(esperado.at(8)));
  }

  // No seeded row falls in January 2025, so the operator gets a notice and the tree stays without
  // lines.
  void semReceita()
  {
    DialogosRoteiro::Guarda op;
    TfrmDRG *t = Abrir();
    t->dtpInicioDRG->setDate(QDate(2025, 1, 1));
    t->dtpFimDRG->setDate(QDate(2025, 1, 31));
    QTest::mouseClick(t->btnCalcularDRG, Qt::LeftButton);
    QCOMPARE(op->Ultima().texto, u"O periodo informado não possui receita."_s);
    QCOMPARE(op->Ultima().estilo & MB_ICONINFORMATION, MB_ICONINFORMATION);
    QCOMPARE(t->tvDO->topLevelItemCount(), 0);
  }

  // A session lost under the statement: the operator is told, nothing is shown, and the next
  // press runs on the new session.
  void conexaoPerdida()
  {
    DialogosRoteiro::Guarda op;
    TfrmDRG *t = Abrir();
    t->dtpInicioDRG->setDate(QDate(2026, 3, 1));
    t->dtpFimDRG->setDate(QDate(2026, 3, 31));
    // Ends the session the screen calculates on, found by its server id. The command goes through
    // the admin connection, which leaves fOutra usable for the later tests.
    TestDb::ExecAdmin(u"KILL CONNECTION "_s + QString::number(IdSessaoServidor(fTelas.DM().FDConnection())));
    QTest::mouseClick(t->btnCalcularDRG, Qt::LeftButton);
    QCOMPARE(op->Ultima().estilo & MB_ICONERROR, MB_ICONERROR);
    QCOMPARE(t->tvDO->topLevelItemCount(), 0);
    // The screen is not reopened, so the second press has to recover by itself. The 9 items are
    // the top-level lines of the full March statement.
    QTest::mouseClick(t->btnCalcularDRG, Qt::LeftButton);
    QCOMPARE(t->tvDO->topLevelItemCount(), 9);
  }

  // The side filters neither the accounts' kind nor the cash book's: kept as the statement was
  // designed, and a code takes every code it begins ("1.1" takes "1.10").
  void valorPorBase_data()
  {
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("lado");
    QTest::addColumn<int>("base");
    QTest::addColumn<QString>("valor");
    // In the base column, 1 reads the accounts, 2 the cash book and 3 the sales, while 0 names no
    // source. Here 300 on 1.1 and 200 on 1.10 make 500.
    QTest::newRow("accounts by posting date, 1.10 included") << u"1.1"_s << u"C"_s << 1 << u"500"_s;
    // Only the 400 is left: it was posted in February but falls due on 10 March, while the 300 and
    // the 200 fall due in April.
    QTest::newRow("accounts by due date on the expense side") << u"1.1"_s << u"D"_s << 1 << u"400"_s;
    QTest::newRow("cash book up to the last second") << u"1.2"_s << u"C"_s << 2 << u"160"_s;
    // Code 9 is not in the chart, yet the 1000 of sale 1 comes back.
    QTest::newRow("sales ignore the code") << u"9"_s << u"C"_s << 3 << u"1000"_s;
    // The 160 booked on 1.2 stays out when no base is given.
    QTest::newRow("no base") << u"1.2"_s << u"C"_s << 0 << u"0"_s;
    QTest::newRow("grandchild only") << u"1.4"_s << u"C"_s << 2 << u"0"_s;
    QTest::newRow("sum of children one level down") << u"2"_s << u"D"_s << 0 << u"350"_s;
  }
  void valorPorBase()
  {
    QFETCH(QString, codigo);
    QFETCH(QString, lado);
    QFETCH(int, base);
    QFETCH(QString, valor);
    uDRG::TCalculoDRG c(fOutra);
    QCOMPARE(c.ValorContaDRG(codigo, lado, QDate(2026, 3, 1), QDate(2026, 3, 31), base).ToString(), valor);
    // Ends the transaction the reads may have opened on fOutra, so the next data row starts
    // afresh.
    fOutra.rollback();
  }

  // An amount of -1,00 or less shows "-----", adds to no total and still takes its place by level;
  // a summary account adds to none either.
  void linhaNegativa()
  {
    // Nothing is read from the tables here; the lines are handed in. The 10 is on a summary
    // account and the -1 is at the limit, so revenue holds only the -0,99, and the 7 on the debit
    // side goes to cDO.
    uDRG::TCalculoDRG c(fOutra);
    c.AdicionarLinhaDRG(u"1"_s, u"RECEITAS"_s, Currency::FromInt(10), u"C"_s, u"S"_s);
    c.AdicionarLinhaDRG(u"1.5"_s, u"DEVOLUCOES"_s, Currency::FromInt(-1), u"C"_s, u"L"_s);
    c.AdicionarLinhaDRG(u"1.6"_s, u"QUASE"_s, Currency::Parse(u"-0.99"_s), u"C"_s, u"L"_s);
    c.AdicionarLinhaDRG(u"2.1"_s, u"DESPESA"_s, Currency::FromInt(7), u"D"_s, u"L"_s);
    QCOMPARE(c.Linhas().at(1).texto, u"1.5          DEVOLUCOES                            -----"_s);
    // pai is the parent's index in Linhas(); 0 is account 1, the first line added.
    QCOMPARE(c.Linhas().at(1).pai, 0);
    QCOMPARE(c.Linhas().at(2).texto.right(5), u"-0,99"_s);
    QCOMPARE(c.cReceita.ToString(), u"-0.99"_s);
    QCOMPARE(c.cDO.ToString(), u"7"_s);
  }

  // With no margin there is nothing to divide by, so dashes take the place of an amount.
  void pontoEquilibrioSemMargem()
  {
    uDRG::TCalculoDRG c(fOutra);
    c.cReceita = Currency::FromInt(100);
    c.cDO = Currency::FromInt(10);
    c.margem = Currency();
    QCOMPARE(c.PontoEquilibrio(), u"PE: -----"_s);
    // A margin of 50 on revenue of 100 is one half, and 10 of expenses / 0,5 = 20.
    c.margem = Currency::FromInt(50);
    QCOMPARE(c.PontoEquilibrio(), u"PE: 20,00 $"_s);
  }

  // 15/01 to 10/03 widens to whole months and gives three bars per series.
  void graficoMensal()
  {
    TfrmDRG *t = Abrir();
    t->pcDRG->setCurrentIndex(1);
    // Printing belongs to the statement's tab, so the button has to go away on the chart's tab.
    QVERIFY(!t->btnImprimir->isVisible());
    t->dtpInicioGrafico->setDate(QDate(2026, 1, 15));
    t->dtpFimGrafico->setDate(QDate(2026, 3, 10));
    QTest::mouseClick(t->btnCalcularGrafico, Qt::LeftButton);
    // The widened dates are written back to the fields, so the operator sees the period really
    // charted.
    QCOMPARE(t->dtpInicioGrafico->date(), QDate(2026, 1, 1));
    QCOMPARE(t->dtpFimGrafico->date(), QDate(2026, 3, 31));
    QCOMPARE(t->grafico->Rotulos(), (QStringList{u"01/2026"_s, u"02/2026"_s, u"03/2026"_s}));
    QCOMPARE(t->Meses().size(), 3);
    // March: the posting accounts against the expenses and the sales' costs.
    QCOMPARE(t->Meses().at(2).receita.ToString(), u"1710"_s);
    // 350 of expenses + 200 of cost + 100 of tax + 60 of commission = 710, which leaves 1000 of
    // the 1710.
    QCOMPARE(t->Meses().at(2).despesas.ToString(), u"710"_s);
    QCOMPARE(t->Meses().at(2).lucro.ToString(), u"1000"_s);
    // The expense posted in January falls due in March, so January stays at 0.
    QCOMPARE(t->Meses().at(0).lucro.ToString(), u"0"_s);
    QVERIFY(t->grafico->Marcas().contains(u"1.710"_s));
    t->grafico->Imagem(QSize(800, 500)).save(vztest::ArtifactDir() + u"/drg_grafico.png"_s);
    fTelas.Foto(u"drg_grafico_tela"_s);
  }
};
// The class is declared in a .cpp, so the moc include below has to stay for its slots to be found
// and linked.
VZ_TEST(TestDemonstrativoResultado)

#include "tst_DemonstrativoResultado.moc"
