// The VFP-e sending screen: which coupons are listed, "Transmitir Todos" with the TEF machine or a
// POS machine, a refused fiscal answer, and the typed path cancelled.
#include "fiscal/sat/ConfigSAT.h"
#include "fiscal/sat/EnvioVFPe.h"
#include "payments/pos/screens/UfrmEnviaVFPe.h"
#include "core/Clock.h"
#include "foundation/ConfigIni.h"
#include "foundation/ConfigSecoes.h"
#include "foundation/Configuracoes.h"
#include "core/Dialogos.h"
#include "payments/pos/screens/UfrmEnviarPagamento.h"
#include "payments/pos/screens/UfrmSelecionaMaquinaPOS.h"
#include "platform/db/EventosConexao.h"
#include "registers/ApoioCadastros.h"
#include "sat/ApoioBancoSAT.h"
#include "sat/ApoioSAT.h"
#include "sat/PeerIntegrador.h"
#include "support/ApoioDados.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace sat;

// Runs the sending form against a test database, with a fake integrator peer that answers requests
// through the configured input and output directories. Before each test init rebuilds the same
// three coupons, builds the device driver and resets the shared switches, so a test only adds its
// machines or settings, opens the form and presses a button. The result is read from two places:
// the contas rows, flattened to one string by Filas, and the requests the peer kept. Modal dialogs
// block the button calls, so their answers must be scripted or timed before the click.
class TestEnvioVFPeTela : public QObject
{
  Q_OBJECT
  ApoioSAT fApoio;
  ApoioBancoSAT fBanco;
  TSat *fSat = nullptr;
  std::unique_ptr<DialogosRoteiro::Guarda> fOp;
  // Responder reads this at each request, because the peers capture the fixture itself. A test may
  // therefore set it at any moment before the click.
  bool fRecusarResposta = false;

  static QSqlDatabase &Db() { return TConnectionFactory::GetInstance(); }

  // The id feeds every derived column: id 2 gives 'POS 2', 'SER-2', 'EST-2' and 'REQ-2'. Call
  // Confirmar after the inserts, as the tests do before opening the form.
  static void Maquina(int id, const QString &adquirente)
  {
    Executar(Db(), QStringLiteral("INSERT INTO maquineta_pos (idMaquinetaPOS, descricao, adquirente, serial, "
                                  "codigoEstabelecimento, ChaveRequisicao, tpMaquineta, idFinanceira) VALUES "
                                  "(%1, 'POS %1', '%2', 'SER-%1', 'EST-%1', 'REQ-%1', 0, 0)")
                           .arg(id)
                           .arg(adquirente));
  }
  // The issue time is today at 10:00:00, which periodoLimita relies on. The id also makes the
  // access key, so coupon 1 has 'CFe1'. The last arg call takes st before tpNota, the reverse of
  // the parameters, because the SQL lists stMov first.
  static void Cupom(int id, const QString &tpNota, const QString &st)
  {
    Executar(Db(), QStringLiteral("INSERT INTO movimentacao (idMovimentacao, stMov, tpNota, dtEmissao, hrEmissao, numNF, "
                                  "totalLiquido, chaveNFe, idPessoa, nomePessoa) VALUES (%1, '%2', '%3', CURDATE(), "
                                  "'10:00:00', %1, 30.25, 'CFe%1', 1, 'CONSUMIDOR')")
                           .arg(id)
                           .arg(st, tpNota));
  }
  // An empty idFila becomes an unquoted SQL NULL, meaning not yet registered; otherwise the value
  // is quoted. Id 11 gives control number '000011' and authorisation 'AUT11'.
  static void Conta(int id, int cupom, const QString &codTipoPg, const QString &idFila = QString())
  {
    Executar(Db(), QStringLiteral("INSERT INTO contas (idConta, tpOrigem, tipo, idOrigem, codTipoPg, valor, parcela, "
                                  "qtdeParcelas, NumeroControle, NumeroAutorizacaoRede, IdFila, codContasCaixa) VALUES "
                                  "(%1, 'MOV', 'C', %2, '%3', 30.25, 1, 1, '0000%1', 'AUT%1', %4, NULL)")
                           .arg(id)
                           .arg(cupom)
                           .arg(codTipoPg, idFila.isEmpty() ? QStringLiteral("NULL") : u'\'' + idFila + u'\''));
  }
  // One string for the whole table, with columns joined by ':' and rows by '|', such as
  // "11:4521:9|21:NULL:NULL". The ORDER BY keeps it comparable as text.
  static QString Filas()
  {
    return Linhas(Db(), QStringLiteral("SELECT idConta, IdFila, idMaquineta FROM contas ORDER BY idConta"));
  }

