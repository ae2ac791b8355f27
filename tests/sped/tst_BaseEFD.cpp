#include "core/Cp1252.h"
#include "core/Datas.h"
#include "core/Exceptions.h"
#include "sped/Bloco9.h"
#include "sped/BlocoE.h"
#include "sped/BlocosVazios.h"
#include "stock/RegrasProduto.h"
#include "support/VzTest.h"

#include <QSqlDatabase>
#include <QTest>
#include <clocale>

using namespace Qt::StringLiterals;
using efd::TBaseEFD;

namespace {

// A connection object that is never opened: enough for the blocks that read nothing.
QSqlDatabase ConexaoFechada()
{
  static const QString nome = u"sped_fechada"_s;
  return QSqlDatabase::contains(nome) ? QSqlDatabase::database(nome, false)
                                      : QSqlDatabase::addDatabase(u"QMYSQL"_s, nome);
}

} // namespace

// Field writers, error lines, the file encoding and block 9, without a database.
class TestCamposEFD : public QObject
{
  Q_OBJECT

private slots:
  void initTestCase()
  {
    // Whatever the process locale, the file keeps the decimal comma.
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(QLocale::c());
  }

  void campos_data()
  {
    QTest::addColumn<QString>("obtido");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("barra vira espaço") << TBaseEFD::GetStrEFD(u"A|B"_s) << u"A B|"_s;
    QTest::newRow("telefone") << TBaseEFD::GetStrEFD(u" (85) 3222-1111 "_s) << u"85 32221111|"_s;
    QTest::newRow("hífen entre espaços") << TBaseEFD::GetStrEFD(u"a - x"_s) << u"a  x|"_s;
    QTest::newRow("CNPJ") << TBaseEFD::GetStrEFD(u"11.222.333/0001-81"_s) << u"11222333000181|"_s;
    QTest::newRow("texto vazio") << TBaseEFD::GetStrEFD(QString()) << u"|"_s;
    QTest::newRow("texto ausente") << TBaseEFD::GetStrEFD(u"ABC"_s, false) << u"|"_s;
    QTest::newRow("12,5 com 2") << TBaseEFD::GetStrEFD(Currency::Parse(u"12.5"_s), 2) << u"12,50|"_s;
    QTest::newRow("1,2346 com 3") << TBaseEFD::GetStrEFD(Currency::Parse(u"1.2346"_s), 3) << u"1,235|"_s;
    QTest::newRow("negativo") << TBaseEFD::GetStrEFD(Currency::Parse(u"-1.5"_s), 2) << u"-1,50|"_s;
    QTest::newRow("meio sobe") << TBaseEFD::GetStrEFD(Currency::Parse(u"0.125"_s), 2) << u"0,13|"_s;
    QTest::newRow("milhar sem separador") << TBaseEFD::GetStrEFD(Currency::Parse(u"1234567.891"_s), 2)
                                          << u"1234567,89|"_s;
    QTest::newRow("moeda ausente") << TBaseEFD::GetStrEFD(Currency::Parse(u"3"_s), 2, false) << u"|"_s;
    QTest::newRow("inteiro") << TBaseEFD::GetStrEFD(qint64(-42)) << u"-42|"_s;
    QTest::newRow("variante") << TBaseEFD::GetStrEFD(QVariant(u"a|b-c"_s)) << u"a|b-c|"_s;
    QTest::newRow("variante nula") << TBaseEFD::GetStrEFD(QVariant()) << u"|"_s;
    QTest::newRow("data zero") << TBaseEFD::GetStrEFD(DataZero(), efd::kFormatoData) << u"30121899|"_s;
    QTest::newRow("mês e ano") << TBaseEFD::GetStrEFD(QDate(2021, 3, 7), u"MMyyyy"_s) << u"032021|"_s;
    QTest::newRow("data ausente") << TBaseEFD::GetStrEFD(QDate(2021, 3, 7), efd::kFormatoData, false) << u"|"_s;
  }
  void campos()
  {
    QFETCH(QString, obtido);
    QFETCH(QString, esperado);
    QCOMPARE(obtido, esperado);
  }

