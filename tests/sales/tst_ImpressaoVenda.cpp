// The sale's paper, printed by the station's receipt-printer driver into a capture file and read
// back by the receipt emulator; the page printers' exchange coupon drawn into a PDF.
#include "ApoioFinalizacao.h"
#include "ApoioRecibo.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "payments/tef/TEF.h"
#include "printing/ApoioImpressoras.h"
#include "printing/EmuladorEscPos.h"
#include "printing/MiniImpressora.h"
#include "sales/CupomTrocaSpooler.h"
#include "sales/ImpressaoVenda.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QTest>

using namespace vendas;

namespace {

class TEFRecibos final : public tef::ATEF
{
public:
  QStringList linhas;
  bool reimpressao = true;
  int finalizacoes = 0;
  bool InicializaDia() override { return true; }
  bool FinalizaDia() override { return true; }
  tef::TListaTransacoesEfetuadas &GetTransacoesEfetuadas() override { return fTransacoesEfetuadas; }
  bool EfetuaTransacao(const tef::TTransacao &) override { return true; }
  bool Confirmacao(tef::TTipoTransacao, const QString &) override { return true; }
  bool FinalizaTransacao() override
  {
    // The sole call that leaves a trace; tef() reads the count to see that a cancellation came to
    // its end.
    ++finalizacoes;
    return true;
  }
  bool CancelarOperacao() override { return true; }
  Currency GetDesconto() override { return {}; }
  tef::TDadosNFCe GetDadosNFCe() override { return {}; }
  bool CancelamentoPagamento(const QString &) override { return reimpressao; }
  bool TransacaoResumoVendas(const QString &) override { return true; }
  bool ConsultaParcelas(const QString &) override { return true; }
  bool ReimpressaoCupom() override { return reimpressao; }
  bool IdentificacaoAutomacaoComercial(const QString &, const QString &) override { return true; }
  bool TransacaoResgatePremio(int, const QString &) override { return true; }
  QStringList GetImpressao(const QString &) override { return linhas; }
  bool AguardandoPinpad() override { return false; }

protected:
  QString ComprovanteAtual() override { return QString(); }
};

} // namespace

// Each test sets up a printer, builds the sale with Venda(), prints, and then reads the capture
// back as text lines. The fixture f lives for the whole run, while the printer environment is made
// anew by init(), so Impressora() has to be called inside the test before anything is printed.
class TestImpressaoVenda : public QObject
{
  Q_OBJECT
  ApoioFinalizacao f;
  std::unique_ptr<AmbienteImpressoras> fAmbiente;
  QString fCaptura;

  // The station's printer of that maker writing into the capture file.
  void Impressora(int fabricante)
  {
    // The port name has to be the same here and in the installation text below, since that text is
    // what maps COM9 to the capture file.
    fAmbiente->Configurar({{u"fabricante"_s, QString::number(fabricante)},
                           {u"porta"_s, u"COM9"_s},
                           {u"mensagem"_s, u"Volte Sempre!!! Obrigado pela preferência, até a próxima visita."_s}});
    fCaptura = fAmbiente->Pasta() + u"captura.bin"_s;
    // Whatever Capturado() returns later was then written after this point and not left by an
    // earlier print.
    QFile::remove(fCaptura);
    fAmbiente->Instalacao("[PortasImpressora]\r\nCOM9=arquivo:" + fCaptura.toUtf8() + "\r\n");
  }
  // A file that is missing or cannot be opened reads as empty, so "nothing printed" looks the same
  // whether or not the driver created the file.
  QByteArray Capturado() const
  {
    QFile c(fCaptura);
    return c.open(QIODevice::ReadOnly) ? c.readAll() : QByteArray();
  }
  // The same receipt is different bytes on each command family, so the family must match the maker
  // given to Impressora(); the default suits the tests that use impEpsonPOS.
  QStringList Linhas(TFamiliaEscPos familia = TFamiliaEscPos::Epson) const
  {
    return apoiorecibo::Linhas(Capturado(), familia);
  }
  static void ConferirFixture(const QString &nome, const QStringList &linhas)
  {
    apoiorecibo::ConferirFixture(nome, linhas);
  }

