/*
 * Drives the order sale screen and its pizza, payment and address dialogs with key and mouse
 * events, then checks both the widgets and the database. The application side works on the
 * connection of fTelas, while fOutra plays a second station that prepares rows and reads results,
 * so whatever one side writes must be committed before the other can see it. A typical test builds
 * an order in memory, opens the screen on it through Abrir, works the controls and reads the
 * tables back through L. Dialogs the screen would run modally go through the replaceable
 * ExibirModal opener, and message boxes take answers queued beforehand.
 */
#include "ApoioQmc.h"
#include "ApoioVendaQmc.h"
#include "core/Clock.h"
#include "foundation/Configuracoes.h"
#include "data/qmc/DtoQmc.h"
#include "qmc/GerencialQmc.h"
#include "data/qmc/GerencialQmcApoio.h"
#include "qmc/AcessoTelasQmc.h"
#include "qmc/screens/EditVendaQmc.h"
#include "qmc/screens/UfrmObservacao.h"
#include "qmc/screens/UfrmOpcionais.h"
#include "qmc/screens/UfrmPagamento.h"
#include "qmc/screens/UfrmSabores.h"
#include "qmc/screens/UfrmTamanhos.h"
#include "qmc/screens/UfrmVendaQmc.h"
#include "platform/ui/ControlesEx.h"
#include "support/ApoioTelas.h"
#include "support/DialogosRoteiro.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextBlock>

using namespace Qt::StringLiterals;
using namespace apoiovendaqmc;

namespace {

void SalvarFoto(QWidget *w, const QString &nome)
{
  w->grab().save(QDir(vztest::ArtifactDir()).filePath(nome + u".png"_s));
}

// Sends one key event per character, so input filters and upper-casing in the widget take part,
// which setText would bypass. Only a QLineEdit is emptied first; in other widgets the keys add to
// the text already there.
void Digitar(QWidget *w, const QString &texto)
{
  w->setFocus();
  if (auto *e = qobject_cast<QLineEdit *>(w))
    e->clear();
  QTest::keyClicks(w, texto);
}

// Return is what makes the screen look up a product, customer or route, so callers type first and
// press this before checking the resolved text.
void Enter(QWidget *w)
{
  w->setFocus();
  QTest::keyClick(w, Qt::Key_Return);
  ApoioTelas::Processar();
}

} // namespace

// The order sale screen and its dialogs as the operator sees them: keys, boxes, colours, the
// pizza and payment dialogs, and a sale committed from the screen.
class TestTelaVendaQmc : public QObject
{
  Q_OBJECT
  vztest::TestDb fDb;
  // Supplies the MDI area the screen is created in and the connection its model and the order
  // objects use.
  ApoioTelas fTelas;
  // A separate connection to the same database. What it reads is what was really committed, not
  // what the screen still holds in an open transaction.
  QSqlDatabase fOutra;
  // Borrowed pointer: Abrir gives the catalogue away with std::move, so this must not be used once
  // that screen's model is gone.
  CatalogoRoteiro *fCatalogo = nullptr;
  // The opener found before the tests, put back after each one.
  std::function<int(QDialog *)> fExibirAntes;

  // Returns the rows as one string, fields joined by ":" and rows by "|", as in "JOAO:NULL". The
  // rollback ends the read's transaction so that the next call can see newer commits; it also
  // discards anything not yet committed on fOutra, so commit inserts before calling this.
  QString L(const QString &sql)
  {
    const QString r = Linhas(fOutra, sql);
    fOutra.rollback();
    return r;
  }

