// The tables of the day: the shop registers its tables, a waiter and the two kitchen printers,
// starts the kitchen-print service, and a table's order reaches each printer with its own items; a
// second station on the same server opens a table of its own and adds to the first; the pre-bill,
// the closing into the counter sale. And the kitchen printer off while an order is sent.
#include "DiaLoja.h"
#include "SalaoMesa.h"

#include "core/IniFile.h"
#include "core/Instalacao.h"
#include "foundation/CodigoSuporte.h"
#include "foundation/screens/UfchBase.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "foundation/screens/UlstBase.h"
#include "monitor/ImpressoraRede.h"
#include "monitor/NotificacaoServico.h"
#include "platform/ui/ControlesEx.h"
#include "platform/ui/EditEx.h"
#include "platform/ui/MDI.h"
#include "printing/EmuladorEscPos.h"
#include "printing/MiniImpressora.h"
#include "qmc/AberturaVendaBalcao.h"
#include "qmc/MapaOcupacao.h"
#include "qmc/screens/EditVendaQmc.h"
#include "qmc/screens/UfchQmc.h"
#include "qmc/screens/UfrmOcupacao.h"
#include "qmc/screens/UfrmOpcionais.h"
#include "qmc/screens/UfrmSabores.h"
#include "qmc/screens/UfrmTamanhos.h"
#include "qmc/screens/UfrmVendaQmc.h"
#include "registers/screens/UfchPessoas.h"
#include "registers/screens/UfchPlanoVendas.h"
#include "schema/screens/UfrmBackup.h"
#include "sales/screens/AbridorVendaBalcaoQt.h"
#include "sales/screens/UfrmFinalizaVendaBalcao.h"
#include "sales/screens/UfrmVendaBalcao.h"
#include "shell/screens/UPrincipal.h"
#include "stock/screens/UfchGrupoProdutos.h"
#include "support/ApoioEstacoes.h"
#include "support/DialogosRoteiro.h"
#include "support/TestDb.h"
#include "support/VzTest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

using namespace Qt::StringLiterals;
using namespace jornada;

namespace jornada {

const char *const kMesaEstacaoVar = "VZ_DIA_SEGUNDA_ESTACAO";
const QByteArray kMesaPrefixo = "VZDIAMESA ";

void MesaDigitarEnter(QWidget *w, const QString &texto)
{
  Digitar(w, texto);
  QTest::keyClick(w, Qt::Key_Return);
  Processar();
}

QString MesaMensagens(TDiaLoja &d) { return d.op->Textos({u"Mensagem"_s}).join(u" / "_s); }

// The list of the menu entry, shown.
TlstBase *MesaLista(TDiaLoja &d, const QString &item, const QString &lista)
{
  d.principal->Item(item)->trigger();
  Processar();
  return qobject_cast<TlstBase *>(MDI()->FindForm(lista));
}

template <class Ficha>
Ficha *MesaFicha()
{
  Processar();
  return qobject_cast<Ficha *>(MDI()->FindForm(QString::fromLatin1(Ficha::staticMetaObject.className())));
}

// The row of the list whose cells hold texto, clicked.
bool MesaLinhaDaLista(TlstBase *l, const QString &texto)
{
  QAbstractItemView *g = l->cxGrid1DBTableView1;
  QAbstractItemModel *m = g->model();
  for (int i = 0; i < m->rowCount(); ++i)
    for (int c = 0; c < m->columnCount(); ++c)
      if (m->index(i, c).data().toString() == texto) {
        g->scrollTo(m->index(i, c));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(m->index(i, c)).center());
        Processar();
        return true;
      }
  return false;
}

void MesaRegistrarMesas(TDiaLoja &d, const QStringList &mesas)
{
  TlstBase *l = MesaLista(d, u"Qmc1"_s, u"TlstQmc"_s);
  QVERIFY(l);
  for (const QString &mesa : mesas) {
    QTest::mouseClick(l->BtnAdd, Qt::LeftButton);
    auto *f = MesaFicha<TfchQmc>();
    QVERIFY(f);
    Digitar(f->edtCodigo, mesa);
    QCOMPARE(f->rgTipo->ItemIndex(), 0);
    Gravar(d, f, u"mesa-cadastro-"_s + mesa);
    if (QTest::currentTestFailed())
      return;
  }
  d.Foto(l, u"mesa-mesas"_s);
  FecharLista(u"TlstQmc"_s);
  QCOMPARE(d.Ler(u"SELECT GROUP_CONCAT(codMesaConta ORDER BY idQmc) FROM qmc WHERE tipo = 0"_s), mesas.join(u','));
}

// The tabs that hold w brought to the front, outermost first.
void MesaMostrar(QWidget *w)
{
  QList<QPair<QTabWidget *, QWidget *>> abas;
  for (QWidget *p = w; p && p->parentWidget(); p = p->parentWidget())
    if (auto *pilha = qobject_cast<QStackedWidget *>(p->parentWidget()))
      if (auto *aba = qobject_cast<QTabWidget *>(pilha->parentWidget()))
        abas.prepend({aba, p});
  for (const auto &[aba, pagina] : abas)
    aba->setCurrentWidget(pagina);
  Processar();
}

// A box ticked from the keyboard.
void MesaMarcar(QCheckBox *c)
{
  if (c->isChecked())
    return;
  c->setFocus();
  QTest::keyClick(c, Qt::Key_Space);
  Processar();
}

