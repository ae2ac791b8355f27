/*
 * Exercises TItemNFe against a real database. A second connection, fOutra, plays another station:
 * it inserts and commits rows, the shared datasets are reopened or appended to, a TItemNFe works
 * on the current row, and results are read from the dataset fields or, for saved data, through
 * fOutra again. Fixtures such as products, grades and tax rules are written once, while movements,
 * items, stock and settings are emptied before each test. Company data, screen mode and the
 * transfer flag are globals, so they are set again in init or by Abrir. Dialogs are answered and
 * recorded by DialogosRoteiro, which must be installed before a rule can ask or warn.
 */
#include "core/Cst.h"
#include "data/EmpresaAtual.h"
#include "foundation/ParametrosTela.h"
#include "movements/MovimentacaoNFeItem.h"
#include "movements/MovimentacaoNFeValores.h"
#include "support/ApoioDados.h"
#include "support/ApoioTelas.h"
#include "support/DialogosRoteiro.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace movimentos;

namespace {

// Amounts are given as text, so an expected value is never first written as a binary
// floating-point number.
Currency C(const char *texto) { return Currency::Parse(QString::fromLatin1(texto)); }

} // namespace

// The NF-e item form's rules over the shared item and movement datasets: taxes, prices, stock,
// serial numbers, grades and the checks of OK.
class TestItemNFe : public QObject
{
  Q_OBJECT
  vztest::TestDb fDb;
  // Owns the data module whose datasets the tests share, so Mov() and Itens() may be used only
  // between Criar in initTestCase and Destruir in cleanupTestCase.
  ApoioTelas fTelas;
  // The other station's connection. What it writes has to be committed before the form's
  // connection can count on seeing it, and the reverse holds for what Ler reads.
  QSqlDatabase fOutra;

  TDataSet &Mov() { return *fTelas.DM().zqMovimentacao; }
  TDataSet &Itens() { return *fTelas.DM().zqItens; }
  QString Ler(const QString &sql)
  {
    // The result is one string, columns parted by ':' and rows by '|', such as A1:0|B2:500. The
    // rollback then ends the transaction the read opened, so the next Ler is not tied to an old
    // snapshot of the tables.
    const QString r = Linhas(fOutra, sql);
    fOutra.rollback();
    return r;
  }
  // A movement of that mode on the other station, the shared datasets on it and a new item row.
  void Abrir(const QString &modoMov, const QString &docProprio, int64_t id = 500)
  {
    // ModoMovTela outlives a test, so it is set here each time, before the datasets are reopened
    // and before the caller builds its TItemNFe.
    ModoMovTela = modoMov;
    QVERIFY(Executar(fOutra, u"INSERT INTO movimentacao (idMovimentacao, modoMov, docProprio, modFrete, uf, stMov, "
                             "tpNota, especie, infCpl) VALUES (%1, '%2', '%3', 9, 'SP', 'M', 'NFe', 'NFE', '')"_s
                                 .arg(id)
                                 .arg(modoMov, docProprio)));
    // The row comes from another connection, so the commit has to precede the reopening below.
    // Without it Locate would not find the movement.
    QVERIFY(fOutra.commit());
    // Closing and opening runs the query again, which brings in the row just inserted. A dataset
    // left open would still hold its earlier rows.
    Mov().Close();
    Mov().Open();
    QVERIFY(Mov().Locate(u"idMovimentacao"_s, qlonglong(id)));
    if (!Itens().Active())
      Itens().Open();
    // The new row stays in insert state and is not posted here. Tests can therefore set fields
    // straight away, and the Cancel calls in cleanup and init discard it.
    Itens().Append();
  }
  // QVariantMap iterates in key order, so fields are assigned alphabetically and not in the order
  // a test lists them. A rule that depends on one field being set before another needs separate
  // calls.
  void Valores(const QVariantMap &v)
  {
    for (auto it = v.begin(); it != v.end(); ++it)
      Itens().FieldByName(it.key()).SetValue(it.value());
  }

private slots:
  void initTestCase()
  {
    // Comes first because the lines after it need a database. On a machine without one the class
    // is skipped instead of failing.
    VZ_SKIP_SEM_BANCO();
    fTelas.Criar(fDb);
    fOutra = AbrirConexao(fDb.Parametros());
    // Matches the 'SP' that Abrir writes into each movement, so these items belong to operations
    // inside the company's state.
    Empresa().UF = u"SP"_s;
    // Fixtures that init does not restore, so a test must leave them as they are. CFOP 5405 gets
    // two identical tax rules on purpose and 5102 gets none, which gives cfopSemRegraUnicaNaoMuda
    // its two cases. Group 101 has one rule, used by regraDoGrupoCrt3 through product 1.
    for (const QString &s : {
             u"INSERT INTO grupo_produtos (idgrupoProduto, descricao, tipo) VALUES (101, 'Mercadorias', 'P'), "
             "(102, 'Gás', 'G')"_s,
             u"INSERT INTO produtos (idProduto, idgrupoProduto, nome, un, tpManufatura, valAquisicao, valCompra) VALUES "
             "(1, 101, 'Arroz', 'UN', 'T', 6, 5), (2, 101, 'Celular', 'UN', 'T', 900, 800), "
             "(3, 102, 'Botijão', 'UN', 'T', 90, 80)"_s,
             u"INSERT INTO grade (idGrade, idProduto, nome) VALUES (1, 1, 'P'), (2, 1, 'M')"_s,
             u"INSERT INTO impostos (codCfop, operacao, origem, cstICMS) VALUES ('5405', 'S', '0', '60'), "
             "('5405', 'S', '0', '60')"_s,
             u"INSERT INTO impostos (idgrupoProduto, operacao, origem, cstICMS, cstPIS, cstCOFINS, cstIPI, pICMS) "
             "VALUES (101, 'S', '0', '60', '01', '01', '99', 18)"_s,
         })
      QVERIFY2(Executar(fOutra, s), qPrintable(s));
    QVERIFY(fOutra.commit());
  }
  void cleanupTestCase()
  {
    Empresa() = TEmpresa();
    fTelas.Destruir();
    FecharConexao(fOutra);
  }
  void init()
  {
    // csosn102TravaEZeraIcms changes the regime to 1 and precos turns the transfer flag on.
    // Resetting both here keeps test results independent of the order they run in.
    Empresa().CRT = 3;
    NaturezaTransferencia = false;
    ProximoItem = 0;
    DialogosRoteiro::Instalar();
    // Pending edits are dropped before the tables are emptied, so a row left by a failed test
    // cannot be posted into the next one.
    Itens().Cancel();
    Mov().Cancel();
    // Serial numbers, grade quantities and items belong to a movement, so their tables are emptied
    // before movimentacao. A new table with rows tied to a movement belongs ahead of it in this
    // list.
    for (const QString &t : {u"num_series"_s, u"itens_grade"_s, u"itens"_s, u"movimentacao"_s, u"produtos_estoque"_s})
      QVERIFY(Executar(fOutra, u"DELETE FROM "_s + t));
    // Removes the settings written by baseDigitadaNaSaida and precos. A test that needs a setting
    // inserts it itself, and the others run with no row for it.
    QVERIFY(Executar(fOutra, u"DELETE FROM configuracoes WHERE grupo IN ('NFE', 'INFOGERAL')"_s));
    QVERIFY(fOutra.commit());
  }
  void cleanup()
  {
    Itens().Cancel();
    Mov().Cancel();
    DialogosRoteiro::Desinstalar();
  }

