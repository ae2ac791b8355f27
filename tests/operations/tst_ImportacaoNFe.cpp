// Suppliers' NF-e documents into movements: the items still to be tied, saving a tie and making a
// product for an item, then the document with its items, references and payables in one commit,
// refused whole when it cannot go in; two stations on one key, a lost session and tax numbers or
// keys that are not digits.
#include "ApoioNotaFornecedor.h"
#include "core/Clock.h"
#include "core/Exceptions.h"
#include "core/ItensCodigo.h"
#include "data/EmpresaAtual.h"
#include "foundation/OperadorLogado.h"
#include "operations/ImportacaoNFe.h"
#include "operations/VinculoFornecedor.h"
#include "platform/db/Conexao.h"
#include "platform/nfe/ChaveNFe.h"
#include "shell/ConfigLivres.h"
#include "support/ApoioDados.h"
#include "support/ApoioEstacoes.h"
#include "support/ApoioSchema.h"
#include "support/VzTest.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace importacaonfe;

namespace {

const QString kFornecedor = u"11222333000181"_s;
const QString kEmpresa = u"33009911002506"_s;

Currency C(const char *t) { return Currency::Parse(QString::fromLatin1(t)); }

QString Chave(const QString &cnpj, int numero)
{
  const QString base = u"352112"_s + cnpj + u"55001"_s + QString::number(numero).rightJustified(9, u'0') + u"112345678"_s;
  return base + TValidaChaveNFe::DigitoVerificador(base);
}

nfe::TDet Item(const QString &cProd, const QString &cEAN, const char *qCom, const char *vProd)
{
  return apoionota::ItemFornecedor(cProd, cEAN, C(qCom), C(vProd));
}

nfe::TNFe Nota(int numero, const QString &emitente = kFornecedor, int tpNF = 1)
{
  return apoionota::NotaFornecedor(Chave(emitente, numero), numero, emitente, emitente == kEmpresa ? kFornecedor : kEmpresa,
                                   tpNF, QDateTime(QDate(2021, 12, 3), QTime(14, 30)),
                                   Item(u"ab-1"_s, u"7891000100103"_s, "2", "60.00"));
}

} // namespace

Q_DECLARE_METATYPE(nfe::TDet)

