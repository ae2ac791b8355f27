#include "ApoioQmc.h"
#include "foundation/Cifra.h"
#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "foundation/OperadorLogado.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "payments/ControleCaixa.h"
#include "platform/db/DataSet.h"
#include "qmc/GerencialQmc.h"
#include "qmc/GerencialQmcApoio.h"
#include "qmc/screens/AcessoTelasQmc.h"
#include "qmc/screens/UfrmVendaQmc.h"
#include "qmc/screens/UfrmOcupacao.h"
#include "qmc/screens/UfrmQuantidadeCancelamento.h"
#include "qmc/screens/uFrmAnexarSepararQMC.h"
#include "qmc/screens/uFrmCancelarItemQmc.h"
#include "qmc/screens/uFrmReimprimirItemQmc.h"
#include "qmc/screens/uFrmTransferirMC.h"
#include "support/ApoioDados.h"
#include "support/ApoioTelas.h"
#include "support/DialogosRoteiro.h"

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
  static void Escolher(TfrmOcupacao *f, int aba, const QString &codigo)
  {
    f->SelecionarAba(aba);
    QAbstractItemModel *m = f->Grade(aba)->model();
    for (int i = 0; i < m->rowCount(); ++i)
      if (m->index(i, 0).data().toString() == codigo) {
        f->Grade(aba)->setCurrentIndex(m->index(i, 0));
        return;
      }
    QFAIL("tile not found");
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
    f->actVenderMesaExecute();
    QVERIFY(fVendas.isEmpty());
    QVERIFY2(op->Ultima().texto.contains(u"está fechado"_s), qPrintable(op->Ultima().texto));
    Escolher(f, 0, u"1"_s);
    f->actConferenciaMesaExecute();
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
    f->actTransferirMesaExecute();
    QCOMPARE(op->Textos({u"Mensagem"_s}), QStringList{u"Senha errada."_s});
    QVERIFY(!fTelas.Mdi().FindForm<TfrmTransferirMC>());
    op->Limpar();
    f->actVenderMesaExecute();
    QCOMPARE(op->Ultima().texto, u"Não é possível Vender itens para uma mesa que esteja Conferida."_s);
    Escolher(f, 0, u"1"_s);
    f->actSelecionarGarcomMesaExecute();
    QCOMPARE(op->Ultima().texto, u"Não é possível alterar o garçom da mesa."_s);
    Escolher(f, 0, u"1"_s);
    f->actVenderMesaExecute();
    QCOMPARE(fVendas.size(), 1);
    QCOMPARE(fVendas.first().Qmc->Id(), 1);
    // The program's own opener: the order sale screen for that table.
    InstalarAbrirVendaQmc(fAbrirVendaReal);
    f->actVenderMesaExecute();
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
    f->actVenderMesaExecute();
    QCOMPARE(fVendas.size(), 1);
    f->bAtualizarQmc = true;
    f->actVenderMesaExecute();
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
    f->actCancelarMesaExecute();
    QCOMPARE(op->Chamadas(u"InputTexto"_s).size(), 3);
    QCOMPARE(op->Chamadas(u"InputTexto"_s).first().titulo, u"Observação do Cancelamento"_s);
    QCOMPARE(L(u"SELECT CONCAT(status, ':', motivoCancelamento) FROM vendas WHERE idVenda = 101"_s), u"C:cliente saiu"_s);
    op->Limpar();
    Escolher(f, 1, u"11"_s);
    op->Responder(IDYES);
    f->actCancelarCartaoExecute();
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
    f->actSelecionarClienteMesaExecute();
    QCOMPARE(modais.Titulos(), QStringList{u"Lista auxiliar de Clientes"_s});
    QCOMPARE(L(u"SELECT CONCAT(COALESCE(idCliente, 'NULL'), ':', razaoSocial) FROM vendas WHERE idVenda = 101"_s), u"NULL:"_s);
    QCOMPARE(f->DetalheMesas.lCliente->text(), QString());
    Escolher(f, 0, u"3"_s);
    modais.Lista(u"Rui"_s);
    f->actSelecionarGarcomMesaExecute();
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
    f->actPreviaMesaExecute();
    QCOMPARE(Vendas(), antes);
    const ocupacao::TLadrilho *mesa = f->LadrilhoAtual();
    QVERIFY(mesa);
    QCOMPARE(mesa->Codigo, u"1"_s);
    QCOMPARE(mesa->Valor, Currency::FromInt(15));
    Escolher(f, 0, u"3"_s);
    f->actFinalizarMesaExecute();
    QCOMPARE(op->Ultima().texto, u"A mesa 3 não está ocupada."_s);
  }
};

VZ_TEST(TestTelasItensQmc)
VZ_TEST(TestAcoesOcupacao)
#include "tst_TelasAcoesQmc.moc"
