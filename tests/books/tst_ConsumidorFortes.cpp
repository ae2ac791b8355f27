/*
 * Seeds notes, items and payments in a test database, runs the NVC exporter over them and compares
 * the pipe-separated lines it returns field by field. A test inserts rows through the ApoioFortes
 * fixture, calls Gerar with a direction, S or E, and cuts the result into the lines of one note or
 * the fields of one line. An NVC line is followed by the PNC lines of its items and the IVC lines
 * of its totals. The tables and the company data behind Empresa() outlive a test, so init cleans
 * the tables and puts the regime back to 3 each time.
 */
#include "books/ApoioFortes.h"
#include "books/accounting/NotasConsumidor.h"
#include "support/VzTest.h"

#include <QTest>

using namespace fortes;

// The consumer notes and NFC-e of the accounting export with their items and analytic lines.
class TestConsumidorFortes : public QObject
{
  Q_OBJECT
  ApoioFortes f;

  // Builds a new exporter for each call, so no state passes from one run to the next. Without a
  // connection argument it reads through the fixture's own; conexaoPerdida passes another one to
  // make the run fail.
  QStringList Gerar(const QString &modo, QStringList *erros = nullptr, const QSqlDatabase *conexao = nullptr)
  {
    TNVC nvc(conexao ? *conexao : f.fCon);
    return ApoioFortes::Rodar(nvc, modo, erros);
  }
  // The NVC line of a note and the lines up to the next NVC.
  static QStringList Documento(const QStringList &linhas, const QString &numNF)
  {
    // Position 5 holds the note number, counting from the line code at position 0. The indexes in
    // the tests below count the same way.
    return ApoioFortes::Bloco(linhas, u"NVC"_s, 5, numNF);
  }
  // The fields of the line number n, from zero, among those with this code.
  static QStringList Campos(const QStringList &linhas, const QString &codigo, int n = 0)
  {
    return ApoioFortes::CamposDe(linhas, codigo, n);
  }
  // The values in campos win over the defaults, which lets note 8 below replace both tpNota and
  // especie. The access key is derived from the id, so a test can compute the expected key again
  // from the same number.
  void Nfce(qint64 id, const QVariantMap &campos)
  {
    f.Documento(id, ApoioFortes::Com({{u"tpNota"_s, u"NFCe"_s}, {u"especie"_s, u"NFCe"_s},
                                      {u"chaveNFe"_s, ApoioSped::Chave(u"65"_s, int(id))}},
                                     campos));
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
    f.LimparFortes();
    f.Produto(1, {{u"origem"_s, u"0"_s}});
    f.Produto(2, {{u"origem"_s, u"0"_s}});
    // Tests change the regime on the shared company data, so it has to be set again here or the
    // result of a test would depend on the one before it.
    Empresa().CRT = 3;
  }