  // Which boxes the chosen code opens: an own exit of CSOSN 102 none of ICMS, ST and FCP; a
  // supplier's entry of CST 40 the ICMS rate, an own entry not.
  void editabilidade_data()
  {
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QString>("proprio");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<int>("indice");
    QTest::addColumn<bool>("editavel");
    QTest::newRow("CST 40 entrada de fornecedor: alíquota") << u"E"_s << u"N"_s << u"40"_s << int(cstIcmsAliquota) << true;
    QTest::newRow("CST 40 entrada própria: alíquota") << u"E"_s << u"S"_s << u"40"_s << int(cstIcmsAliquota) << false;
    QTest::newRow("CST 00 saída própria: base") << u"S"_s << u"S"_s << u"00"_s << int(cstIcmsBase) << true;
  }
  // The answer comes from three inputs together: the movement's mode, whether the document is the
  // company's own, and the code. The first two rows differ in docProprio alone and get opposite
  // answers for the same box.
  void editabilidade()
  {
    QFETCH(QString, modo);
    QFETCH(QString, proprio);
    QFETCH(QString, codigo);
    QFETCH(int, indice);
    QFETCH(bool, editavel);
    Abrir(modo, proprio);
    // The item works directly on the shared datasets and their connection, so it is built after
    // Abrir has positioned the movement and appended the row.
    TItemNFe item(Itens(), Mov(), fTelas.DM().FDConnection());
    item.Impostos().SetCodigo(icIcms, codigo);
    QCOMPARE(item.Impostos().Editavel(indice), editavel);
  }

