#include "ApoioTerminal.h"
#include "ProcessoQuorvel.h"
#include "monitor/ImpressoraRede.h"
#include "support/VzTest.h"

#include <QElapsedTimer>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The monitors' dialogue pauses, shortened.
constexpr double kEscalaGravacao = 0.05;

} // namespace

// A waiter types an order for a table at one monitor while its bill is printed by another terminal
// of that monitor, by a terminal of a second monitor or by the second monitor's bill queue, and
// saves it after the bill went out, or while the printer is still taking it: the table takes no
// more items at the save, as when its code is typed ("*Conta impre"), nothing is booked and the
// kitchen is not asked; the bill printed is the order as it was.
class TestContaNaGravacao : public QObject
{
  Q_OBJECT
  ApoioTerminal f;
  std::unique_ptr<quorvel::TMonitor> fA, fB;

  void Ligar(quorvel::TMonitor &m, const QString &nome, const QString &impressora)
  {
    m.nome = nome;
    quorvel::Iniciar(m, f.Db.Parametros(), impressora, kEscalaGravacao);
  }
  // Keys on one terminal, and the screen that answers them.
  static void Passo(quorvel::TMonitor &m, int terminal, const QString &teclas, const QString &topo, const QString &entrada)
  {
    m.linha.Digitar(teclas, terminal);
    QTRY_VERIFY2_WITH_TIMEOUT(m.linha.Linha(0, terminal) == topo && m.linha.Linha(1, terminal) == entrada,
                              qPrintable(m.nome + u": "_s + m.linha.Linha(0, terminal) + u" / "_s + m.linha.Linha(1, terminal)),
                              20000);
  }
  // Whether a session of the server waits for another's lock.
  bool AlguemEsperando()
  {
    return f.L(u"SELECT COUNT(*) FROM information_schema.INNODB_TRX WHERE trx_state = 'LOCK WAIT'"_s) != u"0"_s;
  }

  // The monitors' error logs, for a failure's message.
  QString Erros() const
  {
    QString r;
    for (const auto *m : {fA.get(), fB.get()})
      for (const QFileInfo &i : QDir(m->pasta.path() + u"/Log"_s).entryInfoList({u"Erros*"_s}, QDir::Files)) {
        QFile arquivo(i.filePath());
        if (arquivo.open(QIODevice::ReadOnly))
          r += m->nome + u": "_s + QString::fromUtf8(arquivo.readAll());
      }
    return r;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Criar();
  }
  void cleanupTestCase() { f.Destruir(); }
  void init() { f.Preparar(); }
  void cleanup()
  {
    for (auto *m : {fA.get(), fB.get()})
      if (m)
        m->Parar();
    fA.reset();
    fB.reset();
  }

