#include "ApoioSped.h"

#include "core/Exceptions.h"
#include "sped/Sintegra.h"
#include "support/VzTest.h"

#include <QScopeGuard>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QString X(const QString &t, int n) { return t.leftJustified(n, u' ', true); }
QString Z(const QString &t, int n) { return t.rightJustified(n, u'0', true); }

const QString kCnpjIe = u"11222333000181"_s + X(u"061234567"_s, 14);

} // namespace

// The SINTEGRA file: widths, the registers' sources and rules, the count register, the ECF family,
// the nested failure and the bytes written.
class TestSintegra : public QObject
{
  Q_OBJECT
  ApoioSped f;

  QString Arquivo() const { return f.fPasta.filePath(u"SINTEGRA_20210101_20210131.txt"_s); }
  QStringList Gerar(bool ecf = false, QDate inicio = QDate(2021, 1, 1), QDate fim = QDate(2021, 1, 31))
  {
    TSINTEGRA s(f.fCon);
    s.SetDataInicio(inicio);
    s.SetDataFim(fim);
    s.GravarDadosECF = ecf;
    DialogosRoteiro::Guarda op;
    [&] { QCOMPARE(s.Salvar(Arquivo()), Arquivo()); }();
    for (const QString &l : std::as_const(s))
      if (l.size() != 126)
        qWarning("%s", qPrintable(l));
    return s;
  }
  static QStringList Registro(const QStringList &linhas, const QString &tipo)
  {
    QStringList r;
    for (const QString &l : linhas)
      if (l.startsWith(tipo))
        r << l;
    return r;
  }
  static void Larguras(const QStringList &linhas)
  {
    for (const QString &l : linhas)
      QVERIFY2(l.size() == 126, qPrintable(QString::number(l.size()) + u": "_s + l));
  }
  // A document of January 2021 with no freight, insurance, PIS/COFINS or other costs.
  void Nota(qint64 id, QVariantMap campos = {})
  {
    QVariantMap m{{u"cpfCnpj"_s, u"11.444.777/0001-61"_s}, {u"rgIe"_s, u"06.999.888-1"_s},
                  {u"valPIS"_s, u"0"_s}, {u"valCOFINS"_s, u"0"_s}};
    for (auto it = campos.cbegin(); it != campos.cend(); ++it)
      m.insert(it.key(), it.value());
    f.Documento(id, m);
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Preparar();
  }
  void cleanupTestCase() { f.Encerrar(); }
  void init()
  {
    f.Limpar();
    Executar(f.fCon, u"DELETE FROM ecf"_s);
    Confirmar(f.fCon);
  }

  void semConector() { QVERIFY_THROWS_EXCEPTION(Exception, TSINTEGRA{QSqlDatabase()}); }

  // An empty period without ECF data: the company, its address and one count line; the bytes.
  void periodoVazio()
  {
    const QStringList linhas = Gerar(false, QDate(2021, 1, 15), QDate(2021, 1, 20));
    const QStringList esperado{
        u"10"_s + kCnpjIe + X(u"Acai & Cia Ltda"_s, 35) + X({}, 30) + u"CE"_s + u"0000000000"_s + u"20210101"_s +
            u"20210131"_s + u"331"_s,
        u"11"_s + X(u"Rua A, 10"_s, 34) + u"00010"_s + X({}, 22) + X(u"Centro"_s, 15) + u"60000000"_s +
            X(u"Acai & Cia Ltda"_s, 28) + u"008532221111"_s,
        u"90"_s + kCnpjIe + X(u"9900000003"_s, 95) + u"1"_s};
    QCOMPARE(linhas, esperado);
    Larguras(linhas);
    const QByteArray bytes = ApoioSped::Bytes(Arquivo());
    QVERIFY(bytes.startsWith("10"));
    QVERIFY(bytes.contains("Acai & Cia"));
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    QCOMPARE(bytes.count("\r\n"), 3);
    QCOMPARE(bytes.size(), 3 * 128);
  }