  // The screen in the MDI area with a scripted catalogue, opened for the order.
  TfrmVendaQmc *Abrir(std::shared_ptr<TQmcDto> qmc, bool agendamento = false)
  {
    // Created by name through the MDI area, so the screen can later be found there like one opened
    // from the program.
    auto *tela = qobject_cast<TfrmVendaQmc *>(fTelas.Mdi().CriaForm(u"TfrmVendaQmc"_s, [](QWidget *pai) -> QWidget * {
      return new TfrmVendaQmc(pai);
    }));
    if (!tela)
      return nullptr;
    auto catalogo = std::make_unique<CatalogoRoteiro>();
    // Taken before the move further down, which leaves the unique_ptr empty.
    fCatalogo = catalogo.get();
    // The prices behind the totals checked below: product 7 costs 6,00 and product 20 costs 12,50,
    // with BACON at 2,50 and BORDA at 4,00 as its options in that order. Product 21 has no options
    // here.
    fCatalogo->Produto(7, u"REFRIGERANTE"_s, u"UN"_s, u"6"_s).SetidgrupoProduto(900);
    fCatalogo->Produto(20, u"CALABRESA"_s, u"UN"_s, u"12,5"_s).SetidgrupoProduto(900);
    fCatalogo->Produto(21, u"MUSSARELA"_s, u"KG"_s, u"31"_s).SetidgrupoProduto(900);
    fCatalogo->Opcional(20, 8, u"BACON"_s, u"2,5"_s);
    fCatalogo->Opcional(20, 22, u"BORDA"_s, u"4"_s);
    auto balanca = std::make_unique<BalancaRoteiro>();
    // With no scale configured, quantities come from the keyboard.
    balanca->Configurada_ = false;
    // The model has to be in place before Modelo() is used on the next statement and before
    // Execute loads the order.
    tela->DefinirModelo(std::make_unique<vendaqmc::TLancamentoQmc>(fTelas.DM().FDConnection(), u"Venda QMC"_s,
                                                                   std::move(catalogo), std::move(balanca)));
    // Grants every password request, so no test has to answer one.
    tela->Modelo().LiberarSenha = [] { return true; };
    tela->SetAgendamento(agendamento);
    tela->Execute(qmc);
    ApoioTelas::Processar();
    return tela;
  }
  // Table 5 built in memory with waiter 30 already set, which is why the screen opens with the
  // waiter box disabled. The rollback leaves no transaction open on the application's connection,
  // so the screen does not begin on an older snapshot.
  std::shared_ptr<TQmcDto> Mesa()
  {
    auto m = std::make_shared<TMesaDto>(fTelas.DM().FDConnection());
    m->SetId(5);
    m->SetCodigo(u"5"_s);
    m->SetTipo(tpMesa);
    m->Atendente().SetIdpessoa(30);
    fTelas.DM().FDConnection().rollback();
    return m;
  }
  // Order 60, to be delivered. A cliente of 0 leaves the order without a customer, and the screen
  // then keeps the product box disabled until one is chosen.
  std::shared_ptr<TQmcDto> Entrega(int cliente)
  {
    auto d = std::make_shared<TDeliveryDto>(fTelas.DM().FDConnection());
    d->SetId(60);
    d->SetTipo(tpDelivery);
    d->SetTipoDelivery(TipoDeliveryQmc::Entregar);
    d->Atendente().SetIdpessoa(30);
    if (cliente > 0)
      d->Cliente().SetIdpessoa(cliente);
    fTelas.DM().FDConnection().rollback();
    return d;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fTelas.Criar(fDb);
    fOutra = AbrirConexao(fDb.Parametros());
    QVERIFY(apoioqmc::Cadastros(fOutra));
    // Gives the product group a kitchen printer, needed for the sale to queue kitchen tickets.
    QVERIFY(Executar(fOutra, u"UPDATE grupo_produtos SET fabricante = 4, ipImpressora = '10.0.0.9' WHERE idgrupoProduto = 900"_s));
    QVERIFY(Executar(fOutra, u"INSERT INTO plano_vendas (idPlanoVenda, nome, codTipoPgEnt, codTipoPgPar) VALUES (1, 'Restaurante', 'DI', 'DI')"_s));
    QVERIFY(Executar(fOutra, u"UPDATE tipo_pg SET tPag = '01' WHERE codTipoPg = 'DI'"_s));
    QVERIFY(Executar(fOutra, u"INSERT INTO tipo_pg (codTipoPg, descricao, tPag) VALUES ('CC', 'Cartão de Crédito', '03')"_s));
    // Inserted without idRota, the case clienteSemRota depends on.
    QVERIFY(Executar(fOutra, u"INSERT INTO pessoas (idPessoa, razaoSocial, tpCliente, cel) VALUES (40, 'BETO SEM ROTA', 'S', '55')"_s));
    // The address that deliveryComPagamento expects to find filled in and read-only.
    QVERIFY(Executar(fOutra, u"UPDATE pessoas SET tel = '3333', logradouro = 'RUA XV', numero = '10', bairro = 'CENTRO' WHERE idPessoa = 31"_s));
    QVERIFY(fOutra.commit());
    GerencialQmc::SetConnector(fTelas.DM().FDConnection());
    // Saved before any test installs its own opener.
    fExibirAntes = TfrmVendaQmc::ExibirModal();
  }
  void cleanupTestCase()
  {
    TfrmVendaQmc::ExibirModal() = fExibirAntes;
    fTelas.Destruir();
    // Releases the handle kept in static storage, which would otherwise outlive the connection it
    // refers to.
    qmc::ConexaoDaClasse() = QSqlDatabase();
    FecharConexao(fOutra);
  }
  void init()
  {
    // Freezes the clock on the same day as the data_movimento setting written below, so results
    // don't depend on when the tests run.
    vz::SetFixedNow(QDateTime(QDate(2026, 3, 1), QTime(20, 15)));
    QVERIFY(apoioqmc::Limpar(fOutra) && Executar(fOutra, u"DELETE FROM impressao_cozinhas"_s));
    // Rows for the two orders that Mesa and Entrega describe: 5 as a table and 60 as a delivery.
    QVERIFY(apoioqmc::Qmc(fOutra, 5, 0) && apoioqmc::Qmc(fOutra, 60, 3));
    SetConfig(u"VRZM"_s, u"PlanoVendasPadrao"_s, u"1"_s, fOutra, false);
    SetConfig(u"VRZM"_s, u"data_movimento"_s, u"01/03/2026"_s, fOutra, false);
    QVERIFY(fOutra.commit());
    // Opened last, after the commit, so the window starts from the prepared rows and settings.
    fTelas.AbrirJanela();
  }
  void cleanup()
  {
    // Needed even when a check fails halfway: the installed lambdas may capture locals of the test
    // by reference, and those no longer exist here.
    TfrmVendaQmc::ExibirModal() = fExibirAntes;
    fTelas.FecharJanela();
    DialogosRoteiro::Desinstalar();
    vz::ClearFixedNow();
  }

