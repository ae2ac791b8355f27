// A shop's month as its books see it: a supplier's NF-e imported with the products it brings made
// by the import ("Imp. do cadastro"), the entry finished, an NF-e and counter documents sold, the
// inventory of a chosen day; the month's EFD read back against the published layout under either
// origin of the tax codes.
#include "ApoioSped.h"
#include "LeiauteEFD.h"

#include "core/Clock.h"
#include "foundation/OperadorLogado.h"
#include "movements/BloMovimentacao.h"
#include "operations/ImportacaoNFe.h"
#include "operations/VinculoFornecedor.h"
#include "support/VzTest.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace mesimportado {

const QString kFornecedor = u"11444777000161"_s;

Currency Valor(const char *t) { return Currency::Parse(QString::fromLatin1(t)); }

// The supplier's key of January 2021 in Ceará.
QString ChaveFornecedor(int numero)
{
  const QString k43 = u"23"_s + u"2101"_s + kFornecedor + u"55"_s + u"001"_s + QString::number(numero).rightJustified(9, u'0') +
                      u"1"_s + u"87654321"_s;
  return k43 + TValidaChaveNFe::DigitoVerificador(k43);
}

nfe::TDet ItemNota(const QString &codigo, const QString &nome, const char *qtde, const char *valor)
{
  nfe::TDet d;
  d.prod.cProd = codigo;
  d.prod.cEAN = u"SEM GTIN"_s;
  d.prod.xProd = nome;
  d.prod.NCM = u"09012100"_s;
  d.prod.CFOP = u"5102"_s;
  d.prod.uTrib = u"UN"_s;
  d.prod.qCom = Valor(qtde);
  d.prod.vProd = Valor(valor);
  return d;
}

// Coffee under the normal regime (ICMS 00 at 18 %, PIS and COFINS 01) and paper filters from an
// issuer under Simples Nacional (CSOSN 102, PIS and COFINS 99).
nfe::TNFe NotaDoFornecedor()
{
  nfe::TDet cafe = ItemNota(u"CF-1"_s, u"CAFE MOIDO 500G"_s, "10", "100.00");
  cafe.imposto.ICMS.grupo = u"ICMS00"_s;
  for (const auto &[tag, valor] : {std::pair{u"orig"_s, u"0"_s}, {u"CST"_s, u"00"_s}, {u"vBC"_s, u"100.00"_s},
                                   {u"pICMS"_s, u"18.00"_s}, {u"vICMS"_s, u"18.00"_s}})
    cafe.imposto.ICMS.Add(tag, valor);
  cafe.imposto.PIS.grupo = u"PISAliq"_s;
  cafe.imposto.PIS.Add(u"CST"_s, u"01"_s);
  cafe.imposto.COFINS.grupo = u"COFINSAliq"_s;
  cafe.imposto.COFINS.Add(u"CST"_s, u"01"_s);
  nfe::TDet filtro = ItemNota(u"FT-2"_s, u"FILTRO DE PAPEL"_s, "5", "25.00");
  filtro.imposto.ICMS.grupo = u"ICMSSN102"_s;
  filtro.imposto.ICMS.Add(u"orig"_s, u"0"_s);
  filtro.imposto.ICMS.Add(u"CSOSN"_s, u"102"_s);
  filtro.imposto.PIS.grupo = u"PISOutr"_s;
  filtro.imposto.PIS.Add(u"CST"_s, u"99"_s);
  filtro.imposto.COFINS.grupo = u"COFINSOutr"_s;
  filtro.imposto.COFINS.Add(u"CST"_s, u"99"_s);

  nfe::TNFe n;
  n.Id = u"NFe"_s + ChaveFornecedor(777);
  n.ide.natOp = u"VENDA"_s;
  n.ide.nNF = 777;
  n.ide.serie = 1;
  n.ide.tpNF = 1;
  n.ide.dhEmi = QDateTime(QDate(2021, 1, 8), QTime(9, 0));
  n.emitente.CNPJ = kFornecedor;
  n.emitente.xNome = u"TORREFACAO SERTAO LTDA"_s;
  n.emitente.IE = u"069999991"_s;
  n.emitente.enderEmit.UF = u"CE"_s;
  n.emitente.enderEmit.cMun = u"2304400"_s;
  n.emitente.enderEmit.xMun = u"FORTALEZA"_s;
  n.emitente.enderEmit.xLgr = u"RUA DO CAFE"_s;
  n.emitente.enderEmit.nro = u"10"_s;
  n.emitente.enderEmit.xBairro = u"CENTRO"_s;
  n.emitente.enderEmit.CEP = u"60000000"_s;
  nfe::TDest d;
  d.CNPJ = u"11222333000181"_s;
  n.dest = d;
  n.transp.modFrete = 9;
  n.det = {cafe, filtro};
  n.total.vProd = n.total.vNF = Valor("125.00");
  n.total.vBC = Valor("100.00");
  n.total.vICMS = Valor("18.00");
  return n;
}