  // The layout is coded in ASCII: the municipality and the names lose their accents, every byte
  // below 128 and every width kept.
  void textoEmAscii()
  {
    Empresa().Cidade = u"SÃO PAULO"_s;
    Empresa().RazaoSocial = u"Pão – “Café” 😀 Ltda"_s;
    const QStringList linhas = Gerar(false, QDate(2021, 1, 15), QDate(2021, 1, 20));
    QCOMPARE(linhas.value(0).mid(30, 67), X(u"Pao - \"Cafe\" ? Ltda"_s, 35) + X(u"SAO PAULO"_s, 30) + u"CE"_s);
    Larguras(linhas);
    const QByteArray bytes = ApoioSped::Bytes(Arquivo());
    QVERIFY(bytes.contains("SAO PAULO"));
    for (const char b : bytes)
      QVERIFY2(uchar(b) < 0x80, qPrintable(QString::fromLatin1(bytes)));
  }

  // The company's number and complement, the participant's registration, the note number.
  void campos_data()
  {
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("complemento");
    QTest::addColumn<QString>("numeroComplemento");
    QTest::newRow("S/N") << u"S/N"_s << QString() << QString(u"00000"_s + X(u"Sem Numero"_s, 22));
    QTest::newRow("zero") << u"0"_s << u"Loja 2"_s << QString(u"00000"_s + X(u"Loja 2"_s, 22));
    QTest::newRow("numero") << u"123"_s << QString() << QString(u"00123"_s + X({}, 22));
    QTest::newRow("longo") << u"1234567"_s << u"Fundos"_s << QString(u"34567"_s + X(u"Fundos"_s, 22));
  }
  void campos()
  {
    QFETCH(QString, numero);
    QFETCH(QString, complemento);
    QFETCH(QString, numeroComplemento);
    Empresa().Numero = numero;
    Empresa().Complemento = complemento;
    // A 13-digit phone keeps its last 12 digits.
    Empresa().Tel = u"+55 (85) 93222-1111"_s;
    const QStringList linhas = Gerar();
    const QString r11 = Registro(linhas, u"11"_s).value(0);
    QCOMPARE(r11.mid(36, 27), numeroComplemento);
    QCOMPARE(r11.right(12), u"585932221111"_s);
    Larguras(linhas);
  }

  // CPF, or a CNPJ without registration, is "ISENTO"; numbers keep their last six digits.
  void participanteENumero()
  {
    f.Cadastros();
    Nota(1, {{u"numNF"_s, 1234567}});
    Nota(2, {{u"numNF"_s, 12}, {u"cpfCnpj"_s, u"123.456.789-09"_s}});
    Nota(3, {{u"rgIe"_s, u"  "_s}});
    Nota(4, {{u"stMov"_s, u"C"_s}});
    Nota(5, {{u"stMov"_s, u"R"_s}, {u"docProprio"_s, u"N"_s}});
    for (int m = 1; m <= 5; ++m)
      f.Item(m, 1, {});
    const QStringList r50 = Registro(Gerar(), u"50"_s);
    QCOMPARE(r50.size(), 5);
    Larguras(r50);
    QCOMPARE(r50[0].mid(2, 28), u"11444777000161"_s + X(u"069998881"_s, 14));
    QCOMPARE(r50[0].mid(45, 6), u"234567"_s);
    QCOMPARE(r50[1].mid(2, 28), u"00012345678909"_s + X(u"ISENTO"_s, 14));
    QCOMPARE(r50[1].mid(45, 6), u"000012"_s);
    QCOMPARE(r50[2].mid(16, 14), X(u"ISENTO"_s, 14));
    // The situation and the issuer.
    QCOMPARE(r50[0].right(1), u"N"_s);
    QCOMPARE(r50[3].right(1), u"S"_s);
    QCOMPARE(r50[4].right(1), u"4"_s);
    QCOMPARE(r50[0].mid(55, 1), u"P"_s);
    QCOMPARE(r50[4].mid(55, 1), u"T"_s);
  }