  // A table: the waiter settled, "P" starts the pizza flow, products added with their options,
  // OK of the sale commits and closes.
  void mesaVendeECommita()
  {
    DialogosRoteiro::Guarda op;
    // QPointer turns null when the screen is destroyed, which is how the tests tell a closed
    // screen from one that stayed open.
    QPointer<TfrmVendaQmc> tela = Abrir(Mesa());
    QVERIFY(tela);
    QCOMPARE(tela->lblQmc->text(), u"Mesa"_s);
    QVERIFY(!tela->edtGarcom->isEnabled());
    QVERIFY(!tela->gbDelivery->isVisibleTo(tela));
    QVERIFY(!tela->edtpDesconto->isVisibleTo(tela));
    QVERIFY(!tela->liData->isVisibleTo(tela));
    QVERIFY(tela->edtProduto->isEnabled());
    QVERIFY(!tela->edtQtde->isEnabled());

    int modais = 0;
    // Answers as a cancelled dialog without showing it, and counts the calls to prove that the
    // size dialog was requested.
    TfrmVendaQmc::ExibirModal() = [&](QDialog *) {
      ++modais;
      return int(QDialog::Rejected);
    };
    QVERIFY(Executar(fOutra, u"INSERT INTO tamanho (idTamanho, nome, qtdeFatias, qtdeSabores) VALUES (2, 'GRANDE', 8, 2)"_s) &&
            fOutra.commit());
    Digitar(tela->edtProduto, u"p"_s);
    Enter(tela->edtProduto);
    QCOMPARE(modais, 1); // the size dialog, cancelled: nothing added
    QCOMPARE(tela->DBGrid1->rowCount(), 0);

    Digitar(tela->edtProduto, u"20"_s);
    Enter(tela->edtProduto);
    QCOMPARE(tela->edtProduto->text(), u"20 - CALABRESA"_s);
    QVERIFY(tela->edtQtde->isEnabled());
    QCOMPARE(tela->clbOpcionais->count(), 2);
    // The second option, BORDA at 4,00.
    tela->clbOpcionais->item(1)->setCheckState(Qt::Checked);
    Digitar(tela->edtQtde, u"2,5"_s); // "UN" refuses the comma
    QCOMPARE(tela->edtQtde->text(), u"25"_s);
    Digitar(tela->edtQtde, u"2"_s);
    Enter(tela->edtQtde);
    // Options are charged per unit: 2 × (12,50 + 4,00) = 33,00.
    QCOMPARE(tela->edtTotal->text(), u"33,00"_s);
    tela->btnAdicionar->click();
    ApoioTelas::Processar();
    Digitar(tela->edtProduto, u"7"_s);
    Enter(tela->edtProduto);
    tela->btnAdicionar->click();
    ApoioTelas::Processar();
    QCOMPARE(tela->DBGrid1->rowCount(), 2);
    // Column 6 holds the options' share of the line, 2 × 4,00. The grand total below adds one
    // REFRIGERANTE: 33,00 + 6,00 = 39,00.
    QCOMPARE(tela->DBGrid1->item(0, 6)->text(), u"8,00"_s);
    QCOMPARE(tela->edtTotalGeral->text(), u"39,00"_s);
    QCOMPARE(tela->cbVinculo->currentText(), u"03"_s);
    Digitar(tela->edtCliente, u"joao"_s);
    QCOMPARE(tela->edtCliente->text(), u"JOAO"_s);
    SalvarFoto(tela, u"VendaQmcMesa"_s);

    QTest::keyClick(tela, Qt::Key_F6);
    ApoioTelas::Processar();
    QVERIFY(!tela);
    // A name typed without picking a registered customer is stored as text only, with no customer
    // id.
    QCOMPARE(L(u"SELECT razaoSocial, COALESCE(idCliente, 'NULL') FROM vendas"_s), u"JOAO:NULL"_s);
    // The grid showed two lines, but three items are stored: the chosen option becomes an item of
    // its own, right after its product.
    QCOMPARE(L(u"SELECT nome FROM itens_vendas ORDER BY idItem"_s), u"CALABRESA|BORDA|REFRIGERANTE"_s);
    QVERIFY(L(u"SELECT COUNT(*) FROM impressao_cozinhas"_s).toInt() > 0);
  }

