/*
 * Seeds CF-e coupons with items and payments, runs the TCPE exporter and compares its lines. Each
 * coupon gives a CPE line, followed by PCE lines for the items, CFI lines for the summary groups
 * and FPC lines for the payments; a cancelled one gives the CPE line alone. Tests insert through
 * Cfe, Item and Pagamento, then cut the output with Cupom and Campos. The net total of the items
 * links the parts: it is what the groups add up to and what the payments are balanced against. One
 * test saves the whole export to check the order of the blocks in the exits file.
 */
#include "books/ApoioFortes.h"
#include "books/accounting/CuponsFiscais.h"
#include "support/VzTest.h"

#include <QTemporaryDir>
#include <QTest>

using namespace fortes;

// The CF-e coupons of the accounting export with their items, summary groups and payments.
class TestCuponsFortes : public QObject
{
  Q_OBJECT
  ApoioFortes f;

  // The direction is fixed to S, the only one these tests ask for. A new TCPE for each call keeps
  // runs independent.
  QStringList Gerar(QStringList *erros = nullptr, const QSqlDatabase *conexao = nullptr)
  {
    TCPE cpe(conexao ? *conexao : f.fCon);
    return ApoioFortes::Rodar(cpe, u"S"_s, erros);
  }
  // The CPE line of a coupon and the lines up to the next CPE.
  static QStringList Cupom(const QStringList &linhas, const QString &numero)
  {
    // The coupon number is at position 5, with the line code at 0.
    return ApoioFortes::Bloco(linhas, u"CPE"_s, 5, numero);
  }
  static QStringList Campos(const QStringList &linhas, const QString &codigo, int n = 0)
  {
    return ApoioFortes::CamposDe(linhas, codigo, n);
  }
  // The defaults describe a normal coupon with a device number, customer 10 and no change; values
  // in campos replace them. The key is computed from the id, so the tests can work out the
  // expected one.
  void Cfe(qint64 id, const QVariantMap &campos)
  {
    f.Documento(id, ApoioFortes::Com({{u"tpNota"_s, u"CFe"_s}, {u"especie"_s, u"CFe"_s}, {u"numFabricacao"_s, u"900001"_s},
                                      {u"chaveNFe"_s, ApoioSped::Chave(u"59"_s, int(id))}, {u"idPessoa"_s, 10},
                                      {u"troco"_s, u"0"_s}},
                                     campos));
  }
  // Ties the payment to the coupon by idOrigem together with tpOrigem MOV. The pagamentos test
  // relies on the rows being read in the order of idConta.
  void Pagamento(qint64 idConta, qint64 idOrigem, const QString &codTipoPg, const QString &valor,
                 const QVariantMap &campos = {})
  {
    f.Inserir(u"contas"_s, ApoioFortes::Com({{u"idConta"_s, idConta}, {u"idOrigem"_s, idOrigem}, {u"tpOrigem"_s, u"MOV"_s},
                                             {u"tipo"_s, u"C"_s}, {u"valor"_s, valor}, {u"codTipoPg"_s, codTipoPg},
                                             {u"idCaixa"_s, 1}, {u"codContasCaixa"_s, u"1.01"_s}},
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
    // IGNORE because this runs before each test and the row may already be there.
    Executar(f.fCon, u"INSERT IGNORE INTO tipo_pg (codTipoPg, descricao, tPag) VALUES ('01', 'DINHEIRO', 1)"_s);
    f.Pessoa(10);
    f.Produto(1);
    Empresa().CRT = 3;
  }

  // Which coupons are listed, how a normal one and a cancelled one are written.
  void cuponsESituacoes()
  {
    // Line breaks are taken out with nothing in their place, which gives "Linha 1Linha 2" in the
    // CPE line.
    Cfe(1, {{u"infCpl"_s, u"Linha 1\r\nLinha 2"_s}, {u"infAdFisco"_s, u"Fisco\n"_s}, {u"troco"_s, u"0"_s}});
    // Net value: 80.00 less 5 of discount plus 1 of addition plus 2 of other expenses is 78.00.
    // ICMS: 18 percent of 80 is 14.40. Both figures return in the CPE, CFI and FPC lines below.
    f.Item(1, 1, {{u"qtde"_s, u"2"_s}, {u"subTotal"_s, u"80.00"_s}, {u"valDesconto"_s, u"5"_s}, {u"valAcrecimo"_s, u"1"_s},
                  {u"valOutrasDespesas"_s, u"2"_s}, {u"bcICMS"_s, u"80"_s}, {u"pICMS"_s, u"18"_s}});
    // Cancelled but with change, an item and a payment, so the test shows that all three are
    // ignored.
    Cfe(2, {{u"stMov"_s, u"C"_s}, {u"troco"_s, u"3"_s}});
    f.Item(2, 1, {});
    Pagamento(1, 2, u"01"_s, u"100"_s);
    // State R is written like a cancelled coupon, and the blank device number is still reported
    // for it.
    Cfe(3, {{u"stMov"_s, u"R"_s}, {u"numFabricacao"_s, QString()}});
    // Coupons 4 to 6 must not be listed: another document type, a date outside January, and the
    // state M.
    Cfe(4, {{u"tpNota"_s, u"NFCe"_s}});
    Cfe(5, {{u"dtMovimentacao"_s, QDate(2021, 2, 1)}});
    Cfe(6, {{u"stMov"_s, u"M"_s}});
    // The type matches in any letter case. The earlier date puts coupon 7 ahead of coupon 1, which
    // shows that the date orders the list before the number does.
    Cfe(7, {{u"tpNota"_s, u"CFE"_s}, {u"dtMovimentacao"_s, QDate(2021, 1, 2)}});

    QStringList erros;
    const QStringList linhas = Gerar(&erros);
    QStringList numeros;
    for (const QString &l : ApoioFortes::DoCodigo(linhas, u"CPE"_s))
      numeros << l.split(u'|').value(5);
    QCOMPARE(numeros, (QStringList{u"7"_s, u"1"_s, u"2"_s, u"3"_s}));
    QCOMPARE(erros, QStringList{TCorrecao::GetMsg(u"CPE"_s, u"Número de série do MFe em branco"_s, TTelas::movimentacao,
                                                  TCampos::numFabricacao, u"3"_s, QString())});
    // Field counts leave out the line code: FPC|01|78.00||| splits into six parts and counts as 5.
    const QList<std::pair<QString, int>> contagens{{u"CPE"_s, 34}, {u"PCE"_s, 30}, {u"CFI"_s, 17}, {u"FPC"_s, 5}};
    for (const auto &[codigo, n] : contagens)
      for (const QString &l : ApoioFortes::DoCodigo(linhas, codigo))
        QVERIFY2(ApoioFortes::Campos(l).size() == n, qPrintable(l));

    const QStringList c1 = Cupom(linhas, u"1"_s);
    QCOMPARE(c1.size(), 4);
    const QStringList n1 = c1[0].split(u'|');
    // Position 6 is the situation, 0 here and 2 for the cancelled coupons. From 8 to 13 come the
    // gross value, discount, other expenses, ICMS, addition and change.
    QCOMPARE(n1.mid(1, 13), (QStringList{u"7"_s, u"20210105"_s, ApoioSped::Chave(u"59"_s, 1), u"900001"_s, u"1"_s, u"0"_s,
                                         u"10"_s, u"80.00"_s, u"5.00"_s, u"2.00"_s, u"14.40"_s, u"1.00"_s, u"0.00"_s}));
    QCOMPARE(n1.mid(21, 5), (QStringList{u"0.00"_s, u"N"_s, u"Linha 1Linha 2"_s, QString(), u"Fisco"_s}));
    QCOMPARE(n1.mid(32, 3), (QStringList{u"N"_s, u"0"_s, QString()}));
    const QStringList p1 = c1[1].split(u'|');
    // Positions 9 and 10 are empty under regime 3, where origin and CST are at 11 and 12; the
    // simples test finds them in the opposite places.
    QCOMPARE(p1.mid(1, 14), (QStringList{u"1"_s, u"2.00"_s, u"UN"_s, u"5102"_s, u"80.00"_s, u"5.00"_s, u"2.00"_s,
                                         u"1.00"_s, QString(), QString(), u"0"_s, u"00"_s, u"80.00"_s, u"18.00"_s}));
    QCOMPARE(p1.mid(15, 16), (QStringList{u"01"_s, u"80.00"_s, u"1"_s, QString(), QString(), QString(), QString(),
                                          u"01"_s, u"80.00"_s, u"1"_s, QString(), QString(), QString(), QString(),
                                          QString(), QString()}));
    const QStringList cfi = c1[2].split(u'|');
    // The group starts with the net 78.00, while the ICMS base stays at the gross 80.00.
    QCOMPARE(cfi.mid(1, 17), (QStringList{u"78.00"_s, u"CE"_s, u"5102"_s, u"80.00"_s, u"18.00"_s, u"14.40"_s, u"0.00"_s,
                                          u"0.00"_s, u"N"_s, u"N"_s, u"N"_s, u"0"_s, u"00"_s, QString(), QString(),
                                          QString(), QString()}));
    // No payment rows: one in cash for the net total.
    QCOMPARE(c1[3], u"FPC|01|78.00|||"_s);

    for (const QString &n : {u"2"_s, u"3"_s}) {
      const QStringList c = Cupom(linhas, n);
      QCOMPARE(c.size(), 1);
      const QStringList l = c[0].split(u'|');
      QCOMPARE(l[6], u"2"_s);
      QCOMPARE((QStringList{l[7], l[8], l[32]}), (QStringList{QString(), QString(), QString()}));
      // The five values from 9 to 13 read zero instead of empty, and that includes the change of 3
      // stored on coupon 2.
      QCOMPARE(l.mid(9, 5), QStringList(5, u"0.00"_s));
    }
  }

  // Payments balanced against the net total and the change; card fields only with an acquirer.
  void pagamentos()
  {
    // Two people share one CNPJ, and the payment must still give a single line, with person 20.
    // Person 22 has a blank CNPJ and must not be taken as the acquirer of payment 4, whose CNPJ is
    // blank too.
    f.Pessoa(20, {{u"cpfCnpj"_s, u"22333444000155"_s}});
    f.Pessoa(21, {{u"cpfCnpj"_s, u"22333444000155"_s}});
    f.Pessoa(22, {{u"cpfCnpj"_s, QString()}});
    // 55.00 paid less 5.00 of change meets the total of 50.00. The FPC line keeps the 55.00 and
    // the change goes in the CPE line.
    Cfe(1, {{u"troco"_s, u"5.00"_s}});
    f.Item(1, 1, {{u"subTotal"_s, u"50.00"_s}});
    Pagamento(1, 1, u"01"_s, u"55.00"_s);
    Cfe(2, {{u"troco"_s, u"0"_s}});
    f.Item(2, 1, {{u"subTotal"_s, u"100.00"_s}});
    // 60, 30 and 10 already make the 100.00 of the coupon, so payment 5 is left over.
    Pagamento(2, 2, u"03"_s, u"60.00"_s, {{u"CodigoBandeira"_s, 3}, {u"CNPJRedeAdquirente"_s, u"22333444000155"_s},
                                         {u"NumeroAutorizacaoRede"_s, u"AUT1"_s}});
    Pagamento(3, 2, u"03"_s, u"30.00"_s, {{u"CodigoBandeira"_s, 7}, {u"CNPJRedeAdquirente"_s, u"22333444000155"_s}});
    Pagamento(4, 2, u"03"_s, u"10.00"_s, {{u"CNPJRedeAdquirente"_s, QString()}});
    Pagamento(5, 2, u"01"_s, u"5.00"_s);
    // Change no payment exceeds is dropped.
    Cfe(3, {{u"troco"_s, u"20.00"_s}});
    f.Item(3, 1, {{u"subTotal"_s, u"30.00"_s}});
    Pagamento(6, 3, u"01"_s, u"15.00"_s);
    Pagamento(7, 3, u"01"_s, u"15.00"_s);

    QStringList erros;
    const QStringList linhas = Gerar(&erros);
    QVERIFY2(erros.isEmpty(), qPrintable(erros.join(u'\n')));
    const QStringList c1 = Cupom(linhas, u"1"_s);
    QCOMPARE(ApoioFortes::DoCodigo(c1, u"FPC"_s), QStringList{u"FPC|01|55.00|||"_s});
    QCOMPARE(Campos(c1, u"CPE"_s)[13], u"5.00"_s);

    // The last row is not read once the payments reach the total.
    const QStringList c2 = ApoioFortes::DoCodigo(Cupom(linhas, u"2"_s), u"FPC"_s);
    // Brand 3 is written 03 and brand 7 becomes 99. Without an acquirer the brand, the person and
    // the authorization are all empty.
    QCOMPARE(c2, (QStringList{u"FPC|03|60.00|03|20|AUT1"_s, u"FPC|03|30.00|99|20|"_s, u"FPC|03|10.00|||"_s}));

    const QStringList c3 = Cupom(linhas, u"3"_s);
    QCOMPARE(ApoioFortes::DoCodigo(c3, u"FPC"_s), (QStringList{u"FPC|01|15.00|||"_s, u"FPC|01|15.00|||"_s}));
    QCOMPARE(Campos(c3, u"CPE"_s)[13], u"0.00"_s);
  }

  void bandeiras_data()
  {
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<int>("bandeira");
    // Empty and zero both mean no brand. A leading zero is accepted, and a code that is unknown,
    // not a number or negative becomes 99 instead of failing.
    QTest::newRow("vazia") << QString() << 0;
    QTest::newRow("zero") << u"0"_s << 0;
    QTest::newRow("tres") << u"3"_s << 3;
    QTest::newRow("quatro") << u"04"_s << 4;
    QTest::newRow("sete") << u"7"_s << 99;
    QTest::newRow("letra") << u"X"_s << 99;
    QTest::newRow("negativa") << u"-1"_s << 99;
  }
  void bandeiras()
  {
    QFETCH(QString, codigo);
    QFETCH(int, bandeira);
    QCOMPARE(int(TFpcDto::LerBandeira(codigo)), bandeira);
  }

  // Summary groups, ICMS presence by the CST text, the PIS and COFINS bases, a blank CST.
  void itensEResumos()
  {
    f.Config(u"fortes"_s, u"OrigemCSTs"_s, u"1"_s);
    Cfe(1, {});
    // The stored COFINS base of 0 is replaced by 100.00 at position 16, while the stored PIS base
    // of 90 is kept at position 23.
    f.Item(1, 1, {{u"subTotal"_s, u"100"_s}, {u"bcICMS"_s, u"100"_s}, {u"pICMS"_s, u"18"_s}, {u"cstPIS"_s, u"01"_s},
                  {u"cstCOFINS"_s, u"01"_s}, {u"bcCOFINS"_s, u"0"_s}, {u"bcPIS"_s, u"90"_s}});
    f.Item(1, 2, {{u"subTotal"_s, u"50"_s}, {u"bcICMS"_s, u"50"_s}, {u"pICMS"_s, u"12"_s}, {u"cstPIS"_s, u"01"_s},
                  {u"cstCOFINS"_s, u"01"_s}});
    f.Item(1, 3, {{u"subTotal"_s, u"20"_s}, {u"cstICMS"_s, u"040"_s}, {u"codCfop"_s, u"5405"_s}, {u"cstPIS"_s, u"49"_s},
                  {u"cstCOFINS"_s, u"06"_s}});
    // The code text is "200" and not "000", with the origin in the first digit. The PCE line reads
    // origin 2 and CST 00 but leaves base and rate empty, although the item has both.
    f.Item(1, 4, {{u"subTotal"_s, u"10"_s}, {u"cstICMS"_s, u"200"_s}, {u"orig"_s, 2}, {u"bcICMS"_s, u"10"_s},
                  {u"pICMS"_s, u"18"_s}, {u"codCfop"_s, u"5405"_s}, {u"cstPIS"_s, u"01"_s}, {u"cstCOFINS"_s, u"01"_s}});
    Cfe(2, {});
    f.Item(2, 1, {{u"subTotal"_s, u"40"_s}, {u"cstPIS"_s, u"01"_s}, {u"cstCOFINS"_s, u"01"_s}});
    // The blank code sits between two good items, so the absence of item 3 shows that reading
    // stops there and does not just skip one item.
    f.Item(2, 2, {{u"subTotal"_s, u"60"_s}, {u"cstPIS"_s, QString()}, {u"cstCOFINS"_s, u"01"_s}});
    f.Item(2, 3, {{u"subTotal"_s, u"70"_s}, {u"cstPIS"_s, u"01"_s}, {u"cstCOFINS"_s, u"01"_s}});

    QStringList erros;
    const QStringList linhas = Gerar(&erros);
    const QStringList c1 = Cupom(linhas, u"1"_s);
    const QStringList pce = ApoioFortes::DoCodigo(c1, u"PCE"_s);
    QCOMPARE(pce.size(), 4);
    const QStringList p1 = pce[0].split(u'|');
    QCOMPARE((QStringList{p1[16], p1[23]}), (QStringList{u"100.00"_s, u"90.00"_s}));
    const QStringList p3 = pce[2].split(u'|');
    QCOMPARE((QStringList{p3[12], p3[13], p3[14], p3[21], p3[22], p3[23]}),
             (QStringList{u"40"_s, QString(), QString(), u"0"_s, u"49"_s, QString()}));
    const QStringList p4 = pce[3].split(u'|');
    QCOMPARE((QStringList{p4[11], p4[12], p4[13], p4[14]}), (QStringList{u"2"_s, u"00"_s, QString(), QString()}));

    const QStringList cfi = ApoioFortes::DoCodigo(c1, u"CFI"_s);
    QCOMPARE(cfi.size(), 2);
    // 5102 at 18 and 12: one group at the first rate.
    QCOMPARE(cfi[0].split(u'|').mid(1, 8), (QStringList{u"150.00"_s, u"CE"_s, u"5102"_s, u"150.00"_s, u"18.00"_s,
                                                        u"24.00"_s, u"0.00"_s, u"0.00"_s}));
    // The CST 40 item adds to the others; the "200" one counts its ICMS.
    const QStringList g2 = cfi[1].split(u'|');
    // The 30.00 is 20 + 10, while the last value, 20.00, comes from the CST 40 item alone.
    QCOMPARE(g2.mid(1, 8), (QStringList{u"30.00"_s, u"CE"_s, u"5405"_s, QString(), QString(), QString(), u"0.00"_s,
                                        u"20.00"_s}));
    QCOMPARE(g2[9], u"N"_s);

    // A blank CST stops that coupon's items; its line, groups and payment stay.
    QCOMPARE(erros, QStringList{u"PCE: Informe o CST PIS do CF-e 2(ID 2) item 2"_s});
    const QStringList c2 = Cupom(linhas, u"2"_s);
    QCOMPARE(ApoioFortes::DoCodigo(c2, u"PCE"_s).size(), 1);
    // Group and payment are built from the items read before the stop: 40.00, and not the 170.00
    // of all three.
    QCOMPARE(Campos(c2, u"CFI"_s)[1], u"40.00"_s);
    QCOMPARE(ApoioFortes::DoCodigo(c2, u"FPC"_s), QStringList{u"FPC|01|40.00|||"_s});
  }

  // Outside regime normal: origin and CSOSN, the substitution flags, groups also by rate.
  void simples()
  {
    Empresa().CRT = 1;
    f.Config(u"fortes"_s, u"OrigemCSTs"_s, u"1"_s);
    Cfe(1, {});
    f.Item(1, 1, {{u"subTotal"_s, u"10"_s}, {u"cstICMS"_s, u"500"_s}, {u"orig"_s, 1}, {u"codCfop"_s, u"5405"_s},
                  {u"cstPIS"_s, u"04"_s}, {u"cstCOFINS"_s, u"04"_s}});
    f.Item(1, 2, {{u"subTotal"_s, u"20"_s}, {u"cstICMS"_s, u"102"_s}, {u"pICMS"_s, u"0"_s}, {u"cstPIS"_s, u"99"_s},
                  {u"cstCOFINS"_s, u"99"_s}});
    f.Item(1, 3, {{u"subTotal"_s, u"30"_s}, {u"cstICMS"_s, u"101"_s}, {u"bcICMS"_s, u"30"_s}, {u"pICMS"_s, u"2"_s},
                  {u"cstPIS"_s, u"99"_s}, {u"cstCOFINS"_s, u"99"_s}});
    const QStringList linhas = Gerar();
    const QStringList p1 = Campos(linhas, u"PCE"_s);
    // In Simples the origin and the three-digit code stand at 9 and 10, and the regime 3 positions
    // 11 and 12 are empty.
    QCOMPARE(p1.mid(9, 8), (QStringList{u"1"_s, u"500"_s, QString(), QString(), QString(), QString(), QString(), QString()}));
    // Code 101 with a rate keeps its base and rate on the item line: 30.00 at 2.00.
    QCOMPARE(Campos(linhas, u"PCE"_s, 2).mid(13, 2), (QStringList{u"30.00"_s, u"2.00"_s}));
    const QStringList cfi = ApoioFortes::DoCodigo(linhas, u"CFI"_s);
    // Three items, three groups: the second and third differ in code and rate, which keeps them
    // apart here.
    QCOMPARE(cfi.size(), 3);
    QCOMPARE(cfi[0].split(u'|').mid(9, 9), (QStringList{u"S"_s, u"S"_s, u"S"_s, QString(), QString(), u"0"_s,
                                                        u"500"_s, u"S"_s, u"S"_s}));
    QCOMPARE(cfi[1].split(u'|').mid(9, 3), (QStringList{u"N"_s, u"N"_s, u"N"_s}));
  }

  // The export's exits file: the consumer notes after the goods invoices, then the coupons.
  void arquivoDeSaidas()
  {
    f.Produto(2, {{u"origem"_s, u"0"_s}});
    // Covers product 1 as well, which init inserted without naming an origin.
    Executar(f.fCon, u"UPDATE produtos SET origem = '0'"_s);
    f.Documento(1, {{u"idPessoa"_s, 10}, {u"especie"_s, u"NFe"_s}});
    f.Item(1, 1, {});
    f.Documento(2, {{u"tpNota"_s, u"NFCe"_s}, {u"especie"_s, u"NFCe"_s}, {u"chaveNFe"_s, ApoioSped::Chave(u"65"_s, 2)}});
    f.Item(2, 1, {});
    Cfe(3, {});
    f.Item(3, 1, {});
    Confirmar(f.fCon);
    Empresa().Lucro = u"R"_s;
    QTemporaryDir pasta;
    auto r = FortesJaneiro(f.fCon);
    r->GerarSaidasNF = true;
    DialogosRoteiro::Guarda op;
    // Salvar returns the folder it was given when it succeeds; on failure the collected errors are
    // shown as the test message.
    QVERIFY2(r->Salvar(pasta.path() + u'/') == pasta.path() + u'/', qPrintable(r->ArqErros.join(u'\n')));
    QStringList codigos;
    for (const QString &l : ApoioSped::LinhasArquivo(pasta.path() + u"/123_01012021_31012021_SAIDAS_NF.fs"_s)) {
      // Only the codes of the three document blocks are kept, since the file may hold other
      // records. With one item in each document, the exact list checks both the order and that
      // nothing is written twice.
      const QString c = l.left(3);
      if (QStringList{u"NFM"_s, u"NVC"_s, u"PNC"_s, u"IVC"_s, u"CPE"_s, u"PCE"_s, u"CFI"_s, u"FPC"_s}.contains(c))
        codigos << c;
    }
    QCOMPARE(codigos, (QStringList{u"NFM"_s, u"NVC"_s, u"PNC"_s, u"IVC"_s, u"CPE"_s, u"PCE"_s, u"CFI"_s, u"FPC"_s}));
  }

  // A run whose connection is gone ends with one error line; the next run works again.
  void conexaoPerdida()
  {
    Cfe(1, {});
    // The clone is never opened, so the first query of the exporter fails while the fixture's
    // connection stays usable for the second run.
    QSqlDatabase fechada = QSqlDatabase::cloneDatabase(f.fCon, u"cpe_fechada"_s);
    QStringList erros;
    QVERIFY(Gerar(&erros, &fechada).isEmpty());
    QCOMPARE(erros.size(), 1);
    QVERIFY2(erros[0].startsWith(u"CPE: "_s), qPrintable(erros[0]));
    // Drops the last handle first; Qt complains if a connection is removed while a handle still
    // refers to it.
    fechada = QSqlDatabase();
    QSqlDatabase::removeDatabase(u"cpe_fechada"_s);
    QCOMPARE(ApoioFortes::DoCodigo(Gerar(), u"CPE"_s).size(), 1);
  }
};
VZ_TEST(TestCuponsFortes)

#include "tst_CuponsFortes.moc"
