/*
 * Builds the SPED block C registers for consumer sales from small database scenarios and compares
 * them with exact expected lines. Each test loads one scenario (model 02 notes, a fiscal printer
 * or SAT coupons), then has TBlocoC build January 2021 for profile A or B. SoRegistros narrows the
 * result to the registers under test and keeps their order, so sequence and number formatting are
 * checked as well as amounts. The last test goes through TEFD instead, to see what the export does
 * with an error. The amounts in the scenarios and in the expected lines depend on each other and
 * have to change together.
 */
#include "ApoioSped.h"

#include "sped/BlocoC.h"
#include "support/VzTest.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The lines of the registers given, in block order.
QStringList SoRegistros(const QStringList &linhas, const QStringList &registros)
{
  QStringList r;
  // The outer loop runs over the block, so the order of registros has no effect on the result. The
  // code is the four characters after the leading bar.
  for (const QString &l : linhas)
    if (registros.contains(l.mid(1, 4)))
      r << l;
  return r;
}

// The register code counts as a field: "|C310|9|" has three bars, which gives 2, the number listed
// for C310 below.
int CamposVarejo(const QString &linha) { return int(linha.count(u'|')) - 1; }

// Number of fields per register, code included. A register missing here, such as C001 or C990,
// looks up as 0 in BlocoC and is not checked.
const QHash<QString, int> kCamposVarejo{
    {u"C300"_s, 11}, {u"C310"_s, 2}, {u"C320"_s, 9},  {u"C321"_s, 10}, {u"C350"_s, 12}, {u"C370"_s, 7},
    {u"C390"_s, 9},  {u"C400"_s, 5}, {u"C405"_s, 7},  {u"C410"_s, 3},  {u"C420"_s, 5},  {u"C425"_s, 7},
    {u"C460"_s, 10}, {u"C470"_s, 11}, {u"C490"_s, 8}, {u"C800"_s, 17}, {u"C850"_s, 8},  {u"C860"_s, 6},
    {u"C890"_s, 8}};

} // namespace

// Block C's consumer documents: notes of model 02, fiscal printer reductions and CF-e coupons.
class TestBlocoCVarejo : public QObject
{
  Q_OBJECT
  ApoioSped f;

  // erros holds the block's own messages followed by the field-count failures that BlocoC adds, so
  // one comparison of erros covers both.
  struct Resultado
  {
    QStringList linhas, erros;
  };
  // Builds the block over whatever the scenario has stored, so the data has to be loaded first.
  // The defaults include the fiscal printer and take the CST from the products.
  Resultado BlocoC(const QString &perfil, bool ecf = true, efd::TOrigemCSTs origem = efd::cstProdutos)
  {
    efd::TBlocoC c(f.fCon);
    // The scenario dates all fall within this month; a new one outside it would not belong to the
    // period asked for.
    c.SetDataInicio(QDate(2021, 1, 1));
    c.SetDataFim(QDate(2021, 1, 31));
    c.SetPerffil(perfil);
    c.SetGravarDadosECF(ecf);
    c.SetOrigemCSTs(origem);
    DialogosRoteiro::Guarda op;
    // Braces evaluate their items from left to right, so the lines are requested before the
    // errors. A call with parentheses would not guarantee that order.
    Resultado r{c.GetStrings(), c.GetErros()};
    for (const QString &l : r.linhas) {
      // A line with the wrong number of bars goes into erros with the prefix "campos: ", so a test
      // expecting an empty list also fails on a layout mistake.
      const int n = kCamposVarejo.value(l.mid(1, 4), 0);
      if (n > 0 && CamposVarejo(l) != n)
        r.erros << u"campos: "_s + l;
    }
    return r;
  }