  // Another station put the table (or the table it is attached to) into bill check while this
  // screen was open: Vender reads the table again and refuses as the map would, writing nothing,
  // and the screen stays with its lines.
  void venderMesaConferidaPorOutraEstacao_data()
  {
    QTest::addColumn<bool>("anexada");
    QTest::newRow("a mesa conferida") << false;
    QTest::newRow("anexada a uma mesa conferida") << true;
  }
  void venderMesaConferidaPorOutraEstacao()
  {
    QFETCH(bool, anexada);
    DialogosRoteiro::Guarda op;
    // Table 5 already has an open sale, so the screen adds to an existing order and the refusal
    // can be checked against rows that must stay as they are.
    QVERIFY(apoioqmc::Venda(fOutra, 700, 5, u"A"_s) && apoioqmc::ItemVenda(fOutra, 700, 1, 7, u"1"_s, u"6"_s));
    if (anexada)
      QVERIFY(apoioqmc::Qmc(fOutra, 6, 0) && apoioqmc::Venda(fOutra, 701, 6, u"A"_s)
              && apoioqmc::ItemVenda(fOutra, 701, 1, 7, u"1"_s, u"6"_s));
    QVERIFY(fOutra.commit());
    QPointer<TfrmVendaQmc> tela = Abrir(Mesa());
    QVERIFY(tela);
    Digitar(tela->edtProduto, u"7"_s);
    Enter(tela->edtProduto);
    tela->btnAdicionar->click();
    ApoioTelas::Processar();
    QCOMPARE(tela->DBGrid1->rowCount(), 1);

    // The other station's bill check, committed.
    if (anexada)
      QVERIFY(Executar(fOutra, u"UPDATE qmc SET anexadaA = 6 WHERE idQmc = 5"_s));
    // In the attached case the status changes on sale 701, which belongs to table 6, while table
    // 5's own sale 700 stays open. This shows that the refusal also follows the attachment.
    QVERIFY(Executar(fOutra, u"UPDATE vendas SET status = 'V' WHERE idVenda = %1"_s.arg(anexada ? 701 : 700)));
    QVERIFY(fOutra.commit());
    // Taken after the other station's commit and before the click, so any difference found later
    // can only come from Vender.
    const QString antes = L(u"SELECT idVenda, idItem, idProduto FROM itens_vendas ORDER BY idVenda, idItem"_s);

    tela->btnVender->click();
    ApoioTelas::Processar();
    QVERIFY(tela);
    QCOMPARE(op->Ultima().texto, u"Não é possível Vender itens para uma mesa que esteja Conferida."_s);
    QCOMPARE(op->Ultima().estilo, int(MB_ICONINFORMATION));
    QCOMPARE(tela->DBGrid1->rowCount(), 1);
    QCOMPARE(L(u"SELECT idVenda, idItem, idProduto FROM itens_vendas ORDER BY idVenda, idItem"_s), antes);
    QCOMPARE(L(u"SELECT COUNT(*) FROM impressao_cozinhas"_s), u"0"_s);
  }