  // Code 102 must both close the ICMS, ST and FCP boxes and clear what they already held. Checking
  // only Editavel would miss old rates that stay in the row and reach the note.
  void csosn102TravaEZeraIcms()
  {
    // CSOSN codes such as 102 belong to companies under the Simples Nacional, regime 1, so the
    // regime is changed before the item is built.
    Empresa().CRT = 1;
    Abrir(u"S"_s, u"S"_s);
    TItemNFe item(Itens(), Mov(), fTelas.DM().FDConnection());
    // The rates start at 18, 12, 40 and 2 so that a zero found later proves they were cleared and
    // not merely left empty.
    Valores({{u"idProduto"_s, 1}, {u"qtde"_s, 2}, {u"valUn"_s, 50}, {u"pICMS"_s, 18}, {u"pICMSST"_s, 12},
             {u"pAgrICMSST"_s, 40}, {u"pFCP"_s, 2}, {u"pFCPST"_s, 2}});
    item.Impostos().SetCodigo(icIcms, u"102"_s);
    item.Impostos().SetCodigo(icPis, u"01"_s);
    item.Impostos().SetCodigo(icCofins, u"01"_s);
    item.Impostos().SetCodigo(icIpi, u"99"_s);
    // Relies on the numbering of the boxes: indexes 0 to cstFcpStRetidoValor must be exactly the
    // ICMS, ST and FCP ones. A box of another tax inserted in that range would be tested here as
    // if it belonged to them.
    for (int i = 0; i <= cstFcpStRetidoValor; ++i)
      QVERIFY2(!item.Impostos().Editavel(i), qPrintable(QString::number(i)));
    QVERIFY(item.Impostos().Recalcular());
    // Caixas() ties each box index to its column, so the loop reaches the fields of the same range
    // that was found closed above.
    for (const TCaixaImposto &c : TImpostosItemNFe::Caixas()) {
      if (c.Indice <= cstFcpStRetidoValor)
        QVERIFY2(Itens().FieldByName(QString::fromLatin1(c.Coluna)).AsCurrency().IsZero(), c.Coluna);
    }
    // 2 x 50 = 100. Clearing the taxes must not touch the item's own value.
    QCOMPARE(Itens().FieldByName(u"subTotal"_s).AsCurrency(), C("100"));
    QCOMPARE(Itens().FieldByName(u"cstICMS"_s).AsString(), u"102"_s);
  }

  // Rates derived from typed amounts on an exit, and what a zero divisor leaves.
  void taxasDerivadas_data()
  {
    // Each row types one amount and names the handler to run (caixa), the field typed into
    // (coluna) and the rate expected to follow (taxa).
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QString>("icms");
    QTest::addColumn<QString>("ipi");
    QTest::addColumn<QString>("caixa");
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("taxa");
    QTest::addColumn<QString>("esperada");
    // The total is 1 x 100, so a typed base of 80 is a reduction of (100 - 80) / 100 = 20 %.
    QTest::newRow("base ICMS 80 de 100") << u"S"_s << u"00"_s << u"50"_s << u"icms"_s << u"bcICMS"_s << u"80"_s
                                         << u"pRedICMS"_s << u"20.00"_s;
    // A base above the total is read as an added margin: (130 - 100) / 100 = 30 %. The next row
    // has a base below the total, which becomes a reduction instead, here the full 100 %.
    QTest::newRow("base ST 130 com T 100") << u"S"_s << u"10"_s << u"50"_s << u"st"_s << u"bcICMSST"_s << u"130"_s
                                           << u"pAgrICMSST"_s << u"30.00"_s;
    QTest::newRow("base ST 0 com T 100") << u"S"_s << u"10"_s << u"50"_s << u"st"_s << u"bcICMSST"_s << u"0"_s
                                         << u"pRedICMSST"_s << u"100.00"_s;
    // 5 of 100 gives 5 %. The row after it types the same amount on an entry, where the rate is
    // not derived and stays 0.
    QTest::newRow("IPI 5 sobre 100 na saída") << u"S"_s << u"00"_s << u"50"_s << u"ipi"_s << u"vIPI"_s << u"5"_s
                                              << u"pIPI"_s << u"5.00"_s;
    QTest::newRow("IPI na entrada: nada") << u"E"_s << u"00"_s << u"50"_s << u"ipi"_s << u"vIPI"_s << u"5"_s << u"pIPI"_s
                                          << u"0.00"_s;
    // CST 02 of IPI opens nothing on an own exit: its base stays 0 and the rate is left alone.
    QTest::newRow("IPI com base 0: taxa intacta") << u"S"_s << u"00"_s << u"02"_s << u"ipi"_s << u"vIPI"_s << u"5"_s
                                                  << u"pIPI"_s << u"0.00"_s;
  }
  void taxasDerivadas()
  {
    QFETCH(QString, modo);
    QFETCH(QString, icms);
    QFETCH(QString, ipi);
    QFETCH(QString, caixa);
    QFETCH(QString, coluna);
    QFETCH(QString, digitado);
    QFETCH(QString, taxa);
    QFETCH(QString, esperada);
    DialogosRoteiro::Guarda op;
    Abrir(modo, u"S"_s);
    TItemNFe item(Itens(), Mov(), fTelas.DM().FDConnection());
    Valores({{u"idProduto"_s, 1}, {u"qtde"_s, 1}, {u"valUn"_s, 100}});
    item.Impostos().SetCodigo(icIcms, icms);
    item.Impostos().SetCodigo(icIpi, ipi);
    item.Impostos().SetCodigo(icPis, u"01"_s);
    item.Impostos().SetCodigo(icCofins, u"01"_s);
    // Recalculating first fills the bases the handlers divide by. The typed amount has to come
    // after it, since a later recalculation could replace it with the computed one.
    QVERIFY(item.Impostos().Recalcular());
    Itens().FieldByName(coluna).SetAsCurrency(Currency::Parse(digitado));
    if (caixa == u"icms")
      item.Impostos().BaseIcmsSaiu();
    else if (caixa == u"st")
      item.Impostos().BaseIcmsStSaiu();
    else
      item.Impostos().ValorIpiSaiu();
    // Compared as text with two places, so 20 has to come out as 20.00 and rounding differences
    // show.
    QCOMPARE(Itens().FieldByName(taxa).AsCurrency().ToFixed(2), esperada);
    // The derivation must also be silent, including in the rows where no rate can be worked out.
    QVERIFY(op->Textos({u"Mensagem"_s}).isEmpty());
  }

