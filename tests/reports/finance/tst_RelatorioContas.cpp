/*
 * Tests the accounts report and the cash chart report at three levels: the amounts of one row as a
 * plain calculation, the charges read from the settings, and the rows, titles and band heights the
 * screens produce. The first class needs no database; the second commits its rows once and opens a
 * new window for each test. The accounts screen takes its mode from two globals, which Abrir sets
 * before opening it. Result rows are flattened by LinhasContas into one string, so a single
 * comparison covers content and order.
 */
#include "core/Clock.h"
#include "foundation/Configuracoes.h"
#include "foundation/OperadorLogado.h"
#include "platform/ui/RegistroTelas.h"
#include "reports/finance/RelatorioContas.h"
#include "reports/finance/screens/UrptContas.h"
#include "reports/finance/screens/UrptPlanoContasCaixa.h"
#include "support/ApoioDados.h"
#include "support/ApoioTelas.h"
#include "support/DialogosRoteiro.h"
#include "support/VisualizadorArquivos.h"

#include <QTest>

using namespace Qt::StringLiterals;
using vztest::TestDb;

namespace {

// Joins the chosen fields with a colon and the rows with a bar, as in 201:100:100|202:0:40. An
// empty field leaves nothing after its colon, and a closed or empty dataset gives an empty string.
// It moves the dataset's cursor and leaves it at the end.
QString LinhasContas(TDataSet &d, const QStringList &campos)
{
  QStringList l;
  for (d.First(); d.Active() && !d.Eof(); d.Next()) {
    QStringList c;
    for (const QString &f : campos)
      c << d.FieldByName(f).AsString();
    l << c.join(u':');
  }
  return l.join(u'|');
}

} // namespace

// The amounts of one row by mode, with the settings' days and percentages.
class TestValoresRelatorioContas : public QObject
{
  Q_OBJECT
private slots:
  void valores_data()
  {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<bool>("pagas");
    QTest::addColumn<bool>("encargos");
    QTest::addColumn<int>("diasVencimento"); // due date minus today
    QTest::addColumn<QString>("esperado");   // discount fine+interest value
    // The receivable is 30 days late, but with no charges set the amount stays at 100 and the
    // stored 1 and 4 are not used.
    QTest::newRow("charges off") << u"C"_s << false << false << -30 << u"0 0 100"_s;
    // The grace is 5 days and the fifth is still inside it.
    QTest::newRow("five days late, within grace") << u"C"_s << false << true << -5 << u"0 0 100"_s;
    // Past the grace the whole delay counts, not just the day beyond it: 2% of fine + 6 days at
    // 0,1% = 2,6 on 100.
    QTest::newRow("six days late") << u"C"_s << false << true << -6 << u"0 2.6 102.6"_s;
    // 1% for each day ahead: 3 days take 3 off 100.
    QTest::newRow("due in three days") << u"C"_s << false << true << 3 << u"3 0 97"_s;
    QTest::newRow("due today") << u"C"_s << false << true << 0 << u"0 0 100"_s;
    // Payables do not go through the percentages: 100 - 1 + 4 = 103 from the stored amounts.
    QTest::newRow("open payable keeps the stored amounts") << u"D"_s << false << true << -6 << u"1 4 103"_s;
    // The 99 paid is taken as it is; discount and charges are shown but not applied again, which
    // would give 103.
    QTest::newRow("paid takes the amount paid") << u"C"_s << true << true << -6 << u"1 4 99"_s;
  }
  void valores()
  {
    QFETCH(QString, tipo);
    QFETCH(bool, pagas);
    QFETCH(bool, encargos);
    QFETCH(int, diasVencimento);
    QFETCH(QString, esperado);
    // Left as constructed when the row has charges off, which is the state the first case checks.
    uRelatorioContas::TEncargosRelatorio e;
    if (encargos) {
      e.diasAtrazo = 5;
      e.multa = Currency::FromInt(2);
      e.juros = Currency::Parse(u"0.1"_s);
      e.desconto = Currency::FromInt(1);
    }
    const QDate hoje(2026, 3, 20);
    // The four amounts go in the order value, discount, fine with interest, amount paid. They
    // differ from one another, so swapped arguments show up in the result.
    const auto v = uRelatorioContas::ValoresLinha(tipo, pagas, e, hoje, hoje.addDays(diasVencimento), Currency::FromInt(100),
                                                  Currency::FromInt(1), Currency::FromInt(4), Currency::FromInt(99));
    QCOMPARE(v.desconto.ToString() + u' ' + v.multaJuros.ToString() + u' ' + v.valor.ToString(), esperado);
  }
};
// The single moc include at the end of the file serves both test classes.
VZ_TEST(TestValoresRelatorioContas)

