#include "schema/tables/UDefComissoes.h"
#include "schema/tables/UDefContas.h"
#include "schema/tables/UDefGrupoProdutos.h"
#include "schema/tables/UDefItens.h"
#include "schema/tables/UDefItensVendas.h"
#include "schema/tables/UDefMovimentacao.h"
#include "schema/tables/UDefPessoas.h"
#include "schema/tables/UDefProdutos.h"
#include "schema/tables/UDefVendas.h"
#include "support/VzTest.h"

#include <QTest>
#include <functional>

using Construtor = std::function<std::unique_ptr<TTabela>()>;
Q_DECLARE_METATYPE(Construtor)

namespace {

QStringList Nomes(const TTabela &t)
{
  QStringList r;
  for (const auto &c : t.Campos())
    r << c->Nome();
  return r;
}

} // namespace

// The table builders on their own: the big tables and the extended ones, whose registered
// definition is the base one plus the extension's additions.
class TstTabelas : public QObject
{
  Q_OBJECT
private slots:
  void definicao_data()
  {
    QTest::addColumn<Construtor>("construtor");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<int>("versao");
    QTest::addColumn<int>("colunas");
    QTest::addColumn<int>("indices");
    QTest::addColumn<int>("chaves");
    QTest::newRow("vendas") << Construtor([] { return DefVendasVRZM(false); }) << "vendas" << 22 << 64 << 4 << 5;
    QTest::newRow("vendas base") << Construtor([] { return DefVendas(false); }) << "vendas" << 13 << 60 << 0 << 4;
    QTest::newRow("itens_vendas") << Construtor([] { return DefItensVendasVRZM(true); }) << "itens_vendas" << 17 << 44
                                  << 0 << 2;
    QTest::newRow("itens_vendas base") << Construtor([] { return DefItensVendas(true); }) << "itens_vendas" << 11
                                       << 37 << 0 << 2;
    QTest::newRow("produtos") << Construtor([] { return DefProdutosVRZM(false); }) << "produtos" << 18 << 92 << 3 << 2;
    QTest::newRow("produtos base") << Construtor([] { return DefProdutos(false); }) << "produtos" << 14 << 90 << 0
                                   << 2;
    QTest::newRow("grupo_produtos") << Construtor(DefGrupoProdutosVRZM) << "grupo_produtos" << 5 << 13 << 0 << 1;
    QTest::newRow("grupo_produtos base") << Construtor(DefGrupoProdutos) << "grupo_produtos" << 4 << 10 << 0 << 1;
    QTest::newRow("comissoes") << Construtor(DefComissoesVRZM) << "comissoes" << 2 << 9 << 0 << 0;
    QTest::newRow("comissoes base") << Construtor(DefComissoes) << "comissoes" << 1 << 9 << 0 << 0;
    QTest::newRow("itens") << Construtor([] { return DefItens(false); }) << "itens" << 28 << 98 << 5 << 2;
    QTest::newRow("movimentacao") << Construtor([] { return DefMovimentacao(false); }) << "movimentacao" << 25 << 92
                                  << 8 << 0;
    QTest::newRow("pessoas") << Construtor(DefPessoas) << "pessoas" << 9 << 72 << 0 << 1;
    QTest::newRow("contas") << Construtor(DefContas) << "contas" << 17 << 48 << 4 << 2;
  }
  void definicao()
  {
    QFETCH(Construtor, construtor);
    QFETCH(QString, nome);
    QFETCH(int, versao);
    QFETCH(int, colunas);
    QFETCH(int, indices);
    QFETCH(int, chaves);
    const auto t = construtor();
    QCOMPARE(t->Nome(), nome);
    QCOMPARE(t->Versao(), versao);
    QCOMPARE(int(t->Campos().size()), colunas);
    QCOMPARE(int(t->Indices().size()), indices);
    QCOMPARE(int(t->ChavesEstrangeiras().size()), chaves);
    for (const auto &i : t->Indices())
      QCOMPARE(i->Tabela(), nome);
    for (const auto &fk : t->ChavesEstrangeiras())
      QCOMPARE(fk->TabelaDetalhe(), nome);
    QVERIFY(Nomes(*t).removeDuplicates() == 0);
  }