  // Stores a model 02 note. Entries in extra replace defaults with the same key, because insert
  // overwrites; passing stMov "C" is how a cancelled note is made.
  void Nota(qint64 id, const QDate &dia, QVariantMap extra = {})
  {
    QVariantMap m{{u"tpNota"_s, u"NVC"_s}, {u"chaveNFe"_s, QString()}, {u"dtMovimentacao"_s, dia}};
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
      m.insert(it.key(), it.value());
    f.Documento(id, m);
  }
  void ItemNota(qint64 idMov, qint64 idItem, QVariantMap extra = {})
  {
    // The defaults agree with each other: 18% of a base of 10 is 1.8. A caller changing the base
    // has to pass the matching vICMS too.
    QVariantMap m{{u"valUn"_s, u"10"_s},  {u"subTotal"_s, u"10"_s}, {u"bcICMS"_s, u"10"_s},
                  {u"pICMS"_s, u"18"_s}, {u"vICMS"_s, u"1.8"_s}};
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
      m.insert(it.key(), it.value());
    f.Item(idMov, idItem, m);
  }

  // Notes 1-5 on the 5th, 6-8 on the 6th, 10 and 12 on the 7th around 11 on the 8th, 20 of series
  // "2B"; 9 cancelled on the 5th, 30 cancelled alone on the 15th.
  void NotasModelo02()
  {
    f.Cadastros();
    for (int n = 1; n <= 5; ++n) {
      Nota(n, QDate(2021, 1, 5));
      ItemNota(n, 1);
    }
    // A cancelled item counts only in the note's own registers.
    ItemNota(1, 2, {{u"idProduto"_s, 2}, {u"valUn"_s, u"100"_s}, {u"subTotal"_s, u"100"_s}, {u"bcICMS"_s, u"100"_s},
                    {u"vICMS"_s, u"18"_s}, {u"cancelado"_s, u"S"_s}});
    Nota(6, QDate(2021, 1, 6));
    // The base is deliberately lower than the value: 18% of 10.5 is 1.89. With note 8 this gives
    // the C320 of the 6th: value 15 + 10 = 25,00, base 10.5 + 10 = 20,5 and tax 1.89 + 1.80 =
    // 3,69.
    ItemNota(6, 1, {{u"qtde"_s, u"1.5"_s}, {u"subTotal"_s, u"15"_s}, {u"bcICMS"_s, u"10.5"_s}, {u"vICMS"_s, u"1.89"_s}});
    Nota(7, QDate(2021, 1, 6));
    // The CST "0" is written as 000 in the daily summary but forms its own C320, apart from the
    // other 000 group of that day. The per-note C390 writes it as 0.
    ItemNota(7, 1, {{u"idProduto"_s, 2}, {u"cstICMS"_s, u"0"_s}});
    Nota(8, QDate(2021, 1, 6));
    // The discount brings the day's C300 to 15 + 10 + 10 - 1 = 34,00, while the C320 lines still
    // add up to 35,00. C321 shows 24,00 and the discount of 1,00 separately.
    ItemNota(8, 1, {{u"valDesconto"_s, u"1"_s}});
    Nota(9, QDate(2021, 1, 5), {{u"stMov"_s, u"C"_s}});
    ItemNota(9, 1);
    for (int n : {10, 11, 12}) {
      // Note 11 falls on another day and breaks the number sequence, so 10 and 12 get a C300 each
      // although they share a date.
      Nota(n, n == 11 ? QDate(2021, 1, 8) : QDate(2021, 1, 7));
      ItemNota(n, 1);
    }
    // The series "2B" is expected as two fields, 2 and B, and the buyer's number as digits without
    // punctuation.
    Nota(20, QDate(2021, 1, 9), {{u"serie"_s, u"2B"_s}, {u"cpfCnpj"_s, u"123.456.789-09"_s}});
    ItemNota(20, 1);
    // With no valid note on its day, this cancelled one yields neither a C300 nor a C310, unlike
    // note 9, which is listed under the range 1 to 5.
    Nota(30, QDate(2021, 1, 15), {{u"stMov"_s, u"C"_s}});
    Confirmar(f.fCon);
  }