  // An alphanumeric CNPJ keeps its letters in the CNPJ fields (positions 3 to 16) of the company's
  // registers and of the participant's.
  void cnpjAlfanumerico()
  {
    const auto volta = qScopeGuard([cnpj = Empresa().CNPJ] { Empresa().CNPJ = cnpj; });
    Empresa().CNPJ = u"12.ABC.345/01DE-35"_s;
    f.Cadastros();
    Nota(1, {{u"cpfCnpj"_s, u"12.abc.345/01de-35"_s}});
    f.Item(1, 1, {});
    const QStringList linhas = Gerar();
    Larguras(linhas);
    for (const QString &tipo : {u"10"_s, u"50"_s, u"54"_s, u"90"_s}) {
      const QStringList r = Registro(linhas, tipo);
      QVERIFY2(!r.isEmpty(), qPrintable(tipo));
      QCOMPARE(r.first().mid(2, 14), u"12ABC34501DE35"_s);
    }
    QCOMPARE(Registro(linhas, u"50"_s).first().mid(16, 14), X(u"069998881"_s, 14));
  }

  // Three groups and seven items of four products: the counts of the register 90.
  void contagem()
  {
    f.Cadastros();
    Nota(1, {{u"modoMov"_s, u"S"_s}, {u"dtMovimentacao"_s, QDate(2021, 1, 10)}});
    Nota(2, {{u"modoMov"_s, u"E"_s}, {u"docProprio"_s, u"N"_s}, {u"dtMovimentacao"_s, QDate(2021, 1, 20)}});
    f.Item(1, 1, {{u"idProduto"_s, 1}, {u"codCfop"_s, u"5102"_s}, {u"pICMS"_s, u"18"_s}, {u"bcICMS"_s, u"100"_s},
                  {u"vICMS"_s, u"18"_s}});
    f.Item(1, 2, {{u"idProduto"_s, 2}, {u"codCfop"_s, u"5102"_s}, {u"pICMS"_s, u"18"_s}, {u"bcICMS"_s, u"50"_s},
                  {u"vICMS"_s, u"9"_s}, {u"subTotal"_s, u"50"_s}});
    f.Item(1, 3, {{u"idProduto"_s, 3}, {u"codCfop"_s, u"5405"_s}, {u"cstICMS"_s, u"60"_s}});
    for (int i = 1; i <= 4; ++i)
      f.Item(2, i, {{u"idProduto"_s, i}, {u"codCfop"_s, u"1102"_s}, {u"qtde"_s, u"2.5"_s}});
    const QStringList linhas = Gerar();
    Larguras(linhas);
    QStringList tipos;
    for (const QString &l : linhas)
      tipos << l.left(2);
    QCOMPARE(tipos, (QStringList{u"10"_s, u"11"_s, u"50"_s, u"50"_s, u"50"_s, u"54"_s, u"54"_s, u"54"_s, u"54"_s,
                                 u"54"_s, u"54"_s, u"54"_s, u"75"_s, u"75"_s, u"75"_s, u"75"_s, u"90"_s}));
    QCOMPARE(linhas.last().mid(30, 95),
             X(u"5000000003"_s u"5400000007"_s u"7500000004"_s u"9900000017"_s, 95));
    QCOMPARE(linhas.last().right(1), u"1"_s);
    // Entries first; the group of CFOP 5102 at 18 % sums its two items.
    QVERIFY(linhas[2].contains(u"1102T"_s));
    QCOMPARE(linhas[3].mid(51, 5), u"5102P"_s);
    QCOMPARE(linhas[3].mid(56, 39), Z(u"15000"_s, 13) + Z(u"15000"_s, 13) + Z(u"2700"_s, 13));
    QCOMPARE(linhas[3].mid(121, 4), u"1800"_s);
    // An item line: CST right-aligned, item number, product, quantity with three decimals.
    const QString item = linhas[5];
    QCOMPARE(item.mid(31, 34), u"000001"_s + X(u"1"_s, 14) + Z(u"2500"_s, 11) + u"000"_s);
    const QString cst60 = Registro(linhas, u"54"_s).filter(u"5405"_s).value(0);
    QCOMPARE(cst60.mid(31, 3), u" 60"_s);
    // The product summary: period, code, NCM, name, unit.
    const QString p1 = Registro(linhas, u"75"_s).value(0);
    QCOMPARE(p1.left(96), u"75"_s + u"20210101"_s + u"20210131"_s + X(u"1"_s, 14) + u"17019900"_s +
                              X(u"Acucar \"Cristal\""_s, 53) + X(u"KG"_s, 3));
  }

