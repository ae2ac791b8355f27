// The product record's form model without any widget: the data module's shared queries over the
// class's database, the model on them, and a second station that writes the fixture and reads back
// what the model stored.
#include "ApoioProdutos.h"
#include "core/Clock.h"
#include "foundation/DM1.h"
#include "stock/FichaProduto.h"
#include "support/ApoioDM1.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

class TestFichaProduto : public QObject
{
  Q_OBJECT

  ApoioProdutos f;
  std::unique_ptr<TDM1> fDM;
  std::unique_ptr<TFichaProduto> fModelo;

  TFichaProduto::TConsultas Consultas()
  {
    return {*fDM->zqProdutos, *fDM->zqComposicao, *fDM->zqPrecos, *fDM->zqProdutosBarras};
  }
  TDataSet &Produto() { return *fDM->zqProdutos; }

  // Product 30 "SUCO" shown in edition, as the list opens the form on it.
  void EditarSuco()
  {
    Produto().Open();
    QVERIFY(Produto().Locate(u"idProduto"_s, 30));
    Produto().Edit();
    fModelo->DefinirTipoGrupo(Produto().FieldByName(u"tipo"_s).AsString());
  }
  // The combos of a goods product that passes every check, and the tabs as the row holds them.
  TFichaProduto::TEscolhas Escolhas() const
  {
    TFichaProduto::TEscolhas e;
    e.Status = u"A"_s;
    e.Un = u"UN"_s;
    e.Producao = u"T"_s;
    e.Grupo = u"BEBIDAS"_s;
    return e;
  }
  TFichaProduto::TAbasImpostos Abas() const { return {fModelo->AbaDoProduto(true), fModelo->AbaDoProduto(false), {}, {}}; }
  bool Executar2(const QString &sql) { return Executar(f.fOutra, sql) && f.fOutra.commit(); }

private slots:
  void initTestCase()
  {
    f.Criar();
    fDM = DM1NoBanco(f.fDb.Parametros());
    QVERIFY(fDM->FDConnection().isOpen());
  }
  void cleanupTestCase()
  {
    fModelo.reset();
    fDM.reset();
    f.Destruir();
  }
  void init()
  {
    for (TDataSet *d : {fDM->zqProdutos, fDM->zqComposicao, fDM->zqPrecos, fDM->zqProdutosBarras}) {
      if (d->Active())
        d->Cancel();
      d->Close();
    }
    fDM->FDConnection().rollback();
    QVERIFY(f.Preparar());
    // The fiscal codes are not asked for: the checks of the row itself come first.
    QVERIFY(Executar2(u"INSERT INTO configuracoes (grupo, chave, valor) VALUES ('INFOGERAL', 'OBRIGADOSPEDA', 'False')"_s));
    fModelo = std::make_unique<TFichaProduto>(Consultas());
  }
  void cleanup()
  {
    fModelo.reset();
    DialogosRoteiro::Desinstalar();
  }

  // The model gathers what each check looks at from the row, the detail queries, the other
  // products and its own lists; one thing broken per row.
  void validarFalhaNaPrimeiraRegra_data()
  {
    QTest::addColumn<QString>("ajuste");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("completo") << u""_s << u""_s;
    QTest::newRow("producao propria sem composicao") << u"P"_s << u"Cadastre os Itens da Composição!"_s;
    QTest::newRow("kit sem itens") << u"K"_s << u"Cadastre os Itens do Kit!"_s;
    QTest::newRow("nome em branco") << u"nome"_s << u"Informe o nome do produto."_s;
    QTest::newRow("codigo de barras de outro produto") << u"barras"_s << u"Código de barras já cadastrado."_s;
    QTest::newRow("codigo de barras extra de outro") << u"barrasExtra"_s << u"Código de barras já cadastrado."_s;
    QTest::newRow("sem grupo") << u"grupo"_s << u"Selecione um Grupo de Produtos."_s;
    QTest::newRow("sem NCM") << u"ncm"_s << u"Selecione um NCM."_s;
    QTest::newRow("venda abaixo da aquisicao") << u"aquisicao"_s << u"O valor de venda deve ser MAIOR que o valor da aquisição."_s;
    QTest::newRow("grade com o tipo mudado") << u"grade"_s
                                             << u"Esse produto possui grade e portanto não pode ter seu tipo alterado."_s;
    QTest::newRow("tabela de preco sem valor") << u"tabela"_s << u"O valor de venda da tabela de preço deve ser maior que zero."_s;
  }
  void validarFalhaNaPrimeiraRegra()
  {
    QFETCH(QString, ajuste);
    QFETCH(QString, mensagem);
    QVERIFY(Executar2(u"UPDATE produtos SET ncm = '22021000' WHERE idProduto = 30"_s));
    if (ajuste == u"tabela"_s) {
      QVERIFY(Executar2(u"INSERT INTO tabela_precos (idTabelaPreco, nome, status) VALUES (1, 'BALCAO', 'A')"_s));
      QVERIFY(Executar2(u"INSERT INTO precos (idTabelaPreco, idProduto, valVenda, qtde) VALUES (1, 30, 0, 0)"_s));
    }
    EditarSuco();
    TFichaProduto::TEscolhas e = Escolhas();
    TDataSet &p = Produto();
    if (ajuste == u"P"_s || ajuste == u"K"_s) {
      e.Producao = ajuste;
      fModelo->FiltrarComposicao(ajuste, 0);
    } else if (ajuste == u"nome"_s)
      p.FieldByName(u"nome"_s).SetValue(u"  "_s);
    else if (ajuste == u"barras"_s)
      p.FieldByName(u"codBarras"_s).SetValue(u"7891000100103"_s);
    else if (ajuste == u"barrasExtra"_s)
      p.FieldByName(u"codBarras"_s).SetValue(u"7890000000010"_s);
    else if (ajuste == u"grupo"_s)
      e.Grupo.clear();
    else if (ajuste == u"ncm"_s)
      p.FieldByName(u"ncm"_s).Clear();
    else if (ajuste == u"aquisicao"_s)
      uCadastroProduto::SetValor(p, u"valAquisicao"_s, Currency::FromInt(5));
    else if (ajuste == u"grade"_s)
      QVERIFY(fModelo->AdicionarGrade(u"p"_s));
    else if (ajuste == u"tabela"_s)
      fModelo->FiltrarPrecos();
    const auto falha = fModelo->Validar(e, Abas());
    QCOMPARE(falha ? falha->Mensagem : QString(), mensagem);
    // The combos and the dates are in the row, whatever the checks said.
    QCOMPARE(p.FieldByName(u"tpManufatura"_s).AsString(), e.Producao);
    QCOMPARE(p.FieldByName(u"un"_s).AsString(), u"UN"_s);
    QCOMPARE(p.FieldByName(u"status"_s).AsString(), u"A"_s);
    QCOMPARE(p.FieldByName(u"dtAtualizacao"_s).Value().toDate(), vz::Today());
  }