// Receivables of March 2026: 201 paid and 202 its remainder paid too, 203 a remainder whose source
// (204) is open, 205 paid from customer credit, 206 and 207 open (206 overdue, 207 in April).
class TestRelatorioContas : public QObject
{
  Q_OBJECT
  TestDb fDb;
  ApoioTelas fTelas;
  QSqlDatabase fOutra;
  VisualizadorArquivos *fVis = nullptr;

  // Both globals have to be set before AbrirTela, because the screen picks its title and rows from
  // them. They keep their values after the test, so a test of this screen should open it through
  // here and not rely on an earlier mode.
  TrptContas *Abrir(const QString &tipo, bool pagas)
  {
    TipoContaAtual = tipo;
    RelatorioContasPagas = pagas;
    auto *t = qobject_cast<TrptContas *>(AbrirTela(u"TrptContas"_s));
    ApoioTelas::Processar();
    return t;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fTelas.Criar(fDb);
    fOutra = AbrirConexao(fDb.Parametros());
    IdOperadorLogado = u"1"_s;
    vz::SetFixedNow(QDateTime(QDate(2026, 3, 20), QTime(9, 0)));
    // The fixture leaves out the rows the keys would ask for (payment types, boxes, customers).
    QVERIFY(Executar(fOutra, u"SET SESSION foreign_key_checks = 0"_s));
    // The accounts fall on both sides of each rule: 201 and 202 are source and remainder, both
    // paid, while the source of 203 is still open. The codes 1 and 10.01 share a first character
    // without being parent and child. In the cash book, the 99 is a debit on a credit account and
    // the 1000 falls one second after March.
    for (const QString &s : QStringList{
             u"INSERT INTO rotas (idRota, nome) VALUES (1, 'ROTA NORTE')"_s,
             u"INSERT INTO pessoas (idPessoa, razaoSocial, tpCliente, idRota) VALUES (1, 'ANA', 'S', 1), (2, 'BRUNO', 'S', NULL)"_s,
             u"DELETE FROM contas_caixa"_s,
             u"INSERT INTO contas_caixa (codContasCaixa, descricao, tipo, tipoLancamento) VALUES "
             "('1', 'RECEITAS', 'S', 'C'), ('1.01.002', 'VENDAS', 'L', 'C'), ('10.01', 'OUTRAS', 'L', 'C'), "
             "('2', 'DESPESAS', 'S', 'D'), ('2.01', 'ALUGUEL', 'L', 'D'), ('9', 'BANCO', 'B', 'C')"_s,
             u"INSERT INTO contas (idConta, tipo, status, valor, valBaixa, dtVencimento, dtBaixa, historico, idPessoa, codContasCaixa) VALUES "
             "(201, 'C', 'P', 100, 60, '2026-03-05', '2026-03-05 10:00:00', 'VENDA', 1, '1.01.002'), "
             "(202, 'C', 'P', 40, 40, '2026-03-10', '2026-03-10 10:00:00', 'RST:201 RESTO', 1, '10.01'), "
             "(203, 'C', 'P', 30, 30, '2026-03-11', '2026-03-11 10:00:00', 'RST:204 RESTO', 2, '1.01.002'), "
             "(204, 'C', 'A', 50, 0, '2026-04-11', NULL, 'VENDA', 2, '1.01.002'), "
             "(205, 'C', 'P', 20, 20, '2026-03-12', '2026-03-12 10:00:00', '[PgCred] CREDITO', 2, '1.01.002'), "
             "(206, 'C', 'A', 70, 0, '2026-02-10', NULL, 'VENCIDA', 2, '1.01.002'), "
             "(207, 'C', 'A', 80, 0, '2026-04-20', NULL, 'ABRIL', 1, '1.01.002')"_s,
             u"INSERT INTO livro_caixa (dtLancamento, tipo, valor, codContasCaixa, historico, idCaixa) VALUES "
             "('2026-03-01 00:00:00', 'C', 11, '1.01.002', 'A', 1), ('2026-03-31 23:59:59', 'C', 7, '10.01', 'B', 1), "
             "('2026-04-01 00:00:00', 'C', 1000, '10.01', 'C', 1), ('2026-03-02 08:00:00', 'D', 5, '2.01', 'D', 1), "
             "('2026-03-03 08:00:00', 'D', 99, '1.01.002', 'E', 1), ('2026-03-03 08:00:00', 'C', 3, '1', 'F', 1)"_s})
      QVERIFY2(Executar(fOutra, s), qPrintable(s));
    // The screens read over another connection, so the rows have to be committed before they can
    // appear.
    QVERIFY(fOutra.commit());
  }
  void cleanupTestCase()
  {
    fTelas.Destruir();
    FecharConexao(fOutra);
    vz::ClearFixedNow();
  }
  void init()
  {
    fVis = &VisualizadorArquivos::Instalar(vztest::ArtifactDir());
    fTelas.AbrirJanela();
  }
  void cleanup()
  {
    fTelas.FecharJanela();
    VisualizadorArquivos::Desinstalar();
  }