  // A delivery to be delivered: address group, payment dialog through the installed opener; its
  // Cancel keeps the lines and writes nothing, its "Lançar" sells.
  void deliveryComPagamento()
  {
    DialogosRoteiro::Guarda op;
    QPointer<TfrmVendaQmc> tela = Abrir(Entrega(31));
    QVERIFY(tela);
    QCOMPARE(tela->lblGarcom->text(), u"Atendente"_s);
    QVERIFY(tela->gbDelivery->isVisibleTo(tela));
    QCOMPARE(tela->edtRota->text(), u"5 - Centro"_s);
    QCOMPARE(tela->edtLogradouro->text(), u"RUA XV"_s);
    QVERIFY(tela->edtLogradouro->isReadOnly());
    QCOMPARE(tela->edtLogradouro->palette().color(QPalette::Base), TEditEx::CorSomenteLeituraPadrao());
    Digitar(tela->edtProduto, u"7"_s);
    Enter(tela->edtProduto);
    Digitar(tela->edtQtde, u"5"_s);
    Enter(tela->edtQtde);
    tela->btnAdicionar->click();
    ApoioTelas::Processar();
    // 5 × 6,00 = 30,00; with the delivery fee of 7,50 the grand total is 37,50.
    QCOMPARE(tela->edtSubTotal->text(), u"30,00"_s);
    QCOMPARE(tela->edtTaxaEntrega->text(), u"7,50"_s);
    QCOMPARE(tela->edtTotalGeral->text(), u"37,50"_s);
    SalvarFoto(tela, u"VendaQmcDelivery"_s);

    // Shows the payment dialog and cancels it at once. The returned result is all the screen has
    // to decide whether to go on with the sale.
    TfrmVendaQmc::ExibirModal() = [](QDialog *d) {
      d->show();
      ApoioTelas::Processar();
      d->reject();
      return d->result();
    };
    tela->btnVender->click();
    ApoioTelas::Processar();
    QVERIFY(tela);
    QCOMPARE(tela->DBGrid1->rowCount(), 1);
    QCOMPARE(L(u"SELECT COUNT(*) FROM vendas"_s), u"0"_s);

    TfrmVendaQmc::ExibirModal() = [](QDialog *d) {
      auto *p = qobject_cast<TfrmPagamento *>(d);
      d->show();
      ApoioTelas::Processar();
      // Entries are found by their code prefix, so the position and description in the list don't
      // matter.
      p->cbTipoPagamento->setCurrentIndex(p->cbTipoPagamento->findText(u"[DI]"_s, Qt::MatchStartsWith));
      Digitar(p->edtvAcrescimo, u"3"_s);
      // Enter in the surcharge box completes the dialog; no button is clicked.
      Enter(p->edtvAcrescimo);
      return d->result();
    };
    tela->btnVender->click();
    ApoioTelas::Processar();
    QVERIFY(!tela);
    QCOMPARE(L(u"SELECT codTipoPg, idCliente, idRota FROM vendas"_s), u"DI:31:5"_s);
    // The surcharge is stored on the order's item.
    QCOMPARE(L(u"SELECT FORMAT(vAcrescimo, 2) FROM itens_vendas"_s), u"3.00"_s);
  }