  // On an exit a typed base is overwritten by the next recalculation unless its setting keeps it.
  void baseDigitadaNaSaida_data()
  {
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("base");
    // The item is worth 1 x 100 and the typed base is 77. With the setting off the recalculation
    // writes 100.00, with it on the 77.00 remains.
    QTest::newRow("ImpSaidaIcms falso") << u"False"_s << u"100.00"_s;
    QTest::newRow("ImpSaidaIcms verdadeiro") << u"True"_s << u"77.00"_s;
  }
  void baseDigitadaNaSaida()
  {
    QFETCH(QString, config);
    QFETCH(QString, base);
    // Written and committed before the item is built, so the setting is in place whenever the
    // item's code comes to read it.
    QVERIFY(Executar(fOutra, u"INSERT INTO configuracoes (grupo, chave, valor) VALUES ('NFE', 'IMPSAIDAICMS', '%1')"_s
                                 .arg(config)));
    QVERIFY(fOutra.commit());
    Abrir(u"S"_s, u"S"_s);
    TItemNFe item(Itens(), Mov(), fTelas.DM().FDConnection());
    Valores({{u"idProduto"_s, 1}, {u"qtde"_s, 1}, {u"valUn"_s, 100}, {u"pICMS"_s, 10}, {u"bcICMS"_s, 77}});
    item.Impostos().SetCodigo(icIcms, u"00"_s);
    QVERIFY(item.Impostos().Recalcular());
    QCOMPARE(Itens().FieldByName(u"bcICMS"_s).AsCurrency().ToFixed(2), base);
  }

  // A discount of 150 on 100 would give a base of -50. Recalcular must then return false with its
  // message, and the base keeps the 5 it had, so the negative figure never reaches the row.
  void negativaPara()
  {
    DialogosRoteiro::Guarda op;
    Abrir(u"S"_s, u"S"_s);
    TItemNFe item(Itens(), Mov(), fTelas.DM().FDConnection());
    Valores({{u"idProduto"_s, 1}, {u"qtde"_s, 1}, {u"valUn"_s, 100}, {u"valDesconto"_s, 150}, {u"bcICMS"_s, 5}});
    item.Impostos().SetCodigo(icIcms, u"00"_s);
    QVERIFY(!item.Impostos().Recalcular());
    QCOMPARE(op->Ultima().texto, u"A Base de Cálculo do ICMS não pode ser menor que zero."_s);
    QCOMPARE(Itens().FieldByName(u"bcICMS"_s).AsCurrency(), C("5"));
  }

  // Product 1 belongs to group 101, whose single exit rule is applied: origin 0 and CST 60 are
  // stored joined as 060, while Codigo returns 60 without the origin. The rule's rate of 18 comes
  // along.
  void regraDoGrupoCrt3()
  {
    Abrir(u"S"_s, u"S"_s);
    TItemNFe item(Itens(), Mov(), fTelas.DM().FDConnection());
    Valores({{u"idProduto"_s, 1}});
    QVERIFY(!item.Impostos().SemImpostos());
    QCOMPARE(Itens().FieldByName(u"cstICMS"_s).AsString(), u"060"_s);
    QCOMPARE(item.Impostos().Codigo(icIcms), u"60"_s);
    QCOMPARE(Itens().FieldByName(u"pICMS"_s).AsCurrency(), C("18"));
  }

  // A CFOP changes the taxes only when exactly one rule matches it. None (5102) and two (5405) are
  // treated alike, even though the two rules are identical.
  void cfopSemRegraUnicaNaoMuda_data()
  {
    QTest::addColumn<QString>("cfop");
    QTest::newRow("sem regra") << u"5102"_s;
    QTest::newRow("duas regras") << u"5405"_s;
  }
  void cfopSemRegraUnicaNaoMuda()
  {
    QFETCH(QString, cfop);
    DialogosRoteiro::Guarda op;
    Abrir(u"S"_s, u"S"_s);
    TItemNFe item(Itens(), Mov(), fTelas.DM().FDConnection());
    Valores({{u"idProduto"_s, 1}, {u"cstICMS"_s, u"000"_s}});
    // False tells the caller that nothing was applied. The 000 already in the row must survive,
    // and the user is not interrupted with a message.
    QVERIFY(!item.Impostos().CfopMudou(cfop));
    QCOMPARE(Itens().FieldByName(u"cstICMS"_s).AsString(), u"000"_s);
    QVERIFY(op->Textos({u"Mensagem"_s}).isEmpty());
  }