  void titulos_data()
  {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<bool>("pagas");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("total");
    QTest::newRow("a pagar") << u"D"_s << false << u"Contas a Pagar"_s << u"Total Geral a Pagar:"_s;
    QTest::newRow("a receber") << u"C"_s << false << u"Contas a Receber"_s << u"Total Geral a Receber:"_s;
    QTest::newRow("pagas") << u"D"_s << true << u"Contas Pagas"_s << u"Total Geral Pago:"_s;
    QTest::newRow("recebidas") << u"C"_s << true << u"Contas Recebidas"_s << u"Total Geral Recebido:"_s;
  }
  void titulos()
  {
    QFETCH(QString, tipo);
    QFETCH(bool, pagas);
    QFETCH(QString, titulo);
    QFETCH(QString, total);
    TrptContas *t = Abrir(tipo, pagas);
    QVERIFY(t);
    QCOMPARE(t->windowTitle(), titulo);
    QCOMPARE(t->edtPessoas->text(), u"[0] TODOS"_s);
    // The end is the last second of the fixed month, so entries made during its last day are still
    // inside.
    QCOMPARE(t->dpFim->Date(), QDateTime(QDate(2026, 3, 31), QTime(23, 59, 59)));
    // Nothing has been printed at this point, so the total's label has to be set when the screen
    // opens.
    QVERIFY(QuickRepTem(t, total));
  }

  // The days and percentages count only while "MultaJurosRelatorios" is on; amounts in the
  // station's decimal comma.
  void encargosDasConfiguracoes()
  {
    // Written and read back over the same connection, so no commit is needed. DiasAntecipado gets
    // text that is not a number on purpose.
    for (const auto &[chave, valor] : QList<QPair<QString, QString>>{{u"DiasAtrazo"_s, u"5"_s},
                                                                      {u"multa"_s, u"2"_s},
                                                                      {u"juros"_s, u"0,1"_s},
                                                                      {u"DiasAntecipado"_s, u"x"_s},
                                                                      {u"desconto"_s, u"1"_s}})
      SetConfig(u"contas"_s, chave, valor, fOutra, true);
    const auto texto = [](const uRelatorioContas::TEncargosRelatorio &e) {
      return QStringList{QString::number(e.diasAtrazo), e.multa.ToString(), e.juros.ToString(),
                         QString::number(e.diasAntecipado), e.desconto.ToString()}
          .join(u' ');
    };
    // The four valid settings are already stored, but the switch has not been turned on, so they
    // read as 0.
    QCOMPARE(texto(uRelatorioContas::TEncargosRelatorio::Ler(fOutra)), u"0 0 0 0 0"_s);
    SetConfig(u"contas"_s, u"MultaJurosRelatorios"_s, true, fOutra, true);
    // The text 0,1 becomes 0.1, and the x counts as 0 without disturbing the other settings.
    QCOMPARE(texto(uRelatorioContas::TEncargosRelatorio::Ler(fOutra)), u"5 2 0.1 0 1"_s);
    SetConfig(u"contas"_s, u"MultaJurosRelatorios"_s, false, fOutra, true);
    // Drops what is uncommitted on fOutra, so these percentages do not reach the tests that print
    // amounts.
    fOutra.rollback();
  }

  // A remainder whose source is listed counts 0 but shows its "Valor"; with its source left out it
  // counts in full; accounts paid from credit never appear.
  void recebidasSemDobrarRestos()
  {
    DialogosRoteiro::Guarda op;
    TrptContas *t = Abrir(u"C"_s, true);
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    QCOMPARE(fVis->chamadas.size(), 1);
    // The total is 100 + 0 + 30 = 130. Account 201 counts with its full 100 although 60 was paid,
    // so adding the remainder of 40 in 202 would count it twice.
    QCOMPARE(LinhasContas(t->zqMestre, {u"idConta"_s, u"valor"_s, u"ValTotal"_s}), u"201:100:100|202:0:40|203:30:30"_s);
    QVERIFY(fVis->chamadas.last().textos.contains(u"R$ 130,00"_s));
    fTelas.Foto(u"relatorio_contas_recebidas"_s);
    // With the chart account of the remainder chosen its source is out of the report.
    t->edtContasCaixa->setText(u"[10.01] OUTRAS"_s);
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    // Only 202 is booked on 10.01; with 201 gone, its 40 is no longer contained in another row.
    QCOMPARE(LinhasContas(t->zqMestre, {u"idConta"_s, u"valor"_s}), u"202:40"_s);
  }

