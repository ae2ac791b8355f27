#include "core/Exceptions.h"
#include "payments/screens/UfrmObtemCampoTEF.h"
#include "payments/screens/UfrmPGTef.h"
#include "payments/screens/UfrmSITEFMsg.h"
#include "payments/screens/UfrmSelecaoTEF.h"
#include "payments/tef/DPOS.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include "ApoioTEF.h"
#include "EmuladorSiTef.h"

#include <QApplication>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

using namespace tef;

namespace {

// A driver that records what the dialog asks of it.
class TEFFalso final : public ATEF
{
public:
  QList<TTransacao> Pedidos;
  bool Resultado = true;
  QString Erro;
  bool PinPad = false;
  int Cancelamentos = 0;
  Currency Desconto;
  std::function<void(TEFFalso &)> Durante;

  bool InicializaDia() override { return true; }
  bool FinalizaDia() override { return true; }
  TListaTransacoesEfetuadas &GetTransacoesEfetuadas() override { return fTransacoesEfetuadas; }
  bool EfetuaTransacao(const TTransacao &t) override
  {
    Pedidos << t;
    if (Durante)
      Durante(*this);
    if (!Erro.isEmpty())
      throw Exception(Erro);
    return Resultado;
  }
  bool Confirmacao(TTipoTransacao, const QString &) override { return true; }
  bool FinalizaTransacao() override { return true; }
  bool CancelarOperacao() override
  {
    ++Cancelamentos;
    return false;
  }
  Currency GetDesconto() override { return Desconto; }
  TDadosNFCe GetDadosNFCe() override { return {}; }
  bool CancelamentoPagamento(const QString &) override { return true; }
  bool TransacaoResumoVendas(const QString &) override { return true; }
  bool ConsultaParcelas(const QString &) override { return true; }
  bool ReimpressaoCupom() override { return true; }
  bool IdentificacaoAutomacaoComercial(const QString &, const QString &) override { return true; }
  bool TransacaoResgatePremio(int, const QString &) override { return true; }
  QStringList GetImpressao(const QString &) override { return {}; }
  bool AguardandoPinpad() override { return PinPad; }

protected:
  QString ComprovanteAtual() override { return QString(); }
};

QStringList Itens(QListWidget *l)
{
  QStringList r;
  for (int i = 0; i < l->count(); ++i)
    r << l->item(i)->text();
  return r;
}

void Salvar(QWidget *w, const QString &nome)
{
  QVERIFY(w->grab().save(QDir(vztest::ArtifactDir()).filePath(nome)));
}

} // namespace

// The card payment dialog: entries by card kind, instalment checks, the transaction it runs.
class TestPGTef : public QObject
{
  Q_OBJECT
  ApoioTEF fApoio;
  TEFFalso *fTef = nullptr;
  std::unique_ptr<DialogosRoteiro::Guarda> fOp;
  std::unique_ptr<TfrmPGTef> fDlg;

  TfrmPGTef &Abrir(TTipoTransacao tipo, Currency valor, int preset, const QDateTime &data = QDateTime())
  {
    fDlg = std::make_unique<TfrmPGTef>();
    fDlg->fTipoCD = tipo;
    fDlg->fValorOperacao = valor;
    fDlg->fQtdeParcelas = preset;
    fDlg->fData = data;
    fDlg->fNomeFormaPG = QStringLiteral("[3] Cartão");
    fDlg->show();
    // The one-shot timer's turn.
    auto *timer = fDlg->findChild<QTimer *>(QStringLiteral("Timer1"));
    for (int i = 0; i < 1000 && timer->isActive(); ++i)
      QTest::qWait(5);
    return *fDlg;
  }
  QListWidget *Lista() { return fDlg->findChild<QListWidget *>(QStringLiteral("lbTipoTef")); }
  QLineEdit *Parcelas() { return fDlg->findChild<QLineEdit *>(QStringLiteral("edtQtdeParcelas")); }
  QWidget *Pagina() { return fDlg->findChild<QStackedWidget *>(QStringLiteral("PageControl1"))->currentWidget(); }

private slots:
  void init()
  {
    fApoio.Preparar(0);
    auto tef = std::make_unique<TEFFalso>();
    fTef = tef.get();
    SetTEFAtivo(std::move(tef));
    fOp = std::make_unique<DialogosRoteiro::Guarda>();
  }
  void cleanup()
  {
    fDlg.reset();
    fOp.reset();
    fApoio.Encerrar();
  }