  // Prices: quantity prices in wholesale-retail mode, a typed subtotal, a transfer nature.
  void precos()
  {
    Abrir(u"S"_s, u"S"_s);
    // Inserted after Abrir but before the item is built, and it is this row that turns the
    // quantity prices on.
    QVERIFY(Executar(fOutra, u"INSERT INTO configuracoes (grupo, chave, valor) VALUES ('INFOGERAL', 'MODOVENDA', '2')"_s));
    QVERIFY(fOutra.commit());
    TItemNFe item(Itens(), Mov(), fTelas.DM().FDConnection());
    auto produto = std::make_unique<uDtoProduto::TProdutoDto>();
    produto->SetID(1);
    produto->SetQuantidade(Currency::FromInt(1));
    produto->SetvalorAquisicao(C("6"));
    // Minimum quantity and price: 10 from the first unit, 8 from ten units on.
    const std::pair<int, const char *> precos[] = {{0, "10"}, {10, "8"}};
    for (const auto &[minimo, valor] : precos) {
      auto p = std::make_unique<TPrecoDto>();
      p->SetQtdeMinima(minimo);
      p->SetValor(C(valor));
      // release() ends the unique_ptr's ownership as the pointer goes into the list, so p must not
      // be used afterwards.
      produto->ListaPrecos().Add(p.release());
    }
    // The row is filled before SetProduto because the move leaves the local pointer empty. From
    // then on the product is reached through item.Produto().
    item.PreencherLinha(*produto, true);
    item.SetProduto(std::move(produto));
    QCOMPARE(Itens().FieldByName(u"valUn"_s).AsCurrency(), C("10"));
    // 12 units pass the minimum of 10, so leaving the quantity switches the price from 10 to 8 and
    // the subtotal becomes 12 x 8 = 96.
    Itens().FieldByName(u"qtde"_s).SetAsCurrency(C("12"));
    item.QtdeSaiu();
    QCOMPARE(Itens().FieldByName(u"valUn"_s).AsCurrency(), C("8"));
    QCOMPARE(Itens().FieldByName(u"subTotal"_s).AsCurrency(), C("96"));
    // 90 for 12 units would be 7.50 each, yet the unit price has to stay at 8: a typed subtotal
    // does not work back into the price.
    Itens().FieldByName(u"subTotal"_s).SetAsCurrency(C("90"));
    item.SubTotalSaiu();
    QCOMPARE(Itens().FieldByName(u"valUn"_s).AsCurrency(), C("8"));

    // With a transfer nature the price is the acquisition cost, 6, and the quantity prices of 10
    // and 8 are passed over.
    NaturezaTransferencia = true;
    Itens().FieldByName(u"idItem"_s).SetAsInteger(0);
    item.PreencherLinha(*item.Produto(), false);
    QCOMPARE(Itens().FieldByName(u"valUn"_s).AsCurrency(), C("6"));
  }

  // Stock is 7 and item 1 of the same movement already takes 3, so 4 are left for item 2. Asking
  // for 5 is refused with that figure, and asking for exactly 4 passes.
  void estoqueDescontaOutrosItens()
  {
    DialogosRoteiro::Guarda op;
    Abrir(u"S"_s, u"S"_s);
    QVERIFY(Executar(fOutra, u"INSERT INTO produtos_estoque (idProduto, estoque) VALUES (1, 7)"_s));
    QVERIFY(Executar(fOutra, u"INSERT INTO itens (idMovimentacaoItem, idMovimentacao, idItem, idProduto, qtde, valUn) "
                             "VALUES (9001, 500, 1, 1, 3, 5)"_s));
    QVERIFY(fOutra.commit());
    TItemNFe item(Itens(), Mov(), fTelas.DM().FDConnection());
    // idItem 2 keeps this row apart from the stored item 1. Both carry movement 500, which is how
    // the stored quantity gets counted against this one.
    Valores({{u"idProduto"_s, 1}, {u"idItem"_s, 2}, {u"idMovimentacao"_s, 500}, {u"qtde"_s, 5}});
    QVERIFY(!item.VerificarEstoque());
    QCOMPARE(op->Ultima().texto, u"Só existem 4,000 unidades disponíveis."_s);
    Itens().FieldByName(u"qtde"_s).SetAsCurrency(C("4"));
    QVERIFY(item.VerificarEstoque());
  }

