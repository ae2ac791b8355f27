#include "ApoioTerminal.h"
#include "monitor/ImpressoraRede.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// A bill printed at the terminal monitor on a network printer that drops the connection in the
// middle of the bill: asked at a terminal or through the request queue, the bill is printed whole
// or it failed. On a failure the order stays open (no bill check, no couvert), the waiter or the
// queue's window is told, the error log has one line, the request stays queued, and the rest of
// the bill never goes out on a new connection; asked again on a sound printer, the whole bill.
class TestContaInteira : public QObject
{
  Q_OBJECT
  ApoioTerminal f;
  TVezMonitor fVez;
  std::unique_ptr<EmuladorTerminal> fEmu;
  std::unique_ptr<TMicroTerminal> fTer;
  std::unique_ptr<TDialogoTerminal> fDlg;
  std::unique_ptr<TConferencia> fFila;
  QStringList fMemo;

  void Digitar(const QString &teclas)
  {
    for (QChar c : teclas) {
      fEmu->Digitar(QString(c));
      fEmu->Atualizar();
    }
  }
  // The bill of table 12, asked the way the row says; the menu comes back at the terminal.
  void PedirConta(bool terminal)
  {
    if (terminal) {
      Digitar(u"9\r12\r"_s);
      QTRY_COMPARE(fEmu->Linha(0), u"Menu:"_s);
      return;
    }
    QVERIFY(Executar(f.Outra, u"INSERT IGNORE INTO impressao_conferencia (idQmc) VALUES (12)"_s));
    QVERIFY(f.Outra.commit());
    fFila->Tick();
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Criar();
  }
  void cleanupTestCase() { f.Destruir(); }
  void init()
  {
    f.Preparar();
    fMemo.clear();
    // The printer driver's pauses between parts of a bill let the event loop see the printer go.
    vz::SetWaitScale(0.1);
    // A couvert at any hour: a bill check would add it.
    f.Configurar(u"couvert"_s, u"40"_s);
    f.Configurar(u"inicio_couvert"_s, u"00:00:00"_s);
    f.Configurar(u"fim_couvert"_s, u"23:59:59"_s);
    f.Ocupada(12, 700);
    fEmu = std::make_unique<EmuladorTerminal>(false);
    fTer = std::make_unique<TMicroTerminal>();
    fTer->Configurar(TModeloTerminal::Wilbor, fEmu->Porta(), false);
    fTer->Ativar();
    fDlg = std::make_unique<TDialogoTerminal>(*fTer, f.Con, fVez);
    fDlg->SetGravarLog([this](const QString &t) { fMemo << TLogPedidos::GravarLog(t).mid(10); });
    fDlg->MostrarMenu(0);
    fEmu->Atualizar();
    fFila = std::make_unique<TConferencia>(fVez);
    fFila->SetConector(f.Con);
    fFila->Iniciar();
    fFila->Timer().stop();
  }
  void cleanup()
  {
    fFila.reset();
    fDlg.reset();
    fTer.reset();
    fEmu.reset();
    f.Configurar(u"couvert"_s, u"-1"_s);
    vz::SetWaitScale(0);
    f.Con.rollback();
  }

  void impressoraCaiNoMeio_data()
  {
    QTest::addColumn<bool>("terminal"); // asked at a terminal, else through the queue
    QTest::addColumn<int>("modo");
    const QList<QPair<const char *, TImpressoraTcp::TModo>> falhas{{"reseta", TImpressoraTcp::TModo::ResetaApos},
                                                                   {"fecha", TImpressoraTcp::TModo::FechaApos}};
    for (const auto &[nome, modo] : falhas) {
      QTest::addRow("terminal, impressora %s após 16 bytes", nome) << true << int(modo);
      QTest::addRow("fila, impressora %s após 16 bytes", nome) << false << int(modo);
    }
  }
  void impressoraCaiNoMeio()
  {
    QFETCH(bool, terminal);
    QFETCH(int, modo);
    DialogosRoteiro::Guarda op;
    TImpressoraTcp impressora;
    QVERIFY(impressora.Porta() > 0);
    // Twice in a row: a fault that lasts is logged once.
    impressora.Roteiro({{TImpressoraTcp::TModo(modo), 16}, {TImpressoraTcp::TModo(modo), 16}});
    f.Ambiente->Configurar({{u"fabricante"_s, u"4"_s}, {u"porta"_s, impressora.Endereco()}});
    QSignalSpy falhou(fFila.get(), &TConferencia::Falhou);
    const int errosAntes = int(ApoioTerminal::LogErros().size());

    PedirConta(terminal);
    QCOMPARE(impressora.Conexoes(), 1);
    PedirConta(terminal);
    // The rest of each bill never went out on a connection of its own.
    QCOMPARE(impressora.Conexoes(), 2);
    QTRY_COMPARE(impressora.Fechadas(), 2);
    QCOMPARE(impressora.Trabalhos().size(), 0);

    // Not in bill check, no couvert, nothing in the order log; the request still queued.
    QCOMPARE(f.L(u"SELECT status FROM vendas WHERE idVenda = 700"_s), u"A"_s);
    QCOMPARE(f.L(u"SELECT COUNT(*) FROM itens_vendas WHERE idProduto = 40"_s), u"0"_s);
    QVERIFY2(fMemo.isEmpty(), qPrintable(fMemo.join(u'\n')));
    const QStringList erros = ApoioTerminal::LogErros().mid(errosAntes);
    if (terminal) {
      QVERIFY(fEmu->Mostrou(u"  012 >Imprimindo."_s));
      QVERIFY(fEmu->Mostrou(u"  *Erro no monitor"_s));
      // One line for each bill the waiter asked.
      QCOMPARE(erros.filter(u"TCartaoBlo.ImpPreviaMesaCartao: "_s).size(), 2);
    } else {
      QCOMPARE(f.L(u"SELECT GROUP_CONCAT(idQmc) FROM impressao_conferencia"_s), u"12"_s);
      QCOMPARE(falhou.count(), 2);
      QCOMPARE(erros.filter(u"Erro ao Emitir Conferencia da Mesa/Cartao: 12 TCartaoBlo.ImpPreviaMesaCartao: "_s).size(), 1);
    }
    QVERIFY(op->Chamadas().isEmpty());

    // The printer takes the whole bill: the table goes into bill check, the bill carries its total.
    fEmu->LimparHistorico();
    PedirConta(terminal);
    QCOMPARE(impressora.Conexoes(), 3);
    QTRY_COMPARE(impressora.Trabalhos().size(), 1);
    const QStringList conta = impressora.TextosTrabalhos().constFirst();
    QCOMPARE(conta.filter(u"CONFERENCIA DE MESA"_s).size(), 1);
    QCOMPARE(conta.filter(QRegularExpression(u"^TOTAL +\\d"_s)).size(), 1);
    QCOMPARE(f.L(u"SELECT status FROM vendas WHERE idVenda = 700"_s), u"V"_s);
    QCOMPARE(f.L(u"SELECT COUNT(*) FROM impressao_conferencia"_s), u"0"_s);
    if (terminal)
      QCOMPARE(fMemo, QStringList{u"Conferência: Comanda - 12"_s});
  }
};

VZ_TEST(TestContaInteira)
#include "tst_ContaInteira.moc"