  // Sale 42 of 20/05/2024 10:30, customer with a 100-character name, seller 11, two items and a
  // cancelled one.
  std::unique_ptr<TVenda> Venda()
  {
    // The sale comes to 50: 2 x 10 for the rice plus 0.5 x 60 for the fuel. The third item, 3 x 1,
    // is cancelled and adds nothing. The expected change and voucher texts in the tests rest on
    // this total.
    auto v = std::make_unique<TVenda>(f.fCon, TModoVenda::VendaBalcao);
    v->NewVenda();
    uDtoVenda::TVendaDto *d = v->GetDados();
    d->SetIdVenda(42);
    d->SetDtVenda(QDate(2024, 5, 20));
    d->SetHrVenda(QTime(10, 30, 0));
    v->SetVendedor(11);
    TPessoaDto *c = d->Cliente();
    c->ForceId(10);
    // 100 characters do not fit on one line of the receipt, which makes the name wrap; recibo()
    // checks where it breaks.
    c->SetRazaosocial(u"ABCDEFGHIJ"_s.repeated(10));
    c->SetCpfcnpj(u"12345678901"_s);
    c->SetCel(u"11999990000"_s);
    c->SetTel(u"1133334444"_s);
    c->SetLogradouro(u"Rua das Laranjeiras"_s);
    c->SetNumero(u"100"_s);
    c->SetBairro(u"Centro"_s);
    c->SetCidade(u"São Paulo"_s);
    c->SetUf(u"SP"_s);
    c->SetCep(u"01001000"_s);
    auto a = ItemVenda(1, "2", "10");
    a->SetNome(u"Arroz tipo 1"_s);
    v->AddItem(a);
    auto b = ItemVenda(2, "0.5", "60");
    b->SetNome(u"Gasolina"_s);
    v->AddItem(b);
    auto x = ItemVenda(1, "3", "1");
    v->AddItem(x);
    // The item is cancelled after it was added, so it stays known to the sale as a cancelled line
    // instead of never having been there.
    v->CancelItem(x.get());
    return v;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.PrepararFinalizacao();
    vz::SetWaitScale(0);
  }
  void cleanupTestCase()
  {
    // The active TEF and the page printer are set outside this object and would outlive it; a test
    // that stops at a failed check does not reach its own reset.
    tef::SetTEFAtivo(nullptr);
    DefinirImpressoraPaginaVenda({});
    f.EncerrarFinalizacao();
  }
  void init()
  {
    f.LimparFinalizacao();
    // A new environment for each test, so one test's printer settings do not carry over to the
    // next.
    fAmbiente = std::make_unique<AmbienteImpressoras>();
    // The company data is shared state that goes into the printed text. It is written again before
    // each test because promissoria() replaces the company name.
    Empresa().RazaoSocial = u"Mercado São João Ltda."_s;
    Empresa().CNPJ = u"11222333000181"_s;
    Empresa().Tel = u"1140041234"_s;
    Empresa().Cidade = u"São Paulo"_s;
    Empresa().UF = u"SP"_s;
    UsuarioLogado = u"maria"_s;
  }
  void cleanup()
  {
    fAmbiente.reset();
    // Drops whatever the test left uncommitted on the sale's connection.
    f.fCon.rollback();
  }