// Fields of a register line by their number in the register (REG is 01).
QString Campo(const QString &linha, int numero) { return linha.split(u'|').value(numero); }

} // namespace mesimportado

class TestMesImportado : public QObject
{
  Q_OBJECT
  ApoioSped f;

  // The import as the screen runs it: supplier, the products made for the items (coffee in a group
  // whose exit rule gives its exit codes, filters in grupoFiltro), the ties, the document with
  // "[S] Sim"; then the entry finished on the movement screen. The movement's id.
  qint64 Importar(int grupoFiltro)
  {
    using namespace importacaonfe;
    const nfe::TNFe nota = mesimportado::NotaDoFornecedor();
    CadastrarFornecedores(f.fCon, {&nota});
    const QList<TFornecedorProduto> itens = ColetarCandidatos(f.fCon, {&nota}, false);
    [&] { QCOMPARE(itens.size(), 2); }();
    for (const TFornecedorProduto &i : itens) {
      const bool cafe = i.fCodigo == u"CF-1";
      const TReturnInt64 p = CadastrarProduto(f.fCon, i, TNovoProduto{i.fDescricao, cafe ? 201 : grupoFiltro, u"UN"_s,
                                                                    mesimportado::Valor(cafe ? "20" : "8")});
      [&] { QVERIFY2(!p.HasError, qPrintable(p.Mensage)); }();
      GravarVinculo(f.fCon, i.fIdFor, p.Value, i.fCodigo, mesimportado::Valor("1"));
    }
    TEscolhasImportacao e;
    e.idNatOp = 1;
    e.codCfop = u"1102"_s;
    e.impCadastro = u"S"_s;
    const TReturnBoolean r = ImportarNota(f.fCon, nota, e);
    [&] { QVERIFY2(r.Value, qPrintable(r.Mensage)); }();
    QSqlQuery q(f.fCon);
    q.exec(u"SELECT idMovimentacao FROM movimentacao WHERE chaveNFe = '"_s + mesimportado::ChaveFornecedor(777) + u"'"_s);
    const qint64 id = q.next() ? q.value(0).toLongLong() : 0;
    q.finish();
    movimentos::TMovimentacaoBlo(f.fCon).Finalizar(id);
    Confirmar(f.fCon);
    return id;
  }
  qint64 Produto(const QString &referencia)
  {
    QSqlQuery q(f.fCon);
    q.exec(u"SELECT idProduto FROM produtos WHERE referencia = '"_s + referencia + u"'"_s);
    const qint64 id = q.next() ? q.value(0).toLongLong() : 0;
    EncerrarLeitura(f.fCon);
    return id;
  }
  // What the shop sold: an NF-e on the 15th, a CF-e on the 18th and an NFC-e on the 25th, after
  // the inventory day; each item with its own codes.
  void Vendas(qint64 cafe, qint64 filtro)
  {
    const QVariantMap comum{{u"cstICMS"_s, u"000"_s}, {u"cstPIS"_s, u"01"_s}, {u"cstCOFINS"_s, u"01"_s}};
    const auto item = [&](qint64 mov, qint64 n, qint64 produto, const char *qtde, const char *total, bool icms) {
      QVariantMap m = comum;
      m.insert({{u"idProduto"_s, produto}, {u"qtde"_s, QString::fromLatin1(qtde)}, {u"subTotal"_s, QString::fromLatin1(total)}});
      if (icms) {
        const Currency t = Currency::Parse(QString::fromLatin1(total));
        m.insert({{u"bcICMS"_s, t.ToString()}, {u"pICMS"_s, u"18"_s},
                  {u"vICMS"_s, Currency::FromRatio(__int128(t.Raw()) * 18, 100).ToString()}});
      }
      f.Item(mov, n, m);
    };
    f.Documento(900, {{u"idPessoa"_s, 10}, {u"dtMovimentacao"_s, QDate(2021, 1, 15)}, {u"dtEmissao"_s, QDate(2021, 1, 15)},
                      {u"totalBruto"_s, u"48"_s}, {u"totalLiquido"_s, u"48"_s}, {u"valPIS"_s, u"0"_s}, {u"valCOFINS"_s, u"0"_s}});
    item(900, 1, cafe, "2", "40", true);
    item(900, 2, filtro, "1", "8", false);
    f.Documento(901, {{u"tpNota"_s, u"CFe"_s}, {u"numFabricacao"_s, u"900123"_s},
                      {u"chaveNFe"_s, u"35210111222333000181590009001230000091234567"_s},
                      {u"dtMovimentacao"_s, QDate(2021, 1, 18)}, {u"totalBruto"_s, u"8"_s}, {u"totalLiquido"_s, u"8"_s}});
    item(901, 1, filtro, "1", "8", false);
    f.Documento(902, {{u"tpNota"_s, u"NFCe"_s}, {u"chaveNFe"_s, ApoioSped::Chave(u"65"_s, 902)},
                      {u"dtMovimentacao"_s, QDate(2021, 1, 25)}, {u"totalBruto"_s, u"20"_s}, {u"totalLiquido"_s, u"20"_s}});
    item(902, 1, cafe, "1", "20", true);
    Confirmar(f.fCon);
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Preparar();
    IdOperadorLogado = u"7"_s;
  }
  void cleanupTestCase()
  {
    vz::ClearFixedNow();
    f.Encerrar();
  }
  void init()
  {
    // What the import and the stock rules wrote last time goes before the registers it points to.
    for (const QString &s : QStringList{
             u"DELETE FROM fornecedor_produtos"_s, u"DELETE FROM impostos"_s, u"DELETE FROM aidfs"_s,
             u"DELETE FROM itens"_s, u"DELETE FROM movimentacao_produto_dia"_s, u"DELETE FROM estoque_multiplo"_s,
             u"DELETE FROM produtos_estoque"_s,
             u"INSERT INTO aidfs (idAidf, especie, serie, ultimoNumero) VALUES (1, 'NFE', '1', 0)"_s})
      Executar(f.fCon, s);
    Confirmar(f.fCon);
    f.Limpar();
    // The folder import dates the entry by the day it runs.
    vz::SetFixedNow(QDateTime(QDate(2021, 1, 10), QTime(10, 0)));
    f.Cadastros();
    f.Inserir(u"grupo_produtos"_s, {{u"idgrupoProduto"_s, 201}, {u"descricao"_s, u"Cafés"_s}, {u"tipo"_s, u"P"_s},
                                    {u"SubTipo"_s, u"00"_s}});
    f.Inserir(u"grupo_produtos"_s, {{u"idgrupoProduto"_s, 202}, {u"descricao"_s, u"Sem regras"_s}, {u"tipo"_s, u"P"_s},
                                    {u"SubTipo"_s, u"00"_s}});
    // The coffee group's rule gives the exit codes only: the entry codes are the document's.
    f.Inserir(u"impostos"_s, {{u"idgrupoProduto"_s, 201}, {u"operacao"_s, u"S"_s}, {u"origem"_s, u"0"_s},
                              {u"cstICMS"_s, u"000"_s}, {u"pICMS"_s, u"18"_s}, {u"cstPIS"_s, u"01"_s},
                              {u"cstCOFINS"_s, u"01"_s}, {u"cfopCupom"_s, u"5102"_s}});
    Confirmar(f.fCon);
  }

