// A restaurant's orders through the whole program, as the staff take them: a delivery typed while
// the free settings are saved beside it, sent out with its courier and closed in the counter sale,
// and a table sold and closed the same way. The stored sales are checked against the cash book
// from a second connection.
#include "ApoioJornada.h"

#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "foundation/OperadorLogado.h"
#include "payments/ControleCaixa.h"
#include "platform/db/Conexao.h"
#include "platform/ui/MDI.h"
#include "platform/ui/MenuEx.h"
#include "platform/ui/EditEx.h"
#include "qmc/screens/CampoEntregador.h"
#include "qmc/screens/EditVendaQmc.h"
#include "qmc/screens/UfrmEntregaDelivery.h"
#include "qmc/screens/UfrmOcupacao.h"
#include "qmc/screens/UfrmPagamento.h"
#include "qmc/screens/UfrmVendaQmc.h"
#include "qmc/AberturaVendaBalcao.h"
#include "sales/screens/AbridorVendaBalcaoQt.h"
#include "sales/screens/UfrmFinalizaVendaBalcao.h"
#include "sales/screens/UfrmVendaBalcao.h"
#include "shell/screens/Programa.h"
#include "shell/screens/UPrincipal.h"
#include "support/ApoioDados.h"
#include "support/DialogosRoteiro.h"
#include "support/TestDb.h"
#include "support/VzTest.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace jornada;
using vztest::TestDb;

namespace {

// A mouse click on the tile with that text of a grid of the occupation map.
bool ClicarLadrilho(QAbstractItemView *g, const QString &texto)
{
  QAbstractItemModel *m = g->model();
  for (int i = 0; i < m->rowCount(); ++i)
    if (m->index(i, 0).data().toString() == texto) {
      QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(m->index(i, 0)).center());
      Processar();
      return true;
    }
  return false;
}

void Pressionar(QWidget *w)
{
  QVERIFY2(w && w->isEnabled(), w ? qPrintable(w->objectName()) : "sem controle");
  QTest::mouseClick(w, Qt::LeftButton);
  Processar();
}

// The typed text and Enter, as the order screen takes its codes.
void DigitarEnter(QWidget *w, const QString &texto)
{
  Digitar(w, texto);
  QTest::keyClick(w, Qt::Key_Return);
  Processar();
}

} // namespace