  // The extension keeps the base columns first and appends its own, with its keys after the base's.
  void extensaoAcrescentaNoFim()
  {
    const auto base = DefVendas(false);
    const auto v = DefVendasVRZM(false);
    QCOMPARE(Nomes(*v).mid(0, 60), Nomes(*base));
    QCOMPARE(Nomes(*v).mid(60), (QStringList{"dtAbertura", "hrAbertura", "codTipoPg", "idQmc"}));
    QCOMPARE(v->ChavesEstrangeiras().back()->Nome(), QStringLiteral("FK_vendas_qmc"));
    QCOMPARE(v->ChavesEstrangeiras().back()->TabelaMestre(), QStringLiteral("qmc"));

    const auto p = DefProdutosVRZM(true);
    QCOMPARE(Nomes(*p).mid(90), (QStringList{"tpOpcional", "cobrarTaxaServico"}));
    QCOMPARE(p->Indices().front()->Nome(), QStringLiteral("IDX_ProdutoVRZM1"));
  }

  void comissoesDtFechamento()
  {
    QCOMPARE(DefComissoes()->Campo(QStringLiteral("dtFechamento"))->Tipo(), tpDate);
    QCOMPARE(DefComissoesVRZM()->Campo(QStringLiteral("dtFechamento"))->Tipo(), tpDateTime);
  }

  // A few columns read back as declared, among them the ones whose text is easy to get wrong.
  void colunas_data()
  {
    QTest::addColumn<Construtor>("construtor");
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("tamanho");
    QTest::addColumn<int>("decimais");
    QTest::addColumn<QString>("padrao");
    QTest::addColumn<bool>("semSinal");
    QTest::addColumn<int>("obrigatoriedade");
    QTest::addColumn<QString>("comentario");
    QTest::newRow("vendas.idVenda") << Construtor([] { return DefVendasVRZM(false); }) << "idVenda" << int(tpBigInt)
                                    << 0 << 0 << "" << true << int(AutoInc) << "";
    QTest::newRow("vendas.latitude") << Construtor([] { return DefVendasVRZM(false); }) << "latitude"
                                     << int(tpDecimal) << 10 << 7 << "0" << false << int(Nulo) << "";
    QTest::newRow("itens_vendas.pComissaoVendedor")
        << Construtor([] { return DefItensVendasVRZM(false); }) << "pComissaoVendedor" << int(tpDecimal) << 6 << 3
        << "0" << true << int(Nulo) << QStringLiteral("percentual pago ao garçom \"10%\"");
    QTest::newRow("itens_vendas.idPizza") << Construtor([] { return DefItensVendasVRZM(false); }) << "idPizza"
                                          << int(tpSmallInt) << 0 << 0 << "0" << true << int(NaoNulo) << "";
    QTest::newRow("grupo_produtos.ipImpressora")
        << Construtor(DefGrupoProdutosVRZM) << "ipImpressora" << int(tpString) << 40 << 0 << " " << false
        << int(Nulo)
        << QStringLiteral("Registra o IP da impressora ou a porta de comunicação que será usada para imprimir os "
                          "pedidos na cozinha");
    QTest::newRow("produtos.natReceitaPIS")
        << Construtor([] { return DefProdutosVRZM(false); }) << "natReceitaPIS" << int(tpString) << 6 << 0 << ""
        << false << int(Nulo)
        << QStringLiteral("Natureza da Receita do PIS conforme \"Tabela Auxiliar Natureza da Receita\"");
    QTest::newRow("movimentacao.xml") << Construtor([] { return DefMovimentacao(false); }) << "xml"
                                      << int(tpLogBlob) << 0 << 0 << "" << false << int(Nulo) << "";
    QTest::newRow("contas.dtUltimaAlteracao") << Construtor(DefContas) << "dtUltimaAlteracao" << int(tpTimeStampUp)
                                              << 0 << 0 << "" << false << int(NaoNulo)
                                              << QStringLiteral("Data da ultima alteração do registro.");
  }
  void colunas()
  {
    QFETCH(Construtor, construtor);
    QFETCH(QString, coluna);
    const auto t = construtor();
    const TCampo *c = t->Campo(coluna);
    QVERIFY(c);
    QCOMPARE(c->Nome(), coluna);
    QTEST(int(c->Tipo()), "tipo");
    QTEST(c->Tamanho(), "tamanho");
    QTEST(int(c->Decimais()), "decimais");
    QTEST(c->ValorPadrao(), "padrao");
    QTEST(c->SemSinal(), "semSinal");
    QTEST(int(c->Obrigatoriedade()), "obrigatoriedade");
    QTEST(c->Comentario(), "comentario");
  }
};

VZ_TEST(TstTabelas)
#include "tst_Tabelas.moc"