  // The receipt as tendered: the change printed back on the line it came from, the sale's lines
  // left as the postings wrote them.
  void recibo_data()
  {
    QTest::addColumn<QStringList>("linhas"); // NFC-e code:value
    QTest::addColumn<bool>("adiantamento");
    QTest::addColumn<QString>("desconto");
    QTest::addColumn<QString>("fixture");
    // 50 tendered against 50 less the discount of 5 leaves 5 of change.
    QTest::newRow("dinheiro 50 para 45") << QStringList{u"1:50"_s} << false << u"5"_s << u"recibo_dinheiro.txt"_s;
    // 20 on the card and 100 in cash make 120 against 50, so 70 goes back, and it can only come
    // out of the cash line.
    QTest::newRow("cartão 20 e dinheiro 100 para 50") << QStringList{u"3:20"_s, u"1:100"_s} << false << u"0"_s
                                                       << u"recibo_troco.txt"_s;
    // The 5 paid in advance leaves 45 due, so 50 in cash gives 5 of change without any discount.
    QTest::newRow("adiantamento de 5") << QStringList{u"1:50"_s} << true << u"0"_s << u"recibo_adiantamento.txt"_s;
  }
  void recibo()
  {
    QFETCH(QStringList, linhas);
    QFETCH(bool, adiantamento);
    QFETCH(QString, desconto);
    QFETCH(QString, fixture);
    Impressora(impEpsonPOS);
    auto v = Venda();
    v->SetValDesconto(Currency::Parse(desconto), false);
    if (adiantamento) {
      auto p = std::make_shared<uDtoVenda::TPgtoAntecipado>();
      p->SetForma(u"[01] Dinheiro"_s);
      p->SetValor(Moeda("5"));
      v->GetDados()->LstPgtoParcial().Add(p);
    }
    // Declared before lista so that it is destroyed after it.
    TLinhasFormaPgto dono;
    TListaFormaPgto lista;
    for (const QString &l : linhas) {
      const QStringList p = l.split(u':');
      // "3:20" becomes form "03", NFC-e type 3 and value 20. Any code but 1 is given form "03" and
      // the card description, so a new kind of payment in the table needs a change here.
      TFormaPgtoDto *d = ApoioFinalizacao::Linha(dono, lista, p[0] == u"1" ? u"01"_s : u"03"_s,
                                                 TTipoNFCe(p[0].toInt()), TTipoFormaPgto::Entrada, qPrintable(p[1]));
      d->SetDescricao(p[0] == u"1" ? u"DINHEIRO"_s : u"CARTAO DE CREDITO"_s);
    }
    v->SetPagamento(&lista);
    // Taken after SetPagamento and before Imprimir, so the comparison below shows what printing
    // alone does to the lines.
    QList<Currency> antes;
    for (const TFormaPgtoDto *l : lista)
      antes << l->Valor();
    DialogosRoteiro::Guarda op;
    v->Imprimir();
    // A receipt that prints well opens no dialog; when one does appear, its text becomes the
    // failure message.
    QVERIFY2(op->Chamadas().isEmpty(), qPrintable(op->Ultima().texto));
    const QStringList r = Linhas();
    ConferirFixture(fixture, r);
    // The label takes 10 of the 48 columns, leaving 38 for the name. The 100 characters therefore
    // split into 38, 38 and 24, with the later lines indented by 10 spaces to stand under the
    // first.
    QVERIFY(r.contains(u"CLIENTE:  "_s + u"ABCDEFGHIJ"_s.repeated(4).left(38)));
    QVERIFY(r.contains(QString(10, u' ') + u"ABCDEFGHIJ"_s.repeated(10).mid(38, 38)));
    QVERIFY(r.contains(QString(10, u' ') + u"ABCDEFGHIJ"_s.repeated(10).mid(76)));
    for (qsizetype i = 0; i < lista.Count(); ++i)
      QCOMPARE(lista.GetObject(i)->Valor(), antes.at(i));
    // Either amount satisfies this check, as the rows expect 5 or 70; the fixture comparison above
    // is what ties each row to its own amount.
    QVERIFY(r.contains(AlinharTeste(u"TROCO:      "_s + u"R$ 5,00"_s.rightJustified(12))) ||
            r.contains(AlinharTeste(u"TROCO:      "_s + u"R$ 70,00"_s.rightJustified(12))));
  }

