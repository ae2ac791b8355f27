#include "ApoioTerminal.h"
#include "ProcessoQuorvel.h"
#include "monitor/ImpressoraRede.h"
#include "support/VzTest.h"

#include <QElapsedTimer>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The dialogue's longest pause (500 ms) at the monitors' wait scale.
constexpr double kEscala = 0.2;
const qint64 kPausa = qint64(500 * kEscala);
// A loaded machine's scheduling, two monitor processes and the server on two cores.
constexpr qint64 kFolga = 3000;

// A key (or a few) typed on one terminal and the screen that answers it: the top line (not looked
// at when null) and the input line.
struct TPasso
{
  QString teclas;
  QString topo;
  QString entrada;
};

// An order of a waiter (7) on a table: each product with its quantity, then the save key.
QList<TPasso> Pedido(int mesa, const QList<QPair<int, int>> &itens, bool doMenu)
{
  const QString codigo = u"  "_s + QString::number(mesa).rightJustified(3, u'0');
  QList<TPasso> p;
  // After a save the terminal is at the sale's table code already.
  if (doMenu)
    p << TPasso{u"1"_s, QString(), u"  1"_s} << TPasso{u"\r"_s, u"Atd Atendente"_s, u"  ___"_s};
  p << TPasso{QString::number(mesa) + u'\r', u"Atd Atendente"_s, codigo + u" ____"_s}
    << TPasso{u"7\r"_s, u"Atd Prod Qde"_s, codigo + u" ____"_s};
  for (const auto &[produto, qtde] : itens) {
    const QString prod = codigo + u' ' + QString::number(produto).rightJustified(4, u'0');
    p << TPasso{QString::number(produto) + u'\r', u"Atd Prod Qde"_s, prod + u" _____"_s}
      << TPasso{QString::number(qtde) + u'\r', u"Atd Prod Qde"_s, prod + u' ' + QString::number(qtde).rightJustified(5, u'0')}
      << TPasso{u"\r"_s, u"Atd Prod Qde"_s, codigo + u" ____"_s};
  }
  p << TPasso{u"\b"_s, u"Atd Atendente"_s, u"  ___"_s};
  return p;
}

// From the sale back to the menu, and the bill of a table: printed or refused, the menu again.
QList<TPasso> Conta(int mesa)
{
  return {
      {u"\b"_s, u"Menu:"_s, u"  _"_s},
      {u"9"_s, u"Menu:"_s, u"  9"_s},
      {u"\r"_s, u"Atendimento:"_s, u"  ___"_s},
      {QString::number(mesa) + u'\r', u"Menu:"_s, u"  _"_s},
  };
}

} // namespace

// Eight waiters on two monitor processes, each monitor with its line and a switch of four
// terminals, all on one database, while the bill printer goes away: every key is answered within
// the pauses of the keys ahead of it on its line, every item is booked once, the printer's refusal
// reaches the waiter's display, and neither monitor opens a window that waits for a click.
class TestDoisMonitores : public QObject
{
  Q_OBJECT
  ApoioTerminal f;

  using TMonitor = quorvel::TMonitor;
  // One terminal's keys, step by step: a step is typed when the one before it was answered.
  struct TRoteiro
  {
    TMonitor *monitor = nullptr;
    int terminal = 0;
    QList<TPasso> passos;
    int atual = -1;
    bool pendente = false;
    qint64 enviado = 0;
    qint64 limite = 0;
    bool Terminou() const { return !pendente && atual >= int(passos.size()) - 1; }
  };

  std::vector<std::unique_ptr<TMonitor>> fMonitores;
  std::vector<TRoteiro> fRoteiros;
  QElapsedTimer fRelogio;
  QStringList fAtrasos;
  qint64 fMaisLenta = 0;

  void Iniciar(TMonitor &m, const QString &impressora)
  {
    quorvel::Iniciar(m, f.Db.Parametros(), impressora, kEscala);
    m.linha.AoMostrar = [this, &m](int t, int, const QString &) { Respondeu(m, t); };
  }

