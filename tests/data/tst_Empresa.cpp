#include "data/Empresa.h"
#include "data/Impostos.h"
#include "support/VzTest.h"

#include <QTest>

class TestEmpresa : public QObject
{
  Q_OBJECT
private slots:
  void endereco_data()
  {
    QTest::addColumn<QString>("logradouro");
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("bairro");
    QTest::addColumn<QString>("cidade");
    QTest::addColumn<QString>("uf");
    QTest::addColumn<QString>("linha");
    QTest::newRow("completo") << "Rua A" << "12" << "Centro" << "Natal" << "RN"
                              << "Rua A, 12, Centro, Natal - RN";
    QTest::newRow("sem numero") << "Rua A" << "" << "Centro" << "Natal" << "RN"
                                << "Rua A, SN, Centro, Natal - RN";
    QTest::newRow("so cidade") << "" << "" << "" << "Natal" << "RN" << "Natal-RN";
    QTest::newRow("rua e estado sem cidade") << "Rua A" << "" << "" << "" << "RN" << "Rua A, SN";
    QTest::newRow("numero sem rua") << "" << "12" << "Centro" << "Natal" << "RN"
                                    << "Centro, Natal - RN";
    QTest::newRow("nada") << "" << "" << "" << "" << "" << "";
  }

  void endereco()
  {
    QFETCH(QString, logradouro);
    QFETCH(QString, numero);
    QFETCH(QString, bairro);
    QFETCH(QString, cidade);
    QFETCH(QString, uf);
    QFETCH(QString, linha);
    TEmpresa e;
    e.Logradouro = logradouro;
    e.Numero = numero;
    e.Bairro = bairro;
    e.Cidade = cidade;
    e.UF = uf;
    QCOMPARE(e.GetEndereco(), linha);
  }

  void copiedByValue()
  {
    TEmpresa a;
    a.RazaoSocial = QStringLiteral("Bar do Zé");
    a.Contador.Nome = QStringLiteral("Contábil");
    TEmpresa b = a;
    a.Contador.Nome = QStringLiteral("Outro");
    QCOMPARE(b.Contador.Nome, QStringLiteral("Contábil"));
    QCOMPARE(b.RazaoSocial, QStringLiteral("Bar do Zé"));
  }

  void taxValuesStartAtZero()
  {
    const TICMSST st;
    QVERIFY(st.Valor().IsZero() && st.Aliquota().IsZero() && st.PercentAgr().IsZero() &&
            st.PercentRed().IsZero() && st.BC().IsZero());
    const TICMS icms;
    QVERIFY(icms.CST().isEmpty() && icms.BC().IsZero());
    TPisCofinsIpi pis;
    pis.SetAliquota(Currency::Parse("1.65"));
    QCOMPARE(pis.Aliquota(), Currency::Parse("1.65"));
  }
};

VZ_TEST(TestEmpresa)
#include "tst_Empresa.moc"
