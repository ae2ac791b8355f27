// Finishing a counter sale with an NFC-e whose document cannot be written: the emission failure
// path with its question and texts, never a silent skip to the next step.
#include "ApoioPagamento.h"
#include "sales/FechamentoBalcao.h"
#include "sales/PagamentoBalcao.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QTest>

using namespace vendas;

class TestFechamentoNFCe : public QObject
{
  Q_OBJECT
  ApoioPagamento f;
  DialogosRoteiro *fOp = nullptr;

  QString Outra(const QString &sql)
  {
    QSqlDatabase outra = AbrirConexao(f.fDb.Parametros());
    const QString r = Linhas(outra, sql);
    FecharConexao(outra);
    return r;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.PrepararFinalizacao();
  }
  void cleanupTestCase() { f.EncerrarFinalizacao(); }
  void init()
  {
    f.LimparPagamento();
    f.Config(u"NFCe"_s, u"ativado"_s, u"True"_s);
    Confirmar(f.fCon);
    fOp = &DialogosRoteiro::Instalar();
  }
  void cleanup() { DialogosRoteiro::Desinstalar(); }

  void documentoNaoGravado_data()
  {
    QTest::addColumn<int>("resposta");
    QTest::addColumn<QString>("status");
    QTest::newRow("cancela") << int(IDYES) << u"C"_s;
    QTest::newRow("fica pendente") << int(IDNO) << u"F"_s;
  }
  void documentoNaoGravado()
  {
    QFETCH(int, resposta);
    QFETCH(QString, status);
    TVenda venda(f.fCon, TModoVenda::VendaBalcao);
    venda.NewVenda();
    venda.SetCliente(10);
    venda.SetVendedor(11);
    venda.AddItem(ItemVenda(1, "1", "25"));
    TLancamentoBalcao lanc(f.fCon, &venda, u"Venda Balcão"_s);
    TFechamentoBalcao fech(f.fCon, u"Venda Balcão"_s);
    fech.Venda = &venda;
    fech.Lancamento = &lanc;
    EmissorContado emissor;
    fech.ObterEmissor = [&] { return &emissor; };
    int novas = 0;
    fech.NovaVenda = [&](bool) { ++novas; };
    fech.MostrarPagamento = [](TPagamentoBalcao &p) { return p.Pagar() == TPagamentoBalcao::TResultado::OK; };
    fOp->Responder(IDYES); // pay
    fOp->Responder(IDNO);  // receipt
    fOp->Responder(resposta);
    fech.Finalizar();
    const QStringList textos = fOp->Textos({u"Mensagem"_s});
    const int i = textos.indexOf(QRegularExpression(u"^Ocorreu um erro ao emitir NFCe\\r.*\\rDeseja cancelar a operação\\?$"_s));
    QVERIFY2(i >= 0, qPrintable(textos.join(u" | "_s)));
    QVERIFY(textos.at(i).contains(u"TRaizXML.Salvar"_s));
    if (resposta == IDNO) {
      QCOMPARE(textos.last(), u"Vá em Estoque >> Saída no Estoque, para emitir o NFCe pendente."_s);
      QCOMPARE(Outra(u"SELECT stMov, tpNota FROM movimentacao"_s).section(u':', 0, 0), u"M"_s);
    }
    QCOMPARE(Outra(u"SELECT status FROM vendas"_s), status);
    QCOMPARE(emissor.Envios, 0);
    QCOMPARE(novas, 1);
    Executar(f.fCon, u"DELETE FROM movimentacao"_s);
    Confirmar(f.fCon);
  }
};

VZ_TEST(TestFechamentoNFCe)
#include "tst_FechamentoNFCe.moc"
