/*
 * Checks the cash flow screen against sums done by hand. One set of cash book entries and accounts
 * is written and committed once, and the tests only read it, each in a newly opened window.
 * Calcular sets the dates, presses the button for day, week, month or year and turns the resulting
 * periods into strings through LinhaFluxo. The remaining tests look at how the dates widen, at the
 * printed grid and at the account list opened from a period.
 */
#include "accounts/screens/UfrmFluxo.h"
#include "platform/report/Relatorio.h"
#include "support/VisualizadorArquivos.h"

#include <QFontMetricsF>
#include <QImage>
#include "accounts/screens/UlstContas.h"
#include "core/Clock.h"
#include "foundation/OperadorLogado.h"
#include "platform/ui/ChartWidget.h"
#include "platform/ui/RegistroTelas.h"
#include "support/ApoioDados.h"
#include "support/ApoioTelas.h"
#include "support/DialogosRoteiro.h"

#include <QTest>

using namespace Qt::StringLiterals;
using vztest::TestDb;

namespace {

// Amounts come out plain, as 1070, while the chart shows 1.070 and the printed grid 1.070,00. The
// order is predicted start, credit, debit and balance, then the same four as actually realised.
QString LinhaFluxo(const uFluxoCaixa::TPeriodoFluxo &p)
{
  return QStringList{p.Titulo,
                     p.PrevistoInicial.ToString(),
                     p.PrevistoCredito.ToString(),
                     p.PrevistoDebito.ToString(),
                     p.PrevistoSaldo.ToString(),
                     p.RealizadoInicial.ToString(),
                     p.RealizadoCredito.ToString(),
                     p.RealizadoDebito.ToString(),
                     p.RealizadoSaldo.ToString()}
      .join(u' ');
}

} // namespace

// Early March 2026: 900 in the cash book before the 1st (a transfer out included), a transfer and a
// row without cash account on the 1st, receivables settled in part with their remainders in the
// same day and in a later one, one settled after the period, and a payable.
class TestFluxoCaixa : public QObject
{
  Q_OBJECT
  TestDb fDb;
  ApoioTelas fTelas;
  // Used for writing the seed rows; the tests themselves do not touch it.
  QSqlDatabase fOutra;

  // Null when the opened screen is not of this type.
  TfrmFluxoCaixa *Abrir()
  {
    auto *t = qobject_cast<TfrmFluxoCaixa *>(AbrirTela(u"TfrmFluxoCaixa"_s));
    ApoioTelas::Processar();
    return t;
  }
  // The dates go in before the press because the button works from them, and it may widen them in
  // the same two fields. The result is empty when the end lies before the start.
  QStringList Calcular(TfrmFluxoCaixa *t, QPushButton *botao, const QDate &de, const QDate &ate)
  {
    t->dtpInicio->setDate(de);
    t->dtpFim->setDate(ate);
    QTest::mouseClick(botao, Qt::LeftButton);
    QStringList l;
    for (const auto &p : t->Periodos())
      l << LinhaFluxo(p);
    return l;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fTelas.Criar(fDb);
    fOutra = AbrirConexao(fDb.Parametros());
    IdOperadorLogado = u"1"_s;
    // A fixed day after the last seeded date, so results do not depend on when the tests run.
    vz::SetFixedNow(QDateTime(QDate(2026, 3, 20), QTime(9, 0)));
    // The fixture leaves out the rows the keys would ask for (payment types, boxes, customers).
    QVERIFY(Executar(fOutra, u"SET SESSION foreign_key_checks = 0"_s));
    // The cash book opens March at 1000 - 100 = 900. On the 1st only the 50 counts: the 30 belongs
    // to a transfer account and the 5 has no account. The 20 at 23:59:59 on the 2nd tests the last
    // second of a day. Accounts marked RST: followed by a number are what remained of that account
    // after a partial settlement.
    for (const QString &s : QStringList{
             u"DELETE FROM contas_caixa"_s,
             u"INSERT INTO contas_caixa (codContasCaixa, descricao, tipo, tipoLancamento, tpTransferencia) VALUES "
             "('1.2', 'VENDAS', 'L', 'C', 0), ('2.2', 'DESPESAS', 'L', 'D', 0), ('9.1', 'TRANSFERENCIA', 'L', 'C', 1)"_s,
             u"INSERT INTO livro_caixa (dtLancamento, tipo, valor, codContasCaixa, idCaixa) VALUES "
             "('2026-02-20 10:00:00', 'C', 1000, '1.2', 1), ('2026-02-21 10:00:00', 'D', 100, '9.1', 1), "
             "('2026-03-01 00:00:00', 'C', 50, '1.2', 1), ('2026-03-01 12:00:00', 'C', 30, '9.1', 1), "
             "('2026-03-01 13:00:00', 'C', 5, '', 1), ('2026-03-02 23:59:59', 'D', 20, '2.2', 1)"_s,
             u"INSERT INTO contas (idConta, tipo, status, valor, dtPrevisao, dtVencimento, dtBaixa, historico) VALUES "
             "(101, 'C', 'A', 100, '2026-03-01', '2026-03-01', NULL, 'ABERTA'), "
             "(102, 'C', 'P', 60, '2026-03-02', '2026-03-02', '2026-03-02 15:00:00', 'PAGA EM PARTE'), "
             "(103, 'C', 'A', 40, '2026-03-02', '2026-03-02', NULL, 'RST:102 RESTO'), "
             "(104, 'C', 'P', 70, '2026-03-01', '2026-03-01', '2026-03-01 15:00:00', 'PAGA EM PARTE'), "
             "(105, 'C', 'A', 25, '2026-03-03', '2026-03-03', NULL, 'RST:104 RESTO'), "
             "(106, 'C', 'P', 500, '2026-03-03', '2026-03-03', '2026-03-05 10:00:00', 'PAGA DEPOIS'), "
             "(107, 'D', 'A', 10, '2026-03-02', '2026-03-02', NULL, 'A PAGAR'), "
             "(108, 'C', 'C', 900, '2026-03-02', '2026-03-02', NULL, 'CANCELADA')"_s})
      QVERIFY2(Executar(fOutra, s), qPrintable(s));
    // Without the commit the screen's own connection would not see these rows.
    QVERIFY(fOutra.commit());
  }
  void cleanupTestCase()
  {
    fTelas.Destruir();
    FecharConexao(fOutra);
    // The fixed clock is set through a global function, so it is released when the class is done.
    vz::ClearFixedNow();
  }
  // Runs before each data row too, so no screen carries dates or periods over to the next.
  void init() { fTelas.AbrirJanela(); }
  void cleanup() { fTelas.FecharJanela(); }