  void gravarDepoisDaConta_data()
  {
    QTest::addColumn<QString>("quem");   // who prints the bill
    QTest::addColumn<bool>("segurando"); // the printer still holds the bill when the order is saved
    for (const bool segurando : {false, true}) {
      const QString quando = segurando ? u" enquanto a impressora recebe"_s : u" já impressa"_s;
      QTest::addRow("outro terminal do monitor%s", qPrintable(quando)) << u"A1"_s << segurando;
      QTest::addRow("terminal do outro monitor%s", qPrintable(quando)) << u"B0"_s << segurando;
      QTest::addRow("fila de um monitor%s", qPrintable(quando)) << u"fila"_s << segurando;
    }
  }
  void gravarDepoisDaConta()
  {
    QFETCH(QString, quem);
    QFETCH(bool, segurando);
    // Table 9 with two drinks and a steak (42,00).
    f.Ocupada(9, 700);
    // Each monitor with a bill printer of its own: the one that printed is known.
    TImpressoraTcp impressoraA, impressoraB;
    QVERIFY(impressoraA.Porta() > 0 && impressoraB.Porta() > 0);
    if (segurando)
      for (TImpressoraTcp *i : {&impressoraA, &impressoraB})
        i->Roteiro({{TImpressoraTcp::TModo::Segura, 0}});
    const auto trabalhos = [&] { return impressoraA.Trabalhos() + impressoraB.Trabalhos(); };
    fA = std::make_unique<quorvel::TMonitor>();
    fB = std::make_unique<quorvel::TMonitor>();
    Ligar(*fA, u"A"_s, impressoraA.Endereco());
    Ligar(*fB, u"B"_s, impressoraB.Endereco());
    QTRY_VERIFY2_WITH_TIMEOUT(fA->Pronto(), qPrintable(fA->Diagnostico()), 30000);
    QTRY_VERIFY2_WITH_TIMEOUT(fB->Pronto(), qPrintable(fB->Diagnostico()), 30000);
    fA->inicio = fA->janelas.size();
    fB->inicio = fB->janelas.size();

    // Terminal 0 of monitor A: a cost of ribs for table 9, not saved yet.
    Passo(*fA, 0, u"1\r"_s, u"Atd Atendente"_s, u"  ___"_s);
    Passo(*fA, 0, u"9\r"_s, u"Atd Atendente"_s, u"  009 ____"_s);
    Passo(*fA, 0, u"7\r"_s, u"Atd Prod Qde"_s, u"  009 ____"_s);
    Passo(*fA, 0, u"102\r"_s, u"Atd Prod Qde"_s, u"  009 0102 _____"_s);
    Passo(*fA, 0, u"1\r"_s, u"Atd Prod Qde"_s, u"  009 0102 00001"_s);
    Passo(*fA, 0, u"\r"_s, u"Atd Prod Qde"_s, u"  009 ____"_s);

    // The bill of table 9 (either monitor's queue may take a request).
    if (quem == u"fila") {
      QVERIFY(Executar(f.Outra, u"INSERT INTO impressao_conferencia (idQmc) VALUES (9)"_s));
      QVERIFY(f.Outra.commit());
    } else if (quem == u"A1") {
      fA->linha.Digitar(u"9\r9\r"_s, 1);
    } else {
      fB->linha.Digitar(u"9\r9\r"_s, 0);
    }
    if (segurando) {
      QTRY_COMPARE_WITH_TIMEOUT(impressoraA.Segurando() + impressoraB.Segurando(), 1, 20000);
    } else {
      QTRY_COMPARE_WITH_TIMEOUT(trabalhos().size(), 1, 20000);
      QTRY_COMPARE_WITH_TIMEOUT(f.L(u"SELECT status FROM vendas WHERE idVenda = 700"_s), u"V"_s, 20000);
    }

    // The save.
    fA->linha.LimparHistorico();
    fA->linha.Digitar(u"\b"_s, 0);
    if (segurando) {
      // Monitor B's bill is in its printer: the save waits for it at the order, or (when the save
      // does not take the order) goes through. Monitor A's own bill holds its keys until it is out.
      // (The bill's printer waits a while for the release; past that the bill fails.)
      if (impressoraB.Segurando() == 1) {
        QTRY_VERIFY_WITH_TIMEOUT(fA->linha.Mostrou(u"  >Gravando..."_s, 1, 0), 8000);
        // The server renews its list of transactions only once it went unread for 100 ms: it is
        // sampled less often than that, or a wait would never show.
        QElapsedTimer espera;
        espera.start();
        while (!AlguemEsperando() && fA->linha.Linha(0, 0) != u"Atd Atendente"_s && espera.elapsed() < 30000)
          QTest::qWait(150);
        QVERIFY2(espera.elapsed() < 30000, "a gravação não chegou a esperar pela conta");
      }
      impressoraA.Liberar();
      impressoraB.Liberar();
    }
    QTRY_VERIFY2_WITH_TIMEOUT(fA->linha.Linha(0, 0) == u"Atd Atendente"_s && fA->linha.Linha(1, 0) == u"  ___"_s,
                              qPrintable(fA->linha.Historico(1, 0).join(u" | "_s)), 20000);
    QTRY_VERIFY2_WITH_TIMEOUT(f.L(u"SELECT status FROM vendas WHERE idVenda = 700"_s) == u"V"_s, qPrintable(Erros()), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(trabalhos().size(), 1, 20000);

    // Refused at the save, in the words of a table chosen after its bill.
    QVERIFY2(fA->linha.Mostrou(u"  009 *Conta impre"_s, 1, 0), qPrintable(fA->linha.Historico(1, 0).join(u" | "_s)));
    // The sale holds what the bill shows, and the kitchen was not asked for the ribs.
    QCOMPARE(f.L(u"SELECT GROUP_CONCAT(idProduto, 'x', qtde * 1e0 ORDER BY idProduto) FROM itens_vendas"
                 " WHERE idVenda = 700"_s),
             u"101x1,103x2"_s);
    QCOMPARE(f.L(u"SELECT COUNT(*) FROM vendas WHERE idQmc = 9"_s), u"1"_s);
    QCOMPARE(f.L(u"SELECT COUNT(*) FROM impressao_cozinhas"_s), u"0"_s);
    const QString conta = (impressoraA.TextosTrabalhos() + impressoraB.TextosTrabalhos()).constFirst().join(u'\n');
    QVERIFY2(conta.contains(u"CONFERENCIA DE MESA"_s) && conta.contains(u"42,00"_s), qPrintable(conta));
    QVERIFY2(!conta.contains(u"Costela"_s), qPrintable(conta));
    const QStringList log = quorvel::LogPedidos({fA.get(), fB.get()}, QFileInfo(TLogPedidos::Arquivo(vz::Today())).fileName());
    QVERIFY2(log.filter(u"Venda: Comanda - 9 "_s).isEmpty(), qPrintable(log.join(u'\n')));
    // Nobody at either monitor was asked anything.
    QVERIFY2(fA->OutrasJanelas().isEmpty() && fB->OutrasJanelas().isEmpty(),
             qPrintable((fA->OutrasJanelas() + fB->OutrasJanelas()).join(u" | "_s)));
  }
};

VZ_TEST(TestContaNaGravacao)
#include "tst_ContaNaGravacao.moc"
