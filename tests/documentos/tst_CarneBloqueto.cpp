/*
 * Checks which accounts reach the printed booklet and what their coupons say. Conta inserts the
 * accounts, Imprimir drives the dialog with a button click, and the preview hook of the fixture
 * hands over the built report, whose texts and drawn bar codes are gathered in an Impressao for
 * comparison. Movements 500 and 501 are set up again before each test and tie accounts to sales 77
 * and 78. When no account matches, the hook must not run and the warning shown to the operator is
 * checked instead.
 */
#include "documentos/ApoioDocumentos.h"
#include "reports/screens/UrptCarneBloqueto.h"

#include <QPushButton>
#include <QTest>

using financeiro::TTipoOrigem;

// The payment booklet as its callers use it: origin and id set, "Imprimir" pressed, the coupons
// seen in the preview and their bar codes read back from the page.
class TestCarneBloqueto : public QObject
{
  Q_OBJECT
  ApoioDocumentos f;

  // The instalment number doubles as the due day in April 2026, so it has to be a valid day:
  // parcela 2 falls due on 02/04/2026. The extras are further column assignments, and the comma
  // before them is added here.
  qint64 Conta(qint64 id, const QString &tipo, const QString &status, const QString &origem, qint64 idOrigem, int parcela,
               int qtde, const QString &extras = {})
  {
    return f.fFin.Conta(tipo, status, u"100"_s, QDate(2026, 4, parcela), u"Parcela"_s, 20, origem, idOrigem,
                        u"idConta = %1, parcela = %2, qtdeParcelas = %3"_s.arg(id).arg(parcela).arg(qtde)
                            + (extras.isEmpty() ? QString() : u", "_s + extras));
  }

  struct Impressao
  {
    QStringList textos;
    QStringList codigos;
    int paginas = 0;
  };
  // The id is text because its meaning follows the origin: a comma-separated list of account ids
  // for toSem, a sale number for toVenda.
  Impressao Imprimir(TTipoOrigem tipo, const QString &id, const QString &foto = {}, const QString &obs = {})
  {
    Confirmar(f.fFin.fCon);
    Impressao r;
    // The callback fills r by reference during the click below, so it has to be in place before
    // the button is pressed. If no preview opens, r stays empty with zero pages.
    f.fVis->AoVisualizar = [&](TRelatorio &rel) {
      r.paginas = rel.PageCount();
      for (int i = 0; i < rel.PageCount(); ++i) {
        r.textos << rel.Textos(i);
        const QImage pagina = rel.ImagemPagina(i, 200);
        r.codigos << LerCode128(pagina);
        if (!foto.isEmpty() && i == 0)
          pagina.save(QDir(vztest::ArtifactDir()).filePath(foto));
      }
    };
    TrptCarneBloqueto carne(f.fFin.fCon);
    carne.SetTipoOrigem(tipo);
    carne.SetIdOrigem(id);
    carne.QRMemo3 = obs;
    QTest::mouseClick(carne.BtnPrint, Qt::LeftButton);
    // Sorting takes the order in which the codes are found on the page out of the comparison.
    // Padded to eight digits, they sort as text just as they would as numbers.
    r.codigos.sort();
    return r;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Preparar();
  }
  void cleanupTestCase() { f.FimDaClasse(); }
  void init()
  {
    f.Iniciar();
    // Deleting both ids first lets the insert below run again over rows left by an earlier test.
    Executar(f.fFin.fCon, u"DELETE FROM movimentacao WHERE idMovimentacao IN (500, 501)"_s);
    Executar(f.fFin.fCon, u"INSERT INTO movimentacao (idMovimentacao, idVenda) VALUES (500, 77), (501, 78)"_s);
    Confirmar(f.fFin.fCon);
  }
  void cleanup() { f.Terminar(); }

  void contasEscolhidas()
  {
    Conta(12, u"C"_s, u"A"_s, u"VEN"_s, 1, 1, 3);
    Conta(345, u"C"_s, u"B"_s, u"VEN"_s, 1, 2, 3, u"valBaixa = 95.5, dtBaixa = '2026-04-01', valDesconto = 4.5"_s);
    const Impressao r = Imprimir(TTipoOrigem::toSem, u"12,345"_s, u"carne-contas-12-345.png"_s);
    QCOMPARE(f.Mensagens(), QStringList());
    QCOMPARE(r.codigos, QStringList({u"00000012"_s, u"00000345"_s}));
    // The counts match whole texts. With two coupons, a count of four means twice on a coupon, as
    // for the customer, and a count of two for the company name means once.
    QCOMPARE(r.textos.count(u"00000012"_s), 2);
    QCOMPARE(r.textos.count(u"00000345"_s), 2);
    QCOMPARE(r.textos.count(u"001/003"_s), 2);
    QCOMPARE(r.textos.count(u"002/003"_s), 2);
    QCOMPARE(r.textos.count(u"20-Cliente Exemplo"_s), 4);
    QCOMPARE(r.textos.count(u"Padaria Estrela Ltda"_s), 2);
    QCOMPARE(r.textos.count(u"Observações"_s), 2);
    QCOMPARE(r.textos.count(u"95,50"_s), 2);
    QCOMPARE(r.textos.count(u"4,50"_s), 2);
    QCOMPARE(r.textos.count(u"01/04/2026"_s), 4); // the due date of 12 and the payment date of 345
    // No sale number for chosen accounts.
    QCOMPARE(r.textos.count(u"77"_s), 0);
  }