  // A kit takes its components' total as its purchase and sale price once a component changed;
  // a mere look at the tab, or another production, leaves the prices as typed.
  void totalDaComposicao_data()
  {
    QTest::addColumn<QString>("producao");
    QTest::addColumn<bool>("componenteMudou");
    QTest::addColumn<bool>("precoDoKit");
    QTest::addColumn<QString>("venda");
    QTest::newRow("kit depois de um componente") << u"K"_s << true << true << u"7,5"_s;
    QTest::newRow("kit so mostrado") << u"K"_s << false << false << u"4"_s;
    QTest::newRow("producao de terceiros") << u"T"_s << true << false << u"4"_s;
  }
  void totalDaComposicao()
  {
    QFETCH(QString, producao);
    QFETCH(bool, componenteMudou);
    QFETCH(bool, precoDoKit);
    QFETCH(QString, venda);
    // 1 × COCA at 3,00 and 4,5 × AGUA at 1,00, their acquisition values.
    QVERIFY(Executar2(u"UPDATE produtos SET valAquisicao = valCompra WHERE idProduto IN (10, 20)"_s));
    QVERIFY(Executar2(u"INSERT INTO composicao (idComposto, idComponente, qtde) VALUES (30, 10, 1), (30, 20, 4.5)"_s));
    EditarSuco();
    fModelo->FiltrarComposicao(producao, 0);
    if (componenteMudou)
      fModelo->RecalcularComposicao();
    const TFichaProduto::TTotalComposicao t = fModelo->TotalComposicao(producao);
    QCOMPARE(t.Total, Currency::Parse(u"7,5"_s));
    QCOMPARE(t.PrecoDoKit, precoDoKit);
    QCOMPARE(uCadastroProduto::Valor(Produto(), u"valVenda"_s), Currency::Parse(venda));
    QCOMPARE(uCadastroProduto::Valor(Produto(), u"valCompra"_s), precoDoKit ? Currency::Parse(u"7,5"_s) : Currency::FromInt(2));
    // The recomputation is asked once.
    QCOMPARE(fModelo->TotalComposicao(producao).PrecoDoKit, false);
  }

  // "Duplicar Produto" of a grade product: the copy is stored with new grades of the same names
  // and no stock, and the form shows the copy in edition with its own grades.
  void duplicarProdutoComGrade()
  {
    QVERIFY(Executar2(u"UPDATE produtos SET tipoProd = 7, ncm = '61051000' WHERE idProduto = 30"_s));
    QVERIFY(Executar2(u"INSERT INTO grade (idGrade, idProduto, nome) VALUES (1, 30, 'P'), (2, 30, 'G')"_s));
    QVERIFY(Executar2(u"UPDATE estoque_grade SET estoque = 7 WHERE idGrade = 1"_s));
    EditarSuco();
    fModelo->CarregarGrades();
    QCOMPARE(fModelo->Grades().size(), 2);
    QCOMPARE(fModelo->Grades().at(0).Estoque, Currency::FromInt(7));
    QVERIFY(fModelo->Duplicar(u"7"_s));
    const qint64 novo = fModelo->IdProduto();
    QVERIFY(novo != 30);
    QCOMPARE(Produto().State(), TDataSetState::dsEdit);
    QCOMPARE(Produto().FieldByName(u"nome"_s).AsString(), u"SUCO"_s);
    fModelo->CarregarGrades();
    QCOMPARE(fModelo->Grades().size(), 2);
    for (const uCadastroProduto::TGradeLinha &g : fModelo->Grades()) {
      QVERIFY(g.IdGrade != 1 && g.IdGrade != 2);
      QCOMPARE(g.Estoque, Currency());
    }
    // The second station reads the copy back: its grades and no barcode; the original keeps its own.
    const QString id = QString::number(novo);
    QCOMPARE(f.Linhas2(u"SELECT nome FROM grade WHERE idProduto = "_s + id + u" ORDER BY nome"_s), u"G|P"_s);
    QCOMPARE(f.Linhas2(u"SELECT nome, COALESCE(codBarras, '') FROM produtos WHERE idProduto = "_s + id), u"SUCO:"_s);
    QCOMPARE(f.Linhas2(u"SELECT COUNT(*) FROM grade WHERE idProduto = 30"_s), u"2"_s);
  }
};

VZ_TEST(TestFichaProduto)
#include "tst_FichaProduto.moc"
