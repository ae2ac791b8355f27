#include "foundation/OperadorLogado.h"
#include "foundation/ParametrosTela.h"
#include "data/EmpresaAtual.h"
#include "movements/MovimentacaoNFeValores.h"
#include "movements/screens/UfchMovimentacaoNFe.h"
#include "stock/ApoioCadastroEstoque.h"
#include "stock/EscolhaRoteiro.h"
#include "stock/Estoque.h"
#include "support/ApoioDados.h"
#include "support/ApoioTelas.h"
#include "support/DialogosRoteiro.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The NF-e item form on screen, over the shared datasets of a movement another station wrote.
class TestFichaItemNFe : public QObject
{
  Q_OBJECT
  vztest::TestDb fDb;
  ApoioTelas fTelas;
  QSqlDatabase fOutra;

  TDataSet &Mov() { return *fTelas.DM().zqMovimentacao; }
  TDataSet &Itens() { return *fTelas.DM().zqItens; }
  QString Ler(const QString &sql)
  {
    const QString r = Linhas(fOutra, sql);
    fOutra.rollback();
    return r;
  }
  TfchMovimentacaoNFe *Ficha()
  {
    return qobject_cast<TfchMovimentacaoNFe *>(fTelas.Mdi().FindForm(u"TfchMovimentacaoNFe"_s));
  }
  // The movement on the shared datasets, a new item row and the form over it.
  TfchMovimentacaoNFe *Abrir(const QString &modo, int natureza, const QString &proprio = u"N"_s)
  {
    ModoMovTela = modo;
    const bool ok = Executar(fOutra, u"INSERT INTO movimentacao (idMovimentacao, modoMov, docProprio, modFrete, uf, stMov, "
                                     "tpNota, especie, idNatOp, infCpl) VALUES (500, '%1', '%3', 9, 'SP', 'M', 'NFe', 'NFE', "
                                     "%2, '')"_s.arg(modo).arg(natureza).arg(proprio)) &&
                    fOutra.commit();
    if (!ok)
      return nullptr;
    Mov().Close();
    Mov().Open();
    Mov().Locate(u"idMovimentacao"_s, 500);
    if (!Itens().Active())
      Itens().Open();
    Itens().Append();
    fTelas.Mdi().CriaForm<TfchMovimentacaoNFe>();
    ApoioTelas::Processar();
    return Ficha();
  }
  void Buscar(TfchMovimentacaoNFe *f, const QString &texto)
  {
    f->edtBuscaRapida->setFocus();
    f->edtBuscaRapida->setText(texto);
    QTest::keyClick(f->edtBuscaRapida, Qt::Key_Return);
    ApoioTelas::Processar();
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fTelas.Criar(fDb);
    fOutra = AbrirConexao(fDb.Parametros());
    IdOperadorLogado = u"1"_s;
    Empresa().UF = u"SP"_s;
    Empresa().CRT = 3;
  }
  void cleanupTestCase()
  {
    Empresa() = TEmpresa();
    fTelas.Destruir();
    FecharConexao(fOutra);
  }
  void init()
  {
    QVERIFY(apoioestoque::CadastrosEstoque(fOutra));
    QVERIFY(apoioestoque::EstoqueDe(fOutra, 123, u"10"_s));
    for (const QString &s : {u"UPDATE estoque SET status = 'I' WHERE idEstoque = 2"_s, u"DELETE FROM itens"_s, u"DELETE FROM movimentacao"_s,
                             u"INSERT IGNORE INTO nat_op (idNatOp, descricao, tipo) VALUES (1, 'COMPRA', 'E'), "
                             "(2, 'VENDA', 'S')"_s,
                             u"REPLACE INTO cfops (codCfop, descricao, idNatOp, estoque) VALUES "
                             "('1102', 'Compra para comercialização', 1, 0), ('5102', 'Venda de mercadoria', 2, 0)"_s})
      QVERIFY2(Executar(fOutra, s), qPrintable(s));
    QVERIFY(fOutra.commit());
    uEstoque::TEstoque::RedefinirParaTestes();
    // The product list opened on a new item is left without a choice.
    EscolhaRoteiro::Instalar();
    movimentos::NaturezaTransferencia = false;
    movimentos::ProximoItem = 0;
    fTelas.AbrirJanela();
  }
  void cleanup()
  {
    fTelas.FecharJanela();
    Itens().Cancel();
    Mov().Cancel();
    DialogosRoteiro::Desinstalar();
  }

  void kitNaSaidaGravaComponentes()
  {
    DialogosRoteiro::Guarda op;
    TfchMovimentacaoNFe *f = Abrir(u"S"_s, 2);
    QVERIFY(f);
    Buscar(f, u"710"_s);
    QVERIFY2(!Ficha(), qPrintable(op->Textos({u"Mensagem"_s}).join(u'|')));
    QCOMPARE(Ler(u"SELECT idItem, idProduto, qtde, cancelado FROM itens WHERE idMovimentacao = 500"_s),
             u"1:123:3.000:N"_s);
  }

  void kitNaEntradaEhUmItem()
  {
    DialogosRoteiro::Guarda op;
    TfchMovimentacaoNFe *f = Abrir(u"E"_s, 1);
    QVERIFY(f);
    Buscar(f, u"710"_s);
    QVERIFY(Ficha());
    QCOMPARE(f->DBEdit1->text(), u"710"_s);
    QCOMPARE(f->cbCFOP->currentText(), u"[1102] Compra para comercialização"_s);
    QCOMPARE(QApplication::focusWidget(), f->dbEdtQtde);
    f->dbEdtQtde->selectAll();
    QTest::keyClicks(f->dbEdtQtde, u"2"_s);
    // Leaving the quantity recomputes the subtotal.
    f->dbEdtValorUn->setFocus();
    ApoioTelas::Processar();
    QCOMPARE(Itens().FieldByName(u"subTotal"_s).AsCurrency(), Currency::FromInt(18));
    for (int i = 0; i < f->pcItem->count(); ++i) {
      if (!f->pcItem->isTabVisible(i))
        continue;
      f->pcItem->setCurrentIndex(i);
      ApoioTelas::Processar();
      fTelas.Foto(u"item_nfe_aba_"_s + f->pcItem->widget(i)->objectName());
    }
    op->Responder(IDYES); // the ICMS base of 0 stays
    f->BtnOk->click();
    ApoioTelas::Processar();
    QVERIFY2(!Ficha(), qPrintable(op->Textos({u"Mensagem"_s}).join(u'|')));
    QCOMPARE(Ler(u"SELECT idItem, idProduto, qtde, codCfop, cstICMS FROM itens WHERE idMovimentacao = 500"_s),
             u"1:710:2.000:1102:000"_s);
  }

  // An own exit of CSOSN 102: the ICMS boxes cannot be typed in.
  void csosnTravaCaixas()
  {
    Empresa().CRT = 1;
    DialogosRoteiro::Guarda op;
    TfchMovimentacaoNFe *f = Abrir(u"S"_s, 2, u"S"_s);
    QVERIFY(f);
    Buscar(f, u"123"_s);
    QCOMPARE(f->cbCST_ICMS->GetCode().toString(), u"102"_s);
    for (const char *c : {"dbebcICMS", "dbepICMS", "dbevICMS", "dbebcICMSST", "dbepFCP"})
      QVERIFY2(f->CaixasImposto.value(QString::fromLatin1(c))->isReadOnly(), c);
    fTelas.Foto(u"item_nfe_csosn102"_s);
    Empresa().CRT = 3;
  }
};

VZ_TEST(TestFichaItemNFe)

#include "tst_TelasMovimentacaoNFe.moc"