  // Printer BE0912 with a reduction on the 5th (sales) and one on the 6th (no grand total before
  // it); coupons 40 (two items), 41 (cancelled) and 42 (no items, buyer's number not valid).
  void Impressora()
  {
    f.Cadastros();
    f.Inserir(u"ecf"_s, {{u"idEcf"_s, 1}, {u"modelo"_s, u"MP4000"_s}, {u"numFabricacao"_s, u"BE0912"_s}, {u"numECF"_s, 1}});
    // The day's gross sale is the difference between the grand totals: 1500 - 1000 = 500,00 in
    // C405. The totalizers of this reduction add up to the same: 300 + 150 + 0 + 50.
    f.Inserir(u"reducoes"_s, {{u"idReducao"_s, 1}, {u"idEcf"_s, 1}, {u"numFabricacao"_s, u"BE0912"_s},
                              {u"dtMovimento"_s, QDate(2021, 1, 5)}, {u"cro"_s, 1}, {u"crz"_s, 10}, {u"coo"_s, 100},
                              {u"gt"_s, u"1500"_s}, {u"gtInicial"_s, u"1000"_s}});
    f.Inserir(u"reducoes"_s, {{u"idReducao"_s, 2}, {u"idEcf"_s, 1}, {u"numFabricacao"_s, u"BE0912"_s},
                              {u"dtMovimento"_s, QDate(2021, 1, 6)}, {u"cro"_s, 2}, {u"crz"_s, 11}, {u"coo"_s, 200},
                              {u"gt"_s, u"2000"_s}, {u"gtInicial"_s, u"0"_s}});
    int t = 0;
    // Inserted out of code order on purpose: the C420 lines are expected sorted by code. I1 is
    // zero and gets no line, and the 99 of reduction 2 must not appear because that day has no
    // initial grand total.
    for (const auto &[idRed, cod, valor] : {std::tuple{1, u"01T1700"_s, u"300"_s}, std::tuple{1, u"F1"_s, u"150"_s},
                                            std::tuple{1, u"I1"_s, u"0"_s}, std::tuple{1, u"01S0500"_s, u"50"_s},
                                            std::tuple{2, u"01T1700"_s, u"99"_s}})
      f.Inserir(u"totalizadores"_s,
                {{u"idTotalizador"_s, ++t}, {u"idReducao"_s, idRed}, {u"codTotalizador"_s, cod}, {u"valor"_s, valor}});
    const QVariantMap cupom{{u"tpNota"_s, u"CF"_s}, {u"chaveNFe"_s, QString()}, {u"numFabricacao"_s, u"BE0912"_s},
                            {u"dtMovimentacao"_s, QDate(2021, 1, 5)}};
    QVariantMap c40 = cupom;
    c40.insert({{u"cpfCnpj"_s, u"123.456.789-09"_s}, {u"nomePessoa"_s, u"Fulano de Tal"_s}});
    f.Documento(40, c40);
    // The item's rate "17.00" places it under totalizer 01T1700 and "F1" places the next one under
    // F1. C420 takes its value from the totalizer (300,00) and C425 from the items (17,00), so the
    // two need not match.
    f.Item(40, 1, {{u"valUn"_s, u"17"_s}, {u"subTotal"_s, u"17"_s}, {u"codAliquota"_s, u"17.00"_s}, {u"bcICMS"_s, u"17"_s},
                   {u"pICMS"_s, u"17"_s}, {u"vICMS"_s, u"2.89"_s}});
    // Base and tax are stored although the CST is 040. C490 is expected with rate, base and tax at
    // zero, while C470 keeps the 17,00 rate.
    f.Item(40, 2, {{u"idProduto"_s, 2}, {u"valUn"_s, u"10"_s}, {u"subTotal"_s, u"10"_s}, {u"codAliquota"_s, u"F1"_s},
                   {u"cstICMS"_s, u"040"_s}, {u"bcICMS"_s, u"10"_s}, {u"pICMS"_s, u"17"_s}, {u"vICMS"_s, u"1.7"_s}});
    QVariantMap c41 = cupom;
    c41.insert(u"stMov"_s, u"C"_s);
    f.Documento(41, c41);
    f.Item(41, 1, {{u"codAliquota"_s, u"17.00"_s}, {u"cancelado"_s, u"S"_s}});
    QVariantMap c42 = cupom;
    // A buyer's number that is not valid is left blank in C460 instead of being reported as an
    // error.
    c42.insert(u"cpfCnpj"_s, u"111.111.111-11"_s);
    f.Documento(42, c42);
    Confirmar(f.fCon);
  }

