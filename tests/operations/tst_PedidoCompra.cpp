// Purchase orders: totals, instalments and intervals; the list, the order and its item form; the
// finalisation that writes the order, its entry movement, its items and its payables in one commit.
#include "ApoioOperacoes.h"
#include "core/Clock.h"
#include "foundation/Configuracoes.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "operations/PedidoCompra.h"
#include "payments/ControleCaixa.h"
#include "operations/screens/UfchCompras.h"
#include "operations/screens/UfmdCompras.h"
#include "operations/screens/UlstCompras.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/ControlesEx.h"
#include "platform/ui/RegistroTelas.h"

#include <QRadioButton>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace compras;

class TestPedidoCompra : public QObject
{
  Q_OBJECT
  ApoioOperacoes f;

  static Currency M(const char *v) { return Currency::Parse(QString::fromLatin1(v)); }

  // Order 42 of supplier 5: items 100.00 (freight fr on it) and 50.00; down payment, instalments.
  void Pedido(const QString &entrada, int parcelas, const QString &intervalo, int modFrete, const QString &fr)
  {
    const QString hoje = vz::Today().toString(u"yyyy-MM-dd"_s);
    QVERIFY(Executar(f.fOutra, u"INSERT INTO compras (idCompra, status, idPessoa, idTransportador, modFrete, dtEmissao, "
                               "hrEmissao, entrada, vEntrada, qtdeParcelas, intervalo) VALUES (42, 'A', 5, 6, "_s +
                                   QString::number(modFrete) + u", '"_s + hoje + u"', '09:00', '"_s +
                                   (entrada == u"0"_s ? u"N"_s : u"S"_s) + u"', "_s + entrada + u", "_s +
                                   QString::number(parcelas) + u", '"_s + QString(intervalo).replace(u"\\"_s, u"\\\\"_s) + u"')"_s));
    QVERIFY(Executar(f.fOutra, u"INSERT INTO itens_compras (idCompraItem, idCompra, idItem, idProduto, qtde, valUn, valFrete, "
                               "subTotal) VALUES (1, 42, 1, 123, 10, 10, "_s + fr + u", 100), (2, 42, 2, 200, 5, 10, 0, 50)"_s));
    QVERIFY(f.fOutra.commit());
  }
  TfmdCompras *AbrirPedido()
  {
    auto *lista = qobject_cast<TlstCompras *>(AbrirTela(u"TlstCompras"_s));
    ApoioTelas::Processar();
    if (!lista)
      return nullptr;
    f.fTelas.Foto(u"compras_lista"_s);
    lista->BtnEdit->click();
    ApoioTelas::Processar();
    return f.Tela<TfmdCompras>();
  }
  static void Finalizado(TfmdCompras *t)
  {
    for (QRadioButton *r : t->rgStatus->findChildren<QRadioButton *>())
      if (r->text() == u"Finalizado"_s)
        r->click();
  }
  QString Contas()
  {
    return f.Ler(u"SELECT tipo, tpOrigem, status, idPessoa, parcela, qtdeParcelas, historico, CAST(valor AS DECIMAL(10,2)), "
                 "codTipoPg, dtVencimento = DATE(dtLancamento) FROM contas ORDER BY idPessoa DESC, parcela"_s);
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Criar();
  }
  void cleanupTestCase() { f.Destruir(); }
  void init()
  {
    QVERIFY(f.Preparar());
    for (const QString &s : QStringList{
             u"DELETE FROM contas"_s, u"DELETE FROM pessoas WHERE idPessoa IN (5, 6)"_s, u"DELETE FROM operador_caixa"_s,
             u"DELETE FROM caixas"_s, u"DELETE FROM contas_caixa WHERE codContasCaixa = '2.01'"_s,
             u"DELETE FROM configuracoes WHERE grupo = 'TFCHCOMPRAS'"_s,
             u"INSERT INTO pessoas (idPessoa, razaoSocial, tpFornecedor, tpTransportador, tel) VALUES "
             "(5, 'ATACADAO SUL', 'S', 'N', '3222-0000'), (6, 'TRANSPORTES RAPIDO', 'N', 'S', '3222-1111')"_s,
             u"INSERT INTO caixas (idCaixa, tipo, descricao) VALUES (1, 'C', 'CAIXA 1')"_s,
             u"INSERT IGNORE INTO acesso_operadores (idOperador, nomeExibicao, login, tipo, status) VALUES (7, 'MARIA', 'maria', 'U', 0)"_s,
             u"INSERT INTO operador_caixa (idOperador, idCaixa) VALUES (7, 1)"_s,
             u"INSERT INTO contas_caixa (codContasCaixa, descricao, tipo, tipoLancamento) VALUES ('2.01', 'COMPRAS', 'L', 'D')"_s,
             u"INSERT IGNORE INTO tipo_pg (codTipoPg, descricao) VALUES ('01', 'DINHEIRO'), ('05', 'BOLETO')"_s})
      QVERIFY2(Executar(f.fOutra, s), qPrintable(s));
    QVERIFY(f.fOutra.commit());
  }
  void cleanup()
  {
    Executar(f.fOutra, u"DROP TRIGGER IF EXISTS teste_falha_contas"_s);
    f.fOutra.commit();
    // The cash check keeps the connection it was first asked on.
    TControleCaixa::ResetInstanceForTests();
    f.Limpar();
  }