// The waiter: a person of the staff who sells, in the shop's city.
QString MesaRegistrarGarcom(TDiaLoja &d, const QString &nome, const QString &cpf)
{
  TlstBase *l = MesaLista(d, u"Pessoas1"_s, u"TlstPessoas"_s);
  if (!l) {
    qWarning("no people list");
    return {};
  }
  QTest::mouseClick(l->BtnAdd, Qt::LeftButton);
  auto *f = MesaFicha<TfchPessoas>();
  if (!f) {
    qWarning("no person form: %s", qPrintable(MesaMensagens(d)));
    return {};
  }
  if (!QTest::qWaitForWindowExposed(f->window()))
    return {};
  f->dbrgTipo->SetItemIndex(0);
  Digitar(f->dbeCPFCNPJ, cpf);
  Digitar(f->dbeRazaoSocial, nome);
  Digitar(f->dbeCEP, u"60060000"_s);
  ComModais([&] { f->dbeCidade->Botao()->trigger(); }, [](QWidget *m) { EscolherNaLista(m, u"FORTALEZA"_s); });
  Reativar(f);
  MesaMarcar(f->dbcbFuncionario);
  Processar();
  MesaMostrar(f->dbcbVendedor);
  MesaMarcar(f->dbcbVendedor);
  if (!f->dbcbFuncionario->isChecked() || !f->dbcbVendedor->isChecked()) {
    qWarning("staff %d seller %d", f->dbcbFuncionario->isChecked(), f->dbcbVendedor->isChecked());
    return {};
  }
  Gravar(d, f, u"mesa-garcom"_s);
  ConferirLista(u"TlstPessoas"_s, nome, u"razaoSocial"_s, nome);
  FecharLista(u"TlstPessoas"_s);
  if (QTest::currentTestFailed())
    return {};
  return d.Ler(u"SELECT idPessoa FROM pessoas WHERE razaoSocial = '%1' AND tpFuncionario = 'S' AND tpVendedor = 'S'"_s.arg(nome));
}

// The group's kitchen printer: the network printer of that maker at that address.
void MesaImpressoraDoGrupo(TDiaLoja &d, const QString &grupo, const QString &endereco)
{
  TlstBase *l = MesaLista(d, u"GrupodeProdutos1"_s, u"TlstGrupoProdutos"_s);
  QVERIFY(l);
  QVERIFY2(MesaLinhaDaLista(l, grupo), qPrintable(grupo));
  QTest::mouseClick(l->BtnEdit, Qt::LeftButton);
  auto *f = MesaFicha<TfchGrupoProdutos>();
  QVERIFY(f);
  QCOMPARE(f->DBEditEx1->text(), grupo);
  EscolherItem(f->cbFabricante, {QString::number(impEpsonPOS)});
  Digitar(f->dbeIpImpressao, endereco);
  Gravar(d, f, u"mesa-grupo-impressora-"_s + grupo.toLower(), false);
  FecharLista(u"TlstGrupoProdutos"_s);
  QCOMPARE(d.Ler(u"SELECT fabricante, ipImpressora FROM grupo_produtos WHERE descricao = '%1'"_s.arg(grupo)),
           u"%1:%2"_s.arg(int(impEpsonPOS)).arg(endereco));
}

} // namespace

void jornada::PlanoRestaurante(TDiaLoja &d)
{
  if (!d.Ler(u"SELECT p.idPlanoVenda FROM configuracoes c JOIN plano_vendas p ON p.idPlanoVenda = c.valor"
             " WHERE c.grupo = 'VRZM' AND c.chave = 'PLANOVENDASPADRAO'"_s)
           .isEmpty())
    return;
  TlstBase *l = MesaLista(d, u"PlanodeVendas1"_s, u"TlstPlanoVendas"_s);
  QVERIFY(l);
  QTest::mouseClick(l->BtnAdd, Qt::LeftButton);
  auto *f = MesaFicha<TfchPlanoVendas>();
  QVERIFY(f);
  QVERIFY(f->Editor(u"nome"_s) && f->Editor(u"entradaMin"_s));
  Digitar(f->Editor(u"nome"_s), u"RESTAURANTE"_s);
  Digitar(f->Editor(u"entradaMin"_s), u"100"_s);
  EscolherItem(f->cbTipoPgEnt, {u"01"_s});
  Gravar(d, f, u"plano-vendas"_s);
  FecharLista(u"TlstPlanoVendas"_s);
  const QString plano = d.Ler(u"SELECT idPlanoVenda FROM plano_vendas WHERE nome = 'RESTAURANTE'"_s);
  QVERIFY2(!plano.isEmpty(), qPrintable(d.Ler(u"SELECT * FROM plano_vendas"_s)));

  d.principal->Item(u"ConfiguraesLivres1"_s)->trigger();
  QTRY_VERIFY(MDI()->FindForm(u"TfrmConfiguracoesLivres"_s));
  QWidget *livres = MDI()->FindForm(u"TfrmConfiguracoesLivres"_s);
  auto *cb = livres->findChild<QComboBox *>(u"cbPlanoVendaRestaurante"_s);
  QVERIFY(cb);
  MesaMostrar(cb);
  EscolherItem(cb, {plano});
  d.Foto(livres, u"plano-configuracoes-livres"_s);
  d.op->Limpar();
  QTest::mouseClick(livres->findChild<QAbstractButton *>(u"BtnOk"_s), Qt::LeftButton);
  QTRY_VERIFY2(!MDI()->FindForm(u"TfrmConfiguracoesLivres"_s), qPrintable(d.op->Ultima().texto));
  QCOMPARE(d.Ler(u"SELECT valor FROM configuracoes WHERE grupo = 'VRZM' AND chave = 'PLANOVENDASPADRAO'"_s), plano);
}

