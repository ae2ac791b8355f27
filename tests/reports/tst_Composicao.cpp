#include "ApoioRelatoriosProdutos.h"
#include "platform/ui/RegistroTelas.h"
#include "reports/screens/UrptComposicao.h"

using namespace Qt::StringLiterals;

namespace {

// Pizza lists flour twice; the cake has no components; cheese and flour are bought ready; the pie
// is inactive.
const QStringList kBaseComposicao{
    u"DELETE FROM composicao"_s, u"DELETE FROM produtos"_s, u"DELETE FROM grupo_produtos"_s,
    u"INSERT INTO grupo_produtos (idgrupoProduto, descricao, tipo) VALUES (1, 'PIZZAS', 'P'), (2, 'DOCES', 'P')"_s,
    u"INSERT INTO produtos (idProduto, nome, referencia, idgrupoProduto, status, tpManufatura, valAquisicao, valVenda) VALUES "
    "(1, 'PIZZA', 'PZ', 1, 'A', 'P', 10, 30), (2, 'BOLO', 'BL', 2, 'A', 'P', 5, 20), (3, 'QUEIJO', '', 1, 'A', 'T', 40, 60), "
    "(4, 'FARINHA', '', 1, 'A', 'T', 4, 6), (5, 'TORTA', '', 2, 'I', 'P', 5, 25)"_s,
    u"INSERT INTO composicao (idComposto, idComponente, qtde) VALUES (1, 3, 0.2), (1, 4, 0.5), (1, 4, 0.5), (5, 3, 1)"_s};

} // namespace

// The composition report: each product made in the house with its components and totals.
class TestComposicao : public QObject
{
  Q_OBJECT
  vzprodutos::TFixtura f;

  TrptComposicao *Abrir()
  {
    auto *t = qobject_cast<TrptComposicao *>(AbrirTela(u"TrptComposicao"_s));
    ApoioTelas::Processar();
    return t;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Criar(kBaseComposicao);
  }
  void cleanupTestCase()
  {
    f.Destruir();
  }
  void init() { f.Abrir(); }
  void cleanup() { f.Fechar(); }

  // Bought-ready and inactive products never appear; a component listed twice shows once; a product
  // without components closes with 0 of them; the closing value adds the products' sale values.
  void todos()
  {
    DialogosRoteiro::Guarda op;
    TrptComposicao *t = Abrir();
    QVERIFY(t);
    vzprodutos::GuardarPaginas(*f.Vis, u"composicao"_s);
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    QVERIFY2(f.Vis->chamadas.size() == 1, qPrintable(op->Ultima().texto));
    QCOMPARE(vzprodutos::Linhas(t->zqMestre, {u"idProduto"_s, u"Produto"_s}), u"2:0000000000002 - BOLO|1:0000000000001 - PIZZA"_s);
    QCOMPARE(vzprodutos::Linhas(t->cdsTotais, {u"idComposto"_s, u"qtde"_s, u"total"_s}), u"2:0:0,00|1:2:10,00"_s);
    const QStringList textos = f.Vis->chamadas.first().textos;
    for (const QString &s : {u"Composição"_s, u"0000000000004 - FARINHA"_s, u"0000000000003 - QUEIJO"_s, u"Qtde.:"_s, u"Total:"_s,
                             u"QTDE TOTAL:"_s, u"VALOR TOTAL:"_s, u"50,00"_s, u"10,00"_s, u"Sub.Total"_s,
                             u"Grupo de Produtos: - Todos - Produto: TODOS"_s})
      QVERIFY2(textos.contains(s), qPrintable(s + u" em "_s + textos.join(u'|')));
    QCOMPARE(textos.count(u"0000000000004 - FARINHA"_s), 1);
    QVERIFY(!textos.contains(u"0000000000005 - TORTA"_s));
    f.Telas.Foto(u"composicao_filtro"_s);
    t->close();
  }

  // The picker keeps to the chosen group; choosing another group sends the product back to "TODOS".
  void grupoEProduto()
  {
    DialogosRoteiro::Guarda op;
    TrptComposicao *t = Abrir();
    t->cbGrupo->SetItemIndex(1);
    const QStringList vistas = vzprodutos::EscolherNaLista(this, t->BitBtn2, 0);
    QCOMPARE(vistas, QStringList{u"1"_s});
    QCOMPARE(t->edtProduto->text(), u"[1] PIZZA"_s);
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    QVERIFY2(f.Vis->chamadas.size() == 1, qPrintable(op->Ultima().texto));
    QCOMPARE(vzprodutos::Linhas(t->zqMestre, {u"idProduto"_s}), u"1"_s);
    t->cbGrupo->SetItemIndex(2);
    QCOMPARE(t->edtProduto->text(), u"TODOS"_s);
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    QCOMPARE(vzprodutos::Linhas(t->zqMestre, {u"idProduto"_s}), u"2"_s);
    // A picked product of another group: nothing to list.
    t->cbGrupo->SetItemIndex(1);
    vzprodutos::EscolherNaLista(this, t->BitBtn2, 0);
    QVERIFY(Executar(f.Outra, u"UPDATE produtos SET idgrupoProduto = 2 WHERE idProduto = 1"_s));
    QVERIFY(f.Outra.commit());
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    QCOMPARE(f.Vis->chamadas.size(), 2);
    QCOMPARE(op->Ultima().texto, u"Não existe dados para exibir."_s);
    QVERIFY(Executar(f.Outra, u"UPDATE produtos SET idgrupoProduto = 1 WHERE idProduto = 1"_s));
    QVERIFY(f.Outra.commit());
    t->close();
  }
};
VZ_TEST(TestComposicao)

#include "tst_Composicao.moc"