  void voucherIniciaSozinho()
  {
    Abrir(ttVoucher, Currency::FromInt(50), 0);
    QCOMPARE(Itens(Lista()), QStringList{QStringLiteral("1-À Vista")});
    QCOMPARE(fTef->Pedidos.size(), 1);
    QCOMPARE(fTef->Pedidos[0].TipoOperacao, toAV);
    QCOMPARE(fTef->Pedidos[0].Tipo, ttVoucher);
    QCOMPARE(fTef->Pedidos[0].NumeroParcelas, 1);
    QCOMPARE(fDlg->result(), int(QDialog::Accepted));
    QCOMPARE(fDlg->windowTitle(), QStringLiteral("Tipo de Operação - Voucher R$ 50,00"));
  }

  void entradasPorTipoEPreset_data()
  {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("preset");
    QTest::addColumn<bool>("comData");
    QTest::addColumn<QStringList>("itens");
    const QString av = QStringLiteral("1-À Vista");
    QTest::newRow("credit 0") << int(ttCredito) << 0 << false
                              << QStringList{av, QStringLiteral("2-Financ. ADM"), QStringLiteral("3-Financ. Loja")};
    QTest::newRow("credit 3") << int(ttCredito) << 3 << false
                              << QStringList{QStringLiteral("2-Financ. ADM"), QStringLiteral("3-Financ. Loja")};
    QTest::newRow("debit 0") << int(ttDebito) << 0 << false
                             << QStringList{av, QStringLiteral("2-Parcelamento"), QStringLiteral("3-Pré-Datado")};
    QTest::newRow("debit 1 with a date") << int(ttDebito) << 1 << true << QStringList{av, QStringLiteral("3-Pré-Datado")};
    QTest::newRow("debit 2") << int(ttDebito) << 2 << false << QStringList{QStringLiteral("2-Parcelamento")};
    QTest::newRow("private label 0") << int(ttPrivateLabel) << 0 << false << QStringList{av};
  }
  void entradasPorTipoEPreset()
  {
    QFETCH(int, tipo);
    QFETCH(int, preset);
    QFETCH(bool, comData);
    QFETCH(QStringList, itens);
    fTef->Resultado = false;
    Abrir(TTipoTransacao(tipo), Currency::FromInt(100), preset,
          comData ? QDateTime(QDate(2027, 1, 10), QTime()) : QDateTime());
    QCOMPARE(Itens(Lista()), itens);
    QCOMPARE(Parcelas()->isReadOnly(), preset > 0);
    if (itens.size() > 1) // a single entry has already been run by the timer
      QCOMPARE(Parcelas()->text(), preset <= 0 ? QStringLiteral("00") : QString::number(preset).rightJustified(2, u'0'));
    else
      QCOMPARE(fTef->Pedidos.size(), 1);
  }

  void creditoFinanciadoPelaAdministradora()
  {
    Abrir(ttCredito, Currency::FromInt(100), 0);
    Salvar(fDlg.get(), QStringLiteral("frmPGTef-tipo.png"));
    QVERIFY(fTef->Pedidos.isEmpty());
    Lista()->setCurrentRow(1);
    fDlg->BtnOkClick();
    QCOMPARE(Pagina()->objectName(), QStringLiteral("tsQtdeParcelas"));
    QVERIFY((*fOp)->Chamadas().isEmpty());
    Salvar(fDlg.get(), QStringLiteral("frmPGTef-parcelas.png"));

    Parcelas()->setText(QStringLiteral("1"));
    fDlg->BtnOkClick();
    QCOMPARE((*fOp)->Ultima().texto, QStringLiteral("O Parcelamento Mínimo é de 2 Vezes"));
    QCOMPARE(Parcelas()->text(), QStringLiteral("00"));
    QVERIFY(fTef->Pedidos.isEmpty());

    Parcelas()->setText(QStringLiteral("3"));
    fDlg->BtnOkClick();
    QCOMPARE(fTef->Pedidos.size(), 1);
    const TTransacao &t = fTef->Pedidos[0];
    QCOMPARE(t.TipoOperacao, toFA);
    QCOMPARE(t.NumeroParcelas, 3);
    QCOMPARE(t.ValorParcelas, Currency::FromRaw(333300));
    QCOMPARE(t.Valor, Currency::FromInt(100));
    QCOMPARE(t.NomeFormaPG, QStringLiteral("[3] Cartão"));
    QCOMPARE(t.COO, 0);
    QCOMPARE(fDlg->fQtdeParcelas, 3);
    QCOMPARE(fDlg->fValorParcelas, Currency::FromRaw(333300));
    QCOMPARE(fDlg->result(), int(QDialog::Accepted));
  }