  // Payments are accepted whatever the flag says; the refusal applies only to the other requests,
  // here the fiscal answer. The id 4521 is what the tests look for in IdFila.
  RespostaPeer Responder(const PedidoIntegrador &p)
  {
    RespostaPeer r;
    if (p.Metodo == QLatin1String("EnviarPagamento"))
    {
      r.Campos[QStringLiteral("IDPagamento")] = QStringLiteral("4521");
      r.Campos[QStringLiteral("Mensagem")] = QStringLiteral("Pagamento enviado com sucesso");
    }
    else if (fRecusarResposta)
    {
      r.Codigo = QStringLiteral("ER");
      r.Valor = QStringLiteral("Pagamento não encontrado");
    }
    else
      r.Valor = QStringLiteral("Resposta fiscal registrada");
    return r;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fApoio.Preparar(QStringLiteral("[TEF]\nAtivarTEF=0\n"));
    fBanco.Abrir();
  }
  void cleanupTestCase()
  {
    fBanco.Fechar();
    fApoio.Encerrar();
  }
  void init()
  {
    fOp = std::make_unique<DialogosRoteiro::Guarda>();
    for (const char *t : {"contas", "movimentacao", "maquineta_pos", "tipo_pg"})
      Executar(Db(), QStringLiteral("DELETE FROM ") + QLatin1String(t));
    Executar(Db(), QStringLiteral("DELETE FROM configuracoes WHERE grupo = 'TEF'"));
    Executar(Db(), QStringLiteral("INSERT INTO tipo_pg (codTipoPg, descricao, tPag) VALUES ('01', 'DINHEIRO', 1), "
                                  "('04', 'CARTAO DEBITO', 4)"));
    // 1: NFC-e with a debit account; 2: cash only; 3: card already registered.
    Cupom(1, QStringLiteral("NFCe"), QStringLiteral("E"));
    Conta(11, 1, QStringLiteral("04"));
    Cupom(2, QStringLiteral("CFe"), QStringLiteral("E"));
    Conta(21, 2, QStringLiteral("01"));
    Cupom(3, QStringLiteral("CFe"), QStringLiteral("E"));
    Conta(31, 3, QStringLiteral("04"), QStringLiteral("99"));
    Confirmar(Db());
    TConfigSATBlo::GetInstance()->fSat.SetChaveAcessoValidador(QStringLiteral("chave-validador"));
    TConfigSATBlo::GetInstance()->fSat.SetEquipamentoSAT(2);
    // The configuration object outlives a test, so the value set by the TEF test has to be undone
    // here.
    TConfigIni::GetInstance()->TEF()->SetAtivarTEF(false);
    fSat = fApoio.DriverBiblioteca();
    // Bounds the wait for an integrator answer to two seconds, so a missing answer fails the test
    // instead of stalling it for long.
    fSat->TimeOutIntegradorMs = 2000;
    fRecusarResposta = false;
  }
  void cleanup()
  {
    // The driver goes away with the instance, so fSat must not be used again until init assigns
    // it.
    fOp.reset();
    TSat::DeleteInstance();
  }

  // Only coupon 1 qualifies: coupon 2 has no card account, and the card account of coupon 3
  // already carries IdFila 99.
  void listados()
  {
    TfrmEnviaVFPe f(fSat, Db());
    f.show();
    QCOMPARE(f.Cupons().size(), 1);
    QCOMPARE(f.Cupons().first().IdMovimentacao, qint64(1));
    QVERIFY(f.grab().save(QDir(vztest::ArtifactDir()).filePath(QStringLiteral("vfpe-envio.png"))));
  }

