#include "core/Exceptions.h"
#include "qmc/AjustePrecoTamanho.h"
#include "platform/ui/ComboBoxEx2.h"
#include "qmc/screens/UfrmAjustePreco.h"
#include "support/ApoioDados.h"
#include "support/ApoioSessaoPerdida.h"
#include "support/ApoioTelas.h"
#include "support/DialogosRoteiro.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace uAjustePreco;

// The bulk size prices against a second station.
//   sizes 1 "BROTO (3)" of 3 slices and 2 "GRANDE" of 8
//   10 CALABRESA: BROTO slice 5.5, GRANDE slice 4.375; 20 BORDA (option): GRANDE 6;
//   30 REFRI sold in no size; 40 MUSSARELA inactive with a size
class TestAjustePreco : public QObject
{
  Q_OBJECT
  vztest::TestDb fDb;
  ApoioTelas fTelas;
  QSqlDatabase fOutra;
  DialogosRoteiro *fOp = nullptr;

  QString Linhas2(const QString &sql)
  {
    const QString r = Linhas(fOutra, sql);
    fOutra.rollback();
    return r;
  }
  QString Gravados()
  {
    return Linhas2(u"SELECT p.idProduto, p.valVenda, t.idTamanho, t.valor FROM produtos p "
                   "LEFT JOIN produtos_tamanho t ON t.idProduto = p.idProduto WHERE p.idProduto IN (10, 20) "
                   "ORDER BY p.idProduto, t.idTamanho"_s);
  }
  TfrmAjustePreco *Abrir()
  {
    auto *tela = qobject_cast<TfrmAjustePreco *>(fTelas.Mdi().CriaForm<TfrmAjustePreco>());
    ApoioTelas::Processar();
    return tela;
  }
  static QString Grade(const QTableWidget *g)
  {
    QStringList linhas;
    for (int r = 0; r < g->rowCount(); ++r) {
      QStringList c;
      for (int k = 0; k < g->columnCount(); ++k)
        c << (g->item(r, k) ? g->item(r, k)->text() : u"-"_s);
      linhas << c.join(u';');
    }
    return linhas.join(u'|');
  }
  void Celula(TfrmAjustePreco *t, int linha, int coluna, const QString &texto)
  {
    t->cdsProdutos->item(linha, coluna)->setText(texto);
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fTelas.Criar(fDb);
    fOutra = AbrirConexao(fDb.Parametros());
  }
  void cleanupTestCase()
  {
    fTelas.Destruir();
    FecharConexao(fOutra);
  }
  void init()
  {
    const QStringList sql{
        u"DELETE FROM produtos_tamanho"_s, u"DELETE FROM tamanho"_s, u"DELETE FROM produtos_estoque"_s,
        u"DELETE FROM produtos"_s, u"DELETE FROM grupo_produtos"_s,
        u"INSERT INTO grupo_produtos (idgrupoProduto, descricao, tipo, SubTipo) VALUES (1, 'PIZZAS', 'P', '00'), "
        "(2, 'BEBIDAS', 'P', '00')"_s,
        u"INSERT INTO tamanho (idTamanho, nome, qtdeFatias, qtdeSabores) VALUES (1, 'BROTO (3)', 3, 1), (2, 'GRANDE', 8, 2)"_s,
        u"INSERT INTO produtos (idProduto, idgrupoProduto, nome, valVenda, status, tpOpcional) VALUES "
        "(10, 1, 'CALABRESA', 30, 'A', 'N'), (20, 1, 'BORDA', 5, 'A', 'S'), (30, 2, 'REFRI', 6, 'A', 'N'), "
        "(40, 1, 'MUSSARELA', 28, 'I', 'N')"_s,
        u"INSERT INTO produtos_tamanho (idProduto, idTamanho, valor) VALUES (10, 1, 5.5), (10, 2, 4.375), (20, 2, 6), "
        "(40, 2, 3)"_s,
        u"INSERT INTO produtos_estoque (idProduto, estoque) VALUES (10, 12) ON DUPLICATE KEY UPDATE estoque = 12"_s,
        u"DELETE FROM produtos_estoque WHERE idProduto <> 10"_s,
    };
    for (const QString &s : sql)
      QVERIFY2(Executar(fOutra, s), qPrintable(s));
    QVERIFY(fOutra.commit());
    fOp = &DialogosRoteiro::Instalar();
    fTelas.AbrirJanela();
  }
  void cleanup()
  {
    fTelas.FecharJanela();
    DialogosRoteiro::Desinstalar();
  }

  void nomeDaColuna_data()
  {
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("coluna");
    QTest::newRow("parênteses") << u"BROTO (3)"_s << u"BROTO_3"_s;
    QTest::newRow("brancos e barra") << u" Média 1/2 "_s << u"Média_12"_s;
    QTest::newRow("sobrescrito e ordinal") << u"Gigante² 1ª"_s << u"Gigante_1"_s;
  }
  void nomeDaColuna()
  {
    QFETCH(QString, nome);
    QFETCH(QString, coluna);
    QCOMPARE(NomeColunaTamanho(nome), coluna);
  }

