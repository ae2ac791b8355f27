/*
 * Feeds the dialog a receipt built in memory and checks it on both outputs. Preencher sets the
 * customer, the payment form and the credit left over, Linha builds the payments handed to
 * AdicionarConta, and the dialog works out the amount received. Impresso turns the captured bytes
 * back into lines, while the A4 page is read through the preview hook. Kind 0 is the receipt
 * printer here and kind 1 the A4 page. The operator's name is a global that the class sets before
 * its tests and clears afterwards, because it is printed under the signature line.
 */
#include "documentos/ApoioDocumentos.h"
#include "foundation/OperadorLogado.h"
#include "printing/EmuladorEscPos.h"
#include "reports/screens/UrptCreditoDebito.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

// The receipt of multiple receipts as the operator prints it from the dialog: on the receipt
// printer (read back from the capture port by the printer emulator) and on A4 paper.
class TestReciboCreditoDebito : public QObject
{
  Q_OBJECT
  ApoioDocumentos f;

  // Due date and payment time are the same for all lines, so tests can tell them apart by number,
  // history and amounts. The payment carries a time of 10:00, of which the receipt shows just the
  // date.
  static std::unique_ptr<TContaRecCredDeb> Linha(qint64 numero, const QString &historico, const QString &valor,
                                                 const QString &pago)
  {
    auto c = std::make_unique<TContaRecCredDeb>();
    c->SetNumero(numero);
    c->SetHistorico(historico);
    c->SetDtVenci(QDate(2026, 2, 10));
    c->SetValor(Currency::Parse(valor));
    c->SetDtPgto(QDateTime(QDate(2026, 3, 9), QTime(10, 0)));
    c->SetValorPago(Currency::Parse(pago));
    return c;
  }

  // A credit of "0" means that nothing is left over, and the receipt then has no credit text at
  // all.
  void Preencher(TrptCreditoDebito &tela, const QString &credito)
  {
    tela.Dados.fDtRecibo = QDate(2026, 3, 9);
    tela.Dados.fNomeCliente = u"Cliente Exemplo"_s;
    tela.Dados.fCpfCnpjCliente = u"123.456.789-09"_s;
    tela.Dados.fFormaPgto = u"DINHEIRO"_s;
    tela.Dados.fCredito = Currency::Parse(credito);
  }

  // What the receipt printer printed, the logo line first.
  QStringList Impresso() const
  {
    // If the bytes cannot be decoded, the error becomes the only line, so a comparison that fails
    // shows the reason in its output.
    const TFolhaEmulada folha = TEmuladorEscPos(TFamiliaEscPos::Epson).Decodificar(f.Capturado());
    if (!folha.erro.isEmpty())
      return {u"erro: "_s + folha.erro};
    return folha.Textos();
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Preparar();
    NomeOperadorLogado = u"Operador10"_s;
  }
  void cleanupTestCase()
  {
    f.fFin.Encerrar();
    vz::ClearFixedNow();
    NomeOperadorLogado.clear();
  }
  void init()
  {
    f.Iniciar();
    f.Configurar(0, QString(), 4);
  }
  void cleanup() { f.Terminar(); }

