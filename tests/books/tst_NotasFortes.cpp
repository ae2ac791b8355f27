/*
 * Fills the database through ApoioFortes, runs TNFM for January 2021 and compares the
 * pipe-separated NFM, PNM and INM lines it produces. Each test adds its documents and items on top
 * of the rows seeded by init, then calls Gerar with "S" for exits or "E" for entries. Documento
 * cuts the result down to one document and Linha splits one of its lines into fields, so the
 * assertions read as field numbers. The validation messages come out of the same run and are
 * compared in their order. The company's regime and the OrigemCSTs setting also steer the output,
 * so some tests change them between runs.
 */
#include "books/ApoioFortes.h"
#include "books/accounting/NotasMercadorias.h"
#include "support/VzTest.h"

#include <QTest>

using namespace fortes;

// The goods invoices of the accounting export with their items and analytic lines.
class TestNotasFortes : public QObject
{
  Q_OBJECT
  ApoioFortes f;

  QStringList Gerar(const QString &modo, QStringList *erros = nullptr)
  {
    // A new TNFM per call keeps the lines and messages of one run out of the next. Both results
    // are taken from this local object, so the messages are copied out before it goes.
    TNFM nfm(f.fCon);
    TParametrosFortes p;
    p.ModoMovimentacao = modo;
    p.DtInicio = QDate(2021, 1, 1);
    p.DtFim = QDate(2021, 1, 31);
    p.Estabelecimento = u"7"_s;
    nfm.DefinirParametros(p);
    nfm.Gerar();
    if (erros)
      *erros = nfm.Erros();
    return nfm;
  }
  // The fields of the lines of a code (1-based: [1] is field 1).
  static QStringList Linha(const QStringList &linhas, const QString &codigo, int n = 0)
  {
    // A missing line gives an empty string, whose split is a list with one empty field. Indexing
    // field 12 of that would run past the end, so the line has to exist before its fields are
    // read.
    return ApoioFortes::DoCodigo(linhas, codigo).value(n).split(u'|');
  }
  // The NFM line of a document and the lines up to the next NFM.
  static QStringList Documento(const QStringList &linhas, int id)
  {
    QStringList r;
    bool dentro = false;
    for (const QString &l : linhas) {
      // Each NFM line first closes the open block; the next test opens a new one only if field 8
      // holds the wanted id. The PNM and INM lines have no need to repeat the id: their position
      // after the NFM ties them to it.
      if (l.startsWith(u"NFM|"_s))
        dentro = false;
      if (l.startsWith(u"NFM|"_s) && l.split(u'|').value(8) == QString::number(id))
        dentro = true;
      if (dentro)
        r << l;
    }
    return r;
  }
  void Nota(qint64 id, QVariantMap campos)
  {
    // The default applies only when the key is absent. A key present with a null QVariant keeps
    // its null, which is how note 5 gets a null especie.
    campos.insert(u"especie"_s, campos.value(u"especie"_s, u"NFe"_s));
    f.Documento(id, campos);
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
    // Runs before each test function, so ids may be reused between tests. Person 10, product 1 and
    // nature 1 must exist again afterwards because the notes and items refer to them.
    f.LimparFortes();
    f.Pessoa(10);
    f.Produto(1);
    f.Inserir(u"nat_op"_s, {{u"idNatOp"_s, 1}, {u"descricao"_s, u"Venda"_s}});
  }

