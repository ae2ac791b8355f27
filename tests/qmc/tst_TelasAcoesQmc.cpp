#include "ApoioQmc.h"
#include "monitor/ApoioMonitor.h"
#include "monitors/kitchen/UVRZM.h"
#include "core/Cifra.h"
#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "foundation/OperadorLogado.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "payments/ControleCaixa.h"
#include "platform/db/DataSet.h"
#include "qmc/GerencialQmc.h"
#include "data/qmc/GerencialQmcApoio.h"
#include "qmc/AcessoTelasQmc.h"
#include "qmc/screens/UfrmVendaQmc.h"
#include "qmc/screens/UfrmOcupacao.h"
#include "qmc/screens/UfrmQuantidadeCancelamento.h"
#include "qmc/screens/uFrmAnexarSepararQMC.h"
#include "qmc/screens/uFrmCancelarItemQmc.h"
#include "qmc/screens/uFrmReimprimirItemQmc.h"
#include "qmc/screens/uFrmTransferirMC.h"
#include "sales/screens/AbridorVendaBalcaoQt.h"
#include "sales/screens/UfrmVendaBalcao.h"
#include "platform/ui/RegistroTelas.h"
#include "support/ApoioDados.h"
#include "support/ApoioTelas.h"
#include "support/DialogosRoteiro.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QQueue>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace apoioqmc;

namespace {

// Answers the modal windows that open while a test runs, in order: each answer gets the modal
// window and returns once it has closed it.
class RespostasModaisQmc
{
public:
  RespostasModaisQmc()
  {
    fVez.setInterval(10);
    QObject::connect(&fVez, &QTimer::timeout, [this] {
      QWidget *m = QApplication::activeModalWidget();
      if (!m || !m->isVisible() || fFila.isEmpty() || m == fUltima)
        return;
      fUltima = m;
      fTitulos << m->windowTitle();
      fFila.dequeue()(m);
    });
    fVez.start();
  }
  void Responder(std::function<void(QWidget *)> r) { fFila.enqueue(std::move(r)); }
  // A lookup list: the search typed, then the first row taken (or the list left).
  void Lista(const QString &busca, bool aceitar = true)
  {
    Responder([busca, aceitar](QWidget *m) {
      auto *l = qobject_cast<TlstAuxiliar *>(m);
      QVERIFY(l);
      l->SetFiltro(busca, false);
      l->done(aceitar && l->zrqAuxiliar->RecordCount() > 0 ? QDialog::Accepted : QDialog::Rejected);
    });
  }
  const QStringList &Titulos() const { return fTitulos; }
  int Pendentes() const { return int(fFila.size()); }

private:
  QTimer fVez;
  QQueue<std::function<void(QWidget *)>> fFila;
  QPointer<QWidget> fUltima;
  QStringList fTitulos;
};

void CliqueCelulaQmc(QTableView *g, int linha, int coluna)
{
  QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(linha, coluna)).center());
}

void TeclaQmc(QWidget *w, int tecla)
{
  w->setFocus();
  QTest::keyClick(w, Qt::Key(tecla));
  ApoioTelas::Processar();
}

void FotoQmc(QWidget *w, const QString &nome) { w->grab().save(QDir(vztest::ArtifactDir()).filePath(nome)); }

// A mouse click on the tile with that code of a grid of the occupation map.
void ClicarLadrilhoQmc(QAbstractItemView *g, const QString &codigo)
{
  QAbstractItemModel *m = g->model();
  for (int i = 0; i < m->rowCount(); ++i)
    if (m->index(i, 0).data().toString() == codigo) {
      QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(m->index(i, 0)).center());
      ApoioTelas::Processar();
      return;
    }
  QFAIL(qPrintable(u"sem ladrilho "_s + codigo));
}

// A button pressed with the mouse, once it can be pressed.
void PressionarQmc(QWidget *w)
{
  QVERIFY2(w && w->isEnabled(), w ? qPrintable(w->objectName()) : "sem controle");
  QTest::mouseClick(w, Qt::LeftButton);
  ApoioTelas::Processar();
}

} // namespace

// The transfer screen and the three order dialogs on the screen: loading, marking with the mouse
// and the space key, the lookups and the quantity dialog answered as an operator would, and the
// save read back by a second station.
class TestTelasItensQmc : public QObject
{
  Q_OBJECT
  vztest::TestDb fDb;
  ApoioTelas fTelas;
  QSqlDatabase fOutra;

