// The afternoon and the next morning: the delivery route, its customer and deliverer registered, a
// delivery order sent out and closed when the deliverer brings the money back; a sale on credit to a
// registered customer; the next day, the cash register opened again and that receivable settled.
#include "DiaLoja.h"

#include "accounts/screens/UfrmBaixa.h"
#include "accounts/screens/UlstCaixas.h"
#include "accounts/screens/UlstContas.h"
#include "core/Clock.h"
#include "foundation/OperadorLogado.h"
#include "foundation/screens/UfchBase.h"
#include "foundation/screens/UlstBase.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/ControlesEx.h"
#include "platform/ui/MDI.h"
#include "qmc/screens/CampoEntregador.h"
#include "qmc/screens/EditVendaQmc.h"
#include "qmc/screens/UfchQmc.h"
#include "qmc/screens/UfrmEntregaDelivery.h"
#include "qmc/screens/UfrmOcupacao.h"
#include "qmc/screens/UfrmPagamento.h"
#include "qmc/screens/UfrmVendaQmc.h"
#include "qmc/screens/UlstQmc.h"
#include "qmc/screens/uFrmFechamentoDelivery.h"
#include "registers/screens/CadastrosSimples.h"
#include "registers/screens/UfchPessoas.h"
#include "registers/screens/UfchPlanoVendas.h"
#include "registers/screens/UfchTipoPg.h"
#include "sales/screens/UfrmFinalizaVendaBalcao.h"
#include "sales/screens/UfrmVendaBalcao.h"
#include "shell/screens/UPrincipal.h"
#include "support/DialogosRoteiro.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

const QString kRotaDia = u"CENTRO"_s;
const double kTaxaRotaDia = 5.00;

QString MensagensDel(jornada::TDiaLoja &dia) { return dia.op->Textos({u"Mensagem"_s}).join(u" / "_s); }

void ClicarDel(QWidget *w)
{
  QVERIFY2(w && w->isEnabled(), w ? qPrintable(w->objectName()) : "no control");
  QTest::mouseClick(w, Qt::LeftButton);
  jornada::Processar();
}

void DigitarEnterDel(QWidget *w, const QString &texto)
{
  jornada::Digitar(w, texto);
  QTest::keyClick(w, Qt::Key_Return);
  jornada::Processar();
}

// The item of a list by the name after its code, as the operator reads it.
bool EscolherPorNomeDel(QComboBox *c, const QString &nome)
{
  for (int i = 0; c && i < c->count(); ++i)
    if (c->itemText(i).startsWith(u'[') && c->itemText(i).section(u']', 1).trimmed() == nome) {
      c->setCurrentIndex(i);
      jornada::Processar();
      return true;
    }
  return false;
}

double EstoqueDel(jornada::TDiaLoja &dia, const QString &idProduto)
{
  return dia.Ler(u"SELECT COALESCE(SUM(estoque), 0) FROM produtos_estoque WHERE idProduto = "_s + idProduto).toDouble();
}

// A screen of the main menu, brought to the front.
template <class T>
T *AbrirDoMenuDel(jornada::TDiaLoja &dia, const QString &item, const QString &classe)
{
  dia.principal->Item(item)->trigger();
  jornada::Processar();
  if (!QTest::qWaitFor([&] { return MDI()->FindForm(classe) != nullptr; }))
    return nullptr;
  auto *t = qobject_cast<T *>(MDI()->FindForm(classe));
  if (t)
    t->activateWindow();
  return t;
}

void FecharTelaDel(QWidget *w)
{
  QPointer<QWidget> p = w;
  if (!p)
    return;
  if (auto *sub = qobject_cast<QMdiSubWindow *>(p->parentWidget()))
    sub->close();
  else
    p->close();
  jornada::Processar();
}

// The row of a grid holding the text in a cell (of that column, or any), clicked with the mouse.
bool ClicarLinhaDel(QAbstractItemView *g, const QString &texto, int coluna = -1)
{
  QAbstractItemModel *m = g->model();
  for (int i = 0; i < m->rowCount(); ++i)
    for (int c = qMax(coluna, 0); c < (coluna < 0 ? m->columnCount() : coluna + 1); ++c)
      if (m->index(i, c).data().toString() == texto) {
        g->scrollTo(m->index(i, c));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(m->index(i, c)).center());
        jornada::Processar();
        return g->currentIndex().row() == i;
      }
  return false;
}