  void pagamentoParcial()
  {
    Impressora(impEpsonPOS);
    auto v = Venda();
    auto p = std::make_shared<uDtoVenda::TPgtoAntecipado>();
    p->SetForma(u"[01] Dinheiro"_s);
    p->SetValor(Moeda("5"));
    v->GetDados()->LstPgtoParcial().Add(p);
    // With the flag set, the receipt is titled as a partial payment. Only 5 and 10 of the 50 have
    // been paid, so neither an advance nor change may appear on it.
    v->SetPagamentoParcial(true);
    TLinhasFormaPgto dono;
    TListaFormaPgto lista;
    ApoioFinalizacao::Linha(dono, lista, u"01"_s, TTipoNFCe::Dinheiro, TTipoFormaPgto::Entrada, "10")
        ->SetDescricao(u"DINHEIRO"_s);
    v->SetPagamento(&lista);
    v->Imprimir();
    const QStringList r = Linhas();
    ConferirFixture(u"recibo_parcial.txt"_s, r);
    QVERIFY(r.contains(u"PAGAMENTO PARCIAL"_s));
    // The lines are joined so that the word is found inside any of them; contains on the list
    // itself compares whole lines.
    QVERIFY(!r.join(u'\n').contains(u"ANTECIPADO"_s));
    QVERIFY(!r.join(u'\n').contains(u"TROCO"_s));
  }

  // One voucher per whole unit: 2.5 gives two, 0.5 none, a cancelled item none.
  void vales()
  {
    // If the cancelled item of 4 units were counted, there would be six vouchers instead of two.
    // The count of "1-Produto 1" then shows that both belong to the first item.
    Impressora(impEpsonPOS);
    auto v = std::make_unique<TVenda>(f.fCon, TModoVenda::VendaBalcao);
    v->NewVenda();
    v->AddItem(ItemVenda(1, "2.5", "1"));
    v->AddItem(ItemVenda(2, "0.5", "1"));
    auto c = ItemVenda(3, "4", "1");
    v->AddItem(c);
    v->CancelItem(c.get());
    v->ImprimirPreVenda();
    const QStringList r = Linhas();
    QCOMPARE(r.count(u"VALE"_s), 2);
    QCOMPARE(r.count(u"1-Produto 1"_s), 2);
    QVERIFY(!r.join(u'\n').contains(u"Produto 2"_s));
  }

  // Two cash instalment lines and a card instalment: one note for the first two, due on the later.
  void promissoria()
  {
    Impressora(impEpsonPOS);
    // Replaces the name set by init(); the fixture was made with this one.
    Empresa().RazaoSocial = u"Mercado Teste Ltda"_s;
    auto v = Venda();
    TLinhasFormaPgto dono;
    TListaFormaPgto lista;
    ApoioFinalizacao::Linha(dono, lista, u"20"_s, TTipoNFCe::Dinheiro, TTipoFormaPgto::Parcela, "10.5", 1,
                            QDate(2024, 3, 10));
    ApoioFinalizacao::Linha(dono, lista, u"20"_s, TTipoNFCe::Dinheiro, TTipoFormaPgto::Parcela, "20", 1,
                            QDate(2024, 4, 10));
    ApoioFinalizacao::Linha(dono, lista, u"03"_s, TTipoNFCe::CartaoCredito, TTipoFormaPgto::Parcela, "19.5", 1,
                            QDate(2024, 5, 10));
    // The first two lines add up to 10.5 + 20 = 30.5 and the later of their dates is 10 April. Had
    // the card instalment been taken in, the note would read 50,00 and fall due in May.
    v->SetPagamento(&lista);
    DialogosRoteiro::Guarda op;
    v->ImprimirPromissoria();
    // The status text is the last dialog call, so no error or question followed it.
    QCOMPARE(op->Ultima().rotina, u"ExibirStatus"_s);
    QCOMPARE(op->Ultima().texto, u"Imprimindo Promissória..."_s);
    const QStringList r = Linhas();
    ConferirFixture(u"promissoria.txt"_s, r);
    QVERIFY(r.contains(u"N: 0000042        VENCIMENTO 10 de Abril de 2024"_s));
    QVERIFY(r.contains(AlinharTeste(u"VALOR 30,50"_s)));
  }

