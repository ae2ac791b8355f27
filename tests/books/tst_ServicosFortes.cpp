/*
 * Inserts service notes and their items into the test database, runs the export records over
 * January 2021 and compares the resulting lines field by field. Servico and ItemServico fill a
 * complete row of default values and let a test replace single columns, so each test states just
 * what matters to it. Each test commits its rows before it runs a generator or the driver. init
 * empties the tables and sets up people and product again, so ids can repeat from one test to the
 * next.
 */
#include "books/ApoioFortes.h"
#include "books/ApoioGeradoresFortes.h"
#include "books/accounting/NotasServico.h"
#include "support/VzTest.h"

#include <QTest>

using namespace fortes;

// The service notes received and provided in the accounting export, with their items.
class TestServicosFortes : public QObject
{
  Q_OBJECT
  ApoioFortes f;
  // Receives the files the driver writes; QTemporaryDir removes the folder when the test object is
  // destroyed.
  QTemporaryDir fSaida;

  // Inserts one note. The defaults describe a provided, uncancelled note issued on 2021-01-05, and
  // its number is 100 + id, so note 2 appears as 102 in the output.
  void Servico(qint64 id, QVariantMap campos)
  {
    QVariantMap m{{u"idServico"_s, id}, {u"idPessoa"_s, 10}, {u"modoServ"_s, u"S"_s},
                  {u"dtEmissao"_s, QDate(2021, 1, 5)}, {u"dtPrestacao"_s, QDate(2021, 1, 4)},
                  {u"especie"_s, u"NF"_s}, {u"serie"_s, u"A1"_s}, {u"chaveNFe"_s, u"K123"_s}, {u"fContinuo"_s, u"N"_s},
                  {u"numero"_s, QString::number(100 + id)}, {u"cancelado"_s, u"N"_s}, {u"vTotal"_s, u"1234.50"_s},
                  {u"codServio"_s, u"01"_s}, {u"vRecTribCofins"_s, u"0.10"_s}, {u"vRecTribPis"_s, u"0.20"_s},
                  {u"vRecTribCsl"_s, u"0.30"_s}, {u"vRecTribIrpj"_s, u"0.40"_s}, {u"vCofinsRetFonte"_s, u"1"_s},
                  {u"vPisRetFonte"_s, u"2"_s}, {u"vCslRetFonte"_s, u"3"_s}, {u"vIrpjRetFonte"_s, u"4"_s},
                  {u"vInssRetFonte"_s, u"5"_s}, {u"vIrrfRetFonte"_s, u"6"_s}, {u"AMIDF"_s, u"AM1"_s},
                  {u"obs"_s, u"Obs"_s}, {u"vSus"_s, u"0.50"_s}};
    // insert replaces a value already under the key, so a column named in campos wins over its
    // default.
    for (auto it = campos.cbegin(); it != campos.cend(); ++it)
      m.insert(it.key(), it.value());
    f.Inserir(u"servicos"_s, m);
  }
  // Inserts one item with the key idServico * 100 + idItem: item 2 of note 1 gets 102. Keys stay
  // unique while idItem is below 100.
  void ItemServico(qint64 idServico, qint64 idItem, QVariantMap campos = {})
  {
    QVariantMap m{{u"idServicoItem"_s, idServico * 100 + idItem}, {u"idServico"_s, idServico}, {u"idItem"_s, idItem},
                  {u"idProduto"_s, 1}, {u"valUn"_s, u"1234.50"_s}, {u"qtde"_s, u"1"_s}, {u"vSubTotal"_s, u"1234.50"_s},
                  {u"codigoISS"_s, u"0107"_s}, {u"atividade"_s, u"ATV1"_s}, {u"aliquotaISS"_s, u"5"_s},
                  {u"cstPIS"_s, u"01"_s}, {u"bcPIS"_s, u"1234.50"_s}, {u"cstCOFINS"_s, u"06"_s}, {u"bcCOFINS"_s, u"1000"_s}};
    for (auto it = campos.cbegin(); it != campos.cend(); ++it)
      m.insert(it.key(), it.value());
    f.Inserir(u"servicos_itens"_s, m);
  }
  // The 1-based indexes of the present fields of a line.
  static QList<int> Presentes(const QString &linha)
  {
    QList<int> r;
    // Campos leaves out the record code, so index 1 is the field right after it, and in a DSS line
    // index 7 is the cancelled flag.
    const QStringList c = ApoioFortes::Campos(linha);
    for (int i = 0; i < c.size(); ++i)
      if (!c[i].isEmpty())
        r << i + 1;
    return r;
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
    // The items hold the products the common clean-up deletes.
    Executar(f.fCon, u"DELETE FROM servicos_itens"_s);
    Executar(f.fCon, u"DELETE FROM servicos"_s);
    Confirmar(f.fCon);
    f.LimparFortes();
    Empresa().TributacaoIss = 3;
    f.Pessoa(10);
    // A person with a null city. Person 99, used in saidas, has no row at all, which is a
    // different case.
    f.Pessoa(11, {{u"codCidade"_s, QVariant()}});
    // The name has 40 characters so that the ITS line can show it cut to the first 30.
    f.Produto(1, {{u"nome"_s, u"Servico de manutencao com nome bem compr"_s}, {u"idNatReceitaPIS"_s, u"101"_s},
                  {u"idNatReceitaCOFINS"_s, u"102"_s}});
  }

