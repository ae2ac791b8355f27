#include "ApoioTerminal.h"
#include "support/ApoioErros.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// The waiters' dialogue on micro-terminals at the far end of a serial line: what each display
// shows key by key, and what reaches the database, the kitchen queue, the printer and the order log.
class TestDialogoTerminal : public QObject
{
  Q_OBJECT
  ApoioTerminal f;
  TVezMonitor fVez;
  std::unique_ptr<EmuladorTerminal> fEmu;
  std::unique_ptr<TMicroTerminal> fTer;
  std::unique_ptr<TDialogoTerminal> fDlg;
  QStringList fMemo;

  void Ligar(bool comutadora)
  {
    fDlg.reset();
    fTer.reset();
    fEmu = std::make_unique<EmuladorTerminal>(comutadora);
    fTer = std::make_unique<TMicroTerminal>();
    fTer->Configurar(TModeloTerminal::Wilbor, fEmu->Porta(), comutadora);
    fTer->Ativar();
    fDlg = std::make_unique<TDialogoTerminal>(*fTer, f.Con, fVez);
    fDlg->SetGravarLog([this](const QString &t) { fMemo << TLogPedidos::GravarLog(t).mid(10); });
    fDlg->MostrarMenu(0);
    fEmu->Atualizar();
  }
  void Digitar(const QString &teclas, int terminal = 0)
  {
    // One key at a time, as a waiter types.
    for (QChar c : teclas) {
      fEmu->Digitar(QString(c), terminal);
      fEmu->Atualizar();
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
    fMemo.clear();
    vz::SetFixedNow(QDateTime(QDate(2026, 12, 18), QTime(20, 15)));
    f.Ocupada(12, 0);
    f.Ocupada(13, 700, u"V"_s);
    f.Ocupada(14, 0, u"A"_s, 0, 13);
    f.Ocupada(15, 0);
    f.Ocupada(16, 0);
    Ligar(false);
  }
  void cleanup()
  {
    fDlg.reset();
    fTer.reset();
    fEmu.reset();
    vz::ClearFixedNow();
  }

  void pedidoCompleto()
  {
    DialogosRoteiro::Guarda op;
    QCOMPARE(fEmu->Linha(0), u"Menu:"_s);
    QCOMPARE(fEmu->Linha(1), u"  _"_s);
    Digitar(u"1\r"_s);
    QVERIFY(fEmu->Mostrou(u"  1 Incluir"_s));
    QCOMPARE(fEmu->Linha(0), u"Atd Atendente"_s);
    QCOMPARE(fEmu->Linha(1), u"  ___"_s);
    Digitar(u"12"_s);
    QCOMPARE(fEmu->Linha(1), u"  12_"_s);
    Digitar(u"\r"_s);
    QCOMPARE(fEmu->Linha(1), u"  012 ____"_s);
    Digitar(u"7\r"_s);
    QVERIFY(fEmu->Mostrou(u"  012 0007 Ruizinh"_s));
    QCOMPARE(fEmu->Linha(0), u"Atd Prod Qde"_s);
    QCOMPARE(fEmu->Linha(1), u"  012 ____"_s);
    Digitar(u"101\r"_s);
    QVERIFY(fEmu->Mostrou(u"  012 0101 Picanha"_s));
    QCOMPARE(fEmu->Linha(1), u"  012 0101 _____"_s);
    Digitar(u"2\r"_s);
    QCOMPARE(fEmu->Linha(1), u"  012 0101 00002"_s);
    Digitar(u"\r"_s);
    QCOMPARE(fEmu->Linha(1), u"  012 ____"_s);
    QCOMPARE(f.L(u"SELECT COUNT(*) FROM vendas WHERE idQmc = 12"_s), u"0"_s); // nothing saved before the save key
    Digitar(u"\b"_s);
    QVERIFY(fEmu->Mostrou(u"  >Gravando..."_s));
    QCOMPARE(fEmu->Linha(0), u"Atd Atendente"_s);
    QCOMPARE(fEmu->Linha(1), u"  ___"_s);

    QCOMPARE(f.L(u"SELECT idQmc, status, idVendedor FROM vendas WHERE idQmc = 12"_s), u"12:A:7"_s);
    QCOMPARE(f.L(u"SELECT idProduto, qtde * 1e0, valUn * 1e0 FROM itens_vendas WHERE idVenda <> 700"_s), u"101:2:30"_s);
    QCOMPARE(f.L(u"SELECT status FROM impressao_cozinhas"_s), u"A"_s);
    const QString linha = u"Venda: Comanda - 12 Garcom: 7 Produto: 101 Qtde: 2"_s;
    QVERIFY(f.LogPedidos().contains(u"20:15:00  "_s + linha));
    QCOMPARE(fMemo, QStringList{linha});
    QVERIFY(op->Chamadas().isEmpty());
  }

  void casos_data()
  {
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("mostrou"); // on the input line at some point
    QTest::addColumn<QString>("topo");    // top line at the end
    QTest::addColumn<QString>("entrada"); // input line at the end
    QTest::newRow("mesa inexistente") << u"1\r99\r"_s << u"  Mesa inexistente"_s << u"Atd Atendente"_s << u"  ___"_s;
    QTest::newRow("não é vendedor") << u"1\r12\r8\r"_s << u"  012 *Nao e vende"_s << u"Atd Atendente"_s << u"  012 ____"_s;
    QTest::newRow("garçom em letras") << u"1\r12\rab\r"_s << u"  012 *Nao e vende"_s << u"Atd Atendente"_s << u"  012 ____"_s;
    QTest::newRow("produto inexistente") << u"1\r12\r7\r555\r"_s << u"  012 Produto inex"_s << u"Atd Prod Qde"_s << u"  012 ____"_s;
    QTest::newRow("conta impressa") << u"1\r13\r"_s << u"  013 *Conta impre"_s << u"Atd Atendente"_s << u"  ___"_s;
    QTest::newRow("anexada a conta impressa") << u"1\r14\r"_s << u"  014 *Conta impre"_s << u"Atd Atendente"_s << u"  ___"_s;
    QTest::newRow("quantidade zero") << u"1\r12\r7\r101\r0\r"_s << u"  012 0101 0____"_s << u"Atd Prod Qde"_s << u"  012 0101 _____"_s;
    QTest::newRow("quantidade em letras") << u"1\r12\r7\r101\rxy\r"_s << u"  012 0101 xy___"_s << u"Atd Prod Qde"_s << u"  012 0101 _____"_s;
    QTest::newRow("quantidade negativa") << u"1\r12\r7\r101\r-1\r"_s << u"  012 0101 -1___"_s << u"Atd Prod Qde"_s << u"  012 0101 _____"_s;
    // The field has five places; the sale's columns hold 999999,999.
    QTest::newRow("sete dígitos: o campo leva cinco") << u"1\r12\r7\r101\r1234567\r"_s << u"  012 0101 12345"_s << u"Atd Prod Qde"_s << u"  012 0101 12345"_s;
    QTest::newRow("quantidade que a venda não comporta") << u"1\r12\r7\r101\r99999\r\r"_s << u"  012 *Qtde excede"_s << u"Atd Prod Qde"_s << u"  012 0101 _____"_s;
    QTest::newRow("apagar a quantidade volta ao produto") << u"1\r12\r7\r101\r4\r\b"_s << u"  012 0101 00004"_s << u"Atd Prod Qde"_s << u"  012 0101 _____"_s;
    QTest::newRow("correção do código") << u"1\r19\b2"_s << u"  19_"_s << u"Atd Atendente"_s << u"  12_"_s;
    QTest::newRow("itens até o fim") << u"5\r13\r\r\r\r"_s << u"  013 0001     2"_s << u"Atd Prod Qde"_s << u"  013 0000 >Ultimo"_s;
    QTest::newRow("item pelo número") << u"5\r13\r2\r"_s << u"  013 2___"_s << u"Atd Prod Qde"_s << u"  013 0002     1"_s;
    QTest::newRow("fim e volta ao menu") << u"5\r13\r\r\r\r\b"_s << u"  013 0000 >Ultimo"_s << u"Menu:"_s << u"  _"_s;
    QTest::newRow("consulta de mesa livre") << u"5\r15\r"_s << u"  015 *Conta inexi"_s << u"Atn Produto"_s << u"  ___"_s;
    QTest::newRow("conta de mesa livre") << u"9\r15\r"_s << u"  015 *Conta inexi"_s << u"Menu:"_s << u"  _"_s;
    QTest::newRow("conta já impressa") << u"9\r13\r"_s << u"  013 *Conta impre"_s << u"Menu:"_s << u"  _"_s;
    QTest::newRow("outra tecla no menu") << u"7\r"_s << u"  7"_s << u"Menu:"_s << u"  _"_s;
    QTest::newRow("Enter sem escolha") << u"\r"_s << u"  _"_s << u"Menu:"_s << u"  _"_s;
    QTest::newRow("teclas ignoradas") << u"\x02\x03\x11\x13\x7f" "1\r"_s << u"  1 Incluir"_s << u"Atd Atendente"_s << u"  ___"_s;
    QTest::newRow("caracteres de controle") << u"1\r1\x07\x1b\x01" "2"_s << u"  12_"_s << u"Atd Atendente"_s << u"  12_"_s;
    QTest::newRow("apagar sem itens") << u"1\r12\r7\r\b"_s << u"  012 ____"_s << u"Atd Atendente"_s << u"  ___"_s;
  }
  void casos()
  {
    QFETCH(QString, teclas);
    QFETCH(QString, mostrou);
    QFETCH(QString, topo);
    QFETCH(QString, entrada);
    DialogosRoteiro::Guarda op;
    Digitar(teclas);
    QVERIFY2(fEmu->Mostrou(mostrou), qPrintable(fEmu->Historico(1).join(u" | "_s)));
    QCOMPARE(fEmu->Linha(0), topo);
    QCOMPARE(fEmu->Linha(1), entrada);
    // None of these writes anything.
    QCOMPARE(f.L(u"SELECT COUNT(*) FROM itens_vendas"_s), u"2"_s);
    QCOMPARE(f.L(u"SELECT status FROM vendas"_s), u"V"_s);
    QVERIFY(op->Chamadas().isEmpty());
  }

  void metadesPeloMaiorValor()
  {
    Digitar(u"1\r12\r7\r101\r0.5\r\r102\r0,5\r\r103\r1\r\r\b"_s);
    QCOMPARE(f.L(u"SELECT idProduto, qtde * 1e0, valUn * 1e0 FROM itens_vendas i JOIN vendas v USING (idVenda)"
                 " WHERE v.idQmc = 12 ORDER BY idItem"_s),
             u"101:0.5:40|102:0.5:40|103:1:6"_s);
    QCOMPARE(fMemo.size(), 3);
    QCOMPARE(fMemo.at(1), u"Venda: Comanda - 12 Garcom: 7 Produto: 102 Qtde: 0,5"_s);
  }

  void contaNoTerminal()
  {
    DialogosRoteiro::Guarda op;
    f.Configurar(u"CalcularTaxaServico"_s, u"2"_s); // optional fee: nobody is asked at the monitor
    QVERIFY(Executar(f.Outra, u"UPDATE vendas SET status = 'A' WHERE idVenda = 700"_s) && f.Outra.commit());
    Digitar(u"9\r"_s);
    QVERIFY(fEmu->Mostrou(u"  9 Conta"_s));
    QCOMPARE(fEmu->Linha(0), u"Atendimento:"_s);
    Digitar(u"13\r"_s);
    QVERIFY(fEmu->Mostrou(u"  013 >Imprimindo."_s));
    QCOMPARE(fEmu->Linha(0), u"Menu:"_s);
    QCOMPARE(f.Previas(), 1);
    QVERIFY(f.Impresso().join(u'\n').contains(u"CONFERENCIA DE MESA"_s));
    QCOMPARE(f.L(u"SELECT status FROM vendas WHERE idVenda = 700"_s), u"V"_s);
    QCOMPARE(fMemo, QStringList{u"Conferência: Comanda - 13"_s});
    QVERIFY(op->Chamadas().isEmpty());
  }

  void doisTerminaisNaComutadora()
  {
    // Real (short) pauses: the other waiter's keys arrive while a key of the first one waits.
    vz::SetWaitScale(0.1);
    auto semPausas = qScopeGuard([] { vz::SetWaitScale(0); });
    Ligar(true);
    for (int t : {1, 2})
      fDlg->MostrarMenu(t);
    const QStringList um{u"1"_s, u"\r"_s, u"12\r"_s, u"7\r"_s, u"101\r"_s, u"1\r"_s, u"\r"_s, u"\b"_s};
    const QStringList dois{u"1"_s, u"\r"_s, u"16\r"_s, u"7\r"_s, u"102\r"_s, u"3\r"_s, u"\r"_s, u"\b"_s};
    for (int i = 0; i < um.size(); ++i) {
      fEmu->Digitar(um[i], 1);
      fEmu->Digitar(dois[i], 2);
      fEmu->Atualizar();
    }
    QCOMPARE(f.L(u"SELECT v.idQmc, i.idProduto, i.qtde * 1e0 FROM itens_vendas i JOIN vendas v USING (idVenda)"
                 " WHERE v.idQmc IN (12, 16) ORDER BY v.idQmc"_s),
             u"12:101:1|16:102:3"_s);
    QVERIFY(fEmu->Mostrou(u"  012 0101 00001"_s, 1, 1));
    QVERIFY(fEmu->Mostrou(u"  016 0102 00003"_s, 1, 2));
    for (const QString &l : fEmu->Historico(1, 1))
      QVERIFY2(!l.contains(u"016"_s) && !l.contains(u"0102"_s), qPrintable(l));
    for (const QString &l : fEmu->Historico(1, 2))
      QVERIFY2(!l.contains(u"012"_s) && !l.contains(u"0101"_s), qPrintable(l));
    QCOMPARE(fEmu->Linha(0, 1), u"Atd Atendente"_s);
    QCOMPARE(fEmu->Linha(0, 2), u"Atd Atendente"_s);
  }

  void teclasDuranteAPausa_data()
  {
    QTest::addColumn<int>("terminais");
    QTest::newRow("dois") << 2;
    QTest::newRow("oito") << 8;
  }
  void teclasDuranteAPausa()
  {
    // While terminal 1 waits on " Incluir", every other terminal chooses the sale: each one is
    // answered after the pauses of the keys ahead of it, not when the line happens to bring a byte.
    QFETCH(int, terminais);
    constexpr double kEscala = 0.2;
    const qint64 pausa = qint64(500 * kEscala);
    const qint64 folga = 1500; // a loaded machine's scheduling
    vz::SetWaitScale(kEscala);
    auto semPausas = qScopeGuard([this] {
      vz::SetWaitScale(0);
      fEmu->AoMostrar = nullptr;
    });
    Ligar(true);
    for (int t = 1; t <= terminais; ++t)
      fDlg->MostrarMenu(t);
    fEmu->Atualizar();
    QHash<int, qint64> respondido;
    QElapsedTimer relogio;
    fEmu->AoMostrar = [&](int t, int linha, const QString &texto) {
      if (linha != 1 || texto != u"  1 Incluir"_s || respondido.contains(t))
        return;
      if (t == 1) {
        // Terminal 1 is in its pause now.
        relogio.start();
        for (int outro = 2; outro <= terminais; ++outro)
          fEmu->Digitar(u"1\r"_s, outro);
      }
      respondido.insert(t, relogio.elapsed());
    };
    fEmu->Digitar(u"1\r"_s, 1);
    QTRY_COMPARE_WITH_TIMEOUT(int(respondido.size()), terminais, int(terminais * pausa + folga + 3000));
    for (int t = 2; t <= terminais; ++t) {
      const qint64 limite = (t - 1) * pausa + folga;
      QVERIFY2(respondido.value(t) <= limite,
               qPrintable(u"terminal %1: %2 ms (limite %3 ms)"_s.arg(t).arg(respondido.value(t)).arg(limite)));
    }
    for (int t = 1; t <= terminais; ++t)
      QTRY_COMPARE(fEmu->Linha(0, t), u"Atd Atendente"_s);
  }

  void telasDeVoltaComALinha()
  {
    // The line drops with three waiters mid-dialogue on the switch: when it comes back each display
    // shows its own screen again, and the dialogues go on where they were.
    const QString porta = f.Ambiente->Pasta() + u"terminal"_s;
    fDlg.reset();
    fTer.reset();
    fEmu = std::make_unique<EmuladorTerminal>(true);
    QVERIFY(QFile::link(fEmu->Porta(), porta));
    fTer = std::make_unique<TMicroTerminal>();
    fTer->SetIntervaloReabertura(50);
    fTer->Configurar(TModeloTerminal::Wilbor, porta, true);
    fTer->Ativar();
    fDlg = std::make_unique<TDialogoTerminal>(*fTer, f.Con, fVez);
    for (int t : {0, 1, 2})
      fDlg->MostrarMenu(t);
    Digitar(u"1\r12\r"_s, 1);
    Digitar(u"5\r13\r"_s, 2);
    Digitar(u"1\r16\r7\r101\r3"_s, 0);
    QList<QStringList> antes;
    for (int t : {0, 1, 2})
      antes << QStringList{fEmu->Linha(0, t), fEmu->Linha(1, t)};
    QCOMPARE(antes.at(1), (QStringList{u"Atd Atendente"_s, u"  012 ____"_s}));
    QCOMPARE(antes.at(0), (QStringList{u"Atd Prod Qde"_s, u"  016 0101 3____"_s}));

    QSignalSpy reconectado(fTer.get(), &TMicroTerminal::Reconectado);
    fEmu.reset();
    fTer->EnviaString(u"perdido"_s, 1);
    QTRY_VERIFY(!fTer->Ativo());
    fEmu = std::make_unique<EmuladorTerminal>(true);
    QVERIFY(QFile::remove(porta));
    QVERIFY(QFile::link(fEmu->Porta(), porta));
    QTRY_COMPARE_WITH_TIMEOUT(reconectado.count(), 1, 10000);
    fEmu->Atualizar();
    for (int t : {0, 1, 2})
      QCOMPARE((QStringList{fEmu->Linha(0, t), fEmu->Linha(1, t)}), antes.at(t));
    Digitar(u"7\r"_s, 1);
    QCOMPARE(fEmu->Linha(0, 1), u"Atd Prod Qde"_s);
    Digitar(u"\r"_s, 0);
    QCOMPARE(fEmu->Linha(1, 0), u"  016 0101 00003"_s);
  }

  void conexaoPerdidaAoGravar()
  {
    DialogosRoteiro::Guarda op;
    Digitar(u"1\r12\r7\r101\r2\r\r"_s);
    QSqlQuery id(f.Con);
    QVERIFY(id.exec(u"SELECT CONNECTION_ID()"_s) && id.next());
    const QString sessao = id.value(0).toString();
    f.Con.rollback();
    QVERIFY(Executar(f.Outra, u"KILL CONNECTION "_s + sessao));
    Digitar(u"\b"_s);
    // Told on the display and in the log, never in a box at the monitor.
    QVERIFY(fEmu->Mostrou(u"  *Erro no monitor"_s));
    QCOMPARE(fEmu->Linha(0), u"Menu:"_s);
    QVERIFY(op->Chamadas().isEmpty());
    QVERIFY(!f.LogErros().filter(u"Erro ao capturar retorno."_s).isEmpty());
    QCOMPARE(f.L(u"SELECT COUNT(*) FROM vendas WHERE idQmc = 12"_s), u"0"_s);
    QCOMPARE(f.L(u"SELECT COUNT(*) FROM impressao_cozinhas"_s), u"0"_s);
    QVERIFY(fMemo.isEmpty());
    Reconectar(f.Con);
  }

  void outraEstacaoAbriuAVenda()
  {
    // The waiter types; meanwhile another station opens the table's sale: the items join it.
    Digitar(u"1\r12\r7\r101\r2\r\r"_s);
    QVERIFY(apoioqmc::Venda(f.Outra, 900, 12, u"A"_s) &&
            Executar(f.Outra, u"UPDATE qmc SET idVenda = 900 WHERE idQmc = 12"_s) && f.Outra.commit());
    Digitar(u"\b"_s);
    QCOMPARE(f.L(u"SELECT COUNT(*) FROM vendas WHERE idQmc = 12"_s), u"1"_s);
    QCOMPARE(f.L(u"SELECT idVenda, idProduto FROM itens_vendas WHERE idProduto = 101 AND idVenda <> 700"_s), u"900:101"_s);
  }
};

VZ_TEST(TestDialogoTerminal)
#include "tst_DialogoTerminal.moc"
