#include "core/Clock.h"
#include "core/Exceptions.h"
#include "payments/tef/DPOS.h"
#include "payments/tef/SITEF.h"
#include "payments/tef/TEFFactory.h"
#include "platform/db/Conexao.h"
#include "support/ApoioErros.h"
#include "support/ApoioDados.h"
#include "support/ApoioSchema.h"
#include "support/DialogosRoteiro.h"
#include "support/TestDb.h"
#include "support/VzTest.h"

#include "ApoioTEF.h"
#include "EmuladorSiTef.h"

#include <QTest>

using namespace tef;
using namespace fiscaldev;

namespace {

TTransacao Pedido(TTipoTransacao tipo, TTipoOperacao operacao, Currency valor, int parcelas = 1)
{
  TTransacao t;
  t.NomeFormaPG = QStringLiteral("[4] Cartão");
  t.Tipo = tipo;
  t.TipoOperacao = operacao;
  t.Valor = valor;
  t.NumeroParcelas = parcelas;
  return t;
}

// A control the driver writes to, as the dialogs hand theirs in.
class Controle final : public IControleTEF
{
public:
  QString texto;
  bool visivel = false;
  bool habilitado = false;
  QString Caption() const override { return texto; }
  void SetCaption(const QString &t) override { texto = t; }
  void SetVisible(bool v) override { visivel = v; }
  bool Enabled() const override { return habilitado; }
  void SetEnabled(bool h) override { habilitado = h; }
};

} // namespace

// The SiTef driver over the emulated client: responses, answers to the client's questions, windows,
// confirmations and administrative functions.
class TestSITEF : public QObject
{
  Q_OBJECT
  vztest::TestDb fDb;
  QSqlDatabase fCon;
  ApoioTEF fApoio;
  EmuladorSiTef *fEmulador = nullptr;
  TelasRoteiro *fTelas = nullptr;

  std::unique_ptr<TSITEF> Driver()
  {
    auto d = std::make_unique<TSITEF>(fCon);
    d->InicializaDia();
    return d;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fDb.Apagar();
    SchemaPronto(fDb.Nome());
    fCon = AbrirConexao(fDb.Parametros());
  }
  void init()
  {
    fApoio.Preparar(1);
    SetFabricaComponenteTEF([this] {
      auto e = std::make_unique<EmuladorSiTef>();
      fEmulador = e.get();
      return e;
    });
    auto telas = std::make_unique<TelasRoteiro>();
    fTelas = telas.get();
    InstalarTelasSiTef(std::move(telas));
  }
  void cleanup()
  {
    vz::ClearFixedNow();
    SetFabricaComponenteTEF(nullptr);
    InstalarTelasSiTef(nullptr);
    fApoio.Encerrar();
  }

  void construcao()
  {
    QVERIFY(Executar(fCon, "DELETE FROM configuracoes WHERE grupo = 'TEF'"));
    QVERIFY(Executar(fCon, "INSERT INTO configuracoes (grupo, chave, valor) VALUES ('TEF', 'CODIGOLOJA', '12345678')"));
    QVERIFY(fCon.commit());
    auto d = Driver();
    QCOMPARE(fEmulador->TEFCliSiTef.CodigoLoja, QStringLiteral("12345678"));
    QCOMPARE(fEmulador->TEFCliSiTef.EnderecoIP, QStringLiteral("127.0.0.1"));
    QCOMPARE(fEmulador->TEFCliSiTef.NumeroTerminal, QStringLiteral("SE000001"));
    QCOMPARE(fEmulador->MultiplosCartoes, true);
    QCOMPARE(fEmulador->AutoFinalizarCupom, false);
    QCOMPARE(fEmulador->SuportaSaque, false);
    QVERIFY(!fEmulador->MensagemPinPad.isEmpty());
    QCOMPARE(d->TabelaRedesAut().size(), 277);
    QCOMPARE(d->TabelaRedesAut().first(), QStringLiteral("00000=Outra, nao definida"));
    QCOMPARE(d->TabelaRedesAut().last(), QStringLiteral("00301=CTF Frota"));
    QVERIFY(Executar(fCon, "DELETE FROM configuracoes WHERE grupo = 'TEF'"));
    QVERIFY(fCon.commit());
  }

