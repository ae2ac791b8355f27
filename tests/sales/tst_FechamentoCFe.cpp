// Finishing a counter sale with a CF-e through the SAT library's stand-in: a refusal leaves the
// sale open on the screen, and a coupon the SAT accepted is never sent twice, even when completing
// the sale failed the first time.
#include "ApoioCartao.h"
#include "ApoioPagamento.h"
#include "fiscal/sat/ConfigSAT.h"
#include "sales/FechamentoBalcao.h"
#include "sales/PagamentoBalcao.h"
#include "sat/ApoioSAT.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QTest>

using namespace vendas;

class TestFechamentoCFe : public QObject
{
  Q_OBJECT
  ApoioPagamento f;
  ApoioSAT fSat;
  ApoioCartao fCartao;
  DialogosRoteiro *fOp = nullptr;
  std::unique_ptr<TVenda> fVenda;
  std::unique_ptr<TLancamentoBalcao> fLanc;
  std::unique_ptr<TFechamentoBalcao> fFech;
  int fNovas = 0;
  int fDialogos = 0;

  QString Outra(const QString &sql)
  {
    QSqlDatabase outra = AbrirConexao(f.fDb.Parametros());
    const QString r = Linhas(outra, sql);
    FecharConexao(outra);
    return r;
  }
  int Envios() const
  {
    int n = 0;
    for (const QString &c : fSat.Chamadas())
      n += c.startsWith(u"EnviarDadosVenda|"_s) ? 1 : 0;
    return n;
  }
  void Nova()
  {
    fVenda = std::make_unique<TVenda>(f.fCon, TModoVenda::VendaBalcao);
    fVenda->NewVenda();
    fVenda->SetCliente(10);
    fVenda->SetVendedor(11);
    fVenda->AddItem(ItemVenda(1, "2", "10"));
    fLanc = std::make_unique<TLancamentoBalcao>(f.fCon, fVenda.get(), u"Venda Balcão"_s);
    fFech = std::make_unique<TFechamentoBalcao>(f.fCon, u"Venda Balcão"_s);
    fFech->Venda = fVenda.get();
    fFech->Lancamento = fLanc.get();
    sat::ISat *s = fSat.DriverBiblioteca();
    fFech->ObterSat = [s] { return s; };
    fFech->NovaVenda = [this](bool) { ++fNovas; };
    fFech->MostrarPagamento = [this](TPagamentoBalcao &p) {
      ++fDialogos;
      return p.Pagar() == TPagamentoBalcao::TResultado::OK;
    };
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.PrepararFinalizacao();
    for (const QString &s : {
             u"REPLACE INTO ncm (codNcm, descricao, pNacional, pEstadual, pMunicipal) VALUES "
             "('10063021', 'Arroz', 10, 5, 0)"_s,
             u"UPDATE produtos SET ncm = '10063021', codBarras = '7891234567895' WHERE idProduto = 1"_s,
             u"INSERT INTO impostos (idgrupoProduto, operacao, cstICMS, cstPIS, cstCOFINS, cstIPI, origem, cfopCupom) "
             "VALUES (201, 'S', '00', '02', '03', '50', '1', '5102')"_s,
         })
      Executar(f.fCon, s);
    Confirmar(f.fCon);
  }
  void cleanupTestCase()
  {
    sat::TConfigSATBlo::DeleteInstance();
    f.EncerrarFinalizacao();
  }
  void init()
  {
    fSat.Preparar(u"[SAT]\nNumeroSessao=100\n"_s);
    f.LimparPagamento();
    fOp = &DialogosRoteiro::Instalar();
    fNovas = fDialogos = 0;
    sat::TConfigSATBlo::GetInstance()->fSat.SetEquipamentoSAT(1);
  }
  void cleanup()
  {
    fFech.reset();
    fLanc.reset();
    fVenda.reset();
    fCartao.Desligar();
    Executar(f.fCon, u"DROP TRIGGER IF EXISTS tst_falha_contas"_s);
    DialogosRoteiro::Desinstalar();
    sat::TConfigSATBlo::GetInstance()->fSat.SetEquipamentoSAT(0);
    fSat.Encerrar();
  }

  // Refused: the reply's code and message; the sale stays stored open and on the screen.
  void recusado()
  {
    Nova();
    fSat.Roteiro({u"{sessao}|06004|1999|Rejeição: código de ativação inválido|||"_s});
    fOp->Responder(IDYES); // pay
    fOp->Responder(IDNO);  // receipt
    fFech->Finalizar();
    QCOMPARE(fOp->Ultima().texto, u"Erro ao Emitir CFe\r6004 - Rejeição: código de ativação inválido"_s);
    QCOMPARE(Outra(u"SELECT status FROM vendas"_s), u"A"_s);
    QCOMPARE(Outra(u"SELECT COUNT(*) FROM movimentacao"_s), u"0"_s);
    QCOMPARE(fNovas, 0);
    QVERIFY(!fFech->CFeAceito());
  }

