#include "ApoioCaixa.h"
#include "foundation/OperadorLogado.h"
#include "payments/cash/BatimentoCaixaModelo.h"
#include "payments/cash/screens/UfrmBatimentoCaixa.h"
#include "payments/cash/screens/UfrmControleCaixa.h"
#include "payments/cash/screens/UfrmLancamentosCaixa.h"
#include "payments/cash/screens/UfrmReimprimirSuprimentoSangria.h"
#include "payments/cash/screens/TelasCaixaQt.h"
#include "payments/cash/screens/UfrmVisualizarCaixa.h"
#include "platform/db/DataSet.h"
#include "platform/ui/MDI.h"
#include "platform/ui/RegistroTelas.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <QScopeGuard>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {
void Foto(QWidget *w, const QString &nome)
{
  QVERIFY(w->grab().save(QDir(vztest::ArtifactDir()).filePath(nome + u".png"_s)));
}
} // namespace

// The cash register's screens offscreen: the boxes of the operator, the reprint of a supply or
// withdrawal, the count, the withdrawal in closing mode and the preview.
class TestTelasCaixa : public QObject
{
  Q_OBJECT
  ApoioCaixa f;

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Preparar();
    IdOperadorLogado = u"1"_s;
    NomeOperadorLogado = u"Operador Um"_s;
  }
  void cleanupTestCase() { f.Encerrar(); }
  void init() { f.Limpar(); }

  void controleCaixa()
  {
    f.Turno(1, 1, ApoioCaixa::Momento(15, 8), ApoioCaixa::Momento(15, 12));
    f.Turno(1, 2, ApoioCaixa::Momento(15, 13));
    f.Turno(9, 1, ApoioCaixa::Momento(15, 8));
    Confirmar(f.fCon);
    DialogosRoteiro::Guarda op;
    TfrmControleCaixa tela;
    tela.resize(900, 300);
    tela.show();
    TDataSet *q = tela.Consulta();
    // Box 9 is not linked to the operator.
    QCOMPARE(q->RecordCount(), 2);
    q->SetRecNo(1);
    QCOMPARE(q->FieldByName(u"oprAbertura"_s).AsString(), u"Operador Dois"_s);
    QCOMPARE(q->FieldByName(u"oprFechamento"_s).AsString(), QString());
    q->SetRecNo(2);
    QCOMPARE(q->FieldByName(u"idCaixa"_s).AsString(), u"2"_s);
    QCOMPARE(q->FieldByName(u"dtHrEntrada"_s).AsString(), QString());
    Foto(&tela, u"TfrmControleCaixa"_s);
    auto *abrir = tela.findChild<QPushButton *>(u"BtnAbrir"_s);
    auto *fechar = tela.findChild<QPushButton *>(u"BtnFechar"_s);
    tela.Grade()->setCurrentIndex(q->index(1, 0));
    QTest::mouseClick(fechar, Qt::LeftButton);
    QCOMPARE(op->Ultima().texto, u"O caixa CAIXA 2 não está aberto"_s);
    op->Responder(IDYES);
    QTest::mouseClick(abrir, Qt::LeftButton);
    QCOMPARE(op->Ultima().texto, u"Deseja abrir o caixa?"_s);
    QCOMPARE(f.Um(u"SELECT idOprAbertura, dtHrSaida IS NULL FROM entrada_operadores WHERE idCaixa = 2"_s), u"1:1"_s);
    tela.Grade()->setCurrentIndex(q->index(0, 0));
    QTest::mouseClick(abrir, Qt::LeftButton);
    QCOMPARE(op->Ultima().texto, u"O caixa CAIXA 1 já está aberto"_s);
  }

  // Opened from the menu: "Sair" and Esc take the frame away too, so the menu opens a fresh
  // screen; an operator with no box says where boxes are granted.
  void controleCaixaNoMenu()
  {
    QMainWindow janela;
    auto *area = new QMdiArea(&janela);
    janela.setCentralWidget(area);
    TMDI mdi;
    mdi.SetFormPai(&janela);
    SetMDI(&mdi);
    const auto fim = qScopeGuard([] { SetMDI(nullptr); });
    janela.show();
    DialogosRoteiro::Guarda op;
    for (const Qt::Key tecla : {Qt::Key_unknown, Qt::Key_Escape}) {
      QPointer<QWidget> tela = AbrirTela(u"TfrmControleCaixa"_s);
      QVERIFY(tela);
      QCOMPARE(area->subWindowList().size(), 1);
      QVERIFY(tela->parentWidget()->isMaximized());
      if (tecla == Qt::Key_unknown)
        QTest::mouseClick(tela->findChild<QPushButton *>(u"BtnSair"_s), Qt::LeftButton);
      else
        QTest::keyClick(tela, tecla);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QCOMPARE(area->subWindowList().size(), 0);
      QVERIFY(!tela);
    }
    IdOperadorLogado = u"77"_s;
    const auto operador = qScopeGuard([] { IdOperadorLogado = u"1"_s; });
    QWidget *tela = AbrirTela(u"TfrmControleCaixa"_s);
    QTest::mouseClick(tela->findChild<QPushButton *>(u"BtnAbrir"_s), Qt::LeftButton);
    QVERIFY2(op->Ultima().texto.contains(u"Acesso ao caixa"_s), qPrintable(op->Ultima().texto));
    QCOMPARE(f.Um(u"SELECT COUNT(*) FROM entrada_operadores"_s), u"0"_s);
  }

  void reimprimir_data()
  {
    QTest::addColumn<QString>("historico");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("withdrawal without brackets") << u"Sangria do caixa"_s << u"D"_s
                                                 << u"Caixa de destino não encontrado."_s;
    QTest::newRow("supply without brackets") << u"Suprimento"_s << u"C"_s << u"Caixa de origem não encontrado."_s;
    QTest::newRow("withdrawal") << u"Sangria do caixa - Destino [9]"_s << u"D"_s << QString();
  }
  void reimprimir()
  {
    QFETCH(QString, historico);
    QFETCH(QString, tipo);
    f.Livro(1, tipo, u"12.5"_s, tipo == u"C"_s ? u"1.10"_s : u"2.10"_s, u"01"_s, ApoioCaixa::Momento(10, 9),
            historico);
    Confirmar(f.fCon);
    DialogosRoteiro::Guarda op;
    TfrmReimprimirSuprimentoSangria tela(f.fCon, 1);
    tela.show();
    QCOMPARE(tela.Consulta()->RecordCount(), 1);
    Foto(&tela, u"TfrmReimprimirSuprimentoSangria"_s);
    tela.BtnOkClick();
    QTEST(op->Textos({u"Mensagem"_s}).value(0), "mensagem");
    QFETCH(QString, mensagem);
    QCOMPARE(tela.result(), mensagem.isEmpty() ? int(QDialog::Accepted) : int(QDialog::Rejected));
    if (mensagem.isEmpty()) {
      QCOMPARE(tela.fTipo, ssSangria);
      QCOMPARE(tela.fCaixaOrigem, 1);
      QCOMPARE(tela.fCaixaDestino, 9);
      QCOMPARE(tela.fValor, Currency::Parse(u"12.5"_s));
      QCOMPARE(tela.fLogin, u"Operador Um"_s);
      QCOMPARE(tela.fDescricaoPG, u"Dinheiro"_s);
      QCOMPARE(tela.fData, ApoioCaixa::Momento(10, 9));
    }
    // A period without postings empties the grid; OK then says there is nothing to reprint.
    op->Limpar();
    tela.SetPeriodo(ApoioCaixa::Momento(11, 0), ApoioCaixa::Momento(12, 0));
    QCOMPARE(tela.Consulta()->RecordCount(), 0);
    tela.BtnOkClick();
    QCOMPARE(op->Ultima().texto, u"Não há Suprimento/Sangria para Reimpressão."_s);
  }

  // The installed screens: each form opens modally for the box and operator given, with its
  // withdrawal not in closing mode; the picker hands back the entry chosen with OK, nothing when
  // cancelled.
  void formulariosInstalados_data()
  {
    QTest::addColumn<int>("funcao"); // 0 supply, 1 withdrawal, 2 expense, 3 picker OK, 4 picker cancelled
    QTest::addColumn<QString>("formulario");
    const char *const linhas[][2] = {{"suprimento", "frmSuprimento"},
                                     {"sangria", "frmSangria"},
                                     {"despesa", "frmLancaDespesa"},
                                     {"reimpressão escolhida", "frmReimprimirSuprimentoSangria"},
                                     {"reimpressão cancelada", "frmReimprimirSuprimentoSangria"}};
    for (int i = 0; i < 5; ++i)
      QTest::newRow(linhas[i][0]) << i << QString::fromLatin1(linhas[i][1]);
  }
  void formulariosInstalados()
  {
    QFETCH(int, funcao);
    InstalarTelasCaixaQt();
    f.Turno(1, 1, ApoioCaixa::Momento(15, 8));
    f.Livro(1, u"D"_s, u"12.5"_s, u"2.10"_s, u"01"_s, ApoioCaixa::Momento(15, 9), u"Sangria do caixa - Destino [9]"_s);
    Confirmar(f.fCon);
    DialogosRoteiro::Guarda op;
    QString aberto;
    bool fechamento = true;
    QTimer::singleShot(0, this, [&] {
      QWidget *m = QApplication::activeModalWidget();
      aberto = m ? m->objectName() : QString();
      if (auto *r = qobject_cast<TfrmReimprimirSuprimentoSangria *>(m)) {
        r->SetPeriodo(ApoioCaixa::Momento(15, 0), ApoioCaixa::Momento(15, 23));
        if (funcao == 3) {
          r->BtnOkClick();
          return;
        }
      }
      if (auto *s = qobject_cast<TfrmSangria *>(m))
        fechamento = s->findChild<QComboBox *>(u"cbTipoSangria"_s)->isEnabled() == false;
      if (auto *d = qobject_cast<QDialog *>(m))
        d->reject();
    });
    std::optional<TSuprimentoSangriaEscolhido> escolhido;
    switch (funcao) {
    case 0: TelasCaixa().Suprimento(1, 1); break;
    case 1: TelasCaixa().Sangria(1, 1); break;
    case 2: TelasCaixa().Despesa(1, 1, u"Operador Um"_s); break;
    default: escolhido = TelasCaixa().EscolherSuprimentoSangria(1); break;
    }
    QTEST(aberto, "formulario");
    if (funcao == 1)
      QVERIFY(!fechamento);
    QCOMPARE(escolhido.has_value(), funcao == 3);
    if (escolhido) {
      QCOMPARE(escolhido->Tipo, ssSangria);
      QCOMPARE(escolhido->CaixaOrigem, 1);
      QCOMPARE(escolhido->CaixaDestino, 9);
      QCOMPARE(escolhido->Valor, Currency::Parse(u"12.5"_s));
      QCOMPARE(escolhido->Login, u"Operador Um"_s);
      QCOMPARE(escolhido->DescricaoPG, u"Dinheiro"_s);
    }
  }

  void batimento()
  {
    TBatimentoCaixaModelo m(false);
    m.AddLinha(u"01"_s, u"Dinheiro"_s, Currency::Parse(u"50"_s));
    m.AddLinha(u"02"_s, u"Cheque"_s, Currency());
    DialogosRoteiro::Guarda op;
    TfrmBatimentoCaixa tela(m);
    tela.show();
    QVERIFY(tela.Grade()->isColumnHidden(TBatimentoCaixaModelo::colMotivo));
    m.SetValorInformado(0, u"45"_s);
    m.SetValorInformado(1, u"0"_s);
    QTableView *g = tela.Grade();
    g->setCurrentIndex(m.index(1, TBatimentoCaixaModelo::colValorInformado));
    for (const Qt::Key k : {Qt::Key_Insert, Qt::Key_Delete, Qt::Key_Tab, Qt::Key_Down})
      QTest::keyClick(g, k);
    QCOMPARE(m.rowCount(), 2);
    QCOMPARE(g->currentIndex().row(), 1);
    // Enter after the last row presses "Salvar": the reasons stage.
    QTest::keyClick(g, Qt::Key_Return);
    QVERIFY(m.bConferencia());
    QVERIFY(!g->isColumnHidden(TBatimentoCaixaModelo::colMotivo));
    QVERIFY(tela.isVisible());
    Foto(&tela, u"TfrmBatimentoCaixa"_s);
    tela.BtnSalvarClick();
    QCOMPARE(op->Ultima().texto, u"Informe o motivo da diferença do valor no caixa."_s);
    QCOMPARE(op->Ultima().titulo, u"Batimento do Caixa"_s);
    m.SetMotivo(0, u"troco"_s);
    tela.BtnSalvarClick();
    QCOMPARE(tela.result(), int(QDialog::Accepted));
  }

  void sangriaFechamento()
  {
    f.Turno(1, 1, ApoioCaixa::Momento(15, 8));
    f.Livro(1, u"C"_s, u"40"_s, u"1.01"_s);
    Confirmar(f.fCon);
    TfrmSangria tela(f.Controle(), 1, 1);
    tela.SetValorTotal(Currency::Parse(u"40"_s));
    tela.SetFechamentoCaixa(true);
    tela.show();
    auto *tipo = tela.findChild<QComboBox *>(u"cbTipoSangria"_s);
    auto *valor = tela.findChild<QLineEdit *>(u"edtValor"_s);
    QVERIFY(!tipo->isEnabled());
    QCOMPARE(tipo->currentText(), u"- Todos"_s);
    QCOMPARE(valor->text(), u"40,00"_s);
    QVERIFY(valor->isReadOnly());
    Foto(&tela, u"TfrmSangria"_s);
    tela.findChild<QPushButton *>(u"BtnOk"_s)->click();
    QCOMPARE(tela.result(), int(mrSangriaTotal));
  }

  void visualizar()
  {
    const qint64 id = f.Turno(1, 1, ApoioCaixa::Momento(15, 8), ApoioCaixa::Momento(15, 18));
    f.Livro(1, u"C"_s, u"40"_s, u"1.01"_s);
    Confirmar(f.fCon);
    TfrmVisualizarCaixa tela;
    tela.Memo1->setPlainText(f.Relatorio().ImprimirCaixa(int(id), tiMiniImpressora).join(u'\n'));
    tela.show();
    QCOMPARE(tela.width(), 427);
    QCOMPARE(tela.Memo1->font().pixelSize(), 13);
    QCOMPARE(tela.Memo1->font().family(), u"Courier New"_s);
    QVERIFY(tela.Memo1->toPlainText().contains(u"MOVIMENTAÇÃO DO CAIXA"_s));
    Foto(&tela, u"TfrmVisualizarCaixa"_s);
  }
};
VZ_TEST(TestTelasCaixa)

#include "tst_TelasCaixa.moc"