  void mesDoCaderno_data()
  {
    QTest::addColumn<int>("origem");
    QTest::addColumn<int>("grupoFiltro");
    QTest::addColumn<QString>("recusa"); // the error line's register and message; empty: the file is written
    QTest::newRow("register, both groups with exit codes") << int(efd::cstProdutos) << 201 << QString();
    QTest::newRow("items, both groups with exit codes") << int(efd::cstMovimentacao) << 201 << QString();
    QTest::newRow("items, filters without exit codes") << int(efd::cstMovimentacao) << 202 << QString();
    QTest::newRow("register, filters without exit codes")
        << int(efd::cstProdutos) << 202 << u"C190|sem CST do ICMS de saída no cadastro"_s;
  }
  void mesDoCaderno()
  {
    QFETCH(int, origem);
    QFETCH(int, grupoFiltro);
    QFETCH(QString, recusa);
    const qint64 entrada = Importar(grupoFiltro);
    if (QTest::currentTestFailed())
      return;
    const qint64 cafe = Produto(u"CF-1"_s), filtro = Produto(u"FT-2"_s);
    QVERIFY(cafe > 0 && filtro > 0);
    Vendas(cafe, filtro);

    efd::TEFD efd(f.fCon);
    efd.OrigemCSTs = efd::TOrigemCSTs(origem);
    efd.GerarInventario = true;
    efd.DataInventario = QDate(2021, 1, 20);
    QFile::remove(f.Arquivo());
    f.Gerar(efd);
    if (!recusa.isEmpty()) {
      // Refused before writing: no file, the errors naming the product and the code.
      QVERIFY(!efd.GeradoSemErros());
      QVERIFY(!QFile::exists(f.Arquivo()));
      const QString esperado = recusa.section(u'|', 0, 0) + u": "_s + QString::number(filtro).rightJustified(12) +
                               u" - Produto "_s + QString::number(filtro) + u" (FILTRO DE PAPEL) "_s + recusa.section(u'|', 1);
      QCOMPARE(ApoioSped::LinhasArquivo(efd.ArquivoErros()), QStringList{esperado});
      return;
    }
    QVERIFY2(efd.GeradoSemErros(), qPrintable(ApoioSped::LinhasArquivo(efd.ArquivoErros()).join(u'\n')));
    const QStringList linhas = ApoioSped::LinhasArquivo(f.Arquivo());
    const QSet<QString> vistos = leiauteefd::ConferirLeiaute(linhas, 15);
    if (QTest::currentTestFailed())
      return;
    for (const QString &r : {u"C100"_s, u"C170"_s, u"C190"_s, u"C850"_s, u"H005"_s, u"H010"_s})
      QVERIFY2(vistos.contains(r), qPrintable(u"falta "_s + r));

    // The entry's items carry the codes its document states, through the products the import made.
    QStringList itens;
    for (const QString &l : ApoioSped::DoRegistro(linhas, u"C170"_s))
      itens << mesimportado::Campo(l, 3) + u'=' + mesimportado::Campo(l, 10) + u'/' + mesimportado::Campo(l, 25) + u'/' +
                   mesimportado::Campo(l, 31);
    QCOMPARE(itens, (QStringList{QString::number(cafe) + u"=000/01/01"_s, QString::number(filtro) + u"=102/99/99"_s}));
    QVERIFY(entrada > 0);

    // Credits of 18,00 against debits of 10,80: nothing is due, so no obligation is listed.
    const QStringList e110 = ApoioSped::DoRegistro(linhas, u"E110"_s);
    QCOMPARE(e110.size(), 1);
    QCOMPARE(mesimportado::Campo(e110[0], 2), u"10,80"_s);
    QCOMPARE(mesimportado::Campo(e110[0], 6), u"18,00"_s);
    QCOMPARE(mesimportado::Campo(e110[0], 13), u"0,00"_s);
    QCOMPARE(ApoioSped::DoRegistro(linhas, u"E116"_s), QStringList());

    // The inventory of the day chosen, with the quantities of that day: the NFC-e of the 25th
    // comes after it.
    QCOMPARE(ApoioSped::DoRegistro(linhas, u"H005"_s), QStringList{u"|H005|20012021|95,00|01|"_s});
    QCOMPARE(ApoioSped::DoRegistro(linhas, u"H010"_s),
             (QStringList{u"|H010|"_s + QString::number(cafe) + u"|UN|8,000|10,000000|80,00|0|||0|80,00|"_s,
                          u"|H010|"_s + QString::number(filtro) + u"|UN|3,000|5,000000|15,00|0|||0|15,00|"_s}));
  }
};
VZ_TEST(TestMesImportado)

#include "tst_MesImportado.moc"
