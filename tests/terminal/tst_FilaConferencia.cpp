#include "ApoioTerminal.h"
#include "monitors/terminal/MesaCartaoTerminal.h"
#include "support/DialogosRoteiro.h"

#include <QSignalSpy>
#include "support/VzTest.h"

#include <QTest>
#include <atomic>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A network receipt printer that takes one job and is gone before the next: it accepts the first
// connection, stops listening at once and keeps what that job sent.
class ImpressoraDeUmaVez
{
public:
  ImpressoraDeUmaVez()
  {
    fEscuta = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    if (bind(fEscuta, reinterpret_cast<sockaddr *>(&a), n) != 0 || listen(fEscuta, 1) != 0 ||
        getsockname(fEscuta, reinterpret_cast<sockaddr *>(&a), &n) != 0)
      return;
    fPorta = ntohs(a.sin_port);
    fLinha = std::thread([this] {
      const int c = accept(fEscuta, nullptr, nullptr);
      fAceitou = true;
      close(fEscuta);
      char buf[4096];
      ssize_t r;
      while (c >= 0 && (r = read(c, buf, sizeof buf)) > 0)
        fBytes += int(r);
      if (c >= 0)
        close(c);
    });
  }
  ~ImpressoraDeUmaVez()
  {
    // No job came: wake the waiting accept.
    if (!fAceitou)
      shutdown(fEscuta, SHUT_RDWR);
    if (fLinha.joinable())
      fLinha.join();
  }
  quint16 Porta() const { return fPorta; }
  int Bytes() const { return fBytes; }

private:
  int fEscuta = -1;
  quint16 fPorta = 0;
  std::atomic<int> fBytes{0};
  std::atomic<bool> fAceitou{false};
  std::thread fLinha;
};

} // namespace

// The bill-request queue: requests that another station leaves in the table are put into bill
// check and printed once, pass by pass, each pass all or nothing.
class TestFilaConferencia : public QObject
{
  Q_OBJECT
  ApoioTerminal f;
  TVezMonitor fVez;
  std::unique_ptr<TConferencia> fFila;

  void Pedir(int idQmc)
  {
    QVERIFY(Executar(f.Outra, u"INSERT INTO impressao_conferencia (idQmc) VALUES (%1)"_s.arg(idQmc)));
    QVERIFY(f.Outra.commit());
  }
  // No question was put to anybody: only the error display may have been used.
  static void SemPerguntas(const DialogosRoteiro &op)
  {
    for (const DialogosRoteiro::Chamada &c : op.Chamadas()) {
      QVERIFY2(c.rotina == u"Mensagem"_s, qPrintable(c.rotina));
      QVERIFY2((c.estilo & 0x0F) == MB_OK, qPrintable(c.texto));
    }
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
    // An optional service fee would ask on the monitor's screen; the queue must not.
    f.Configurar(u"CalcularTaxaServico"_s, u"2"_s);
    f.Ocupada(12, 700);
    f.Ocupada(15, 0);
    f.Ocupada(16, 701);
    f.Ocupada(17, 702);
    fFila = std::make_unique<TConferencia>(fVez);
    fFila->SetConector(f.Con);
    // Switched on; the tests run the ticks themselves.
    fFila->Iniciar();
    fFila->Timer().stop();
  }
  void cleanup()
  {
    fFila.reset();
    f.Con.rollback();
  }

  void pedidoImpressoEmAte2Segundos()
  {
    DialogosRoteiro::Guarda op;
    fFila->Timer().start();
    Pedir(12);
    QTRY_COMPARE_WITH_TIMEOUT(f.L(u"SELECT COUNT(*) FROM impressao_conferencia"_s), u"0"_s, 2000);
    fFila->Timer().stop();
    QCOMPARE(f.Previas(), 1);
    QCOMPARE(f.L(u"SELECT status FROM vendas WHERE idVenda = 700"_s), u"V"_s);
    // Nothing of the tick is left open: another station may change the sale at once.
    QVERIFY(Executar(f.Outra, u"UPDATE vendas SET obs = 'x' WHERE idVenda = 700"_s));
    QVERIFY(f.Outra.commit());

    // Asked again: already in bill check, not printed again.
    Pedir(12);
    fFila->Tick();
    QCOMPARE(f.Previas(), 1);
    QCOMPARE(f.L(u"SELECT COUNT(*) FROM impressao_conferencia"_s), u"0"_s);
    QVERIFY(f.LogErros().contains(u"Mesa/Cartao: 12 Conferida"_s));
    SemPerguntas(*op);
  }