class TestMesaEDelivery : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  QString fBanco;

  QString Ler(const QString &sql) { return LerOutra(fBanco, sql); }
  TfrmOcupacao *Mapa(TfrmPrincipal *principal)
  {
    principal->Item(u"Ocupacao1"_s)->trigger();
    Processar();
    auto *mapa = qobject_cast<TfrmOcupacao *>(MDI()->FindForm(u"TfrmOcupacao"_s));
    if (mapa)
      mapa->activateWindow();
    return mapa;
  }
  // The deliveries tab, kind "Entregar", and the tile with that text.
  static bool EscolherDelivery(TfrmOcupacao *mapa, const QString &texto)
  {
    QTest::mouseClick(mapa->btnLocalizar, Qt::LeftButton);
    Processar();
    QTest::keyClick(mapa->PageControl1, Qt::Key_3);
    Processar();
    mapa->dbcgDeliverys->setFocus();
    QTest::keyClick(mapa->dbcgDeliverys, Qt::Key_E);
    Processar();
    return ClicarLadrilho(mapa->dbcgDeliverys, texto);
  }
  // The tables tab, the table chosen with the mouse, Enter for its popup and the item's digit.
  static bool MenuDaMesa(TfrmOcupacao *mapa, const QString &mesa, Qt::Key digito)
  {
    QTest::mouseClick(mapa->btnLocalizar, Qt::LeftButton);
    QTest::keyClick(mapa->PageControl1, Qt::Key_1);
    Processar();
    if (!ClicarLadrilho(mapa->dbcgMesas, mesa))
      return false;
    mapa->dbcgMesas->setFocus();
    QTest::keyClick(mapa->dbcgMesas, Qt::Key_Return);
    if (!mapa->pmMesas->isVisible())
      return false;
    QTest::keyClick(mapa->pmMesas, digito);
    Processar();
    return true;
  }
  // F6 on the counter sale, paid with the amount in cash.
  void PagarNoBalcao(DialogosRoteiro &op, vendas::TfrmVendaBalcao *balcao, const QString &valor)
  {
    ComModais([&] { QTest::keyClick(balcao, Qt::Key_F6); },
              [&](QWidget *m) {
                if (auto *d = qobject_cast<vendas::TfrmFinalizaVendaBalcao *>(m)) {
                  Digitar(d->edtValRec[0], valor);
                  op.Responder(IDYES); // "Deseja pagar?"
                  QTest::keyClick(d, Qt::Key_Return);
                } else if (auto *d = qobject_cast<QDialog *>(m)) {
                  qWarning("unexpected dialog %s", m->metaObject()->className());
                  d->reject();
                }
              });
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    QVERIFY(fHome.isValid());
    fBanco = PrepararInstalacao(fHome.path(), u"RESTAURANTE SABOR LTDA"_s, u"RESTAURANTE SABOR"_s);
    // As the program's start does: orders closed on the map open in the counter sale.
    InstalarAbridorVendaBalcaoQt();
  }
  void cleanupTestCase()
  {
    InstalarAbridorVendaBalcao(nullptr);
    EncerrarInstalacao(fBanco);
  }

  void mesaEDelivery()
  {
    DialogosRoteiro::Guarda op;
    TDM1 dm;
    auto principal = AbrirPrograma(dm);
    QVERIFY2(principal, qPrintable(op->Ultima().texto));
    QVERIFY(Logar());
    QTRY_VERIFY2(principal->Item(u"VendaBalcao1"_s)->isEnabled(), qPrintable(op->Textos({u"Mensagem"_s}).join(u" / "_s)));
    const int caixa = IdCaixaEstacao;
    QVERIFY(caixa > 0);

    // What the shop registered before: products, the route with its fee, the customer on it, the
    // waiter and the courier, a table and the delivery slot.
    {
      QSqlDatabase outra = AbrirConexao(TestDb::Parametros(fBanco));
      const QStringList sql{
          u"INSERT INTO grupo_produtos (idgrupoProduto, descricao, tipo, SubTipo, tpFracionado) VALUES (900, 'Lanches', 'P', '00', 'N')"_s,
          u"INSERT INTO produtos (idProduto, idgrupoProduto, nome, un, valVenda, tpOpcional, tpManufatura, tipoProd, status)"
          " VALUES (7, 900, 'Refrigerante', 'UN', 6.00, 'N', 'T', 0, 'A'), (20, 900, 'Calabresa', 'UN', 30.00, 'N', 'T', 0, 'A')"_s,
          u"UPDATE produtos SET ncm = '21069090', origem = '0', cstICMS = '102', cstIPI = '99', cstPIS = '01', cstCOFINS = '01'"_s,
          u"INSERT IGNORE INTO estoque (idEstoque, status, descricao) VALUES (1, 'A', 'Loja')"_s,
          u"INSERT INTO produtos_estoque (idProduto, estoque) VALUES (7, 100), (20, 100)"
          " ON DUPLICATE KEY UPDATE estoque = VALUES(estoque)"_s,
          u"INSERT INTO rotas (idRota, nome, taxaEntrega) VALUES (5, 'Centro', 5.00)"_s,
          u"INSERT INTO pessoas (idPessoa, razaoSocial, comissaoVenda, tpVendedor) VALUES (30, 'Rui', 10, 'S')"_s,
          u"INSERT INTO pessoas (idPessoa, razaoSocial, idRota, tpCliente, logradouro, numero, bairro)"
          " VALUES (31, 'Ana', 5, 'S', 'RUA XV', '10', 'CENTRO')"_s,
          u"INSERT INTO pessoas (idPessoa, razaoSocial, tpTransportador, tpFuncionario) VALUES (32, 'Zé', 'S', 'S')"_s,
          u"INSERT INTO qmc (idQmc, codMesaConta, tipo) VALUES (3, '3', 0), (60, '60', 3)"_s,
          u"INSERT IGNORE INTO caixas (idCaixa, tipo, descricao) VALUES (3, 'C', 'CAIXA 3')"_s,
      };
      for (const QString &c : sql)
        QVERIFY2(Executar(outra, c), qPrintable(c));
      QVERIFY(outra.commit());
      SetConfig(u"InfoGeral"_s, u"idEstoquePadraoVenda"_s, u"1"_s, outra, true);
      // The tables sell on the first-run cash plan, the restaurant\'s default.
      FecharConexao(outra);
    }

    // The counter sale, with the cash register opened from it.
    principal->Item(u"VendaBalcao1"_s)->trigger();
    QTRY_VERIFY2(MDI()->FindForm(u"TfrmVendaBalcao"_s), qPrintable(op->Textos({u"Mensagem"_s}).join(u" / "_s)));
    auto *balcao = qobject_cast<vendas::TfrmVendaBalcao *>(MDI()->FindForm(u"TfrmVendaBalcao"_s));
    op->Responder(IDYES);
    ComModais([&] { balcao->findChild<QAction *>(u"AberturadeCaixa1"_s)->trigger(); },
              [&](QWidget *m) {
                if (auto *d = qobject_cast<QDialog *>(m))
                  d->reject();
              });
    QCOMPARE(Ler(u"SELECT COUNT(*) FROM entrada_operadores WHERE idCaixa = %1 AND dtHrSaida IS NULL"_s.arg(caixa)),
             u"1"_s);
    // The map opens only once the counter sale is closed.
    QPointer<QWidget> fechar = balcao;
    QTest::keyClick(balcao, Qt::Key_Escape);
    Processar();
    QTRY_VERIFY2(!fechar, qPrintable(op->Ultima().texto));

    // A delivery order being typed: "Vender" on "N.Delivery", the customer, one line.
    QPointer<TfrmOcupacao> mapa = Mapa(principal.get());
    QVERIFY2(mapa, qPrintable(op->Textos({u"Mensagem"_s}).join(u" / "_s) + u" enabled "_s +
                              QString::number(principal->Item(u"Ocupacao1"_s)->isEnabled())));
    QVERIFY(EscolherDelivery(mapa, u"N.Delivery"_s));
    Pressionar(mapa->findChild<QToolButton *>(u"sbVenderDelivery"_s));
    QPointer<TfrmVendaQmc> pedido = qobject_cast<TfrmVendaQmc *>(MDI()->FindForm(u"TfrmVendaQmc"_s));
    QVERIFY2(pedido, qPrintable(op->Ultima().texto));
    DigitarEnter(pedido->edtCliente, u"31"_s);
    QCOMPARE(pedido->edtRota->text(), u"5 - Centro"_s);
    DigitarEnter(pedido->edtProduto, u"7"_s);
    QVERIFY2(pedido->edtProduto->text().startsWith(u"7 - "_s), qPrintable(op->Textos({u"Mensagem"_s}).join(u" | "_s)));
    DigitarEnter(pedido->edtQtde, u"1"_s);
    QTest::keyClick(pedido->btnAdicionar, Qt::Key_Return);
    Processar();
    QCOMPARE(pedido->DBGrid1->rowCount(), 1);
    QCOMPARE(pedido->edtTaxaEntrega->text(), u"5,00"_s);

    // The free settings opened from the menu and saved beside it, once with the station's box
    // changed and once with it put back: the order stays as it was.
    for (const QString &box : {u"3"_s, QString::number(caixa)}) {
      principal->Item(u"ConfiguraesLivres1"_s)->trigger();
      QTRY_VERIFY(MDI()->FindForm(u"TfrmConfiguracoesLivres"_s));
      QWidget *livres = MDI()->FindForm(u"TfrmConfiguracoesLivres"_s);
      auto *cbCaixa = livres->findChild<QComboBox *>(u"cbCaixa"_s);
      QVERIFY(cbCaixa);
      const int indice = cbCaixa->findText(u'[' + box + u']', Qt::MatchStartsWith);
      QVERIFY2(indice >= 0, qPrintable(cbCaixa->itemText(0)));
      cbCaixa->setCurrentIndex(indice);
      op->Limpar();
      QTest::mouseClick(livres->findChild<QAbstractButton *>(u"BtnOk"_s), Qt::LeftButton);
      Processar();
      QTRY_VERIFY2(!MDI()->FindForm(u"TfrmConfiguracoesLivres"_s), qPrintable(op->Ultima().texto));
      QCOMPARE(IdCaixaEstacao, box.toInt());
      QVERIFY2(pedido, "a tela do pedido fechou com a gravação das configurações");
      QCOMPARE(pedido->DBGrid1->rowCount(), 1);
      QCOMPARE(pedido->edtCliente->text().left(2), u"31"_s);
      QCOMPARE(pedido->edtTotalGeral->text(), u"11,00"_s);
    }

    // "Vender" on the order: the payment dialog, then the order is stored.
    pedido->activateWindow();
    ComModais([&] { Pressionar(pedido->btnVender); },
              [&](QWidget *m) {
                if (auto *p = qobject_cast<TfrmPagamento *>(m)) {
                  p->cbTipoPagamento->setCurrentIndex(p->cbTipoPagamento->findText(u"[01]"_s, Qt::MatchStartsWith));
                  QTest::mouseClick(p->BtnOk, Qt::LeftButton);
                } else if (auto *d = qobject_cast<QDialog *>(m)) {
                  qWarning("unexpected dialog %s", m->metaObject()->className());
                  d->reject();
                }
              });
    QTRY_VERIFY2(!pedido, qPrintable(op->Ultima().texto));
    const QString idDelivery = Ler(u"SELECT idVenda FROM vendas WHERE idQmc = 60 AND status = 'A'"_s);
    QVERIFY2(!idDelivery.isEmpty(), qPrintable(Ler(u"SELECT idVenda, idQmc, status FROM vendas"_s)));
    const QString seq = Ler(u"SELECT seqDelivery FROM vendas WHERE idVenda = "_s + idDelivery);

    // "Vender" on the deliveries tab still opens a new order.
    QVERIFY(mapa);
    QVERIFY(EscolherDelivery(mapa, u"N.Delivery"_s));
    Pressionar(mapa->findChild<QToolButton *>(u"sbVenderDelivery"_s));
    QPointer<TfrmVendaQmc> outro = qobject_cast<TfrmVendaQmc *>(MDI()->FindForm(u"TfrmVendaQmc"_s));
    QVERIFY2(outro, qPrintable(op->Ultima().texto));
    outro->setFocus();
    QTest::keyClick(outro, Qt::Key_Escape);
    Processar();
    QVERIFY(!outro);

    // The courier takes it out; "Finalizar" brings it to the counter sale, paid in cash.
    QVERIFY(EscolherDelivery(mapa, seq));
    ComModais([&] { Pressionar(mapa->findChild<QToolButton *>(u"sbEntregarDelivery"_s)); },
              [&](QWidget *m) {
                if (auto *d = qobject_cast<TfrmEntregaDelivery *>(m)) {
                  DigitarEnter(d->edtGarcom, u"32"_s);
                  d->BtnOk->click();
                }
              });
    QCOMPARE(Ler(u"SELECT status, idEntregador FROM vendas WHERE idVenda = "_s + idDelivery), u"E:32"_s);
    QVERIFY(EscolherDelivery(mapa, seq));
    Pressionar(mapa->findChild<QToolButton *>(u"sbFinalizarDelivery"_s));
    QPointer<vendas::TfrmVendaBalcao> fechamento =
        qobject_cast<vendas::TfrmVendaBalcao *>(MDI()->FindForm(u"TfrmVendaBalcao"_s));
    QVERIFY2(fechamento, qPrintable(op->Ultima().texto));
    QCOMPARE(fechamento->LabelTotal->text(), u"11,00"_s);
    PagarNoBalcao(*op, fechamento, u"11,00"_s);
    QTRY_VERIFY2(Ler(u"SELECT status FROM vendas WHERE idVenda = "_s + idDelivery) == u"F"_s,
                 qPrintable(op->Textos({u"Mensagem"_s}).join(u" / "_s)));

    // A table: "Vender" from the popup, the waiter and a line, F6; "Finalizar", paid in cash.
    QVERIFY(mapa);
    QVERIFY(MenuDaMesa(mapa, u"3"_s, Qt::Key_1));
    QPointer<TfrmVendaQmc> mesa = qobject_cast<TfrmVendaQmc *>(MDI()->FindForm(u"TfrmVendaQmc"_s));
    QVERIFY2(mesa, qPrintable(op->Ultima().texto));
    if (mesa->edtGarcom->isEnabled())
      DigitarEnter(mesa->edtGarcom, u"30"_s);
    DigitarEnter(mesa->edtProduto, u"20"_s);
    DigitarEnter(mesa->edtQtde, u"1"_s);
    QTest::keyClick(mesa->btnAdicionar, Qt::Key_Return);
    Processar();
    QCOMPARE(mesa->DBGrid1->rowCount(), 1);
    QTest::keyClick(mesa, Qt::Key_F6);
    Processar();
    QTRY_VERIFY2(!mesa, qPrintable(op->Ultima().texto));
    const QString idMesa = Ler(u"SELECT idVenda FROM vendas WHERE idQmc = 3 AND status = 'A'"_s);
    QVERIFY(!idMesa.isEmpty());
    QVERIFY(mapa);
    QVERIFY(MenuDaMesa(mapa, u"3"_s, Qt::Key_2));
    fechamento = qobject_cast<vendas::TfrmVendaBalcao *>(MDI()->FindForm(u"TfrmVendaBalcao"_s));
    QVERIFY2(fechamento, qPrintable(op->Ultima().texto));
    QCOMPARE(fechamento->IdQmc(), 3);
    PagarNoBalcao(*op, fechamento, u"30,00"_s);
    QTRY_VERIFY2(Ler(u"SELECT status FROM vendas WHERE idVenda = "_s + idMesa) == u"F"_s,
                 qPrintable(op->Textos({u"Mensagem"_s}).join(u" / "_s)));

    // The stored sales: the station's box, no freight, the delivery fee as the sale's surcharge and
    // its courier's commission, the total received.
    QCOMPARE(Ler(u"SELECT idCaixa, FORMAT(frete, 2), FORMAT(vTotal, 2), FORMAT(vAcrescimo, 2), FORMAT(comissao, 2)"
                 " FROM vendas WHERE idVenda = "_s + idDelivery),
             u"%1:0.00:11.00:5.00:5.00"_s.arg(caixa));
    QCOMPARE(Ler(u"SELECT idCaixa, FORMAT(frete, 2), FORMAT(vTotal, 2) FROM vendas WHERE idVenda = "_s + idMesa),
             u"%1:0.00:30.00"_s.arg(caixa));
    QCOMPARE(Ler(u"SELECT idVendedor, FORMAT(vValor, 2) FROM comissoes WHERE historico = 'Venda %1'"_s.arg(idDelivery)),
             u"32:5.00"_s);
    // The cash book: each sale's receipt on the sales account of the settings, in the station's box.
    const QString contaVenda =
        Ler(u"SELECT valor FROM configuracoes WHERE grupo = 'INFOGERAL' AND chave = 'CODCONTASCAIXAVENDA'"_s);
    QVERIFY(!contaVenda.isEmpty());
    const QString contas = Ler(u"SELECT c.codContasCaixa, c.idCaixa, FORMAT(c.valor, 2) FROM contas c"
                               " JOIN movimentacao m ON c.tpOrigem = 'MOV' AND c.idOrigem = m.idMovimentacao"
                               " WHERE m.idVenda IN (%1, %2) ORDER BY m.idVenda = %2, c.idConta"_s.arg(idDelivery, idMesa));
    QCOMPARE(contas, u"%1:%2:11.00|%1:%2:30.00"_s.arg(contaVenda).arg(caixa));
    QCOMPARE(Ler(u"SELECT FORMAT(SUM(IF(tipo = 'C', valor, -valor)), 2) FROM livro_caixa WHERE idCaixa = %1"_s.arg(caixa)),
             u"41.00"_s);
  }
};

VZ_TEST(TestMesaEDelivery)
#include "tst_MesaEDelivery.moc"
