// A counter sale paid by card through the card drivers over their stand-ins (the D-POS library's and
// the SiTef client's): nothing is charged for a sale the closing would refuse, and a card approved
// for a closing that then fails is undone, so that finishing the same sale again charges and
// confirms exactly one transaction.
#include "ApoioTEF.h"
#include "EmuladorSiTef.h"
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
  void Nova()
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
    fFech->MostrarPagamento = [](TPagamentoBalcao &p) {
      p.ValRec[0] = u"0"_s;
      p.ValRec[2] = u"100"_s;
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
};

VZ_TEST(TestCobrancaVenda)
#include "tst_CobrancaVenda.moc"