  // Which documents are listed in which run, and how the ones not emitted are written.
  void selecaoEDirecao()
  {
    // The line break ending infAdFisco must not split the output line: field 64 is expected as
    // "Fisco Obs", with a single space between the two texts.
    Nota(1, {{u"idPessoa"_s, 10}, {u"idNatOp"_s, 1}, {u"infAdFisco"_s, u"Fisco\r\n"_s}, {u"infCpl"_s, u"Obs"_s},
             {u"hrMovimentacao"_s, QTime(9, 30, 5)}, {u"finNFe"_s, 1}});
    f.Item(1, 1, {{u"bcCOFINS"_s, u"100"_s}, {u"bcPIS"_s, u"100"_s}, {u"vIPI"_s, u"5"_s}, {u"vFCPST"_s, u"1.5"_s}});
    Nota(2, {{u"idPessoa"_s, 10}, {u"stMov"_s, u"C"_s}, {u"modoMov"_s, u"E"_s}, {u"motivoCancelamento"_s, u"Erro de digitação"_s}});
    f.Item(2, 1, {});
    // State M keeps a note out of the run, while state A in note 4 is listed like the cancelled C.
    Nota(3, {{u"idPessoa"_s, 10}, {u"stMov"_s, u"M"_s}});
    Nota(4, {{u"idPessoa"_s, 10}, {u"stMov"_s, u"A"_s}});
    Nota(5, {{u"idPessoa"_s, 10}, {u"especie"_s, QVariant()}});
    Nota(6, {{u"idPessoa"_s, 10}});
    // An empty especie differs from a null one: note 6 is listed and reported as blank, while note
    // 5 is left out without a message.
    Executar(f.fCon, u"UPDATE movimentacao SET especie = '' WHERE idMovimentacao = 6"_s);
    // Person 0 is accepted with an empty field 14, whereas the null person of note 8 is reported
    // as missing.
    Nota(7, {{u"idPessoa"_s, 0}});
    Nota(8, {{u"idPessoa"_s, QVariant()}});
    Nota(9, {{u"idPessoa"_s, 10}, {u"especie"_s, u"NFCe"_s}});
    Nota(11, {{u"idPessoa"_s, 10}, {u"modoMov"_s, u"E"_s}, {u"docProprio"_s, u"N"_s}, {u"serie"_s, QString()}});
    QStringList erros;
    const QStringList saidas = Gerar(u"S"_s, &erros);
    QStringList ids;
    for (const QString &l : ApoioFortes::DoCodigo(saidas, u"NFM"_s))
      ids << l.split(u'|').value(8);
    // Stored direction first: the cancelled entry comes before the exits.
    QVERIFY2(ids == (QStringList{u"2"_s, u"1"_s, u"4"_s, u"6"_s, u"7"_s, u"8"_s}), qPrintable(ids.join(u' ') + u" / "_s + erros.join(u'\n')));
    // The field count holds for cancelled notes and notes without items as well; values that do
    // not apply are left empty, not dropped.
    for (const QString &l : ApoioFortes::DoCodigo(saidas, u"NFM"_s))
      QCOMPARE(ApoioFortes::Campos(l).size(), 90);

    const QStringList n1 = Linha(Documento(saidas, 1), u"NFM"_s);
    QCOMPARE(n1.mid(1, 8), (QStringList{u"7"_s, u"S"_s, u"NFE"_s, u"S"_s, QString(), u"1"_s, QString(), u"1"_s}));
    QCOMPARE(n1[12], u"0"_s);
    QCOMPARE(n1[14], u"10"_s);
    QCOMPARE(n1[30], u"0.99"_s);
    QCOMPARE(n1[31], u"5.00"_s);
    QCOMPARE(n1[36], u"1"_s);
    QCOMPARE(n1[47], u"D"_s);
    QCOMPARE(n1[48], u"V"_s);
    QCOMPARE(n1[64], u"Fisco Obs"_s);
    QCOMPARE(n1[66], ApoioSped::Chave(u"55"_s, 1));
    QCOMPARE(n1[70], u"1"_s);
    QCOMPARE(n1[73], u"09:30:05"_s);
    QCOMPARE(n1[79], u"S"_s);
    QCOMPARE(n1[80], u"2"_s);
    QCOMPARE(n1[86], u"0"_s);
    QCOMPARE(n1[88], u"20210105"_s);
    QCOMPARE(n1[89], u"1.50"_s);
    // One item gives three lines: the NFM and the two that follow it.
    QCOMPARE(Documento(saidas, 1).size(), 3);

    // The company's own cancelled entry is an exit here, without amounts or items.
    const QStringList c2 = Documento(saidas, 2);
    // Note 2 does have an item in the database; the cancellation alone suppresses its lines.
    QCOMPARE(c2.size(), 1);
    const QStringList n2 = c2.first().split(u'|');
    QCOMPARE(n2[2], u"S"_s);
    QCOMPARE(n2[12], u"1"_s);
    QCOMPARE(n2[69], u"Erro de digitação"_s);
    QCOMPARE(n2[25], QString());
    QCOMPARE(n2[30], QString());
    // Field 12 is 1 for states A and C, 0 for the ordinary note 1, and empty for the third-party
    // entry 11.
    QCOMPARE(Linha(Documento(saidas, 4), u"NFM"_s)[12], u"1"_s);
    QCOMPARE(Linha(Documento(saidas, 7), u"NFM"_s)[14], QString());

    // No items: the sums read as zero.
    const QStringList n7 = Linha(Documento(saidas, 7), u"NFM"_s);
    QCOMPARE((QStringList{n7[31], n7[36], n7[51], n7[52], n7[89]}),
             (QStringList{u"0.00"_s, u"0"_s, u"0.00"_s, u"0.00"_s, u"0.00"_s}));
    // A message does not remove the note: 6 and 8 are both in the list of ids above.
    QCOMPARE(erros, (QStringList{u"NFM S6 Campo especie em branco"_s, u"NFM S8 Sem Emitente\\Destinatario"_s}));

    QStringList errosEntrada;
    const QStringList entradas = Gerar(u"E"_s, &errosEntrada);
    QCOMPARE(ApoioFortes::DoCodigo(entradas, u"NFM"_s).size(), 1);
    QCOMPARE(Linha(entradas, u"NFM"_s)[12], QString());
    QCOMPARE(Linha(entradas, u"NFM"_s)[70], QString());
    QCOMPARE(errosEntrada, (QStringList{u"NFM E11 Campo serie em branco"_s}));
  }

