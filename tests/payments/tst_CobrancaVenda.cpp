// A counter sale paid by card through the card drivers over their stand-ins (the D-POS library's and
// the SiTef client's): nothing is charged for a sale the closing would refuse, and a card approved
// for a closing that then fails is undone, so that finishing the same sale again charges and
// confirms exactly one transaction.
#include "ApoioTEF.h"
#include "EmuladorSiTef.h"
#include "books/ServidorHttpTeste.h"
#include "foundation/Configuracoes.h"
#include "payments/pix/Pix.h"
#include "payments/tef/DPOS.h"
#include "payments/tef/SITEF.h"
#include "sales/ApoioPagamento.h"
#include "sales/FechamentoBalcao.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QTest>

using namespace vendas;

class TestCobrancaVenda : public QObject
{
  Q_OBJECT
  ApoioPagamento f;
  ApoioTEF fApoioTef;
  EmuladorSiTef *fEmulador = nullptr;
  bool fSiTef = false;
  DialogosRoteiro *fOp = nullptr;
  std::unique_ptr<TVenda> fVenda;
  std::unique_ptr<TLancamentoBalcao> fLanc;
  std::unique_ptr<TFechamentoBalcao> fFech;
  int fCobrancas = 0;
  // What happens right after the card is approved (another station's change).
  std::function<void()> fAposAprovar;

  QString Outra(const QString &sql)
  {
    QSqlDatabase outra = AbrirConexao(f.fDb.Parametros());
    const QString r = Linhas(outra, sql);
    FecharConexao(outra);
    return r;
  }
  void ProdutoSemCstIpi(bool sem)
  {
    QSqlDatabase outra = AbrirConexao(f.fDb.Parametros());
    QVERIFY(Executar(outra, sem ? u"UPDATE produtos SET cstIPI = NULL WHERE idProduto = 1"_s
                                : u"UPDATE produtos SET cstIPI = '99' WHERE idProduto = 1"_s));
    QVERIFY(outra.commit());
    FecharConexao(outra);
  }

  // The station's driver over its stand-in, TEF switched on.
  void LigarDriver()
  {
    fApoioTef.Preparar(fSiTef ? 1 : 0);
    TConfigIni::GetInstance()->SetIdCaixa(1);
    TConfigIni::GetInstance()->SetImpComprovante(false);
    if (fSiTef) {
      fiscaldev::SetFabricaComponenteTEF([this] {
        auto e = std::make_unique<EmuladorSiTef>();
        fEmulador = e.get();
        return e;
      });
      auto d = std::make_unique<tef::TSITEF>(f.fCon);
      QVERIFY(d->InicializaDia());
      tef::SetTEFAtivo(std::move(d));
    } else {
      fApoioTef.InstalarBiblioteca();
      tef::SetTEFAtivo(std::make_unique<tef::TDPOS>());
    }
  }
  // What the card network saw: transactions made (T), confirmed (C and the control number) and
  // finished without confirmation (F, which undoes whatever is not confirmed).
  QString Rede() const
  {
    if (fSiTef)
      return u"feitas=%1 confirmadas=%2 desfeitas=%3"_s.arg(fCobrancas).arg(fEmulador->Confirmadas).arg(
          fEmulador->Canceladas);
    QStringList r;
    for (const QString &c : fApoioTef.Chamadas()) {
      const QString e = c.section(u'|', 0, 0);
      if (e == u"TransacaoCartaoCreditoCompleta")
        r << u"T"_s;
      else if (e == u"ConfirmaCartaoCredito")
        r << u"C:"_s + c.section(u'|', 1, 1).trimmed();
      else if (e == u"FinalizaTransacao")
        r << u"F"_s;
    }
    return r.join(u' ');
  }