  // The operator's list of a coupon's accounts holds its card accounts only, vouchers among them:
  // the debit and the meal voucher account, not the cash one.
  void listaDeContasSoCartoes()
  {
    Executar(Db(), QStringLiteral("INSERT INTO tipo_pg (codTipoPg, descricao, tPag) VALUES ('11', 'VALE REFEICAO', 11)"));
    // Coupon 1 now has accounts 11, 12 and 13; the expected count of 2 is 11 and 13.
    Conta(12, 1, QStringLiteral("01"));
    Conta(13, 1, QStringLiteral("11"));
    Confirmar(Db());
    TfrmEnviaVFPe f(fSat, Db());
    f.show();
    QCOMPARE(apoiocadastros::ResponderBusca(QString(), false, [&] { f.BtnOkClick(); }), 2);
  }

  // Both ends of the period are inclusive. Yesterday from 00:00 to 01:00 finds nothing, while a
  // period that starts and ends at 10:00:00 today still finds coupon 1, issued at that very
  // second.
  void periodoLimita()
  {
    const QDateTime ontem(vz::Today().addDays(-1), QTime(0, 0));
    QCOMPARE(ListarCuponsVFPe(Db(), ontem, ontem.addSecs(3600)).size(), 0);
    QCOMPARE(ListarCuponsVFPe(Db(), QDateTime(vz::Today(), QTime(10, 0)), QDateTime(vz::Today(), QTime(10, 0))).size(), 1);
  }

  // With TEF off and two machines the operator first picks a machine and then confirms a single
  // acquirer. Answering no must leave the peer without requests and the accounts as they were.
  void todosTefDesligadoDuasMaquinasNao()
  {
    Maquina(1, QStringLiteral("REDE A"));
    Maquina(2, QStringLiteral("REDE B"));
    Confirmar(Db());
    PeerIntegrador peer(fApoio.Config().DirInput, fApoio.Config().DirOutput,
                        [this](const PedidoIntegrador &p) { return Responder(p); });
    TfrmEnviaVFPe f(fSat, Db());
    f.show();
    // Has to be queued before the click, since the selection dialog blocks it; the timer then
    // fires inside the dialog's own event loop. If another window or none is active, it does
    // nothing.
    QTimer::singleShot(50, [] {
      if (auto *s = qobject_cast<TfrmSelecionaMaquinaPOS *>(QApplication::activeModalWidget()))
        s->BtnOkClick();
    });
    (*fOp)->Responder(IDNO);
    f.btnEmitirTodosClick();
    QCOMPARE((*fOp)->Ultima().texto, QStringLiteral("Deseja transmitir todos os cupons para a mesma adquirente?"));
    QVERIFY(peer.Pedidos.isEmpty());
    QCOMPARE(Filas(), QStringLiteral("11:NULL:NULL|21:NULL:NULL|31:99:NULL"));
  }

  void todosTefLigadoGravaMaquinaTef()
  {
    TConfigIni::GetInstance()->TEF()->SetAtivarTEF(true);
    SetConfig(QStringLiteral("TEF"), QStringLiteral("ChaveRequisicao"), QStringLiteral("REQ-TEF"), Db(), false);
    // No row goes into maquineta_pos here: the machine id 9 and the request key come from these
    // settings alone.
    SetConfig(QStringLiteral("TEF"), QStringLiteral("IdMaquinetaTef"), 9, Db(), true);
    PeerIntegrador peer(fApoio.Config().DirInput, fApoio.Config().DirOutput,
                        [this](const PedidoIntegrador &p) { return Responder(p); });
    TfrmEnviaVFPe f(fSat, Db());
    f.show();
    f.btnEmitirTodosClick();
    // Account 11 takes 4521 from the peer's reply and 9 from the settings. The cash account and
    // the one already registered stay untouched.
    QCOMPARE(Filas(), QStringLiteral("11:4521:9|21:NULL:NULL|31:99:NULL"));
    QVERIFY(f.Cupons().isEmpty());
    // One coupon takes two requests, in this order: the payment, then the fiscal answer with the
    // coupon's access key.
    QCOMPARE(peer.Pedidos.size(), 2);
    QCOMPARE(peer.Pedidos.at(0).Parametros.value(QStringLiteral("ChaveRequisicao")), QStringLiteral("REQ-TEF"));
    QCOMPARE(peer.Pedidos.at(0).Parametros.value(QStringLiteral("SerialPOS")), QStringLiteral("TEF"));
    QCOMPARE(peer.Pedidos.at(0).Parametros.value(QStringLiteral("Estabelecimento")), QStringLiteral("00000000"));
    QCOMPARE(peer.Pedidos.at(1).Metodo, QStringLiteral("RespostaFiscal"));
    QCOMPARE(peer.Pedidos.at(1).Parametros.value(QStringLiteral("ChaveAcesso")), QStringLiteral("CFe1"));
  }

