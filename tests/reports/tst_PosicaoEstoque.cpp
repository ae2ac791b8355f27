/*
 * Checks the stock position report: it prints the report with different choices of location, price
 * table and status, and compares balance and price of the listed products. The base rows are
 * written once, over a second connection, and shared by the data rows, which only read them. Each
 * data row opens the screen, prints once and looks at both the data set and the printed texts.
 */
#include "core/Clock.h"
#include "data/EmpresaAtual.h"
#include "foundation/OperadorLogado.h"
#include "platform/ui/RegistroTelas.h"
#include "reports/screens/UrptEstoque.h"
#include "support/ApoioDados.h"
#include "support/ApoioTelas.h"
#include "support/DialogosRoteiro.h"
#include "support/VisualizadorArquivos.h"

#include <QTest>

using vztest::TestDb;

namespace {

// Group 1 goods, group 2 services ("S"); product 3 has no group. Movements in locations 1 and 2.
const QStringList kBasePosicao{
    QStringLiteral("DELETE FROM itens_composicao"), QStringLiteral("DELETE FROM itens"), QStringLiteral("DELETE FROM movimentacao"),
    QStringLiteral("DELETE FROM precos"), QStringLiteral("DELETE FROM produtos"), QStringLiteral("DELETE FROM grupo_produtos"),
    QStringLiteral("DELETE FROM configuracoes WHERE grupo = 'ESTOQUE'"), QStringLiteral("DELETE FROM tabela_precos"),
    QStringLiteral("DELETE FROM estoque"),
    QStringLiteral("INSERT INTO estoque (idEstoque, descricao, status) VALUES (1, 'LOJA', 'A'), (2, 'DEPOSITO', 'A')"),
    QStringLiteral("INSERT INTO grupo_produtos (idgrupoProduto, descricao, tipo) VALUES (1, 'BEBIDAS', 'P'), (2, 'SERVICOS', 'S')"),
    QStringLiteral("INSERT INTO tabela_precos (idTabelaPreco, nome) VALUES (1, 'ATACADO')"),
    QStringLiteral("INSERT INTO produtos (idProduto, nome, un, valVenda, idgrupoProduto, status, tpManufatura) VALUES "
                   "(1, 'AGUA', 'UN', 2, 1, 'A', 'T'), (2, 'SUCO', 'UN', 5, 1, 'I', 'T'), (3, 'GELO', 'UN', 1, NULL, 'A', 'T'), "
                   "(4, 'ENTREGA', 'UN', 3, 2, 'A', 'T')"),
    QStringLiteral("INSERT INTO precos (idTabelaPreco, idProduto, valVenda) VALUES (1, 1, 1.5)"),
    QStringLiteral("INSERT INTO movimentacao (idMovimentacao, stMov, modoMov, dtMovimentacao) VALUES (1, 'E', 'E', '2026-03-01'), "
                   "(2, 'E', 'S', '2026-03-02')"),
    QStringLiteral("INSERT INTO itens (idMovimentacao, idItem, idEstoque, idProduto, qtde, cancelado) VALUES "
                   "(1, 1, 1, 1, 10, 'N'), (1, 2, 2, 1, 4, 'N'), (1, 3, 1, 2, 6, 'N'), (1, 4, 1, 3, 7, 'N'), (1, 5, 1, 4, 9, 'N'), "
                   "(2, 1, 1, 1, 2, 'N')"),
    QStringLiteral("INSERT INTO itens_composicao (idMovimentacao, idMovimentacaoItem, idEstoque, idProduto, qtde) "
                   "SELECT 2, idMovimentacaoItem, 1, 1, 20 FROM itens WHERE idMovimentacao = 2"),
    QStringLiteral("INSERT INTO itens_composicao (idMovimentacao, idMovimentacaoItem, idEstoque, idProduto, qtde) "
                   "SELECT 2, idMovimentacaoItem, 2, 4, 1 FROM itens WHERE idMovimentacao = 2")};

} // namespace

// Stock position: every product with its balance and value, by location, price table and status.
class TestPosicaoEstoque : public QObject
{
  Q_OBJECT
  TestDb fDb;
  ApoioTelas fTelas;
  // A second connection used for writing the base rows, apart from the fixture's own setup.
  QSqlDatabase fOutra;
  VisualizadorArquivos *fVis = nullptr;

