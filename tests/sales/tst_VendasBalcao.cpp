#include "ApoioPagamentoTela.h"
#include "foundation/ConfigIni.h"
#include "foundation/Configuracoes.h"
#include "foundation/DireitosTela.h"
#include "foundation/ValoresProcesso.h"
#include "payments/ControleCaixa.h"
#include "data/qmc/DtoVenda.h"
#include "qmc/screens/UfrmOcupacao.h"
#include "qmc/screens/UfrmSelecaoQmc.h"
#include "foundation/Balanca.h"
#include "sales/BloVendas.h"
#include "sales/LancamentoBalcao.h"
#include "sales/screens/UfrmFinalizaVendaBalcao.h"
#include "sales/screens/UfrmVendaBalcao.h"
#include "platform/ui/RegistroTelas.h"
#include "stock/Estoque.h"
#include "support/ApoioDados.h"
#include "support/ApoioTelas.h"
#include "support/DialogosRoteiro.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using vendas::TfrmFinalizaVendaBalcao;
using vendas::TfrmVendaBalcao;

// "Vendas" (F4) on the counter sale: the order choice closes a table, the screen takes its sale
// over with the items and totals, and finishing that sale closes the screen.
class TestVendasBalcao : public QObject
{
  Q_OBJECT
  vztest::TestDb fDb;
  ApoioTelas f;
  DialogosRoteiro *fOp = nullptr;

  TfrmVendaBalcao *Abrir() { return qobject_cast<TfrmVendaBalcao *>(AbrirTela(u"TfrmVendaBalcao"_s)); }
  int Telas() const { return int(f.Area()->subWindowList().size()); }
  QString Outra(const QString &sql)
  {
    QSqlDatabase outra = AbrirConexao(fDb.Parametros());
    const QString r = Linhas(outra, sql);
    FecharConexao(outra);
    return r;
  }

  // Table 5's open sale: three items of 8,49 (1, 2 and 3 units), the second cancelled.
  // F4 and Enter on the first table of the choice; the choice's caption.
  QString EscolherMesa(TfrmVendaBalcao *t)
  {
    QString escolha;
    QTimer::singleShot(0, this, [&] {
      auto *d = qobject_cast<TfrmSelecaoQmc *>(QApplication::activeModalWidget());
      if (!d)
        return;
      escolha = d->windowTitle();
      QTest::keyClick(d->dbcgMesas, Qt::Key_Return);
      if (d->isVisible())
        d->reject();
    });
    QTest::keyClick(t, Qt::Key_F4);
    ApoioTelas::Processar();
    return escolha;
  }

