#include "ApoioTerminal.h"
#include "ProcessoQuorvel.h"
#include "monitor/ImpressoraRede.h"
#include "support/VzTest.h"

#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

// Two terminal monitor programs on one database, both watching the bill-request queue, and twenty
// requests left at once by an outside client: every table's bill is printed once, by one of them,
// and every table is in bill check once.
class TestFilaDoisMonitores : public QObject
{
  Q_OBJECT
  ApoioTerminal f;
  std::vector<std::unique_ptr<quorvel::TMonitor>> fMonitores;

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
    fMonitores.clear();
  }

  void vintePedidosCadaUmUmaVez()
  {
    QList<int> mesas;
    for (int mesa = 21; mesa <= 40; ++mesa) {
      f.Ocupada(mesa, 700 + mesa);
      mesas << mesa;
    }
    // One printer for both, which takes a moment to print each bill: a monitor's pass over the
    // twenty requests lasts longer than the other's pause between passes.
    TImpressoraTcp impressora;
    QVERIFY(impressora.Porta() > 0);
    impressora.SetDemoraFechamento(80);
    for (const QString &nome : {u"A"_s, u"B"_s}) {
      auto m = std::make_unique<quorvel::TMonitor>();
      m->nome = nome;
      quorvel::Iniciar(*m, f.Db.Parametros(), impressora.Endereco(), 0.2);
      fMonitores.push_back(std::move(m));
    }
    for (const auto &m : fMonitores)
      QTRY_VERIFY2_WITH_TIMEOUT(m->Pronto(), qPrintable(m->Diagnostico()), 30000);
    for (const auto &m : fMonitores)
      m->inicio = m->janelas.size();

    QStringList valores;
    for (int mesa : std::as_const(mesas))
      valores << u"(%1)"_s.arg(mesa);
    QVERIFY(Executar(f.Outra, u"INSERT INTO impressao_conferencia (idQmc) VALUES "_s + valores.join(u", "_s)));
    QVERIFY(f.Outra.commit());
    QTRY_COMPARE_WITH_TIMEOUT(f.L(u"SELECT COUNT(*) FROM impressao_conferencia"_s), u"0"_s, 60000);
    // A key at each monitor is taken only between passes: once both answered, no pass that read
    // the queue before it was empty is still printing.
    for (const auto &m : fMonitores)
      m->linha.Digitar(u"5"_s, 0);
    for (const auto &m : fMonitores)
      QTRY_COMPARE_WITH_TIMEOUT(m->linha.Linha(1, 0), u"  5"_s, 60000);
    QTRY_COMPARE(impressora.Conexoes(), impressora.Fechadas());

    // Twenty bills, one for each table.
    QStringList impressas;
    static const QRegularExpression mesa(u"^MESA: (\\d+)"_s);
    for (const QStringList &conta : impressora.TextosTrabalhos())
      for (const QString &linha : conta)
        if (const QRegularExpressionMatch m = mesa.match(linha); m.hasMatch())
          impressas << m.captured(1);
    std::sort(impressas.begin(), impressas.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
    QStringList esperadas;
    for (int m : std::as_const(mesas))
      esperadas << QString::number(m);
    QCOMPARE(impressas, esperadas);
    QCOMPARE(impressora.Parciais().size(), 0);
    QCOMPARE(f.L(u"SELECT COUNT(*) FROM vendas WHERE status = 'V'"_s), u"20"_s);
    for (const auto &m : fMonitores)
      QVERIFY2(m->OutrasJanelas().isEmpty(), qPrintable(m->nome + u": "_s + m->OutrasJanelas().join(u" | "_s)));
  }
};

VZ_TEST(TestFilaDoisMonitores)
#include "tst_FilaDoisMonitores.moc"