  // SAT 900123: coupon 50 (two CST groups), 51 cancelled, 53 without items on the 6th; 52 without
  // the equipment's serial.
  void CuponsSat()
  {
    f.Cadastros();
    const QVariantMap cupom{{u"tpNota"_s, u"CFe"_s}, {u"numFabricacao"_s, u"900123"_s}, {u"chaveNFe"_s, QString()},
                            {u"dtMovimentacao"_s, QDate(2021, 1, 5)}};
    QVariantMap c50 = cupom;
    c50.insert({{u"chaveNFe"_s, u"23210111222333000181590009001230000501234567"_s},
                {u"cpfCnpj"_s, u"11.444.777/0001-61"_s}});
    f.Documento(50, c50);
    f.Item(50, 1, {{u"valUn"_s, u"10"_s}, {u"cstICMS"_s, u"040"_s}, {u"pICMS"_s, u"18"_s}});
    // 2 x 5 less the discount of 1 gives the base of 9, and 18% of it is 1.62. With the 10 of the
    // first item the coupon totals 19,00.
    f.Item(50, 2, {{u"qtde"_s, u"2"_s}, {u"valUn"_s, u"5"_s}, {u"valDesconto"_s, u"1"_s}, {u"bcICMS"_s, u"9"_s},
                   {u"pICMS"_s, u"18"_s}, {u"vICMS"_s, u"1.62"_s}});
    QVariantMap c51 = cupom;
    c51.insert({{u"stMov"_s, u"C"_s}, {u"chaveNFe"_s, u"23210111222333000181590009001230000511234567"_s}});
    f.Documento(51, c51);
    f.Item(51, 1, {{u"valUn"_s, u"7"_s}});
    QVariantMap c52 = cupom;
    // Without the serial the coupon gets no register, just an error: profile A names the coupon
    // number, profile B the day.
    c52.insert(u"numFabricacao"_s, QString());
    f.Documento(52, c52);
    QVariantMap c53 = cupom;
    c53.insert(u"dtMovimentacao"_s, QDate(2021, 1, 6));
    f.Documento(53, c53);
    Confirmar(f.fCon);
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Preparar();
  }
  void cleanupTestCase() { f.Encerrar(); }
  // Qt Test calls init before each test function, so the scenarios can reuse the same ids.
  void init() { f.Limpar(); }