  // Puts the data set into one line of id:stock:price joined by bars, such as 3:0:1|1:-8:2, so a
  // row of test data can give content and order in one string. A closed data set gives an empty
  // string, which fails the comparison instead of being read.
  static QString Linhas(TDataSet &d)
  {
    QStringList l;
    if (!d.Active())
      return {};
    for (d.First(); !d.Eof(); d.Next())
      l << d.FieldByName(QStringLiteral("idProduto")).AsString() + u':' + d.FieldByName(QStringLiteral("estoque")).AsString() + u':' +
               d.FieldByName(QStringLiteral("valVenda")).AsString();
    return l.join(u'|');
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fTelas.Criar(fDb);
    fOutra = AbrirConexao(fDb.Parametros());
    // No login runs in this test, so the global operator id is set by hand.
    IdOperadorLogado = QStringLiteral("1");
    for (const QString &s : kBasePosicao)
      QVERIFY2(Executar(fOutra, s), qPrintable(s));
    // Without the commit the rows would stay invisible to other connections.
    QVERIFY(fOutra.commit());
  }
  void cleanupTestCase()
  {
    fTelas.Destruir();
    FecharConexao(fOutra);
  }
  void init()
  {
    // The viewer is installed again for each data row and removed in cleanup, so the check for one
    // print call counts that row alone.
    fVis = &VisualizadorArquivos::Instalar(vztest::ArtifactDir());
    fTelas.AbrirJanela();
  }
  void cleanup()
  {
    fTelas.FecharJanela();
    VisualizadorArquivos::Desinstalar();
    DialogosRoteiro::Desinstalar();
  }

  // The first three columns are positions in the screen's lists, with 0 as the default. With
  // location 1 alone, product 1 has 10 - 2 - 20 = -12, because the 4 units in location 2 drop out,
  // and product 4 goes from -1 to 0, because its one unit was consumed in location 2. The price
  // table holds just product 1, at 1,5, so the others keep their own price. Product 2 is inactive
  // and shows up with every status.
  void posicao_data()
  {
    QTest::addColumn<int>("estoque");
    QTest::addColumn<int>("tabela");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<QString>("situacao"); // the printout's filter line names it and the place
    // Ordered by group (none first), then name. Product 1: 10 + 4 - 2 moved, 20 consumed; 3 has no group and 4 is a service: only -K.
    QTest::newRow("defaults: active, own price") << 0 << 0 << 0 << "3:0:1|1:-8:2|4:-1:3"
                                                  << "Ativo";
    QTest::newRow("price table row, else own price") << 0 << 1 << 0 << "3:0:1|1:-8:1,5|4:-1:3"
                                                      << "Ativo";
    QTest::newRow("every status") << 0 << 0 << 2 << "3:0:1|1:-8:2|2:6:5|4:-1:3"
                                    << "Todos";
    QTest::newRow("one location leaves the others out") << 1 << 0 << 0 << "3:0:1|1:-12:2|4:0:3"
                                                         << "Ativo";
  }
  void posicao()
  {
    QFETCH(int, estoque);
    QFETCH(int, tabela);
    QFETCH(int, status);
    QFETCH(QString, esperado);
    QFETCH(QString, situacao);
    DialogosRoteiro::Guarda op;
    auto *t = qobject_cast<TrptEstoque *>(AbrirTela(QStringLiteral("TrptEstoque")));
    QVERIFY(t);
    ApoioTelas::Processar();
    QCOMPARE(t->ComboGrupo->currentText(), QStringLiteral("Todos"));
    t->cbEstoque->setCurrentIndex(estoque);
    t->cbTabelaPrecos->setCurrentIndex(tabela);
    t->rgStatus->SetItemIndex(status);
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    ApoioTelas::Processar();
    // Exactly one print call is expected; otherwise the last dialog is given as the reason.
    QVERIFY2(fVis->chamadas.size() == 1, qPrintable(op->Ultima().texto));
    QCOMPARE(Linhas(t->zqMestre), esperado);
    const QString filtro = QStringLiteral("Situação dos Produtos: ") + situacao + QStringLiteral("   Estoque: ") +
                           (estoque > 0 ? t->cbEstoque->currentText() : QStringLiteral("Todos"));
    QVERIFY2(fVis->chamadas.last().textos.contains(filtro), qPrintable(fVis->chamadas.last().textos.join(u'|')));
    // The totals are checked with the default choices alone, as other locations, prices or
    // statuses can change them.
    if (estoque == 0 && tabela == 0 && status == 0) {
      // -8 × 2 + 0 and -1 × 3: the negative line lowers the totals.
      const QStringList textos = fVis->chamadas.last().textos;
      // -16,00 is the total of the group BEBIDAS, and -19,00 is the grand total once the -3,00 of
      // ENTREGA is added.
      QVERIFY2(textos.contains(QStringLiteral("-16,00")) && textos.contains(QStringLiteral("-19,00")), qPrintable(textos.join(u'|')));
      fTelas.Foto(QStringLiteral("posicao_estoque_filtro"));
    }
    t->close();
  }
};
VZ_TEST(TestPosicaoEstoque)

#include "tst_PosicaoEstoque.moc"
