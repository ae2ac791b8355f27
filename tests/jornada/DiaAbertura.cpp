// The morning: the log-in on the first start, the settings and registrations a new shop makes
// before its first sale, the stock counted in, the cash register opened with its float.
#include "DiaLoja.h"

#include "accounts/screens/UlstCaixas.h"
#include "foundation/CodigoSuporte.h"
#include "foundation/OperadorLogado.h"
#include "foundation/screens/UfchBase.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "foundation/screens/UlstBase.h"
#include "operations/screens/UfrmAjuste.h"
#include "operations/screens/UfrmAjusteItem.h"
#include "platform/ui/MDI.h"
#include "qmc/screens/uFchTamanho.h"
#include "sales/screens/UfrmVendaBalcao.h"
#include "shell/screens/UPrincipal.h"
#include "stock/screens/AbaImpostosTela.h"
#include "stock/screens/UfchGrupoProdutos.h"
#include "stock/screens/UfchProdutos.h"
#include "support/ApoioLegibilidade.h"
#include "support/DialogosRoteiro.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace jornada;

bool jornada::EscolherNaLista(QWidget *modal, const QString &texto)
{
  auto *lista = qobject_cast<TlstAuxiliar *>(modal);
  if (!lista) {
    qWarning("not a lookup list: %s", modal ? modal->metaObject()->className() : "none");
    return false;
  }
  // Typed over the grid, as the operator does; Enter runs the search at once.
  (void)QTest::qWaitFor([&] { return lista->isVisible() && lista->zrqAuxiliar->Active(); }, 5000);
  lista->grdAuxiliarDBTableView1->setFocus();
  QTest::keyClicks(lista->grdAuxiliarDBTableView1, texto);
  QTest::keyClick(lista->grdAuxiliarDBTableView1, Qt::Key_Return);
  const auto temTexto = [&] {
    TDataSet *ds = lista->zrqAuxiliar;
    if (!ds->Active() || ds->IsEmpty() || lista->Timer1->isActive())
      return false;
    for (int i = 0; i < ds->FieldCount(); ++i)
      if (ds->Fields(i).Value().toString().contains(texto, Qt::CaseInsensitive))
        return true;
    return false;
  };
  const bool achou = QTest::qWaitFor(temTexto, 5000);
  if (!achou) {
    qWarning("no row with %s in %s (%d rows)", qPrintable(texto), qPrintable(lista->windowTitle()),
             lista->zrqAuxiliar->Active() ? lista->zrqAuxiliar->RecordCount() : -1);
    lista->reject();
    return false;
  }
  QTest::keyClick(lista->grdAuxiliarDBTableView1, Qt::Key_Return);
  return true;
}

void jornada::ConferirLista(const QString &lista, const QString &texto, const QString &campo, const QString &esperado)
{
  auto *l = qobject_cast<TlstBase *>(MDI()->FindForm(lista));
  QVERIFY(l);
  TDBGridEx *g = l->cxGrid1DBTableView1;
  TDataSet *ds = g->DataSet();
  QVERIFY(ds && ds->FindField(campo));
  QStringList linha;
  for (int r = 0; r < ds->RecordCount() && linha.isEmpty(); ++r)
    for (int c = 0; c < ds->FieldCount(); ++c)
      if (linha.isEmpty() && g->TextoCelula(ds->index(r, c)) == texto)
        linha << g->TextoCelula(ds->index(r, ds->FindField(campo)->Index()));
  QCOMPARE(linha, QStringList{esperado});
  const QStringList cortadas = legibilidade::ColunasCortadas(g);
  QVERIFY2(cortadas.isEmpty(), qPrintable(lista + u": "_s + cortadas.join(u"; "_s)));
}

namespace {

} // namespace

void jornada::Reativar(QWidget *w)
{
  w->window()->activateWindow();
  if (!QTest::qWaitForWindowActive(w->window()))
    qWarning("window not active again");
}