  // A customer without a route: the refusal, the address question, and an address for this
  // order only that leaves the register as it was.
  void clienteSemRota()
  {
    DialogosRoteiro::Guarda op;
    QPointer<TfrmVendaQmc> tela = Abrir(Entrega(0));
    QVERIFY(tela);
    QVERIFY(!tela->edtProduto->isEnabled());
    // Queued before Enter is pressed, because both messages appear while that key is being
    // handled. Answers are used in order: IDOK for the missing route, IDYES for the address
    // question.
    op->Responder(IDOK);
    op->Responder(IDYES);
    Digitar(tela->edtCliente, u"BETO 55"_s);
    Enter(tela->edtCliente);
    QCOMPARE(op->Textos({u"Mensagem"_s}),
             QStringList({u"Cliente sem rota cadastrada.\rPor favor selecione uma Rota cadastrada"_s,
                          u"Deseja alterar endereço somente para esse pedido?"_s}));
    // Answering yes unlocks the address boxes for this order alone; saving returns the state to
    // tcNenhum.
    QCOMPARE(tela->TipoCliente(), vendaqmc::TTipoCliente::tcAlteracaoVenda);
    QVERIFY(!tela->edtLogradouro->isReadOnly());
    Digitar(tela->edtRota, u"5"_s);
    Enter(tela->edtRota);
    QCOMPARE(tela->edtRota->text(), u"5 - Centro"_s);
    Digitar(tela->edtLogradouro, u"rua nova"_s);
    Digitar(tela->edtNumero, u"9"_s);
    tela->btnSalvarAlterar->click();
    ApoioTelas::Processar();
    QCOMPARE(tela->TipoCliente(), vendaqmc::TTipoCliente::tcNenhum);
    // The new address lives in the order's own customer object, typed in lower case and kept in
    // capitals. The query below confirms that the register still has neither route nor street.
    QCOMPARE(tela->Modelo().Qmc().Cliente().Logradouro(), u"RUA NOVA"_s);
    QCOMPARE(tela->Modelo().Qmc().Cliente().Idrota(), 5);
    QVERIFY(tela->edtProduto->isEnabled());
    QCOMPARE(L(u"SELECT COALESCE(idRota, 'NULL'), COALESCE(logradouro, 'NULL') FROM pessoas WHERE idPessoa = 40"_s),
             u"NULL:NULL"_s);

    // a new customer typed with its cell, refused without a number
    Digitar(tela->edtCliente, u"MARIA 987"_s);
    // Splits the typed text: "MARIA 987" becomes the name MARIA and the cell 987.
    tela->btnNovoCliente->click();
    QCOMPARE(tela->edtCliente->text(), u"MARIA"_s);
    QCOMPARE(tela->edtCelular->text(), u"987"_s);
    QCOMPARE(tela->btnSalvarAlterar->text(), u"Salvar"_s);
    Digitar(tela->edtRota, u"5"_s);
    Enter(tela->edtRota);
    Digitar(tela->edtBairro, u"CENTRO"_s);
    Digitar(tela->edtLogradouro, u"RUA A"_s);
    tela->btnSalvarAlterar->click();
    QCOMPARE(op->Ultima().texto, u"Informe o número."_s);
    Digitar(tela->edtNumero, u"12"_s);
    tela->btnSalvarAlterar->click();
    ApoioTelas::Processar();
    QCOMPARE(L(u"SELECT razaoSocial, cel, idRota FROM pessoas WHERE razaoSocial = 'MARIA'"_s), u"MARIA:987:5"_s);
    // The id is generated by the database, so only the end of the text can be checked.
    QVERIFY(tela->edtCliente->text().endsWith(u" - MARIA"_s));
  }

  // The pizza flow from F4: cancelling the second flavour's options adds nothing; going through
  // adds one line with the flavours' options.
  void pizzaPelaTecla()
  {
    // One size of 8 slices and up to 2 flavours, with prices per slice of 5 for product 20 and 6
    // for product 21.
    QVERIFY(Executar(fOutra, u"INSERT INTO tamanho (idTamanho, nome, qtdeFatias, qtdeSabores) VALUES (2, 'GRANDE', 8, 2)"_s));
    QVERIFY(Executar(fOutra, u"INSERT INTO produtos_tamanho (idProduto, idTamanho, valor) VALUES (20, 2, 5), (21, 2, 6)"_s));
    QVERIFY(fOutra.commit());
    auto mesa = Mesa();
    // Without a waiter the product box stays disabled until one is entered; the screen writes the
    // choice into this same shared order.
    mesa->Atendente().Clear();
    QPointer<TfrmVendaQmc> tela = Abrir(mesa);
    QVERIFY(tela);
    QVERIFY(!tela->edtProduto->isEnabled());
    Digitar(tela->edtGarcom, u"30"_s);
    Enter(tela->edtGarcom);
    QCOMPARE(tela->edtGarcom->text(), u"30 - Rui"_s);
    QVERIFY(tela->edtProduto->isEnabled());
    QCOMPARE(mesa->Atendente().Idpessoa(), 30);

    // How many options dialogs to accept before refusing. With 1, the first flavour passes and the
    // second is rejected; the later value of 2 lets both through.
    int opcoesAceitas = 1;
    TfrmVendaQmc::ExibirModal() = [&](QDialog *d) {
      if (auto *s = qobject_cast<TfrmSabores *>(d)) {
        // Column 0 takes the slices per flavour: 4 + 4 fills the 8 of the size.
        s->DBGridEx1->item(0, 0)->setText(u"4"_s);
        s->DBGridEx1->item(1, 0)->setText(u"4"_s);
        s->BtnOk->click();
        return d->result();
      }
      if (auto *o = qobject_cast<TfrmOpcionais *>(d)) {
        if (opcoesAceitas-- <= 0)
          return int(QDialog::Rejected);
        // MUSSARELA has no options in the scripted catalogue, so its list is empty and item(0)
        // would be null.
        if (o->clbOpcionais->count() > 0)
          o->clbOpcionais->item(0)->setCheckState(Qt::Checked);
        o->BtnOk->click();
        return d->result();
      }
      // Accepts the size dialog without clicking a tile; the line still comes out as GRANDE, the
      // one size inserted here.
      return int(QDialog::Accepted);
    };
    QTest::keyClick(tela, Qt::Key_F4);
    ApoioTelas::Processar();
    QCOMPARE(tela->DBGrid1->rowCount(), 0);
    opcoesAceitas = 2;
    QTest::keyClick(tela, Qt::Key_F4);
    ApoioTelas::Processar();
    QCOMPARE(tela->DBGrid1->rowCount(), 1);
    QCOMPARE(tela->DBGrid1->item(0, 1)->text(), u"PIZZA GRANDE"_s);
    // Every slice is charged at the dearer flavour: 8 × 6 = 48,00, not 4 × 5 + 4 × 6 = 44,00.
    // BACON then brings the total to 50,50.
    QCOMPARE(tela->DBGrid1->item(0, 3)->text(), u"48,00"_s);
    QCOMPARE(tela->DBGrid1->item(0, 6)->text(), u"2,50"_s); // BACON on the first flavour
    QCOMPARE(tela->edtTotalGeral->text(), u"50,50"_s);
  }