  // Accepted, but completing the sale fails (the accounts refused): the sale stays for F6, which
  // completes it with the coupon already issued, without the dialog and without a second coupon.
  void aceitoFinalizarFalha()
  {
    Nova();
    QSqlDatabase outra = AbrirConexao(f.fDb.Parametros());
    Executar(outra, u"CREATE TRIGGER tst_falha_contas BEFORE INSERT ON contas FOR EACH ROW "
                    "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'contas recusadas'"_s);
    fSat.Roteiro({u"VENDA"_s, u"VENDA"_s});
    fOp->Responder(IDYES);
    fOp->Responder(IDNO);
    fFech->Finalizar();
    QCOMPARE(Envios(), 1);
    QVERIFY(fFech->CFeAceito());
    QCOMPARE(Outra(u"SELECT status FROM vendas"_s), u"A"_s);
    QCOMPARE(fNovas, 0);
    Executar(outra, u"DROP TRIGGER tst_falha_contas"_s);
    FecharConexao(outra);

    fOp->Responder(IDNO); // receipt
    fFech->Finalizar();
    QCOMPARE(fDialogos, 1);
    QCOMPARE(Envios(), 1);
    QCOMPARE(Outra(u"SELECT status FROM vendas"_s), u"F"_s);
    // The key without the SAT id's "CFe": 44 digits, none cut off by the column.
    QCOMPARE(Outra(u"SELECT numFabricacao, numNF, chaveNFe REGEXP '^[0-9]{44}$' FROM movimentacao"_s),
             u"900004019:101:1"_s);
    QCOMPARE(fNovas, 1);
    QVERIFY(!fFech->CFeAceito());
  }

  void cartaoAprovadoCFeNaoEmitido_data()
  {
    QTest::addColumn<QStringList>("respostas"); // the SAT's replies to the first attempt
    QTest::newRow("SAT recusa") << QStringList{u"{sessao}|06010|1999|Erro de formatação: dados inválidos|||"_s};
    // The link to the SAT lost while sending and while asking for the session again.
    QTest::newRow("SAT sem resposta") << QStringList{u"SEMRESPOSTA"_s, u"SEMRESPOSTA"_s};
  }
  // The card approved, then no CF-e: F6 shows the card as paid and charges nothing again; the CF-e
  // issued on the retry declares the one approval, which alone is confirmed.
  void cartaoAprovadoCFeNaoEmitido()
  {
    QFETCH(QStringList, respostas);
    fCartao.Ligar({u"controle=000105"_s, u"cupom=VIA CLIENTE|CREDITO 20,00"_s});
    Nova();
    QStringList vistos;
    fFech->MostrarPagamento = [&](TPagamentoBalcao &p) {
      ++fDialogos;
      vistos << p.ValRec[0] + u'/' + p.ValRec[2] + (p.ValRecSomenteLeitura[2] ? u"/pago"_s : u""_s);
      ApoioCartao::PagarNoCredito(p, u"20,00"_s);
      return p.Pagar() == TPagamentoBalcao::TResultado::OK;
    };
    fSat.Roteiro(respostas + QStringList{u"VENDA"_s});
    fOp->Responder(IDYES); // pay
    fOp->Responder(IDNO);  // receipt
    fFech->Finalizar();
    QCOMPARE(Outra(u"SELECT status FROM vendas"_s), u"A"_s);
    QCOMPARE(fCartao.Cobrancas(), QStringList{u"TransacaoCartaoCreditoCompleta"_s});
    QCOMPARE(Outra(u"SELECT COUNT(*) FROM contas"_s), u"0"_s);

    fOp->Responder(IDYES);
    fOp->Responder(IDNO);
    fFech->Finalizar();
    QCOMPARE(vistos, (QStringList{u"20,00/0,00"_s, u"0,00/20,00/pago"_s}));
    QCOMPARE(Outra(u"SELECT COUNT(*) FROM vendas WHERE status = 'F'"_s), u"1"_s);
    QCOMPARE(fCartao.Cobrancas(), (QStringList{u"TransacaoCartaoCreditoCompleta"_s, u"ConfirmaCartaoCredito"_s,
                                               u"FinalizaTransacao"_s}));
    QCOMPARE(Outra(u"SELECT COUNT(*), MIN(NumeroControle), SUM(valor) FROM contas WHERE TipoIntegracao = 1"_s),
             u"1:000105:20"_s);
    QCOMPARE(fNovas, 1);
  }
};

VZ_TEST(TestFechamentoCFe)
#include "tst_FechamentoCFe.moc"
