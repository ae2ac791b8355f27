#include "ApoioBalcao.h"
#include "core/Exceptions.h"
#include "platform/devices/LeitorBalanca.h"
#include "data/qmc/DtoVenda.h"
#include "foundation/Balanca.h"
#include "sales/EntradaManual.h"
#include "sales/LancamentoBalcao.h"
#include "support/VzTest.h"

#include <QSocketNotifier>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

using vendas::TBalancaACBr;

namespace {

// A scale at the far end of a pseudo-terminal: answers each ENQ with the frame it was given
// (nothing when the frame is empty), counting the requests.
class BalancaPty
{
public:
  BalancaPty()
  {
    fMestre = posix_openpt(O_RDWR | O_NOCTTY);
    if (fMestre >= 0 && grantpt(fMestre) == 0 && unlockpt(fMestre) == 0) {
      fEscravo = QString::fromLocal8Bit(ptsname(fMestre));
      fcntl(fMestre, F_SETFL, fcntl(fMestre, F_GETFL) | O_NONBLOCK);
      fAviso = std::make_unique<QSocketNotifier>(fMestre, QSocketNotifier::Read);
      QObject::connect(fAviso.get(), &QSocketNotifier::activated, [this] { Atender(); });
    }
  }
  ~BalancaPty()
  {
    fAviso.reset();
    if (fMestre >= 0)
      close(fMestre);
  }
  QString Escravo() const { return fEscravo; }
  QByteArray Resposta;
  int Pedidos = 0;

private:
  void Atender()
  {
    char buf[64];
    const ssize_t n = read(fMestre, buf, sizeof buf);
    for (ssize_t i = 0; i < n; ++i)
      if (buf[i] == 0x05) {
        ++Pedidos;
        if (!Resposta.isEmpty() && write(fMestre, Resposta.constData(), size_t(Resposta.size())) < 0)
          return;
      }
  }
  int fMestre = -1;
  QString fEscravo;
  std::unique_ptr<QSocketNotifier> fAviso;
};

QByteArray Quadro(const char *corpo) { return QByteArray("\x02") + corpo + "\x03"; }

void ConfigurarBalanca(int modelo, const QString &porta)
{
  TBalanca *b = TConfigIni::GetInstance()->Balanca();
  b->SetModelo(TBalancaModelo(modelo));
  b->SetPorta(porta);
  b->SetBaud(9600);
  b->SetData(8);
}

} // namespace

// The scale reader: statuses from readings and condition codes, the mirror into a weight box and
// a status label, and real readings over a serial line.
class TestBalanca : public QObject
{
  Q_OBJECT
  ApoioBalcao f;

private slots:
  void initTestCase()
  {
    f.Criar();
    // Readings over the line need a real (short) wait for the far end to answer.
    vz::SetWaitScale(0.05);
  }
  void cleanupTestCase()
  {
    vz::SetWaitScale(0);
    f.Destruir();
  }
  void init() { f.Preparar(); }

  void leitura_data()
  {
    QTest::addColumn<double>("peso");
    QTest::addColumn<int>("situacao");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("zero") << 0.0 << int(vendas::tsSemProduto) << "0" << "Coloque o produto sobre a Balança.";
    QTest::newRow("0,0004") << 0.0004 << int(vendas::tsOk) << "0,0004" << "Leitura Ok.";
    QTest::newRow("-0,5") << -0.5 << int(vendas::tsSemProduto) << "0" << "Coloque o produto sobre a Balança.";
    QTest::newRow("-1,7") << -1.7 << int(vendas::tsPesoInstavel) << "0" << "Peso Instável.";
    QTest::newRow("-2") << -2.0 << int(vendas::tsPesoNegativo) << "0" << "Peso Negativo.";
    QTest::newRow("-10") << -10.0 << int(vendas::tsSobrePeso) << "0" << "Sobrepeso.";
    QTest::newRow("-9") << -9.0 << int(vendas::tsSemComunicacao) << "0" << "Sem comunicação com a Balança.";
    QTest::newRow("1,25") << 1.25 << int(vendas::tsOk) << "1,25" << "Leitura Ok.";
  }
  void leitura()
  {
    QFETCH(double, peso);
    QFETCH(int, situacao);
    QFETCH(QString, texto);
    QFETCH(QString, mensagem);
    ConfigurarBalanca(balToledo, u"/dev/null-sem-porta"_s);
    TBalancaACBr *b = TBalancaACBr::GetInstance(true);
    QObject edit, label, item;
    label.setProperty("visible", true);
    b->SetEdit(&edit);
    b->SetLabel(&label, &item);
    b->AoLerPeso(peso);
    QCOMPARE(int(b->GetSituacao()), situacao);
    QCOMPARE(b->GetMensagem(), mensagem);
    QCOMPARE(edit.property("text").toString(), texto);
    QCOMPARE(label.property("text").toString(), mensagem);
    QCOMPARE(label.property("visible").toBool(), situacao != vendas::tsOk);
    QCOMPARE(item.property("visible").toBool(), situacao != vendas::tsOk);
    b->SetEdit(nullptr);
    b->SetLabel(nullptr, nullptr);
    b->AoLerPeso(3);
    QCOMPARE(b->GetPeso(), Currency::FromInt(3));
    QCOMPARE(edit.property("text").toString(), texto); // detached: left alone
  }