namespace jornada {

// The station's receipt printer in the settings: the maker and the network address.
void MesaImpressoraDaEstacao(TDiaLoja &d, const QString &endereco)
{
  d.op->Responder(GerarSenhaSuporte());
  d.principal->Item(u"Configuraes1"_s)->trigger();
  QTRY_VERIFY(MDI()->FindForm(u"TfrmConfiguracoes"_s));
  QWidget *config = MDI()->FindForm(u"TfrmConfiguracoes"_s);
  auto *fabricante = config->findChild<QComboBox *>(u"cbFabricante"_s);
  auto *porta = config->findChild<QComboBox *>(u"cbPorta"_s);
  QVERIFY(fabricante && porta);
  MesaMostrar(porta);
  EscolherItem(fabricante, {QString::number(impEpsonPOS)});
  // The maker's change lays out the port list anew once it is handled.
  Processar();
  QVERIFY(porta->isEnabled() && porta->isEditable());
  // Into the field with the mouse: from the keyboard the list drops open over it.
  QTest::mouseClick(porta->lineEdit(), Qt::LeftButton);
  porta->lineEdit()->selectAll();
  QTest::keyClicks(porta->lineEdit(), endereco);
  Processar();
  QCOMPARE(porta->currentText(), endereco);
  d.Foto(config, u"mesa-configuracoes-impressora"_s);
  d.op->Limpar();
  QTest::mouseClick(config->findChild<QAbstractButton *>(u"BtnOk"_s), Qt::LeftButton);
  QTRY_VERIFY2(!MDI()->FindForm(u"TfrmConfiguracoes"_s), qPrintable(d.op->Ultima().texto));
}

// The kitchen-print service of the shop: the built program on the installation's folder.
void MesaIniciarServico(TDiaLoja &d, TSalaoMesa &s, const QString &pasta)
{
  const QString programa = (pasta.isEmpty() ? QCoreApplication::applicationDirPath() : pasta) + u"/ZelmMonitor"_s;
  QVERIFY2(QFile::exists(programa), qPrintable(u"the kitchen-print service was not built: "_s + programa));
  const QString sock = QDir(d.home).filePath(u"monitor-notify.sock"_s);
  s.notificacoes = std::make_unique<TSocketNotificacao>(sock);
  QVERIFY(s.notificacoes->Ok());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(u"VZ_HOME"_s, d.home);
  env.insert(u"NOTIFY_SOCKET"_s, sock);
  s.servico.setProcessEnvironment(env);
  s.servico.setProcessChannelMode(QProcess::ForwardedChannels);
  s.servico.start(programa, {});
  QVERIFY(s.servico.waitForStarted());
  QTRY_VERIFY_WITH_TIMEOUT(s.notificacoes->Recebidas().contains(u"READY=1"_s), 20000);
  QVERIFY2(s.Partidas() == 1, qPrintable(s.notificacoes->Recebidas().join(u" | "_s)));
}

TfrmOcupacao *MesaMapa(TDiaLoja &d)
{
  d.principal->Item(u"Ocupacao1"_s)->trigger();
  Processar();
  auto *mapa = qobject_cast<TfrmOcupacao *>(MDI()->FindForm(u"TfrmOcupacao"_s));
  if (mapa)
    mapa->activateWindow();
  return mapa;
}

// The tables tab reloaded ("Atualizar").
void MesaAtualizarMapa(TfrmOcupacao *mapa)
{
  QTest::mouseClick(mapa->btnLocalizar, Qt::LeftButton);
  QTest::keyClick(mapa->PageControl1, Qt::Key_1);
  Processar();
}

QModelIndex MesaLadrilho(TfrmOcupacao *mapa, const QString &mesa)
{
  QAbstractItemModel *m = mapa->dbcgMesas->model();
  for (int i = 0; i < m->rowCount(); ++i)
    if (m->index(i, 0).data().toString() == mesa)
      return m->index(i, 0);
  return {};
}

// The table's tile clicked, Enter for its popup and the item's digit.
bool MesaMenu(TfrmOcupacao *mapa, const QString &mesa, Qt::Key digito)
{
  MesaAtualizarMapa(mapa);
  const QModelIndex i = MesaLadrilho(mapa, mesa);
  if (!i.isValid())
    return false;
  QAbstractItemView *g = mapa->dbcgMesas;
  QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(i).center());
  Processar();
  g->setFocus();
  QTest::keyClick(g, Qt::Key_Return);
  if (!mapa->pmMesas->isVisible())
    return false;
  QTest::keyClick(mapa->pmMesas, digito);
  Processar();
  return true;
}

// The slices of the flavour's row typed into the flavours grid.
bool MesaFatias(TfrmSabores *s, const QString &sabor, int fatias)
{
  QTableWidget *g = s->DBGridEx1;
  for (int r = 0; r < g->rowCount(); ++r)
    if (g->item(r, 3) && g->item(r, 3)->text() == sabor) {
      g->setFocus();
      g->setCurrentCell(r, 0);
      Processar();
      // The grid edits on any trigger: the cell made current may already be open.
      if (QApplication::focusWidget() == g) {
        g->editItem(g->item(r, 0));
        Processar();
      }
      QWidget *editor = QApplication::focusWidget();
      if (!editor || editor == g)
        return false;
      if (auto *e = qobject_cast<QLineEdit *>(editor))
        e->selectAll();
      QTest::keyClicks(editor, QString::number(fatias));
      QTest::keyClick(editor, Qt::Key_Return);
      Processar();
      return g->item(r, 0)->text() == QString::number(fatias);
    }
  return false;
}