  void creditoFinanciadoPelaLoja()
  {
    fTef->Desconto = Currency::FromRaw(15000);
    Abrir(ttCredito, Currency::FromInt(200), 0);
    Lista()->setCurrentRow(2);
    Parcelas()->setText(QStringLiteral("04"));
    fDlg->BtnOkClick();
    QCOMPARE(fTef->Pedidos.value(0).TipoOperacao, toFL);
    QCOMPARE(fTef->Pedidos.value(0).NumeroParcelas, 4);
    QCOMPARE(fDlg->fValorDesconto, Currency::FromRaw(15000));
  }

  void valorMinimoParcelado()
  {
    Abrir(ttCredito, Currency::FromRaw(99900), 0);
    Lista()->setCurrentRow(1);
    Parcelas()->setText(QStringLiteral("03"));
    fDlg->BtnOkClick();
    QCOMPARE((*fOp)->Ultima().texto, QStringLiteral("O Valor Mínimo Parcelado deve ser igual ou superior a 10 Reais."));
    QVERIFY(fTef->Pedidos.isEmpty());
    QVERIFY(fDlg->isVisible());
  }

  void debitoPreDatado()
  {
    Abrir(ttDebito, Currency::FromInt(80), 1, QDateTime(QDate(2027, 1, 10), QTime()));
    QVERIFY(fTef->Pedidos.isEmpty()); // two entries: no automatic OK
    Lista()->setCurrentRow(1);
    fDlg->BtnOkClick();
    QCOMPARE(fTef->Pedidos.value(0).TipoOperacao, toPD);
    QCOMPARE(fTef->Pedidos.value(0).NumeroParcelas, 1);
    QCOMPARE(fTef->Pedidos.value(0).Data, QDateTime(QDate(2027, 1, 10), QTime()));
  }

  // Not made: the refusal is shown and the dialog closes with Cancel.
  void transacaoNaoEfetuadaFecha()
  {
    fTef->Resultado = false;
    Abrir(ttVoucher, Currency::FromInt(50), 0);
    QCOMPARE((*fOp)->Ultima().texto, QStringLiteral("Transação não efetuada."));
    QCOMPARE(fDlg->result(), int(QDialog::Rejected));
    QVERIFY(!fDlg->isVisible());
  }

  void erroDoDriverMostrado_data()
  {
    QTest::addColumn<QString>("erro");
    QTest::addColumn<QString>("mostrado");
    QTest::newRow("recusa") << QStringLiteral("Transação não efetuada.") << QStringLiteral("Transação não efetuada.");
    QTest::newRow("texto do driver") << QStringLiteral("TSITEF.CRT\rCartão bloqueado")
                                     << QStringLiteral("Transação não efetuada.\rTSITEF.CRT\rCartão bloqueado");
  }
  // A declined card is shown; the dialog stays open for another try or Cancel.
  void erroDoDriverMostrado()
  {
    QFETCH(QString, erro);
    QFETCH(QString, mostrado);
    fTef->Erro = erro;
    Abrir(ttVoucher, Currency::FromInt(50), 0);
    QCOMPARE(fTef->Pedidos.size(), 1);
    QCOMPARE((*fOp)->Chamadas().size(), 1);
    QCOMPARE((*fOp)->Ultima().texto, mostrado);
    QVERIFY(fDlg->isVisible());
    QVERIFY(fDlg->findChild<QPushButton *>(QStringLiteral("BtnOk"))->isEnabled());
    QVERIFY(fDlg->findChild<QPushButton *>(QStringLiteral("BtnCancelar"))->isEnabled());
  }

  // The card library declines the credit (code 11): the operator sees the refusal.
  void cartaoRecusadoPelaBiblioteca()
  {
    fApoio.InstalarBiblioteca();
    fApoio.Roteiro({QStringLiteral("retorno.TransacaoCartaoCreditoCompleta=11")});
    SetTEFAtivo(std::make_unique<TDPOS>());
    fTef = nullptr;
    Abrir(ttCredito, Currency::FromInt(10), 1);
    QCOMPARE(fApoio.Chamadas(QStringLiteral("TransacaoCartaoCreditoCompleta")).size(), 1);
    QCOMPARE((*fOp)->Ultima().texto, QStringLiteral("Transação não efetuada."));
    QVERIFY(fDlg->isVisible());
    QCOMPARE(TEFAtivo()->GetTransacoesEfetuadas().Count(), 0);
  }