  // Which notes are listed, the series split, and how a note not emitted is written.
  void selecaoENota()
  {
    // The series "1 A" is written as two fields, "1" at position 3 and "A" at 4. The line break in
    // infAdFisco must not reach the output, since it would cut the record in two; fields 26
    // expects "Fisco Obs".
    Nfce(1, {{u"serie"_s, u"1 A"_s}, {u"totalBruto"_s, u"110.00"_s}, {u"valDesconto"_s, u"10.00"_s},
             {u"valOutrasDespesas"_s, u"2.50"_s}, {u"infAdFisco"_s, u"Fisco\r\n"_s}, {u"infCpl"_s, u"Obs"_s}});
    // The bases of the two items add up in the note line: 100 + 1 gives 101.00 for COFINS at
    // position 18, and 90 + 1 gives 91.00 for PIS at 19.
    f.Item(1, 1, {{u"bcCOFINS"_s, u"100"_s}, {u"bcPIS"_s, u"90"_s}});
    f.Item(1, 2, {{u"bcCOFINS"_s, u"1"_s}, {u"bcPIS"_s, u"1"_s}});
    // The only payment row of this test. Note 1 reads P at position 15, while note 3, which has no
    // payment row and no items, reads V.
    f.Inserir(u"contas"_s, {{u"idConta"_s, 1}, {u"idOrigem"_s, 1}, {u"tpOrigem"_s, u"MOV"_s}, {u"tipo"_s, u"C"_s},
                            {u"valor"_s, u"100"_s}, {u"codTipoPg"_s, u"03"_s}, {u"idCaixa"_s, 1}, {u"codContasCaixa"_s, u"1.01"_s}});
    Nfce(2, {{u"stMov"_s, u"C"_s}, {u"valOutrasDespesas"_s, u"3.00"_s}});
    // Gives the cancelled note an item, so the missing PNC line further down comes from the
    // cancellation and not from an empty note.
    f.Item(2, 1, {});
    // A blank series is reported but does not keep the note out of the list.
    f.Documento(3, {{u"tpNota"_s, u"NVC"_s}, {u"especie"_s, u"NVC"_s}, {u"serie"_s, QString()}, {u"numNF"_s, u"3"_s}});
    f.Documento(4, {{u"tpNota"_s, u"NFe"_s}});                                 // a goods invoice
    // Notes 5 to 7 must stay out of the exits run for one reason each: the state M, the entry
    // direction, and a date in February when the run covers January.
    Nfce(5, {{u"stMov"_s, u"M"_s}});
    Nfce(6, {{u"modoMov"_s, u"E"_s}});
    Nfce(7, {{u"dtMovimentacao"_s, QDate(2021, 2, 1)}});
    Nfce(8, {{u"tpNota"_s, u"NFe"_s}, {u"especie"_s, u"nfce"_s}});           // the kind decides, in any case
    // A null number is written as an empty field and reported under the note's id, 9, because
    // there is no number to name it by.
    f.Documento(9, {{u"tpNota"_s, u"NVC"_s}, {u"especie"_s, u"NVC"_s}, {u"numNF"_s, QVariant()}});

    QStringList erros;
    const QStringList linhas = Gerar(u"S"_s, &erros);
    QStringList numeros;
    for (const QString &l : ApoioFortes::DoCodigo(linhas, u"NVC"_s)) {
      numeros << l.split(u'|').value(5);
      QCOMPARE(ApoioFortes::Campos(l).size(), 47);
    }
    // Notes 4, 5, 6 and 7 are missing; the last, empty entry is note 9.
    QCOMPARE(numeros, (QStringList{u"1"_s, u"2"_s, u"3"_s, u"8"_s, QString()}));
    // One message for each blank field, in the order of the notes. The key passed to GetMsg is the
    // id of the movement, which the correction link later uses to find the row.
    QCOMPARE(erros, (QStringList{TCorrecao::GetMsg(u"NVC"_s, u"Campo série em branco"_s, TTelas::movimentacao,
                                                   TCampos::serie, u"3"_s, QString()),
                                 TCorrecao::GetMsg(u"NVC"_s, u"Campo número em branco"_s, TTelas::movimentacao,
                                                   TCampos::numNF, u"9"_s, QString())}));

    const QStringList n1 = Campos(Documento(linhas, u"1"_s), u"NVC"_s);
    QCOMPARE(n1.mid(1, 9), (QStringList{u"7"_s, QString(), u"1"_s, u"A"_s, u"1"_s, QString(), QString(), QString(),
                                        u"20210104"_s}));
    QCOMPARE(n1.mid(10, 6), (QStringList{u"0"_s, u"20210105"_s, u"110.00"_s, u"10.00"_s, u"2"_s, u"P"_s}));
    QCOMPARE(n1.mid(18, 8), (QStringList{u"101.00"_s, u"91.00"_s, u"0.00"_s, u"0.00"_s, u"0.00"_s, u"0.00"_s,
                                         u"0.00"_s, u"0.00"_s}));
    QCOMPARE(n1[26], u"Fisco Obs"_s);
    QCOMPARE(n1[28], u"NFCE"_s);
    QCOMPARE(n1.mid(31, 3), (QStringList{u"2.50"_s, u"100.00"_s, ApoioSped::Chave(u"65"_s, 1)}));
    QCOMPARE(n1[36], u"1"_s);
    QCOMPARE(n1[45], u"0"_s);
    // One NVC, two PNC and one IVC: the two items share their CFOP, so they fall into a single
    // analytic line.
    QCOMPARE(Documento(linhas, u"1"_s).size(), 1 + 2 + 1);

    // Cancelled: the always-present fields only, and no items.
    const QStringList c2 = Documento(linhas, u"2"_s);
    QCOMPARE(c2.size(), 1);
    const QStringList n2 = c2.first().split(u'|');
    // Position 10 is 1 for a cancelled note and 0 for note 1 above.
    QCOMPARE(n2[10], u"1"_s);
    QCOMPARE(n2[31], u"3.00"_s);
    QCOMPARE(n2[33], ApoioSped::Chave(u"65"_s, 2));
    // These must be empty and not "0.00", which is what note 3, valid but without items, has at
    // position 18.
    for (int i : {11, 12, 13, 14, 15, 18, 19, 20, 25, 26, 29, 30, 32})
      QVERIFY2(n2[i].isEmpty(), qPrintable(QString::number(i)));

    // A consumer note: no key, no series, no items so the sums read zero.
    const QStringList n3 = Campos(Documento(linhas, u"3"_s), u"NVC"_s);
    QCOMPARE(n3.mid(3, 2), (QStringList{QString(), QString()}));
    QCOMPARE(n3[33], QString());
    QCOMPARE(n3[14], u"0"_s);
    QCOMPARE(n3[15], u"V"_s);
    QCOMPARE(n3[18], u"0.00"_s);

    // The same rows read in the other direction: note 6 is the only one with modoMov E.
    const QStringList entradas = Gerar(u"E"_s);
    QCOMPARE(ApoioFortes::DoCodigo(entradas, u"NVC"_s).size(), 1);
    QCOMPARE(Campos(entradas, u"NVC"_s)[5], u"6"_s);
  }