  // Change is the paid value less the total: 60,00 − 57,30 = 2,70 in blue, 50,00 − 57,30 = −7,30
  // in red. Cash leaves the paid value editable and OK refuses a short payment; switching to card
  // locks the box and replaces the typed 50 with the exact total.
  void pagamentoTrocoECores()
  {
    TfrmPagamento d(nullptr, fTelas.DM().FDConnection());
    d.SetSubTotal(Currency::Parse(u"57.30"_s));
    d.show();
    ApoioTelas::Processar();
    d.cbTipoPagamento->setCurrentIndex(d.cbTipoPagamento->findText(u"[DI]"_s, Qt::MatchStartsWith));
    QVERIFY(!d.edtValorPago->isReadOnly());
    Digitar(d.edtValorPago, u"60"_s);
    QCOMPARE(d.edtTroco->text(), u"2,70"_s);
    QCOMPARE(d.edtTroco->palette().color(QPalette::Text), QColor(Qt::blue));
    Digitar(d.edtValorPago, u"50"_s);
    QCOMPARE(d.edtTroco->text(), u"-7,30"_s);
    QCOMPARE(d.edtTroco->palette().color(QPalette::Text), QColor(Qt::red));
    SalvarFoto(&d, u"Pagamento"_s);
    DialogosRoteiro::Guarda op;
    d.BtnOk->click();
    QCOMPARE(op->Ultima().texto, u"O valor pago esta inferior ao valor."_s);
    QVERIFY(d.isVisible());
    d.cbTipoPagamento->setCurrentIndex(d.cbTipoPagamento->findText(u"[CC]"_s, Qt::MatchStartsWith));
    QVERIFY(d.edtValorPago->isReadOnly());
    QCOMPARE(d.edtValorPago->text(), u"57,30"_s);
    QCOMPARE(d.edtTroco->text(), u"0,00"_s);
  }

  // Enter in the memo accepts the dialog instead of adding a line break, so the address stays on
  // one line.
  void enderecoAlternativoEmMaiusculas()
  {
    TfrmObservacao d;
    d.SetObs(u""_s);
    d.show();
    ApoioTelas::Processar();
    QTest::keyClicks(d.mmObs, u"rua das flores, 10"_s);
    SalvarFoto(&d, u"EnderecoAlternativo"_s);
    Enter(d.mmObs);
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(d.Obs(), u"RUA DAS FLORES, 10"_s);
  }