  void cancelarEnquantoOPinPadAguarda()
  {
    fApoio.Preparar(1);
    auto tef = std::make_unique<TEFFalso>();
    fTef = tef.get();
    SetTEFAtivo(std::move(tef));
    fTef->Resultado = false;
    bool visivelDurante = false;
    fTef->Durante = [&](TEFFalso &t) {
      // The client waits on the pin pad: the driver enabled the dialog's cancel button.
      QVERIFY(t.BotaoCancelar);
      t.BotaoCancelar->SetEnabled(true);
      t.PinPad = true;
      (*fOp)->Responder(IDYES);
      fDlg->findChild<QPushButton *>(QStringLiteral("BtnCancelar"))->click();
      visivelDurante = fDlg->isVisible();
      t.PinPad = false;
    };
    Abrir(ttVoucher, Currency::FromInt(50), 0);
    QCOMPARE(fTef->Cancelamentos, 1);
    QVERIFY(visivelDurante);
    QCOMPARE((*fOp)->Chamadas(QStringLiteral("Mensagem")).value(0).texto, QStringLiteral("Deseja Cancelar a Operação"));
    // Closed by the transaction's own end, and the controls withdrawn.
    QCOMPARE(fDlg->result(), int(QDialog::Rejected));
    QVERIFY(!fTef->BotaoCancelar && !fTef->PanelOperador && !fTef->MensagemOperador);
  }

  void cancelarSemPinPadFecha()
  {
    fTef->Resultado = false;
    Abrir(ttCredito, Currency::FromInt(50), 0);
    (*fOp)->Responder(IDNO);
    fDlg->BtnCancelarClick();
    QVERIFY(fDlg->isVisible());
    (*fOp)->Responder(IDYES);
    fDlg->BtnCancelarClick();
    QVERIFY(!fDlg->isVisible());
    QCOMPARE(fDlg->result(), int(QDialog::Rejected));
    QCOMPARE(fTef->Cancelamentos, 0);
  }

  void teclasDasParcelas()
  {
    fTef->Resultado = false;
    Abrir(ttCredito, Currency::FromInt(100), 0);
    Parcelas()->clear();
    QTest::keyClicks(Parcelas(), QStringLiteral("a1x,2-"));
    QCOMPARE(Parcelas()->text(), QStringLiteral("1,2"));
    QTest::keyClick(Parcelas(), Qt::Key_Backspace);
    QCOMPARE(Parcelas()->text(), QStringLiteral("1,"));
  }

  void sitefMostraMensagens()
  {
    fApoio.Preparar(1);
    auto tef = std::make_unique<TEFFalso>();
    fTef = tef.get();
    SetTEFAtivo(std::move(tef));
    fTef->Resultado = false;
    Abrir(ttCredito, Currency::FromInt(100), 0);
    QCOMPARE(fDlg->height(), 424);
    QVERIFY(fTef->MensagemOperador);
    fTef->MensagemOperador->SetCaption(QStringLiteral("INSIRA OU PASSE O CARTAO"));
    QCOMPARE(fDlg->findChild<QLabel *>(QStringLiteral("lMensagemOperador"))->text(),
             QStringLiteral("INSIRA OU PASSE O CARTAO"));
    fDlg->reject();
    QVERIFY(!fTef->MensagemOperador);
  }
};
VZ_TEST(TestPGTef)

// The SiTef driver's three windows.
class TestTelasSiTef : public QObject
{
  Q_OBJECT
  ApoioTEF fApoio;

private slots:
  void init() { fApoio.Preparar(1); }
  void cleanup() { fApoio.Encerrar(); }