  // On an entry each number in the list counts, ticked or not. The test goes through a wrong
  // count, a number already received by another note, a corrected save and the text written into
  // the note's remarks.
  void numerosDeSerieNaEntrada()
  {
    DialogosRoteiro::Guarda op;
    Abrir(u"E"_s, u"N"_s, 600);
    QVERIFY(Executar(fOutra, u"INSERT INTO movimentacao (idMovimentacao, modoMov) VALUES (42, 'E')"_s));
    // X9 already entered with movement 42, which makes it the duplicate refused further down.
    QVERIFY(Executar(fOutra, u"INSERT INTO num_series (idProduto, numSerie, idMovimentacaoEntrada) VALUES (2, 'X9', 42)"_s));
    QVERIFY(fOutra.commit());
    TItemNFe item(Itens(), Mov(), fTelas.DM().FDConnection());
    Valores({{u"idProduto"_s, 2}, {u"qtde"_s, 2}, {u"nome"_s, u"Celular"_s}});
    item.NumSeries() = {{u"A1"_s, false}};
    QVERIFY(!item.ConferirQtdeNumSerie());
    QCOMPARE(op->Ultima().texto, u"A quantidade de números de série diverge da quantidade do produto."_s);
    item.NumSeries() = {{u"A1"_s, false}, {u"X9"_s, false}};
    QVERIFY(item.ConferirQtdeNumSerie());
    QVERIFY(!item.GravarNumSeries());
    QCOMPARE(op->Ultima().texto, u"O número de série X9 já foi adicionado na nota ID 42"_s);
    // The refused number is taken out of the list and A1 stays, so the user has only to add
    // another one.
    QCOMPARE(item.NumSeries().size(), 1);
    // Nothing of the refused save stays.
    QCOMPARE(Ler(u"SELECT numSerie, idMovimentacaoEntrada FROM num_series ORDER BY numSerie"_s), u"X9:42"_s);
    item.NumSeries().append({u"B2"_s, false});
    QVERIFY(item.GravarNumSeries());
    QCOMPARE(Ler(u"SELECT numSerie FROM num_series WHERE idMovimentacaoEntrada = 600 ORDER BY numSerie"_s), u"A1|B2"_s);

    // Puts the movement in edit state so that its remarks can be changed. The typed "Obs. " must
    // come through both updates unchanged.
    Mov().Edit();
    Mov().FieldByName(u"infCpl"_s).SetAsString(u"Obs. "_s);
    item.AtualizarInfCplNumSerie();
    QCOMPARE(Mov().FieldByName(u"infCpl"_s).AsString(), u"Obs. Celular (A1, B2)"_s);
    // B2 gives way to C3, and the second call must replace the part it wrote before. Appending
    // would leave the product in the remarks twice.
    item.NumSeries() = {{u"A1"_s, false}, {u"C3"_s, false}};
    item.AtualizarInfCplNumSerie();
    QCOMPARE(Mov().FieldByName(u"infCpl"_s).AsString(), u"Obs. Celular (A1, C3)"_s);
  }

  // On an exit the list comes from the numbers in stock and the ticked ones count. Two are loaded
  // and none is ticked, so a quantity of 1 is refused until the second, B2, is marked.
  void numerosDeSerieNaSaidaContamMarcados()
  {
    DialogosRoteiro::Guarda op;
    Abrir(u"S"_s, u"S"_s);
    QVERIFY(Executar(fOutra, u"INSERT INTO num_series (idProduto, numSerie, idMovimentacaoEntrada) VALUES "
                             "(2, 'A1', 42), (2, 'B2', 42)"_s));
    QVERIFY(fOutra.commit());
    TItemNFe item(Itens(), Mov(), fTelas.DM().FDConnection());
    Valores({{u"idProduto"_s, 2}, {u"qtde"_s, 1}});
    item.CarregarNumSerie();
    QCOMPARE(item.NumSeries().size(), 2);
    QVERIFY(!item.ConferirQtdeNumSerie());
    item.NumSeries()[1].Chk = true;
    QVERIFY(item.ConferirQtdeNumSerie());
    QVERIFY(item.GravarNumSeries());
    // COALESCE shows a number not yet sold as 0. B2 alone gets movement 500 as its exit, and A1
    // remains available.
    QCOMPARE(Ler(u"SELECT numSerie, COALESCE(idMovimentacaoSaida, 0) FROM num_series ORDER BY numSerie"_s),
             u"A1:0|B2:500"_s);
  }

