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
  // Each builder names its table, its keys and indexes belong to it and no column repeats; what
  // the columns are is in the structure record (tst_Registro).
  void definicao_data()
  {
    QTest::addColumn<Construtor>("construtor");
    QTest::addColumn<QString>("nome");
    QTest::newRow("vendas") << Construtor([] { return DefVendasVRZM(false); }) << "vendas";
    QTest::newRow("vendas base") << Construtor([] { return DefVendas(false); }) << "vendas";
    QTest::newRow("itens_vendas") << Construtor([] { return DefItensVendasVRZM(true); }) << "itens_vendas";
    QTest::newRow("itens_vendas base") << Construtor([] { return DefItensVendas(true); }) << "itens_vendas";
    QTest::newRow("produtos") << Construtor([] { return DefProdutosVRZM(false); }) << "produtos";
    QTest::newRow("produtos base") << Construtor([] { return DefProdutos(false); }) << "produtos";
    QTest::newRow("grupo_produtos") << Construtor(DefGrupoProdutosVRZM) << "grupo_produtos";
    QTest::newRow("grupo_produtos base") << Construtor(DefGrupoProdutos) << "grupo_produtos";
    QTest::newRow("comissoes") << Construtor(DefComissoesVRZM) << "comissoes";
    QTest::newRow("comissoes base") << Construtor(DefComissoes) << "comissoes";
    QTest::newRow("itens") << Construtor([] { return DefItens(false); }) << "itens";
    QTest::newRow("movimentacao") << Construtor([] { return DefMovimentacao(false); }) << "movimentacao";
    QTest::newRow("pessoas") << Construtor(DefPessoas) << "pessoas";
    QTest::newRow("contas") << Construtor(DefContas) << "contas";
  }
  void definicao()
  {
    QFETCH(Construtor, construtor);
    QFETCH(QString, nome);
    const auto t = construtor();
    QCOMPARE(t->Nome(), nome);
    for (const auto &i : t->Indices())
      QCOMPARE(i->Tabela(), nome);
    for (const auto &fk : t->ChavesEstrangeiras())
      QCOMPARE(fk->TabelaDetalhe(), nome);
    QVERIFY(Nomes(*t).removeDuplicates() == 0);
  }

  // An extended table is the base one and more: all the base's columns first, its keys, and a
  // version above the base's (a database of the base alone takes the extension as an upgrade).
  void extensaoSobreABase_data()
  {
    QTest::addColumn<Construtor>("base");
    QTest::addColumn<Construtor>("extensao");
    QTest::newRow("vendas") << Construtor([] { return DefVendas(false); })
                            << Construtor([] { return DefVendasVRZM(false); });
    QTest::newRow("itens_vendas") << Construtor([] { return DefItensVendas(true); })
                                  << Construtor([] { return DefItensVendasVRZM(true); });
    QTest::newRow("produtos") << Construtor([] { return DefProdutos(false); })
                              << Construtor([] { return DefProdutosVRZM(false); });
    QTest::newRow("grupo_produtos") << Construtor(DefGrupoProdutos) << Construtor(DefGrupoProdutosVRZM);
    QTest::newRow("comissoes") << Construtor(DefComissoes) << Construtor(DefComissoesVRZM);
  }
  void extensaoSobreABase()
  {
    QFETCH(Construtor, base);
    QFETCH(Construtor, extensao);
    const auto b = base();
    const auto e = extensao();
    QVERIFY2(e->Versao() > b->Versao(), qPrintable(QString::number(e->Versao())));
    QCOMPARE(Nomes(*e).mid(0, b->Campos().size()), Nomes(*b));
    QVERIFY(e->ChavesEstrangeiras().size() >= b->ChavesEstrangeiras().size());
  }

  // The extension keeps the base columns first and appends its own (these first), with its keys
  // after the base's.
  void extensaoAcrescentaNoFim()
  {
    const auto base = DefVendas(false);
    const auto v = DefVendasVRZM(false);
    const qsizetype nBase = base->Campos().size();
    QCOMPARE(Nomes(*v).mid(0, nBase), Nomes(*base));
    QCOMPARE(Nomes(*v).mid(nBase, 4), (QStringList{"dtAbertura", "hrAbertura", "codTipoPg", "idQmc"}));
    QCOMPARE(v->ChavesEstrangeiras().back()->Nome(), QStringLiteral("FK_vendas_qmc"));
    QCOMPARE(v->ChavesEstrangeiras().back()->TabelaMestre(), QStringLiteral("qmc"));

    const auto p = DefProdutosVRZM(true);
    QCOMPARE(Nomes(*p).mid(DefProdutos(true)->Campos().size(), 2), (QStringList{"tpOpcional", "cobrarTaxaServico"}));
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
