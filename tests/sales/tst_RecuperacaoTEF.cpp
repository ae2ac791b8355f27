// A station killed while a card approval waits for its sale: the next start of the program settles
// the approval from what the database holds. A sale committed with its card line has its approval
// confirmed; a sale that never got committed has it undone; the operator is told either way.
#include "ApoioCartao.h"
#include "ApoioPagamento.h"
#include "payments/tef/TEFFactory.h"
#include "sales/FechamentoBalcao.h"
#include "sales/PagamentoBalcao.h"
#include "support/ApoioEstacoes.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QFile>
#include <QProcess>
#include <QTest>

#include <iostream>
#include <string>

using namespace vendas;

namespace {

const char *const kVariavelEstacaoTEF = "VZ_ESTACAO_TEF";
const QByteArray kPrefixoTEF = "VZESTACAO ";

bool EhEstacaoTEF() { return !qEnvironmentVariableIsEmpty(kVariavelEstacaoTEF); }

} // namespace

class TestRecuperacaoTEF : public QObject
{
  Q_OBJECT
  ApoioPagamento f;
  ApoioCartao fCartao;

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    if (!EhEstacaoTEF()) {
      f.PrepararFinalizacao();
      return;
    }
    // The station works on the program folder and database the test prepared.
    f.fCon = AbrirConexao(vztest::TestDb::Parametros(vztest::TestDb::NomeDoBanco()));
    ApoioFinalizacao::DadosDaEstacao();
    IdCaixaEstacao = 1;
    vz::SetFixedNow(QDateTime(QDate(2024, 5, 20), QTime(10, 30, 0)));
  }
  void cleanupTestCase()
  {
    fCartao.Desligar();
    if (!EhEstacaoTEF())
      f.EncerrarFinalizacao();
    else if (f.fCon.isValid())
      FecharConexao(f.fCon);
  }

  void reinicioAposQueda_data()
  {
    QTest::addColumn<QString>("caixa"); // the box at which the station is killed
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("cobrancas");
    QTest::addColumn<QString>("aviso");
    QTest::newRow("erro da NFC-e, venda gravada")
        << u"Ocorreu um erro ao emitir NFCe"_s << u"F"_s
        << QStringList{u"ConfirmaCartaoCredito"_s, u"FinalizaTransacao"_s}
        << u"A transação TEF 000105 de uma venda gravada foi confirmada."_s;
    QTest::newRow("antes de gravar a venda")
        << u"Deseja Imprimir o comprovante?"_s << QString() << QStringList{u"FinalizaTransacao"_s}
        << u"A transação TEF 000105 de uma venda não gravada foi desfeita."_s;
  }
  void reinicioAposQueda()
  {
    if (EhEstacaoTEF())
      QSKIP("Uma estação só vende.");
    QFETCH(QString, caixa);
    QFETCH(QString, status);
    QFETCH(QStringList, cobrancas);
    QFETCH(QString, aviso);
    f.LimparPagamento();
    f.Config(u"NFCe"_s, u"ativado"_s, u"True"_s);
    Confirmar(f.fCon);
    fCartao.Ligar({u"controle=000105"_s, u"cupom=VIA CLIENTE|CREDITO 25,00"_s});
    tef::SetTEFAtivo(nullptr);

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kVariavelEstacaoTEF), caixa);
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), {u"-vzclass"_s, u"TestRecuperacaoTEF"_s, u"estacao"_s});
    QVERIFY(p.waitForStarted());
    QCOMPARE(vztest::LinhaDaEstacao(p, kPrefixoTEF), caixa);
    // The station is killed with the box on its screen.
    p.kill();
    QVERIFY(p.waitForFinished());
    QCOMPARE(fCartao.Cobrancas(), QStringList{u"TransacaoCartaoCreditoCompleta"_s});
    QCOMPARE(f.Valor(u"SELECT COALESCE(MAX(status), '') FROM vendas"_s), status);

    // The next start of the program.
    fCartao.LimparChamadas();
    DialogosRoteiro::Guarda op;
    std::unique_ptr<tef::ATEF> d = tef::TTEFFactory::GetTTEF(f.fCon);
    QCOMPARE(fCartao.Cobrancas(), cobrancas);
    QCOMPARE(op->Textos({u"Mensagem"_s}), QStringList{aviso});
    QCOMPARE(d->GetTransacoesEfetuadas().Count(), 0);
    QVERIFY(!QFile::exists(ApoioCartao::Arquivo(u"ListaTransacoesEfetuadas.ini"_s)));
  }

  // Run by the test above in a process of its own: a sale of 25,00 paid by credit card, stopped at
  // the box the test names.
  void estacao()
  {
    if (!EhEstacaoTEF())
      QSKIP("Só roda como estação do teste de recuperação TEF.");
    const QString caixa = qEnvironmentVariable(kVariavelEstacaoTEF);
    tef::SetTEFAtivo(std::make_unique<tef::TDPOS>());
    DialogosRoteiro &op = DialogosRoteiro::Instalar();
    op.AoChamar = [caixa](const DialogosRoteiro::Chamada &c) {
      if (!c.texto.startsWith(caixa))
        return;
      vztest::ResponderAoTeste(kPrefixoTEF, caixa);
      std::string resto;
      while (std::getline(std::cin, resto)) {
      }
    };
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
    fech.MostrarPagamento = [](TPagamentoBalcao &p) {
      ApoioCartao::PagarNoCredito(p, u"25,00"_s);
      return p.Pagar() == TPagamentoBalcao::TResultado::OK;
    };
    op.Responder(IDYES); // pay
    op.Responder(IDNO);  // receipt
    fech.Finalizar();
    QFAIL("A estação não parou na caixa pedida.");
  }
};

VZ_TEST(TestRecuperacaoTEF)
#include "tst_RecuperacaoTEF.moc"