// "Vender" on the table, the waiter when the order has none yet, the lines, F6.
void MesaPedir(TDiaLoja &d, TfrmOcupacao *mapa, TPedidoMesa &p)
{
  QVERIFY2(MesaMenu(mapa, p.mesa, Qt::Key_1), qPrintable(p.mesa));
  QPointer<TfrmVendaQmc> pedido = qobject_cast<TfrmVendaQmc *>(MDI()->FindForm(u"TfrmVendaQmc"_s));
  QVERIFY2(pedido, qPrintable(MesaMensagens(d)));
  if (pedido->edtGarcom->isEnabled() && !p.garcom.isEmpty())
    MesaDigitarEnter(pedido->edtGarcom, p.garcom);
  QVERIFY2(pedido->edtProduto->isEnabled(), qPrintable(MesaMensagens(d)));
  const int linhas = pedido->DBGrid1->rowCount();
  if (p.pizza) {
    bool sabores = false;
    ComModais([&] { QTest::keyClick(pedido, Qt::Key_F4); },
              [&](QWidget *m) {
                if (auto *t = qobject_cast<TfrmTamanhos *>(m)) {
                  for (QPushButton *b : std::as_const(t->Tiles))
                    if (b->text().contains(u"GRANDE"_s))
                      QTest::mouseClick(b, Qt::LeftButton);
                  d.Foto(t, p.foto + u"-tamanho"_s);
                  QTest::mouseClick(t->BtnOk, Qt::LeftButton);
                } else if (auto *s = qobject_cast<TfrmSabores *>(m)) {
                  sabores = MesaFatias(s, u"PIZZA CALABRESA"_s, 4) && MesaFatias(s, u"PIZZA MUSSARELA"_s, 4);
                  const QRegularExpressionMatch v =
                      QRegularExpression(u"TOTAL:\\s+R\\$\\s*([0-9.,]+)"_s).match(s->mResumo->toPlainText());
                  p.valorPizza = v.captured(1);
                  d.Foto(s, p.foto + u"-sabores"_s);
                  if (sabores)
                    QTest::mouseClick(s->BtnOk, Qt::LeftButton);
                  else
                    s->reject();
                } else if (auto *o = qobject_cast<TfrmOpcionais *>(m)) {
                  QTest::mouseClick(o->BtnOk, Qt::LeftButton);
                } else if (auto *dl = qobject_cast<QDialog *>(m)) {
                  qWarning("unexpected dialog %s", m->metaObject()->className());
                  dl->reject();
                }
              });
    QVERIFY2(sabores, "the two flavours were not taken by the flavours screen");
    QVERIFY2(!p.valorPizza.isEmpty(), "no pizza price on the flavours screen");
    QCOMPARE(pedido->DBGrid1->rowCount(), linhas + 1);
  }
  if (!p.produto.isEmpty()) {
    MesaDigitarEnter(pedido->edtProduto, p.produto);
    QVERIFY2(pedido->edtProduto->text().startsWith(p.produto + u" - "_s), qPrintable(MesaMensagens(d)));
    MesaDigitarEnter(pedido->edtQtde, p.qtde);
    QTest::keyClick(pedido->btnAdicionar, Qt::Key_Return);
    Processar();
    QCOMPARE(pedido->DBGrid1->rowCount(), linhas + (p.pizza ? 2 : 1));
  }
  d.Foto(pedido, p.foto);
  QTest::keyClick(pedido, Qt::Key_F6);
  Processar();
  QTRY_VERIFY2(!pedido, qPrintable(d.op->Ultima().texto));
}

// Each job a printer read, decoded, on one line of text for the messages.
QString MesaTrabalhos(const TImpressoraTcp &imp)
{
  QStringList r;
  for (const QStringList &t : imp.TextosTrabalhos())
    r << t.join(u" / "_s);
  return r.join(u"\n---\n"_s);
}

bool MesaContem(const QStringList &linhas, const QString &texto)
{
  return std::any_of(linhas.begin(), linhas.end(), [&](const QString &l) { return l.contains(texto); });
}

QString MesaIdVenda(TDiaLoja &d, const QString &mesa)
{
  return d.Ler(u"SELECT v.idVenda FROM vendas v JOIN qmc q USING (idQmc) WHERE q.codMesaConta = '%1' AND q.tipo = 0"
               " AND v.status = 'A'"_s.arg(mesa));
}

// F6 on the counter sale that the table's closing opened, paid in cash with the amount shown.
QString MesaPagar(TDiaLoja &d, vendas::TfrmVendaBalcao *balcao)
{
  const QString total = balcao->LabelTotal->text();
  ComModais([&] { QTest::keyClick(balcao, Qt::Key_F6); },
            [&](QWidget *m) {
              if (auto *f = qobject_cast<vendas::TfrmFinalizaVendaBalcao *>(m)) {
                Digitar(f->edtValRec[0], total);
                d.Foto(f, u"mesa-pagamento"_s);
                d.op->Responder(IDYES); // "Deseja pagar?"
                QTest::keyClick(f, Qt::Key_Return);
              } else if (auto *dl = qobject_cast<QDialog *>(m)) {
                qWarning("unexpected dialog %s", m->metaObject()->className());
                dl->reject();
              }
            });
  return total;
}