  void restricoesPorTipo_data()
  {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("operacao");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("credit at sight") << int(ttCredito) << int(toAV) << QStringLiteral("CRT 3 02 [27;28;34;35;36;41;]; 12.34");
    QTest::newRow("credit ADM") << int(ttCredito) << int(toFA) << QStringLiteral("CRT 3 02 [26;27;34;35;36;41;]; 12.34");
    QTest::newRow("credit store") << int(ttCredito) << int(toFL) << QStringLiteral("CRT 3 02 [26;28;34;35;36;41;]; 12.34");
    QTest::newRow("debit at sight") << int(ttDebito) << int(toAV) << QStringLiteral("CRT 2 01 [17;19;3031;]; 12.34");
    QTest::newRow("debit instalments") << int(ttDebito) << int(toPA) << QStringLiteral("CRT 2 01 [16;17;3031;]; 12.34");
    QTest::newRow("debit pre-dated") << int(ttDebito) << int(toPD) << QStringLiteral("CRT 2 01 [16;19;3031;]; 12.34");
    QTest::newRow("voucher") << int(ttVoucher) << int(toAV) << QStringLiteral("CRT 627 03 [26;27;28;34;35;36;41;]; 12.34");
  }
  void restricoesPorTipo()
  {
    QFETCH(int, tipo);
    QFETCH(int, operacao);
    QFETCH(QString, esperado);
    auto d = Driver();
    TTransacao t = Pedido(TTipoTransacao(tipo), TTipoOperacao(operacao), Currency::FromRaw(123400));
    t.Data = QDateTime(QDate(2026, 5, 4), QTime());
    QVERIFY(d->EfetuaTransacao(t));
    QCOMPARE(fEmulador->Registro.last(), esperado);
  }

  void segundoCartaoLeRespostaPendenteUm()
  {
    auto d = Driver();
    QVERIFY(d->EfetuaTransacao(Pedido(ttCredito, toAV, Currency::FromInt(10))));
    QCOMPARE(d->GetNumControle(), QStringLiteral("100001"));
    QVERIFY(d->EfetuaTransacao(Pedido(ttDebito, toAV, Currency::FromInt(20))));
    QCOMPARE(d->RespostaTEF(), fEmulador->RespostaPendente(1));
    QCOMPARE(d->GetNumControle(), QStringLiteral("100002"));
    QCOMPARE(d->GetTransacoesEfetuadas().Count(), 2);
    QCOMPARE(d->GetTransacoesEfetuadas().Items(1)->NumeroControle(), QStringLiteral("100002"));
    QCOMPARE(d->TipoImpressao(), tiVenda);
  }

  // Fields the driver answers without asking the operator.
  void camposRespondidos_data()
  {
    QTest::addColumn<int>("operacao");
    QTest::addColumn<int>("campo");
    QTest::addColumn<QString>("resposta");
    QTest::newRow("506 instalments in December") << int(toPA) << 506 << QStringLiteral("01012027");
    QTest::newRow("140 instalments in December") << int(toPA) << 140 << QStringLiteral("01012027");
    QTest::newRow("506 pre-dated") << int(toPD) << 506 << QStringLiteral("04052027");
    QTest::newRow("505 instalments") << int(toPA) << 505 << QStringLiteral("3");
    QTest::newRow("511 instalments") << int(toPA) << 511 << QStringLiteral("3");
    QTest::newRow("504") << int(toPA) << 504 << QStringLiteral("0,00");
    QTest::newRow("-1") << int(toPA) << -1 << QStringLiteral("0,00");
  }
  void camposRespondidos()
  {
    QFETCH(int, operacao);
    QFETCH(int, campo);
    QFETCH(QString, resposta);
    vz::SetFixedNow(QDateTime(QDate(2026, 12, 17), QTime(18, 0)));
    auto d = Driver();
    EmuladorSiTef::Campo c{};
    fEmulador->RoteiroCRT = [&](EmuladorSiTef &e) {
      c = e.ObtemCampo(campo);
      return true;
    };
    TTransacao t = Pedido(ttDebito, TTipoOperacao(operacao), Currency::FromInt(90), 3);
    t.Data = QDateTime(QDate(2027, 5, 4), QTime());
    QVERIFY(d->EfetuaTransacao(t));
    QCOMPARE(c.resposta, resposta);
    QVERIFY(c.digitado);
    QVERIFY(!c.voltar);
    QVERIFY(fTelas->Chamadas.isEmpty());
  }