  void selecao()
  {
    TfrmSelecaoTEF f;
    f.SetTitulo(QStringLiteral("Selecione a forma de pagamento"));
    f.SetOpcoes({QStringLiteral("1:A Vista"), QStringLiteral("2:Parcelado"), QStringLiteral("3:Pre-datado")});
    f.show();
    QCOMPARE(f.windowTitle(), QStringLiteral("Menu Operação"));
    QCOMPARE(f.ItemSelecionado(), 0);
    Salvar(&f, QStringLiteral("frmSelecaoTEF.png"));
    f.findChild<QListWidget *>(QStringLiteral("ListBox1"))->setCurrentRow(2);
    QTest::keyClick(&f, Qt::Key_Return);
    QCOMPARE(f.Resultado(), rtConfirmar);
    QCOMPARE(f.ItemSelecionado(), 2);

    TfrmSelecaoTEF g;
    g.SetOpcoes({QStringLiteral("x")});
    g.show();
    g.findChild<QPushButton *>(QStringLiteral("BtnVoltar"))->click();
    QCOMPARE(g.Resultado(), rtVoltar);
    TfrmSelecaoTEF h;
    h.show();
    QTest::keyClick(&h, Qt::Key_Escape);
    QCOMPARE(h.Resultado(), rtCancelar);
  }

  void campoDecimal()
  {
    TfrmObtemCampoTEF f;
    f.Operacao = fiscaldev::tcDouble;
    f.TamanhoMaximo = 5;
    f.SetTitulo(QStringLiteral("Valor do saque"));
    f.show();
    auto *edit = f.findChild<QLineEdit *>(QStringLiteral("Edit1"));
    QCOMPARE(edit->text(), QStringLiteral("0,00"));
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("1a2,.34"));
    QCOMPARE(edit->text(), QStringLiteral("12,34"));
    QTest::keyClick(edit, Qt::Key_5);
    QCOMPARE(edit->text(), QStringLiteral("12,34"));
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(edit->text(), QStringLiteral("12,3"));
  }

  void campoSenha()
  {
    DialogosRoteiro::Guarda op;
    TfrmObtemCampoTEF f;
    f.TipoCampo = 500;
    f.TamanhoMinimo = 4;
    f.TamanhoMaximo = 6;
    f.SetTitulo(QStringLiteral("Digite a senha do supervisor"));
    f.show();
    auto *edit = f.findChild<QLineEdit *>(QStringLiteral("Edit1"));
    QCOMPARE(edit->echoMode(), QLineEdit::Password);
    QTest::keyClicks(edit, QStringLiteral("97"));
    f.accept();
    QCOMPARE(op->Ultima().texto, QStringLiteral("O Tamanho Mínimo para este campo é: 4"));
    QVERIFY(f.isVisible());
    QTest::keyClicks(edit, QStringLiteral("5318"));
    QCOMPARE(edit->text(), QStringLiteral("975318"));
    Salvar(&f, QStringLiteral("frmObtemCampoTEF.png"));
    QTest::keyClick(&f, Qt::Key_Return);
    QCOMPARE(f.Resultado(), rtConfirmar);
    QCOMPARE(f.Resposta(), QStringLiteral("975318"));
    // The password is in no file the program wrote.
    QDirIterator it(PastaPrograma(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QFile arquivo(it.next());
      QVERIFY(arquivo.open(QIODevice::ReadOnly));
      QVERIFY2(!arquivo.readAll().contains("975318"), qPrintable(arquivo.fileName()));
    }
  }

  void esperaDoAdministrativo()
  {
    EmuladorSiTef componente;
    TEFFalso driver;
    componente.OnExibeMsg = [&](fiscaldev::TOperacaoMensagemTEF, const QString &m, int &) {
      if (driver.MensagemOperador)
        driver.MensagemOperador->SetCaption(m);
    };
    bool tinhaControles = false;
    componente.RoteiroADM = [&](EmuladorSiTef &e) {
      tinhaControles = driver.MensagemOperador && driver.PanelOperador;
      e.ExibeMsg(fiscaldev::opmExibirMsgOperador, QStringLiteral("AGUARDE, CONSULTANDO A REDE..."));
      for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == u"frmSITEFMsg" && w->isVisible())
          Salvar(w, QStringLiteral("frmSITEFMsg.png"));
      return true;
    };
    QVERIFY(TfrmSITEFMsg::Executar(componente, driver));
    QVERIFY(tinhaControles);
    QVERIFY(!driver.MensagemOperador && !driver.PanelOperador);

    componente.RoteiroADM = [](EmuladorSiTef &) -> bool { throw Exception(QStringLiteral("falha do cliente")); };
    QVERIFY(!TfrmSITEFMsg::Executar(componente, driver));
    componente.RoteiroADM = [](EmuladorSiTef &) { return false; };
    QVERIFY(!TfrmSITEFMsg::Executar(componente, driver));
  }
};
VZ_TEST(TestTelasSiTef)

#include "tst_TelasTEF.moc"
