#include "core/Dialogos.h"
#include "foundation/OperadorLogado.h"
#include "foundation/ParametrosTela.h"
#include "shell/MenuPrincipal.h"
#include "support/VzTest.h"

#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

// The set-up step of the main menu's items without a window: the screen parameters it sets, and
// what it decides when a screen it guards is open (bring that one up, or say why nothing opens).
class TestPreparoItemMenu : public QObject
{
  Q_OBJECT
  QSet<QString> fAbertas;

  TPreparoItem Preparar(const QString &nome)
  {
    return PrepararItemMenu(nome, [this](const QString &classe) { return fAbertas.contains(classe); });
  }

private slots:
  void init()
  {
    fAbertas.clear();
    IdOperadorLogado = u"1"_s;
    TipoContaAtual.clear();
    ModoMovTela.clear();
    RelatorioContasPagas = false;
    ServicoSaidaTela = false;
  }
  void cleanup() { IdOperadorLogado.clear(); }

  void parametros_data()
  {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("tipoConta");
    QTest::addColumn<bool>("pagas");
    QTest::addColumn<QString>("modo");
    QTest::addColumn<bool>("saida");
    QTest::newRow("payables list") << u"ContasaPagar1"_s << u"D"_s << false << QString() << false;
    QTest::newRow("receivables list") << u"ContasaReceber1"_s << u"C"_s << false << QString() << false;
    QTest::newRow("paid report") << u"Pagas1"_s << u"D"_s << true << QString() << false;
    QTest::newRow("received report") << u"Recebidas1"_s << u"C"_s << true << QString() << false;
    QTest::newRow("stock exit") << u"SadanoEstoqu1"_s << QString() << false << u"S"_s << false;
    QTest::newRow("services out") << u"SaidaDeServicos1"_s << QString() << false << QString() << true;
  }
  void parametros()
  {
    QFETCH(QString, item);
    QFETCH(QString, tipoConta);
    QFETCH(bool, pagas);
    QFETCH(QString, modo);
    QFETCH(bool, saida);
    const TPreparoItem p = Preparar(item);
    QVERIFY(p.Abrir);
    QVERIFY(p.Mensagem.isEmpty());
    QCOMPARE(TipoContaAtual, tipoConta);
    QCOMPARE(RelatorioContasPagas, pagas);
    QCOMPARE(ModoMovTela, modo);
    QCOMPARE(ServicoSaidaTela, saida);
  }

  void telaAberta_data()
  {
    QTest::addColumn<QString>("aberta");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("ativar");
    QTest::newRow("accounts list stays") << u"TlstContas"_s << u"ContasaReceber1"_s << QString() << u"TlstContas"_s;
    QTest::newRow("accounts report") << u"TrptContas"_s << u"Pagas1"_s << QString() << QString();
    QTest::newRow("stock") << u"TlstMovimentacaoNFe"_s << u"EntradanoEstoque1"_s
                           << u"Uma janela do estoque já está aberta."_s << QString();
    QTest::newRow("services") << u"TlstServicos"_s << u"EntradaDeServicos1"_s << u"Uma janela do serviço já está aberta."_s
                              << QString();
    QTest::newRow("occupation") << u"TfrmVendaBalcao"_s << u"Ocupacao1"_s
                                << u"Feche a tela de venda balcão antes de abrir a ocupação."_s << QString();
  }
  void telaAberta()
  {
    QFETCH(QString, aberta);
    QFETCH(QString, item);
    QFETCH(QString, mensagem);
    QFETCH(QString, ativar);
    fAbertas.insert(aberta);
    const TPreparoItem p = Preparar(item);
    QVERIFY(!p.Abrir);
    QCOMPARE(p.Mensagem, mensagem);
    QCOMPARE(p.Estilo, mensagem.isEmpty() ? 0 : int(MB_ICONINFORMATION));
    QCOMPARE(p.Ativar, ativar);
    // Nothing set for a screen that does not open.
    QCOMPARE(TipoContaAtual, QString());
    QCOMPARE(ModoMovTela, QString());
    QCOMPARE(ServicoSaidaTela, false);
  }

  void semOperador()
  {
    IdOperadorLogado.clear();
    const TPreparoItem p = Preparar(u"Baixaporretornobancrio1"_s);
    QVERIFY(!p.Abrir);
    QCOMPARE(p.Mensagem, u"Não Existe nenhum Operador Cadastrado!"_s);
    QCOMPARE(p.Estilo, int(MB_ICONERROR));
    IdOperadorLogado = u"1"_s;
    QVERIFY(Preparar(u"Baixaporretornobancrio1"_s).Abrir);
    QVERIFY(Preparar(u"Ocupacao1"_s).Abrir);
  }
};

VZ_TEST(TestPreparoItemMenu)
#include "tst_PreparoItemMenu.moc"