// A new shop's operator is offered no cash box on the finance screens until the register says so:
// granted on "Caixas" > "Acesso ao caixa".
void jornada::AcessoAoCaixa(TDiaLoja &dia)
{
  const int caixa = dia.caixa;
  const QString operador = IdOperadorLogado;
  const QString acesso = u"SELECT COUNT(*) FROM operador_caixa WHERE idOperador = %1 AND idCaixa = %2"_s.arg(operador).arg(caixa);
  if (dia.Ler(acesso) != u"0"_s)
    return;
  dia.principal->Item(u"Caixas1"_s)->trigger();
  QTRY_VERIFY(MDI()->FindForm(u"TlstCaixas"_s));
  auto *lista = qobject_cast<TlstCaixas *>(MDI()->FindForm(u"TlstCaixas"_s));
  QVERIFY(lista && lista->FDQMestre);
  QTRY_VERIFY(lista->FDQMestre->Active() && lista->FDQMestre->Locate(u"idCaixa"_s, caixa));
  bool marcou = false;
  ComModais([&] { QTest::mouseClick(lista->Acessoaocaixa1, Qt::LeftButton); },
            [&](QWidget *m) {
              if (auto *d = qobject_cast<TfrmOperadorCaixa *>(m)) {
                for (int i = 0; i < d->lstOperadores->count(); ++i) {
                  QListWidgetItem *it = d->lstOperadores->item(i);
                  if (QString::number(it->data(Qt::UserRole).toInt()) == operador && it->checkState() != Qt::Checked) {
                    d->lstOperadores->setCurrentItem(it);
                    QTest::keyClick(d->lstOperadores, Qt::Key_Space);
                    marcou = it->checkState() == Qt::Checked;
                  }
                }
                dia.Foto(d, u"acesso-caixa"_s);
                QTest::mouseClick(d->BtnSalvar, Qt::LeftButton);
              } else if (auto *o = qobject_cast<QDialog *>(m)) {
                o->reject();
              }
            });
  QVERIFY(marcou);
  Reativar(dia.principal);
  QCOMPARE(dia.Ler(acesso), u"1"_s);
  dia.Foto(lista, u"caixas"_s);
  lista->close();
  QTRY_VERIFY(!MDI()->FindForm(u"TlstCaixas"_s));
}

void jornada::FecharLista(const QString &lista)
{
  if (QWidget *l = MDI()->FindForm(lista)) {
    QPointer<QWidget> p = l;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(l->parentWidget()))
      sub->close();
    else
      l->close();
    QTRY_VERIFY(!p || !p->isVisible());
  }
}

void jornada::Gravar(TDiaLoja &d, TfchBase *ficha, const QString &nome, bool novo)
{
  QPointer<TfchBase> f = ficha;
  d.Foto(ficha, nome);
  d.op->Limpar();
  if (novo)
    d.op->Responder(IDNO);
  ComModais([&] { QTest::mouseClick(ficha->BtnOk, Qt::LeftButton); },
            [](QWidget *m) {
              if (auto *dl = qobject_cast<QDialog *>(m))
                dl->reject();
            });
  QTRY_VERIFY2(!f || !f->isVisible(), qPrintable(d.op->Ultima().texto));
}