// The record form that "Adicionar" of a list opened.
template <class T>
T *NovaFichaDel(TlstBase *lista, const QString &classe)
{
  if (!lista)
    return nullptr;
  QTest::mouseClick(lista->BtnAdd, Qt::LeftButton);
  jornada::Processar();
  if (!QTest::qWaitFor([&] { return MDI()->FindForm(classe) != nullptr; }))
    return nullptr;
  return qobject_cast<T *>(MDI()->FindForm(classe));
}

// The list of the menu entry (in lista) and the record form its "Adicionar" opened.
template <class T>
T *FichaDoMenuDel(jornada::TDiaLoja &dia, const QString &item, const QString &classeLista, const QString &classeFicha,
                  TlstBase *&lista)
{
  lista = AbrirDoMenuDel<TlstBase>(dia, item, classeLista);
  return NovaFichaDel<T>(lista, classeFicha);
}

struct TPessoaDel
{
  QString nome;
  QString cpf;
  bool cliente = false;
  bool entregador = false;
  QString rota;   // the customer's route, by name
  QString limite; // the customer's credit limit
};

// A person through the people register, as the counter staff type one: kind, CPF, name, address
// with the city from its list, the customer's route; returns the new id.
QString CadastrarPessoaDel(jornada::TDiaLoja &dia, const TPessoaDel &p, const QString &foto)
{
  TlstBase *lista = nullptr;
  auto *ficha = FichaDoMenuDel<TfchPessoas>(dia, u"Pessoas1"_s, u"TlstPessoas"_s, u"TfchPessoas"_s, lista);
  if (!ficha) {
    QTest::qFail(qPrintable(u"no people form: "_s + MensagensDel(dia)), __FILE__, __LINE__);
    return {};
  }
  const auto marcar = [](QAbstractButton *caixa) {
    caixa->setFocus();
    QTest::keyClick(caixa, Qt::Key_Space);
    jornada::Processar();
  };
  if (p.cliente)
    marcar(ficha->dbcbCliente);
  if (p.entregador) {
    marcar(ficha->dbcbTransportador);
    marcar(ficha->dbcbFuncionario);
  }
  for (QRadioButton *r : ficha->dbrgTipo->findChildren<QRadioButton *>())
    if (r->text() == u"Física"_s)
      marcar(r);
  jornada::Digitar(ficha->dbeCPFCNPJ, p.cpf);
  jornada::Digitar(ficha->dbeRazaoSocial, p.nome);
  jornada::Digitar(ficha->dbeCEP, u"60060000"_s);
  jornada::Digitar(ficha->dbeLogradouro, u"RUA DAS FLORES"_s);
  jornada::Digitar(ficha->dbeNumero, u"120"_s);
  jornada::Digitar(ficha->dbeBairro, u"CENTRO"_s);
  jornada::Digitar(ficha->dbeCelular, u"85988887777"_s);
  // The city from its lookup list, typed and confirmed.
  jornada::ComModais([&] { ficha->dbeCidade->Botao()->trigger(); },
                     [](QWidget *m) { jornada::EscolherNaLista(m, u"FORTALEZA"_s); });
  jornada::Reativar(ficha);
  if (ficha->dbeCidade->text().isEmpty()) {
    QTest::qFail("no city chosen", __FILE__, __LINE__);
    return {};
  }
  if (p.cliente) {
    ficha->pcAbas->setCurrentWidget(ficha->tsCliente);
    jornada::Processar();
    if (!p.rota.isEmpty() && !EscolherPorNomeDel(ficha->cbRota, p.rota)) {
      QTest::qFail(qPrintable(u"no route "_s + p.rota + u" on the form"_s), __FILE__, __LINE__);
      return {};
    }
    if (!p.limite.isEmpty())
      jornada::Digitar(ficha->dbeLimiteCredito, p.limite);
  }
  jornada::Gravar(dia, ficha, foto);
  if (QTest::currentTestFailed())
    return {};
  FecharTelaDel(lista);
  return dia.Ler(u"SELECT MAX(idPessoa) FROM pessoas WHERE razaoSocial = '%1'"_s.arg(p.nome));
}

