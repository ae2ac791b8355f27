#include "ApoioSped.h"

#include "sped/BlocoC.h"
#include "sped/BlocoE.h"
#include "support/VzTest.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QStringList Depois(const QStringList &linhas, const QString &primeira, int n)
{
  const qsizetype i = linhas.indexOf(primeira);
  return i < 0 ? QStringList{u"(não achada) "_s + primeira} : linhas.mid(i, n);
}

} // namespace

// Block C's NF-e and NFC-e registers and block E's apuration.
class TestBlocosCE : public QObject
{
  Q_OBJECT
  ApoioSped f;

  QStringList BlocoC(efd::TOrigemCSTs origem = efd::cstProdutos, QList<efd::TC190> *lista = nullptr)
  {
    efd::TBlocoC c(f.fCon);
    c.SetDataInicio(QDate(2021, 1, 1));
    c.SetDataFim(QDate(2021, 1, 31));
    c.SetOrigemCSTs(origem);
    DialogosRoteiro::Guarda op;
    const QStringList linhas = c.GetStrings();
    if (lista)
      *lista = c.LstC190();
    return linhas;
  }
  // Block E after the period's block C, whose analytic lines make the apuration.
  QStringList BlocoE(const QList<efd::TC190> *lista = nullptr, QDate inicio = QDate(2021, 1, 1),
                     QDate fim = QDate(2021, 1, 31))
  {
    efd::TBlocoC c(f.fCon);
    c.SetDataInicio(inicio);
    c.SetDataFim(fim);
    efd::TBlocoE e(f.fCon);
    e.SetDataInicio(inicio);
    e.SetDataFim(fim);
    e.SetLstC190(lista);
    DialogosRoteiro::Guarda op;
    c.GetStrings();
    e.SetLinhasC(&c);
    QStringList linhas = e.GetStrings();
    linhas << e.GetErros();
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

  void documentosNFe()
  {
    FixturaCompleta(f);
    QList<efd::TC190> lista;
    const QStringList c = BlocoC(efd::cstProdutos, &lista);
    const QString k1 = ApoioSped::Chave(u"55"_s, 1);
    // A third party's NF-e: its items, a tank line for each (tank 0 without one), its totals.
    QCOMPARE(Depois(c, u"|C100|0|1|10|55|00|1|1|"_s + k1 +
                           u"|02012021|03012021|100,00|0|0,00|0,00|100,00|9|0,00|0,00|0,00|50,00|9,00|100,00|12,00|"
                           "0,00|1,65|7,60|0,00|0,00|"_s,
                     13)
                 .mid(1),
             (QStringList{
                 u"|C170|1|1|Açúcar “Cristal”|10,00|KG|50,00|0,00|0|000|1102|1|50,00|18,00|9,00|0,00|0,00|0,00|0|"
                 "||0,00|0,00|0,00|50|0,00|0,00|||0,00|50|0,00|0,00|||0,00|0|0|"_s,
                 u"|C171|0|10|"_s,
                 u"|C170|2|3|Gasolina|20,50|LT|100,00|0,00|0|060|1403|1|0,00|0,00|0,00|100,00|12,00|12,00|0|"
                 "||0,00|0,00|0,00|50|0,00|0,00|||0,00|50|0,00|0,00|||0,00|0|0|"_s,
                 u"|C171|1|21|"_s,
                 u"|C170|3|2|Refri 😀|1,00|UN|10,00|0,00|0|000|1102|1|0,00|0,00|0,00|0,00|0,00|0,00|0|"
                 "||0,00|0,00|0,00|50|0,00|0,00|||0,00|50|0,00|0,00|||0,00|0|0|"_s,
                 u"|C171|0|1|"_s,
                 u"|C190|000|1102|0,00|10,00|0,00|0,00|0,00|0,00|0,00|0,00||"_s, u"|C191|0,00|0,00|0,00|"_s,
                 u"|C190|000|1102|18,00|50,00|50,00|9,00|0,00|0,00|0,00|0,00||"_s, u"|C191|0,00|0,00|0,00|"_s,
                 u"|C190|060|1403|0,00|112,00|0,00|0,00|100,00|12,00|0,00|0,00||"_s, u"|C191|0,00|0,00|0,00|"_s}));
    // An own NF-e, paid in accounts: no items, two C190 groups with the destination's FCP.
    QCOMPARE(Depois(c, u"|C100|1|0|10|55|00|1|2|"_s + ApoioSped::Chave(u"55"_s, 2) +
                           u"|02012021|03012021|150,00|1|0,00|0,00|150,00|9|0,00|0,00|0,00|150,00|26,00|||"
                           "0,00|1,65|7,60|0,00|0,00|"_s,
                     5)
                 .mid(1),
             (QStringList{u"|C190|000|5102|18,00|102,00|100,00|20,00|0,00|0,00|0,00|0,00||"_s,
                          u"|C191|2,00|0,00|0,00|"_s,
                          u"|C190|000|5405|12,00|50,00|50,00|6,00|0,00|0,00|0,00|0,00||"_s,
                          u"|C191|0,00|0,00|0,00|"_s}));
    // The NFC-e: no participant, nothing from field 23 on, never items.
    QCOMPARE(Depois(c, u"|C100|1|0||65|00|1|3|"_s + ApoioSped::Chave(u"65"_s, 3) +
                           u"|04012021|12012021|10,00|0|0,00|0,00|10,00|9|0,00|0,00|0,00|10,00|1,80||||||||"_s,
                     2)
                 .value(1),
             u"|C190|000|5102|18,00|10,00|10,00|1,80|0,00|0,00|0,00|0,00||"_s);
    // The cancelled NF-e: fields 2, 3 and 5 to 9 only, then the next document.
    QCOMPARE(Depois(c, u"|C100|1|0||55|02|1|4|"_s + ApoioSped::Chave(u"55"_s, 4) + QString(21, u'|'), 2).value(1)
                 .left(10),
             u"|C100|1|0|"_s);
    // An exit without ICMS and without accounts.
    QVERIFY(c.contains(u"|C100|1|0|10|55|00|1|5|"_s + ApoioSped::Chave(u"55"_s, 5) +
                       u"|04012021|20012021|100,00|0|0,00|0,00|100,00|9|0,00|0,00|0,00|||||0,00|1,65|7,60|0,00|0,00|"_s));
    QCOMPARE(c.first(), u"|C001|0|"_s);
    QCOMPARE(c.last(), u"|C990|"_s + QString::number(c.size()) + u'|');

    // One entry per regular document that wrote C190, the sums of all its groups.
    QCOMPARE(lista.size(), 4);
    QCOMPARE(lista[0].Uf, u"PE"_s);
    QCOMPARE(lista[0].ValIcmsSt, Currency::FromInt(12));
    QCOMPARE(lista[1].BcIcms, Currency::FromInt(150));
    QCOMPARE(lista[1].ValIcms, Currency::FromInt(26));
    QCOMPARE(lista[1].ValIcmsSt, Currency());
  }

  void somenteCancelada()
  {
    f.Cadastros();
    f.Documento(4, {{u"stMov"_s, u"C"_s}, {u"idPessoa"_s, 10}});
    f.Item(4, 1, {{u"bcICMS"_s, u"100"_s}, {u"pICMS"_s, u"18"_s}, {u"vICMS"_s, u"18"_s}});
    Confirmar(f.fCon);
    QList<efd::TC190> lista;
    QCOMPARE(BlocoC(efd::cstProdutos, &lista),
             (QStringList{u"|C001|0|"_s, u"|C100|1|0||55|02|1|4|"_s + ApoioSped::Chave(u"55"_s, 4) + QString(21, u'|'),
                          u"|C990|3|"_s}));
    QVERIFY(lista.isEmpty());
  }

  // A cancelled item of a regular NFC-e is in none of its analytic lines, its totals or the debits.
  void itemCanceladoForaDoC190()
  {
    f.Cadastros();
    f.Documento(3, {{u"tpNota"_s, u"NFCe"_s}, {u"chaveNFe"_s, ApoioSped::Chave(u"65"_s, 3)},
                    {u"totalBruto"_s, u"10"_s}, {u"totalLiquido"_s, u"10"_s}});
    f.Item(3, 1, {{u"idProduto"_s, 2}, {u"subTotal"_s, u"10"_s}, {u"bcICMS"_s, u"10"_s}, {u"pICMS"_s, u"18"_s},
                  {u"vICMS"_s, u"1.8"_s}});
    f.Item(3, 2, {{u"idProduto"_s, 2}, {u"subTotal"_s, u"20"_s}, {u"bcICMS"_s, u"20"_s}, {u"pICMS"_s, u"18"_s},
                  {u"vICMS"_s, u"3.6"_s}, {u"cancelado"_s, u"S"_s}});
    Confirmar(f.fCon);
    QList<efd::TC190> lista;
    const QStringList c = BlocoC(efd::cstProdutos, &lista);
    QCOMPARE(ApoioSped::DoRegistro(c, u"C190"_s),
             QStringList{u"|C190|000|5102|18,00|10,00|10,00|1,80|0,00|0,00|0,00|0,00||"_s});
    QCOMPARE(ApoioSped::DoRegistro(c, u"C100"_s),
             QStringList{u"|C100|1|0||65|00|1|3|"_s + ApoioSped::Chave(u"65"_s, 3) +
                         u"|04012021|05012021|10,00|0|0,00|0,00|10,00|9|0,00|0,00|0,00|10,00|1,80||||||||"_s});
    QCOMPARE(lista.size(), 1);
    QCOMPARE(lista[0].ValIcms, Currency::Parse(u"1,80"_s));
    QCOMPARE(BlocoE(&lista).value(2).section(u'|', 0, 2), u"|E110|1,80"_s);
  }

  // Whether a consumer note informs its ICMS follows the sums of all its items, while its analytic
  // lines total only the groups with both a base and a tax: here no group has both.
  void icmsInformadoPelasSomasDosItens()
  {
    f.Cadastros();
    f.Documento(3, {{u"tpNota"_s, u"NFCe"_s}, {u"chaveNFe"_s, ApoioSped::Chave(u"65"_s, 3)},
                    {u"totalBruto"_s, u"30"_s}, {u"totalLiquido"_s, u"30"_s}});
    f.Item(3, 1, {{u"idProduto"_s, 2}, {u"subTotal"_s, u"10"_s}, {u"bcICMS"_s, u"10"_s}, {u"pICMS"_s, u"18"_s}});
    f.Item(3, 2, {{u"idProduto"_s, 2}, {u"subTotal"_s, u"20"_s}, {u"codCfop"_s, u"5405"_s}, {u"vICMS"_s, u"3.6"_s}});
    Confirmar(f.fCon);
    QList<efd::TC190> lista;
    const QStringList c = BlocoC(efd::cstProdutos, &lista);
    QCOMPARE(ApoioSped::DoRegistro(c, u"C190"_s),
             (QStringList{u"|C190|000|5102|18,00|10,00|0,00|0,00|0,00|0,00|0,00|0,00||"_s,
                          u"|C190|000|5405|0,00|20,00|0,00|0,00|0,00|0,00|0,00|0,00||"_s}));
    QCOMPARE(ApoioSped::DoRegistro(c, u"C100"_s),
             QStringList{u"|C100|1|0||65|00|1|3|"_s + ApoioSped::Chave(u"65"_s, 3) +
                         u"|04012021|05012021|30,00|0|0,00|0,00|30,00|9|0,00|0,00|0,00|0,00|0,00||||||||"_s});
    QCOMPARE(lista.size(), 1);
    QCOMPARE(lista[0].ValIcms, Currency());
  }

  void semDadosDeCombustivel()
  {
    FixturaCompleta(f);
    efd::TBlocoC c(f.fCon);
    c.SetDataInicio(QDate(2021, 1, 1));
    c.SetDataFim(QDate(2021, 1, 31));
    c.SetGravarDadosLMC(false);
    DialogosRoteiro::Guarda op;
    const QStringList linhas = c.GetStrings();
    QCOMPARE(ApoioSped::DoRegistro(linhas, u"C170"_s).size(), 3);
    QCOMPARE(ApoioSped::DoRegistro(linhas, u"C171"_s).size(), 0);
  }

  void cstsDosItens()
  {
    FixturaCompleta(f);
    const QStringList c = BlocoC(efd::cstMovimentacao);
    QVERIFY(c.contains(u"|C190|020|1102|18,00|50,00|50,00|9,00|0,00|0,00|0,00|0,00||"_s));
    bool achou = false;
    for (const QString &l : c)
      achou = achou || l.startsWith(u"|C170|1|1|Açúcar “Cristal”|10,00|KG|50,00|0,00|0|020|1102|"_s);
    QVERIFY(achou);
  }

  void semC191NoPiauiENoRioGrandeDoNorte_data()
  {
    QTest::addColumn<QString>("uf");
    QTest::addColumn<bool>("c191");
    QTest::newRow("PI") << u"PI"_s << false;
    QTest::newRow("RN") << u"RN"_s << false;
    QTest::newRow("CE") << u"CE"_s << true;
  }
  void semC191NoPiauiENoRioGrandeDoNorte()
  {
    QFETCH(QString, uf);
    QFETCH(bool, c191);
    FixturaCompleta(f);
    Empresa().UF = uf;
    const QStringList c = BlocoC();
    QCOMPARE(ApoioSped::DoRegistro(c, u"C191"_s).size(), c191 ? ApoioSped::DoRegistro(c, u"C190"_s).size() : 0);
  }

  void erros_data()
  {
    QTest::addColumn<QVariantMap>("campos");
    QTest::addColumn<bool>("semItens");
    QTest::addColumn<QStringList>("erros");
    QTest::newRow("série") << QVariantMap{{u"serie"_s, u""_s}} << false
                           << QStringList{u"C100:            7 - Campo serie em branco"_s};
    QTest::newRow("número") << QVariantMap{{u"numNF"_s, QVariant()}} << false
                            << QStringList{u"C100:            7 - Campo número em branco"_s};
    QTest::newRow("chave") << QVariantMap{{u"chaveNFe"_s, u""_s}} << false
                           << QStringList{u"C100:            7 - Falta a Chave da NFe"_s,
                                          u"C100:            7 - A chave de acesso deve conter 44 caracteres."_s};
    const QString chave = ApoioSped::Chave(u"55"_s, 7);
    const QString outroDigito = QString::number((chave.right(1).toInt() + 1) % 10);
    QTest::newRow("dígito") << QVariantMap{{u"chaveNFe"_s, QString(chave.chopped(1) + outroDigito)}} << false
                            << QStringList{u"C100:            7 - A chave informada é inválida."_s};
    QTest::newRow("participante") << QVariantMap{{u"idPessoa"_s, QVariant()}} << false
                                  << QStringList{u"C100:            7 - Sem Emitente\\Destinatario"_s};
    QTest::newRow("sem itens") << QVariantMap{{u"docProprio"_s, u"N"_s}} << true
                               << QStringList{u"C170:            7 - O registro não possui itens atrelados."_s};
  }
  void erros()
  {
    QFETCH(QVariantMap, campos);
    QFETCH(bool, semItens);
    f.Cadastros();
    QVariantMap m{{u"idPessoa"_s, 10}};
    m.insert(campos);
    f.Documento(7, m);
    if (!semItens)
      f.Item(7, 1, {});
    Confirmar(f.fCon);
    efd::TBlocoC c(f.fCon);
    c.SetDataInicio(QDate(2021, 1, 1));
    c.SetDataFim(QDate(2021, 1, 31));
    DialogosRoteiro::Guarda op;
    c.GetStrings();
    QTEST(c.GetErros(), "erros");
  }

  // An entry carries the entry codes of the product's register (or its items' own), an exit the
  // exit codes: a product whose exit PIS and COFINS are 01 and entry ones 50.
  void codigosPorDirecao_data()
  {
    QTest::addColumn<int>("origem");
    QTest::addColumn<QString>("c170");   // CST_ICMS:CST_PIS:CST_COFINS of the entry's item
    QTest::addColumn<QString>("c190");   // CST_ICMS of the entry's and of the exit's analytic lines
    QTest::newRow("register") << int(efd::cstProdutos) << u"060:50:50"_s << u"060:000"_s;
    QTest::newRow("items") << int(efd::cstMovimentacao) << u"020:70:73"_s << u"020:010"_s;
  }
  void codigosPorDirecao()
  {
    QFETCH(int, origem);
    QFETCH(QString, c170);
    QFETCH(QString, c190);
    f.Cadastros();
    Executar(f.fCon, u"UPDATE produtos SET cstICMSEnt = '060', cstPISEnt = '50', cstCOFINSEnt = '50' WHERE idProduto = 1"_s);
    f.Documento(1, {{u"modoMov"_s, u"E"_s}, {u"docProprio"_s, u"N"_s}, {u"idPessoa"_s, 10}, {u"idNatOp"_s, 1}});
    f.Item(1, 1, {{u"codCfop"_s, u"1102"_s}, {u"cstICMS"_s, u"020"_s}, {u"cstPIS"_s, u"70"_s}, {u"cstCOFINS"_s, u"73"_s}});
    f.Documento(2, {{u"idPessoa"_s, 10}, {u"dtMovimentacao"_s, QDate(2021, 1, 6)}});
    f.Item(2, 1, {{u"cstICMS"_s, u"010"_s}, {u"cstPIS"_s, u"01"_s}, {u"cstCOFINS"_s, u"01"_s}});
    Confirmar(f.fCon);
    const QStringList linhas = BlocoC(efd::TOrigemCSTs(origem));
    const QStringList item = ApoioSped::DoRegistro(linhas, u"C170"_s).value(0).split(u'|');
    QCOMPARE(item.value(10) + u':' + item.value(25) + u':' + item.value(31), c170);
    QStringList analiticos;
    for (const QString &l : ApoioSped::DoRegistro(linhas, u"C190"_s))
      analiticos << l.split(u'|').value(2);
    QCOMPARE(analiticos.join(u':'), c190);
  }

  // A code the layout requires that the file would write empty refuses the file before it is
  // written, naming the product and the code it lacks.
  void cstObrigatorio_data()
  {
    QTest::addColumn<int>("origem");
    QTest::addColumn<QString>("preparo");
    QTest::addColumn<QString>("erro"); // register|message
    QTest::newRow("register, entry code") << int(efd::cstProdutos) << u"UPDATE produtos SET cstICMSEnt = NULL"_s
                                          << u"C170|Produto 1 (ACUCAR) sem CST do ICMS de entrada no cadastro"_s;
    QTest::newRow("register, exit code") << int(efd::cstProdutos) << u"UPDATE produtos SET cstICMS = ''"_s
                                         << u"C190|Produto 1 (ACUCAR) sem CST do ICMS de saída no cadastro"_s;
    QTest::newRow("items") << int(efd::cstMovimentacao) << u"UPDATE itens SET cstICMS = NULL WHERE idMovimentacao = 2"_s
                           << u"C190|Produto 1 (ACUCAR) sem CST do ICMS nos itens do movimento"_s;
  }
  void cstObrigatorio()
  {
    QFETCH(int, origem);
    QFETCH(QString, preparo);
    QFETCH(QString, erro);
    f.Cadastros();
    Executar(f.fCon, u"UPDATE produtos SET nome = 'ACUCAR' WHERE idProduto = 1"_s);
    f.Documento(1, {{u"modoMov"_s, u"E"_s}, {u"docProprio"_s, u"N"_s}, {u"idPessoa"_s, 10}, {u"idNatOp"_s, 1}});
    f.Item(1, 1, {{u"codCfop"_s, u"1102"_s}});
    f.Documento(2, {{u"idPessoa"_s, 10}, {u"dtMovimentacao"_s, QDate(2021, 1, 6)}});
    f.Item(2, 1, {});
    Executar(f.fCon, preparo);
    Confirmar(f.fCon);
    efd::TEFD efd(f.fCon);
    efd.OrigemCSTs = efd::TOrigemCSTs(origem);
    f.Gerar(efd);
    QVERIFY(!efd.GeradoSemErros());
    QVERIFY(!QFile::exists(f.Arquivo()));
    const QString linha = erro.section(u'|', 0, 0) + u": "_s + u"1"_s.rightJustified(12) + u" - "_s + erro.section(u'|', 1);
    QCOMPARE(ApoioSped::LinhasArquivo(efd.ArquivoErros()), QStringList{linha});
  }

  // Debits and credits are the ICMS of the C190 lines: the FCP the NF-e's C190 carries counts.
  void apuracao()
  {
    FixturaCompleta(f);
    QList<efd::TC190> lista;
    BlocoC(efd::cstProdutos, &lista);
    const QStringList e = BlocoE(&lista);
    QCOMPARE(e, (QStringList{
                    u"|E001|0|"_s, u"|E100|01012021|31012021|"_s,
                    u"|E110|27,80|0,00|0,00|0,00|9,00|0,00|0,00|0,00|0,00|18,80|0,00|18,80|0,00|0,00|"_s,
                    u"|E116|000|18,80|10012021|1210|||||012021|"_s, u"|E200|CE|01012021|31012021|"_s,
                    u"|E210|0|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|"_s,
                    u"|E200|PE|01012021|31012021|"_s,
                    u"|E210|0|0,00|0,00|0,00|12,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|12,00|0,00|"_s,
                    u"|E990|9|"_s}));
  }

  // Credits above debits; 1605 a debit and 5605 a credit whatever the document's direction.
  void creditosAcimaDosDebitos()
  {
    f.Cadastros();
    f.Documento(1, {{u"modoMov"_s, u"E"_s}, {u"docProprio"_s, u"N"_s}, {u"idPessoa"_s, 10}});
    f.Item(1, 1, {{u"codCfop"_s, u"1102"_s}, {u"bcICMS"_s, u"100"_s}, {u"pICMS"_s, u"18"_s}, {u"vICMS"_s, u"18"_s}});
    f.Item(1, 2, {{u"codCfop"_s, u"5605"_s}, {u"bcICMS"_s, u"10"_s}, {u"pICMS"_s, u"20"_s}, {u"vICMS"_s, u"2"_s}});
    f.Documento(2, {{u"idPessoa"_s, 10}, {u"dtMovimentacao"_s, QDate(2021, 1, 3)}});
    f.Item(2, 1, {{u"bcICMS"_s, u"10"_s}, {u"pICMS"_s, u"18"_s}, {u"vICMS"_s, u"1.8"_s}});
    f.Item(2, 2, {{u"codCfop"_s, u"1605"_s}, {u"bcICMS"_s, u"10"_s}, {u"pICMS"_s, u"30"_s}, {u"vICMS"_s, u"3"_s}});
    Confirmar(f.fCon);
    const QStringList e = BlocoE();
    QCOMPARE(e.at(2), u"|E110|4,80|0,00|0,00|0,00|20,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|15,20|0,00|"_s);
    // The balance is a credit: nothing is due, so no E116 (its amounts add up to what is paid).
    QCOMPARE(e.at(3), u"|E200|CE|01012021|31012021|"_s);
    QVERIFY2(ApoioSped::DoRegistro(e, u"E116"_s).isEmpty(), qPrintable(e.join(u'\n')));
  }

  void vencimento_data()
  {
    QTest::addColumn<QDate>("saida");
    QTest::addColumn<int>("dia");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("linha");
    QTest::newRow("antes do dia") << QDate(2021, 4, 3) << 10 << QString()
                                  << u"|E116|000|1,80|10042021|1210|||||042021|"_s;
    QTest::newRow("no dia") << QDate(2021, 4, 10) << 10 << u"0999"_s << u"|E116|000|1,80|10052021|0999|||||042021|"_s;
    QTest::newRow("31 em abril") << QDate(2021, 4, 3) << 31 << QString()
                                 << u"|E116|000|1,80|30042021|1210|||||042021|"_s;
    QTest::newRow("dia vazio") << QDate(2021, 4, 3) << 0 << QString()
                               << u"E116:              - Informe o dia de pagamento do ICMS"_s;
  }
  void vencimento()
  {
    QFETCH(QDate, saida);
    QFETCH(int, dia);
    QFETCH(QString, codigo);
    QFETCH(QString, linha);
    Empresa().DiaPagamentoICMS = dia;
    Empresa().CodigoReceita = codigo;
    f.Cadastros();
    f.Documento(2, {{u"idPessoa"_s, 10}, {u"dtMovimentacao"_s, saida}});
    f.Item(2, 1, {{u"bcICMS"_s, u"10"_s}, {u"pICMS"_s, u"18"_s}, {u"vICMS"_s, u"1.8"_s}});
    Confirmar(f.fCon);
    const QStringList linhas = BlocoE(nullptr, QDate(2021, 4, 1), QDate(2021, 4, 30));
    QVERIFY2(linhas.contains(linha), qPrintable(linhas.join(u'\n')));
    QCOMPARE(ApoioSped::DoRegistro(linhas, u"E116"_s).size(), linha.startsWith(u"|E116|"_s) ? 1 : 0);
  }

  // A day left empty makes the errors file, not an aborted run.
  void diaVazioNoArquivo()
  {
    Empresa().DiaPagamentoICMS = 0;
    FixturaCompleta(f);
    efd::TEFD efd(f.fCon);
    f.Gerar(efd);
    QVERIFY(!efd.GeradoSemErros());
    QCOMPARE(ApoioSped::LinhasArquivo(efd.ArquivoErros()),
             QStringList{u"E116:              - Informe o dia de pagamento do ICMS"_s});
  }
};
VZ_TEST(TestBlocosCE)

#include "tst_BlocoCE.moc"