// "Finalizar" on the table: the counter sale, paid; the sale recorded for the evening.
void MesaFechar(TDiaLoja &d, TfrmOcupacao *mapa, const QString &mesa, const QString &esperado)
{
  const QString idVenda = MesaIdVenda(d, mesa);
  QVERIFY2(!idVenda.isEmpty(), qPrintable(mesa));
  QVERIFY(MesaMenu(mapa, mesa, Qt::Key_2));
  auto *balcao = qobject_cast<vendas::TfrmVendaBalcao *>(MDI()->FindForm(u"TfrmVendaBalcao"_s));
  QVERIFY2(balcao, qPrintable(MesaMensagens(d)));
  d.Foto(balcao, u"mesa-fechamento-"_s + mesa);
  QCOMPARE(balcao->LabelTotal->text(), esperado);
  const QString total = MesaPagar(d, balcao);
  QTRY_VERIFY2(d.Ler(u"SELECT status FROM vendas WHERE idVenda = "_s + idVenda) == u"F"_s,
               qPrintable(MesaMensagens(d)));
  const double valor = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(total);
  QCOMPARE(d.Ler(u"SELECT FORMAT(vTotal, 2) FROM vendas WHERE idVenda = "_s + idVenda),
           QString::number(valor, 'f', 2));
  d.vendas << TDiaLoja::TVenda{idVenda, u"MESA"_s, valor, {{u"01"_s, valor}}};
}

// The error log the service keeps in the installation's folder.
QString MesaLogServico(TDiaLoja &d)
{
  QString texto;
  QDir log(QDir(d.home).filePath(u"Log"_s));
  for (const QString &nome : log.entryList({u"Erros*.txt"_s}, QDir::Files, QDir::Name)) {
    QFile f(log.filePath(nome));
    if (f.open(QIODevice::ReadOnly))
      texto += QString::fromUtf8(f.readAll());
  }
  return texto;
}

// What a shop sets up before its first table (the day and the day with faults): the tables, the
// waiter, the kitchen printer of each group, the station's receipt printer, the kitchen service.
void MesaMontarSalao(TDiaLoja &d, TSalaoMesa &s)
{
  QVERIFY(s.cozinha.Porta() && s.bar.Porta() && s.caixa.Porta());

  MesaRegistrarMesas(d, {u"1"_s, u"2"_s});
  if (QTest::currentTestFailed())
    return;
  s.idGarcom = MesaRegistrarGarcom(d, u"CARLOS GARCOM"_s, u"52998224725"_s);
  QVERIFY2(!s.idGarcom.isEmpty(), qPrintable(MesaMensagens(d)));
  MesaImpressoraDoGrupo(d, u"PIZZAS"_s, s.cozinha.Endereco());
  if (QTest::currentTestFailed())
    return;
  MesaImpressoraDoGrupo(d, u"BEBIDAS"_s, s.bar.Endereco());
  if (QTest::currentTestFailed())
    return;
  MesaImpressoraDaEstacao(d, s.caixa.Endereco());
  if (QTest::currentTestFailed())
    return;
  PlanoRestaurante(d);
  if (QTest::currentTestFailed())
    return;
  MesaIniciarServico(d, s);
}

// The hall kept until the day ends; null when setting it up failed.
TSalaoMesa *MesaSalao(TDiaLoja &d)
{
  auto salao = std::make_shared<TSalaoMesa>();
  d.aoEncerrar.push_back([salao]() mutable { salao.reset(); });
  d.recibosDaEstacao = [w = std::weak_ptr<TSalaoMesa>(salao)] {
    const auto s = w.lock();
    return s ? s->caixa.Trabalhos() : QList<QByteArray>();
  };
  MesaMontarSalao(d, *salao);
  return QTest::currentTestFailed() ? nullptr : salao.get();
}

// The first order of a table: the two-flavour pizza and two cans.
TPedidoMesa MesaPrimeiroPedido(TDiaLoja &d, const TSalaoMesa &s, const QString &foto)
{
  TPedidoMesa p;
  p.mesa = u"1"_s;
  p.garcom = s.idGarcom;
  p.pizza = true;
  p.produto = d.idRefri;
  p.qtde = u"2"_s;
  p.foto = foto;
  return p;
}

// The kitchen's ticket holds the pizza with its two halves of four slices and no drink; the bar's
// the cans and no pizza.
void MesaConferirTickets(const QStringList &cozinha, const QStringList &bar, const QString &idRefri)
{
  const QString c = cozinha.join(u" / "_s), b = bar.join(u" / "_s);
  QVERIFY2(MesaContem(cozinha, u" 1,00  PIZZA GRANDE"_s) && MesaContem(cozinha, u" 4 PIZZA CALABRESA"_s) &&
               MesaContem(cozinha, u" 4 PIZZA MUSSARELA"_s),
           qPrintable(c));
  QVERIFY2(MesaContem(cozinha, u"MESA: 1"_s), qPrintable(c));
  QVERIFY2(!MesaContem(cozinha, u"REFRIGERANTE"_s), qPrintable(c));
  // 24 columns: the name runs on to the next line.
  QVERIFY2(MesaContem(bar, u" 2,00  %1-REFRIGERANTE LA"_s.arg(idRefri)) && MesaContem(bar, u"MESA: 1"_s), qPrintable(b));
  QVERIFY2(!MesaContem(bar, u"PIZZA"_s) && !MesaContem(bar, u"CALABRESA"_s), qPrintable(b));
  QVERIFY2(!MesaContem(cozinha, u"REIMPRESSÃO"_s) && !MesaContem(bar, u"REIMPRESSÃO"_s), qPrintable(c + u" | "_s + b));
}