  // The three pizza dialogs: a tile picked by a plain click, slices checked as typed, options.
  void dialogosDaPizza()
  {
    // This dialog gets its sizes from memory, so no database rows are needed until the flavours
    // dialog further down, which reads prices through the connection.
    auto lista = std::make_unique<uDtoTamanho::TListaTamamhosDto>();
    lista->Add(new uDtoTamanho::TTamanhoDto(1, u"BROTO"_s, 4, 1));
    lista->Add(new uDtoTamanho::TTamanhoDto(2, u"GRANDE"_s, 8, 2));
    lista->Add(new uDtoTamanho::TTamanhoDto(3, u"FAMÍLIA"_s, 12, 3));
    TfrmTamanhos t(nullptr, std::move(lista));
    t.show();
    ApoioTelas::Processar();
    // The click alone makes the choice; there is no OK to press before reading Tamanho().
    QTest::mouseClick(t.Tiles.at(1), Qt::LeftButton);
    QCOMPARE(t.Tamanho().Nome(), u"GRANDE"_s);
    SalvarFoto(&t, u"PizzaTamanhos"_s);

    QVERIFY(Executar(fOutra, u"INSERT INTO tamanho (idTamanho, nome, qtdeFatias, qtdeSabores) VALUES (2, 'GRANDE', 8, 2)"_s));
    QVERIFY(Executar(fOutra, u"INSERT INTO produtos_tamanho (idProduto, idTamanho, valor) VALUES (20, 2, 5), (21, 2, 6)"_s));
    QVERIFY(fOutra.commit());
    TfrmSabores s(nullptr, fTelas.DM().FDConnection());
    s.Execute(t.Tamanho());
    s.show();
    ApoioTelas::Processar();
    QCOMPARE(s.lblTitulo->text(), u"SABORES (8 Fatias)"_s);
    QCOMPARE(s.DBGridEx1->rowCount(), 2);
    s.DBGridEx1->item(0, 0)->setText(u"4"_s);
    s.DBGridEx1->item(1, 0)->setText(u"4"_s);
    QVERIFY(s.mResumo->toPlainText().endsWith(u"TOTAL:   R$ 48,00"_s));
    // The summary's lines end at the memo's right edge, whatever their length.
    const auto borda = [&s](const QTextBlock &b, QTextCursor::MoveOperation onde) {
      QTextCursor c(b);
      c.movePosition(onde);
      return s.mResumo->cursorRect(c).x();
    };
    const QTextBlock cabecalho = s.mResumo->document()->firstBlock();
    const QTextBlock total = s.mResumo->document()->lastBlock();
    QCOMPARE(borda(cabecalho, QTextCursor::EndOfBlock), borda(total, QTextCursor::EndOfBlock));
    // The header is shorter than the total line, so with equal right ends it must begin further to
    // the right. This rules out left alignment.
    QVERIFY(borda(cabecalho, QTextCursor::StartOfBlock) > borda(total, QTextCursor::StartOfBlock));
    // Rules out text that lines up but sits in the middle or on the left of the memo.
    QVERIFY(borda(total, QTextCursor::EndOfBlock) > s.mResumo->viewport()->width() * 3 / 4);
    SalvarFoto(&s, u"PizzaSabores"_s);
    s.BtnOk->click();
    QCOMPARE(s.result(), int(QDialog::Accepted));
    QCOMPARE(s.ValorPizza(), Currency::FromInt(48));
    auto sabores = s.SaboresSelecionados();
    QCOMPARE(sabores->Count(), 2);

    // Independent of the catalogue in Abrir: here product 21 does have an option, BORDA at 3.
    CatalogoRoteiro catalogo;
    catalogo.Produto(21, u"MUSSARELA"_s, u"UN"_s, u"0"_s);
    catalogo.Opcional(21, 22, u"BORDA"_s, u"3"_s);
    TfrmOpcionais o(nullptr, catalogo);
    // The second flavour is passed by reference and the dialog writes its options and note into
    // it, so the results are read from the list afterwards.
    o.Execute(*sabores->GetObject(1), t.Tamanho());
    o.show();
    ApoioTelas::Processar();
    QCOMPARE(o.lSabor->text(), u"Mussarela"_s);
    o.clbOpcionais->item(0)->setCheckState(Qt::Checked);
    QTest::keyClicks(o.mObs, u"sem cebola"_s);
    SalvarFoto(&o, u"PizzaOpcionais"_s);
    o.BtnOk->click();
    // The option counts once for the flavour, not once for each of its 4 slices.
    QCOMPARE(sabores->GetObject(1)->ValorOpcionais(), Currency::FromInt(3));
    // Unlike the delivery address, the note keeps the case it was typed in.
    QCOMPARE(sabores->GetObject(1)->Obs(), u"sem cebola"_s);
  }
};
VZ_TEST(TestTelaVendaQmc)

#include "tst_TelaVendaQmc.moc"