  // The item lines: the first item's sign, the CST forms per regime and direction, the checks.
  void itens()
  {
    f.Config(u"fortes"_s, u"OrigemCSTs"_s, u"1"_s);
    struct Caso
    {
      // One ICMS code under one regime and direction, with the origin and code expected at
      // positions 3 and 4 and at positions 29 and 30. The two pairs are separate because the
      // regime decides which of them is filled.
      const char *cst;
      int crt;
      const char *modo;
      QStringList campos3e4;
      QStringList campos29e30;
    };
    // The origin comes from the item's orig, 2, and not from the first digit of the code: "060"
    // gives 2 and 60. Regime 3 fills the first pair and regime 1 the second. The entry with "102"
    // fills both, with 0 and 90 in the first, and "102" under regime 3 fills neither.
    const QList<Caso> casos{
        {"060", 3, "S", {u"2"_s, u"60"_s}, {QString(), QString()}},
        {"060", 1, "S", {QString(), QString()}, {u"2"_s, u"60"_s}},
        {"102", 1, "E", {u"0"_s, u"90"_s}, {u"2"_s, u"102"_s}},
        {"102", 3, "S", {QString(), QString()}, {QString(), QString()}},
    };
    for (const Caso &c : casos) {
      // Cleaning inside the loop lets each case insert note 10 again. The product and the setting
      // are put back after it because the clean comes first.
      f.LimparFortes();
      f.Produto(1);
      f.Config(u"fortes"_s, u"OrigemCSTs"_s, u"1"_s);
      Empresa().CRT = c.crt;
      Nfce(10, {{u"modoMov"_s, QString::fromLatin1(c.modo)}});
      f.Item(10, 1, {{u"cstICMS"_s, QString::fromLatin1(c.cst)}, {u"orig"_s, 2}, {u"cstPIS"_s, u"01"_s},
                     {u"cstCOFINS"_s, u"01"_s}, {u"bcICMS"_s, u"100"_s}, {u"pICMS"_s, u"18"_s}});
      const QStringList p = Campos(Gerar(QString::fromLatin1(c.modo)), u"PNC"_s);
      // Names the case in the failure text, since the line number is the same for the whole loop.
      const QString rotulo = QString::fromLatin1(c.cst) + u" CRT "_s + QString::number(c.crt) + u' ' + QString::fromLatin1(c.modo);
      QCOMPARE(p.size(), 43);
      QVERIFY2(p.mid(3, 2) == c.campos3e4, qPrintable(rotulo + u": "_s + p.mid(3, 2).join(u',')));
      QVERIFY2(p.mid(29, 2) == c.campos29e30, qPrintable(rotulo + u": "_s + p.mid(29, 2).join(u',')));
      QCOMPARE(p[9], u"100.00"_s);
      QCOMPARE(p[17], u"1"_s);
    }

    // The first item in product order is free: nothing positive for the whole note.
    f.LimparFortes();
    f.Produto(1);
    f.Produto(2);
    f.Config(u"fortes"_s, u"OrigemCSTs"_s, u"1"_s);
    Empresa().CRT = 3;
    Nfce(20, {});
    // The item numbers and the product order are reversed on purpose: item 1 is product 2 worth
    // 50.00, item 2 is product 1 worth 0. The lines come out by product, so the zero item is first
    // and decides for both.
    f.Item(20, 1, {{u"idProduto"_s, 2}, {u"subTotal"_s, u"50.00"_s}, {u"valDesconto"_s, u"5"_s}, {u"valOutrasDespesas"_s, u"1"_s},
                   {u"cstICMS"_s, u"060"_s}, {u"orig"_s, 0}, {u"cstPIS"_s, u"06"_s}, {u"cstCOFINS"_s, u"01"_s}});
    f.Item(20, 2, {{u"idProduto"_s, 1}, {u"subTotal"_s, u"0"_s}, {u"cstICMS"_s, QString()}, {u"cstPIS"_s, u"01"_s},
                   {u"cstCOFINS"_s, QString()}});
    QStringList erros;
    const QStringList linhas = Gerar(u"S"_s, &erros);
    const QStringList pncs = ApoioFortes::DoCodigo(linhas, u"PNC"_s);
    QCOMPARE(pncs.size(), 2);
    QCOMPARE(pncs[0].split(u'|')[1], u"1"_s);
    for (const QString &l : pncs) {
      const QStringList p = l.split(u'|');
      // Also empty on the line worth 50.00, because the sign is taken once for the note and not
      // from each item.
      for (int i : {3, 4, 9, 10, 11, 12, 13, 14, 15, 16, 17, 21})
        QVERIFY2(p[i].isEmpty(), qPrintable(QString::number(i) + u": "_s + l));
    }
    const QStringList p2 = pncs[1].split(u'|');
    // 50.00 less 5 of discount plus 1 of other expenses gives 46.00. The three parts are written
    // apart from position 25 on.
    QCOMPARE(p2[7], u"46.00"_s);
    QCOMPARE(p2[8], u"3"_s);
    QCOMPARE(p2.mid(25, 3), (QStringList{u"50.00"_s, u"5.00"_s, u"0.00"_s}));
    // Codes left blank are reported for the free item too, with the note's id and the item number
    // as keys.
    QCOMPARE(erros, (QStringList{TCorrecao::GetMsg(u"PNC"_s, u"CST do ICMS em branco"_s, TTelas::movimentacaoItens,
                                                   TCampos::cstICMS, u"20"_s, u"2"_s),
                                 TCorrecao::GetMsg(u"PNC"_s, u"CST do COFINS em branco"_s, TTelas::movimentacaoItens,
                                                   TCampos::cstCOFINS, u"20"_s, u"2"_s)}));

    // A positive exit: no base for situation 49, the revenue nature only for situations 2 to 9.
    f.LimparFortes();
    f.Produto(1, {{u"idNatReceitaPIS"_s, u"101"_s}, {u"idNatReceitaCOFINS"_s, u"102"_s}});
    Nfce(21, {});
    f.Item(21, 1, {{u"cstICMS"_s, u"000"_s}});
    // OrigemCSTs is not set again after this clean, and the codes written are those of the product
    // row, not of the item.
    Executar(f.fCon, u"UPDATE produtos SET cstPIS = '06', cstCOFINS = '49' WHERE idProduto = 1"_s);
    const QStringList p = Campos(Gerar(u"S"_s), u"PNC"_s);
    // COFINS has 49, so its base at position 11 and its nature at 15 are empty. PIS has 06, inside
    // the range 2 to 9, so it keeps the base 100.00 at 12 and the nature 101 at 16.
    QCOMPARE(p.mid(11, 6), (QStringList{QString(), u"100.00"_s, u"49"_s, u"06"_s, QString(), u"101"_s}));
  }