  QString L(const QString &sql)
  {
    const QString r = Linhas(fOutra, sql);
    fOutra.rollback();
    return r;
  }
  template <class T>
  T *Abrir()
  {
    auto *f = qobject_cast<T *>(fTelas.Mdi().CriaForm<T>());
    ApoioTelas::Processar();
    return f;
  }
  std::shared_ptr<TQmcDto> Mesa(int id)
  {
    GerencialQmc::SetConnector(fTelas.DM().FDConnection());
    auto q = GerencialQmc::GetQmc(id, tpMesa);
    fTelas.DM().FDConnection().rollback();
    return q;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fTelas.Criar(fDb);
    fOutra = AbrirConexao(fDb.Parametros());
    QVERIFY(Cadastros(fOutra));
    QVERIFY(Executar(fOutra, u"UPDATE grupo_produtos SET fabricante = 4, ipImpressora = '10.0.0.9' WHERE idgrupoProduto = 900"_s));
    QVERIFY(Executar(fOutra, u"INSERT INTO plano_vendas (idPlanoVenda, nome, codTipoPgEnt, codTipoPgPar) VALUES (1, 'Restaurante', 'DI', 'DI')"_s));
    QVERIFY(fOutra.commit());
  }
  // Table 5 with 20 × "Refrigerante" (UN) at 2 and 1 × "Calabresa" at 30, and a service item;
  // 6 free; 7 attached to 5.
  void init()
  {
    QVERIFY(Executar(fOutra, u"DELETE FROM impressao_cozinhas"_s));
    QVERIFY(Limpar(fOutra));
    QVERIFY(Qmc(fOutra, 5, 0) && Qmc(fOutra, 6, 0) && Qmc(fOutra, 7, 0, 5));
    QVERIFY(Venda(fOutra, 700, 5, u"A"_s) && ItemVenda(fOutra, 700, 1, 7, u"20"_s, u"2"_s, 0, u"un = 'UN'; tipo = 'P'"_s) &&
            ItemVenda(fOutra, 700, 2, 20, u"1"_s, u"30"_s, 0, u"un = 'UN'; tipo = 'P'"_s) &&
            ItemVenda(fOutra, 700, 3, 21, u"1"_s, u"5"_s, 0, u"un = 'UN'; tipo = 'S'"_s) && fOutra.commit());
    SetConfig(u"VRZM"_s, u"PlanoVendasPadrao"_s, u"1"_s, fOutra, false);
    QVERIFY(fOutra.commit());
    fTelas.AbrirJanela();
  }
  void cleanup()
  {
    fTelas.FecharJanela();
    DialogosRoteiro::Desinstalar();
  }
  void cleanupTestCase()
  {
    fTelas.Destruir();
    qmc::ConexaoDaClasse() = QSqlDatabase();
    FecharConexao(fOutra);
  }

  // The destination chosen in the lookup as the screen opens, a row marked by a click on its mark
  // and by the space key, and the transfer: the attendant asked, the rows moved, the screen closed.
  void transferir()
  {
    DialogosRoteiro::Guarda op;
    RespostasModaisQmc modais;
    modais.Lista(u"6"_s);
    QPointer<TfrmTransferirMC> f = Abrir<TfrmTransferirMC>();
    QVERIFY(f);
    f->Execute(Mesa(5));
    QCOMPARE(modais.Titulos(), QStringList{u"Lista auxiliar de QMC"_s});
    QCOMPARE(f->lblOrigem->text(), u"5"_s);
    QCOMPARE(f->lblDestino->text(), u"6"_s);
    QTableView *g = f->Grade();
    QCOMPARE(g->model()->rowCount(), 3);
    CliqueCelulaQmc(g, 0, 1);
    QCOMPARE(g->model()->index(0, 0).data().toString(), u"20,00"_s);
    g->setCurrentIndex(g->model()->index(2, 3));
    TeclaQmc(g, Qt::Key_Space);
    QVERIFY(f->Transferencia().Linhas().at(2).Transferir);
    TeclaQmc(g, Qt::Key_Space);
    QVERIFY(!f->Transferencia().Linhas().at(2).Transferir);
    FotoQmc(f, u"transferir.png"_s);

    op->Responder(IDYES);
    modais.Lista(u"Rui"_s);
    f->btnTransferir->click();
    ApoioTelas::Processar();
    QVERIFY(!f);
    QCOMPARE(modais.Titulos().last(), u"Lista auxiliar de Garçons"_s);
    QCOMPARE(L(u"SELECT GROUP_CONCAT(idItem, ':', CAST(qtde AS DOUBLE), ':', cancelado ORDER BY idItem) FROM itens_vendas WHERE idVenda = 700"_s),
             u"1:0:S,2:1:N,3:1:N"_s);
    QCOMPARE(L(u"SELECT CONCAT(v.idVendedor, ':', i.idProduto, 'x', CAST(i.qtde AS DOUBLE)) FROM vendas v JOIN itens_vendas i"
               " ON i.idVenda = v.idVenda WHERE v.idQmc = 6"_s),
             u"30:7x20"_s);
  }