  void miniImpressora()
  {
    TrptCreditoDebito tela;
    Preencher(tela, u"0"_s);
    tela.AdicionarConta(Linha(12, u"Venda 12 parcela 1"_s, u"100"_s, u"100"_s));
    // Account 345 is added twice, as two payments of one account: 234.56 + 1000 = 1234.56. Both
    // must stay as lines of their own. The amount received adds up what was paid, 100 + 234.56 +
    // 1000 = 1334.56, and not the account values, which would count 1234.56 twice.
    tela.AdicionarConta(Linha(345, u"Historico que passa de trinta e oito caracteres"_s, u"1234.56"_s, u"234.56"_s));
    tela.AdicionarConta(Linha(345, u"Historico que passa de trinta e oito caracteres"_s, u"1234.56"_s, u"1000"_s));
    tela.show();
    ApoioDocumentos::Imprimir(tela, 0);
    QCOMPARE(f.Mensagens(), QStringList());
    const QStringList l = Impresso();
    QCOMPARE(l.value(0), u"32,32"_s); // the logo
    // The company and date lines fill the 48 columns: 20 + 8 + 20 and 32 + 16. Blank lines arrive
    // as a single space, not as empty text.
    QCOMPARE(l.mid(1, 8), QStringList({u"Padaria Estrela Ltda"_s, u"CNPJ: 12345678000195"_s + QString(8, u' ') + u"FONE: (84) 3222-0000"_s,
                                       u" "_s, QString(48, u'*'), u"                   R E C I B O                  "_s,
                                       QString(48, u'*'), QString(32, u' ') + u"DATA: 09/03/2026"_s, u" "_s}));
    const QString paragrafo = u"RECEBI(EMOS) DE Cliente Exemplo PORTADOR(A) DO CPF/CNPJ 123.456.789-09 EM DINHEIRO A "
                              "IMPORTANCIA DE 1.334,56(Um Mil e Trezentos e Trinta e Quatro Reais e Cinquenta e Seis "
                              "Centavos) REFERENTE AS CONTAS ABAIXO DESCRIMINADAS."_s;
    const int inicio = 9;
    // Rounds up to whole lines of 48: the paragraph has 222 characters, so (222 + 47) / 48 gives
    // 5, with 30 characters on the last one. The loop below therefore leaves that last piece out
    // of the width check.
    const int pedacos = int((paragrafo.size() + 47) / 48);
    QCOMPARE(l.mid(inicio, pedacos).join(QString()), paragrafo);
    for (const QString &p : l.mid(inicio, pedacos - 1))
      QCOMPARE(p.size(), 48);
    // One line between the paragraph and the table is skipped, which puts the table heading at 9 +
    // 5 + 1 = 15. The later positions are counted from here.
    const int cab = inicio + pedacos + 1;
    // An account takes two lines. On the first, nine columns of number and a space leave 38 for
    // the history, so the long one is cut after "oito c". Dates and amounts follow on the second.
    QCOMPARE(l.mid(cab, 9),
             QStringList({u"    CONTA  HISTORICO                            "_s, u"DT. VENCIM        VALOR    DT. PGTO   VALOR PAGO"_s,
                          QString(48, u'='), u"       12 Venda 12 parcela 1"_s,
                          u"10/02/2026       100,00  09/03/2026       100,00"_s,
                          u"      345 Historico que passa de trinta e oito c"_s,
                          u"10/02/2026     1.234,56  09/03/2026       234,56"_s,
                          u"      345 Historico que passa de trinta e oito c"_s,
                          u"10/02/2026     1.234,56  09/03/2026     1.000,00"_s}));
    // With no credit left, the closing rule is followed by blank lines alone.
    QCOMPARE(l.mid(cab + 9, 4), QStringList({QString(48, u'-'), u" "_s, u" "_s, u" "_s}));
    QCOMPARE(l.mid(cab + 13, 3), QStringList({u"EMITENTE: Padaria Estrela Ltda"_s, u"CPF/CNPJ: 12.345.678/0001-95"_s,
                                              u"ENDERECO: Rua A, 12, Centro, Natal - RN"_s}));
    QCOMPARE(l.mid(cab + 16, 6), QStringList({u" "_s, u" "_s, u" "_s, u"    ----------------------------------------    "_s,
                                              QString(19, u' ') + u"Operador10"_s, u" "_s}));
    QVERIFY(!l.join(u'|').contains(u"CRÉDITO RESTANTE"_s));
    tela.grab().save(QDir(vztest::ArtifactDir()).filePath(u"dialogo-recibo-credito-debito.png"_s));
    // The dialog stays open for another print.
    QVERIFY(tela.isVisible());
  }

  // A launch that only created credit: no lines, the credit is the amount received.
  void somenteCredito()
  {
    TrptCreditoDebito tela;
    Preencher(tela, u"50"_s);
    tela.show();
    ApoioDocumentos::Imprimir(tela, 0);
    const QStringList l = Impresso();
    const QString tudo = l.join(QString());
    // The lines are joined without a separator because the paragraph is cut at a fixed width, in
    // the middle of words if need be. The 50 appears twice, once as the amount received and once
    // as the credit left.
    QVERIFY2(tudo.contains(u"A IMPORTANCIA DE 50,00(Cinquenta Reais e Zero Centavos) REFERENTE AS CONTAS ABAIXO "
                           "DESCRIMINADAS, COM CRÉDITO TOTAL RESTANTE DE 50,00(Cinquenta Reais e Zero Centavos)"_s),
             qPrintable(tudo));
    const int igual = int(l.indexOf(QString(48, u'=')));
    // The opening rule of the table is followed directly by the closing one, so no line is printed
    // for an account that does not exist.
    QCOMPARE(l.value(igual + 1), QString(48, u'-'));
    QVERIFY(l.contains(u"CRÉDITO RESTANTE:  50,00"_s));
  }