  void conferencias()
  {
    // The movement on 3 January precedes the issue date, which gives the first message, and field
    // 13 still carries that movement date. The three-digit key is a second problem in the same
    // note.
    Nota(20, {{u"idPessoa"_s, 10}, {u"dtMovimentacao"_s, QDate(2021, 1, 3)}, {u"chaveNFe"_s, u"123"_s}});
    Nota(21, {{u"idPessoa"_s, 10}, {u"tpNota"_s, u"NF1"_s}, {u"especie"_s, u"NF"_s}, {u"chaveNFe"_s, QString()},
              {u"numNF"_s, QVariant()}});
    QStringList erros;
    const QStringList linhas = Gerar(u"S"_s, &erros);
    QCOMPARE(erros.size(), 3);
    QCOMPARE(erros[0], u"NFM S20 Data da emissão posterior a data de movimentação"_s);
    QVERIFY2(erros[1].startsWith(u"NFMS20"_s), qPrintable(erros[1]));
    QCOMPARE(erros[2], u"NFM S21 Campo número em branco"_s);
    // A model 1 note: no key, field 5 present.
    QCOMPARE(Linha(linhas, u"NFM"_s, 1)[66], QString());
    QCOMPARE(Linha(linhas, u"NFM"_s, 0)[13], u"20210103"_s);
  }

  // The items: CST conversions, presence by direction, CFOP 1653, FCP only in Ceará.
  void itens()
  {
    f.Config(u"fortes"_s, u"OrigemCSTs"_s, u"1"_s);
    Nota(30, {{u"idPessoa"_s, 10}, {u"modoMov"_s, u"E"_s}, {u"docProprio"_s, u"N"_s}});
    // Code 500 of the Simples table is converted to CST 60 in field 5 and kept as it was in field
    // 49. Origin 2 appears beside each of them, in fields 4 and 48.
    f.Item(30, 1, {{u"cstICMS"_s, u"500"_s}, {u"orig"_s, 2}, {u"codCfop"_s, u"1653"_s}, {u"cstPIS"_s, u"50"_s},
                   {u"cstCOFINS"_s, u"50"_s}, {u"bcFCP"_s, u"100"_s}, {u"pFCP"_s, u"2"_s}, {u"vFCP"_s, u"2"_s}});
    Nota(31, {{u"idPessoa"_s, 10}, {u"modoMov"_s, u"E"_s}, {u"docProprio"_s, u"N"_s}, {u"uf"_s, u"PE"_s}});
    f.Item(31, 1, {{u"cstICMS"_s, u"000"_s}, {u"cstPIS"_s, QString()}, {u"cstCOFINS"_s, u"50"_s}, {u"vFCP"_s, u"2"_s}});
    Nota(32, {{u"idPessoa"_s, 10}});
    f.Item(32, 1, {{u"cstICMS"_s, u"060"_s}, {u"cstPIS"_s, u"01"_s}, {u"cstCOFINS"_s, u"01"_s}, {u"bcICMS"_s, u"0"_s},
                   {u"bcICMSST"_s, u"50"_s}, {u"codCfop"_s, u"5405"_s}});
    QStringList erros;
    const QStringList entradas = Gerar(u"E"_s, &erros);
    const QStringList e1 = Linha(Documento(entradas, 30), u"PNM"_s);
    QCOMPARE(e1.size(), 123);
    QCOMPARE(e1[4], u"2"_s);
    QCOMPARE(e1[5], u"60"_s);
    QCOMPARE(e1[10], u"1"_s);
    QCOMPARE(e1[48], u"2"_s);
    QCOMPARE(e1[49], u"500"_s);
    // S comes from CFOP 1653. The entry with another CFOP has N, and the exit leaves the field
    // empty.
    QCOMPARE(e1[69], u"S"_s);
    QCOMPARE(e1[11], u"0.00"_s);
    // Simples entry: no PIS and COFINS situations.
    QCOMPARE(e1[36], QString());
    QCOMPARE(e1.mid(84, 3), (QStringList{u"100.00"_s, u"2.00"_s, u"2.00"_s}));
    QCOMPARE(e1[90], u"N"_s);
    const QStringList e2 = Linha(Documento(entradas, 31), u"PNM"_s);
    QCOMPARE(e2[69], u"N"_s);
    // Note 31 has a vFCP of 2 as well, but its state is PE, so the fund's fields stay empty in
    // both the PNM and the INM.
    QCOMPARE(e2.mid(84, 6), QStringList(6, QString()));
    QCOMPARE(Linha(Documento(entradas, 31), u"INM"_s).mid(27, 6), QStringList(6, QString()));
    QCOMPARE(erros, (QStringList{u"PNM E Id. Mov 31 Item 1 Produto 1 CST do PIS em branco"_s}));

    const QStringList saidas = Gerar(u"S"_s);
    const QStringList s1 = Linha(Documento(saidas, 32), u"PNM"_s);
    QCOMPARE(s1[5], QString());
    QCOMPARE(s1[10], u"3"_s);
    QCOMPARE(s1.mid(11, 4), QStringList(4, QString()));
    QCOMPARE(s1.mid(48, 2), (QStringList{QString(), QString()}));
    QCOMPARE(s1[69], QString());
    QCOMPARE(s1[36], u"01"_s);

    // Only the company's regime changes here, not the stored notes, so the CST 50 that now appears
    // in field 36 of note 30 is due to the regime.
    Empresa().CRT = 3;
    Empresa().Lucro = u"R"_s;
    const QStringList normal = Gerar(u"E"_s);
    const QStringList n1 = Linha(Documento(normal, 30), u"PNM"_s);
    QCOMPARE(n1[36], u"50"_s);
    QCOMPARE(n1[5], u"60"_s);
  }