  void porDia()
  {
    // Predicted credit on the 1st is 100 + 70 = 170. On the 2nd it is 60, as the remainder of 40
    // shares the day with its origin, account 102, and is left out. On the 3rd it is the remainder
    // of 25, whose origin lies in an earlier day; the 500 paid on the 5th is not counted. The
    // cancelled 900 never enters. Each day starts from the previous balance: 1070 + 60 - 10 =
    // 1120.
    TfrmFluxoCaixa *t = Abrir();
    QVERIFY(t);
    // Title, predicted start/credit/debit/balance, actual start/credit/debit/balance.
    QCOMPARE(Calcular(t, t->btnDia, QDate(2026, 3, 1), QDate(2026, 3, 3)),
             (QStringList{u"01/03/2026 900 170 0 1070 900 50 0 950"_s, u"02/03/2026 1070 60 10 1120 950 0 20 930"_s,
                          u"03/03/2026 1120 25 0 1145 930 0 0 930"_s}));
    QCOMPARE(t->grdFluxo->model()->rowCount(), 3);
    QCOMPARE(t->grfPeriodo->Rotulos().size(), 3);
    // The first mark is the predicted balance of the first day, with a thousands point and no
    // decimals.
    QCOMPARE(t->grfSaldo->Marcas().first(), u"1.070"_s);
    fTelas.Foto(u"fluxo_caixa_dia"_s);
    // The second tab holds the charts, where printing is not offered.
    t->pcFluxo->setCurrentIndex(1);
    QVERIFY(!t->btnImprimir->isVisible());
    t->grfPeriodo->Imagem(QSize(800, 400)).save(vztest::ArtifactDir() + u"/fluxo_barras.png"_s);
    t->grfSaldo->Imagem(QSize(800, 400)).save(vztest::ArtifactDir() + u"/fluxo_saldo.png"_s);
    fTelas.Foto(u"fluxo_caixa_grafico"_s);
  }