// The delivery slot of the map, registered once: the list of tables shows whether there is one.
void CadastrarVagaDeliveryDel(jornada::TDiaLoja &dia)
{
  auto *lista = AbrirDoMenuDel<TlstQmc>(dia, u"Qmc1"_s, u"TlstQmc"_s);
  QVERIFY(lista);
  TDataSet *ds = lista->cxGrid1DBTableView1->DataSet();
  bool tem = false;
  for (int i = 0; i < ds->RecordCount() && !tem; ++i)
    tem = ds->ValueAt(i, ds->FieldByName(u"TipoStr"_s).Index()).toString().contains(u"Delivery"_s, Qt::CaseInsensitive);
  if (!tem) {
    auto *ficha = NovaFichaDel<TfchQmc>(lista, u"TfchQmc"_s);
    QVERIFY(ficha);
    jornada::Digitar(ficha->edtCodigo, u"90"_s);
    for (QRadioButton *r : ficha->rgTipo->findChildren<QRadioButton *>())
      if (r->text().contains(u"Delivery"_s, Qt::CaseInsensitive)) {
        r->setFocus();
        QTest::keyClick(r, Qt::Key_Space);
      }
    jornada::Gravar(dia, ficha, u"delivery-vaga"_s);
    if (QTest::currentTestFailed())
      return;
  }
  QCOMPARE(dia.Ler(u"SELECT COUNT(*) FROM qmc WHERE tipo = 3"_s), u"1"_s);
  FecharTelaDel(lista);
}

TfrmOcupacao *MapaDel(jornada::TDiaLoja &dia)
{
  return AbrirDoMenuDel<TfrmOcupacao>(dia, u"Ocupacao1"_s, u"TfrmOcupacao"_s);
}

// The deliveries tab, kind "Entregar", and the tile with that text.
bool EscolherDeliveryDel(TfrmOcupacao *mapa, const QString &texto)
{
  QTest::mouseClick(mapa->btnLocalizar, Qt::LeftButton);
  jornada::Processar();
  QTest::keyClick(mapa->PageControl1, Qt::Key_3);
  jornada::Processar();
  mapa->dbcgDeliverys->setFocus();
  QTest::keyClick(mapa->dbcgDeliverys, Qt::Key_E);
  jornada::Processar();
  return ClicarLinhaDel(mapa->dbcgDeliverys, texto);
}

// F6 on the counter sale: the whole amount in cash, or on credit to the customer with the
// instalment's payment type and due date.
void PagarBalcaoDel(jornada::TDiaLoja &dia, vendas::TfrmVendaBalcao *balcao, const QString &valor,
                    const QString &tipoPrazo = {}, const QDate &vencimento = {})
{
  bool visto = false;
  jornada::ComModais([&] { QTest::keyClick(balcao, Qt::Key_F6); },
                     [&](QWidget *m) {
                       if (auto *d = qobject_cast<vendas::TfrmFinalizaVendaBalcao *>(m)) {
                         visto = true;
                         if (tipoPrazo.isEmpty()) {
                           jornada::Digitar(d->edtValRec[0], valor);
                         } else {
                           jornada::Digitar(d->edtValRec[0], u"0,00"_s);
                           jornada::EscolherItem(d->cbTipoPG[0], {tipoPrazo});
                           d->dtpVencimento[0]->setFocus();
                           d->dtpVencimento[0]->setDate(vencimento);
                           jornada::Digitar(d->edtValPrazo[0], valor);
                           QTest::keyClick(d->edtValPrazo[0], Qt::Key_Tab);
                           jornada::Processar();
                         }
                         dia.Foto(d, tipoPrazo.isEmpty() ? u"delivery-pagamento"_s : u"crediario-pagamento"_s);
                         dia.op->Responder(IDYES); // "Deseja pagar?"
                         QTest::keyClick(d, Qt::Key_Return);
                       } else if (auto *d = qobject_cast<QDialog *>(m)) {
                         qWarning("unexpected dialog %s", m->metaObject()->className());
                         d->reject();
                       }
                     });
  QVERIFY2(visto, qPrintable(MensagensDel(dia)));
}