// The second station: a process of this program with an installation of its own on the day's
// database, driven over its standard streams.
class TEstacaoMesa
{
public:
  explicit TEstacaoMesa(TDiaLoja &d)
  {
    QVERIFY(fHome.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kMesaEstacaoVar), d.banco);
    env.insert(u"VZ_HOME"_s, fHome.path());
    // The day's server, whichever it is.
    const TParametrosConexao servidor = ParametrosJornada(d.Servidor(), d.banco);
    env.insert(u"VZ_TEST_DB_HOST"_s, servidor.Host);
    env.insert(u"VZ_TEST_DB_PORT"_s, QString::number(servidor.Porta));
    env.insert(u"VZ_TEST_DB_USER"_s, servidor.Usuario);
    env.insert(u"VZ_TEST_DB_PASSWORD"_s, servidor.Senha);
    fProcesso.setProcessEnvironment(env);
    // Its warnings and a crash's trace in this test's log.
    fProcesso.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    fProcesso.start(QCoreApplication::applicationFilePath(), {u"-vzclass"_s, u"TestDiaSegundaEstacao"_s, u"estacao"_s});
  }
  ~TEstacaoMesa()
  {
    if (fProcesso.state() != QProcess::NotRunning) {
      fProcesso.closeWriteChannel();
      if (!fProcesso.waitForFinished(20000))
        fProcesso.kill();
      fProcesso.waitForFinished(5000);
    }
  }
  QProcess &Processo() { return fProcesso; }
  QString Linha() { return vztest::LinhaDaEstacao(fProcesso, kMesaPrefixo, 180000); }
  void Enviar(const QString &linha)
  {
    fProcesso.write((linha + u'\n').toUtf8());
    fProcesso.waitForBytesWritten();
  }

private:
  QTemporaryDir fHome;
  QProcess fProcesso;
};

} // namespace