  void campoPerguntadoAoOperador()
  {
    auto d = Driver();
    fTelas->Respostas.enqueue({rtConfirmar, -1, QStringLiteral("1234")});
    fTelas->Respostas.enqueue({rtVoltar, -1, QStringLiteral("x")});
    EmuladorSiTef::Campo senha{}, outro{};
    fEmulador->RoteiroCRT = [&](EmuladorSiTef &e) {
      senha = e.ObtemCampo(500, tcString, 4, 6, QStringLiteral("inicial"));
      outro = e.ObtemCampo(512, tcString, 0, 0, QStringLiteral("inicial"));
      return true;
    };
    QVERIFY(d->EfetuaTransacao(Pedido(ttCredito, toAV, Currency::FromInt(10))));
    QCOMPARE(senha.resposta, QStringLiteral("1234"));
    QVERIFY(senha.digitado);
    QCOMPARE(outro.resposta, QStringLiteral("inicial"));
    QVERIFY(!outro.digitado);
    QVERIFY(outro.voltar);
  }

  void bandeiraDaResposta_data()
  {
    QTest::addColumn<QString>("bandeira");
    QTest::addColumn<int>("esperada");
    QTest::newRow("12 is no NFC-e brand") << QStringLiteral("12") << 99;
    QTest::newRow("3 stays") << QStringLiteral("3") << 3;
    QTest::newRow("not a number") << QStringLiteral("XX") << 99;
  }
  void bandeiraDaResposta()
  {
    QFETCH(QString, bandeira);
    QFETCH(int, esperada);
    auto d = Driver();
    fEmulador->ProximaResposta.NSU = QStringLiteral("000000777777");
    fEmulador->ProximaResposta.NFCeSAT.Bandeira = bandeira;
    fEmulador->ProximaResposta.NFCeSAT.DataExpiracao = QStringLiteral("2512");
    fEmulador->ProximaResposta.Instituicao = QStringLiteral("00005");
    fEmulador->ProximaResposta.Desconto = 1.5;
    QVERIFY(d->EfetuaTransacao(Pedido(ttCredito, toAV, Currency::FromInt(10))));
    const TDadosNFCe n = d->GetDadosNFCe();
    QCOMPARE(n.Bandeira, esperada);
    QCOMPARE(n.DataExpiracao, QStringLiteral("12/25"));
    QCOMPARE(n.InstituicaoFinanceira, QStringLiteral("Redecard"));
    QCOMPARE(n.BinCartao, QStringLiteral("000000"));
    QCOMPARE(d->GetNumControle(), QStringLiteral("777777"));
    QCOMPARE(d->GetDesconto(), Currency::FromRaw(15000));
    QCOMPARE(d->GetTransacoesEfetuadas().Items(0)->ValorOperacao(), Currency::FromRaw(85000));
  }