  // Freight, insurance, PIS + COFINS and other costs above zero each add their line after the items;
  // an item number of four digits keeps the width.
  void linhasExtras()
  {
    f.Cadastros();
    Nota(1, {{u"valFrete"_s, u"5"_s}, {u"valPIS"_s, u"1.65"_s}, {u"valCOFINS"_s, u"7.60"_s},
             {u"valOutrasDespesas"_s, u"2"_s}});
    f.Item(1, 1, {});
    f.Item(1, 1000, {{u"codCfop"_s, u"5405"_s}});
    Nota(2);
    f.Item(2, 1, {});
    const QStringList linhas = Gerar();
    Larguras(linhas);
    const QStringList r54 = Registro(linhas, u"54"_s);
    QCOMPARE(r54.size(), 6);
    QCOMPARE(r54[1].mid(34, 3), u"000"_s);
    const QString inicio = u"54"_s u"11444777000161"_s u"55"_s + X(u"1"_s, 3) + u"000001"_s u"5405"_s;
    const auto extra = [&](const QString &codigo, const QString &valor) -> QString {
      return inicio + u"   "_s + codigo + QString(14, u' ') + QString(11, u'0') + Z(valor, 12) + QString(52, u'0');
    };
    QCOMPARE(r54[2], extra(u"991"_s, u"500"_s));
    QCOMPARE(r54[3], extra(u"993"_s, u"925"_s));
    QCOMPARE(r54[4], extra(u"999"_s, u"200"_s));
    QVERIFY(r54[5].startsWith(u"54"_s u"11444777000161"_s u"55"_s + X(u"1"_s, 3) + u"000002"_s));
  }