  // Attach and separate: the search ("abc" asks again), the space key, and the save.
  void anexarSeparar()
  {
    DialogosRoteiro::Guarda op;
    QPointer<TfrmAnexarSepararQMC> f = Abrir<TfrmAnexarSepararQMC>();
    f->Execute(Mesa(5));
    QCOMPARE(f->Linhas().size(), 2);
    FotoQmc(f, u"anexar_separar.png"_s);
    op->Responder(u"abc"_s);
    op->Responder(u"7"_s);
    TeclaQmc(f->Grade(), Qt::Key_F3);
    QCOMPARE(f->Grade()->currentIndex().row(), 1);
    TeclaQmc(f->Grade(), Qt::Key_Space);
    QVERIFY(!f->Linhas().at(1).Anexada);
    op->Responder(IDYES);
    f->BtnOk->click();
    ApoioTelas::Processar();
    QVERIFY(!f);
    QCOMPARE(L(u"SELECT COALESCE(anexadaA, 'NULL') FROM qmc WHERE idQmc = 7"_s), u"NULL"_s);
  }

  // Item cancel: a click opens the quantity dialog; "1,5" typed for a "UN" item reads 15; the save
  // returns that part of the item.
  void cancelarItem()
  {
    DialogosRoteiro::Guarda op;
    RespostasModaisQmc modais;
    QPointer<TfrmCancelarItemQmc> f = Abrir<TfrmCancelarItemQmc>();
    f->Execute(Mesa(5));
    QCOMPARE(f->Linhas().size(), 3);
    QString produto;
    modais.Responder([&produto](QWidget *m) {
      auto *d = qobject_cast<TfrmQuantidadeCancelamento *>(m);
      QVERIFY(d);
      produto = d->lblProduto->text();
      d->edtQtde->clear();
      QTest::keyClicks(d->edtQtde, u"1,5"_s);
      FotoQmc(d, u"quantidade.png"_s);
      d->BtnOk->click();
    });
    CliqueCelulaQmc(f->Grade(), 0, 2);
    QCOMPARE(produto, u"[1] Refrigerante"_s);
    QCOMPARE(f->Linhas().at(0).QuantidadeCancelada, Currency::FromInt(15));
    QVERIFY(f->Linhas().at(0).Cancelar);
    FotoQmc(f, u"cancelar_item.png"_s);
    op->Responder(IDYES);
    f->BtnCancel->click();
    ApoioTelas::Processar();
    QVERIFY(!f);
    QCOMPARE(L(u"SELECT CAST(qtde AS DOUBLE) FROM itens_vendas WHERE idVenda = 700 AND idItem = 1"_s), u"5"_s);
  }

  // Reprint: the service item is not offered; the marked product gets a ticket.
  void reimprimir()
  {
    DialogosRoteiro::Guarda op;
    QPointer<TfrmReimprimirItemQmc> f = Abrir<TfrmReimprimirItemQmc>();
    f->Execute(Mesa(5));
    QCOMPARE(f->Linhas().size(), 2);
    CliqueCelulaQmc(f->Grade(), 1, 0);
    QVERIFY(f->Linhas().at(1).Reimprimir);
    FotoQmc(f, u"reimprimir.png"_s);
    f->btnReimprimir->click();
    ApoioTelas::Processar();
    QVERIFY(!f);
    QCOMPARE(L(u"SELECT COUNT(*) FROM impressao_cozinhas"_s), u"1"_s);
  }
};

// The table and card actions run from the occupation map: the register check, the password, the
// refusals, the cancel with its reason, the customer and waiter choice, and the pre-bill that
// leaves nothing behind.
class TestAcoesOcupacao : public QObject
{
  Q_OBJECT
  vztest::TestDb fDb;
  ApoioTelas fTelas;
  QSqlDatabase fOutra;
  QList<TAberturaVendaQmc> fVendas;
  TAbrirVendaQmc fAbrirVendaReal;

