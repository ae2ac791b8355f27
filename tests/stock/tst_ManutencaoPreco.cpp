#include "foundation/DM1.h"
#include "stock/ManutencaoPreco.h"
#include "stock/screens/UfrmManutencaoPreco.h"
#include "stock/screens/UfrmManutencaoSimilares.h"
#include "stock/screens/UfrmManutencaoTabelas.h"
#include "support/ApoioDados.h"
#include "support/ApoioTelas.h"
#include "support/ConexaoPerdida.h"
#include "support/DialogosRoteiro.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;

// Price maintenance after an entry, over the movement 800 another station wrote:
//   item 1: product 1 ARROZ at 10,00 (freight 5 %, margin 10 %, sale tax 18 %), similar group 7
//           with 2 ARROZ T2 and 3 ARROZ FINO; price tables VAREJO 15 and ATACADO 13
//   item 2: product 4 FEIJAO at 3,00, no similar, no price table
class TestManutencaoPreco : public QObject
{
  Q_OBJECT
  vztest::TestDb fDb;
  ApoioTelas fTelas;
  QSqlDatabase fOutra;
  DialogosRoteiro *fOp = nullptr;

  QString Ler(const QString &sql)
  {
    const QString r = Linhas(fOutra, sql);
    fOutra.rollback();
    return r;
  }
  bool Sql(const QString &s) { return Executar(fOutra, s) && fOutra.commit(); }
  template <class T>
  T *Tela()
  {
    return qobject_cast<T *>(fTelas.Mdi().FindForm(QString::fromLatin1(T::staticMetaObject.className())));
  }
  TfrmManutencaoPreco *Abrir()
  {
    TDataSet &mov = *fTelas.DM().zqMovimentacao;
    mov.Close();
    mov.Open();
    if (!mov.Locate(u"idMovimentacao"_s, 800))
      return nullptr;
    fTelas.Mdi().CriaForm<TfrmManutencaoPreco>();
    ApoioTelas::Processar();
    return Tela<TfrmManutencaoPreco>();
  }
  static QString Produtos()
  {
    return u"SELECT idProduto, nome, valCompra, valAquisicao, pLucro, valVenda FROM produtos ORDER BY idProduto"_s;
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
        u"DELETE FROM precos"_s, u"DELETE FROM tabela_precos"_s, u"DELETE FROM itens"_s, u"DELETE FROM movimentacao"_s,
        u"DELETE FROM produtos"_s,
        u"INSERT INTO produtos (idProduto, nome, valCompra, valAquisicao, valVenda, pFrete, pLucro, pImpVenda, idSimilar, status) "
        "VALUES (1, 'ARROZ', 9, 9.45, 12, 5, 10, 18, 7, 'A'), (2, 'ARROZ T2', 8, 8, 11, 0, 0, 0, 7, 'A'), "
        "(3, 'ARROZ FINO', 7, 7, 10, 0, 0, 0, 7, 'A'), (4, 'FEIJAO', 2, 2, 4, 0, 50, 0, NULL, 'A')"_s,
        u"INSERT INTO movimentacao (idMovimentacao, modoMov, stMov, tpNota) VALUES (790, 'E', 'E', 'NFe'), "
        "(800, 'E', 'M', 'NFe')"_s,
        u"INSERT INTO itens (idMovimentacaoItem, idMovimentacao, idItem, idProduto, valUn, pICMS, pPIS, pCOFINS) VALUES "
        "(7901, 790, 1, 1, 8.75, 0, 0, 0), (8001, 800, 1, 1, 10, 12, 1.65, 7.6), (8002, 800, 2, 4, 3, 0, 0, 0)"_s,
        u"INSERT INTO tabela_precos (idTabelaPreco, nome) VALUES (1, 'VAREJO'), (2, 'ATACADO')"_s,
        u"INSERT INTO precos (idTabelaPreco, idProduto, valVenda) VALUES (1, 1, 15), (2, 1, 13)"_s,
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
    fTelas.DM().zqMovimentacao->Close();
    DialogosRoteiro::Desinstalar();
  }