  void menuVoltarMantemSelecao()
  {
    auto d = Driver();
    fTelas->Respostas.enqueue({rtVoltar, 3, QString()});
    fTelas->Respostas.enqueue({rtConfirmar, 2, QString()});
    fTelas->Respostas.enqueue({rtCancelar, 1, QString()});
    EmuladorSiTef::Menu voltar{}, confirmar{}, cancelar{};
    fEmulador->RoteiroCRT = [&](EmuladorSiTef &e) {
      const QStringList opcoes = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};
      voltar = e.ExibeMenu(QStringLiteral("Menu"), opcoes, 0);
      confirmar = e.ExibeMenu(QStringLiteral("Menu"), opcoes, 0);
      cancelar = e.ExibeMenu(QStringLiteral("Menu"), opcoes, 0);
      return true;
    };
    QVERIFY(d->EfetuaTransacao(Pedido(ttCredito, toAV, Currency::FromInt(10))));
    QCOMPARE(voltar.item, 0);
    QVERIFY(voltar.voltar);
    QCOMPARE(confirmar.item, 2);
    QVERIFY(!confirmar.voltar);
    QCOMPARE(cancelar.item, 0);
    QVERIFY(!cancelar.voltar);
  }

  void confirmacaoConfirmaTodas()
  {
    auto d = Driver();
    QVERIFY(d->EfetuaTransacao(Pedido(ttCredito, toAV, Currency::FromInt(10))));
    QVERIFY(d->EfetuaTransacao(Pedido(ttVoucher, toAV, Currency::FromInt(20))));
    QVERIFY(d->Confirmacao(ttCredito, QStringLiteral("100001")));
    QCOMPARE(fEmulador->Confirmadas, 2);
    QVERIFY(d->Confirmacao(ttVoucher, QStringLiteral("100002")));
    QCOMPARE(fEmulador->Confirmadas, 2);
    QVERIFY(d->FinalizaTransacao());
    QCOMPARE(fEmulador->Canceladas, 0);
  }

  void finalizarSemConfirmarDesfaz()
  {
    auto d = Driver();
    QVERIFY(d->EfetuaTransacao(Pedido(ttCredito, toAV, Currency::FromInt(10))));
    QVERIFY(d->FinalizaTransacao());
    QCOMPARE(fEmulador->Canceladas, 1);
  }

  void cancelamentoPreencheRelatorio()
  {
    auto d = Driver();
    d->SetValor(Currency::FromRaw(12345600));
    QStringList estados;
    fEmulador->RoteiroADM = [&](EmuladorSiTef &e) {
      estados << e.InfoECF(ineEstadoECF);
      if (e.ImprimeVia(trGerencial, {QStringLiteral("CANCELAMENTO"), QStringLiteral("VIA 1")}) != 1)
        return false;
      e.ImprimeVia(trVinculado, {QStringLiteral("VIA 2")});
      return true;
    };
    QVERIFY(d->CancelamentoPagamento(QStringLiteral("123")));
    QCOMPARE(fEmulador->Registro.last(), QStringLiteral("ADM 200"));
    QCOMPARE(fEmulador->TEFCliSiTef.Restricoes, QString());
    QCOMPARE(estados, QStringList{QStringLiteral("L")});
    QCOMPARE(d->TipoImpressao(), tiCancelamento);
    const QStringList esperado = {QStringLiteral("CANCELAMENTO"), QStringLiteral("VIA 1"), QStringLiteral("VIA 2")};
    QCOMPARE(d->RelatorioTEF(), esperado);
    QCOMPARE(d->GetImpressao(QString()), esperado);
    QCOMPARE(fEmulador->InfoECF(ineEstadoECF), QStringLiteral("N"));
    QCOMPARE(fEmulador->InfoECF(ineSubTotal), QStringLiteral("1234,56"));
    QCOMPARE(fEmulador->InfoECF(ineTotalAPagar), QStringLiteral("0"));

    // A failed reprint keeps the kind of receipt.
    fEmulador->RoteiroADM = [](EmuladorSiTef &) { return false; };
    QVERIFY(!d->ReimpressaoCupom());
    QCOMPARE(d->TipoImpressao(), tiCancelamento);
    QVERIFY(d->RelatorioTEF().isEmpty());
  }

  void resgateDePremioMantemRelatorio()
  {
    auto d = Driver();
    fEmulador->RoteiroADM = [](EmuladorSiTef &e) {
      e.ImprimeVia(trGerencial, {QStringLiteral("X")});
      return true;
    };
    QVERIFY(d->CancelamentoPagamento(QString()));
    QStringList estados;
    fEmulador->RoteiroADM = [&](EmuladorSiTef &e) {
      estados << e.InfoECF(ineEstadoECF);
      return true;
    };
    QVERIFY(d->TransacaoResgatePremio(1, QString()));
    QCOMPARE(fEmulador->Registro.last(), QStringLiteral("ADM 110"));
    QCOMPARE(estados, QStringList{QStringLiteral("N")});
    QCOMPARE(d->RelatorioTEF(), QStringList{QStringLiteral("X")});
  }

  void pinPadECancelamentoDoOperador()
  {
    auto d = Driver();
    Controle botao, label, painel;
    d->BotaoCancelar = &botao;
    d->MensagemOperador = &label;
    d->PanelOperador = &painel;
    fEmulador->Bloqueado = true;
    bool aguardando = false, interrompido = false;
    fEmulador->RoteiroCRT = [&](EmuladorSiTef &e) {
      e.ExibeMsg(opmExibirMsgOperador, QStringLiteral("INSIRA OU PASSE O CARTAO"));
      if (e.AguardaResp(QStringLiteral("23")))
        return false;
      aguardando = d->AguardandoPinpad();
      d->CancelarOperacao();
      interrompido = e.AguardaResp(QStringLiteral("23"));
      return !interrompido;
    };
    QVERIFY(!d->EfetuaTransacao(Pedido(ttCredito, toAV, Currency::FromInt(10))));
    QVERIFY(botao.habilitado);
    QVERIFY(aguardando);
    QVERIFY(interrompido);
    QVERIFY(!fEmulador->Bloqueado);
    QCOMPARE(label.texto, QStringLiteral("INSIRA OU PASSE O CARTAO"));
    QVERIFY(painel.visivel);
    QCOMPARE(d->GetTransacoesEfetuadas().Count(), 0);
  }

  void mensagensAoOperador()
  {
    DialogosRoteiro::Guarda op;
    op->Responder(IDOK);
    op->Responder(IDNO);
    auto d = Driver();
    int ok = 0, sim = 0;
    fEmulador->RoteiroCRT = [&](EmuladorSiTef &e) {
      ok = e.ExibeMsg(opmOK, QStringLiteral("TRANSACAO APROVADA"));
      sim = e.ExibeMsg(opmYesNo, QStringLiteral("CONFIRMA?"));
      return true;
    };
    QVERIFY(d->EfetuaTransacao(Pedido(ttCredito, toAV, Currency::FromInt(10))));
    QCOMPARE(ok, IDOK);
    QCOMPARE(sim, IDNO);
    const auto chamadas = op->Chamadas(QStringLiteral("Mensagem"));
    QCOMPARE(chamadas.size(), 2);
    QCOMPARE(chamadas[0].titulo, QStringLiteral("TEF"));
    QCOMPARE(chamadas[0].estilo, MB_ICONINFORMATION | MB_OK);
    QCOMPARE(chamadas[1].estilo, MB_ICONQUESTION | MB_YESNO);
  }

  void identificacao()
  {
    SetCNPJEmpresaTEF(QStringLiteral("12345678000195"));
    auto d = std::make_unique<TSITEF>(fCon);
    QVERIFY(d->IdentificacaoAutomacaoComercial(QStringLiteral("Casa do Software"), QStringLiteral("4.1.10.192")));
    QCOMPARE(fEmulador->Identificacao.VersaoAplicacao, QStringLiteral("4.1.10.192"));
    QCOMPARE(fEmulador->Identificacao.SoftwareHouse, QStringLiteral("Casa do Software"));
    QCOMPARE(fEmulador->Identificacao.RazaoSocial, QStringLiteral("Casa do Software"));
    QCOMPARE(fEmulador->TEFCliSiTef.ParametrosAdicionais,
             (QStringList{QStringLiteral("ParmsClient=1=12345678000195"), QStringLiteral("2=") + CNPJSoftwareHouse()}));
    SetCNPJEmpresaTEF(QString());
  }

  void semClienteNaoHaTransacao()
  {
    SetFabricaComponenteTEF(nullptr);
    TSITEF d(fCon);
    QVERIFY(!d.InicializaDia());
    QVERIFY(!d.EfetuaTransacao(Pedido(ttCredito, toAV, Currency::FromInt(10))));
    QVERIFY(!d.EfetuaTransacao(Pedido(ttPrivateLabel, toAV, Currency::FromInt(10))));
    QVERIFY(d.FinalizaDia());
    QCOMPARE(d.GetTransacoesEfetuadas().Count(), 0);
  }
};
VZ_TEST(TestSITEF)