  // Profile B summarises notes by series, day and unbroken number range: C300, then C310 for
  // cancelled numbers, then C320 per tax group and C321 per product.
  void modelo02ResumoDiario()
  {
    NotasModelo02();
    const Resultado r = BlocoC(u"B"_s);
    QCOMPARE(r.erros, QStringList());
    // Five notes of 10,00 make 50,00, and 8,25 and 38,00 are five times the 1,65 and 7,60 of a
    // single note. The cancelled item of note 1, worth 100, stays out.
    const QStringList esperado{
        u"|C300|02|1||1|5|05012021|50,00|8,25|38,00||"_s,
        u"|C310|9|"_s,
        u"|C320|000|5102|18,00|50,00|50|9,00|0,00||"_s,
        u"|C321|1|5,000|KG|50,00|0,00|50,00|9,00|0,00|0,00|"_s,
        // Discount out of VL_DOC, not out of VL_OPR; a CST stored "0" keeps its products.
        u"|C300|02|1||6|8|06012021|34,00|4,95|22,80||"_s,
        u"|C320|000|5102|18,00|10,00|10|1,80|0,00||"_s,
        u"|C321|2|1,000|UN|10,00|0,00|10,00|1,80|0,00|0,00|"_s,
        u"|C320|000|5102|18,00|25,00|20,5|3,69|0,00||"_s,
        u"|C321|1|2,500|KG|24,00|1,00|20,50|3,69|0,00|0,00|"_s,
        u"|C300|02|1||10|10|07012021|10,00|1,65|7,60||"_s,
        u"|C320|000|5102|18,00|10,00|10|1,80|0,00||"_s,
        u"|C321|1|1,000|KG|10,00|0,00|10,00|1,80|0,00|0,00|"_s,
        u"|C300|02|1||11|11|08012021|10,00|1,65|7,60||"_s,
        u"|C320|000|5102|18,00|10,00|10|1,80|0,00||"_s,
        u"|C321|1|1,000|KG|10,00|0,00|10,00|1,80|0,00|0,00|"_s,
        u"|C300|02|1||12|12|07012021|10,00|1,65|7,60||"_s,
        u"|C320|000|5102|18,00|10,00|10|1,80|0,00||"_s,
        u"|C321|1|1,000|KG|10,00|0,00|10,00|1,80|0,00|0,00|"_s,
        u"|C300|02|2|B|20|20|09012021|10,00|1,65|7,60||"_s,
        u"|C320|000|5102|18,00|10,00|10|1,80|0,00||"_s,
        u"|C321|1|1,000|KG|10,00|0,00|10,00|1,80|0,00|0,00|"_s};
    QCOMPARE(SoRegistros(r.linhas, {u"C300"_s, u"C310"_s, u"C320"_s, u"C321"_s}), esperado);
    QVERIFY(SoRegistros(r.linhas, {u"C350"_s, u"C370"_s, u"C390"_s}).isEmpty());
    // The closing count includes C001 and the C990 line itself.
    QCOMPARE(r.linhas.last(), u"|C990|"_s + QString::number(r.linhas.size()) + u'|');
    QCOMPARE(r.linhas.first(), u"|C001|0|"_s);
  }

  // Profile A writes one C350 per valid note, with its items in C370 and its tax groups in C390.
  // The twelve notes are 1 to 8, 10 to 12 and 20.
  void modelo02PorNota()
  {
    NotasModelo02();
    const Resultado r = BlocoC(u"A"_s);
    QCOMPARE(r.erros, QStringList());
    const QStringList a = SoRegistros(r.linhas, {u"C350"_s, u"C370"_s, u"C390"_s});
    // Note 1 has both treatments: C350 stays at 10,00, while C390 adds the cancelled item, 10 +
    // 100 = 110,00 with tax 1.80 + 18 = 19,80.
    QCOMPARE(a.mid(0, 4), (QStringList{u"|C350|1||1|05012021||10,00|10,00|0,00|0,00|0,00||"_s,
                                       u"|C370|1|1|1,000|KG|10,00|0,00|"_s,
                                       // The cancelled item in the note's items and totals only.
                                       u"|C370|2|2|1,000|UN|100,00|0,00|"_s,
                                       u"|C390|000|5102|18,00|110,00|110,00|19,80|0,00||"_s}));
    QCOMPARE(a.filter(u"|C350|1||6|"_s), QStringList{u"|C350|1||6|06012021||15,00|15,00|0,00|0,00|0,00||"_s});
    QVERIFY(a.contains(u"|C370|1|1|1,500|KG|15,00|0,00|"_s));
    QVERIFY(a.contains(u"|C390|0|5102|18,00|10,00|10,00|1,80|0,00||"_s));
    QVERIFY(a.contains(u"|C350|2|B|20|09012021|12345678909|10,00|10,00|0,00|0,00|0,00||"_s));
    // Cancelled notes have no register of their own.
    QCOMPARE(SoRegistros(r.linhas, {u"C350"_s}).size(), 12);
    QVERIFY(SoRegistros(r.linhas, {u"C300"_s, u"C310"_s, u"C320"_s, u"C321"_s}).isEmpty());
  }