  // 10,00 with 5 % freight, 10 % margin and 18 % sale tax; a typed 20,00 gives the margin back; the
  // sale rates of the invoice; a purchase price that is no number changes nothing.
  void calculo()
  {
    auto *t = Abrir();
    QVERIFY(t);
    QCOMPARE(t->cxGrid1->rowCount(), 2);
    QCOMPARE(t->cxGrid1->item(0, 3)->text(), u"ARROZ"_s);
    QCOMPARE(t->edtValCompra->text(), u"10,000"_s);
    t->btnCalcular->click();
    QCOMPARE(t->edtValAquisicao->text(), u"10,500"_s);
    QCOMPARE(t->Calculadora().Fator(), Currency::Parse(u"1.2195"_s));
    QCOMPARE(t->Itens().at(0).produto.valVenda, Currency::Parse(u"14.0852"_s));
    QCOMPARE(t->edtImpVendaVal->text(), u"2,535"_s);
    QCOMPARE(t->LucroReal(), Currency::Parse(u"1.0502"_s));
    QCOMPARE(t->edtLucroVal->text(), u"1,050"_s);
    fTelas.Foto(u"manutencao-precos"_s);

    t->edtValVenda->setText(u"20,00"_s);
    t->edtValVenda->setModified(true);
    emit t->edtValVenda->editingFinished();
    const Currency margem = t->Itens().at(0).produto.pLucro;
    QVERIFY2(margem > Currency::FromInt(10), qPrintable(margem.ToString()));
    t->btnCalcular->click();
    QVERIFY(qAbs((t->Itens().at(0).produto.valVenda - Currency::FromInt(20)).ToDouble()) < 0.01);

    // Moving to another row clears the value boxes.
    t->Selecionar(1);
    QCOMPARE(t->edtImpVendaVal->text(), QString());
    QCOMPARE(t->edtValCompra->text(), u"3,000"_s);
    t->Selecionar(0);
    t->cbObterImpVenda->setChecked(true);
    t->btnCalcular->click();
    QCOMPARE(t->Itens().at(0).produto.pImpVenda, Currency::Parse(u"21.25"_s));

    const auto antes = t->Itens().at(0).produto;
    t->edtValCompra->setText(u"dez reais"_s);
    t->btnCalcular->click();
    QVERIFY(fOp->Ultima().texto.contains(u"dez reais"_s));
    QVERIFY(t->Itens().at(0).produto == antes);
    QCOMPARE(Ler(u"SELECT valVenda FROM produtos WHERE idProduto = 1"_s), u"12"_s);
  }

  // "Gravar": the item's products and the marked similar ones, one transaction; the marks of the
  // similar list left with "Sair" are not kept.
  void gravarComSimilares()
  {
    auto *t = Abrir();
    QVERIFY(t);
    t->btnCalcular->click();
    t->SimilaresClick(0);
    ApoioTelas::Processar();
    auto *s = Tela<TfrmManutencaoSimilares>();
    QVERIFY(s);
    QCOMPARE(s->cxGrid1->rowCount(), 2);
    QCOMPARE(s->cxGrid1->item(1, 1)->text(), u"ARROZ FINO"_s);
    fTelas.Foto(u"manutencao-precos-similares"_s);
    s->cxGrid1->item(0, 2)->setCheckState(Qt::Unchecked);
    fOp->Responder(IDYES);
    s->BtnCancel->click();
    ApoioTelas::Processar();
    QVERIFY(!Tela<TfrmManutencaoSimilares>());
    t->SimilaresClick(0);
    ApoioTelas::Processar();
    s = Tela<TfrmManutencaoSimilares>();
    QVERIFY(s);
    QCOMPARE(s->cxGrid1->item(0, 2)->checkState(), Qt::Checked);
    s->cxGrid1->item(1, 2)->setCheckState(Qt::Unchecked);
    fOp->Responder(IDYES);
    s->BtnOk->click();
    ApoioTelas::Processar();
    // No similar products for the second item.
    t->SimilaresClick(1);
    QCOMPARE(fOp->Ultima().texto, u"Este produto não possui similares."_s);
    QVERIFY(!Tela<TfrmManutencaoSimilares>());

    t->Selecionar(0);
    fOp->Responder(IDYES);
    t->BtnOk->click();
    ApoioTelas::Processar();
    QVERIFY2(!Tela<TfrmManutencaoPreco>(), qPrintable(fOp->Textos({u"Mensagem"_s}).join(u'|')));
    QCOMPARE(Ler(Produtos()), u"1:ARROZ:10:10.5:10:14.085|2:ARROZ T2:10:10.5:10:14.085|3:ARROZ FINO:7:7:0:10|4:FEIJAO:3:2:50:4"_s);
  }

  // Another station changed a product since the screen read it: nothing is written, the screen
  // stays with the operator's values; No to the question writes nothing either.
  void segundaEstacao()
  {
    auto *t = Abrir();
    QVERIFY(t);
    t->btnCalcular->click();
    fOp->Responder(IDNO);
    t->BtnOk->click();
    QVERIFY(Tela<TfrmManutencaoPreco>());
    QVERIFY(Sql(u"UPDATE produtos SET valVenda = 16.5 WHERE idProduto = 4"_s));
    fOp->Responder(IDYES);
    t->BtnOk->click();
    ApoioTelas::Processar();
    QVERIFY(Tela<TfrmManutencaoPreco>());
    QVERIFY(fOp->Ultima().texto.contains(u"FEIJAO foi alterado por outra estação"_s));
    QCOMPARE(Ler(Produtos()), u"1:ARROZ:9:9.45:10:12|2:ARROZ T2:8:8:0:11|3:ARROZ FINO:7:7:0:10|4:FEIJAO:2:2:50:16.5"_s);
    QCOMPARE(t->Itens().at(0).produto.valVenda, Currency::Parse(u"14.085"_s));
  }