  void naoConfigurada()
  {
    ConfigurarBalanca(balNenhum, u"/dev/ttyS0"_s);
    TBalancaACBr *b = TBalancaACBr::GetInstance(true);
    b->AoLerPeso(2);
    b->Conectar();
    QCOMPARE(b->GetPeso(), Currency());
    QCOMPARE(int(b->GetSituacao()), int(vendas::tsNaoConfigurado));
    QCOMPARE(b->GetMensagem(), u"Balança não configurada."_s);
    QCOMPARE(TBalancaACBr::GetInstance(false), b);
    try {
      TBalancaACBr::Create();
    } catch (const Exception &e) {
      QCOMPARE(e.Message(), u"Para obter um TBalancaACBr invoque o método GetIntance"_s);
    }
  }

  void modelos()
  {
    QCOMPARE(balanca::QuantidadeModelos(), 33);
    QCOMPARE(balanca::NomeModelo(balToledo), u"balToledo"_s);
    QCOMPARE(balanca::NomeModelo(balMarte), u"balMarte"_s);
    QCOMPARE(balanca::NomeModelo(33), QString());
  }

  void serial_data()
  {
    QTest::addColumn<int>("modelo");
    QTest::addColumn<QByteArray>("resposta");
    QTest::addColumn<int>("situacao");
    QTest::addColumn<QString>("peso");
    QTest::newRow("gramas") << int(balToledo) << Quadro("01250") << int(vendas::tsOk) << "1.25";
    QTest::newRow("com ponto") << int(balFilizola) << Quadro("02.500") << int(vendas::tsOk) << "2.5";
    QTest::newRow("instável") << int(balToledo) << Quadro("IIIII") << int(vendas::tsPesoInstavel) << "-1";
    QTest::newRow("negativo") << int(balFilizola) << Quadro("NNNNN") << int(vendas::tsPesoNegativo) << "-2";
    QTest::newRow("sobrepeso") << int(balToledo) << Quadro("SSSSS") << int(vendas::tsSobrePeso) << "-10";
    QTest::newRow("prato vazio") << int(balToledo) << Quadro("00000") << int(vendas::tsSemProduto) << "0";
    QTest::newRow("silêncio") << int(balToledo) << QByteArray() << int(vendas::tsSemComunicacao) << "-9";
    QTest::newRow("lixo") << int(balToledo) << Quadro("0x2?5") << int(vendas::tsSemComunicacao) << "-9";
    QTest::newRow("quadro do outro modelo") << int(balToledo) << Quadro("02.500") << int(vendas::tsSemComunicacao) << "-9";
    QTest::newRow("modelo sem protocolo") << int(balUrano) << Quadro("01250") << int(vendas::tsSemComunicacao) << "-9";
  }
  void serial()
  {
    QFETCH(int, modelo);
    QFETCH(QByteArray, resposta);
    QFETCH(int, situacao);
    QFETCH(QString, peso);
    BalancaPty pty;
    QVERIFY(!pty.Escravo().isEmpty());
    pty.Resposta = resposta;
    ConfigurarBalanca(modelo, pty.Escravo());
    TBalancaACBr *b = TBalancaACBr::GetInstance(true);
    b->Conectar();
    b->LerPeso();
    QCOMPARE(int(b->GetSituacao()), situacao);
    QCOMPARE(b->GetPeso().ToString(), peso);
    QCOMPARE(pty.Pedidos, balanca::ModeloSuportado(modelo) ? 1 : 0);
    b->Desconectar();
  }