  // A reduction with its totals and the coupons of its day; the family stays out without the option.
  void dadosECF()
  {
    f.Cadastros();
    f.Inserir(u"ecf"_s, {{u"idEcf"_s, 1}, {u"numFabricacao"_s, u"BE0101"_s}, {u"numECF"_s, 2}});
    f.Inserir(u"reducoes"_s, {{u"idReducao"_s, 7}, {u"idEcf"_s, 1}, {u"numFabricacao"_s, u"BE0101"_s},
                              {u"dtMovimento"_s, QDate(2021, 1, 8)}, {u"crz"_s, 45}, {u"cro"_s, 1},
                              {u"gt"_s, u"10500.50"_s}, {u"gtInicial"_s, u"10000"_s}});
    f.Inserir(u"reducoes"_s, {{u"idReducao"_s, 8}, {u"idEcf"_s, 1}, {u"numFabricacao"_s, u"BE0101"_s},
                              {u"dtMovimento"_s, QDate(2021, 1, 9)}, {u"crz"_s, 46}, {u"cro"_s, 1},
                              {u"gt"_s, u"10500.50"_s}, {u"gtInicial"_s, u"10500.50"_s}});
    for (const auto &[cod, valor] : std::initializer_list<std::pair<QString, QString>>{
             {u"01T1700"_s, u"300"_s}, {u"F1"_s, u"150"_s}, {u"Can-T"_s, u"20"_s}, {u"DT"_s, u"5"_s},
             {u"AT"_s, u"1"_s}, {u"OPNF"_s, u"9"_s}})
      f.Inserir(u"totalizadores"_s, {{u"idReducao"_s, 7}, {u"codTotalizador"_s, cod}, {u"valor"_s, valor}});
    const QVariantMap cupom{{u"tpNota"_s, u"CF"_s}, {u"numFabricacao"_s, u"BE0101"_s},
                            {u"dtMovimentacao"_s, QDate(2021, 1, 8)}};
    QVariantMap c = cupom;
    c.insert(u"numNF"_s, 120);
    Nota(10, c);
    c.insert(u"numNF"_s, 125);
    Nota(11, c);
    c.insert(u"numNF"_s, 126);
    c.insert(u"stMov"_s, u"C"_s);
    Nota(12, c);
    f.Item(10, 1, {{u"idProduto"_s, 2}, {u"codAliquota"_s, u"T1700"_s}, {u"qtde"_s, u"2"_s}, {u"bcICMS"_s, u"100"_s},
                   {u"vICMS"_s, u"17"_s}});
    f.Item(11, 1, {{u"idProduto"_s, 2}, {u"codAliquota"_s, u"T1700"_s}, {u"qtde"_s, u"1"_s}, {u"bcICMS"_s, u"100"_s},
                   {u"vICMS"_s, u"17"_s}});
    f.Item(11, 2, {{u"idProduto"_s, 1}, {u"codAliquota"_s, u"F1"_s}});
    f.Item(12, 1, {{u"idProduto"_s, 3}, {u"codAliquota"_s, u"T1700"_s}});

    QVERIFY(Registro(Gerar(false), u"60"_s).isEmpty());
    const QStringList linhas = Gerar(true);
    Larguras(linhas);
    const QStringList r60 = Registro(linhas, u"60"_s);
    const QString serie = X(u"BE0101"_s, 20);
    QCOMPARE(r60.value(0), u"60M"_s u"20210108"_s + serie + u"002"_s u"2D"_s u"000120"_s u"000126"_s u"000045"_s u"001"_s +
                               Z(u"50050"_s, 16) + Z(u"1050050"_s, 16) + QString(37, u' '));
    QStringList codigos;
    for (const QString &l : r60)
      if (l.startsWith(u"60A"_s))
        codigos << l.mid(31, 4).trimmed() + u'=' + l.mid(35, 12);
    QCOMPARE(codigos, (QStringList{u"1700="_s + Z(u"30000"_s, 12), u"CANC="_s + Z(u"2000"_s, 12),
                                   u"DESC="_s + Z(u"500"_s, 12), u"F="_s + Z(u"15000"_s, 12)}));
    const QStringList r60d = r60.filter(QRegularExpression(u"^60D"_s));
    QCOMPARE(r60d.size(), 3);
    QCOMPARE(r60d[0].mid(31, 14), X(u"1"_s, 14));
    QCOMPARE(r60d[0].mid(90, 4), X(u"F"_s, 4));
    QCOMPARE(r60d[1].mid(31, 43), X(u"2"_s, 14) + Z(u"3000"_s, 13) + Z(u"20000"_s, 16));
    QCOMPARE(r60d[1].mid(90, 17), u"1700"_s + Z(u"3400"_s, 13));
    QCOMPARE(r60d[2].mid(90, 4), u"CANC"_s);
    // The second reduction has no coupon that day: the last one before it on both ends.
    QCOMPARE(r60.filter(u"60M20210109"_s).value(0).mid(36, 12), u"000126000126"_s);
    QCOMPARE(linhas.last().mid(30, 30), u"6000000009"_s u"7500000003"_s u"9900000015"_s);
  }

  // A failure inside a nested step names the path to it, and no file is left.
  void falhaAninhada()
  {
    f.Cadastros();
    Nota(1);
    f.Item(1, 1, {});
    QFile::remove(Arquivo());
    Executar(f.fCon, u"ALTER TABLE itens CHANGE bcICMSST bcICMSST_x DECIMAL(10,2)"_s);
    QString erro;
    {
      TSINTEGRA s(f.fCon);
      s.SetDataInicio(QDate(2021, 1, 1));
      s.SetDataFim(QDate(2021, 1, 31));
      DialogosRoteiro::Guarda op;
      try {
        s.Salvar(Arquivo());
      } catch (const std::exception &e) {
        erro = ExceptionMessage(e);
      }
    }
    Executar(f.fCon, u"ALTER TABLE itens CHANGE bcICMSST_x bcICMSST DECIMAL(10,2) UNSIGNED DEFAULT '0.00'"_s);
    QVERIFY2(erro.startsWith(u"TSINTEGRA.Salvar\rTSINTEGRA.Reg50\rTSINTEGRA.Reg54\r"_s), qPrintable(erro));
    QVERIFY(!QFile::exists(Arquivo()));
  }
};
VZ_TEST(TestSintegra)

#include "tst_Sintegra.moc"