  void impressoraPerfilB()
  {
    Impressora();
    const Resultado r = BlocoC(u"B"_s, true, efd::cstMovimentacao);
    QCOMPARE(r.erros, QStringList());
    // C460 and C470 are in the filter but not in the expected list, which proves that profile B
    // writes no individual coupons.
    QCOMPARE(SoRegistros(r.linhas, {u"C400"_s, u"C405"_s, u"C410"_s, u"C420"_s, u"C425"_s, u"C460"_s, u"C470"_s,
                                    u"C490"_s}),
             (QStringList{u"|C400|2D|MP4000|BE0912|1|"_s, u"|C405|05012021|1|10|100|1500,00|500,00|"_s,
                          u"|C410|0,00|0,00|"_s,
                          // ISS has no product totals.
                          u"|C420|01S0500|50,00|1||"_s, u"|C420|01T1700|300,00|1||"_s,
                          u"|C425|1|1,000|KG|17,00|0,00|0,00|"_s, u"|C420|F1|150,00|||"_s,
                          u"|C425|2|1,000|UN|10,00|0,00|0,00|"_s,
                          u"|C490|000|5102|17,00|17,00|17,00|2,89||"_s, u"|C490|040|5102|0,00|10,00|0,00|0,00||"_s,
                          // No grand total before the day: nothing below the reduction.
                          u"|C405|06012021|2|11|200|2000,00|0,00|"_s}));
  }

  // Profile A details the coupons instead of the product totals. A cancelled coupon keeps little
  // more than its number, and one without items still gets an empty C470. Taking the CST from the
  // products merges both items into one C490: 17 + 10 = 27,00 and 2.89 + 1.70 = 4,59.
  void impressoraPerfilA()
  {
    Impressora();
    const Resultado r = BlocoC(u"A"_s, true, efd::cstMovimentacao);
    QCOMPARE(r.erros, QStringList());
    QCOMPARE(SoRegistros(r.linhas, {u"C425"_s}), QStringList());
    QCOMPARE(SoRegistros(r.linhas, {u"C460"_s, u"C470"_s}),
             (QStringList{u"|C460|2D|00|40|05012021|27,00|0,00|0,00|12345678909|Fulano de Tal|"_s,
                          u"|C470|1|1,000|0,000|KG|17,00|000|5102|17,00|0,00|0,00|"_s,
                          u"|C470|2|1,000|0,000|UN|10,00|040|5102|17,00|0,00|0,00|"_s,
                          u"|C460|2D|02|41|||||||"_s,
                          u"|C460|2D|00|42|05012021|0,00|0,00|0,00|||"_s, u"|C470|||||||||||"_s}));
    // The CST of the products when the settings say so.
    QVERIFY(SoRegistros(BlocoC(u"A"_s).linhas, {u"C490"_s}).contains(u"|C490|000|5102|17,00|27,00|27,00|4,59||"_s));
  }

  void impressoraSemDados()
  {
    Impressora();
    QCOMPARE(SoRegistros(BlocoC(u"B"_s, false).linhas, {u"C400"_s, u"C405"_s}), QStringList());
    // Reductions without coupons of the period write nothing either.
    Executar(f.fCon, u"DELETE FROM itens"_s);
    // The printer, its reductions and totalizers stay in place, so the empty block, C001 with 1
    // and a count of 2, shows that they are not enough without coupons.
    Executar(f.fCon, u"DELETE FROM movimentacao"_s);
    Confirmar(f.fCon);
    const Resultado r = BlocoC(u"B"_s);
    QCOMPARE(r.linhas, (QStringList{u"|C001|1|"_s, u"|C990|2|"_s}));
  }