  void totaisEParcelas()
  {
    const TTotaisCompra t = CalcularTotais({{M("10"), M("10"), M("10"), M("100")}, {M("5"), M("10"), {}, M("50")}}, M("30"), 3);
    QCOMPARE(t.vSubtotal, M("150"));
    QCOMPARE(t.vFrete, M("10"));
    QCOMPARE(t.vTotal, M("160"));
    QCOMPARE(t.vParcela, M("40"));
    // Rounded instalments add up to the order: the last one takes what is left.
    QCOMPARE(CalcularTotais({{{}, {}, {}, M("100")}}, {}, 3).vParcela, M("33.33"));
    QCOMPARE(ValoresParcelas(M("100"), {}, 3), (QList<Currency>{M("33.33"), M("33.33"), M("33.34")}));
    QCOMPARE(ValoresParcelas(M("150"), M("30"), 3), (QList<Currency>{M("40"), M("40"), M("40")}));
    TItemCompra i{M("4"), {}, M("10"), M("100")};
    RecalcularItem(i, false);
    QCOMPARE(i.valUn, M("27.5"));
    RecalcularItem(i, true);
    QCOMPARE(i.subTotal, M("110"));
  }

  void intervalos_data()
  {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("limpo");
    QTest::addColumn<int>("parcelas");
    QTest::newRow("tres") << u"30\\30\\30"_s << u"30\\30\\30"_s << 3;
    QTest::newRow("dois digitados") << u"30\\45"_s << u"30\\45"_s << 2;
    QTest::newRow("barras nas pontas") << u"\\30\\"_s << u"30"_s << 1;
    QTest::newRow("um numero") << u"45"_s << u"45"_s << 1;
    QTest::newRow("zero") << u"0"_s << u"0"_s << 0;
    QTest::newRow("vazio") << QString() << QString() << 0;
  }
  void intervalos()
  {
    QFETCH(QString, texto);
    QString t = texto;
    QFETCH(int, parcelas);
    QCOMPARE(ContarParcelas(t), parcelas);
    QFETCH(QString, limpo);
    QCOMPARE(t, limpo);
  }

  void padraoEVencimentos()
  {
    QCOMPARE(IntervaloPadrao(3), u"30\\30\\30"_s);
    QCOMPARE(IntervaloPadrao(0), QString());
    QCOMPARE(PassosIntervalo(u"30\\45\\x"_s, 4), (QList<int>{30, 45, 30, 30}));
    QCOMPARE(Vencimentos(QDate(2026, 1, 10), PassosIntervalo(u"30\\45"_s, 2)),
             (QList<QDate>{QDate(2026, 2, 10), QDate(2026, 3, 25)}));
  }