  // A sale of 100,00 of product 1, paid by credit card; the payment dialog as the TEF dialog would
  // run it, each approval with the next control number.
  void Nova(int slot = 2)
  {
    fVenda = std::make_unique<TVenda>(f.fCon, TModoVenda::VendaBalcao);
    fVenda->NewVenda();
    fVenda->SetVendedor(11);
    fVenda->AddItem(ItemVenda(1, "1", "100"));
    fLanc = std::make_unique<TLancamentoBalcao>(f.fCon, fVenda.get(), u"Venda Balcão"_s);
    fFech = std::make_unique<TFechamentoBalcao>(f.fCon, u"Venda Balcão"_s);
    fFech->Venda = fVenda.get();
    fFech->Lancamento = fLanc.get();
    fFech->NovaVenda = [this](bool) { fVenda->NewVenda(); };
    fFech->PrepararPagamento = [this](TPagamentoBalcao &p) {
      p.DialogoTEF = [this](const TPedidoTEF &pd) -> std::optional<Currency> {
        ++fCobrancas;
        if (!fSiTef)
          fApoioTef.Roteiro({u"controle=%1"_s.arg(fCobrancas, 6, 10, QChar(u'0'))});
        tef::TTransacao t;
        t.NomeFormaPG = pd.NomeFormaPG;
        t.Tipo = static_cast<tef::TTipoTransacao>(pd.TipoCartao);
        t.Valor = pd.Valor;
        t.NumeroParcelas = pd.QtdeParcelas;
        if (!tef::TEFAtivo()->EfetuaTransacao(t))
          return std::nullopt;
        if (fAposAprovar)
          fAposAprovar();
        return tef::TEFAtivo()->GetDesconto();
      };
    };
    fFech->MostrarPagamento = [slot](TPagamentoBalcao &p) {
      p.ValRec[0] = u"0"_s;
      p.ValRec[slot] = u"100"_s;
      return p.Pagar() == TPagamentoBalcao::TResultado::OK;
    };
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.PrepararFinalizacao();
  }
  void cleanupTestCase()
  {
    tef::SetTEFAtivo(nullptr);
    fiscaldev::SetFabricaComponenteTEF(nullptr);
    fApoioTef.Encerrar();
    f.EncerrarFinalizacao();
  }
  void init()
  {
    f.LimparPagamento();
    ProdutoSemCstIpi(false);
    fOp = &DialogosRoteiro::Instalar();
    fCobrancas = 0;
    fAposAprovar = nullptr;
  }
  void cleanup()
  {
    fFech.reset();
    fLanc.reset();
    fVenda.reset();
    DialogosRoteiro::Desinstalar();
    tef::SetTEFAtivo(nullptr);
    fiscaldev::SetFabricaComponenteTEF(nullptr);
    fEmulador = nullptr;
    fApoioTef.Encerrar();
  }

  void recusadaAntesDeCobrar_data()
  {
    QTest::addColumn<bool>("sitef");
    QTest::addColumn<QString>("rede");
    QTest::newRow("D-POS") << false << u"T C:000001 F"_s;
    QTest::newRow("SiTef") << true << u"feitas=1 confirmadas=1 desfeitas=0"_s;
  }
  // The product lacks its tax code: the closing refuses the sale before the card is asked for.
  // Once the product is fixed, F6 charges and confirms one transaction.
  void recusadaAntesDeCobrar()
  {
    QFETCH(bool, sitef);
    QFETCH(QString, rede);
    fSiTef = sitef;
    LigarDriver();
    ProdutoSemCstIpi(true);
    Nova();
    fOp->Responder(IDYES); // Deseja pagar?
    fFech->Finalizar();
    QCOMPARE(fCobrancas, 0);
    QVERIFY2(fOp->Ultima().texto.startsWith(u"Informe o CST IPI do produto 1 - "_s), qPrintable(fOp->Ultima().texto));
    QCOMPARE(Outra(u"SELECT COUNT(*) FROM vendas"_s), u"0"_s);

    ProdutoSemCstIpi(false);
    fOp->Responder(IDYES); // Deseja pagar?
    fOp->Responder(IDNO);  // receipt not printed
    fFech->Finalizar();
    QCOMPARE(Rede(), rede);
    QCOMPARE(Outra(u"SELECT COUNT(*), MIN(status) FROM vendas"_s), u"1:F"_s);
    QCOMPARE(Outra(u"SELECT COUNT(*), SUM(valor) FROM contas"_s), u"1:100"_s);
  }

  void falhaDepoisDaAprovacao_data()
  {
    QTest::addColumn<bool>("sitef");
    QTest::addColumn<QString>("rede");
    QTest::newRow("D-POS") << false << u"T F T C:000002 F"_s;
    QTest::newRow("SiTef") << true << u"feitas=2 confirmadas=1 desfeitas=1"_s;
  }
  // Another station empties the product's tax code while the card is being approved: the closing
  // fails, the approved card is undone (never confirmed), and the retry confirms only its own.
  void falhaDepoisDaAprovacao()
  {
    QFETCH(bool, sitef);
    QFETCH(QString, rede);
    fSiTef = sitef;
    LigarDriver();
    Nova();
    fAposAprovar = [this] { ProdutoSemCstIpi(true); };
    fOp->Responder(IDYES); // Deseja pagar?
    fOp->Responder(IDNO);  // receipt not printed
    fFech->Finalizar();
    QCOMPARE(fCobrancas, 1);
    QVERIFY2(fOp->Ultima().texto.startsWith(u"Informe o CST IPI do produto 1 - "_s), qPrintable(fOp->Ultima().texto));
    QCOMPARE(Outra(u"SELECT COUNT(*) FROM vendas"_s), u"0"_s);
    QCOMPARE(tef::TEFAtivo()->GetTransacoesEfetuadas().Count(), 0);

    fAposAprovar = nullptr;
    ProdutoSemCstIpi(false);
    fOp->Responder(IDYES);
    fOp->Responder(IDNO);
    fFech->Finalizar();
    QCOMPARE(Rede(), rede);
    QCOMPARE(Outra(u"SELECT COUNT(*), MIN(status) FROM vendas"_s), u"1:F"_s);
    QCOMPARE(Outra(u"SELECT COUNT(*), SUM(valor) FROM contas"_s), u"1:100"_s);
  }