  // Received services, cancelled ones written like any other, each followed by its items in order.
  void entradas()
  {
    Servico(1, {{u"modoServ"_s, u"E"_s}});
    // Item 2 goes in before item 1, so the expected order 1, 2 can't come from the order of
    // insertion.
    ItemServico(1, 2, {{u"vSubTotal"_s, u"34.50"_s}});
    ItemServico(1, 1);
    Servico(2, {{u"modoServ"_s, u"E"_s}, {u"cancelado"_s, u"S"_s}, {u"dtEmissao"_s, QDate(2021, 1, 3)}});
    // Issued one day after the period. Note 4 is a provided one. Neither may give an ESI line.
    Servico(3, {{u"modoServ"_s, u"E"_s}, {u"dtEmissao"_s, QDate(2021, 2, 1)}});
    Servico(4, {});
    Confirmar(f.fCon);
    QStringList erros;
    const QStringList linhas = GerarJaneiro<TESI>(f.fCon, &erros);
    QVERIFY2(erros.isEmpty(), qPrintable(erros.join(u'\n')));
    // Note 2, issued on the 3rd, comes before note 1 of the 5th. Each IES text has 9 separators
    // and 25 more are added, which makes the 34 fields checked below.
    QCOMPARE(linhas, (QStringList{
        u"ESI|7|10|20210103|S|NF|N|102|1234.50|20210104|01|1.00|2.00|3.00|4.00|5.00|NF|N|Obs|K123|1234.50|||||0||"_s,
        u"ESI|7|10|20210105|S|NF|N|101|1234.50|20210104|01|1.00|2.00|3.00|4.00|5.00|NF|N|Obs|K123|1234.50|||||0||"_s,
        u"IES|1234.50|N|3|1234.50|5.00|||01|1234.50"_s + QString(25, u'|'),
        u"IES|34.50|N|3|34.50|5.00|||01|1234.50"_s + QString(25, u'|')}));
    QCOMPARE(ApoioFortes::Campos(linhas[0]).size(), 27);
    QCOMPARE(ApoioFortes::Campos(linhas[2]).size(), 34);
  }