  QString L(const QString &sql)
  {
    const QString r = Linhas(fOutra, sql);
    fOutra.rollback();
    return r;
  }
  void Config(const QString &grupo, const QString &chave, const QString &valor)
  {
    SetConfig(grupo, chave, valor, fOutra, false);
    QVERIFY(fOutra.commit());
  }
  TfrmOcupacao *Mapa()
  {
    auto *f = qobject_cast<TfrmOcupacao *>(fTelas.Mdi().CriaForm<TfrmOcupacao>());
    ApoioTelas::Processar();
    return f;
  }
  // The tab's digit key, then a click on the tile.
  static void Escolher(TfrmOcupacao *f, int aba, const QString &codigo)
  {
    TeclaQmc(f->PageControl1, Qt::Key_1 + aba);
    ClicarLadrilhoQmc(f->Grade(aba), codigo);
  }
  // The action's button on the tab.
  static void Botao(TfrmOcupacao *f, const QString &nome) { PressionarQmc(f->findChild<QToolButton *>(nome)); }
  // The item of the tab's popup menu, opened with Enter on the grid and clicked.
  static void Menu(TfrmOcupacao *f, int aba, const QString &item)
  {
    QMenu *menu = aba == 0 ? f->pmMesas : aba == 1 ? f->pmCartao : f->pmDeliverys;
    TGradeOcupacao *g = f->Grade(aba);
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Return);
    QVERIFY(menu->isVisible());
    QAction *a = menu->findChild<QAction *>(item);
    QVERIFY2(a && a->isEnabled(), qPrintable(item));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
    ApoioTelas::Processar();
  }
  QString Vendas() { return L(u"SELECT GROUP_CONCAT(idVenda, status, COALESCE(idCliente, '-'), COALESCE(idVendedor, '-')"
                              " ORDER BY idVenda) FROM vendas"_s); }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fTelas.Criar(fDb);
    fOutra = AbrirConexao(fDb.Parametros());
    QVERIFY(Cadastros(fOutra));
    QVERIFY(Executar(fOutra, u"INSERT INTO caixas (idCaixa, tipo, descricao) VALUES (1, 'C', 'CAIXA 1')"
                             " ON DUPLICATE KEY UPDATE descricao = 'CAIXA 1'"_s));
    QVERIFY(Executar(fOutra, u"INSERT INTO acesso_operadores (idOperador, login, nomeExibicao) VALUES (4, 'ana', 'Ana'), (5, 'bia', 'Bia')"
                             " ON DUPLICATE KEY UPDATE login = VALUES(login)"_s));
    QVERIFY(fOutra.commit());
    IdOperadorLogado = u"4"_s;
    IdCaixaEstacao = 1;
  }
  // Tables 1 open (waiter 30), 2 in bill check, 3 open without waiter; cards 11 open.
  void init()
  {
    QVERIFY(Limpar(fOutra));
    QVERIFY(Executar(fOutra, u"DELETE FROM configuracoes WHERE grupo = 'InfoGeral'"_s));
    QVERIFY(Executar(fOutra, u"DELETE FROM entrada_operadores"_s));
    QVERIFY(Qmc(fOutra, 1, 0) && Qmc(fOutra, 2, 0) && Qmc(fOutra, 3, 0) && Qmc(fOutra, 11, 1));
    QVERIFY(Venda(fOutra, 101, 1, u"A"_s) && ItemVenda(fOutra, 101, 1, 7, u"1"_s, u"10"_s));
    QVERIFY(Venda(fOutra, 102, 2, u"V"_s) && ItemVenda(fOutra, 102, 1, 7, u"1"_s, u"10"_s));
    QVERIFY(Venda(fOutra, 103, 3, u"A"_s) && ItemVenda(fOutra, 103, 1, 7, u"1"_s, u"10"_s));
    QVERIFY(Executar(fOutra, u"UPDATE vendas SET idVendedor = NULL WHERE idVenda = 103"_s));
    QVERIFY(Venda(fOutra, 111, 11, u"A"_s) && ItemVenda(fOutra, 111, 1, 7, u"1"_s, u"10"_s));
    QVERIFY(fOutra.commit());
    TControleCaixa::ResetInstanceForTests();
    fVendas.clear();
    fAbrirVendaReal = InstalarAbrirVendaQmc([this](const TAberturaVendaQmc &a) { fVendas << a; });
    fTelas.AbrirJanela();
  }
  void cleanup()
  {
    fTelas.FecharJanela();
    InstalarAbrirVendaQmc(std::move(fAbrirVendaReal));
    DialogosRoteiro::Desinstalar();
    TControleCaixa::ResetInstanceForTests();
  }
  void cleanupTestCase()
  {
    fTelas.Destruir();
    qmc::ConexaoDaClasse() = QSqlDatabase();
    FecharConexao(fOutra);
  }

  // With the station's register closed, Vender stops after the register's own warning, while
  // Conferência still runs and is committed.
  void caixaFechado()
  {
    Config(u"InfoGeral"_s, u"ControleDoCaixa"_s, u"True"_s);
    DialogosRoteiro::Guarda op;
    TfrmOcupacao *f = Mapa();
    Escolher(f, 0, u"1"_s);
    Botao(f, u"sbVenderMesa"_s);
    QVERIFY(fVendas.isEmpty());
    QVERIFY2(op->Ultima().texto.contains(u"está fechado"_s), qPrintable(op->Ultima().texto));
    Escolher(f, 0, u"1"_s);
    Botao(f, u"sbConferenciaMesa"_s);
    QCOMPARE(L(u"SELECT status FROM vendas WHERE idVenda = 101"_s), u"V"_s);
  }

  // Refusals of the map: a wrong password ends the action with "Senha errada." alone; Vender on a
  // pre-billed table is refused; a waiter is chosen once.
  void recusasNoMapa()
  {
    Config(u"InfoGeral"_s, u"SenhaDesconto"_s, Criptografar(u"4821"_s, ChaveCifra(), 2));
    DialogosRoteiro::Guarda op;
    TfrmOcupacao *f = Mapa();
    Escolher(f, 0, u"2"_s);
    op->Responder(u"1111"_s);
    Botao(f, u"sbTransferirMesa"_s);
    QCOMPARE(op->Textos({u"Mensagem"_s}), QStringList{u"Senha errada."_s});
    QVERIFY(!fTelas.Mdi().FindForm<TfrmTransferirMC>());
    op->Limpar();
    Botao(f, u"sbVenderMesa"_s);
    QCOMPARE(op->Ultima().texto, u"Não é possível Vender itens para uma mesa que esteja Conferida."_s);
    Escolher(f, 0, u"1"_s);
    Menu(f, 0, u"miSelecionarGarcomMesa"_s);
    QCOMPARE(op->Ultima().texto, u"Não é possível alterar o garçom da mesa."_s);
    Escolher(f, 0, u"1"_s);
    Botao(f, u"sbVenderMesa"_s);
    QCOMPARE(fVendas.size(), 1);
    QCOMPARE(fVendas.first().Qmc->Id(), 1);
    // The program's own opener: the order sale screen for that table.
    InstalarAbrirVendaQmc(fAbrirVendaReal);
    Botao(f, u"sbVenderMesa"_s);
    ApoioTelas::Processar();
    QVERIFY(fTelas.Mdi().FindForm<TfrmVendaQmc>());
  }

  // Another station pre-bills the table after the map loaded it: the action works on the order as
  // loaded until the map marks it to be read again (bAtualizarQmc), and then it is refused.
  void pedidoRelido()
  {
    DialogosRoteiro::Guarda op;
    TfrmOcupacao *f = Mapa();
    Escolher(f, 0, u"1"_s);
    QVERIFY(Executar(fOutra, u"UPDATE vendas SET status = 'V' WHERE idVenda = 101"_s) && fOutra.commit());
    f->bAtualizarQmc = false;
    Botao(f, u"sbVenderMesa"_s);
    QCOMPARE(fVendas.size(), 1);
    f->bAtualizarQmc = true;
    Botao(f, u"sbVenderMesa"_s);
    QCOMPARE(fVendas.size(), 1);
    QCOMPARE(op->Ultima().texto, u"Não é possível Vender itens para uma mesa que esteja Conferida."_s);
  }

  // Cancelling a table asks for a reason until one is typed; a card asks none.
  void cancelar()
  {
    Config(u"InfoGeral"_s, u"InformarMotivoCancelamento"_s, u"True"_s);
    DialogosRoteiro::Guarda op;
    TfrmOcupacao *f = Mapa();
    Escolher(f, 0, u"1"_s);
    op->Responder(IDYES);
    op->Responder(QString());
    op->Responder(QString());
    op->Responder(u"cliente saiu"_s);
    Menu(f, 0, u"miCancelarMesa"_s);
    QCOMPARE(op->Chamadas(u"InputTexto"_s).size(), 3);
    QCOMPARE(op->Chamadas(u"InputTexto"_s).first().titulo, u"Observação do Cancelamento"_s);
    QCOMPARE(L(u"SELECT CONCAT(status, ':', motivoCancelamento) FROM vendas WHERE idVenda = 101"_s), u"C:cliente saiu"_s);
    op->Limpar();
    Escolher(f, 1, u"11"_s);
    op->Responder(IDYES);
    Menu(f, 1, u"miCancelarCartao"_s);
    QCOMPARE(op->Textos({u"Mensagem"_s}), QStringList{u"Deseja cancelar o cartão?"_s});
    QVERIFY(op->Chamadas(u"InputTexto"_s).isEmpty());
    QCOMPARE(L(u"SELECT status FROM vendas WHERE idVenda = 111"_s), u"C"_s);
  }

  // The customer "NENHUM" stores no customer; a waiter for a table without one is stored.
  void clienteEGarcom()
  {
    DialogosRoteiro::Guarda op;
    RespostasModaisQmc modais;
    TfrmOcupacao *f = Mapa();
    Escolher(f, 0, u"1"_s);
    modais.Lista(u"NENHUM"_s);
    Menu(f, 0, u"miSelecionarClienteMesa"_s);
    QCOMPARE(modais.Titulos(), QStringList{u"Lista auxiliar de Clientes"_s});
    QCOMPARE(L(u"SELECT CONCAT(COALESCE(idCliente, 'NULL'), ':', razaoSocial) FROM vendas WHERE idVenda = 101"_s), u"NULL:"_s);
    QCOMPARE(f->DetalheMesas.lCliente->text(), QString());
    Escolher(f, 0, u"3"_s);
    modais.Lista(u"Rui"_s);
    Menu(f, 0, u"miSelecionarGarcomMesa"_s);
    QCOMPARE(L(u"SELECT idVendedor FROM vendas WHERE idVenda = 103"_s), u"30"_s);
    QVERIFY(op->Chamadas(u"Mensagem"_s).isEmpty());
  }

  // The pre-bill changes nothing in the database; Finalizar on a table with nothing to pay
  // reports it as not occupied.
  void previaEFinalizar()
  {
    QVERIFY(Executar(fOutra, u"INSERT INTO contas (idConta, tpOrigem, idOrigem, tipo, status, codTipoPg, valor, dtLancamento, codContasCaixa)"
                             " VALUES (1, 'VEN', 103, 'C', 'A', 'DI', 10.00, '2026-03-01 20:00:00', NULL)"_s) &&
            fOutra.commit());
    DialogosRoteiro::Guarda op;
    TfrmOcupacao *f = Mapa();
    Escolher(f, 0, u"1"_s);
    // Another station adds an item after the map loaded: the pre-bill of the order read again
    // charges it, and the tile shows that total without a reload of the map.
    QVERIFY(ItemVenda(fOutra, 101, 2, 7, u"1"_s, u"5"_s) && fOutra.commit());
    const QString antes = Vendas();
    f->bAtualizarQmc = true;
    Menu(f, 0, u"miPreviaMesa"_s);
    QCOMPARE(Vendas(), antes);
    const ocupacao::TLadrilho *mesa = f->LadrilhoAtual();
    QVERIFY(mesa);
    QCOMPARE(mesa->Codigo, u"1"_s);
    QCOMPARE(mesa->Valor, Currency::FromInt(15));
    Escolher(f, 0, u"3"_s);
    Botao(f, u"sbFinalizarMesa"_s);
    QCOMPARE(op->Ultima().texto, u"A mesa 3 não está ocupada."_s);
  }
};