// The factory: which driver, in which order it is readied, and what a failure leaves.
class TestTEFFactory : public QObject
{
  Q_OBJECT
  vztest::TestDb fDb;
  QSqlDatabase fCon;
  ApoioTEF fApoio;
  EmuladorSiTef *fEmulador = nullptr;

  void ArquivoInterrompido()
  {
    TListaTransacoesEfetuadas lista;
    auto t = std::make_unique<TTransacaoEfetuada>();
    t->SetNumeroControle(QStringLiteral("000555"));
    lista.Add(std::move(t));
    lista.GravarArquivo();
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fDb.Apagar();
    SchemaPronto(fDb.Nome());
    fCon = AbrirConexao(fDb.Parametros());
    SetFabricaComponenteTEF([this] {
      auto e = std::make_unique<EmuladorSiTef>();
      fEmulador = e.get();
      return e;
    });
  }
  void cleanupTestCase() { SetFabricaComponenteTEF(nullptr); }
  void cleanup() { fApoio.Encerrar(); }

  void dposNaOrdem_data()
  {
    QTest::addColumn<int>("tipo");
    QTest::newRow("0") << 0;
    QTest::newRow("7 reads as 0") << 7;
  }
  void dposNaOrdem()
  {
    QFETCH(int, tipo);
    fApoio.Preparar(tipo);
    fApoio.InstalarBiblioteca();
    ArquivoInterrompido();
    DialogosRoteiro::Guarda op;
    auto d = TTEFFactory::GetTTEF(fCon);
    QVERIFY(dynamic_cast<TDPOS *>(d.get()));
    QStringList ordem;
    for (const QString &c : fApoio.Chamadas())
      ordem << c.section(u'|', 0, 0);
    QCOMPARE(ordem, (QStringList{QStringLiteral("FinalizaTransacao"), QStringLiteral("InicializaDPOS"),
                                 QStringLiteral("IdentificacaoAutomacaoComercial")}));
    const QStringList id = fApoio.Chamadas(QStringLiteral("IdentificacaoAutomacaoComercial")).value(0).split(u'|');
    QCOMPARE(id.value(1), ATEF::FormatarCampoTexto(NomeSoftwareHouse(), 20));
    QCOMPARE(id.value(3), QStringLiteral("1"));
    // The interrupted sale was never committed: its approval is undone before the day opens.
    QCOMPARE(op->Textos({QStringLiteral("Mensagem")}),
             QStringList{QStringLiteral("A transação TEF 000555 de uma venda não gravada foi desfeita.")});
    QCOMPARE(d->GetTransacoesEfetuadas().Count(), 0);
    QVERIFY(!QFile::exists(d->GetTransacoesEfetuadas().ArquivoDeDados()));
  }