  // The exchange coupon: receipt lines for the printers driven directly, a page for the page
  // printers, nothing for the maker's library printer.
  void cupomTroca_data()
  {
    QTest::addColumn<int>("fabricante");
    QTest::addColumn<int>("familia");
    // Each row pairs a maker's number with the command family its bytes are decoded by; makers 4,
    // 7 and 8 share one family.
    QTest::newRow("1") << 1 << int(TFamiliaEscPos::Bematech);
    QTest::newRow("4") << 4 << int(TFamiliaEscPos::Epson);
    QTest::newRow("5") << 5 << int(TFamiliaEscPos::Daruma);
    QTest::newRow("7") << 7 << int(TFamiliaEscPos::Epson);
    QTest::newRow("8") << 8 << int(TFamiliaEscPos::Epson);
  }
  void cupomTroca()
  {
    QFETCH(int, fabricante);
    QFETCH(int, familia);
    // The term is counted from the sale's date: 20/05/2024 plus 30 days is 19/06/2024, the date
    // checked below.
    f.Config(u"Troca"_s, u"QtdeDias"_s, u"30"_s);
    Impressora(fabricante);
    auto v = Venda();
    DialogosRoteiro::Guarda op;
    v->ImprimirTroca();
    QVERIFY2(op->Chamadas().isEmpty(), qPrintable(op->Ultima().texto));
    const QStringList r = Linhas(TFamiliaEscPos(familia));
    // One maker is compared with the whole fixture; the others only have to show the title, the
    // term and the sale number.
    if (fabricante == 4)
      ConferirFixture(u"cupom_troca.txt"_s, r);
    QVERIFY(r.contains(u"CUPOM DE TROCA"_s));
    // The label is 27 characters long, so padding the date to 21 fills the 48 columns.
    QVERIFY(r.contains(u"Prazo máximo para a troca: "_s + u"19/06/2024"_s.rightJustified(21)));
    QVERIFY(r.contains(u"[barras 42]"_s) || r.join(u'\n').contains(u"42"_s));
  }

  void cupomTrocaPagina_data()
  {
    QTest::addColumn<int>("fabricante");
    QTest::addColumn<bool>("pagina");
    // Makers 2 and 6 must reach the page printer set below; maker 0 must leave it uncalled and
    // still raise no dialog.
    QTest::newRow("spooler") << 2 << true;
    QTest::newRow("spooler da outra marca") << 6 << true;
    QTest::newRow("biblioteca do fabricante") << 0 << false;
  }
  void cupomTrocaPagina()
  {
    QFETCH(int, fabricante);
    QFETCH(bool, pagina);
    fAmbiente->Configurar({{u"fabricante"_s, QString::number(fabricante)}, {u"porta"_s, u"COM9"_s}});
    const QString pdf = fAmbiente->Pasta() + u"cupom.pdf"_s;
    QSizeF tamanho;
    // Takes the place of the page printer. It refers to this function's locals, so it must not be
    // called once the function has returned. The PDF is created only here, and its existence tells
    // whether the page path was taken.
    DefinirImpressoraPaginaVenda([&](const QPageLayout &layout, const TDesenhoPagina &desenhar) {
      QPdfWriter w(pdf);
      // The layout has to be in place before the painter starts, or the first page keeps the
      // writer's default size.
      w.setPageLayout(layout);
      tamanho = layout.pageSize().size(QPageSize::Millimeter);
      // Declared after the writer and so destroyed first: painting ends while its device still
      // exists, and the file is complete when the function returns.
      QPainter p(&w);
      desenhar(p, QRectF(QPointF(0, 0), QSizeF(w.width(), w.height())));
    });
    auto v = Venda();
    DialogosRoteiro::Guarda op;
    v->ImprimirTroca();
    QVERIFY2(op->Chamadas().isEmpty(), qPrintable(op->Ultima().texto));
    QCOMPARE(QFile::exists(pdf), pagina);
    if (pagina) {
      QCOMPARE(tamanho, QSizeF(70, 90));
      QFile arq(pdf);
      QVERIFY(arq.open(QIODevice::ReadOnly));
      QVERIFY(arq.readAll().startsWith("%PDF"));
    }
    DefinirImpressoraPaginaVenda({});
  }