  void avisos_data()
  {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("fabricante");
    QTest::addColumn<QString>("porta");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<int>("estilo");
    // The first row leaves the kind unselected, the second has no receipt printer set up, and the
    // third has one whose output cannot be opened. In the last case the path itself must be in the
    // message, and the style is an error instead of information.
    QTest::newRow("nenhum tipo") << -1 << 4 << QString() << u"Selecione um tipo de impressora"_s << int(MB_ICONINFORMATION);
    QTest::newRow("sem mini impressora")
        << 0 << 3 << QString() << u"Entre em contato com o suporte técnico para configurar a mini impressora."_s
        << int(MB_ICONINFORMATION);
    QTest::newRow("driver falha") << 0 << 4 << u"/nao/existe/captura.bin"_s << u"/nao/existe/captura.bin"_s << int(MB_ICONERROR);
  }
  void avisos()
  {
    QFETCH(int, tipo);
    QFETCH(int, fabricante);
    QFETCH(QString, porta);
    QFETCH(QString, mensagem);
    QFETCH(int, estilo);
    f.Configurar(0, QString(), fabricante);
    // Sends COM5 to the path under test, and is done before the dialog is created and the print
    // starts.
    if (!porta.isEmpty())
      f.fImpressoras->Instalacao("[PortasImpressora]\r\nCOM5=arquivo:" + porta.toUtf8() + "\r\n");
    TrptCreditoDebito tela;
    Preencher(tela, u"0"_s);
    tela.AdicionarConta(Linha(12, u"Venda 12"_s, u"100"_s, u"100"_s));
    tela.show();
    ApoioDocumentos::Imprimir(tela, tipo);
    const QStringList m = f.Mensagens();
    QCOMPARE(m.size(), 1);
    QVERIFY2(m.first().contains(mensagem), qPrintable(m.first()));
    QCOMPARE(f.fOp->Ultima().estilo, estilo);
    QCOMPARE(f.fOp->Ultima().titulo, u"Recibo de Conta"_s);
    QVERIFY(f.Capturado().isEmpty());
    // With no kind selected, the focus goes to the combo box where the choice has to be made.
    if (tipo < 0)
      QCOMPARE(tela.focusWidget(), tela.cbTipoImpressora);
  }

  void a4()
  {
    TrptCreditoDebito tela;
    Preencher(tela, u"0"_s);
    tela.AdicionarConta(Linha(12, u"Curto"_s, u"100"_s, u"100"_s));
    tela.AdicionarConta(Linha(345, u"Historico que passa de trinta e oito caracteres"_s, u"1234.56"_s, u"234.56"_s));
    tela.show();
    f.fVis->AoVisualizar = [](TRelatorio &rel) {
      rel.ImagemPagina(0, 100).save(QDir(vztest::ArtifactDir()).filePath(u"recibo-credito-debito-a4.png"_s));
    };
    ApoioDocumentos::Imprimir(tela, 1);
    QCOMPARE(f.Mensagens(), QStringList());
    QCOMPARE(f.fVis->chamadas.size(), 1);
    const QStringList t = f.fVis->chamadas.first().textos;
    // On paper an account fits on one line, with 30 columns for the history: "Curto" is filled up
    // with 25 spaces, and the long text is cut after "trinta" and its space.
    const QString conta12 = u"       12 Curto"_s + QString(25, u' ') + u" 10/02/2026       100,00 09/03/2026       100,00"_s;
    const QString conta345 = u"      345 Historico que passa de trinta  10/02/2026     1.234,56 09/03/2026       234,56"_s;
    // The total is again the sum of what was paid, 100 + 234.56 = 334.56, given both in figures
    // and in words.
    for (const QString &esperado : {u"334,56"_s, u"09/03/2026"_s, u"Cliente Exemplo PORTADOR(A) DO CPF/CNPJ 123.456.789-09"_s,
                                    u"334,56(Trezentos e Trinta e Quatro Reais e Cinquenta e Seis Centavos)  EM DINHEIRO"_s,
                                    u"CONTAS ABAIXO DESCRIMINADAS."_s, u"Natal-RN"_s, u"Assinatura"_s, conta12, conta345})
      QVERIFY2(t.contains(esperado), qPrintable(esperado + u" em "_s + t.join(u" | "_s)));
    // The A4 receipt goes through the preview alone, so nothing may reach the receipt printer.
    QVERIFY(f.Capturado().isEmpty());
  }
};

VZ_TEST(TestReciboCreditoDebito)
#include "tst_ReciboCreditoDebito.moc"
