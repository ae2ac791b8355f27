#include "registers/PesquisaProduto.h"
#include "registers/RegrasCadastros.h"
#include "support/VzTest.h"

#include <algorithm>
#include <QTest>

namespace {

Currency M(const char *t) { return Currency::Parse(QString::fromLatin1(t)); }

} // namespace

// The register rules that need no window: colours, placeholders, payment codes and keys, the
// instalment schedule, the price query's search pattern and its sale simulation.
class TestRegrasCadastros : public QObject
{
  Q_OBJECT

private slots:
  void coresNosDoisSentidos_data()
  {
    QTest::addColumn<QVariant>("guardado");
    QTest::addColumn<qint64>("padrao");
    QTest::addColumn<QColor>("cor");
    QTest::newRow("red is the low byte") << QVariant(255) << CorWindowsPreto << QColor(255, 0, 0);
    QTest::newRow("blue is the high byte") << QVariant(16711680) << CorWindowsPreto << QColor(0, 0, 255);
    QTest::newRow("mixed") << QVariant(QStringLiteral("32896")) << CorWindowsPreto << QColor(128, 128, 0);
    QTest::newRow("empty text is black") << QVariant(QString()) << CorWindowsPreto << QColor(0, 0, 0);
    QTest::newRow("null highlight is white") << QVariant() << CorWindowsBranco << QColor(255, 255, 255);
    QTest::newRow("not a number is white") << QVariant(QStringLiteral("azul")) << CorWindowsBranco << QColor(255, 255, 255);
  }
  void coresNosDoisSentidos()
  {
    QFETCH(QVariant, guardado);
    QFETCH(qint64, padrao);
    QFETCH(QColor, cor);
    const qint64 lido = LerCorWindows(guardado, padrao);
    QCOMPARE(CorWindowsParaQt(lido), cor);
    QCOMPARE(CorQtParaWindows(cor), lido);
  }

  void posicaoLinhaColuna_data()
  {
    QTest::addColumn<int>("linha");
    QTest::addColumn<int>("coluna");
    QTest::addColumn<int>("posicao");
    QTest::newRow("start") << 0 << 0 << 0;
    QTest::newRow("inside the second line") << 1 << 2 << 8;
    QTest::newRow("end of the last line") << 2 << 3 << 15;
    QTest::newRow("column past its line") << 0 << 9 << -1;
    QTest::newRow("line that no longer exists") << 5 << 0 << -1;
  }
  void posicaoLinhaColuna()
  {
    QFETCH(int, linha);
    QFETCH(int, coluna);
    QFETCH(int, posicao);
    QCOMPARE(PosicaoLinhaColuna(QStringLiteral("ABCDE\nFGHIJ\nKLM"), linha, coluna), posicao);
  }

  void codigoTPag_data()
  {
    QTest::addColumn<QVariant>("guardado");
    QTest::addColumn<QString>("codigo");
    QTest::newRow("3 reads as 03") << QVariant(3) << "03";
    QTest::newRow("17 PIX") << QVariant(17) << "17";
    QTest::newRow("14 not in the list") << QVariant(14) << "01";
    QTest::newRow("null") << QVariant() << "01";
  }
  void codigoTPag()
  {
    QFETCH(QVariant, guardado);
    QFETCH(QString, codigo);
    QCOMPARE(CodigoTPag(guardado), codigo);
    const QString inicio = u'[' + codigo + QStringLiteral("] ");
    const QStringList itens = ItensTPag();
    QVERIFY(std::any_of(itens.cbegin(), itens.cend(), [&](const QString &i) { return i.startsWith(inicio); }));
  }

  void chavePix_data()
  {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("digitada");
    QTest::addColumn<QString>("guardada");
    QTest::newRow("phone without +55") << "T" << "11987654321" << "+5511987654321";
    QTest::newRow("phone with +55 and marks") << "T" << "+55(11)98765-4321" << "+5511987654321";
    QTest::newRow("phone without +55 keeps blanks") << "T" << "11 9876-5432" << "+5511 98765432";
    QTest::newRow("CPF") << "C" << "123.456.789-09" << "12345678909";
    QTest::newRow("CNPJ") << "C" << "12.345.678/0001-95" << "12345678000195";
    QTest::newRow("e-mail keeps its case") << "E" << "Caixa.Loja@Exemplo.com" << "Caixa.Loja@Exemplo.com";
    QTest::newRow("random as typed") << "A" << "a1-B2.c3" << "a1-B2.c3";
  }
  void chavePix()
  {
    QFETCH(QString, tipo);
    QFETCH(QString, digitada);
    QFETCH(QString, guardada);
    QCOMPARE(NormalizarChavePix(tipo, digitada), guardada);
  }

  void parcelasDoIntervalo_data()
  {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("parcelas");
    QTest::addColumn<QString>("depois");
    QTest::newRow("empty") << "" << 0 << "";
    QTest::newRow("three") << "30\\60\\90" << 3 << "30\\60\\90";
    QTest::newRow("trailing then leading") << "\\30\\60\\" << 2 << "30\\60";
    QTest::newRow("one positive") << "45" << 1 << "45";
    QTest::newRow("zero") << "0" << 0 << "0";
    QTest::newRow("not a whole number") << "3.5" << 0 << "3.5";
  }
  void parcelasDoIntervalo()
  {
    QFETCH(QString, texto);
    QFETCH(int, parcelas);
    QFETCH(QString, depois);
    QCOMPARE(QtdeParcelasIntervalo(texto), parcelas);
    QCOMPARE(texto, depois);
    QString padrao = IntervaloPadrao(parcelas);
    QCOMPARE(QtdeParcelasIntervalo(padrao), parcelas);
  }

