#include "platform/nfe/ChaveNFe.h"
#include "core/Clock.h"
#include "core/Exceptions.h"
#include "support/VzTest.h"

#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The 43 digits followed by their check digit.
QString ComDigito(const QString &digitos43)
{
  return digitos43 + TValidaChaveNFe::DigitoVerificador(digitos43);
}

// A key of CNPJ 33009911002506 with the given UF, year and model.
QString Chave(const QString &uf, const QString &ano, const QString &modelo)
{
  return ComDigito(uf + ano + QStringLiteral("04") + QStringLiteral("33009911002506") + modelo +
                   QStringLiteral("012000000780026730161"));
}

// The parts of an NF-e of CNPJ 33009911002506, number 123, with the given numeric code.
TGeraChaveNFe Gerador(const QString &cNF)
{
  TGeraChaveNFe g(55, 2);
  g.cUF = 35;
  g.dhEmi = QDateTime(QDate(2021, 12, 3), QTime(14, 30));
  g.CnpjCpf = QStringLiteral("33.009.911/0025-06");
  g.modelo = QStringLiteral("55");
  g.serie = 1;
  g.nNF = 123;
  g.tpEmis = 1;
  g.cNF = cNF;
  return g;
}

} // namespace

class TestChaveNFe : public QObject
{
  Q_OBJECT
private slots:
  void init() { vz::SetFixedNow(QDateTime(QDate(2021, 6, 15), QTime(10, 0))); }
  void cleanup() { vz::ClearFixedNow(); }

  void geraIdMontaAsPartesEODigito()
  {
    TGeraChaveNFe g = Gerador(QStringLiteral("1234567"));
    QVERIFY(g.GeraID());
    const QString base = QStringLiteral("3521123300991100250655001000000123101234567");
    QCOMPARE(g.getID(), QStringLiteral("NFe") + ComDigito(base));
    QCOMPARE(g.getID().size(), 47);
    QCOMPARE(QString::number(g.cDV), g.getID().right(1));
    QVERIFY(!TValidaChaveNFe(g.getID().mid(3)).GetResultado().HasError);
  }

  // The parts of a key, the CNPJ written as the company record holds it.
  void geraIdDoCnpj_data()
  {
    QTest::addColumn<QString>("cnpj");
    QTest::addColumn<QDateTime>("emissao");
    QTest::addColumn<QString>("cNF");
    QTest::addColumn<QString>("chave");
    QTest::newRow("numeric CNPJ") << u"33.009.911/0025-06"_s << QDateTime(QDate(2021, 12, 3), QTime(14, 30))
                                  << u"01234567"_s << ComDigito(u"3521123300991100250655001000000123101234567"_s);
    QTest::newRow("alphanumeric CNPJ") << u"12.ABC.345/01DE-35"_s << QDateTime(QDate(2026, 12, 1), QTime(8, 0))
                                       << u"12345678"_s << u"35261212ABC34501DE35550010000001231123456781"_s;
    QTest::newRow("alphanumeric CNPJ typed in lower case")
        << u"12abc34501de35"_s << QDateTime(QDate(2026, 12, 1), QTime(8, 0)) << u"12345678"_s
        << u"35261212ABC34501DE35550010000001231123456781"_s;
  }
  void geraIdDoCnpj()
  {
    QFETCH(QString, cnpj);
    QFETCH(QDateTime, emissao);
    QFETCH(QString, cNF);
    QFETCH(QString, chave);
    vz::SetFixedNow(emissao);
    TGeraChaveNFe g = Gerador(cNF);
    g.CnpjCpf = cnpj;
    g.dhEmi = emissao;
    QVERIFY(g.GeraID());
    QCOMPARE(g.getID(), u"NFe"_s + chave);
    QCOMPARE(QString::number(g.cDV), chave.right(1));
    const TValidaChaveNFe v(g.getID());
    QCOMPARE(v.GetResultado().Mensage, QString());
    QCOMPARE(v.ChaveNFe(), chave);
    QCOMPARE(v.Cnpj(), chave.mid(6, 14));
    QCOMPARE(v.Numero(), 123);
  }

  // Eight digits for every server number, and two servers never share a code at the same moment.
  void codigoNumerico_data()
  {
    QTest::addColumn<qint64>("servidor");
    QTest::addColumn<QTime>("hora");
    QTest::addColumn<QString>("codigo");
    QTest::newRow("server 1") << qint64(1) << QTime(9, 30, 0) << u"01093000"_s;
    QTest::newRow("server 12") << qint64(12) << QTime(23, 59, 59) << u"12235959"_s;
    QTest::newRow("server 100") << qint64(100) << QTime(0, 0, 1) << u"00240001"_s;
    QTest::newRow("server 127") << qint64(127) << QTime(23, 59, 59) << u"27475959"_s;
  }
  void codigoNumerico()
  {
    QFETCH(qint64, servidor);
    QFETCH(QTime, hora);
    QFETCH(QString, codigo);
    QCOMPARE(CodigoNumericoChave(servidor, hora), codigo);
    QSet<QString> codigos;
    for (qint64 s = 0; s < 128; ++s)
      codigos << CodigoNumericoChave(s, hora);
    QCOMPARE(codigos.size(), 128);
  }

