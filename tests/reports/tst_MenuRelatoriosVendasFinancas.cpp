/*
 * Looks up ten menu entries by name and opens the screen each one points to. A row passes when the
 * target is registered, the window has the target's class and no dialog appeared. The fixture is
 * opened once for the whole class, so the rows share it.
 */
#include "ApoioRelatoriosVendasFinancas.h"
#include "shell/MenuPrincipal.h"

using namespace Qt::StringLiterals;

// The menu entries of the best-seller, daily sales, payment type, receivables, vehicle cost and
// payslip reports open their real screens, no stand-in.
class TestMenuRelatoriosVendasFinancas : public QObject
{
  Q_OBJECT
  ApoioRelatoriosVendas f;

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Criar();
    f.Abrir();
  }
  void cleanupTestCase()
  {
    f.Fechar();
    f.Destruir();
  }

  void abreATelaReal_data()
  {
    QTest::addColumn<QString>("item");
    for (const char *n : {"DezMaisProdutosVendirdos1", "CurvaABCdaVenda1", "ProdutosVendidosporDia1", "ServicosEmitidosNoDia1",
                          "VendasPorDia1", "Valoresporformadepagamento1", "ContasaReceberCobrana1", "DetalhesdaConta1",
                          "CustoporVeculo1", "ContraCheque1"})
      QTest::newRow(n) << QString::fromLatin1(n);
  }
  void abreATelaReal()
  {
    QFETCH(QString, item);
    const TItemMenu *m = ItemMenu(item);
    QVERIFY(m);
    QCOMPARE(m->Tipo, TTipoItemMenu::Tela);
    QVERIFY(TelaRegistrada(m->Alvo));
    DialogosRoteiro::Guarda op;
    QWidget *t = AbrirTela(m->Alvo);
    ApoioTelas::Processar();
    QVERIFY(t);
    // The placeholder type is ruled out separately from the class name, which must equal the
    // target.
    QVERIFY(!qobject_cast<TTelaProvisoria *>(t));
    QCOMPARE(QString::fromLatin1(t->metaObject()->className()), m->Alvo);
    QVERIFY(op->Chamadas().isEmpty());
    // Closes the screen and handles the pending events, so the next row does not start with this
    // window still open.
    t->close();
    ApoioTelas::Processar();
  }
};
VZ_TEST(TestMenuRelatoriosVendasFinancas)

#include "tst_MenuRelatoriosVendasFinancas.moc"