  int64_t MesaOcupada()
  {
    QSqlDatabase &c = f.DM().FDConnection();
    vendas::TVendaBlo b(c);
    for (int i = 1; i <= 3; ++i) {
      auto it = std::make_shared<uDtoVenda::TItemVendaDto>();
      it->SetIdItem(i);
      it->SetIdProduto(130);
      it->SetNome(u"FEIJAO CARIOCA 1KG"_s);
      it->SetUn(u"UN"_s);
      it->SetQtde(Currency::FromInt(i));
      it->SetValUn(Currency::Parse(u"8.49"_s));
      it->SetCancelado(i == 2 ? u"S"_s : u"N"_s);
      b.Registro().Itens().Add(it);
    }
    if (b.Gravar().HasError)
      return 0;
    const int64_t id = b.Registro().IdVenda();
    if (!Executar(c, u"INSERT INTO qmc (idQmc, codMesaConta, tipo) VALUES (5, '5', 0)"_s)
        || !Executar(c, u"UPDATE vendas SET idQmc = 5, status = 'A', dtAbertura = CURDATE(), hrAbertura = CURTIME()"
                        " WHERE idVenda = "_s + QString::number(id))
        || !c.commit())
      return 0;
    return id;
  }

private slots:
  void initTestCase()
  {
    f.Criar(fDb);
    QSqlDatabase &c = f.DM().FDConnection();
    for (const QString &s : {
             u"INSERT INTO grupo_produtos (idgrupoProduto, descricao, tipo, SubTipo, tpFracionado) VALUES (901, 'Mercearia', 'P', '00', 'N')"_s,
             u"INSERT INTO estoque (idEstoque, status, descricao) VALUES (1, 'A', 'Loja') ON DUPLICATE KEY UPDATE status = 'A'"_s,
             u"INSERT INTO produtos (idProduto, idgrupoProduto, nome, un, codBarras, valVenda, valCompra, status, "
             "tpOpcional, tpManufatura, tipoProd, cargaBalanca, cstICMS, cstICMSEnt, codCfop, cstIPI, origem, pICMS, "
             "cstPIS, cstCOFINS) VALUES "
             "(101, 901, 'ARROZ TIPO 1 5KG', 'UN', '7891000100103', 25.90, 18.00, 'A', 'N', 'T', 0, 'N', '000', '000', "
             "'5656', '99', '0', 18, '01', '01'),"
             "(130, 901, 'FEIJAO CARIOCA 1KG', 'UN', NULL, 8.49, 4.00, 'A', 'N', 'T', 0, 'N', '000', '000', '5656', "
             "'99', '0', 18, '01', '01')"_s,
             u"INSERT INTO produtos_estoque (idProduto, estoque) VALUES (101, 100), (130, 100) ON DUPLICATE KEY UPDATE estoque = VALUES(estoque)"_s,
             u"REPLACE INTO cfops (codCfop, descricao, estoque) VALUES ('5656', 'Venda', 0)"_s,
             u"DELETE FROM tipo_pg"_s,
             u"INSERT INTO tipo_pg (codTipoPg, descricao, parcelado, tPag) VALUES ('01', 'Dinheiro', 'N', 1)"_s,
             u"INSERT IGNORE INTO contas_caixa (codContasCaixa, descricao, tipo, tipoLancamento, tpTransferencia) "
             "VALUES ('1.01', 'Vendas', 'L', 'C', 0)"_s,
         })
      QVERIFY2(Executar(c, s), qPrintable(s));
    SetConfig(u"InfoGeral"_s, u"BloquearEstoqueNegativo"_s, u"False"_s, c, false);
    SetConfig(u"InfoGeral"_s, u"codContasCaixaVenda"_s, u"1.01"_s, c, false);
    QVERIFY(c.commit());
    TConfigIni::GetInstance()->SetIdCaixa(1);
    IdCaixaEstacao = 1;
    TConfigIni::GetInstance()->SetImpComprovante(false);
  }
  void cleanupTestCase()
  {
    TControleCaixa::ResetInstanceForTests();
    uEstoque::TEstoque::RedefinirParaTestes();
    vendas::TBalancaACBr::RedefinirParaTestes();
    f.Destruir();
  }
  void init()
  {
    fOp = &DialogosRoteiro::Instalar();
    DefinirComponentesBloqueados({});
    f.AbrirJanela();
    QSqlDatabase &c = f.DM().FDConnection();
    for (const QString &s : {u"DELETE FROM itens_vendas"_s, u"UPDATE qmc SET idVenda = NULL"_s, u"DELETE FROM vendas"_s,
                             u"DELETE FROM qmc"_s})
      QVERIFY2(Executar(c, s), qPrintable(s));
    QVERIFY(c.commit());
  }
  void cleanup()
  {
    f.FecharJanela();
    DialogosRoteiro::Desinstalar();
    VendaAberta = false;
  }