  // Longer periods over the same rows, summed by hand: the account paid on the 5th counts in its
  // week and month; the remainder of the 1st's account counts in the second week but not in March,
  // where its origin counts too; February has only the cash book's 1,000 (its transfer left out).
  void porPeriodo_data()
  {
    QTest::addColumn<int>("periodicidade");
    QTest::addColumn<QDate>("de");
    QTest::addColumn<QDate>("ate");
    QTest::addColumn<QStringList>("linhas");
    // 1 March 2026 is a Sunday and closes week 9. Week 10 takes 60 + 25 + 500 = 585, because the
    // payment on the 5th now falls inside the period.
    QTest::newRow("weeks") << 1 << QDate(2026, 3, 1) << QDate(2026, 3, 3)
                           << QStringList{u"09 - 2026 900 170 0 1070 900 50 0 950"_s,
                                          u"10 - 2026 1070 585 10 1645 950 0 20 930"_s};
    // Credit is 100 + 60 + 70 + 500 = 730; both remainders are dropped, as their origins are in
    // the same month.
    QTest::newRow("one month") << 2 << QDate(2026, 3, 1) << QDate(2026, 3, 3)
                               << QStringList{u"03/2026 900 730 10 1620 900 50 20 930"_s};
    // February opens at 0, before the first entry. As the transfer of 100 is left out within a
    // period, March starts from 1000 here and not from the 900 of the row above. The predicted
    // side carries its own balance, 0.
    QTest::newRow("two months") << 2 << QDate(2026, 2, 10) << QDate(2026, 3, 3)
                                << QStringList{u"02/2026 0 0 0 0 0 1000 0 1000"_s,
                                               u"03/2026 0 730 10 720 1000 50 20 1030"_s};
    // Realised credit is 1000 + 50 = 1050, less 20 gives 1030.
    QTest::newRow("year") << 3 << QDate(2026, 3, 1) << QDate(2026, 3, 1)
                          << QStringList{u"2026 0 730 10 720 0 1050 20 1030"_s};
  }
  void porPeriodo()
  {
    QFETCH(int, periodicidade);
    QFETCH(QDate, de);
    QFETCH(QDate, ate);
    QFETCH(QStringList, linhas);
    TfrmFluxoCaixa *t = Abrir();
    QVERIFY(t);
    // The periodicidade column is an index into this array, so the order matters: 0 day, 1 week, 2
    // month, 3 year.
    TBotaoTela *botoes[] = {t->btnDia, t->btnSemana, t->btnMes, t->btnAno};
    QCOMPARE(Calcular(t, botoes[periodicidade], de, ate), linhas);
  }

  // Millimetres a text takes at a printer's fine resolution.
  static double Largura(const QString &texto, const QFont &fonte)
  {
    // A single pixel is enough, as the image only lends its resolution to the font metrics. The
    // resolution is set before the metrics are created: 1200 dots per inch, with an inch being
    // 0.0254 metres.
    QImage superficie(1, 1, QImage::Format_Mono);
    superficie.setDotsPerMeterX(int(1200 / 0.0254));
    superficie.setDotsPerMeterY(int(1200 / 0.0254));
    // Dots back to millimetres: 1200 dots are 25.4 mm.
    return QFontMetricsF(fonte, &superficie).horizontalAdvance(texto) * 25.4 / 1200;
  }

  // The printed grid: every text within its own column's frame, never over the next one, and the
  // amounts as the grid shows them.
  void impressao()
  {
    TfrmFluxoCaixa *t = Abrir();
    QVERIFY(t);
    Calcular(t, t->btnDia, QDate(2026, 3, 1), QDate(2026, 3, 3));
    auto &vis = VisualizadorArquivos::Instalar();
    QStringList textos, fora;
    // Runs during the print press below and looks at the first page. Text widths and item areas
    // are both in millimetres, so they compare directly.
    vis.AoVisualizar = [&](TRelatorio &r) {
      for (const TRelItem &it : r.Pagina(0).itens)
        if (it.tipo == TRelItem::Texto && !it.texto.isEmpty()) {
          textos << it.texto;
          if (Largura(it.texto, it.fonte) > it.area.width())
            fora << it.texto;
        }
    };
    QTest::mouseClick(t->btnImprimir, Qt::LeftButton);
    // Removed before the checks, because a failing check returns at once and the callback refers
    // to local variables.
    VisualizadorArquivos::Desinstalar();
    QCOMPARE(fora, QStringList());
    // A one-day period is printed with the same date as start and end.
    QVERIFY2(textos.contains(u"01/03/2026 <=> 01/03/2026"_s), qPrintable(textos.join(u" | "_s)));
    QVERIFY2(textos.contains(u"1.070,00"_s), qPrintable(textos.join(u" | "_s)));
  }