void jornada::EtapaMesa(TDiaLoja &dia)
{
  TDiaLoja &d = dia;
  TSalaoMesa *salao = MesaSalao(d);
  if (!salao)
    return;
  TSalaoMesa &s = *salao;

  // The order on the map: each printer gets its own items, once.
  QPointer<TfrmOcupacao> mapa = MesaMapa(d);
  QVERIFY2(mapa, qPrintable(MesaMensagens(d)));
  d.Foto(mapa, u"mesa-mapa"_s);
  TPedidoMesa primeiro = MesaPrimeiroPedido(d, s, u"mesa-pedido"_s);
  MesaPedir(d, mapa, primeiro);
  if (QTest::currentTestFailed())
    return;
  const QString idMesa1 = MesaIdVenda(d, u"1"_s);
  QVERIFY2(!idMesa1.isEmpty(), qPrintable(d.Ler(u"SELECT idVenda, idQmc, status FROM vendas"_s)));
  QTRY_VERIFY_WITH_TIMEOUT(s.cozinha.Trabalhos().size() >= 1 && s.bar.Trabalhos().size() >= 1, 30000);
  QTRY_COMPARE_WITH_TIMEOUT(d.Ler(u"SELECT COUNT(*) FROM impressao_cozinhas"_s), u"0"_s, 30000);
  QCOMPARE(s.cozinha.Trabalhos().size(), 1);
  QCOMPARE(s.bar.Trabalhos().size(), 1);
  MesaConferirTickets(s.cozinha.TextosTrabalhos().first(), s.bar.TextosTrabalhos().first(), d.idRefri);
  if (QTest::currentTestFailed())
    return;

  // The second station: a table of its own with one can, and one can on the first table.
  {
    TEstacaoMesa estacao(d);
    QVERIFY(estacao.Processo().waitForStarted());
    QCOMPARE(estacao.Linha(), u"pronta"_s);
    estacao.Enviar(u"vai %1 %2"_s.arg(d.idRefri, s.idGarcom));
    QCOMPARE(estacao.Linha(), u"ok"_s);
    estacao.Enviar(u"fim"_s);
    QVERIFY(estacao.Processo().waitForFinished(60000));
    QCOMPARE(estacao.Processo().exitStatus(), QProcess::NormalExit);
    QCOMPARE(estacao.Processo().exitCode(), 0);
  }
  const QString idMesa2 = MesaIdVenda(d, u"2"_s);
  QVERIFY2(!idMesa2.isEmpty(), qPrintable(d.Ler(u"SELECT idVenda, idQmc, status FROM vendas"_s)));
  QCOMPARE(MesaIdVenda(d, u"1"_s), idMesa1);
  // The first table holds its two cans and the second station's one, each line once.
  QCOMPARE(d.Ler(u"SELECT FORMAT(SUM(qtde), 0), COUNT(*) FROM itens_vendas WHERE idVenda = %1 AND idProduto = %2"_s
                     .arg(idMesa1, d.idRefri)),
           u"3:2"_s);
  QCOMPARE(d.Ler(u"SELECT FORMAT(SUM(qtde), 0), COUNT(*) FROM itens_vendas WHERE idVenda = %1"_s.arg(idMesa2)), u"1:1"_s);
  // Both on this station's map.
  QVERIFY(mapa);
  MesaAtualizarMapa(mapa);
  for (const QString &mesa : {u"1"_s, u"2"_s}) {
    const QModelIndex i = MesaLadrilho(mapa, mesa);
    QVERIFY2(i.isValid(), qPrintable(mesa));
    QVERIFY2(i.data(ocupacao::TModeloLadrilhos::PapelSituacao).toInt() != 0, qPrintable(mesa));
  }
  d.Foto(mapa, u"mesa-mapa-duas-estacoes"_s);
  // The second station's orders reached the bar, once each; the kitchen had nothing more.
  QTRY_COMPARE_WITH_TIMEOUT(d.Ler(u"SELECT COUNT(*) FROM impressao_cozinhas"_s), u"0"_s, 30000);
  QTRY_COMPARE_WITH_TIMEOUT(s.bar.Trabalhos().size(), 3, 30000);
  QCOMPARE(s.cozinha.Trabalhos().size(), 1);
  const QList<QStringList> bar = s.bar.TextosTrabalhos();
  QVERIFY2(MesaContem(bar.at(1), u"MESA: 2"_s) && MesaContem(bar.at(2), u"MESA: 1"_s), qPrintable(MesaTrabalhos(s.bar)));

  // The pre-bill of the first table: the pizza at the flavours screen's price and the three cans,
  // then its closing at that total.
  const double cheio = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(primeiro.valorPizza) + 3 * 6.0;
  QVERIFY(MesaMenu(mapa, u"1"_s, Qt::Key_9));
  QTRY_VERIFY2_WITH_TIMEOUT(s.caixa.Trabalhos().size() == 1, qPrintable(MesaMensagens(d)), 20000);
  const QStringList previa = s.caixa.TextosTrabalhos().first();
  d.Foto(mapa, u"mesa-previa"_s);
  QVERIFY2(MesaContem(previa, u"CONFERENCIA DE MESA"_s), qPrintable(previa.join(u" / "_s)));
  const auto linhaTotal = std::find_if(previa.begin(), previa.end(), [](const QString &l) { return l.startsWith(u"TOTAL"_s); });
  QVERIFY2(linhaTotal != previa.end(), qPrintable(previa.join(u" / "_s)));
  const QString totalPrevia = linhaTotal->section(u' ', -1);
  QVERIFY2(totalPrevia == QLocale(QLocale::Portuguese, QLocale::Brazil).toString(cheio, 'f', 2),
           qPrintable(previa.join(u" / "_s)));
  MesaFechar(d, mapa, u"1"_s, totalPrevia);
  if (QTest::currentTestFailed())
    return;
  QVERIFY(mapa);
  const QString totalMesa2 = QLocale(QLocale::Portuguese, QLocale::Brazil).toString(6.0, 'f', 2);
  MesaFechar(d, mapa, u"2"_s, totalMesa2);
  if (QTest::currentTestFailed())
    return;
  // The cans: two and one on the first table, one on the second. A pizza takes its slices from
  // each flavour's stock.
  d.estoqueEsperado[d.idRefri] = d.estoqueEsperado.value(d.idRefri, 48) - 4;
  d.estoqueEsperado[d.idCalabresa] = d.estoqueEsperado.value(d.idCalabresa, 0) - 4;
  d.estoqueEsperado[d.idMussarela] = d.estoqueEsperado.value(d.idMussarela, 0) - 4;
  QCOMPARE(d.Ler(u"SELECT GROUP_CONCAT(idProduto, '=', FORMAT(estoque, 0) ORDER BY idProduto) FROM produtos_estoque"
                 " WHERE idProduto IN (%1, %2, %3)"_s.arg(d.idCalabresa, d.idMussarela, d.idRefri)),
           u"%1=%2,%3=%4,%5=%6"_s.arg(d.idCalabresa).arg(d.estoqueEsperado[d.idCalabresa])
               .arg(d.idMussarela).arg(d.estoqueEsperado[d.idMussarela]).arg(d.idRefri).arg(d.estoqueEsperado[d.idRefri]));
}

void jornada::FalhaImpressoraDesligada(TDiaLoja &dia)
{
  TDiaLoja &d = dia;
  TSalaoMesa *salao = MesaSalao(d);
  if (!salao)
    return;
  TSalaoMesa &s = *salao;

  // The kitchen printer off: nothing listens at its address.
  s.cozinha.Fechar();
  const int partidas = s.Partidas();
  QPointer<TfrmOcupacao> mapa = MesaMapa(d);
  QVERIFY2(mapa, qPrintable(MesaMensagens(d)));
  TPedidoMesa pedido = MesaPrimeiroPedido(d, s, u"impressora-pedido"_s);
  MesaPedir(d, mapa, pedido);
  if (QTest::currentTestFailed())
    return;
  // The service fails the pass and starts its worker again, the tickets kept in the queue; two
  // such retries stand for the minute the printer stays off.
  QTRY_VERIFY_WITH_TIMEOUT(s.Partidas() >= partidas + 2, 60000);
  QCOMPARE(d.Ler(u"SELECT COUNT(*), MIN(status) FROM impressao_cozinhas WHERE ip = '%1'"_s.arg(s.cozinha.Endereco())),
           u"1:A"_s);
  QCOMPARE(s.cozinha.Trabalhos().size(), 0);
  QVERIFY2(MesaLogServico(d).contains(u"Imp: %1"_s.arg(int(impEpsonPOS))), qPrintable(MesaLogServico(d)));

  // Back on: each ticket printed once, the queue empty.
  QVERIFY(s.cozinha.Abrir());
  QTRY_COMPARE_WITH_TIMEOUT(d.Ler(u"SELECT COUNT(*) FROM impressao_cozinhas"_s), u"0"_s, 60000);
  QTRY_COMPARE_WITH_TIMEOUT(s.cozinha.Fechadas(), s.cozinha.Conexoes(), 10000);
  QCOMPARE(s.cozinha.Trabalhos().size(), 1);
  QCOMPARE(s.bar.Trabalhos().size(), 1);
  MesaConferirTickets(s.cozinha.TextosTrabalhos().first(), s.bar.TextosTrabalhos().first(), d.idRefri);
  QVERIFY(mapa);
  d.Foto(mapa, u"impressora-mapa"_s);
}