  void finalizarSemContasMoveEstoqueNoCommit()
  {
    Pedido(u"0"_s, 0, QString(), 0, u"10"_s);
    auto *t = AbrirPedido();
    QVERIFY(t);
    QCOMPARE(t->FDQMestre->FieldByName(u"vSubtotal"_s).AsCurrency(), M("150"));
    QCOMPARE(t->FDQMestre->FieldByName(u"vFrete"_s).AsCurrency(), M("10"));
    QCOMPARE(t->FDQMestre->FieldByName(u"vTotal"_s).AsCurrency(), M("160"));
    Finalizado(t);
    t->cbEstoqueDestino->SetItemIndex(1);
    f.fTelas.Foto(u"compras_pedido"_s);
    f.fOp->Responder(IDNO);
    t->BtnOk->click();
    ApoioTelas::Processar();
    QVERIFY(!f.Tela<TfmdCompras>());
    QCOMPARE(f.Ler(u"SELECT status FROM compras WHERE idCompra = 42"_s), u"F"_s);
    QCOMPARE(f.Ler(u"SELECT stMov, tpNota, modoMov, idCompra, idPessoa, nomePessoa, telefone, docProprio, totalBruto, valFrete, "
                   "totalLiquido, idOperador, idNatOp > 0 FROM movimentacao"_s),
             u"E:NFe:E:42:5:ATACADAO SUL:3222-0000:S:150:10:160:7:1"_s);
    QCOMPARE(f.Ler(u"SELECT idItem, idProduto, CAST(qtde AS DECIMAL(9,1)), CAST(valFrete AS DECIMAL(9,1)), idEstoque FROM itens "
                   "ORDER BY idItem"_s),
             u"1:123:10:10:2|2:200:5:0:2"_s);
    QCOMPARE(f.EstoqueEm(123, 2), u"10.000"_s);
    QCOMPARE(Contas(), QString());

    // Finalised: read only on screen and never deleted from the list.
    auto *lista = f.Tela<TlstCompras>();
    QVERIFY(lista);
    lista->cbStatus->SetItemIndex(0);
    lista->Filtrar();
    lista->BtnEdit->click();
    ApoioTelas::Processar();
    auto *ro = f.Tela<TfmdCompras>();
    QVERIFY(ro);
    QVERIFY(!ro->BtnOk->isEnabled() && !ro->BtnAdd->isEnabled() && !ro->rgStatus->isEnabled());
    ro->BtnCancel->click();
    ApoioTelas::Processar();
    const int falas = int(f.fOp->Chamadas().size());
    lista->cxGrid1DBTableView1->setFocus();
    lista->BtnDelete->click();
    QCOMPARE(f.fOp->Chamadas().size(), falas);
    QCOMPARE(f.Ler(u"SELECT COUNT(*) FROM compras"_s), u"1"_s);
  }

  void contasAPagar_data()
  {
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<int>("parcelas");
    QTest::addColumn<int>("modFrete");
    QTest::addColumn<QString>("contas");
    // Supplier accounts first (id 6 before 5 is the carrier), then by instalment.
    QTest::newRow("FOB com entrada e tres parcelas")
        << u"30"_s << 3 << 1
        << u"D:MOV:A:6:0:0:Frete Compra: 42 / Entrada: #:25:01:1|D:MOV:A:5:0:4:Pedido de Compra: 42:30:01:1|"
           "D:MOV:A:5:1:4:Pedido de Compra: 42:40:05:0|D:MOV:A:5:2:4:Pedido de Compra: 42:40:05:0|"
           "D:MOV:A:5:3:4:Pedido de Compra: 42:40:05:0"_s;
    QTest::newRow("CIF sem conta do frete")
        << u"0"_s << 3 << 0
        << u"D:MOV:A:5:1:3:Pedido de Compra: 42:50:05:0|D:MOV:A:5:2:3:Pedido de Compra: 42:50:05:0|"
           "D:MOV:A:5:3:3:Pedido de Compra: 42:50:05:0"_s;
  }
  void contasAPagar()
  {
    QFETCH(QString, entrada);
    QFETCH(int, parcelas);
    QFETCH(int, modFrete);
    Pedido(entrada, parcelas, IntervaloPadrao(parcelas), modFrete, u"25"_s);
    auto *t = AbrirPedido();
    QVERIFY(t);
    Finalizado(t);
    t->cbEstoqueDestino->SetItemIndex(0);
    t->cbCaixa->SetItemIndex(0);
    t->cbContasCaixa->SetItemIndex(0);
    t->cbTipoPgEnt->SetIndexByCode(u"01"_s, 0);
    t->cbTipoPgPar->SetIndexByCode(u"05"_s, 0);
    f.fOp->Responder(IDYES);
    t->BtnOk->click();
    ApoioTelas::Processar();
    QVERIFY2(!f.Tela<TfmdCompras>(), qPrintable(f.fOp->Ultima().texto));
    const QString mov = f.Ler(u"SELECT idMovimentacao FROM movimentacao"_s);
    QFETCH(QString, contas);
    QCOMPARE(Contas(), QString(contas).replace(u'#', mov));
    QCOMPARE(f.Ler(u"SELECT COUNT(*) FROM contas WHERE idOrigem = "_s + mov), QString::number(Contas().count(u'|') + 1));
  }