  // The same coupons are built under two values of CRT. With 3 the C850 of CST 040 has rate 0,00;
  // with 1 it keeps the item's 18,00. Value, base and tax do not change.
  void cfePorCupom()
  {
    CuponsSat();
    Empresa().CRT = 3;
    Resultado r = BlocoC(u"A"_s);
    QCOMPARE(r.erros, QStringList{u"C800:           52 - O númeo de fabricação do MFE está em branco"_s});
    // C800 pads the serial to nine digits, 000900123, whereas C860 in profile B writes it as
    // stored.
    QCOMPARE(SoRegistros(r.linhas, {u"C800"_s, u"C850"_s}),
             (QStringList{
                 u"|C800|59|00|50|05012021|19,00|1,65|7,60|11444777000161|000900123|"
                 "23210111222333000181590009001230000501234567|0,00|100,00|0,00|1,62|0,00|0,00|"_s,
                 u"|C850|000|5102|18,00|9,00|9,00|1,62||"_s, u"|C850|040|5102|0,00|10,00|0,00|0,00||"_s,
                 u"|C800|59|02|51||||||000900123|23210111222333000181590009001230000511234567|||||||"_s,
                 u"|C800|59|00|53|06012021|0,00|1,65|7,60||000900123||0,00|100,00|0,00|0,00|0,00|0,00|"_s}));
    Empresa().CRT = 1;
    r = BlocoC(u"A"_s);
    QVERIFY(SoRegistros(r.linhas, {u"C850"_s}).contains(u"|C850|040|5102|18,00|10,00|0,00|0,00||"_s));
    QVERIFY(SoRegistros(r.linhas, {u"C860"_s, u"C890"_s}).isEmpty());
  }

  // Profile B groups coupons by equipment and day. Coupon 51 extends the range to 50-51, and its
  // item of 7, stored without a rate, becomes the C890 line with 0,00. Coupon 53 has no items, so
  // its C860 has no C890 below it.
  void cfePorEquipamento()
  {
    CuponsSat();
    const Resultado r = BlocoC(u"B"_s);
    QCOMPARE(r.erros, QStringList{u"C860:     05012021 - O númeo de fabricação do MFE está em branco"_s});
    // The cancelled coupon widens the range and counts in the totals.
    QCOMPARE(SoRegistros(r.linhas, {u"C860"_s, u"C890"_s}),
             (QStringList{u"|C860|59|900123|05012021|50|51|"_s, u"|C890|000|5102|0,00|7,00|0,00|0,00||"_s,
                          u"|C890|000|5102|18,00|9,00|9,00|1,62||"_s, u"|C890|040|5102|18,00|10,00|0,00|0,00||"_s,
                          u"|C860|59|900123|06012021|53|53|"_s}));
    QVERIFY(SoRegistros(r.linhas, {u"C800"_s, u"C850"_s}).isEmpty());
  }

  // The export writes the errors file instead of the SPED file.
  void cfeSemNumeroDeSerie()
  {
    CuponsSat();
    efd::TEFD efd(f.fCon);
    f.Gerar(efd);
    QVERIFY(!efd.GeradoSemErros());
    // The message is the per-coupon one, starting with C800, and it must reach the errors file
    // with the same text that GetErros returns.
    QVERIFY(ApoioSped::LinhasArquivo(efd.ArquivoErros())
                .contains(u"C800:           52 - O númeo de fabricação do MFE está em branco"_s));
    QVERIFY(!QFile::exists(f.Arquivo()));
  }
};

// A Q_OBJECT class defined in a .cpp needs its moc output included after the class, as done below;
// otherwise its meta-object code would be missing at link time.
VZ_TEST(TestBlocoCVarejo)
#include "tst_BlocoCVarejo.moc"