  // The checks of OK, one failing condition per row, in their order.
  void validarItem_data()
  {
    QTest::addColumn<QVariantMap>("valores");
    QTest::addColumn<QString>("cfop");
    QTest::addColumn<bool>("lote");
    QTest::addColumn<bool>("grade");
    QTest::addColumn<int>("numero");
    QTest::addColumn<QString>("mensagem");
    // A row that passes, changed in one or more fields by each case below. It gives the ICMS, FCP
    // and IPI boxes explicit zeros because check 19 refuses an empty one, while zero is accepted.
    const QVariantMap ok{{u"idProduto"_s, 1}, {u"qtde"_s, 2}, {u"valUn"_s, 5}, {u"bcICMS"_s, 10}, {u"pRedICMS"_s, 0},
                         {u"pICMS"_s, 0}, {u"vICMS"_s, 0}, {u"pFCP"_s, 0}, {u"vFCP"_s, 0}, {u"bcIPI"_s, 0},
                         {u"pIPI"_s, 0}, {u"vIPI"_s, 0}};
    // Copies ok before changing it, so one case cannot leak into the next.
    const auto com = [&](const QVariantMap &m) {
      QVariantMap r = ok;
      for (auto it = m.begin(); it != m.end(); ++it)
        r[it.key()] = it.value();
      return r;
    };
    const QVariant nulo;
    QTest::newRow("1 sem produto") << com({{u"idProduto"_s, nulo}}) << u"5102"_s << false << false << 1
                                   << u"Selecione um produto."_s;
    QTest::newRow("2 quantidade") << com({{u"qtde"_s, 0}}) << u"5102"_s << false << false << 2 << u"Informe a quantidade."_s;
    QTest::newRow("3 valor") << com({{u"valUn"_s, 0}}) << u"5102"_s << false << false << 3 << u"Informe o valor."_s;
    QTest::newRow("4 CFOP") << ok << QString() << false << false << 4 << u"Selecione um CFOP."_s;
    QTest::newRow("10 tanque") << com({{u"tipo"_s, u"C"_s}}) << u"5102"_s << false << false << 10 << u"Selecione o Tanque."_s;
    QTest::newRow("11 GLP sem peso") << com({{u"tipo"_s, u"G"_s}, {u"comb_cProdANP"_s, u"210203001"_s}}) << u"5102"_s
                                     << false << false << 11 << u"Informe o peso liquido unitário no cadastro de produtos"_s;
    // 60 + 30 + 5 = 95, not the required 100. The net weight is given here because check 11, shown
    // just above, comes first.
    QTest::newRow("12 GLP soma")
        << com({{u"tipo"_s, u"G"_s}, {u"comb_cProdANP"_s, u"210203001"_s}, {u"pesoLiquido"_s, 13}, {u"comb_pGLP"_s, 60},
                {u"comb_pGNn"_s, 30}, {u"comb_pGNi"_s, 5}})
        << u"5102"_s << false << false << 12 << u"A soma dos campos %GLP + %GNn + %GNi deve ser igual a 100"_s;
    // Rows 13 to 17 add one more lot field each time, because each check is reached only once the
    // one before it is satisfied.
    QTest::newRow("13 lote") << ok << u"5102"_s << true << false << 13 << u"Informe o número do lote do produto"_s;
    QTest::newRow("14 qtde lote") << com({{u"med_nLote"_s, u"L1"_s}}) << u"5102"_s << true << false << 14
                                  << u"Informe a quantidade de itens do lote do produto"_s;
    QTest::newRow("15 fabricação") << com({{u"med_nLote"_s, u"L1"_s}, {u"med_qLote"_s, 1}}) << u"5102"_s << true << false
                                   << 15 << u"Informe a data de fabricação do lote do produto"_s;
    QTest::newRow("16 vencimento") << com({{u"med_nLote"_s, u"L1"_s}, {u"med_qLote"_s, 1}, {u"med_dFab"_s, QDate(2024, 2, 1)}})
                                   << u"5102"_s << true << false << 16 << u"Informe a data de vencimento do lote do produto"_s;
    QTest::newRow("17 fabricação depois da validade")
        << com({{u"med_nLote"_s, u"L1"_s}, {u"med_qLote"_s, 1}, {u"med_dFab"_s, QDate(2024, 2, 1)},
                {u"med_dVal"_s, QDate(2024, 1, 31)}})
        << u"5102"_s << true << false << 17 << u"A data de fabricação não pode ser superior a data de validade."_s;
    QTest::newRow("18 grade curta") << ok << u"5102"_s << false << true << 18
                                    << u"A quantidade distribuida na grade difere da quantidade total do item."_s;
    QTest::newRow("19 caixa vazia") << com({{u"pICMS"_s, nulo}}) << u"5102"_s << false << false << 19
                                    << u"Informe o(a) Percentual do ICMS"_s;
    QTest::newRow("tudo certo") << ok << u"5102"_s << false << false << 0 << QString();
  }
  void validarItem()
  {
    QFETCH(QVariantMap, valores);
    QFETCH(QString, cfop);
    QFETCH(bool, lote);
    QFETCH(bool, grade);
    QFETCH(int, numero);
    QFETCH(QString, mensagem);
    DialogosRoteiro::Guarda op;
    Abrir(u"S"_s, u"S"_s);
    TItemNFe item(Itens(), Mov(), fTelas.DM().FDConnection());
    Valores(valores);
    // The passing row sets no PIS or COFINS amounts and still returns 0, so these codes of 07 ask
    // for none of those boxes.
    item.Impostos().SetCodigo(icIcms, u"00"_s);
    item.Impostos().SetCodigo(icIpi, u"99"_s);
    item.Impostos().SetCodigo(icPis, u"07"_s);
    item.Impostos().SetCodigo(icCofins, u"07"_s);
    // One unit placed out of a quantity of 2 leaves the grade one short, which is what check 18
    // looks for.
    if (grade) {
      item.CarregarGrade();
      QCOMPARE(item.Grade().size(), 2);
      item.Grade()[0].Qtde = 1;
    }
    // The failure is returned as a number with its text, and number 0 means the item may be saved.
    const TFalhaItem f = item.ValidarItem({u"0"_s, cfop, u"0"_s, QString(), true, lote, grade});
    QCOMPARE(f.Numero, numero);
    QCOMPARE(f.Mensagem, mensagem);
    // A refusal is also shown to the user with the same text. On success the origin 0 and the code
    // 00 are joined into 000 in the row.
    if (numero)
      QCOMPARE(op->Ultima().texto, mensagem);
    else
      QCOMPARE(Itens().FieldByName(u"cstICMS"_s).AsString(), u"000"_s);
  }