  void contaQueFalhaNaoDeixaNada()
  {
    Pedido(u"30"_s, 3, IntervaloPadrao(3), 0, u"0"_s);
    QVERIFY(Executar(f.fOutra, u"CREATE TRIGGER teste_falha_contas BEFORE INSERT ON contas FOR EACH ROW "
                               "IF NEW.parcela = 2 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'conta recusada'; END IF"_s));
    QVERIFY(f.fOutra.commit());
    auto *t = AbrirPedido();
    QVERIFY(t);
    Finalizado(t);
    t->cbEstoqueDestino->SetItemIndex(0);
    t->cbCaixa->SetItemIndex(0);
    t->cbContasCaixa->SetItemIndex(0);
    f.fOp->Responder(IDYES);
    t->BtnOk->click();
    ApoioTelas::Processar();
    QVERIFY(f.Tela<TfmdCompras>());
    QVERIFY2(f.fOp->Ultima().texto.contains(u"Erro ao Gerar Contas."_s) && f.fOp->Ultima().texto.contains(u"conta recusada"_s),
             qPrintable(f.fOp->Ultima().texto));
    QCOMPARE(f.Ler(u"SELECT status FROM compras"_s), u"A"_s);
    QCOMPARE(f.Ler(u"SELECT COUNT(*) FROM movimentacao"_s), u"0"_s);
    QCOMPARE(f.Ler(u"SELECT COUNT(*) FROM contas"_s), u"0"_s);
    QCOMPARE(f.EstoqueEm(123, 1), u"0.000"_s);
    // Mended, the operator saves again and it goes through once.
    QVERIFY(Executar(f.fOutra, u"DROP TRIGGER teste_falha_contas"_s));
    f.fOp->Responder(IDYES);
    t->BtnOk->click();
    ApoioTelas::Processar();
    QVERIFY(!f.Tela<TfmdCompras>());
    QCOMPARE(f.Ler(u"SELECT COUNT(*) FROM movimentacao"_s), u"1"_s);
    QCOMPARE(f.Ler(u"SELECT COUNT(*) FROM contas"_s), u"4"_s);
  }

  void outraEstacaoJaFinalizou()
  {
    Pedido(u"0"_s, 0, QString(), 0, u"0"_s);
    auto *t = AbrirPedido();
    QVERIFY(t);
    QVERIFY(Executar(f.fOutra, u"UPDATE compras SET status = 'F' WHERE idCompra = 42"_s) && f.fOutra.commit());
    Finalizado(t);
    t->cbEstoqueDestino->SetItemIndex(0);
    f.fOp->Responder(IDNO);
    t->BtnOk->click();
    ApoioTelas::Processar();
    QVERIFY(f.Tela<TfmdCompras>());
    QVERIFY2(f.fOp->Ultima().texto.contains(u"já foi finalizado"_s), qPrintable(f.fOp->Ultima().texto));
    QCOMPARE(f.Ler(u"SELECT COUNT(*) FROM movimentacao"_s), u"0"_s);
  }

  void itemPorSubtotalENumeroSeguinte()
  {
    Pedido(u"0"_s, 0, QString(), 0, u"10"_s);
    auto *t = AbrirPedido();
    QVERIFY(t);
    NoDialogo<TlstAuxiliar>([](TlstAuxiliar *d) { d->BtnOk->click(); });
    t->BtnAdd->click();
    ApoioTelas::Processar();
    auto *item = f.Tela<TfchCompras>();
    QVERIFY(item);
    QTRY_COMPARE(item->FDQMestre->FieldByName(u"qtde"_s).AsCurrency(), M("1"));
    QVERIFY(item->cbInfoValorUn->isChecked());
    item->cbInfoValorUn->click();
    QVERIFY(item->edtValUn->isReadOnly() && !item->edtSubTotal->isReadOnly());
    Digitar(item->edtSubTotal, u"100"_s);
    Digitar(item->edtValFrete, u"10"_s);
    Digitar(item->edtQtde, u"4"_s);
    item->edtValDesconto->setFocus();
    QCOMPARE(item->FDQMestre->FieldByName(u"valUn"_s).AsCurrency(), M("27.5"));
    f.fTelas.Foto(u"compras_item"_s);
    f.fOp->Responder(IDNO);
    item->BtnOk->click();
    ApoioTelas::Processar();
    QVERIFY2(!f.Tela<TfchCompras>(), qPrintable(f.fOp->Textos({u"Mensagem"_s}).join(u"|"_s)));
    QCOMPARE(f.Ler(u"SELECT idItem, idProduto, CAST(valUn AS DECIMAL(9,2)), CAST(subTotal AS DECIMAL(9,2)) FROM itens_compras "
                   "WHERE idItem = 3"_s),
             u"3:123:27.5:100"_s);
    QCOMPARE(GetConfig(u"TfchCompras"_s, u"cbInfoValorUn"_s, true, f.fOutra).toString(), u"False"_s);
    f.fOutra.rollback();
    QCOMPARE(t->FDQMestre->FieldByName(u"vSubtotal"_s).AsCurrency(), M("250"));
  }
};

VZ_TEST(TestPedidoCompra)
#include "tst_PedidoCompra.moc"