  // The payment itself is accepted with id 4521, yet nothing may be stored until the fiscal answer
  // is accepted too. The coupon therefore stays in the list and can be sent again.
  void respostaFiscalRecusadaNaoGrava()
  {
    Maquina(1, QStringLiteral("REDE A"));
    Confirmar(Db());
    fRecusarResposta = true;
    PeerIntegrador peer(fApoio.Config().DirInput, fApoio.Config().DirOutput,
                        [this](const PedidoIntegrador &p) { return Responder(p); });
    TfrmEnviaVFPe f(fSat, Db());
    f.show();
    f.btnEmitirTodosClick();
    QCOMPARE(Filas(), QStringLiteral("11:NULL:NULL|21:NULL:NULL|31:99:NULL"));
    QCOMPARE(f.Cupons().size(), 1);
    const auto msgs = (*fOp)->Chamadas(QStringLiteral("Mensagem"));
    QVERIFY(!msgs.isEmpty());
    QCOMPARE(msgs.last().texto, QStringLiteral("Erro na resposta fiscal: Pagamento não encontrado"));
    // The style is a set of flags, so only the error icon bits are compared.
    QCOMPARE(msgs.last().estilo & MB_ICONERROR, int(MB_ICONERROR));
  }

  void okCanceladoNaoGrava()
  {
    Maquina(1, QStringLiteral("REDE A"));
    Confirmar(Db());
    PeerIntegrador peer(fApoio.Config().DirInput, fApoio.Config().DirOutput,
                        [this](const PedidoIntegrador &p) { return Responder(p); });
    TfrmEnviaVFPe f(fSat, Db());
    // Replaces the operator's choice of account with the first one; -1 stands for no choice when
    // the list is empty.
    f.EscolherConta = [](const QList<TContaVFPe> &contas) { return contas.isEmpty() ? -1 : 0; };
    f.show();
    // BtnOkClick blocks in the payment dialog, so a repeating timer watches for it and waits until
    // its OK button is enabled before cancelling. Stopping the timer first keeps it from
    // cancelling twice.
    QTimer vigia;
    vigia.setInterval(20);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
      auto *d = qobject_cast<TfrmEnviarPagamento *>(QApplication::activeModalWidget());
      if (!d || !d->BtnOk->isEnabled())
        return;
      vigia.stop();
      d->BtnCancelarClick();
    });
    vigia.start();
    (*fOp)->Responder(IDYES);
    f.BtnOkClick();
    QCOMPARE(Filas(), QStringLiteral("11:NULL:NULL|21:NULL:NULL|31:99:NULL"));
    QCOMPARE(f.Cupons().size(), 1);
  }

  // Spaces around the ids are accepted, but an item that is not a number raises EParamError
  // instead of being skipped or passed on as text.
  void idsContasRecusaTexto()
  {
    QCOMPARE(IdsContasVFPe(QStringLiteral("11, 12,13")), (QList<qint64>{11, 12, 13}));
    QVERIFY_THROWS_EXCEPTION(EParamError, IdsContasVFPe(QStringLiteral("11) OR (1=1")));
  }
};
VZ_TEST(TestEnvioVFPeTela)

#include "tst_EnvioVFPe.moc"