  // The codes each list needs, and the zero ICMS base asked about.
  void validarCodigos_data()
  {
    QTest::addColumn<int>("vazio");
    QTest::addColumn<int>("numero");
    QTest::newRow("5 ICMS") << int(icIcms) << 5;
    QTest::newRow("6 IPI") << int(icIpi) << 6;
    QTest::newRow("7 PIS") << int(icPis) << 7;
    QTest::newRow("8 COFINS") << int(icCofins) << 8;
    QTest::newRow("9 base zerada recusada") << -1 << 9;
  }
  // Leaves one code empty at a time. With vazio at -1 no index matches, so the four codes are
  // filled and the check reached is the question about the zero base, which IDNO turns into
  // refusal 9.
  void validarCodigos()
  {
    QFETCH(int, vazio);
    QFETCH(int, numero);
    DialogosRoteiro::Guarda op;
    op->Responder(IDNO);
    Abrir(u"S"_s, u"S"_s);
    TItemNFe item(Itens(), Mov(), fTelas.DM().FDConnection());
    Valores({{u"idProduto"_s, 1}, {u"qtde"_s, 1}, {u"valUn"_s, 5}, {u"bcICMS"_s, 0}});
    // Indexed by TImpostoCst, so the order of these codes has to follow that enum.
    const QString codigos[4] = {u"00"_s, u"99"_s, u"07"_s, u"07"_s};
    for (int i = 0; i < 4; ++i)
      item.Impostos().SetCodigo(TImpostoCst(i), i == vazio ? QString() : codigos[i]);
    QCOMPARE(item.ValidarItem({u"0"_s, u"5102"_s, u"0"_s, QString(), false, false, false}).Numero, numero);
  }

  // Covers the first save, a second save over the same rows, and a save that must fail as a whole.
  void gradeGravada()
  {
    Abrir(u"E"_s, u"N"_s);
    QVERIFY(Executar(fOutra, u"INSERT INTO itens (idMovimentacaoItem, idMovimentacao, idItem, idProduto, qtde, valUn) "
                             "VALUES (9002, 500, 1, 1, 3, 5)"_s));
    QVERIFY(fOutra.commit());
    TItemNFe item(Itens(), Mov(), fTelas.DM().FDConnection());
    Valores({{u"idProduto"_s, 1}, {u"idMovimentacaoItem"_s, 9002}, {u"qtde"_s, 3}});
    item.CarregarGrade();
    QCOMPARE(item.Grade().size(), 2);
    // The list is ordered by name, so M (idGrade 2) comes before P (idGrade 1). Index 0 below
    // therefore means idGrade 2, and quantities 1 and 2 are stored as 1:2|2:1.
    QCOMPARE(item.Grade()[0].Nome, u"M"_s);
    item.Grade()[0].Qtde = 1;
    item.Grade()[1].Qtde = 2;
    QCOMPARE(item.QtdeDistribuida(), 3);
    // An empty string means the grade was saved. Otherwise the text is the error, as in the last
    // step of this test.
    QCOMPARE(item.GravarGrade(), QString());
    QCOMPARE(Ler(u"SELECT idGrade, qtde FROM itens_grade ORDER BY idGrade"_s), u"1:2|2:1"_s);
    // Saved again: the same rows, changed.
    item.Grade()[0].Qtde = 3;
    // A quantity of zero is stored as zero and does not delete the row.
    item.Grade()[1].Qtde = 0;
    QCOMPARE(item.GravarGrade(), QString());
    QCOMPARE(Ler(u"SELECT idGrade, qtde FROM itens_grade ORDER BY idGrade"_s), u"1:0|2:3"_s);
    // Another station removed one row meanwhile: a clear error, and the other row not changed.
    QVERIFY(Executar(fOutra, u"DELETE FROM itens_grade WHERE idGrade = 1"_s));
    QVERIFY(fOutra.commit());
    // The 5 for idGrade 2 must not remain once the row of idGrade 1 proves missing, so the table
    // still shows 3.
    item.Grade()[0].Qtde = 5;
    QCOMPARE(item.GravarGrade(), u"itens_grade: registro não encontrado"_s);
    QCOMPARE(Ler(u"SELECT idGrade, qtde FROM itens_grade ORDER BY idGrade"_s), u"2:3"_s);
  }
};

// The class is declared in this source file, so the .moc include below has to stay after it for
// Q_OBJECT to link.
VZ_TEST(TestItemNFe)

#include "tst_MovimentacaoNFeItem.moc"