namespace {

// The list screen of the menu entry, its "add" button, and the record form it opens.
template <class Ficha>
Ficha *NovaFicha(TDiaLoja &d, const QString &item, const QString &lista)
{
  d.principal->Item(item)->trigger();
  Processar();
  auto *l = qobject_cast<TlstBase *>(MDI()->FindForm(lista));
  if (!l)
    return nullptr;
  QTest::mouseClick(l->BtnAdd, Qt::LeftButton);
  Processar();
  return qobject_cast<Ficha *>(MDI()->FindForm(QString::fromLatin1(Ficha::staticMetaObject.className())));
}

void Grupo(TDiaLoja &d, const QString &nome)
{
  auto *f = NovaFicha<TfchGrupoProdutos>(d, u"GrupodeProdutos1"_s, u"TlstGrupoProdutos"_s);
  QVERIFY(f);
  Digitar(f->DBEditEx1, nome);
  ComModais([&] { QTest::mouseClick(f->btn1, Qt::LeftButton); },
            [](QWidget *m) { QVERIFY(EscolherNaLista(m, u"GERAL"_s)); });
  QCOMPARE(f->DBEditEx2->text(), u"GERAL"_s);
  EscolherItem(f->cbTipo, {u"P"_s});
  EscolherItem(f->lgImpEnt->cbOrigem, {u"0"_s});
  EscolherItem(f->lgImpSai->cbOrigem, {u"0"_s});
  Gravar(d, f, u"abertura-grupo-"_s + nome.toLower());
}

struct TProdutoNovo
{
  QString nome, grupo, unidade, producao, compra, venda, ncm;
  bool balanca = false;
  QString valorTamanho; // the flavour's price for the size "GRANDE"
};

QString Produto(TDiaLoja &d, const TProdutoNovo &p)
{
  auto *f = NovaFicha<TfchProdutos>(d, u"Produtos1"_s, u"TlstProtudos"_s);
  if (!f) {
    qWarning("no product form");
    return {};
  }
  Digitar(f->edtNome, p.nome);
  ComModais([&] { QTest::mouseClick(f->btnGrupo, Qt::LeftButton); },
            [&](QWidget *m) { EscolherNaLista(m, p.grupo); });
  Reativar(f);
  if (f->edtGrupo->text() != p.grupo) {
    qWarning("group %s not chosen: %s", qPrintable(p.grupo), qPrintable(f->edtGrupo->text()));
    return {};
  }
  EscolherItem(f->cbUnidade, {p.unidade});
  EscolherItem(f->cbProducao, {p.producao});
  Digitar(f->edtValCompraGeral, p.compra);
  Digitar(f->edtValVendaGeral, p.venda);
  ComModais([&] { QTest::mouseClick(f->btnNcm, Qt::LeftButton); },
            [&](QWidget *m) { EscolherNaLista(m, p.ncm); });
  Reativar(f);
  if (p.balanca && !f->cbCargaBalanca->isChecked())
    QTest::mouseClick(f->cbCargaBalanca, Qt::LeftButton);
  EscolherItem(f->tabImpSaida->cbOrigem, {u"0"_s});
  EscolherItem(f->tabImpSaida->cbCstIcms, {u"102"_s, u"00"_s});
  EscolherItem(f->tabImpSaida->cbCstPis, {u"01"_s});
  EscolherItem(f->tabImpSaida->cbCstCofins, {u"01"_s});
  EscolherItem(f->tabImpSaida->cbCstIpi, {u"99"_s, u"53"_s});
  EscolherItem(f->tabImpEntrada->cbOrigem, {u"0"_s});
  EscolherItem(f->tabImpEntrada->cbCstIcms, {u"00"_s, u"000"_s, u"900"_s});
  EscolherItem(f->tabImpEntrada->cbCstPis, {u"50"_s, u"70"_s});
  EscolherItem(f->tabImpEntrada->cbCstCofins, {u"50"_s, u"70"_s});
  EscolherItem(f->tabImpEntrada->cbCstIpi, {u"49"_s, u"03"_s});
  if (!p.valorTamanho.isEmpty()) {
    f->lgAbas->setCurrentWidget(f->tabTamanhos);
    QTableWidget *g = f->grdTamanhos;
    if (g->rowCount() == 0)
      QTest::mouseClick(f->btnGerarTamanhos, Qt::LeftButton);
    int linha = -1;
    for (int i = 0; i < g->rowCount(); ++i)
      if (g->item(i, 1) && g->item(i, 1)->text() == u"GRANDE"_s)
        linha = i;
    if (linha < 0) {
      qWarning("no size GRANDE on the product form (%d rows)", g->rowCount());
      return {};
    }
    g->item(linha, 0)->setCheckState(Qt::Checked);
    g->setCurrentCell(linha, 2);
    g->editItem(g->item(linha, 2));
    if (auto *ed = g->findChild<QLineEdit *>()) {
      ed->selectAll();
      QTest::keyClicks(ed, p.valorTamanho);
      QTest::keyClick(ed, Qt::Key_Return);
    }
    Processar();
    d.Foto(f, u"abertura-produto-tamanho"_s);
  }
  Gravar(d, f, u"abertura-produto"_s);
  if (QTest::currentTestFailed())
    return {};
  return d.Ler(u"SELECT idProduto FROM produtos WHERE nome = '%1'"_s.arg(p.nome));
}

} // namespace