  void linhaDeErro()
  {
    efd::TBlocoB b(ConexaoFechada());
    b.AdicionarErro(u"K200"_s, QString(), u"Informe as IDs dos produtos no registro 0200"_s);
    b.AdicionarErro(u"C100"_s, u"1234567890123"_s, u"longa"_s);
    QCOMPARE(b.GetErros(), (QStringList{u"K200:              - Informe as IDs dos produtos no registro 0200"_s,
                                        u"C100: 1234567890123 - longa"_s}));
  }

  void semConector()
  {
    try {
      efd::TBlocoB b{QSqlDatabase()};
      QFAIL("sem exceção");
    } catch (const Exception &e) {
      QCOMPARE(e.Message(), u"Informe um conector."_s);
    }
  }

  void blocoVazio()
  {
    efd::TBlocoG g(ConexaoFechada());
    QCOMPARE(QStringList(g.GetStrings()), (QStringList{u"|G001|1|"_s, u"|G990|2|"_s}));
    // Asked again, the block starts afresh.
    QCOMPARE(g.GetStrings().size(), 2);
  }

  void latin1()
  {
    const QByteArray b = ParaLatin1(u"Açaí “bom” – ‘x’… 😀 €"_s);
    QCOMPARE(b, QByteArray("A\xE7" "a\xED \"bom\" - 'x'... ? ?"));
    QCOMPARE(ParaLatin1(u"\u0085"_s), QByteArray("?"));
  }

  void unidades()
  {
    QCOMPARE(uRegrasProduto::DescricaoUnidade(u"KG"_s), u"QUILOGRAMA"_s);
    QCOMPARE(uRegrasProduto::DescricaoUnidade(u"M3"_s), u"METRO CÚBICO"_s);
    QCOMPARE(uRegrasProduto::DescricaoUnidade(u"XX"_s), QString());
    QCOMPARE(uRegrasProduto::DescricaoUnidade(QString()), QString());
  }

  // k codes in n lines give k + 7 lines of block 9; a code past 32,767 lines keeps its count.
  void bloco9()
  {
    QStringList linhas{u"|0000|015|"_s, u"|0001|0|"_s};
    for (int i = 0; i < 33000; ++i)
      linhas << u"|C100|x|"_s;
    linhas << u"|C1701|a|"_s;
    efd::TBloco9 b(ConexaoFechada());
    b.SetBlocos(linhas);
    const QStringList r = b.GetStrings();
    QCOMPARE(r.first(), u"|9001|0|"_s);
    QCOMPARE(r.mid(1, 8), (QStringList{u"|9900|0000|1|"_s, u"|9900|0001|1|"_s, u"|9900|C100|33000|"_s,
                                       u"|9900|C170|1|"_s, u"|9900|9001|1|"_s, u"|9900|9900|8|"_s,
                                       u"|9900|9990|1|"_s, u"|9900|9999|1|"_s}));
    QCOMPARE(r.at(9), u"|9990|11|"_s);
    QCOMPARE(r.at(10), QStringLiteral("|9999|%1|").arg(linhas.size() + 11));
    QCOMPARE(r.size(), 4 + 7);
  }

  void vencimento_data()
  {
    QTest::addColumn<QDate>("saida");
    QTest::addColumn<int>("dia");
    QTest::addColumn<QDate>("vencimento");
    QTest::newRow("antes do dia") << QDate(2021, 3, 3) << 10 << QDate(2021, 3, 10);
    QTest::newRow("no dia") << QDate(2021, 3, 10) << 10 << QDate(2021, 4, 10);
    QTest::newRow("depois do dia") << QDate(2021, 3, 20) << 10 << QDate(2021, 4, 10);
    QTest::newRow("31 em abril") << QDate(2021, 4, 3) << 31 << QDate(2021, 4, 30);
    QTest::newRow("31 de janeiro para fevereiro") << QDate(2021, 1, 31) << 31 << QDate(2021, 2, 28);
    QTest::newRow("dezembro para janeiro") << QDate(2021, 12, 15) << 10 << QDate(2022, 1, 10);
    QTest::newRow("dia vazio") << QDate(2021, 3, 3) << 0 << QDate();
  }
  void vencimento()
  {
    QFETCH(QDate, saida);
    QFETCH(int, dia);
    QTEST(efd::TBlocoE::Vencimento(saida, dia), "vencimento");
  }
};
VZ_TEST(TestCamposEFD)

#include "tst_BaseEFD.moc"