  // Keys typed on a monitor's line and not answered yet.
  qsizetype TeclasPendentes(const TMonitor *m) const
  {
    qsizetype n = 0;
    for (const TRoteiro &r : fRoteiros)
      if (r.monitor == m && r.pendente)
        n += r.passos.at(r.atual).teclas.size();
    return n;
  }
  void Proximo(TRoteiro &r)
  {
    if (++r.atual >= r.passos.size())
      return;
    const TPasso &p = r.passos.at(r.atual);
    // Each key ahead on the line (this one's included) may take the dialogue's pause twice: the
    // text shown and the error shown after it.
    r.limite = (TeclasPendentes(r.monitor) + p.teclas.size()) * 2 * kPausa + kFolga;
    r.enviado = fRelogio.elapsed();
    r.pendente = true;
    r.monitor->linha.Digitar(p.teclas, r.terminal);
  }
  void Respondeu(TMonitor &m, int t)
  {
    for (TRoteiro &r : fRoteiros) {
      if (r.monitor != &m || r.terminal != t || !r.pendente)
        continue;
      const TPasso &p = r.passos.at(r.atual);
      if ((!p.topo.isNull() && m.linha.Linha(0, t) != p.topo) || m.linha.Linha(1, t) != p.entrada)
        return;
      const qint64 levou = fRelogio.elapsed() - r.enviado;
      fMaisLenta = std::max(fMaisLenta, levou);
      if (levou > r.limite)
        fAtrasos << u"%1 terminal %2 \"%3\": %4 ms (limite %5 ms)"_s.arg(m.nome).arg(t).arg(
                        QString(p.teclas).replace(u'\r', u"<Enter>"_s).replace(u'\b', u"<Apaga>"_s)).arg(levou).arg(r.limite);
      r.pendente = false;
      Proximo(r);
      return;
    }
  }
  // Runs the terminals' keys together until every one was answered.
  void Sessao(std::vector<TRoteiro> roteiros)
  {
    fRoteiros = std::move(roteiros);
    for (TRoteiro &r : fRoteiros)
      Proximo(r);
    auto terminou = [this] {
      return std::all_of(fRoteiros.begin(), fRoteiros.end(), [](const TRoteiro &r) { return r.Terminou(); });
    };
    // A window at a monitor holds its terminals: the session ends there.
    QTRY_VERIFY_WITH_TIMEOUT(terminou() || !JanelasNovas().isEmpty(), 60000);
    QVERIFY2(JanelasNovas().isEmpty(), qPrintable(JanelasNovas().join(u" | "_s)));
    QVERIFY2(terminou(), qPrintable(Pendentes()));
  }
  // What the monitors showed since they were up.
  QStringList JanelasNovas() const
  {
    QStringList r;
    for (const auto &m : fMonitores)
      for (const QString &j : m->JanelasNovas())
        r << m->nome + u": "_s + j;
    return r;
  }
  QString Pendentes() const
  {
    QStringList r;
    for (const TRoteiro &x : fRoteiros)
      if (x.pendente)
        r << u"%1 terminal %2 espera \"%3\" e mostra \"%4\" / \"%5\""_s.arg(x.monitor->nome).arg(x.terminal)
                 .arg(x.passos.at(x.atual).entrada, x.monitor->linha.Linha(0, x.terminal), x.monitor->linha.Linha(1, x.terminal));
    return r.join(u" | "_s);
  }
  // The order-log lines of both monitors.
  QStringList LogPedidos() const
  {
    std::vector<TMonitor *> monitores;
    for (const auto &m : fMonitores)
      monitores.push_back(m.get());
    return quorvel::LogPedidos(monitores, QFileInfo(TLogPedidos::Arquivo(vz::Today())).fileName());
  }
  QString Itens(int mesa)
  {
    return f.L(u"SELECT COUNT(DISTINCT v.idVenda), GROUP_CONCAT(i.idProduto, 'x', i.qtde * 1e0 ORDER BY i.idProduto, i.qtde SEPARATOR ' ')"
               " FROM vendas v JOIN itens_vendas i USING (idVenda) WHERE v.idQmc = %1"_s.arg(mesa));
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
    for (const auto &m : fMonitores)
      m->Parar();
    fRoteiros.clear();
    fMonitores.clear();
  }