vendas::TfrmVendaBalcao *BalcaoDel(jornada::TDiaLoja &dia)
{
  return AbrirDoMenuDel<vendas::TfrmVendaBalcao>(dia, u"VendaBalcao1"_s, u"TfrmVendaBalcao"_s);
}

} // namespace

void jornada::EtapaDelivery(TDiaLoja &dia)
{
  TDiaLoja &d = dia;
  QVERIFY(!d.idCalabresa.isEmpty() && !d.idRefri.isEmpty());
  const double latas = EstoqueDel(d, d.idRefri);

  // The route with its fee.
  {
    TlstBase *lista = nullptr;
    auto *ficha = FichaDoMenuDel<TfchCadastro>(d, u"CadastrodeRotas1"_s, u"TlstRotas"_s, u"TfchRotas"_s, lista);
    QVERIFY2(ficha, qPrintable(MensagensDel(d)));
    Digitar(ficha->findChild<QLineEdit *>(u"edtNome"_s), kRotaDia);
    Digitar(ficha->findChild<QLineEdit *>(u"edtTaxaEntrega"_s), u"5,00"_s);
    jornada::Gravar(d, ficha, u"delivery-rota"_s);
    if (QTest::currentTestFailed())
      return;
    QCOMPARE(d.Ler(u"SELECT FORMAT(taxaEntrega, 2) FROM rotas WHERE nome = '%1'"_s.arg(kRotaDia)), u"5.00"_s);
    FecharTelaDel(lista);
  }
  // The customer on that route and the deliverer.
  const QString idCliente = CadastrarPessoaDel(d, {u"ANA ENTREGA"_s, u"38471620553"_s, true, false, kRotaDia, {}},
                                               u"delivery-cliente"_s);
  QVERIFY(!QTest::currentTestFailed());
  QVERIFY2(!idCliente.isEmpty(), qPrintable(MensagensDel(d)));
  const QString idEntregador = CadastrarPessoaDel(d, {u"ZE MOTOBOY"_s, u"61728394031"_s, false, true, {}, {}},
                                                  u"delivery-entregador"_s);
  QVERIFY(!QTest::currentTestFailed());
  QVERIFY2(!idEntregador.isEmpty(), qPrintable(MensagensDel(d)));
  QCOMPARE(d.Ler(u"SELECT r.nome FROM pessoas p JOIN rotas r USING (idRota) WHERE p.idPessoa = "_s + idCliente), kRotaDia);
  QCOMPARE(d.Ler(u"SELECT tpTransportador, tpFuncionario FROM pessoas WHERE idPessoa = "_s + idEntregador), u"S:S"_s);
  CadastrarVagaDeliveryDel(d);
  QVERIFY(!QTest::currentTestFailed());
  PlanoRestaurante(d);
  QVERIFY(!QTest::currentTestFailed());

  // The order: "Vender" on "N.Delivery", the customer, a pizza and a can; paid in cash on delivery.
  QPointer<TfrmOcupacao> mapa = MapaDel(d);
  QVERIFY2(mapa, qPrintable(MensagensDel(d)));
  QVERIFY(EscolherDeliveryDel(mapa, u"N.Delivery"_s));
  d.Foto(mapa, u"delivery-mapa"_s);
  ClicarDel(mapa->findChild<QToolButton *>(u"sbVenderDelivery"_s));
  QPointer<TfrmVendaQmc> pedido = qobject_cast<TfrmVendaQmc *>(MDI()->FindForm(u"TfrmVendaQmc"_s));
  QVERIFY2(pedido, qPrintable(MensagensDel(d)));
  DigitarEnterDel(pedido->edtCliente, idCliente);
  QVERIFY2(pedido->edtRota->text().endsWith(kRotaDia), qPrintable(pedido->edtRota->text()));
  for (const QString &produto : {d.idCalabresa, d.idRefri}) {
    DigitarEnterDel(pedido->edtProduto, produto);
    QVERIFY2(pedido->edtProduto->text().startsWith(produto + u" - "_s), qPrintable(MensagensDel(d)));
    DigitarEnterDel(pedido->edtQtde, u"1"_s);
    QTest::keyClick(pedido->btnAdicionar, Qt::Key_Return);
    Processar();
  }
  QCOMPARE(pedido->DBGrid1->rowCount(), 2);
  QCOMPARE(pedido->edtTaxaEntrega->text(), u"5,00"_s);
  const double total = 40.00 + 6.00 + kTaxaRotaDia;
  QCOMPARE(pedido->edtTotalGeral->text(), u"51,00"_s);
  d.Foto(pedido, u"delivery-pedido"_s);
  ComModais([&] { ClicarDel(pedido->btnVender); },
            [&](QWidget *m) {
              if (auto *p = qobject_cast<TfrmPagamento *>(m)) {
                jornada::EscolherItem(p->cbTipoPagamento, {u"01"_s});
                d.Foto(p, u"delivery-forma"_s);
                QTest::mouseClick(p->BtnOk, Qt::LeftButton);
              } else if (auto *q = qobject_cast<QDialog *>(m)) {
                qWarning("unexpected dialog %s", m->metaObject()->className());
                q->reject();
              }
            });
  QTRY_VERIFY2(!pedido, qPrintable(MensagensDel(d)));
  const QString idVenda = d.Ler(u"SELECT v.idVenda FROM vendas v JOIN qmc q USING (idQmc) WHERE q.tipo = 3 AND v.status = 'A'"_s);
  QVERIFY2(!idVenda.isEmpty(), qPrintable(d.Ler(u"SELECT idVenda, idQmc, status FROM vendas"_s)));
  const QString seq = d.Ler(u"SELECT seqDelivery FROM vendas WHERE idVenda = "_s + idVenda);

  // Out with the deliverer.
  QVERIFY(mapa);
  QVERIFY(EscolherDeliveryDel(mapa, seq));
  ComModais([&] { ClicarDel(mapa->findChild<QToolButton *>(u"sbEntregarDelivery"_s)); },
            [&](QWidget *m) {
              if (auto *e = qobject_cast<TfrmEntregaDelivery *>(m)) {
                DigitarEnterDel(e->edtGarcom, idEntregador);
                d.Foto(e, u"delivery-entregar"_s);
                QTest::mouseClick(e->BtnOk, Qt::LeftButton);
              } else if (auto *q = qobject_cast<QDialog *>(m)) {
                q->reject();
              }
            });
  QCOMPARE(d.Ler(u"SELECT status, idEntregador FROM vendas WHERE idVenda = "_s + idVenda), u"E:"_s + idEntregador);

  // Back with the money: the deliverer's closing, his orders and what he owes; closing the order
  // brings it to the counter sale, paid there in cash.
  ClicarDel(mapa->btnFecharDelivery);
  QPointer<TfrmFechamentoDelivery> fechamento =
      qobject_cast<TfrmFechamentoDelivery *>(MDI()->FindForm(u"TfrmFechamentoDelivery"_s));
  QVERIFY2(fechamento, qPrintable(MensagensDel(d)));
  fechamento->activateWindow();
  DigitarEnterDel(fechamento->edtGarcom, idEntregador);
  QCOMPARE(fechamento->cxGrid1->model()->rowCount(), 1);
  QCOMPARE(fechamento->cxGrid1->model()->index(0, 2).data().toString(), idVenda);
  QCOMPARE(fechamento->edtValorDeliverys->text(), u"51,00"_s);
  d.Foto(fechamento, u"delivery-fechamento-entregador"_s);
  QVERIFY(ClicarLinhaDel(fechamento->cxGrid1, idVenda));
  d.op->Limpar();
  d.op->Responder(IDYES); // "Deseja fechar o delivery selecionado?"
  ClicarDel(fechamento->btnFechar);
  QPointer<vendas::TfrmVendaBalcao> balcao;
  QTRY_VERIFY2((balcao = qobject_cast<vendas::TfrmVendaBalcao *>(MDI()->FindForm(u"TfrmVendaBalcao"_s))),
               qPrintable(MensagensDel(d)));
  QCOMPARE(balcao->LabelTotal->text(), u"51,00"_s);
  d.Foto(balcao, u"delivery-balcao"_s);
  PagarBalcaoDel(d, balcao, u"51,00"_s);
  QTRY_VERIFY2(d.Ler(u"SELECT status FROM vendas WHERE idVenda = "_s + idVenda) == u"F"_s, qPrintable(MensagensDel(d)));
  FecharTelaDel(balcao);
  // The closed order left the deliverer's list.
  if (fechamento) {
    fechamento->activateWindow();
    DigitarEnterDel(fechamento->edtGarcom, idEntregador);
    QCOMPARE(fechamento->cxGrid1->model()->rowCount(), 0);
    FecharTelaDel(fechamento);
  }
  FecharTelaDel(mapa);

  // The fee as the sale's surcharge, the deliverer's commission, the receipt in the cash book.
  QCOMPARE(d.Ler(u"SELECT idCaixa, FORMAT(vTotal, 2), FORMAT(vAcrescimo, 2), FORMAT(comissao, 2), idEntregador"
                 " FROM vendas WHERE idVenda = "_s + idVenda),
           u"%1:51.00:5.00:5.00:%2"_s.arg(d.caixa).arg(idEntregador));
  QCOMPARE(d.Ler(u"SELECT idVendedor, FORMAT(vValor, 2) FROM comissoes WHERE historico = 'Venda %1'"_s.arg(idVenda)),
           idEntregador + u":5.00"_s);
  QCOMPARE(d.Ler(u"SELECT FORMAT(SUM(c.valor), 2) FROM contas c JOIN movimentacao m ON c.tpOrigem = 'MOV'"
                 " AND c.idOrigem = m.idMovimentacao WHERE m.idVenda = "_s + idVenda),
           u"51.00"_s);

  QCOMPARE(EstoqueDel(d, d.idRefri), latas - 1);
  d.vendas.append({idVenda, u"DELIVERY"_s, total, {{u"01"_s, total}}});
  d.estoqueEsperado[d.idRefri] -= 1;
  d.estoqueEsperado[d.idCalabresa] -= 1; // a whole one, sold as a line
}