  // The analytic lines: grouped by CFOP in regime normal, also by situation and rate in Simples.
  void analiticos()
  {
    f.Config(u"fortes"_s, u"OrigemCSTs"_s, u"1"_s);
    // Inserts the same note for both regimes, so any difference between the two runs comes from
    // the company data. The blank uf makes the analytic lines use the company's state.
    const auto nota = [this] {
      Nfce(30, {{u"uf"_s, QString()}});
      f.Item(30, 1, {{u"subTotal"_s, u"100"_s}, {u"valAcrecimo"_s, u"2"_s}, {u"valDesconto"_s, u"1"_s},
                     {u"bcICMS"_s, u"100"_s}, {u"pICMS"_s, u"18"_s}, {u"vICMS"_s, u"18"_s}, {u"cstICMS"_s, u"000"_s},
                     {u"cstPIS"_s, u"01"_s}, {u"cstCOFINS"_s, u"01"_s}});
      f.Item(30, 2, {{u"subTotal"_s, u"50"_s}, {u"bcICMS"_s, u"50"_s}, {u"pICMS"_s, u"12"_s}, {u"vICMS"_s, u"6"_s},
                     {u"cstICMS"_s, u"000"_s}, {u"cstPIS"_s, u"04"_s}, {u"cstCOFINS"_s, u"04"_s}});
      f.Item(30, 3, {{u"subTotal"_s, u"30"_s}, {u"codCfop"_s, u"5405"_s}, {u"cstICMS"_s, u"060"_s},
                     {u"cstPIS"_s, u"01"_s}, {u"cstCOFINS"_s, u"01"_s}});
    };
    nota();
    QStringList ivc = ApoioFortes::DoCodigo(Gerar(u"S"_s), u"IVC"_s);
    QCOMPARE(ivc.size(), 2);
    QStringList a = ivc[0].split(u'|');
    QCOMPARE(a.size(), 21);
    // Items 1 and 2 share CFOP 5102: 100 + 2 - 1 + 50 gives 151.00, the bases give 150.00 and the
    // ICMS 18 + 6 gives 24.00. Rates are not added; the group shows 12.00, the one of item 2.
    QCOMPARE(a.mid(1, 8), (QStringList{u"CE"_s, u"5102"_s, u"151.00"_s, u"150.00"_s, u"12.00"_s, u"24.00"_s,
                                       u"00"_s, u"0.00"_s}));
    QCOMPARE(a.mid(9, 12), (QStringList{QString(), QString(), QString(), u"0"_s, u"0"_s, QString(), QString(),
                                        QString(), QString(), QString(), QString(), QString()}));
    const QStringList b = ivc[1].split(u'|');
    QCOMPARE(b.mid(3, 6), (QStringList{u"30.00"_s, u"0.00"_s, u"0.00"_s, u"0.00"_s, u"00"_s, u"30.00"_s}));
    QCOMPARE(b.mid(12, 2), (QStringList{u"0"_s, u"60"_s}));

    f.LimparFortes();
    f.Produto(1);
    f.Config(u"fortes"_s, u"OrigemCSTs"_s, u"1"_s);
    Empresa().CRT = 1;
    Empresa().UF = u"PE"_s;
    nota();
    ivc = ApoioFortes::DoCodigo(Gerar(u"S"_s), u"IVC"_s);
    // In Simples the rates 18 and 12 no longer share a line, so 5102 gives two groups and 5405 the
    // third. The first holds item 1 alone, 101.00.
    QCOMPARE(ivc.size(), 3);
    a = ivc[0].split(u'|');
    QCOMPARE(a[1], u"PE"_s);
    QCOMPARE(a[3], u"101.00"_s);
    QCOMPARE(a.mid(9, 8), (QStringList{u"N"_s, QString(), QString(), QString(), QString(), u"0"_s, u"0"_s, u"N"_s}));
    QCOMPARE(ivc[1].split(u'|')[16], u"S"_s);
    // Origin and situation now stand at positions 14 and 15; under regime 3 they were at 12 and
    // 13.
    QCOMPARE(ivc[2].split(u'|').mid(9, 7),
             (QStringList{u"S"_s, QString(), QString(), QString(), QString(), u"0"_s, u"60"_s}));
  }

  // A run whose connection is gone ends with one error line, and the next run works again.
  void conexaoPerdida()
  {
    Nfce(40, {});
    // A clone copies the connection settings but is not open, so the exporter fails on its first
    // query without disturbing the fixture's connection.
    QSqlDatabase fechada = QSqlDatabase::cloneDatabase(f.fCon, u"nvc_fechada"_s);
    QStringList erros;
    QVERIFY(Gerar(u"S"_s, &erros, &fechada).isEmpty());
    QCOMPARE(erros.size(), 1);
    QVERIFY2(erros[0].startsWith(u"NVC: "_s), qPrintable(erros[0]));
    // The handle must be released before removeDatabase, or Qt warns that the connection is still
    // in use.
    fechada = QSqlDatabase();
    QSqlDatabase::removeDatabase(u"nvc_fechada"_s);
    QCOMPARE(ApoioFortes::DoCodigo(Gerar(u"S"_s), u"NVC"_s).size(), 1);
  }
};

VZ_TEST(TestConsumidorFortes)

#include "tst_ConsumidorFortes.moc"