  void oitoTerminaisComAImpressoraCaindo()
  {
    TImpressoraTcp impressora;
    QVERIFY(impressora.Porta() > 0);
    for (int mesa : {12, 13, 14, 15, 16, 17, 19})
      f.Ocupada(mesa, 0);
    for (const QString &nome : {u"A"_s, u"B"_s}) {
      auto m = std::make_unique<TMonitor>();
      m->nome = nome;
      Iniciar(*m, impressora.Endereco());
      fMonitores.push_back(std::move(m));
    }
    // Both up: the menu on the switch's first terminal and the window behind it, hidden.
    for (const auto &m : fMonitores) {
      QTRY_VERIFY2_WITH_TIMEOUT(m->Pronto(), qPrintable(m->Diagnostico()), 30000);
    }
    for (const auto &m : fMonitores)
      m->inicio = m->janelas.size();
    TMonitor *a = fMonitores[0].get();
    TMonitor *b = fMonitores[1].get();
    fRelogio.start();

    // All eight take orders together, two of them on one table from both monitors; a bill is
    // printed meanwhile.
    Sessao({
        {a, 0, Pedido(12, {{101, 2}, {103, 1}}, true) + Conta(12)},
        {a, 1, Pedido(13, {{102, 1}}, true)},
        {a, 2, Pedido(14, {{103, 3}, {101, 1}}, true)},
        {a, 3, Pedido(19, {{101, 1}}, true)},
        {b, 0, Pedido(15, {{102, 2}}, true)},
        {b, 1, Pedido(16, {{101, 4}}, true)},
        {b, 2, Pedido(17, {{103, 2}, {102, 1}}, true)},
        {b, 3, Pedido(19, {{103, 5}}, true)},
    });
    if (QTest::currentTestFailed())
      return;
    QTRY_COMPARE(impressora.TextosTrabalhos().size(), 1);
    QVERIFY(impressora.TextosTrabalhos().first().join(u'\n').contains(u"CONFERENCIA DE MESA"_s));

    // The printer is gone: the next bill is refused at its terminal while the others go on typing.
    impressora.Fechar();
    Sessao({
        {b, 0, Conta(15)},
        {a, 1, Pedido(13, {{103, 2}}, false)},
        {a, 2, Pedido(14, {{102, 1}}, false)},
        {b, 1, Pedido(16, {{102, 3}}, false)},
        {b, 2, Pedido(17, {{101, 1}}, false)},
    });
    if (QTest::currentTestFailed())
      return;
    QVERIFY2(fAtrasos.isEmpty(), qPrintable(fAtrasos.join(u"\n"_s)));
    qInfo("resposta mais lenta: %lld ms", fMaisLenta);
    QVERIFY(b->linha.Mostrou(u"  *Erro no monitor"_s, 1, 0));
    QVERIFY(a->linha.Mostrou(u"  012 >Imprimindo."_s, 1, 0));
    for (const auto &m : fMonitores)
      for (int t = 0; t < 4; ++t)
        QVERIFY2(!m->linha.Mostrou(u"  *Nao gravado"_s, 1, t), qPrintable(m->nome));

    // Every item once, each table with one sale; the printed bill's table in bill check, the
    // refused one still open.
    QCOMPARE(Itens(12), u"1:101x2 103x1"_s);
    QCOMPARE(Itens(13), u"1:102x1 103x2"_s);
    QCOMPARE(Itens(14), u"1:101x1 102x1 103x3"_s);
    QCOMPARE(Itens(15), u"1:102x2"_s);
    QCOMPARE(Itens(16), u"1:101x4 102x3"_s);
    QCOMPARE(Itens(17), u"1:101x1 102x1 103x2"_s);
    QCOMPARE(Itens(19), u"1:101x1 103x5"_s);
    QCOMPARE(f.L(u"SELECT GROUP_CONCAT(idQmc, status ORDER BY idQmc) FROM vendas"_s), u"12V,13A,14A,15A,16A,17A,19A"_s);
    QStringList pedidos;
    for (const auto &[mesa, produto, qtde] : std::initializer_list<std::tuple<int, int, QString>>{
             {12, 101, u"2"_s}, {12, 103, u"1"_s}, {13, 102, u"1"_s}, {13, 103, u"2"_s}, {14, 103, u"3"_s}, {14, 101, u"1"_s},
             {14, 102, u"1"_s}, {15, 102, u"2"_s}, {16, 101, u"4"_s}, {16, 102, u"3"_s}, {17, 103, u"2"_s},
             {17, 102, u"1"_s}, {17, 101, u"1"_s}, {19, 101, u"1"_s}, {19, 103, u"5"_s}})
      pedidos << u"Venda: Comanda - %1 Garcom: 7 Produto: %2 Qtde: %3"_s.arg(mesa).arg(produto).arg(qtde);
    pedidos << u"Conferência: Comanda - 12"_s;
    pedidos.sort();
    QCOMPARE(LogPedidos(), pedidos);

    // Nothing the monitors showed since they were up.
    QCoreApplication::processEvents();
    QVERIFY2(JanelasNovas().isEmpty(), qPrintable(JanelasNovas().join(u" | "_s)));
    for (const auto &m : fMonitores)
      QCOMPARE(m->processo.state(), QProcess::Running);
  }
};

VZ_TEST(TestDoisMonitores)
#include "tst_DoisMonitores.moc"