  // An unpaid instalment without discount or additions leaves those boxes and the payment date empty.
  void parcelaEmAberto()
  {
    Conta(12, u"C"_s, u"A"_s, u"VEN"_s, 1, 1, 1);
    // The accounts list puts the account's notes on the company stub.
    const Impressao r = Imprimir(TTipoOrigem::toSem, u"12"_s, {}, u"Pagar no caixa da loja"_s);
    QCOMPARE(r.textos.count(u"Pagar no caixa da loja"_s), 1);
    QCOMPARE(r.textos.count(u"Observações"_s), 0);
    QCOMPARE(r.textos.count(u"100,00"_s), 2);
    // The pattern would match a printed "0,00" as well, so two hits, both already seen as 100,00,
    // show that the empty boxes hold no zero.
    QCOMPARE(r.textos.filter(QRegularExpression(u"^\\d+,\\d\\d$"_s)).size(), 2);
    QCOMPARE(r.textos.filter(QRegularExpression(u"^\\d\\d/\\d\\d/\\d{4}$"_s)), QStringList({u"01/04/2026"_s, u"01/04/2026"_s}));
  }

  void venda()
  {
    Conta(21, u"C"_s, u"A"_s, u"MOV"_s, 500, 2, 3);
    Conta(22, u"C"_s, u"B"_s, u"MOV"_s, 500, 1, 3, u"valBaixa = 100, dtBaixa = '2026-04-01'"_s);
    Conta(23, u"C"_s, u"C"_s, u"MOV"_s, 500, 3, 3);      // cancelled
    Conta(24, u"C"_s, u"A"_s, u"MOV"_s, 500, 1, 2);      // another plan of the same sale
    Conta(25, u"D"_s, u"A"_s, u"MOV"_s, 500, 1, 1);      // a payable
    Conta(26, u"C"_s, u"A"_s, u"VEN"_s, 500, 1, 1);      // not from a movement
    Conta(27, u"C"_s, u"A"_s, u"MOV"_s, 501, 1, 1);      // another sale
    const Impressao r = Imprimir(TTipoOrigem::toVenda, u"77"_s, u"carne-venda-77.png"_s);
    QCOMPARE(f.Mensagens(), QStringList());
    QCOMPARE(r.codigos, QStringList({u"00000021"_s, u"00000022"_s, u"00000024"_s}));
    const QStringList codigos = r.textos.filter(QRegularExpression(u"^000000\\d\\d$"_s));
    // Page order is checked on the texts because the codes were sorted: 24 (1 of 2) comes first,
    // then 22 (1 of 3) and 21 (2 of 3), although 21 was inserted first.
    QCOMPARE(codigos, QStringList({u"00000024"_s, u"00000024"_s, u"00000022"_s, u"00000022"_s, u"00000021"_s, u"00000021"_s}));
    QCOMPARE(r.textos.count(u"77"_s), 6);
  }

  void semDados_data()
  {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("id");
    QTest::newRow("venda sem contas") << int(TTipoOrigem::toVenda) << u"78"_s;
    QTest::newRow("conta inexistente") << int(TTipoOrigem::toSem) << u"999"_s;
    // A list that is no list of ids selects nothing, never every account.
    QTest::newRow("lista adulterada") << int(TTipoOrigem::toSem) << u"0) OR (1 = 1"_s;
  }
  void semDados()
  {
    QFETCH(int, tipo);
    QFETCH(QString, id);
    // This account exists in all three cases, so an id text that acted as a condition would find
    // it and open a preview.
    Conta(12, u"C"_s, u"A"_s, u"VEN"_s, 1, 1, 1);
    const Impressao r = Imprimir(TTipoOrigem(tipo), id);
    QCOMPARE(f.Mensagens(), QStringList{u"Não existe dados para exibir."_s});
    QCOMPARE(f.fOp->Ultima().titulo, u"Aviso"_s);
    QCOMPARE(f.fOp->Ultima().estilo, int(MB_ICONWARNING));
    QVERIFY(f.fVis->chamadas.isEmpty());
  }
};

VZ_TEST(TestCarneBloqueto)
#include "tst_CarneBloqueto.moc"
