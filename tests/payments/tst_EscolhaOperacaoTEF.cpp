#include "payments/tef/EscolhaOperacaoTEF.h"
#include "support/VzTest.h"

#include <QTest>

using namespace tef;

namespace {

using R = TEscolhaOperacaoTEF::TResultado;

QString Textos(const TEscolhaOperacaoTEF &e)
{
  QStringList t;
  for (const TOpcaoTEF &o : e.Opcoes())
    t << o.Texto;
  return t.join(u'|');
}

} // namespace

// The card dialog's rules without the dialog: what it offers and what a choice makes of it.
class TestEscolhaOperacaoTEF : public QObject
{
  Q_OBJECT
private slots:
  void opcoes_data()
  {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("parcelas");
    QTest::addColumn<bool>("comData");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("credit at sight") << int(ttCredito) << 1 << false << "1-À Vista";
    QTest::newRow("credit open") << int(ttCredito) << 0 << false << "1-À Vista|2-Financ. ADM|3-Financ. Loja";
    QTest::newRow("credit fixed instalments") << int(ttCredito) << 3 << false << "2-Financ. ADM|3-Financ. Loja";
    QTest::newRow("debit at sight") << int(ttDebito) << 1 << false << "1-À Vista";
    QTest::newRow("debit at sight dated") << int(ttDebito) << 1 << true << "1-À Vista|3-Pré-Datado";
    QTest::newRow("debit open") << int(ttDebito) << 0 << false << "1-À Vista|2-Parcelamento|3-Pré-Datado";
    QTest::newRow("debit fixed instalments") << int(ttDebito) << 2 << false << "2-Parcelamento";
    QTest::newRow("voucher") << int(ttVoucher) << 0 << false << "1-À Vista";
    QTest::newRow("private label") << int(ttPrivateLabel) << 4 << false << "1-À Vista";
  }
  void opcoes()
  {
    QFETCH(int, tipo);
    QFETCH(int, parcelas);
    QFETCH(bool, comData);
    QFETCH(QString, esperado);
    QCOMPARE(Textos(TEscolhaOperacaoTEF(TTipoTransacao(tipo), parcelas, comData, Currency::FromInt(100))), esperado);
  }

  void decidir_data()
  {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("preset");
    QTest::addColumn<bool>("comData");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<int>("linha");
    QTest::addColumn<int>("digitadas");
    QTest::addColumn<int>("resultado");
    QTest::addColumn<int>("operacao");
    QTest::addColumn<int>("qtde");
    QTest::addColumn<QString>("parcela");
    QTest::newRow("nothing chosen") << int(ttCredito) << 0 << false << "100" << -1 << 0 << int(R::SemEscolha) << int(toAV) << 1 << "0";
    QTest::newRow("instalments need two") << int(ttCredito) << 0 << false << "100" << 1 << 1 << int(R::PedirParcelas) << int(toAV) << 1 << "0";
    QTest::newRow("instalments from 10 reais") << int(ttCredito) << 0 << false << "9.99" << 2 << 2 << int(R::ValorMinimo) << int(toAV) << 1 << "0";
    QTest::newRow("exactly 10 reais") << int(ttCredito) << 0 << false << "10" << 1 << 3 << int(R::Pronta) << int(toFA) << 3 << "3.33";
    QTest::newRow("store financing") << int(ttCredito) << 0 << false << "100" << 2 << 3 << int(R::Pronta) << int(toFL) << 3 << "33.33";
    QTest::newRow("at sight") << int(ttCredito) << 0 << false << "100" << 0 << 0 << int(R::Pronta) << int(toAV) << 1 << "100";
    // The fixed count of the line: the list starts with financing and no count is asked.
    QTest::newRow("fixed count admin") << int(ttCredito) << 4 << false << "100" << 0 << 4 << int(R::Pronta) << int(toFA) << 4 << "25";
    QTest::newRow("debit instalments") << int(ttDebito) << 0 << false << "100" << 1 << 2 << int(R::Pronta) << int(toPA) << 2 << "50";
    QTest::newRow("debit pre-dated in instalments") << int(ttDebito) << 0 << false << "100" << 2 << 2 << int(R::Pronta) << int(toPA) << 2 << "50";
    QTest::newRow("debit pre-dated") << int(ttDebito) << 1 << true << "100" << 1 << 1 << int(R::Pronta) << int(toPD) << 1 << "100";
    QTest::newRow("voucher") << int(ttVoucher) << 0 << false << "50" << 0 << 0 << int(R::Pronta) << int(toAV) << 1 << "50";
    // The instalment amount exactly at two places: a third of 1000.10, and a half that goes to the even cent.
    QTest::newRow("thirds") << int(ttCredito) << 0 << false << "1000.10" << 1 << 3 << int(R::Pronta) << int(toFA) << 3 << "333.37";
    QTest::newRow("half cent to even") << int(ttDebito) << 0 << false << "20.25" << 1 << 2 << int(R::Pronta) << int(toPA) << 2 << "10.12";
    QTest::newRow("large amount") << int(ttCredito) << 0 << false << "900000000000000.03" << 1 << 2 << int(R::Pronta) << int(toFA) << 2 << "450000000000000.02";
  }
  void decidir()
  {
    QFETCH(int, tipo);
    QFETCH(int, preset);
    QFETCH(bool, comData);
    QFETCH(QString, valor);
    QFETCH(int, linha);
    QFETCH(int, digitadas);
    QFETCH(int, resultado);
    QFETCH(int, operacao);
    QFETCH(int, qtde);
    QFETCH(QString, parcela);
    const TEscolhaOperacaoTEF e(TTipoTransacao(tipo), preset, comData, Currency::Parse(valor));
    const auto d = e.Decidir(linha, digitadas);
    QCOMPARE(int(d.Resultado), resultado);
    if (d.Resultado != R::Pronta)
      return;
    QCOMPARE(int(d.Tipo), operacao);
    QCOMPARE(d.Parcelas, qtde);
    QCOMPARE(d.ValorParcela.ToString(), Currency::Parse(parcela).ToString());
  }
};
VZ_TEST(TestEscolhaOperacaoTEF)

#include "tst_EscolhaOperacaoTEF.moc"