  void portaInexistente()
  {
    ConfigurarBalanca(balToledo, u"/dev/vz-balanca-inexistente"_s);
    TBalancaACBr *b = TBalancaACBr::GetInstance(true);
    try {
      b->Conectar();
      QFAIL("no error");
    } catch (const Exception &e) {
      QVERIFY2(e.Message().startsWith(u"TBalancaACBr.Conectar: "_s), qPrintable(e.Message()));
    }
    b->LerPeso();
    QCOMPARE(int(b->GetSituacao()), int(vendas::tsSemComunicacao));
  }

  // A product sold by weight entered by its code is weighed; a reading that is not a weight adds
  // nothing and shows the scale's message.
  void produtoPesado_data()
  {
    QTest::addColumn<QByteArray>("resposta");
    QTest::addColumn<QString>("qtde");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("pesado") << Quadro("00750") << "0.75" << "";
    QTest::newRow("instável") << Quadro("IIIII") << "" << "Peso Instável.";
    QTest::newRow("sem comunicação") << QByteArray() << "" << "Sem comunicação com a Balança.";
  }
  void produtoPesado()
  {
    QFETCH(QByteArray, resposta);
    QFETCH(QString, qtde);
    QFETCH(QString, mensagem);
    BalancaPty pty;
    pty.Resposta = resposta;
    ConfigurarBalanca(balToledo, pty.Escravo());
    TBalancaACBr *b = TBalancaACBr::GetInstance(true);
    b->Conectar();
    vendas::TVenda venda(f.fCon, vendas::TModoVenda::VendaBalcao);
    vendas::TLancamentoBalcao form(f.fCon, &venda, u"Venda Balcão"_s);
    form.VerificarCaixa = [] { return true; };
    form.Balanca = b;
    form.Carregar();
    form.QuantidadeTexto = u"5"_s; // the scale wins over the quantity field
    form.LancarCodigo(u"102"_s);
    QCOMPARE(f.fOp->Textos({u"Mensagem"_s}).join(u'|'), mensagem);
    if (qtde.isEmpty()) {
      QVERIFY(!form.Produto());
    } else {
      QVERIFY(form.Produto());
      QCOMPARE(form.QuantidadeTexto, u"0,75"_s);
      QVERIFY(form.ConfirmarQuantidade());
      QCOMPARE(venda.GetDados()->Itens().GetObject(0)->Qtde().ToString(), qtde);
    }
    b->Desconectar();
  }

  // The manual entry weighs a product sold by weight; an unstable reading leaves quantity 0, shows
  // the status, follows later readings, and cannot be confirmed.
  void entradaManualInstavel()
  {
    BalancaPty pty;
    pty.Resposta = Quadro("IIIII");
    ConfigurarBalanca(balToledo, pty.Escravo());
    TBalancaACBr *b = TBalancaACBr::GetInstance(true);
    b->Conectar();
    {
      vendas::TEntradaManual m(f.fCon, u"Adição manual"_s);
      m.Balanca = b;
      m.DefinirProduto(uEstoque::TEstoque::GetInstance(nullptr, f.fCon)->GetSaida(u"102"_s));
      QCOMPARE(m.Quantidade, u"0"_s);
      QCOMPARE(m.TextoBalanca, u"Peso Instável."_s);
      QVERIFY(m.BalancaVisivel);
      QVERIFY(!m.Confirmar());
      QCOMPARE(f.fOp->Ultima().texto, u"A quantidade deve ser MAIOR que zero."_s);
    }
    b->Desconectar();
  }
};

VZ_TEST(TestBalanca)
#include "tst_Balanca.moc"