  void padraoBusca_data()
  {
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("padrao");
    QTest::newRow("two words") << " pizza  grande " << "%pizza%%grande%";
    QTest::newRow("empty") << "" << "%%";
    QTest::newRow("LIKE's characters") << "50%_a\\b" << "%50\\%\\_a\\\\b%";
    QTest::newRow("quotes stay text") << "' OR 1=1 --" << "%'%OR%1=1%--%";
  }
  void padraoBusca()
  {
    QFETCH(QString, digitado);
    QFETCH(QString, padrao);
    QCOMPARE(pesquisaproduto::PadraoBusca(digitado), padrao);
  }

  void nomeColunaTamanho()
  {
    QCOMPARE(pesquisaproduto::NomeColunaTamanho(QStringLiteral(" Média (8 fatias) ")), QStringLiteral("Média_8_fatias"));
    const QString sql = pesquisaproduto::MontarConsulta(nullptr).join(u'\n');
    for (int i = 1; i <= pesquisaproduto::QtdeSlotsBusca; ++i)
      QVERIFY(sql.contains(QStringLiteral("LIKE :busca") + QString::number(i)));
    QVERIFY(!sql.contains(QLatin1String("%%")));
  }

  void simulacao_data()
  {
    QTest::addColumn<QString>("preco");
    QTest::addColumn<QString>("qtde");
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<bool>("liberada");
    QTest::addColumn<QString>("pDesc");
    QTest::addColumn<QString>("intervalo");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("valorEntrada");
    QTest::addColumn<int>("parcelas");
    QTest::addColumn<QString>("parcela");
    // Plan: minimum entry 10 %.
    QTest::newRow("three intervals") << "100" << "3" << "0" << false << "0" << "30\\60\\90" << "300" << "30" << 3 << "90";
    QTest::newRow("larger entry without release") << "100" << "1" << "50" << false << "0" << "30" << "100" << "10" << 1 << "90";
    QTest::newRow("released entry") << "100" << "1" << "50" << true << "0" << "30\\30" << "100" << "50" << 2 << "25";
    QTest::newRow("discount half goes to even") << "10.10" << "1" << "0" << false << "5" << "" << "9.6" << "0.96" << 0 << "0";
    QTest::newRow("trailing separator counts") << "90" << "1" << "0" << false << "0" << "30\\" << "90" << "9" << 2 << "40.5";
  }
  void simulacao()
  {
    QFETCH(QString, preco);
    QFETCH(QString, qtde);
    QFETCH(QString, entrada);
    QFETCH(bool, liberada);
    QFETCH(QString, pDesc);
    QFETCH(QString, intervalo);
    QFETCH(QString, total);
    QFETCH(QString, valorEntrada);
    QFETCH(int, parcelas);
    QFETCH(QString, parcela);
    pesquisaproduto::TEntradaSimulacao e;
    e.Preco = Currency::Parse(preco);
    e.Qtde = Currency::Parse(qtde);
    e.Entrada = Currency::Parse(entrada);
    e.EntradaLiberada = liberada;
    e.PDesconto = Currency::Parse(pDesc);
    e.Plano.EntradaMin = M("10");
    e.Plano.Intervalo = intervalo;
    const auto r = pesquisaproduto::Simular(e);
    QVERIFY(r);
    QCOMPARE(r->Total, Currency::Parse(total));
    QCOMPARE(r->Entrada, Currency::Parse(valorEntrada));
    QCOMPARE(r->Parcelas, parcelas);
    QCOMPARE(r->Parcela, Currency::Parse(parcela));
  }

  void semBaseNadaMuda()
  {
    pesquisaproduto::TEntradaSimulacao e;
    e.Preco = Currency();
    e.Qtde = M("2");
    QVERIFY(!pesquisaproduto::Simular(e));
    e.Preco = M("5");
    e.Qtde = Currency();
    QVERIFY(!pesquisaproduto::Simular(e));
    QVERIFY(!pesquisaproduto::PercentualDoValor(M("1"), Currency()));
    QCOMPARE(*pesquisaproduto::PercentualDoValor(M("1"), M("3")), M("33.333"));
    QCOMPARE(pesquisaproduto::NumeroSimples(M("12.500")), QStringLiteral("12,5"));
  }

  void senhaDeLiberacao()
  {
    QVERIFY(pesquisaproduto::SenhaConfere(QString(), QString()));
    QVERIFY(pesquisaproduto::SenhaConfere(QStringLiteral("qualquer"), QString()));
    QVERIFY(pesquisaproduto::SenhaConfere(QStringLiteral("1234"), QStringLiteral("1234")));
    QVERIFY(!pesquisaproduto::SenhaConfere(QStringLiteral("123"), QStringLiteral("1234")));
  }
};
VZ_TEST(TestRegrasCadastros)

#include "tst_RegrasCadastros.moc"
