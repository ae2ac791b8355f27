#include "ApoioSped.h"
#include "LeiauteEFD.h"

#include "support/VzTest.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using namespace leiauteefd;

// The ICMS of the analytic registers of block C by the first digit of their CFOP: exits 5, 6, 7.
Currency IcmsAnalitico(const QStringList &linhas, bool saidas)
{
  Currency t;
  for (const QString &l : linhas) {
    const QStringList c = l.split(u'|');
    if (!QStringList{u"C190"_s, u"C320"_s, u"C390"_s, u"C490"_s, u"C850"_s, u"C890"_s}.contains(c.value(1)))
      continue;
    const bool saida = QStringList{u"5"_s, u"6"_s, u"7"_s}.contains(c.value(3).left(1));
    if (saida == saidas)
      t += Currency::Parse(c.value(7));
  }
  return t;
}

QStringList CamposDe(const QString &linha)
{
  QStringList c = linha.split(u'|');
  return c.mid(2, c.size() - 3);
}

} // namespace

// The file against the layout of its period, record by record, and its own totals.
class TestLeiauteEFD : public QObject
{
  Q_OBJECT
  ApoioSped f;

  // Every date of the fixtures moved by anos years.
  void MoverAnos(int anos)
  {
    const QString n = QString::number(anos);
    for (const auto &[tabela, coluna] :
         std::initializer_list<std::pair<const char *, const char *>>{
             {"movimentacao", "dtMovimentacao"}, {"movimentacao", "dtEmissao"}, {"contas", "dtLancamento"},
             {"reducoes", "dtMovimento"}, {"tanque_leitura", "dtLeitura"}, {"bombas_lacres", "dtAplicacao"},
             {"abastecimentos", "dtAbastecimento"}})
      Executar(f.fCon, u"UPDATE "_s + QLatin1String(tabela) + u" SET "_s + QLatin1String(coluna) + u" = "_s +
                           QLatin1String(coluna) + u" + INTERVAL "_s + n + u" YEAR"_s);
    Confirmar(f.fCon);
  }

  QStringList Gerar(int ano, bool inventario = true)
  {
    efd::TEFD efd(f.fCon);
    efd.GerarInventario = inventario;
    efd.DataInventario = QDate(ano, 1, 31);
    const QStringList linhas = f.Gerar(efd, QDate(ano, 1, 1), QDate(ano, 1, 31));
    [&] { QVERIFY2(efd.GeradoSemErros(), qPrintable(ApoioSped::LinhasArquivo(efd.ArquivoErros()).join(u'\n'))); }();
    return linhas;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Preparar();
  }
  void cleanupTestCase() { f.Encerrar(); }
  void init() { f.Limpar(); }

  // COD_VER is the layout of the period's year.
  void versaoDoPeriodo_data()
  {
    QTest::addColumn<int>("ano");
    QTest::addColumn<QString>("versao");
    QTest::newRow("2021") << 2021 << u"015"_s;
    QTest::newRow("2022") << 2022 << u"016"_s;
    QTest::newRow("2023") << 2023 << u"017"_s;
    QTest::newRow("2024") << 2024 << u"018"_s;
    QTest::newRow("2025") << 2025 << u"019"_s;
    QTest::newRow("2026") << 2026 << u"020"_s;
  }
  void versaoDoPeriodo()
  {
    QFETCH(int, ano);
    QFETCH(QString, versao);
    const QStringList linhas = Gerar(ano, false);
    QCOMPARE(linhas.value(0).left(21), u"|0000|"_s + versao + u"|0|0101"_s + QString::number(ano) + u"|"_s);
  }