  // Whole pizzas on screen, slices in the register; an option's size price unconverted; a size
  // the product lacks stays without a row.
  void carregarESalvar()
  {
    TfrmAjustePreco *t = Abrir();
    QVERIFY(t);
    QCOMPARE(t->cdsProdutos->horizontalHeaderItem(3)->text(), u"BROTO_3"_s);
    QCOMPARE(Grade(t->cdsProdutos), u"10;CALABRESA;30,00;16,50;35,00;12,00;PIZZAS;Não|20;BORDA;5,00;;6,00;0,00;PIZZAS;Sim"_s);
    QVERIFY(!(t->cdsProdutos->item(0, 1)->flags() & Qt::ItemIsEditable));
    QVERIFY(t->cdsProdutos->item(0, 3)->flags() & Qt::ItemIsEditable);
    fTelas.Foto(u"ajuste_precos_tamanhos"_s);
    Celula(t, 0, 2, u"32,5"_s);
    Celula(t, 0, 3, u"10,00"_s);
    Celula(t, 1, 3, u"9"_s); // BORDA is not sold as BROTO: no row appears
    Celula(t, 1, 4, u"7,5"_s);
    t->btnSalvar->click();
    QCOMPARE(fOp->Ultima().texto, u"Preços atualizados com sucesso."_s);
    QCOMPARE(Gravados(), u"10:32.5:1:3.3333|10:32.5:2:4.375|20:5:2:7.5"_s);
    // 3.3333 × 3 reads back as 10,00.
    QCOMPARE(Grade(t->cdsProdutos).section(u'|', 0, 0), u"10;CALABRESA;32,50;10,00;35,00;12,00;PIZZAS;Não"_s);
    // A second press writes the same values again.
    t->btnSalvar->click();
    QCOMPARE(Gravados(), u"10:32.5:1:3.3333|10:32.5:2:4.375|20:5:2:7.5"_s);
  }

  // Enter saves the whole grid, an open cell editor included.
  void enterSalva()
  {
    TfrmAjustePreco *t = Abrir();
    t->cdsProdutos->setFocus();
    t->cdsProdutos->setCurrentCell(0, 2);
    t->cdsProdutos->editItem(t->cdsProdutos->item(0, 2));
    QWidget *editor = QApplication::focusWidget();
    QVERIFY(editor && editor != t->cdsProdutos);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, u"31"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    ApoioTelas::Processar();
    QCOMPARE(Linhas2(u"SELECT valVenda FROM produtos WHERE idProduto = 10"_s), u"31"_s);
  }

  void falhas_data()
  {
    QTest::addColumn<int>("caso"); // 0 zero slices, 1 lost connection, 2 bad cell, 3 too big
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("tamanho sem fatias") << 0 << u"TfrmAjustePreco.AtualizarPrecoTamanho\r"_s;
    QTest::newRow("conexão perdida") << 1 << u"TfrmAjustePreco.AtualizarPreco\r"_s;
    QTest::newRow("valor que não é número") << 2 << u"'12,,5' não é um valor válido."_s;
    QTest::newRow("valor que não cabe") << 3 << u"não cabe no campo"_s;
  }
  // Nothing of the save is kept, whatever stops it.
  void falhas()
  {
    QFETCH(int, caso);
    QFETCH(QString, mensagem);
    TfrmAjustePreco *t = Abrir();
    const QString antes = Gravados();
    Celula(t, 0, 2, u"99"_s);
    Celula(t, 0, 4, caso == 2 ? u"12,,5"_s : caso == 3 ? u"99999999"_s : u"40"_s);
    if (caso == 0) {
      QVERIFY(Executar(fOutra, u"UPDATE tamanho SET qtdeFatias = 0 WHERE idTamanho = 2"_s));
      QVERIFY(fOutra.commit());
      // The sizes are read when the screen opens: a new screen sees the change.
      t->close();
      ApoioTelas::Processar();
      t = Abrir();
      Celula(t, 0, 2, u"99"_s);
      Celula(t, 0, 4, u"40"_s);
    }
    if (caso == 1) {
      QVERIFY(DerrubarSessao(fTelas.DM().FDConnection(), fOutra));
    }
    t->btnSalvar->click();
    QVERIFY2(fOp->Ultima().texto.contains(mensagem), qPrintable(fOp->Ultima().texto));
    QCOMPARE(fOp->Ultima().estilo & MB_ICONERROR, int(MB_ICONERROR));
    QCOMPARE(Gravados(), antes);
    VoltarSessao(fTelas.DM().FDConnection());
  }

  // A size row another station dropped after the load is not made again; the base price the other
  // station set is replaced by the one saved last.
  void outraEstacao()
  {
    TfrmAjustePreco *t = Abrir();
    QVERIFY(Executar(fOutra, u"DELETE FROM produtos_tamanho WHERE idProduto = 10 AND idTamanho = 1"_s));
    QVERIFY(Executar(fOutra, u"UPDATE produtos SET valVenda = 6 WHERE idProduto = 20"_s));
    QVERIFY(fOutra.commit());
    t->btnSalvar->click();
    QCOMPARE(Gravados(), u"10:30:2:4.375|20:5:2:6"_s);
  }

  // The group choice lists its products only.
  void porGrupo()
  {
    QVERIFY(Executar(fOutra, u"INSERT INTO produtos_tamanho (idProduto, idTamanho, valor) VALUES (30, 1, 2)"_s));
    QVERIFY(fOutra.commit());
    TfrmAjustePreco *t = Abrir();
    QCOMPARE(t->cdsProdutos->rowCount(), 3);
    t->cbGrupo->setCurrentIndex(1); // BEBIDAS, by description
    QCOMPARE(t->cdsProdutos->rowCount(), 1);
    QCOMPARE(t->cdsProdutos->item(0, 0)->text(), u"30"_s);
    QVERIFY(t->IrParaProduto(u"30"_s));
    QVERIFY(!t->IrParaProduto(u"10"_s));
  }
};
VZ_TEST(TestAjustePreco)

#include "tst_AjustePreco.moc"