// The second station of the day: run by the table stage as a process of its own, on an
// installation of its own that names the day's database.
class TestDiaSegundaEstacao : public QObject
{
  Q_OBJECT

  static void Responder(const QString &texto) { vztest::ResponderAoTeste(kMesaPrefixo, texto); }

  // Logged in, "pronta"; the order "vai <product> <waiter>": a table of its own with one unit of
  // the product and one more on the first station's table.
  static void Trabalhar(TDiaLoja &d)
  {
    QVERIFY2(Logar(), qPrintable(d.op->Ultima().texto));
    QTRY_VERIFY2(d.principal->Item(u"Ocupacao1"_s)->isEnabled(), qPrintable(MesaMensagens(d)));
    Responder(u"pronta"_s);
    std::string linha;
    QVERIFY(std::getline(std::cin, linha));
    const QStringList ordem = QString::fromStdString(linha).split(u' ');
    QVERIFY2(ordem.size() == 3 && ordem.at(0) == u"vai"_s, linha.c_str());
    QPointer<TfrmOcupacao> mapa = MesaMapa(d);
    QVERIFY2(mapa, qPrintable(MesaMensagens(d)));
    TPedidoMesa propria;
    propria.mesa = u"2"_s;
    propria.garcom = ordem.at(2);
    propria.produto = ordem.at(1);
    propria.qtde = u"1"_s;
    propria.foto = u"mesa-estacao2-pedido"_s;
    MesaPedir(d, mapa, propria);
    if (QTest::currentTestFailed())
      return;
    TPedidoMesa outra = propria;
    outra.mesa = u"1"_s;
    outra.foto = u"mesa-estacao2-acrescimo"_s;
    MesaPedir(d, mapa, outra);
    if (QTest::currentTestFailed())
      return;
    QVERIFY(mapa);
    MesaAtualizarMapa(mapa);
    d.Foto(mapa, u"mesa-estacao2-mapa"_s);
    // The station's program closed as the operator closes it.
    FecharLista(u"TfrmOcupacao"_s);
    d.op->Limpar();
    d.op->Responder(IDYES); // "Deseja encerrar a aplicação?"
    // The closing reminds of the backup: left for the evening.
    bool fechou = false, lembrete = false;
    ComModais([&] { fechou = d.principal->close(); },
              [&](QWidget *m) {
                lembrete |= qobject_cast<TfrmBackup *>(m) != nullptr;
                if (!lembrete)
                  qWarning("unexpected dialog %s", m->metaObject()->className());
                if (auto *dl = qobject_cast<QDialog *>(m))
                  dl->reject();
              });
    QVERIFY(fechou && lembrete);
    QVERIFY2(d.op->Ultima().texto == u"Deseja encerrar a aplicação?"_s, qPrintable(d.op->Ultima().texto));
  }

private slots:
  void estacao()
  {
    const QString banco = qEnvironmentVariable(kMesaEstacaoVar);
    if (banco.isEmpty())
      QSKIP("Runs only as the second station of the day in a shop.");
    TIniFile ini(ArquivoInstalacao());
    vztest::TestDb::EscreverConexaoPadrao(ini, vztest::TestDb::Parametros(banco));
    ini.WriteString(u"Suporte"_s, u"Email"_s, u"suporte@loja.test"_s);
    ini.WriteString(u"Suporte"_s, u"Senha"_s, SenhaSuporte());
    ini.Gravar();

    DialogosRoteiro::Guarda op;
    TDiaLoja d;
    d.home = qEnvironmentVariable("VZ_HOME");
    d.banco = banco;
    d.op = &*op;
    d.prefixoFotos = u"dia-estacao2"_s;
    InstalarAbridorVendaBalcaoQt();
    {
      TDM1 dm;
      d.dm = &dm;
      auto principal = AbrirPrograma(dm);
      d.principal = principal.get();
      if (principal)
        Trabalhar(d);
      Responder(!principal ? u"erro no início: "_s + op->Ultima().texto
                : QTest::currentTestFailed()
                    ? u"erro "_s + op->Textos({u"Mensagem"_s}).join(u" / "_s).replace(u'\n', u' ')
                    : u"ok"_s);
    }
    InstalarAbridorVendaBalcao(nullptr);
    // Until the day's stage has read the answer.
    std::string fim;
    std::getline(std::cin, fim);
  }
};

VZ_TEST(TestDiaSegundaEstacao)
#include "DiaMesa.moc"