void jornada::EtapaCrediario(TDiaLoja &dia)
{
  TDiaLoja &d = dia;
  QVERIFY(!d.idRefri.isEmpty() && !d.idMussarela.isEmpty());
  const double latas = EstoqueDel(d, d.idRefri);

  // The shop's credit payment type: received later ("Parcelado"), its NFC-e code "Crédito Loja".
  {
    TlstBase *lista = nullptr;
    auto *ficha = FichaDoMenuDel<TfchTipoPg>(d, u"iposdePG1"_s, u"TlstTipoPg"_s, u"TfchTipoPg"_s, lista);
    QVERIFY2(ficha, qPrintable(MensagensDel(d)));
    Digitar(ficha->dbeCodigo, u"05"_s);
    Digitar(ficha->dbeDescricao, u"CREDIARIO"_s);
    jornada::EscolherItem(ficha->cbParcelado, {u"S"_s});
    jornada::EscolherItem(ficha->cbPagNFCe, {u"05"_s});
    jornada::Gravar(d, ficha, u"crediario-tipo-pagamento"_s);
    if (QTest::currentTestFailed())
      return;
    QCOMPARE(d.Ler(u"SELECT descricao, parcelado, tPag FROM tipo_pg WHERE codTipoPg = '05'"_s), u"CREDIARIO:S:5"_s);
    FecharTelaDel(lista);
  }
  const QString idCliente = CadastrarPessoaDel(
      d, {u"MARIA FIADO"_s, u"90517263840"_s, true, false, {}, u"500,00"_s}, u"crediario-cliente"_s);
  QVERIFY(!QTest::currentTestFailed());
  QVERIFY2(!idCliente.isEmpty(), qPrintable(MensagensDel(d)));
  QCOMPARE(d.Ler(u"SELECT FORMAT(limiteCredito, 2) FROM pessoas WHERE idPessoa = "_s + idCliente), u"500.00"_s);

  // The counter sale: the customer by "E" and her id, a pizza and two cans, all on credit due
  // tomorrow.
  QPointer<vendas::TfrmVendaBalcao> balcao = BalcaoDel(d);
  QVERIFY2(balcao, qPrintable(MensagensDel(d)));
  DigitarEnterDel(balcao->edtLancamento, u"E"_s + idCliente);
  QVERIFY2(MensagensDel(d).indexOf(u"não foi encontrado"_s) < 0, qPrintable(MensagensDel(d)));
  for (const auto &[produto, qtde] : {std::pair{d.idMussarela, u"1"_s}, std::pair{d.idRefri, u"2"_s}}) {
    Digitar(balcao->edtLancamento, produto);
    QTest::keyClick(balcao->edtLancamento, Qt::Key_Return);
    Digitar(balcao->edtQtde, qtde);
    QTest::keyClick(balcao->edtQtde, Qt::Key_Return);
    Processar();
  }
  const double total = 44.00 + 2 * 6.00;
  QTRY_COMPARE(balcao->LabelTotal->text(), u"56,00"_s);
  d.Foto(balcao, u"crediario-venda"_s);
  const QDate amanha = vz::Today().addDays(1);
  PagarBalcaoDel(d, balcao, u"56,00"_s, u"05"_s, amanha);
  const QString idVenda = d.Ler(u"SELECT idVenda FROM vendas WHERE idCliente = %1 AND status = 'F'"_s.arg(idCliente));
  QVERIFY2(!idVenda.isEmpty(), qPrintable(MensagensDel(d)));
  FecharTelaDel(balcao);

  // One open receivable of the customer for the whole amount, due tomorrow; no cash came in.
  QCOMPARE(d.Ler(u"SELECT tipo, status, codTipoPg, FORMAT(valor, 2), DATE_FORMAT(dtVencimento, '%Y-%m-%d'), idCaixa"
                 " FROM contas WHERE idPessoa = "_s + idCliente),
           u"C:A:05:56.00:%1:%2"_s.arg(amanha.toString(u"yyyy-MM-dd"_s)).arg(d.caixa));
  QCOMPARE(d.Ler(u"SELECT COUNT(*) FROM livro_caixa l JOIN contas c ON l.docGerador = c.idConta WHERE c.idPessoa = "_s +
                 idCliente),
           u"0"_s);
  // "Contas a Receber" shows it.
  auto *contas = AbrirDoMenuDel<TlstContas>(d, u"ContasaReceber1"_s, u"TlstContas"_s);
  QVERIFY(contas);
  QVERIFY2(ClicarLinhaDel(contas->cxGrid1DBTableView1, u"MARIA FIADO"_s),
           qPrintable(d.Ler(u"SELECT idConta, status FROM contas"_s)));
  d.Foto(contas, u"crediario-contas-a-receber"_s);
  FecharTelaDel(contas);

  QCOMPARE(EstoqueDel(d, d.idRefri), latas - 2);
  d.vendas.append({idVenda, u"CREDIARIO"_s, total, {{u"05"_s, total}}});
  d.estoqueEsperado[d.idRefri] -= 2;
  d.estoqueEsperado[d.idMussarela] -= 1;
  d.idClienteCrediario = idCliente;
}