  // Every register of a file with every family, field by field, in the layouts of 2021, 2023
  // (block K's K010) and 2026 (1310 with CAP_TANQUE), for both profiles.
  void registroPorRegistro_data()
  {
    QTest::addColumn<QString>("perfil");
    QTest::addColumn<int>("ano");
    for (const QString &p : {u"A"_s, u"B"_s})
      for (int ano : {2021, 2023, 2026})
        QTest::newRow(qPrintable(p + QString::number(ano))) << p << ano;
  }
  void registroPorRegistro()
  {
    QFETCH(QString, perfil);
    QFETCH(int, ano);
    FixturaCompleta(f);
    FixturaFamilias(f);
    MoverAnos(ano - 2021);
    Empresa().Perfil = perfil;
    const QStringList linhas = Gerar(ano);
    const int versao = ano - 2006;
    const QSet<QString> vistos = ConferirLeiaute(linhas, versao);
    if (QTest::currentTestFailed())
      return;
    QStringList esperados{u"0000"_s, u"0150"_s, u"0200"_s, u"C100"_s, u"C170"_s, u"C190"_s, u"C490"_s,
                          u"E110"_s, u"H010"_s, u"K200"_s, u"1310"_s};
    esperados << (perfil == u"A" ? u"C850"_s : u"C890"_s);
    for (const QString &r : esperados)
      QVERIFY2(vistos.contains(r), qPrintable(u"falta "_s + r));
    // K010 opens block K's data from 2023 on, right after K001.
    const qsizetype k001 = linhas.indexOf(u"|K001|0|"_s);
    QVERIFY(k001 > 0);
    QCOMPARE(linhas.value(k001 + 1) == u"|K010|1|"_s, versao >= 17);
    QCOMPARE(vistos.contains(u"K010"_s), versao >= 17);
  }

  // The file of a month with every family, byte for byte as the copy kept with the tests; that copy
  // passes the layout field by field first, so the file is held to the published layout and not
  // only to what this writer wrote before.
  void arquivoConferido_data()
  {
    QTest::addColumn<QString>("perfil");
    QTest::newRow("A") << u"A"_s;
    QTest::newRow("B") << u"B"_s;
  }
  void arquivoConferido()
  {
    QFETCH(QString, perfil);
    QFile copia(qEnvironmentVariable("VZ_SOURCE_DIR") + u"/tests/fixtures/sped/efd-202101-"_s + perfil + u".txt"_s);
    QVERIFY2(copia.open(QIODevice::ReadOnly), qPrintable(copia.fileName()));
    const QByteArray esperado = copia.readAll();
    QString texto = QString::fromLatin1(esperado);
    QVERIFY(texto.endsWith(u"\r\n"_s));
    texto.chop(2);
    const QStringList conferidas = texto.split(u"\r\n"_s);
    ConferirLeiaute(conferidas, 15);
    if (QTest::currentTestFailed())
      return;
    FixturaCompleta(f);
    FixturaFamilias(f);
    Empresa().Perfil = perfil;
    Gerar(2021);
    const QStringList geradas = ApoioSped::LinhasArquivo(f.Arquivo());
    for (qsizetype i = 0; i < std::min(geradas.size(), conferidas.size()); ++i)
      QCOMPARE(geradas[i], conferidas[i]);
    QCOMPARE(geradas.size(), conferidas.size());
    QCOMPARE(ApoioSped::Bytes(f.Arquivo()), esperado);
  }

  // 0150's country is the five-digit code; 0200's IPI exception empty or its three characters.
  void paisEExcecaoIpi()
  {
    FixturaCompleta(f);
    Executar(f.fCon, u"UPDATE produtos SET exIPI = '01' WHERE idProduto = 2"_s);
    Confirmar(f.fCon);
    const QStringList linhas = Gerar(2021, false);
    for (const QString &l : ApoioSped::DoRegistro(linhas, u"0150"_s))
      QCOMPARE(CamposDe(l).value(2), u"01058"_s);
    QStringList excecoes;
    for (const QString &l : ApoioSped::DoRegistro(linhas, u"0200"_s))
      excecoes << CamposDe(l).value(0) + u':' + CamposDe(l).value(7);
    QCOMPARE(excecoes, (QStringList{u"1:"_s, u"2:001"_s, u"3:"_s, u"4:"_s}));
  }