class TestImportacaoNFe : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  vztest::TestDb fDb;
  QSqlDatabase fCon;
  QSqlDatabase fOutra;

  QString Ler(const QString &sql)
  {
    const QString r = Linhas(fOutra, sql);
    fOutra.rollback();
    return r;
  }
  int IdFornecedor() { return Ler(u"SELECT idPessoa FROM pessoas WHERE cpfCnpj = '11222333000181'"_s).toInt(); }
  void Vincular(const QString &codigo, qint64 produto, const char *fator = "1")
  {
    GravarVinculo(fCon, IdFornecedor(), produto, codigo, C(fator));
  }
  TEscolhasImportacao Escolhas()
  {
    TEscolhasImportacao e;
    e.idNatOp = 902;
    e.codCfop = u"1102"_s;
    e.impCadastro = u"N"_s;
    return e;
  }
  QString Itens() { return Ler(u"SELECT idItem, idProduto, CAST(qtde AS CHAR), codCfop, cstICMS FROM itens ORDER BY idItem"_s); }
  int Movimentos() { return Ler(u"SELECT COUNT(*) FROM movimentacao"_s).toInt(); }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    qputenv("VZ_HOME", fHome.path().toUtf8());
    fDb.Apagar();
    SchemaPronto(fDb.Nome());
    fCon = AbrirConexao(fDb.Parametros());
    fOutra = AbrirConexao(fDb.Parametros());
    Empresa().CNPJ = u"33.009.911/0025-06"_s;
    IdOperadorLogado = u"7"_s;
    // The notes are of December 2021: a month later they can still be finished.
    vz::SetFixedNow(QDateTime(QDate(2022, 1, 10), QTime(9, 0)));
  }
  void cleanupTestCase()
  {
    vz::ClearFixedNow();
    if (fCon.isValid())
      FecharConexao(fCon);
    if (fOutra.isValid())
      FecharConexao(fOutra);
  }
  void init()
  {
    fCon.rollback();
    for (const QString &s : QStringList{
             u"DELETE FROM contas"_s, u"DELETE FROM notas_referenciadas"_s, u"DELETE FROM itens"_s, u"DELETE FROM movimentacao"_s,
             u"DELETE FROM fornecedor_produtos"_s, u"DELETE FROM impostos"_s, u"DELETE FROM estoque_multiplo"_s,
             u"DELETE FROM produtos_estoque"_s, u"DELETE FROM produtos"_s, u"DELETE FROM aidfs"_s,
             u"DELETE FROM pessoas WHERE cpfCnpj IN ('11222333000181', '33009911002506', '11444777000161')"_s,
             u"INSERT IGNORE INTO grupo_produtos (idgrupoProduto, descricao, tipo) VALUES (1, 'Bebidas', 'P'), (2, 'Tres regras', 'P')"_s,
             u"INSERT INTO produtos (idProduto, idgrupoProduto, nome, codBarras, un, valVenda, status, tpManufatura, cstICMSEnt, "
             "origemEnt) VALUES (123, 1, 'COCA-COLA 2L', '7891000100103', 'UN', 5, 'A', 'T', '000', 0), "
             "(200, 1, 'GUARANA', '7891000200209', 'UN', 4, 'A', 'T', '010', 0)"_s,
             u"INSERT INTO aidfs (idAidf, especie, serie, ultimoNumero) VALUES (1, 'NFE', '1', 0)"_s,
             u"INSERT IGNORE INTO nat_op (idNatOp, descricao, tipo) VALUES (902, 'COMPRA', 'E')"_s,
             u"INSERT IGNORE INTO tipo_pg (codTipoPg, descricao) VALUES ('01', 'Dinheiro')"_s,
             u"INSERT IGNORE INTO contas_caixa (codContasCaixa, descricao, tipo, tipoLancamento, tpTransferencia) VALUES "
             "('2.01', 'Despesas', 'L', 'D', 0)"_s,
             u"INSERT INTO pessoas (idPessoa, tpFornecedor, razaoSocial, cpfCnpj) VALUES (9001, 'S', 'DISTRIBUIDORA', "
             "'11222333000181')"_s})
      QVERIFY(Executar(fOutra, s));
    QVERIFY(fOutra.commit());
  }

  // The items still to tie, by what the supplier's ties hold.
  void candidatos_data()
  {
    QTest::addColumn<QList<nfe::TDet>>("itens");
    QTest::addColumn<QStringList>("vinculos"); // code=product
    QTest::addColumn<int>("pasta");
    QTest::addColumn<int>("radar");
    QTest::newRow("code and barcode twice")
        << QList<nfe::TDet>{Item(u"A1"_s, u"7891000100103"_s, "1", "1"), Item(u"A1"_s, u"7891000100103"_s, "1", "1")} << QStringList()
        << 1 << 1;
    QTest::newRow("one code, two barcodes")
        << QList<nfe::TDet>{Item(u"A1"_s, u"7891000100103"_s, "1", "1"), Item(u"A1"_s, u"7891000200209"_s, "1", "1")} << QStringList()
        << 2 << 1;
    QTest::newRow("tied code without GTIN") << QList<nfe::TDet>{Item(u"A1"_s, u"SEM GTIN"_s, "1", "1")} << QStringList{u"A1=123"_s} << 0 << 0;
    QTest::newRow("tied code, barcode of no tied product")
        << QList<nfe::TDet>{Item(u"A1"_s, u"7891000200209"_s, "1", "1")} << QStringList{u"A1=123"_s} << 1 << 1;
    QTest::newRow("tie typed upper case serves a lower-case item")
        << QList<nfe::TDet>{Item(u"abc"_s, u"7891000100103"_s, "1", "1")} << QStringList{u"ABC=123"_s} << 0 << 0;
    QTest::newRow("quote and backslash in the code")
        << QList<nfe::TDet>{Item(u"X'\\2"_s, u"SEM GTIN"_s, "1", "1")} << QStringList{u"X'\\2=200"_s} << 0 << 0;
  }
  void candidatos()
  {
    QFETCH(QList<nfe::TDet>, itens);
    QFETCH(QStringList, vinculos);
    QFETCH(int, pasta);
    QFETCH(int, radar);
    for (const QString &v : vinculos)
      Vincular(v.section(u'=', 0, 0), v.section(u'=', 1).toLongLong());
    nfe::TNFe n = Nota(10);
    n.det = itens;
    QCOMPARE(ColetarCandidatos(fCon, {&n}, false).size(), pasta);
    QCOMPARE(ColetarCandidatos(fCon, {&n}, true).size(), radar);
    if (!vinculos.isEmpty())
      QCOMPARE(Ler(u"SELECT codFornecedor FROM fornecedor_produtos"_s), vinculos.first().section(u'=', 0, 0).toUpper());
  }

  // Saving one tie twice (a double click, a second station) leaves one row with the last factor.
  void vinculoSubstituido()
  {
    Vincular(u"ab-1"_s, 123, "6");
    Vincular(u"AB-1"_s, 123, "12");
    QCOMPARE(Ler(u"SELECT codFornecedor, CAST(fatorConversao AS CHAR) FROM fornecedor_produtos"_s), u"AB-1:12.000"_s);
    QVERIFY_THROWS_EXCEPTION(EParamError, Vincular(u"AB-1"_s, 123, "0"));
    QCOMPARE(Ler(u"SELECT CAST(fatorConversao AS CHAR) FROM fornecedor_produtos"_s), u"12.000"_s);
  }

  void cadastrarProduto()
  {
    TFornecedorProduto item;
    item.fCodigo = u"N1"_s;
    item.fNcm = u"22021000"_s;
    item.fValCompra = C("60");
    TNovoProduto novo{u"refrigerante novo"_s, 1, u"un"_s, C("9.90"), C("12")};
    // A barcode that a product holds ties to it.
    item.fCodBarras = u"7891000200209"_s;
    TReturnInt64 r = CadastrarProduto(fCon, item, novo);
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    QCOMPARE(r.Value, qint64(200));
    item.fCodBarras = u"7890000000017"_s;
    r = CadastrarProduto(fCon, item, novo);
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    QVERIFY(fCon.commit());
    QCOMPARE(Ler(u"SELECT nome, un, CAST(valCompra AS CHAR), CAST(valAquisicao AS CHAR), referencia FROM produtos WHERE idProduto = "_s +
                 QString::number(r.Value)),
             u"REFRIGERANTE NOVO:UN:5.000:5.000:N1"_s);
    QVERIFY(Executar(fOutra, u"INSERT INTO impostos (idgrupoProduto, operacao) VALUES (2, 'E'), (2, 'S'), (2, 'S')"_s));
    QVERIFY(fOutra.commit());
    item.fCodBarras.clear();
    novo.descricao = u"OUTRO"_s;
    novo.idGrupo = 2;
    r = CadastrarProduto(fCon, item, novo);
    QVERIFY(r.HasError);
    QCOMPARE(r.Mensage, u"A quantidade de registros de impostos encontrada diverge de dois."_s);
  }

  // A product made for an item books its entries with the codes the document states, unless the
  // group's entry rule gives one; the document imported with "[S] Sim" then carries the codes
  // that "[N] Não" reads from it.
  void codigosDoDocumento_data()
  {
    QTest::addColumn<QString>("icms"); // group:orig:CST or CSOSN
    QTest::addColumn<QString>("regraEntrada"); // origem:cstICMS:cstPIS:cstCOFINS:cstIPI, empty: no rule
    QTest::addColumn<QString>("produto");      // origemEnt:cstICMSEnt:cstPISEnt:cstCOFINSEnt:cstIPIEnt
    QTest::newRow("no rule, Simples Nacional issuer") << u"ICMSSN102:0:102"_s << QString() << u"0:102:99:99:50"_s;
    QTest::newRow("no rule, CST with its origin") << u"ICMS00:1:00"_s << QString() << u"1:100:99:99:50"_s;
    QTest::newRow("exit rule only") << u"ICMS60:0:60"_s << u"-"_s << u"0:060:99:99:50"_s;
    QTest::newRow("entry rule wins where it says") << u"ICMS00:0:00"_s << u"0:060:50:::"_s << u"0:060:50:99:50"_s;
  }
  void codigosDoDocumento()
  {
    QFETCH(QString, icms);
    QFETCH(QString, regraEntrada);
    QFETCH(QString, produto);
    if (regraEntrada == u"-")
      QVERIFY(Executar(fOutra, u"INSERT INTO impostos (idgrupoProduto, operacao, cstICMS, cstPIS, cstCOFINS) "
                               "VALUES (1, 'S', '000', '01', '01')"_s));
    else if (!regraEntrada.isEmpty()) {
      const QStringList r = regraEntrada.split(u':');
      QSqlQuery q(fOutra);
      QVERIFY(q.prepare(u"INSERT INTO impostos (idgrupoProduto, operacao, origem, cstICMS, cstPIS, cstCOFINS, cstIPI) "
                        "VALUES (1, 'E', ?, ?, ?, ?, ?)"_s));
      for (int i = 0; i < 5; ++i)
        q.bindValue(i, r.value(i));
      QVERIFY(q.exec());
    }
    QVERIFY(fOutra.commit());
    nfe::TDet d = Item(u"novo-1"_s, u"SEM GTIN"_s, "2", "60.00");
    const QStringList i = icms.split(u':');
    d.imposto.ICMS = {};
    d.imposto.ICMS.grupo = i[0];
    d.imposto.ICMS.Add(u"orig"_s, i[1]);
    d.imposto.ICMS.Add(i[2].size() == 3 ? u"CSOSN"_s : u"CST"_s, i[2]);
    d.imposto.IPI.grupo = u"IPITrib"_s;
    d.imposto.IPI.Add(u"CST"_s, u"50"_s);
    nfe::TNFe n = Nota(60);
    n.det = {d};
    const QList<TFornecedorProduto> candidatos = ColetarCandidatos(fCon, {&n}, false);
    QCOMPARE(candidatos.size(), 1);
    const TReturnInt64 r = CadastrarProduto(fCon, candidatos[0], TNovoProduto{u"produto novo"_s, 1, u"UN"_s, C("9.90")});
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    GravarVinculo(fCon, IdFornecedor(), r.Value, u"novo-1"_s, C("1"));
    const QString id = QString::number(r.Value);
    QCOMPARE(Ler(u"SELECT COALESCE(origemEnt, ''), COALESCE(cstICMSEnt, ''), COALESCE(cstPISEnt, ''), "
                 "COALESCE(cstCOFINSEnt, ''), COALESCE(cstIPIEnt, '') FROM produtos WHERE idProduto = "_s + id),
             produto);
    // The document's own codes, and those the register gave the item.
    const auto importado = [&](int numero, const QString &origem) {
      nfe::TNFe nota = Nota(numero);
      nota.det = {d};
      TEscolhasImportacao e = Escolhas();
      e.impCadastro = origem;
      const TReturnBoolean imp = ImportarNota(fCon, nota, e);
      [&] { QVERIFY2(imp.Value, qPrintable(imp.Mensage)); }();
      return Ler(u"SELECT COALESCE(orig, ''), cstICMS, cstPIS, cstCOFINS, COALESCE(cstIPI, '') FROM itens i "
                 "JOIN movimentacao m ON m.idMovimentacao = i.idMovimentacao WHERE m.numNF = "_s + QString::number(numero));
    };
    QCOMPARE(importado(61, u"S"_s), produto);
    if (regraEntrada.isEmpty())
      QCOMPARE(importado(62, u"N"_s), produto);
  }

  // The payables of a supplier's sale, by the cash choices made.
  void duplicatas_data()
  {
    QTest::addColumn<int>("caixa");
    QTest::addColumn<QString>("tipoPg");
    QTest::addColumn<QString>("conta");
    QTest::addColumn<QString>("contas");
    const QString tres = u"1:2022-01-03:10.00|2:2022-02-03:20.00|3:2022-03-03:30.00"_s;
    QTest::newRow("all three chosen") << 1 << u"01"_s << u"2.01"_s << tres;
    QTest::newRow("no cash box") << 0 << u"01"_s << u"2.01"_s << QString();
    QTest::newRow("no payment type") << 1 << QString() << u"2.01"_s << QString();
    QTest::newRow("no cash account") << 1 << u"01"_s << QString() << QString();
  }
  void duplicatas()
  {
    QFETCH(int, caixa);
    QFETCH(QString, tipoPg);
    QFETCH(QString, conta);
    QFETCH(QString, contas);
    Vincular(u"ab-1"_s, 123, "12");
    nfe::TNFe n = Nota(20);
    n.cobr.dup = {{u"1"_s, QDate(2022, 1, 3), C("10")}, {u"2"_s, QDate(2022, 2, 3), C("20")}, {u"3"_s, QDate(2022, 3, 3), C("30")}};
    TEscolhasImportacao e = Escolhas();
    e.idCaixa = caixa;
    e.codTipoPg = tipoPg;
    e.codContasCaixa = conta;
    const TReturnBoolean r = ImportarNota(fCon, n, e);
    QVERIFY2(r.Value, qPrintable(r.Mensage));
    QCOMPARE(Ler(u"SELECT parcela, dtVencimento, CAST(valor AS CHAR) FROM contas ORDER BY parcela"_s), contas);
    QCOMPARE(Ler(u"SELECT stMov, modoMov, docProprio, modFrete, numNF, idNatOp FROM movimentacao"_s), u"M:E:N:9:20:902"_s);
    // Factor 12 on two boxes: 24 units at 60.00 / 24.
    QCOMPARE(Itens(), u"1:123:24.000:1102:102"_s);
    QCOMPARE(Ler(u"SELECT CAST(valUn AS CHAR), CAST(subTotal AS CHAR) FROM itens"_s), u"2.500:60.00"_s);
  }

  void notaPropria()
  {
    QVERIFY(Executar(fOutra, u"INSERT INTO pessoas (idPessoa, tpFornecedor, razaoSocial, cpfCnpj) VALUES (9002, 'N', 'NOS', '33009911002506')"_s));
    QVERIFY(fOutra.commit());
    GravarVinculo(fCon, 9002, 123, u"ab-1"_s, C("1"));
    nfe::TNFe n = Nota(30, kEmpresa);
    n.cobr.dup = {{u"1"_s, QDate(2022, 1, 3), C("60")}};
    TEscolhasImportacao e = Escolhas();
    e.idCaixa = 1;
    e.codTipoPg = u"01"_s;
    e.codContasCaixa = u"2.01"_s;
    const TReturnBoolean r = ImportarNota(fCon, n, e);
    QVERIFY2(r.Value, qPrintable(r.Mensage));
    QCOMPARE(Ler(u"SELECT modoMov, docProprio, modFrete, idPessoa FROM movimentacao"_s), u"S:S:1:9002"_s);
    QCOMPARE(Itens(), u"1:123:2.000:5102:102"_s);
    QCOMPARE(Ler(u"SELECT COUNT(*) FROM contas"_s), u"0"_s);
    QCOMPARE(Ler(u"SELECT n.tipo, n.descricao FROM movimentacao m JOIN nat_op n ON n.idNatOp = m.idNatOp"_s), u"S:VENDA"_s);
  }

  // Taxes from the document or from the register; the retained FCP rate from its base and value.
  void impostos_data()
  {
    QTest::addColumn<QString>("origem");
    QTest::addColumn<QString>("cst");
    QTest::newRow("[N] Não: the document's CSOSN") << u"N"_s << u"102"_s;
    QTest::newRow("[S] Sim: the product's entry CST") << u"S"_s << u"000"_s;
  }
  void impostos()
  {
    QFETCH(QString, origem);
    QFETCH(QString, cst);
    Vincular(u"ab-1"_s, 123);
    nfe::TNFe n = Nota(40);
    n.det[0].imposto.ICMS.Add(u"vBCFCPSTRet"_s, u"100.00"_s);
    n.det[0].imposto.ICMS.Add(u"vFCPSTRet"_s, u"2.00"_s);
    nfe::TNFRef ref;
    ref.refNF.cUF = u"35"_s;
    ref.refNF.AAMM = u"2110"_s;
    ref.refNF.CNPJ = kFornecedor;
    ref.refNF.serie = u"2"_s;
    ref.refNF.nNF = u"4567"_s;
    n.ide.NFref = {ref};
    TEscolhasImportacao e = Escolhas();
    e.impCadastro = origem;
    const TReturnBoolean r = ImportarNota(fCon, n, e);
    QVERIFY2(r.Value, qPrintable(r.Mensage));
    QCOMPARE(Ler(u"SELECT cstICMS, CAST(pFCPSTRet AS CHAR) FROM itens"_s), cst + u":2.00"_s);
    QCOMPARE(Ler(u"SELECT tipo, cUF, dtEmissao, CNPJ, modelo, serie, nNF FROM notas_referenciadas"_s),
             u"2:35:2021-10-01:11222333000181:1:2:4567"_s);
  }

  // A document that cannot go in writes nothing at all.
  void recusas_data()
  {
    QTest::addColumn<QString>("preparo");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("no NFE series") << u"DELETE FROM aidfs"_s << u"AIDF NFe não cadastrada."_s;
    QTest::newRow("an item without a tie") << u"DELETE FROM fornecedor_produtos"_s
                                           << u"O produto ab-1 (ITEM ab-1) da NFe não está vinculado a um produto cadastrado."_s;
  }
  void recusas()
  {
    QFETCH(QString, preparo);
    QFETCH(QString, mensagem);
    Vincular(u"ab-1"_s, 123);
    QVERIFY(Executar(fOutra, preparo));
    QVERIFY(fOutra.commit());
    const TReturnBoolean r = ImportarNota(fCon, Nota(50), Escolhas());
    QVERIFY(!r.Value);
    QCOMPARE(r.Mensage, mensagem);
    QCOMPARE(Movimentos(), 0);
    QCOMPARE(Ler(u"SELECT COUNT(*) FROM itens"_s), u"0"_s);
  }

  // A note older than the finishing check allows is refused before anything is written.
  void notaAntigaRecusadaAntesDeGravar()
  {
    Vincular(u"ab-1"_s, 123);
    nfe::TNFe n = Nota(51);
    n.ide.dhEmi = QDateTime(QDate(2020, 12, 31), QTime(10, 0));
    n.cobr.dup = {{u"1"_s, QDate(2021, 1, 30), C("60")}};
    const TReturnBoolean r = ImportarNota(fCon, n, Escolhas());
    QVERIFY(!r.Value);
    QCOMPARE(r.Mensage, u"A data de emissão não pode ser inferior a 01/01/2021"_s);
    QCOMPARE(Movimentos(), 0);
    QCOMPARE(Ler(u"SELECT COUNT(*) FROM contas"_s), u"0"_s);
  }

  // With "Tabela de Estoque Entrada NFe" on "Todos" (0) the items go to the first place, never to
  // a place that does not exist.
  void semLocalPadraoVaiAoPrimeiroLocal()
  {
    QVERIFY(Executar(fOutra, u"DELETE FROM configuracoes WHERE chave IN ('EstoquePadraoEnt', 'EstoquePadraoSaida')"_s) &&
            fOutra.commit());
    Vincular(u"ab-1"_s, 123);
    QVERIFY(ImportarNota(fCon, Nota(52), Escolhas()).Value);
    QCOMPARE(Ler(u"SELECT GROUP_CONCAT(DISTINCT idEstoque) FROM itens"_s), Ler(u"SELECT MIN(idEstoque) FROM estoque"_s));
    QVERIFY(Ler(u"SELECT MIN(idEstoque) FROM estoque"_s).toInt() > 0);
  }

  // The place chosen as "Tabela de Estoque Entrada NFe" on the free settings is where an imported
  // supplier's note puts its goods.
  void localDaEntradaEscolhidoNasConfiguracoes()
  {
    QVERIFY(Executar(fOutra, u"DELETE FROM configuracoes WHERE chave IN ('EstoquePadraoEnt', 'EstoquePadraoSaida')"_s) &&
            Executar(fOutra, u"INSERT IGNORE INTO estoque (idEstoque, status, descricao) VALUES (2, 'A', 'DEPÓSITO')"_s) &&
            fOutra.commit());
    {
      TConfiguracoesLivres config(fCon);
      config.Carregar();
      const QStringList locais = config.Itens(u"cbEstoquePadraoEnt"_s);
      const auto deposito =
          std::find_if(locais.cbegin(), locais.cend(), [](const QString &l) { return GetCodigo(l) == u"2"; });
      QVERIFY2(deposito != locais.cend(), qPrintable(locais.join(u'|')));
      config.SetValor(u"cbEstoquePadraoEnt"_s, int(deposito - locais.cbegin()));
      const auto falha = config.Salvar(u"Configurações"_s);
      QVERIFY2(!falha, qPrintable(falha ? falha->Mensagem : QString()));
    }
    Vincular(u"ab-1"_s, 123);
    QVERIFY(ImportarNota(fCon, Nota(53), Escolhas()).Value);
    QCOMPARE(Ler(u"SELECT GROUP_CONCAT(DISTINCT idEstoque) FROM itens"_s), u"2"_s);
  }

  void segundaVez()
  {
    Vincular(u"ab-1"_s, 123);
    QVERIFY(ImportarNota(fCon, Nota(60), Escolhas()).Value);
    const TReturnBoolean r = ImportarNota(fCon, Nota(60), Escolhas());
    QCOMPARE(r.Mensage, u"NFe já importada."_s);
    QCOMPARE(Movimentos(), 1);
  }

  // Another station importing the key holds it until its commit: this one then finds it imported.
  void duasEstacoesUmaChave()
  {
    Vincular(u"ab-1"_s, 123);
    const nfe::TNFe n = Nota(70);
    QVERIFY(Executar(fOutra, u"SELECT * FROM nat_op WHERE idNatOp = 902 FOR UPDATE"_s));
    vztest::TSegundaEstacao outra(fDb.Parametros(),
                                  {u"SELECT GET_LOCK('"_s + NomeTravaChave(fCon, n.Chave()) + u"', 30)"_s,
                                   u"INSERT INTO movimentacao (idMovimentacao, dtMovimentacao, dtEmissao, chaveNFe) VALUES "
                                   "(990, CURDATE(), CURDATE(), '"_s + n.Chave() + u"')"_s,
                                   u"UPDATE nat_op SET obs = 'outra' WHERE idNatOp = 902"_s});
    QVERIFY(outra.Esperar(fCon));
    fCon.rollback();
    fOutra.rollback();
    const TReturnBoolean r = ImportarNota(fCon, n, Escolhas());
    QCOMPARE(outra.Terminar(), QString());
    QCOMPARE(r.Mensage, u"NFe já importada."_s);
    QCOMPARE(Movimentos(), 1);
  }

  // The session lost half-way: an error, nothing written, and the next run imports it.
  void conexaoPerdida()
  {
    Vincular(u"ab-1"_s, 123);
    const qint64 sessao = IdSessaoServidor(fCon);
    fCon.rollback();
    QVERIFY(Executar(fOutra, u"KILL "_s + QString::number(sessao)));
    fOutra.rollback();
    QVERIFY_THROWS_EXCEPTION(std::exception, ImportarNota(fCon, Nota(80), Escolhas()));
    fCon.rollback();
    QCOMPARE(Movimentos(), 0);
    QVERIFY(ImportarNota(fCon, Nota(80), Escolhas()).Value);
    QCOMPARE(Movimentos(), 1);
  }

  // A file's tax number or key that is not digits never reaches a statement.
  void entradaInvalida_data()
  {
    QTest::addColumn<QString>("cnpj");
    QTest::addColumn<int>("chave"); // 0 valid, 1 a letter in it, 2 a wrong check digit
    QTest::newRow("quote in the CNPJ") << u"1122233300018' OR '1'='1"_s << 0;
    QTest::newRow("short CNPJ") << u"112223"_s << 0;
    QTest::newRow("key with a letter") << kFornecedor << 1;
    QTest::newRow("wrong check digit") << kFornecedor << 2;
  }
  void entradaInvalida()
  {
    QFETCH(QString, cnpj);
    QFETCH(int, chave);
    Vincular(u"ab-1"_s, 123);
    nfe::TNFe n = Nota(90);
    const QString valida = n.Chave();
    if (chave == 1)
      n.Id = u"NFe"_s + valida.left(20) + u'X' + valida.mid(21);
    if (chave == 2)
      n.Id = u"NFe"_s + valida.left(43) + QString::number((valida.right(1).toInt() + 1) % 10);
    n.emitente.CNPJ = cnpj;
    QVERIFY_THROWS_EXCEPTION(EParamError, ImportarNota(fCon, n, Escolhas()));
    if (chave == 0) {
      QVERIFY_THROWS_EXCEPTION(EParamError, CadastrarFornecedores(fCon, {&n}));
      QVERIFY_THROWS_EXCEPTION(EParamError, ColetarCandidatos(fCon, {&n}, false));
    }
    fCon.rollback();
    QCOMPARE(Movimentos(), 0);
  }

  // A new supplier keeps the CEP's leading zero, in the person and in the movement.
  void fornecedorNovo()
  {
    QVERIFY(Executar(fOutra, u"DELETE FROM pessoas WHERE idPessoa = 9001"_s));
    QVERIFY(Executar(fOutra, u"INSERT IGNORE INTO cidades (codCidade, cidade, uf) VALUES ('3550308', 'SAO PAULO', 'SP')"_s));
    QVERIFY(fOutra.commit());
    nfe::TNFe n = Nota(100);
    CadastrarFornecedores(fCon, {&n});
    CadastrarFornecedores(fCon, {&n});
    // A city the table does not hold is left out rather than refused.
    nfe::TNFe outro = Nota(101, u"11444777000161"_s);
    outro.emitente.enderEmit.cMun = u"0000001"_s;
    CadastrarFornecedores(fCon, {&outro});
    QVERIFY(fCon.commit());
    QCOMPARE(Ler(u"SELECT tpFornecedor, tipo, cep, codCidade FROM pessoas WHERE cpfCnpj IN ('11222333000181', '11444777000161') "
                 "ORDER BY cpfCnpj"_s),
             u"S:J:01310100:3550308|S:J:01310100:NULL"_s);
    Vincular(u"ab-1"_s, 123);
    QVERIFY(ImportarNota(fCon, n, Escolhas()).Value);
    QCOMPARE(Ler(u"SELECT cep, codcidade, cidade, uf FROM movimentacao"_s), u"01310100:3550308:SAO PAULO:SP"_s);
  }
};

VZ_TEST(TestImportacaoNFe)
#include "tst_ImportacaoNFe.moc"