  // A card paid on a POS machine, or a dynamic PIX code asked of the PIX web service (a local
  // server), cannot be undone from here: when the closing then fails, the payment stays with the
  // sale, and finishing the same sale again uses it instead of charging the customer a second time.
  void posEPixDepoisDaAprovacao_data()
  {
    QTest::addColumn<bool>("pix");
    QTest::addColumn<bool>("conexaoPerdida");
    QTest::newRow("POS, produto alterado") << false << false;
    QTest::newRow("POS, conexão perdida") << false << true;
    QTest::newRow("PIX, produto alterado") << true << false;
    QTest::newRow("PIX, conexão perdida") << true << true;
  }
  void posEPixDepoisDaAprovacao()
  {
    QFETCH(bool, pix);
    QFETCH(bool, conexaoPerdida);
    ServidorHttpTeste servidor;
    QVERIFY(servidor.Iniciar());
    servidor.AoReceber = [&servidor](const ServidorHttpTeste::Requisicao &) {
      servidor.Enfileirar(200, R"({"data":{"qrcode":"codigo-dinamico"}})");
    };
    QVERIFY(Executar(f.fCon, u"UPDATE tipo_pg SET tpPix = 'D', chavePix = 'chave@pix' WHERE codTipoPg = '17'"_s));
    QVERIFY(Executar(f.fCon, u"DELETE FROM bandeiras_taxas"_s));
    QVERIFY(Executar(f.fCon, u"INSERT INTO maquineta_pos (idMaquinetaPOS, descricao, adquirente) VALUES (1, 'Balcão', "
                             "'REDE X')"_s));
    QVERIFY(Executar(f.fCon, u"INSERT INTO bandeiras_taxas (idMaquinetaPOS, idBandeira) VALUES (1, 3)"_s));
    SetConfig(u"PIX"_s, u"Endereco"_s, servidor.Endereco(), f.fCon, true);
    Nova(pix ? 5 : 2);
    fFech->PrepararPagamento = [this](TPagamentoBalcao &p) {
      p.DialogoPOS = [this](const TPedidoPOS &pd) -> std::optional<TRespostaPOS> {
        ++fCobrancas;
        TRespostaPOS r;
        r.IdMaquineta = 1;
        r.Bandeira = 3;
        r.NSU = u"NSU-%1"_s.arg(fCobrancas);
        r.CodigoAutorizacao = u"AUT-%1"_s.arg(fCobrancas);
        r.Adquirente = u"REDE X"_s;
        if (pd.Valor != Currency::FromInt(100))
          return std::nullopt;
        if (fAposAprovar)
          fAposAprovar();
        return r;
      };
      p.DialogoPIX = [this](const TFormaPgtoDto &linha) {
        ++fCobrancas;
        const pix::TPix cobranca(linha, f.fCon);
        if (cobranca.TextoQrCode() != u"codigo-dinamico")
          return false;
        if (fAposAprovar)
          fAposAprovar();
        return true;
      };
    };
    if (conexaoPerdida)
      fAposAprovar = [this] {
        const qint64 sessao = IdSessaoServidor(f.fCon);
        QSqlDatabase outra = AbrirConexao(f.fDb.Parametros());
        QVERIFY(Executar(outra, u"KILL CONNECTION %1"_s.arg(sessao)));
        FecharConexao(outra);
      };
    else
      fAposAprovar = [this] { ProdutoSemCstIpi(true); };
    fOp->Responder(IDYES); // Deseja pagar?
    fOp->Responder(IDNO);  // receipt not printed
    try {
      fFech->Finalizar();
      QVERIFY(!conexaoPerdida);
      QVERIFY2(fOp->Ultima().texto.startsWith(u"Informe o CST IPI do produto 1 - "_s),
               qPrintable(fOp->Ultima().texto));
    } catch (const std::exception &e) {
      // The session is gone by the next statement after the approval: the payment stops there.
      QVERIFY2(conexaoPerdida, e.what());
      QVERIFY2(QString::fromUtf8(e.what()).contains(u"A conexão com o servidor foi perdida"_s), e.what());
    }
    QCOMPARE(fCobrancas, 1);
    QCOMPARE(Outra(u"SELECT COUNT(*) FROM vendas"_s), u"0"_s);

    fAposAprovar = nullptr;
    ProdutoSemCstIpi(false);
    fOp->Limpar();
    fOp->Responder(IDYES);
    fOp->Responder(IDNO);
    fFech->Finalizar();
    QCOMPARE(fCobrancas, 1);
    QCOMPARE(servidor.Requisicoes.size(), pix ? 1 : 0);
    QCOMPARE(Outra(u"SELECT COUNT(*), MIN(status) FROM vendas"_s), u"1:F"_s);
    QCOMPARE(Outra(u"SELECT COUNT(*), SUM(valor), MIN(codTipoPg) FROM contas"_s),
             pix ? u"1:100:17"_s : u"1:100:03"_s);
    if (!pix)
      QCOMPARE(Outra(u"SELECT NumeroAutorizacaoRede FROM contas"_s), u"AUT-1"_s);
  }
};

VZ_TEST(TestCobrancaVenda)
#include "tst_CobrancaVenda.moc"