  // Maker 3 prints nothing and the TEF receipt counts as printed.
  void semImpressora()
  {
    // The sale, voucher and coupon calls below must all leave the capture empty. ImprimirTEF must
    // still report success, as a missing printer is not a printing failure.
    Impressora(impNenhuma);
    auto v = Venda();
    v->Imprimir();
    v->ImprimirPreVenda();
    v->ImprimirTroca();
    const TReturnBoolean r = v->ImprimirTEF(u"123"_s);
    QVERIFY(r.Value);
    QVERIFY(!r.HasError);
    QVERIFY(Capturado().isEmpty());
  }

  // The TEF receipt with its empty lines as one space; a printer that fails asks whether to go on.
  void tef()
  {
    // SetTEFAtivo takes ownership; the raw pointer is kept to read the counter and is valid until
    // the TEF is replaced at the end. This slot shares its name with the namespace, but before ::
    // only namespaces and types are looked up, so tef:: still reaches the namespace.
    auto *t = new TEFRecibos;
    t->linhas = QStringList{u"COMPROVANTE CREDITO"_s, QString(), u"VALOR: 10,00"_s};
    tef::SetTEFAtivo(std::unique_ptr<tef::ATEF>(t));
    Impressora(impEpsonPOS);
    auto v = Venda();
    TReturnBoolean r = v->ImprimirTEF(u"123"_s);
    QVERIFY(r.Value);
    QVERIFY(!r.HasError);
    QCOMPARE(Linhas().mid(0, 3), (QStringList{u"COMPROVANTE CREDITO"_s, u" "_s, u"VALOR: 10,00"_s}));

    // A capture file that cannot be opened: the error, then the operator gives up.
    fAmbiente->Instalacao("[PortasImpressora]\r\nCOM9=arquivo:/proc/nao/existe\r\n");
    DialogosRoteiro::Guarda op;
    // Queued before the call, because the question is asked inside ImprimirTEF.
    op->Responder(int(IDNO));
    r = v->ImprimirTEF(u"123"_s);
    QVERIFY(r.HasError);
    // Giving up still leaves Value true; only HasError tells this result from a printed receipt.
    QVERIFY(r.Value);
    QCOMPARE(op->Chamadas().first().texto, u"Erro de Conexão com a Impressora."_s);
    QCOMPARE(op->Chamadas().first().titulo, u"TEF"_s);
    QCOMPARE(op->Ultima().texto, u"Deseja continuar a impressão do Comprovante?"_s);

    // A cancellation whose receipt fails and is given up finishes the transaction.
    op->Limpar();
    // The printer still points at the path that cannot be opened, so the cancellation's receipt
    // fails too and its question needs an answer of its own.
    op->Responder(int(IDNO));
    v->CancelarTEF();
    // The counter was not reset in between, so a total of 1 also rules out a finish by the two
    // ImprimirTEF calls above. It must be read before the next line lets the object go.
    QCOMPARE(t->finalizacoes, 1);
    tef::SetTEFAtivo(nullptr);
  }

private:
  // Pads on the left to the receipt's 48 columns, the way the printed totals are aligned.
  static QString AlinharTeste(const QString &t) { return t.rightJustified(48, u' '); }
};

VZ_TEST(TestImpressaoVenda)
#include "tst_ImpressaoVenda.moc"