  void mesaAssumidaEFechada()
  {
    const int64_t id = MesaOcupada();
    QVERIFY(id > 0);
    TfrmVendaBalcao *t = Abrir();
    QVERIFY(t);
    t->Lancamento().VerificarCaixa = [] { return true; };
    QCOMPARE(EscolherMesa(t), u"Semeção de Mesa / Cartão"_s);
    QCOMPARE(int64_t(t->IdQmc()), id);
    QVERIFY(t->AutoFechar());
    QVERIFY(!t->Delivery());
    QCOMPARE(t->dbcgItens->rowCount(), 2);
    QCOMPARE(t->dbcgItens->item(1, 0)->text(), u"003"_s);
    QCOMPARE(t->LabelTotal->text(), u"33,96"_s);
    QVERIFY(!t->panelSubTotal->isHidden());
    QCOMPARE(t->lblTaxaCaption->text(), u"TAXAS"_s);
    for (QPushButton *b : {t->btnVendas, t->BtnCancel, t->BtnCacelaItem})
      QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));
    f.Foto(u"VendaBalcaoMesaAssumida"_s);

    PagarComEnter(this, t, *fOp);
    QCOMPARE(Outra(u"SELECT status FROM vendas WHERE idVenda = "_s + QString::number(id)), u"F"_s);
    QCOMPARE(Telas(), 0);
  }

  // Another hand adds to the table while the payment dialog is open: nothing is paid, the
  // operator reads what changed, the grid shows the order as it stands, and the next F6 pays it.
  void mesaMudaDuranteOPagamento()
  {
    const int64_t id = MesaOcupada();
    TfrmVendaBalcao *t = Abrir();
    t->Lancamento().VerificarCaixa = [] { return true; };
    EscolherMesa(t);
    QCOMPARE(t->LabelTotal->text(), u"33,96"_s);
    const QString venda = QString::number(id);
    const QString contas = Outra(u"SELECT COUNT(*) FROM contas"_s);
    PagarComEnter(this, t, *fOp, [&](TfrmFinalizaVendaBalcao &) {
      QSqlDatabase outra = AbrirConexao(fDb.Parametros());
      QVERIFY(Executar(outra, u"INSERT INTO itens_vendas (idVenda, idItem, idProduto, nome, un, tipo, qtde, valUn,"
                              " vSubTotal, vTotal) VALUES ("_s + venda + u", 4, 101, 'ARROZ TIPO 1 5KG', 'UN', 'P', 1,"
                              " 25.90, 25.90, 25.90)"_s));
      QVERIFY(outra.commit());
      FecharConexao(outra);
    });
    QCOMPARE(Outra(u"SELECT status FROM vendas WHERE idVenda = "_s + venda), u"A"_s);
    QCOMPARE(Outra(u"SELECT COUNT(*) FROM contas"_s), contas);
    const QString avisos = fOp->Textos({u"Mensagem"_s}).join(u'\n');
    QVERIFY2(avisos.contains(u"Incluído: 004 - ARROZ TIPO 1 5KG (1,000 x 25,90)"_s), qPrintable(avisos));
    QCOMPARE(t->dbcgItens->rowCount(), 3);
    QCOMPARE(t->dbcgItens->item(2, 0)->text(), u"004"_s);
    QCOMPARE(t->LabelTotal->text(), u"59,86"_s);
    f.Foto(u"VendaBalcaoMesaAlterada"_s);

    PagarComEnter(this, t, *fOp);
    QCOMPARE(Outra(u"SELECT status, vTotal + 0e0 FROM vendas WHERE idVenda = "_s + venda), u"F:59.86"_s);
    QCOMPARE(Outra(u"SELECT SUM(valor) + 0e0 FROM contas WHERE status <> 'C' AND idOrigem = "_s + venda), u"59.86"_s);
    QCOMPARE(Telas(), 0);
  }

  // A sale of the screen's own is never replaced: refused before any order is closed. A choice
  // left without one changes nothing.
  void vendaPropriaOuSemEscolha()
  {
    const int64_t id = MesaOcupada();
    TfrmVendaBalcao *t = Abrir();
    t->Lancamento().VerificarCaixa = [] { return true; };
    vendas::TVenda *vazia = t->Venda();
    bool mostrada = false;
    QTimer::singleShot(0, this, [&] {
      if (auto *d = qobject_cast<TfrmSelecaoQmc *>(QApplication::activeModalWidget())) {
        mostrada = true;
        QTest::keyClick(d->dbcgMesas, Qt::Key_Escape);
      }
    });
    QTest::keyClick(t, Qt::Key_F4);
    ApoioTelas::Processar();
    QVERIFY(mostrada);
    QCOMPARE(t->Venda(), vazia);
    QCOMPARE(t->IdQmc(), 0);
    QCOMPARE(t->dbcgItens->rowCount(), 0);

    t->edtLancamento->setText(u"7891000100103"_s);
    t->ConfirmarCodigo();
    QCOMPARE(t->dbcgItens->rowCount(), 1);
    mostrada = false;
    QTimer::singleShot(0, this, [&] {
      if (auto *d = qobject_cast<TfrmSelecaoQmc *>(QApplication::activeModalWidget())) {
        mostrada = true;
        d->reject();
      }
    });
    fOp->Limpar();
    QTest::keyClick(t, Qt::Key_F4);
    ApoioTelas::Processar();
    QVERIFY(!mostrada);
    QCOMPARE(fOp->Ultima().texto, u"Existe uma venda em andamento na Venda Balcão. Finalize-a ou cancele-a antes."_s);
    QCOMPARE(t->dbcgItens->rowCount(), 1);
    QCOMPARE(t->IdQmc(), 0);
    QCOMPARE(Outra(u"SELECT status FROM vendas WHERE idVenda = "_s + QString::number(id)), u"A"_s);
  }
};

VZ_TEST(TestVendasBalcao)
#include "tst_VendasBalcao.moc"