void jornada::EtapaAbertura(TDiaLoja &dia)
{
  TDiaLoja &d = dia;
  QTRY_VERIFY(MDI()->FindForm(u"TfrmLoginWindow"_s));
  d.Foto(d.principal, u"abertura-login"_s);
  QVERIFY(Logar());
  QTRY_VERIFY2(d.principal->Item(u"Produtos1"_s)->isEnabled(),
               qPrintable(d.op->Textos({u"Mensagem"_s}).join(u" / "_s)));
  d.caixa = IdCaixaEstacao;
  QVERIFY(d.caixa > 0);

  // The settings: the day's support code, the company's city, no block on negative stock for the
  // products made in the shop, the fiscal books not yet due.
  d.op->Responder(GerarSenhaSuporte());
  d.principal->Item(u"Configuraes1"_s)->trigger();
  QTRY_VERIFY(MDI()->FindForm(u"TfrmConfiguracoes"_s));
  QWidget *config = MDI()->FindForm(u"TfrmConfiguracoes"_s);
  ComModais([&] { QTest::mouseClick(config->findChild<QAbstractButton *>(u"btnCidade"_s), Qt::LeftButton); },
            [](QWidget *m) { QVERIFY(EscolherNaLista(m, u"FORTALEZA"_s)); });
  for (const char *nome : {"cbBloquearEstoqueNegativo", "cbObrigadoSPED"}) {
    auto *c = config->findChild<QCheckBox *>(QString::fromLatin1(nome));
    QVERIFY(c);
    if (c->isChecked()) {
      c->setFocus();
      QTest::keyClick(c, Qt::Key_Space);
    }
  }
  Digitar(config->findChild<QLineEdit *>(u"edtWhatsapp"_s), u"85988887777"_s);
  d.Foto(config, u"abertura-configuracoes"_s);
  d.op->Limpar();
  QTest::mouseClick(config->findChild<QAbstractButton *>(u"BtnOk"_s), Qt::LeftButton);
  QTRY_VERIFY2(!MDI()->FindForm(u"TfrmConfiguracoes"_s), qPrintable(d.op->Ultima().texto));
  QVERIFY2(!d.Ler(u"SELECT codCidade FROM empresa"_s).isEmpty(), "no city");

  // The pizza size: 8 slices, up to two flavours.
  {
    auto *f = NovaFicha<TfchTamanho>(d, u"amanhos1"_s, u"TlstTamanho"_s);
    QVERIFY(f);
    Digitar(f->edtNome, u"GRANDE"_s);
    f->speFatias->setValue(8);
    f->cbSabores->setCurrentIndex(f->cbSabores->findText(u"2"_s));
    Gravar(d, f, u"abertura-tamanho"_s);
    FecharLista(u"TlstTamanho"_s);
    QCOMPARE(d.Ler(u"SELECT nome, qtdeFatias, qtdeSabores FROM tamanho"_s), u"GRANDE:8:2"_s);
  }

  Grupo(d, u"PIZZAS"_s);
  if (QTest::currentTestFailed())
    return;
  Grupo(d, u"BEBIDAS"_s);
  if (QTest::currentTestFailed())
    return;
  ConferirLista(u"TlstGrupoProdutos"_s, u"BEBIDAS"_s, u"Categoria"_s, u"GERAL"_s);
  FecharLista(u"TlstGrupoProdutos"_s);

  d.idQueijo = Produto(d, {u"QUEIJO COALHO KG"_s, u"GERAL"_s, u"KG"_s, u"T"_s, u"35,00"_s, u"59,90"_s, u"04061010"_s, true, {}});
  QVERIFY(!d.idQueijo.isEmpty());
  d.idCalabresa = Produto(d, {u"PIZZA CALABRESA"_s, u"PIZZAS"_s, u"UN"_s, u"T"_s, u"12,00"_s, u"40,00"_s, u"19059090"_s, false, u"40,00"_s});
  QVERIFY(!d.idCalabresa.isEmpty());
  d.idMussarela = Produto(d, {u"PIZZA MUSSARELA"_s, u"PIZZAS"_s, u"UN"_s, u"T"_s, u"12,00"_s, u"44,00"_s, u"19059090"_s, false, u"44,00"_s});
  QVERIFY(!d.idMussarela.isEmpty());
  d.idRefri = Produto(d, {u"REFRIGERANTE LATA"_s, u"BEBIDAS"_s, u"UN"_s, u"T"_s, u"2,50"_s, u"6,00"_s, u"22021000"_s, false, {}});
  QVERIFY(!d.idRefri.isEmpty());
  ConferirLista(u"TlstProtudos"_s, u"REFRIGERANTE LATA"_s, u"grupo"_s, u"BEBIDAS"_s);
  FecharLista(u"TlstProtudos"_s);
  QCOMPARE(d.Ler(u"SELECT p.nome, g.descricao, p.un, p.tpManufatura, p.cargaBalanca FROM produtos p"
                 " JOIN grupo_produtos g USING (idgrupoProduto) ORDER BY p.idProduto"_s),
           u"QUEIJO COALHO KG:GERAL:KG:T:S|PIZZA CALABRESA:PIZZAS:UN:T:N|PIZZA MUSSARELA:PIZZAS:UN:T:N|"
           "REFRIGERANTE LATA:BEBIDAS:UN:T:N"_s);
  QCOMPARE(d.Ler(u"SELECT idProduto, FORMAT(valor, 2) FROM produtos_tamanho ORDER BY idProduto"_s),
           u"%1:5.00|%2:5.50"_s.arg(d.idCalabresa, d.idMussarela)); // the slice's price

  // The drinks counted into the shop's stock: 48 cans.
  d.principal->Item(u"Ajuste1"_s)->trigger();
  Processar();
  auto *ajuste = qobject_cast<TfrmAjuste *>(MDI()->FindForm(u"TfrmAjuste"_s));
  QVERIFY(ajuste);
  ComModais([&] { QTest::mouseClick(ajuste->BtnAdd, Qt::LeftButton); },
            [&](QWidget *m) {
              if (auto *item = qobject_cast<TfrmAjusteItem *>(m)) {
                ComModais([&] { QTest::mouseClick(item->btnProduto, Qt::LeftButton); },
                          [](QWidget *l) { EscolherNaLista(l, u"REFRIGERANTE"_s); });
                Reativar(item);
                Digitar(item->edtQuantidade, u"48"_s);
                d.Foto(item, u"abertura-ajuste-item"_s);
                QTest::mouseClick(item->BtnOk, Qt::LeftButton);
              } else if (auto *dl = qobject_cast<QDialog *>(m)) {
                dl->reject();
              }
            });
  QCOMPARE(ajuste->Linhas.size(), 1);
  d.Foto(ajuste, u"abertura-ajuste"_s);
  d.op->Limpar();
  d.op->Responder(IDYES);
  QPointer<TfrmAjuste> aberta = ajuste;
  ComModais([&] { QTest::mouseClick(ajuste->BtnOk, Qt::LeftButton); },
            [&](QWidget *m) {
              // The packing list of the entry: looked at and closed.
              d.Foto(m, u"abertura-ajuste-romaneio"_s);
              m->close();
            });
  QTRY_VERIFY2(!aberta, qPrintable(d.op->Ultima().texto));
  QCOMPARE(d.Ler(u"SELECT FORMAT(SUM(estoque), 0) FROM produtos_estoque WHERE idProduto = "_s + d.idRefri), u"48"_s);
  d.estoqueEsperado.insert(d.idRefri, 48);

  // The cash register opened from the counter sale, with a float of 100,00.
  d.principal->Item(u"VendaBalcao1"_s)->trigger();
  QTRY_VERIFY(MDI()->FindForm(u"TfrmVendaBalcao"_s));
  auto *venda = qobject_cast<vendas::TfrmVendaBalcao *>(MDI()->FindForm(u"TfrmVendaBalcao"_s));
  d.op->Limpar();
  d.op->Responder(IDYES); // "Deseja abrir o caixa?"
  d.op->Responder(IDYES); // "Deseja fazer o suprimento?"
  ComModais([&] { venda->findChild<QAction *>(u"AberturadeCaixa1"_s)->trigger(); },
            [&](QWidget *m) {
              if (m->objectName() == u"frmSuprimento"_s) {
                Digitar(m->findChild<QLineEdit *>(u"edtValor"_s), u"100,00"_s);
                d.Foto(m, u"abertura-suprimento"_s);
                QTest::mouseClick(m->findChild<QAbstractButton *>(u"BtnOk"_s), Qt::LeftButton);
              } else if (auto *dl = qobject_cast<QDialog *>(m)) {
                d.Foto(dl, u"abertura-caixa-"_s + dl->metaObject()->className());
                dl->reject();
              }
            });
  QCOMPARE(d.Ler(u"SELECT COUNT(*) FROM entrada_operadores WHERE idCaixa = %1 AND dtHrSaida IS NULL"_s.arg(d.caixa)),
           u"1"_s);
  QCOMPARE(d.Ler(u"SELECT FORMAT(SUM(IF(tipo = 'C', valor, -valor)), 2) FROM livro_caixa WHERE idCaixa = %1"_s.arg(d.caixa)),
           u"100.00"_s);
  d.suprimento = 100;
  d.Foto(d.principal, u"abertura-caixa-aberto"_s);
  // Closed again: the map of tables opens only without it.
  QPointer<QWidget> fechar = venda;
  QTest::keyClick(venda, Qt::Key_Escape);
  Processar();
  QTRY_VERIFY2(!fechar, qPrintable(d.op->Ultima().texto));
}