void jornada::EtapaDiaSeguinte(TDiaLoja &dia)
{
  TDiaLoja &d = dia;
  QVERIFY2(!d.idClienteCrediario.isEmpty(), "no sale on credit in the day");
  const QString idConta =
      d.Ler(u"SELECT idConta FROM contas WHERE tipo = 'C' AND status = 'A' AND idPessoa = "_s + d.idClienteCrediario);
  QVERIFY(!idConta.isEmpty());

  // The day before ended with the evening's closing.
  QVERIFY2(d.Ler(u"SELECT COUNT(*) FROM entrada_operadores WHERE idCaixa = %1 AND dtHrSaida IS NULL"_s.arg(d.caixa)) == u"0"_s,
           "the cash register is still open from the day before");

  // The next morning.
  const QDateTime amanha(vz::Today().addDays(1), QTime(9, 0));
  vz::SetFixedNow(amanha);
  d.aoEncerrar.push_back([] { vz::ClearFixedNow(); });

  // The cash register opened again, from the counter sale; no float today.
  QPointer<vendas::TfrmVendaBalcao> balcao = BalcaoDel(d);
  QVERIFY2(balcao, qPrintable(MensagensDel(d)));
  d.op->Responder(IDYES);
  ComModais([&] { balcao->findChild<QAction *>(u"AberturadeCaixa1"_s)->trigger(); },
            [&](QWidget *m) {
              if (auto *q = qobject_cast<QDialog *>(m)) {
                d.Foto(q, u"dia-seguinte-abertura"_s);
                q->reject();
              }
            });
  QCOMPARE(d.Ler(u"SELECT DATE_FORMAT(dtHrEntrada, '%Y-%m-%d') FROM entrada_operadores WHERE idCaixa = %1"
                 " AND dtHrSaida IS NULL"_s.arg(d.caixa)),
           amanha.date().toString(u"yyyy-MM-dd"_s));
  FecharTelaDel(balcao);

  // The settle dialog offers only the operator's own boxes.
  AcessoAoCaixa(d);
  QVERIFY(!QTest::currentTestFailed());

  // The receivable settled from "Contas a Receber": the customer pays in cash; the settle button
  // pressed twice in a hurry, and "Ok" of the settle dialog too.
  auto *contas = AbrirDoMenuDel<TlstContas>(d, u"ContasaReceber1"_s, u"TlstContas"_s);
  QVERIFY(contas);
  QVERIFY(ClicarLinhaDel(contas->cxGrid1DBTableView1, u"MARIA FIADO"_s));
  int baixas = 0;
  d.op->Limpar();
  ComModais(
      [&] {
        QTest::mouseClick(contas->btnBaixar, Qt::LeftButton);
        QTest::mouseClick(contas->btnBaixar, Qt::LeftButton);
      },
      [&](QWidget *m) {
        if (auto *b = qobject_cast<TfrmBaixa *>(m)) {
          ++baixas;
          jornada::EscolherItem(b->cbTipoPag, {u"01"_s});
          EscolherItem(b->cbCaixa, {QString::number(d.caixa)});
          QCOMPARE(b->edtValPagar->text(), u"56,00"_s);
          Digitar(b->edtValPago, u"56,00"_s);
          QTest::keyClick(b->edtValPago, Qt::Key_Return);
          Processar();
          QCOMPARE(b->edtTroco->text(), u"0,00"_s);
          d.Foto(b, u"dia-seguinte-baixa"_s);
          d.op->Responder(IDYES); // "Deseja dar BAIXA nessa conta?"
          QTest::mouseClick(b->BtnOk, Qt::LeftButton);
          QTest::mouseClick(b->BtnOk, Qt::LeftButton);
        } else if (auto *q = qobject_cast<QDialog *>(m)) {
          d.Foto(q, u"dia-seguinte-"_s + QString::fromLatin1(q->metaObject()->className()));
          q->reject();
        }
      });
  Reativar(d.principal);
  QCOMPARE(baixas, 1);
  QCOMPARE(d.Ler(u"SELECT status, FORMAT(valBaixa, 2), DATE_FORMAT(dtBaixa, '%Y-%m-%d') FROM contas WHERE idConta = "_s + idConta),
           u"P:56.00:"_s + amanha.date().toString(u"yyyy-MM-dd"_s));
  // Settled once: no remainder, one receipt in that day's cash book of the station's box.
  QCOMPARE(d.Ler(u"SELECT COUNT(*) FROM contas WHERE idPessoa = "_s + d.idClienteCrediario), u"1"_s);
  QCOMPARE(d.Ler(u"SELECT COUNT(*), FORMAT(SUM(valor), 2), MIN(tipo), MIN(idCaixa), DATE_FORMAT(MIN(dtLancamento), '%Y-%m-%d')"
                 " FROM livro_caixa WHERE docGerador = '"_s + idConta + u"'"_s),
           u"1:56.00:C:%1:%2"_s.arg(d.caixa).arg(amanha.date().toString(u"yyyy-MM-dd"_s)));
  d.Foto(contas, u"dia-seguinte-contas-a-receber"_s);
  FecharTelaDel(contas);
  auto *livro = AbrirDoMenuDel<QWidget>(d, u"LivroCaixa1"_s, u"TlstLivroCaixa"_s);
  QVERIFY(livro);
  d.Foto(livro, u"dia-seguinte-livro-caixa"_s);
  FecharTelaDel(livro);
}