  // INM field 9: the part of the operation outside the ICMS base; groups by regime.
  void analiticos()
  {
    f.Config(u"fortes"_s, u"OrigemCSTs"_s, u"1"_s);
    // The operation stays at 150 while the base varies. Field 9 is 150 - 100 = 50 for note 40 and
    // 150 - 0 = 150 for note 41; for note 42, 150 - 160 would be -10 and is written as 0.00.
    const auto nota = [this](qint64 id, const QString &bc, const QString &icms) {
      Nota(id, {{u"idPessoa"_s, 10}});
      f.Item(id, 1, {{u"subTotal"_s, u"150"_s}, {u"bcICMS"_s, bc}, {u"vICMS"_s, icms}, {u"pICMS"_s, u"18"_s},
                     {u"cstPIS"_s, u"01"_s}, {u"cstCOFINS"_s, u"01"_s}});
    };
    nota(40, u"100"_s, u"18"_s);
    nota(41, u"0"_s, u"0"_s);
    nota(42, u"160"_s, u"28.8"_s);
    Nota(43, {{u"idPessoa"_s, 10}});
    // The two items differ only in the PIS situation. Under Simples that splits them into two INM
    // lines; with CRT 3 they merge into one of 200.00 and field 23 is empty.
    f.Item(43, 1, {{u"cstPIS"_s, u"01"_s}, {u"cstCOFINS"_s, u"04"_s}});
    f.Item(43, 2, {{u"cstPIS"_s, u"02"_s}, {u"cstCOFINS"_s, u"04"_s}});
    const QStringList s = Gerar(u"S"_s);
    QCOMPARE(Linha(Documento(s, 40), u"INM"_s).size(), 34);
    QCOMPARE(Linha(Documento(s, 40), u"INM"_s).mid(1, 9),
             (QStringList{u"150.00"_s, u"CE"_s, u"5102"_s, QString(), u"100.00"_s, u"18.00"_s, u"18.00"_s, u"00"_s,
                          u"50.00"_s}));
    QCOMPARE(Linha(Documento(s, 41), u"INM"_s)[9], u"150.00"_s);
    QCOMPARE(Linha(Documento(s, 42), u"INM"_s)[9], u"0.00"_s);
    const QStringList simples = ApoioFortes::DoCodigo(Documento(s, 43), u"INM"_s);
    QCOMPARE(simples.size(), 2);
    QCOMPARE(simples[0].split(u'|')[23], u"S"_s);
    QCOMPARE(simples[0].split(u'|')[24], QString());
    QCOMPARE(simples[0].split(u'|')[25], u"N"_s);
    QCOMPARE(simples[0].split(u'|')[33], u"00"_s);
    Empresa().CRT = 3;
    const QStringList normal = ApoioFortes::DoCodigo(Documento(Gerar(u"S"_s), 43), u"INM"_s);
    QCOMPARE(normal.size(), 1);
    QCOMPARE(normal[0].split(u'|')[1], u"200.00"_s);
    QCOMPARE(normal[0].split(u'|')[23], QString());
  }
};
VZ_TEST(TestNotasFortes)

#include "tst_NotasFortes.moc"