  // Provided services: a cancelled one keeps only its identity; the items' PIS and COFINS rules.
  void saidas()
  {
    Servico(1, {});
    ItemServico(1, 1);
    // The mirror of item 1, so that PIS and COFINS are each seen with both codes.
    ItemServico(1, 2, {{u"cstPIS"_s, u"06"_s}, {u"cstCOFINS"_s, u"01"_s}});
    Servico(2, {{u"cancelado"_s, u"S"_s}, {u"dtEmissao"_s, QDate(2021, 1, 6)}});
    ItemServico(2, 1, {{u"cstPIS"_s, u"06"_s}});
    // A customer without a city, and one without a row: no items for the latter.
    Servico(3, {{u"idPessoa"_s, 11}, {u"dtEmissao"_s, QDate(2021, 1, 7)}});
    ItemServico(3, 1);
    Servico(4, {{u"idPessoa"_s, 99}, {u"dtEmissao"_s, QDate(2021, 1, 8)}});
    ItemServico(4, 1);
    Servico(5, {{u"modoServ"_s, u"E"_s}});
    Confirmar(f.fCon);
    QStringList erros;
    const QStringList linhas = GerarJaneiro<TDSS>(f.fCon, &erros);
    QVERIFY2(erros.isEmpty(), qPrintable(erros.join(u'\n')));
    QCOMPARE(ApoioFortes::DoCodigo(linhas, u"DSS"_s).size(), 4);
    QStringList codigos;
    for (const QString &l : linhas)
      codigos << l.left(3);
    // Notes 1 to 4 by issue date, with two items, one, one and none. Note 5 is a received one and
    // gives nothing here.
    QCOMPARE(codigos, (QStringList{u"DSS"_s, u"ITS"_s, u"ITS"_s, u"DSS"_s, u"ITS"_s, u"DSS"_s, u"ITS"_s, u"DSS"_s}));
    for (const QString &l : linhas)
      QCOMPARE(ApoioFortes::Campos(l).size(), l.startsWith(u"DSS"_s) ? 39 : 40);

    QCOMPARE(linhas[0], u"DSS|7|20210105|NF|N|101|101|N|1234.50|10|N||0.10|0.20|0.30|00|0.40|00|00|00|1.00|2.00|3.00|"
                        "4.00|5.00|6.00|AM1|N|A1|Obs|K123|20210104|0.50|||||0||"_s);
    // The value 1234.50 opens the item without its point, as 123450. Split positions 10 to 13 hold
    // the PIS code and base, then the COFINS code and base: code 01 leaves its place empty and 06
    // is written as 6.
    QCOMPARE(linhas[1], u"ITS|123450|ATV1|1234.50|5.00|3|CE|Fortaleza|Servico de manutencao com nome|1||1234.50|6|1000.00||"
                        "101|102"_s + QString(24, u'|'));
    const QStringList i2 = linhas[2].split(u'|');
    QCOMPARE(i2.mid(10, 4), (QStringList{u"6"_s, u"1234.50"_s, QString(), u"1000.00"_s}));

    // The cancelled note loses its total, customer and withheld taxes, but keeps the observation,
    // the key, the service date and the 0.50 at index 32.
    QCOMPARE(Presentes(linhas[3]), (QList<int>{1, 2, 3, 4, 5, 6, 7, 26, 29, 30, 31, 32, 37}));
    QCOMPARE(linhas[3].split(u'|').value(7), u"S"_s);
    // This item was inserted with PIS code 06, yet its four tax positions stay empty because its
    // note is cancelled.
    QCOMPARE(linhas[4].split(u'|').mid(10, 4), (QStringList{QString(), QString(), QString(), QString()}));

    // The item of note 3, whose customer has no city: state and city are empty where note 1 has CE
    // and Fortaleza.
    QCOMPARE(linhas[6].split(u'|').mid(6, 2), (QStringList{QString(), QString()}));
    // Item field 1 whatever the locale: two decimals, separator dropped.
    QCOMPARE(TDSS::ValorSemSeparador(Currency::Parse(u"0.05"_s)), u"005"_s);
    // The third decimal is gone: 1234567.891 becomes 1234567.89 and then 123456789.
    QCOMPARE(TDSS::ValorSemSeparador(Currency::Parse(u"1234567.891"_s)), u"123456789"_s);
  }

  // The driver's service files: entries in one, exits in the other.
  void arquivos()
  {
    Servico(1, {{u"modoServ"_s, u"E"_s}});
    ItemServico(1, 1);
    Servico(2, {});
    ItemServico(2, 1);
    Confirmar(f.fCon);
    auto r = FortesJaneiro(f.fCon);
    // Both kinds in one run must still end up in two separate files.
    r->GerarISSEntradas = r->GerarISSSaidas = true;
    DialogosRoteiro::Guarda op;
    QVERIFY2(!r->Salvar(fSaida.path() + u'/').isEmpty(), qPrintable(r->ArqErros.join(u'\n')));
    const QStringList e = ApoioSped::LinhasArquivo(fSaida.filePath(u"123_01012021_31012021_ISSENTRADAS.fs"_s));
    const QStringList s = ApoioSped::LinhasArquivo(fSaida.filePath(u"123_01012021_31012021_ISSSAIDAS.fs"_s));
    // One more line follows the item, so the note is third from the end and the item second.
    QVERIFY(e.value(e.size() - 3).startsWith(u"ESI|7|10|"_s));
    QVERIFY(e.value(e.size() - 2).startsWith(u"IES|"_s));
    QCOMPARE(ApoioFortes::DoCodigo(e, u"DSS"_s).size(), 0);
    QVERIFY(s.value(s.size() - 3).startsWith(u"DSS|7|"_s));
    QVERIFY(s.value(s.size() - 2).startsWith(u"ITS|"_s));
    QCOMPARE(ApoioFortes::DoCodigo(s, u"ESI"_s).size(), 0);
  }
};

VZ_TEST(TestServicosFortes)
#include "tst_ServicosFortes.moc"