// A table served from the occupation map as the staff do it, every step through the map's own
// buttons, keys and popup menu: Vender opens the sale, whose items reach the kitchen printer;
// Transferir moves an item to another table; Conferência pre-bills; Finalizar closes the table
// into the counter sale.
class TestMesaPeloMapa : public QObject
{
  Q_OBJECT
  vztest::TestDb fDb;
  ApoioTelas fTelas;
  QSqlDatabase fOutra;

  QString L(const QString &sql)
  {
    const QString r = Linhas(fOutra, sql);
    fOutra.rollback();
    return r;
  }
  // Enter on the grid opens its popup; the item's digit runs it.
  static void PeloMenu(TGradeOcupacao *g, QMenu *menu, Qt::Key digito)
  {
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Return);
    QVERIFY(menu->isVisible());
    QTest::keyClick(menu, digito);
    ApoioTelas::Processar();
    QVERIFY(!menu->isVisible());
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fTelas.Criar(fDb);
    fOutra = AbrirConexao(fDb.Parametros());
    QVERIFY(Cadastros(fOutra));
    const QStringList sql{
        u"UPDATE produtos SET un = 'UN', valVenda = 6.00, tpManufatura = 'T', tipoProd = 0, cstICMS = '102'"
        " WHERE idProduto IN (7, 20)"_s,
        u"UPDATE produtos SET valVenda = 30.00 WHERE idProduto = 20"_s,
        u"UPDATE grupo_produtos SET tipo = 'P', SubTipo = '00', tpFracionado = 'N' WHERE idgrupoProduto = 900"_s,
        u"INSERT IGNORE INTO estoque (idEstoque, status, descricao) VALUES (1, 'A', 'Loja')"_s,
        u"INSERT INTO produtos_estoque (idProduto, estoque) VALUES (7, 100), (20, 100)"
        " ON DUPLICATE KEY UPDATE estoque = VALUES(estoque)"_s,
        u"INSERT INTO plano_vendas (idPlanoVenda, nome, codTipoPgEnt, codTipoPgPar) VALUES (1, 'Restaurante', 'DI', 'DI')"_s,
    };
    for (const QString &c : sql)
      QVERIFY2(Executar(fOutra, c), qPrintable(c));
    QVERIFY(fOutra.commit());
    SetConfig(u"InfoGeral"_s, u"idEstoquePadraoVenda"_s, u"1"_s, fOutra, false);
    QVERIFY(fOutra.commit());
    IdOperadorLogado = u"1"_s;
    IdCaixaEstacao = 1;
    InstalarAbridorVendaBalcaoQt();
  }
  void cleanupTestCase()
  {
    InstalarAbridorVendaBalcao(nullptr);
    TControleCaixa::ResetInstanceForTests();
    fTelas.Destruir();
    qmc::ConexaoDaClasse() = QSqlDatabase();
    FecharConexao(fOutra);
  }
  void init()
  {
    QVERIFY(Executar(fOutra, u"DELETE FROM impressao_cozinhas"_s));
    QVERIFY(Limpar(fOutra));
    QVERIFY(Qmc(fOutra, 3, 0) && Qmc(fOutra, 4, 0) && fOutra.commit());
    SetConfig(u"VRZM"_s, u"PlanoVendasPadrao"_s, u"1"_s, fOutra, false);
    QVERIFY(fOutra.commit());
    fTelas.AbrirJanela();
  }
  void cleanup()
  {
    fTelas.FecharJanela();
    DialogosRoteiro::Desinstalar();
  }

  void mesaDoInicioAoFim()
  {
    TImpressoraTcp cozinha;
    QVERIFY(cozinha.Porta());
    QVERIFY(Executar(fOutra, u"UPDATE grupo_produtos SET fabricante = 4, ipImpressora = '%1' WHERE idgrupoProduto = 900"_s
                                 .arg(cozinha.Endereco())) &&
            fOutra.commit());
    DialogosRoteiro::Guarda op;
    RespostasModaisQmc modais;
    QPointer<TfrmOcupacao> mapa = qobject_cast<TfrmOcupacao *>(AbrirTela(u"TfrmOcupacao"_s));
    ApoioTelas::Processar();
    QVERIFY(mapa);

    // Vender: table 3 chosen with the mouse, the popup opened with Enter, "1" pressed.
    ClicarLadrilhoQmc(mapa->dbcgMesas, u"3"_s);
    PeloMenu(mapa->dbcgMesas, mapa->pmMesas, Qt::Key_1);
    QPointer<TfrmVendaQmc> venda = qobject_cast<TfrmVendaQmc *>(fTelas.Mdi().FindForm(u"TfrmVendaQmc"_s));
    QVERIFY2(venda, qPrintable(op->Ultima().texto));
    const auto digitar = [](QWidget *w, const QString &texto) {
      w->setFocus();
      if (auto *e = qobject_cast<QLineEdit *>(w))
        e->clear();
      QTest::keyClicks(w, texto);
      QTest::keyClick(w, Qt::Key_Return);
      ApoioTelas::Processar();
    };
    if (venda->edtGarcom->isEnabled())
      digitar(venda->edtGarcom, u"30"_s);
    // Enter in the quantity leads to "Adicionar", and Enter there adds the line.
    digitar(venda->edtProduto, u"7"_s);
    QVERIFY2(venda->edtProduto->text().startsWith(u"7 - "_s),
             qPrintable(venda->edtProduto->text() + u" | "_s + op->Textos({u"Mensagem"_s}).join(u" | "_s)));
    digitar(venda->edtQtde, u"2"_s);
    QCOMPARE(QApplication::focusWidget(), venda->btnAdicionar);
    QTest::keyClick(venda->btnAdicionar, Qt::Key_Return);
    ApoioTelas::Processar();
    QCOMPARE(venda->DBGrid1->rowCount(), 1);
    digitar(venda->edtProduto, u"20"_s);
    digitar(venda->edtQtde, u"1"_s);
    QTest::keyClick(venda->btnAdicionar, Qt::Key_Enter);
    ApoioTelas::Processar();
    QCOMPARE(venda->DBGrid1->rowCount(), 2);
    QTest::keyClick(venda, Qt::Key_F6);
    ApoioTelas::Processar();
    QVERIFY2(!venda, qPrintable(op->Ultima().texto));
    QCOMPARE(L(u"SELECT GROUP_CONCAT(i.idProduto, 'x', CAST(i.qtde AS DOUBLE) ORDER BY i.idItem) FROM itens_vendas i"
               " JOIN vendas v ON v.idVenda = i.idVenda WHERE v.idQmc = 3 AND v.status = 'A'"_s),
             u"7x2,20x1"_s);

    // The kitchen service prints the queue on the kitchen printer.
    {
      TVRZM servico;
      servico.SetConector(fDb.Parametros());
      servico.SetIntervalo(3600000);
      servico.Iniciar();
      servico.ExecutarCiclo();
      QTRY_COMPARE(cozinha.Fechadas(), 1);
      servico.Parar();
    }
    const QStringList ticket = SemBrancos(cozinha.Textos());
    QVERIFY2(ticket.contains(u"MESA: 3"_s), qPrintable(ticket.join(u'\n')));
    QVERIFY2(ticket.filter(u"REFRIGERANTE"_s, Qt::CaseInsensitive).size() == 1, qPrintable(ticket.join(u'\n')));
    QVERIFY2(ticket.filter(u"CALABRESA"_s, Qt::CaseInsensitive).size() == 1, qPrintable(ticket.join(u'\n')));
    QCOMPARE(L(u"SELECT COUNT(*) FROM impressao_cozinhas"_s), u"0"_s);

    // Transferir by its button: table 4 chosen in the lookup, the second line marked with Space.
    QVERIFY(mapa);
    ClicarLadrilhoQmc(mapa->dbcgMesas, u"3"_s);
    modais.Lista(u"4"_s);
    PressionarQmc(mapa->findChild<QToolButton *>(u"sbTransferirMesa"_s));
    QPointer<TfrmTransferirMC> transf = qobject_cast<TfrmTransferirMC *>(fTelas.Mdi().FindForm(u"TfrmTransferirMC"_s));
    QVERIFY2(transf, qPrintable(op->Ultima().texto));
    QCOMPARE(transf->lblOrigem->text(), u"3"_s);
    QCOMPARE(transf->lblDestino->text(), u"4"_s);
    QTableView *g = transf->Grade();
    g->setFocus();
    g->setCurrentIndex(g->model()->index(1, 3));
    TeclaQmc(g, Qt::Key_Space);
    op->Responder(IDYES);
    modais.Lista(u"Rui"_s);
    PressionarQmc(transf->btnTransferir);
    QVERIFY(!transf);
    QCOMPARE(L(u"SELECT GROUP_CONCAT(i.idProduto ORDER BY i.idItem) FROM itens_vendas i JOIN vendas v ON v.idVenda = i.idVenda"
               " WHERE v.idQmc = 4 AND i.cancelado = 'N'"_s),
             u"20"_s);

    // Conferência by its button: the table is pre-billed and the button turns to "Reabrir".
    QVERIFY(mapa);
    PressionarQmc(mapa->btnLocalizar);
    ClicarLadrilhoQmc(mapa->dbcgMesas, u"3"_s);
    PressionarQmc(mapa->findChild<QToolButton *>(u"sbConferenciaMesa"_s));
    QCOMPARE(L(u"SELECT status FROM vendas WHERE idQmc = 3 AND status <> 'C'"_s), u"V"_s);
    ClicarLadrilhoQmc(mapa->dbcgMesas, u"3"_s);
    QCOMPARE(mapa->findChild<QToolButton *>(u"sbConferenciaMesa"_s)->text(), u"Reabrir"_s);

    // Finalizar by the popup's "2": the table goes to the counter sale with its lines.
    PeloMenu(mapa->dbcgMesas, mapa->pmMesas, Qt::Key_2);
    auto *balcao = qobject_cast<vendas::TfrmVendaBalcao *>(fTelas.Mdi().FindForm(u"TfrmVendaBalcao"_s));
    QVERIFY2(balcao, qPrintable(op->Ultima().texto));
    QCOMPARE(balcao->IdQmc(), 3);
    QCOMPARE(balcao->dbcgItens->rowCount(), 1);
  }

  // The settings saved on the same station while a take-away order is being typed: the order
  // screen stays with its line, and the deliveries tab still sells.
  void configuracoesSalvasComPedidoAberto()
  {
    QVERIFY(Qmc(fOutra, 60, 3) && Executar(fOutra, u"INSERT IGNORE INTO caixas (idCaixa, tipo, descricao) VALUES"
                                                    " (1, 'C', 'CAIXA 1'), (2, 'C', 'CAIXA 2')"_s) &&
            fOutra.commit());
    DialogosRoteiro::Guarda op;
    QPointer<TfrmOcupacao> mapa = qobject_cast<TfrmOcupacao *>(AbrirTela(u"TfrmOcupacao"_s));
    ApoioTelas::Processar();
    QVERIFY(mapa);
    QTest::keyClick(mapa->PageControl1, Qt::Key_3);
    ApoioTelas::Processar();
    TeclaQmc(mapa->dbcgDeliverys, Qt::Key_P);
    ClicarLadrilhoQmc(mapa->dbcgDeliverys, u"N.Delivery"_s);
    PressionarQmc(mapa->findChild<QToolButton *>(u"sbVenderDelivery"_s));
    QPointer<TfrmVendaQmc> venda = qobject_cast<TfrmVendaQmc *>(fTelas.Mdi().FindForm(u"TfrmVendaQmc"_s));
    QVERIFY2(venda, qPrintable(op->Ultima().texto));
    // The customer first: the order's lines come after it.
    if (!venda->edtProduto->isEnabled()) {
      venda->edtCliente->setFocus();
      QTest::keyClicks(venda->edtCliente, u"31"_s);
      QTest::keyClick(venda->edtCliente, Qt::Key_Return);
      ApoioTelas::Processar();
    }
    QVERIFY2(venda->edtProduto->isEnabled(), qPrintable(op->Textos({u"Mensagem"_s}).join(u" | "_s)));
    venda->edtProduto->setFocus();
    QTest::keyClicks(venda->edtProduto, u"7"_s);
    QTest::keyClick(venda->edtProduto, Qt::Key_Return);
    QVERIFY2(venda->edtProduto->text().startsWith(u"7 - "_s), qPrintable(op->Textos({u"Mensagem"_s}).join(u" | "_s)));
    QTest::keyClick(venda->edtQtde, Qt::Key_Return);
    QTest::keyClick(venda->btnAdicionar, Qt::Key_Return);
    ApoioTelas::Processar();
    QCOMPARE(venda->DBGrid1->rowCount(), 1);

    QPointer<QWidget> config = AbrirTela(u"TfrmConfiguracoesLivres"_s);
    ApoioTelas::Processar();
    QVERIFY(config);
    auto *caixa = config->findChild<QComboBox *>(u"cbCaixa"_s);
    QVERIFY(caixa);
    caixa->setCurrentIndex(1);
    QTest::mouseClick(config->findChild<QPushButton *>(u"BtnOk"_s), Qt::LeftButton);
    ApoioTelas::Processar();
    QVERIFY2(!config, qPrintable(op->Ultima().texto));

    QVERIFY2(venda, "a tela do pedido fechou");
    QCOMPARE(venda->DBGrid1->rowCount(), 1);
    QVERIFY(mapa);
    PressionarQmc(mapa->findChild<QToolButton *>(u"sbVenderDelivery"_s));
    QCOMPARE(qobject_cast<TfrmVendaQmc *>(fTelas.Mdi().FindForm(u"TfrmVendaQmc"_s)), venda.data());
    QCOMPARE(venda->DBGrid1->rowCount(), 1);
  }
};

VZ_TEST(TestTelasItensQmc)
VZ_TEST(TestAcoesOcupacao)
VZ_TEST(TestMesaPeloMapa)
#include "tst_TelasAcoesQmc.moc"