  void mesaLivre()
  {
    DialogosRoteiro::Guarda op;
    Pedir(15);
    fFila->Tick();
    QCOMPARE(f.Previas(), 0);
    QCOMPARE(f.L(u"SELECT COUNT(*) FROM impressao_conferencia"_s), u"0"_s);
    QVERIFY(f.LogErros().contains(u"Mesa/Cartao: 15 Inexistente"_s));
    QVERIFY(op->Chamadas().isEmpty());
  }

  void impressoraFalhaNoSegundoDeTres()
  {
    DialogosRoteiro::Guarda op;
    ImpressoraDeUmaVez impressora;
    f.Ambiente->Configurar({{u"fabricante"_s, u"4"_s}, {u"porta"_s, u"127.0.0.1:"_s + QString::number(impressora.Porta())}});
    Pedir(12);
    Pedir(16);
    Pedir(17);
    QSignalSpy falhou(fFila.get(), &TConferencia::Falhou);
    fFila->Tick();
    QCOMPARE(f.L(u"SELECT GROUP_CONCAT(idQmc ORDER BY idQmc) FROM impressao_conferencia"_s), u"12,16,17"_s);
    QCOMPARE(f.L(u"SELECT GROUP_CONCAT(status ORDER BY idVenda) FROM vendas"_s), u"A,A,A"_s);
    QCOMPARE(f.L(u"SELECT COUNT(*) FROM itens_vendas WHERE idProduto = 40"_s), u"0"_s);
    // Logged once, naming the order being handled, and told after the pass without a box that
    // would hold the queue and the terminals until somebody clicks at the monitor.
    QCOMPARE(f.LogErros().filter(u"Erro ao Emitir Conferencia da Mesa/Cartao: 16 TCartaoBlo.ImpPreviaMesaCartao: "_s).size(), 1);
    QVERIFY(op->Chamadas().isEmpty());
    QCOMPARE(falhou.count(), 1);
    QVERIFY(falhou.first().at(0).toString().startsWith(u"Erro ao Emitir Conferencia da Mesa/Cartao: 16 "_s));
    QVERIFY(fFila->Executando());

    // The printer is back: the next pass prints all three, the first again.
    f.Ambiente->Configurar({{u"fabricante"_s, u"4"_s}, {u"porta"_s, u"COM1"_s}});
    fFila->Tick();
    QCOMPARE(f.Previas(), 3);
    QCOMPARE(f.L(u"SELECT COUNT(*) FROM impressao_conferencia"_s), u"0"_s);
    QCOMPARE(f.L(u"SELECT GROUP_CONCAT(status ORDER BY idVenda) FROM vendas"_s), u"V,V,V"_s);
    QVERIFY(impressora.Bytes() > 0);
  }

  void conexaoPerdidaEntrePassagens()
  {
    DialogosRoteiro::Guarda op;
    QSqlQuery id(f.Con);
    QVERIFY(id.exec(u"SELECT CONNECTION_ID()"_s) && id.next());
    const QString sessao = id.value(0).toString();
    f.Con.rollback();
    QVERIFY(Executar(f.Outra, u"KILL CONNECTION "_s + sessao));
    Pedir(12);
    fFila->Tick();
    QCOMPARE(f.Previas(), 1);
    QCOMPARE(f.L(u"SELECT COUNT(*) FROM impressao_conferencia"_s), u"0"_s);
    QVERIFY(op->Chamadas().isEmpty());
  }

  void esperaATeclaDoTerminal()
  {
    // A key of the dialogue holds the connection: the tick waits for the next one.
    Pedir(12);
    fVez.Ocupado = true;
    fFila->Tick();
    QCOMPARE(f.L(u"SELECT COUNT(*) FROM impressao_conferencia"_s), u"1"_s);
    fVez.Ocupado = false;
    fFila->Tick();
    QCOMPARE(f.L(u"SELECT COUNT(*) FROM impressao_conferencia"_s), u"0"_s);
  }
};

VZ_TEST(TestFilaConferencia)
#include "tst_FilaConferencia.moc"