  // Parts that do not make 44 digits (a code of nine digits) are refused, never turned into a key.
  void chaveDeOutroTamanhoRecusada()
  {
    TGeraChaveNFe g = Gerador(QStringLiteral("100143000"));
    QVERIFY_THROWS_EXCEPTION(Exception, g.GeraID());
    QVERIFY(g.getID().isEmpty());
  }

  void validacao_data()
  {
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("mensagem");
    const QString moc = QStringLiteral("52060433009911002506550120000007800267301615");
    QTest::newRow("MOC example") << moc << QString();
    QTest::newRow("typed with spaces and dots") << QStringLiteral("5206 0433.0099 1100 2506 5501 2000 0007 8002 "
                                                                  "6730 1615") << QString();
    QTest::newRow("43 digits") << moc.left(43) << "A chave de acesso deve conter 44 caracteres.";
    QTest::newRow("UF 20") << Chave("20", "06", "55") << "Código da UF inválido.";
    QTest::newRow("UF 53") << Chave("53", "06", "55") << QString();
    QTest::newRow("year 26") << Chave("35", "26", "55") << QString();
    QTest::newRow("year 05") << Chave("35", "05", "55") << "Ano inválido.";
    QTest::newRow("year 27") << Chave("35", "27", "55") << "Ano inválido.";
    QTest::newRow("month 13") << ComDigito(moc.left(4) + "13" + moc.mid(6, 37)) << "Mês inválido.";
    QTest::newRow("neither CNPJ nor CPF") << ComDigito(moc.left(6) + "33009911002507" + moc.mid(20, 23))
                                          << "CNPJ ou CPF inválido.";
    QTest::newRow("CF-e model 59") << Chave("35", "06", "59") << "Modelo inválido.";
    QTest::newRow("NFC-e model 65") << Chave("35", "06", "65") << QString();
    QTest::newRow("last digit changed") << moc.left(43) + u'6' << "A chave informada é inválida.";
    const QString alfa = u"35261212ABC34501DE35550010000001231123456781"_s;
    QTest::newRow("alphanumeric CNPJ") << alfa << QString();
    QTest::newRow("alphanumeric CNPJ, NFe identifier with spaces")
        << u"NFe 3526 1212 ABC3 4501 DE35 5500 1000 0001 2311 2345 6781"_s << QString();
    QTest::newRow("alphanumeric CNPJ, a letter changed") << alfa.left(8) + u'B' + alfa.mid(9)
                                                         << "CNPJ ou CPF inválido.";
    QTest::newRow("alphanumeric CNPJ, check digit changed") << alfa.left(43) + u'2' << "A chave informada é inválida.";
    // A letter outside the CNPJ is no part of a key: what is left is one character short.
    QTest::newRow("letter in the number") << alfa.left(30) + u'A' + alfa.mid(31)
                                          << "A chave de acesso deve conter 44 caracteres.";
    QTest::newRow("letter in the CNPJ's check digits") << ComDigito(alfa.left(18) + u"3A" + alfa.mid(20, 23))
                                                       << "CNPJ ou CPF inválido.";
  }
  void validacao()
  {
    QFETCH(QString, chave);
    QFETCH(QString, mensagem);
    const TReturnBoolean r = TValidaChaveNFe(chave).GetResultado();
    QCOMPARE(r.Mensage, mensagem);
    QCOMPARE(r.HasError, !mensagem.isEmpty());
    QCOMPARE(r.Value, mensagem.isEmpty());
  }

  void partesDaChave()
  {
    TValidaChaveNFe v(QStringLiteral("52060433009911002506550120000007800267301615"));
    QCOMPARE(v.UF(), QStringLiteral("52"));
    QCOMPARE(v.Ano(), QStringLiteral("06"));
    QCOMPARE(v.Mes(), QStringLiteral("04"));
    QCOMPARE(v.Cnpj(), QStringLiteral("33009911002506"));
    QCOMPARE(v.Modelo(), QStringLiteral("55"));
    QCOMPARE(v.Serie(), QStringLiteral("012"));
    QCOMPARE(v.Numero(), 780);
    QCOMPARE(v.Tipo(), QStringLiteral("0"));
    QCOMPARE(v.CodAcesso(), QStringLiteral("26730161"));
    QCOMPARE(v.DV(), QStringLiteral("5"));

    // A failed validation clears the parts read before.
    v.SetChaveNFe(QStringLiteral("123"));
    QCOMPARE(v.Cnpj(), QString());
    QCOMPARE(v.Numero(), 0);
  }

  void chaveDePessoaFisica()
  {
    const QString chave = ComDigito(QStringLiteral("3521120005299822472555001000000123101234567"));
    TValidaChaveNFe v(chave);
    QCOMPARE(v.GetResultado().Mensage, QString());
    QVERIFY(v.GetResultado().Value);
    QCOMPARE(v.Cnpj(), QStringLiteral("52998224725"));
    QCOMPARE(v.Numero(), 123);
  }

  void listaIgnoraTextoVazio()
  {
    TStringListNFe l;
    QCOMPARE(l.Add(QStringLiteral("a")), 0);
    QCOMPARE(l.Add(QString()), 0);
    QCOMPARE(l.Add(QStringLiteral("b")), 1);
    QCOMPARE(l, QStringList({"a", "b"}));
  }
};

VZ_TEST(TestChaveNFe)
#include "tst_ChaveNFe.moc"