  // The session ends as "Gravar" is pressed: nothing written, the values kept; the second press
  // writes them once.
  void conexaoPerdida()
  {
    auto *t = Abrir();
    QVERIFY(t);
    t->btnCalcular->click();
    fOp->Responder(IDYES);
    QVERIFY(ClicarSemSessao(t->BtnOk, fOutra, fTelas.DM().FDConnection(), *fOp));
    ApoioTelas::Processar();
    QVERIFY(Tela<TfrmManutencaoPreco>());
    QCOMPARE(Ler(u"SELECT valVenda FROM produtos WHERE idProduto = 1"_s), u"12"_s);
    fOp->Responder(IDYES);
    t->BtnOk->click();
    ApoioTelas::Processar();
    QVERIFY2(!Tela<TfrmManutencaoPreco>(), qPrintable(fOp->Textos({u"Mensagem"_s}).join(u'|')));
    QCOMPARE(Ler(u"SELECT valVenda FROM produtos WHERE idSimilar = 7 ORDER BY idProduto"_s), u"14.085|14.085|14.085"_s);
  }

  // The price tables: none for a product shows the message; edits stay in the screen until
  // "Gravar" (so "Sair" leaves `precos` as it was); a typed text that is no amount is refused;
  // a price another station changed refuses the save.
  void tabelas()
  {
    auto *t = Abrir();
    QVERIFY(t);
    t->PrecosClick(1);
    QCOMPARE(fOp->Ultima().texto, u"Este produto não possui tabela de preços."_s);
    QVERIFY(!Tela<TfrmManutencaoTabelas>());
    t->PrecosClick(0);
    ApoioTelas::Processar();
    auto *tab = Tela<TfrmManutencaoTabelas>();
    QVERIFY(tab);
    QCOMPARE(tab->cxGrid1->rowCount(), 2);
    QCOMPARE(tab->cxGrid1->item(0, 1)->text(), u"VAREJO"_s);
    QCOMPARE(tab->cxGrid1->item(0, 3)->text(), u"58,73"_s);
    QCOMPARE(tab->cxGrid1->item(0, 5)->text(), u"R$ 10,000"_s);
    tab->cxGrid1->item(0, 4)->setText(u"18,90"_s);
    QCOMPARE(tab->cxGrid1->item(0, 3)->text(), u"100,00"_s);
    tab->cxGrid1->item(1, 4)->setText(u"treze"_s);
    QCOMPARE(tab->cxGrid1->item(1, 4)->text(), u"13,000"_s);
    fTelas.Foto(u"manutencao-precos-tabelas"_s);
    QCOMPARE(Ler(u"SELECT valVenda FROM precos ORDER BY idTabelaPreco"_s), u"15|13"_s);
    fOp->Responder(IDYES);
    tab->BtnCancel->click();
    ApoioTelas::Processar();
    QVERIFY(!Tela<TfrmManutencaoTabelas>());
    QCOMPARE(Ler(u"SELECT valVenda FROM precos ORDER BY idTabelaPreco"_s), u"15|13"_s);

    t->PrecosClick(0);
    ApoioTelas::Processar();
    tab = Tela<TfrmManutencaoTabelas>();
    QVERIFY(tab);
    tab->cxGrid1->item(0, 4)->setText(u"16,5"_s);
    QVERIFY(Sql(u"UPDATE precos SET valVenda = 12.5 WHERE idTabelaPreco = 2"_s));
    tab->cxGrid1->item(1, 4)->setText(u"14"_s);
    fOp->Responder(IDYES);
    tab->BtnOk->click();
    ApoioTelas::Processar();
    QVERIFY(fOp->Ultima().texto.contains(u"ATACADO foi alterado por outra estação"_s));
    QVERIFY(Tela<TfrmManutencaoTabelas>());
    QCOMPARE(Ler(u"SELECT valVenda FROM precos ORDER BY idTabelaPreco"_s), u"15|12.5"_s);
    tab->Abrir(1);
    tab->cxGrid1->item(0, 4)->setText(u"16,5"_s);
    fOp->Responder(IDYES);
    tab->BtnOk->click();
    ApoioTelas::Processar();
    QVERIFY(!Tela<TfrmManutencaoTabelas>());
    QCOMPARE(Ler(u"SELECT valVenda FROM precos ORDER BY idTabelaPreco"_s), u"16.5|12.5"_s);
  }
};

VZ_TEST(TestManutencaoPreco)
#include "tst_ManutencaoPreco.moc"