  // A month with NF-e entries and exits, NFC-e, a fiscal printer's coupon, CF-e and counter sales
  // without a document: E110 holds the ICMS of the documents the file writes and nothing else.
  void apuracaoDosDocumentos_data()
  {
    QTest::addColumn<QString>("perfil");
    QTest::newRow("A") << u"A"_s;
    QTest::newRow("B") << u"B"_s;
  }
  void apuracaoDosDocumentos()
  {
    QFETCH(QString, perfil);
    FixturaCompleta(f);
    FixturaFamilias(f);
    // The CF-e with ICMS.
    Executar(f.fCon, u"UPDATE itens SET bcICMS = 10, pICMS = 18, vICMS = 1.8 WHERE idMovimentacao = 9"_s);
    // Counter sales without a fiscal document, with the ICMS their products carry.
    for (int id : {20, 21}) {
      f.Documento(id, {{u"tpNota"_s, u"VB"_s}, {u"chaveNFe"_s, QString()}, {u"numNF"_s, QVariant()},
                       {u"dtMovimentacao"_s, QDate(2021, 1, 2)}});
      f.Item(id, 1, {{u"idProduto"_s, 1}, {u"subTotal"_s, u"118.33"_s}, {u"bcICMS"_s, u"118.33"_s},
                     {u"pICMS"_s, u"18"_s}, {u"vICMS"_s, u"21.30"_s}});
    }
    Confirmar(f.fCon);
    Empresa().Perfil = perfil;
    const QStringList linhas = Gerar(2021, false);

    const QStringList e110 = CamposDe(ApoioSped::DoRegistro(linhas, u"E110"_s).value(0));
    const Currency debitos = IcmsAnalitico(linhas, true);
    const Currency creditos = IcmsAnalitico(linhas, false);
    // Exits: the NF-e's 20,00 (18,00 and its FCP) and 6,00, the NFC-e's 1,80, the CF-e's 1,80;
    // the coupon of the printer carries no ICMS. Entries: the NF-e's 9,00.
    QCOMPARE(debitos, Currency::Parse(u"29.60"_s));
    QCOMPARE(creditos, Currency::Parse(u"9"_s));
    QCOMPARE(e110.value(0), efd::TBaseEFD::GetStrEFD(debitos, 2).chopped(1));
    QCOMPARE(e110.value(4), efd::TBaseEFD::GetStrEFD(creditos, 2).chopped(1));

    // The apuration's own sums: the balance, what is paid and E116 paying it.
    const auto v = [&](int campo) { return Currency::Parse(e110.value(campo - 2)); };
    const Currency saldo = v(2) + v(3) + v(4) + v(5) - v(6) - v(7) - v(8) - v(9) - v(10);
    QCOMPARE(v(11), saldo > Currency() ? saldo : Currency());
    QCOMPARE(v(14), saldo < Currency() ? saldo.Abs() : Currency());
    QCOMPARE(v(13), v(11) - v(12));
    Currency pago;
    for (const QString &l : ApoioSped::DoRegistro(linhas, u"E116"_s))
      pago += Currency::Parse(CamposDe(l).value(1));
    QCOMPARE(pago, v(13) + v(15));

    // Each C100 carries the ICMS of its own C190 lines.
    for (qsizetype i = 0; i < linhas.size(); ++i) {
      if (!linhas[i].startsWith(u"|C100|"_s) || CamposDe(linhas[i]).value(20).isEmpty())
        continue;
      Currency soma;
      for (qsizetype j = i + 1; j < linhas.size() && !linhas[j].startsWith(u"|C100|"_s) &&
                                linhas[j].startsWith(u"|C1"_s);
           ++j)
        if (linhas[j].startsWith(u"|C190|"_s))
          soma += Currency::Parse(CamposDe(linhas[j]).value(5));
      QCOMPARE(Currency::Parse(CamposDe(linhas[i]).value(20)), soma);
    }
  }
};
VZ_TEST(TestLeiauteEFD)

#include "tst_LeiauteEFD.moc"