  void periodos_data()
  {
    QTest::addColumn<int>("periodicidade");
    QTest::addColumn<QDate>("de");
    QTest::addColumn<QDate>("ate");
    QTest::addColumn<QDate>("novoDe");
    QTest::addColumn<QDate>("novoAte");
    QTest::addColumn<QString>("titulos");
    QTest::newRow("a Wednesday widens to Monday-Sunday")
        << 1 << QDate(2026, 3, 4) << QDate(2026, 3, 4) << QDate(2026, 3, 2) << QDate(2026, 3, 8) << u"10 - 2026"_s;
    // 31 December 2024 belongs to the week of Monday the 30th, which is ISO week 1 of 2025, but
    // the title takes the year of that Monday and reads 01 - 2024. 6 January is the Monday of week
    // 2, so the end moves to Sunday the 12th.
    QTest::newRow("ISO week 1 keeps its Monday's year")
        << 1 << QDate(2024, 12, 31) << QDate(2025, 1, 6) << QDate(2024, 12, 30) << QDate(2025, 1, 12) << u"01 - 2024|02 - 2025"_s;
    // Both ends move outward to whole months, the 10th back to 1 February and the 2nd on to 31
    // March.
    QTest::newRow("months") << 2 << QDate(2026, 2, 10) << QDate(2026, 3, 2) << QDate(2026, 2, 1) << QDate(2026, 3, 31)
                            << u"02/2026|03/2026"_s;
    QTest::newRow("year") << 3 << QDate(2026, 5, 1) << QDate(2026, 5, 1) << QDate(2026, 1, 1) << QDate(2026, 12, 31) << u"2026"_s;
    // Dates in the wrong order stay as typed and give no periods, so the joined titles are empty.
    QTest::newRow("end before start") << 0 << QDate(2026, 3, 5) << QDate(2026, 3, 1) << QDate(2026, 3, 5) << QDate(2026, 3, 1)
                                      << QString();
  }
  void periodos()
  {
    QFETCH(int, periodicidade);
    QFETCH(QDate, de);
    QFETCH(QDate, ate);
    QFETCH(QDate, novoDe);
    QFETCH(QDate, novoAte);
    QFETCH(QString, titulos);
    TfrmFluxoCaixa *t = Abrir();
    TBotaoTela *botoes[] = {t->btnDia, t->btnSemana, t->btnMes, t->btnAno};
    Calcular(t, botoes[periodicidade], de, ate);
    QCOMPARE(t->dtpInicio->date(), novoDe);
    QCOMPARE(t->dtpFim->date(), novoAte);
    QStringList l;
    for (const auto &p : t->Periodos())
      l << p.Titulo;
    QCOMPARE(l.join(u'|'), titulos);
    // The grid must agree with the list of periods, also when there are none.
    QCOMPARE(t->grdFluxo->model()->rowCount(), int(l.size()));
  }

  void detalharContas()
  {
    DialogosRoteiro::Guarda op;
    TfrmFluxoCaixa *t = Abrir();
    Calcular(t, t->btnDia, QDate(2026, 3, 1), QDate(2026, 3, 3));
    // Grid selection and dataset are both put on the second period, 2 March, which the list must
    // then take as its date range.
    t->grdFluxo->selectRow(1);
    t->cdsFluxo->First();
    t->cdsFluxo->Next();
    // Set to the opposite kind, so that the C found afterwards can only have come from the menu
    // entry.
    TipoContaAtual = u"D"_s;
    t->mnuContasReceber->trigger();
    ApoioTelas::Processar();
    auto *lista = qobject_cast<TlstContas *>(fTelas.Mdi().FindForm(u"TlstContas"_s));
    QVERIFY(lista);
    QCOMPARE(TipoContaAtual, u"C"_s);
    QCOMPARE(lista->cbSituacao->currentText(), u"Aberto"_s);
    QCOMPARE(lista->dpInicio->Date().date(), QDate(2026, 3, 2));
    QCOMPARE(lista->dpFim->Date().date(), QDate(2026, 3, 2));
    QVERIFY(lista->cbSomentePrazo->isChecked());
    // With a list open the other entries do nothing.
    t->mnuContasPagas->trigger();
    ApoioTelas::Processar();
    QCOMPARE(TipoContaAtual, u"C"_s);
    QCOMPARE(lista->cbSituacao->currentText(), u"Aberto"_s);
  }
};
VZ_TEST(TestFluxoCaixa)

#include "tst_FluxoCaixa.moc"