  void sitefIdentificaAntesDeAbrir()
  {
    fApoio.Preparar(1);
    ArquivoInterrompido();
    DialogosRoteiro::Guarda op;
    auto d = TTEFFactory::GetTTEF(fCon);
    QVERIFY(dynamic_cast<TSITEF *>(d.get()));
    QCOMPARE(fEmulador->Registro, QStringList{QStringLiteral("Inicializar identificado=1")});
    QCOMPARE(fEmulador->Identificacao.SoftwareHouse, NomeSoftwareHouse());
    QCOMPARE(fEmulador->Confirmadas, 0);
    QCOMPARE(op->Textos({QStringLiteral("Mensagem")}),
             QStringList{QStringLiteral("A transação TEF 000555 de uma venda não gravada foi desfeita.")});
    QCOMPARE(d->GetTransacoesEfetuadas().Count(), 0);
  }

  void dposSemBiblioteca()
  {
    fApoio.Preparar(0);
    std::unique_ptr<ATEF> d;
    const QString erro = Erro([&] { d = TTEFFactory::GetTTEF(fCon); });
    QCOMPARE(erro, QStringLiteral("TTEFFactory.GetTTEF: TDPOS.FinalizaTransacao\rTransação não efetuada."));
    QVERIFY(!d);
  }
};
VZ_TEST(TestTEFFactory)

#include "tst_SITEF.moc"