  void abertasVencidasIgnoramOPeriodo()
  {
    DialogosRoteiro::Guarda op;
    TrptContas *t = Abrir(u"C"_s, false);
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    // The open accounts fall due on 10 February, 11 April and 20 April, so the default period of
    // March finds none.
    QCOMPARE(op->Ultima().texto, u"Não existe dados para exibir."_s);
    t->cbMostrarVencidas->setChecked(true);
    // The period does not apply to overdue accounts, so its field is locked while the box is
    // ticked.
    QVERIFY(!t->dpInicio->isEnabled());
    t->rgAgrupamento->SetItemIndex(1);
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    // 206 was due in February, before the period, and is still listed. Its customer BRUNO has no
    // route, hence nothing after the colon.
    QCOMPARE(LinhasContas(t->zqMestre, {u"idConta"_s, u"rota"_s}), u"206:"_s);
    t->cbMostrarVencidas->setChecked(false);
    // April now comes in with 204 and 207, while 206 drops out again as the period counts once
    // more.
    t->dpFim->SetDate(QDateTime(QDate(2026, 4, 30), QTime(23, 59, 59)));
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    // Grouped by route: the persons without one first.
    QCOMPARE(LinhasContas(t->zqMestre, {u"idConta"_s, u"rota"_s}), u"204:|207:ROTA NORTE"_s);
  }

  // Totals by code prefix and launch type ("1" also takes "10.01"); bank accounts out; entries at
  // the last second in; band heights by code length and mode.
  void planoDeContas()
  {
    DialogosRoteiro::Guarda op;
    auto *t = qobject_cast<TrptPlanoContasCaixa *>(AbrirTela(u"TrptPlanoContasCaixa"_s));
    ApoioTelas::Processar();
    QVERIFY(t);
    QCOMPARE(t->dpInicio->Date(), QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
    QList<double> alturas;
    TRelBanda &det = t->Modelo.DetailBand1;
    TRelBanda *entradas = t->QuickRep.Banda(u"QRSubDetail1"_s);
    QVERIFY(entradas);
    // The handler already in place is kept and called from the new one, since the heights to be
    // measured depend on it. The new one holds references to locals of this test, so the report
    // must not print after the test returns.
    const auto antes = det.AntesImprimir;
    det.AntesImprimir = [&](TRelBanda &b, int n) {
      const bool r = antes(b, n);
      // Two numbers for each detail band: its own height, then that of the entries band.
      alturas << b.Altura() << entradas->Altura();
      return r;
    };
    t->rgAgrupamento->SetItemIndex(1);
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    // Account 1 gets 11 + 7 + 3 = 21: its own entry and those on 1.01.002 and 10.01. The 99 is a
    // debit and the 1000 is in April, so neither counts.
    QCOMPARE(LinhasContas(t->zqMestre, {u"codContasCaixa"_s, u"total"_s}), u"1:21|1.01.002:11|10.01:7|2:5|2.01:5"_s);
    // The first pair is for code 1, a tall band with no entries; the second is for 1.01.002, a
    // lower band with its entries shown.
    QCOMPARE(alturas.mid(0, 4), (QList<double>{PontosPlano(40), 0, PontosPlano(20), PontosPlano(19)}));
    fTelas.Foto(u"relatorio_plano_contas"_s);
    t->rgTipo->SetItemIndex(2);
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    QCOMPARE(LinhasContas(t->zqMestre, {u"codContasCaixa"_s}), u"2|2.01"_s);
    t->EscolherConta(u"10.01"_s, u"OUTRAS"_s);
    // Choosing one account puts the type filter back to the first option and locks it, so the
    // filter left at 2 above cannot hide the credit account 10.01.
    QCOMPARE(t->rgTipo->ItemIndex(), 0);
    QVERIFY(!t->rgTipo->isEnabled());
    t->rgAgrupamento->SetItemIndex(0);
    // Heights from the earlier prints are dropped, so the comparison below covers this print
    // alone.
    alturas.clear();
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    QCOMPARE(LinhasContas(t->zqMestre, {u"codContasCaixa"_s, u"total"_s}), u"10.01:7"_s);
    // One account gives one pair; in this grouping the entries band stays at 0 even for a full
    // code.
    QCOMPARE(alturas, (QList<double>{PontosPlano(20), 0}));
  }

private:
  // Looks for an element of the summary band whose text is exactly the one given. It reads the
  // report's layout and not a print, so it works without a click.
  static bool QuickRepTem(TrptContas *t, const QString &texto)
  {
    for (TRelBanda *b : {t->QuickRep.Banda(u"SummaryBand1"_s)})
      for (const TRelElemento &e : b->Elementos())
        if (e.texto == texto)
          return true;
    return false;
  }
};
// Registers the second class; each class needs its own line to be run.
VZ_TEST(TestRelatorioContas)

#include "tst_RelatorioContas.moc"
