/*
 * Checks production entries at three levels: the validation function with a fixed "today", the
 * list, entry and line screens driven by clicks, and producao::Salvar called directly. The screen
 * tests share one database, which the program's screens write and the second connection fOutra
 * seeds, disturbs and reads back. A screen test opens the list, creates an entry from it, adds
 * lines through the line form and saves, then compares rows and stock in the database. Each step
 * that opens or closes a form is followed by Processar before the form is looked up again.
 */
#include "ApoioProducao.h"
#include "core/Clock.h"
#include "foundation/OperadorLogado.h"
#include "movements/ProducaoLancamento.h"
#include "movements/screens/UfchProducaoLancamento.h"
#include "movements/screens/UfmdProducaoLancamento.h"
#include "movements/screens/UlstProducaoLancamento.h"
#include "platform/db/Conexao.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/DBGridEx.h"
#include "platform/ui/DateEditEx.h"
#include "platform/ui/EditEx.h"
#include "platform/ui/RegistroTelas.h"
#include "support/ApoioTelas.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QAction>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace apoioproducao;

// The date window of an entry, the responsible and the lines, without a screen.
class TestValidarProducao : public QObject
{
  Q_OBJECT
private slots:
  // Both limits belong to the window: with today at 31/03/2026, the dates 31/03/2021 and
  // 30/04/2026 pass. One day outside either limit gives a message that names the limit, not the
  // date entered.
  void janelaDaData_data()
  {
    QTest::addColumn<QDate>("data");
    QTest::addColumn<QString>("mensagem");
    const QDate hoje(2026, 3, 31);
    QTest::newRow("60 meses atrás") << QDate(2021, 3, 31) << QString();
    QTest::newRow("um dia antes") << QDate(2021, 3, 30) << u"A data não pode ser inferior a 31/03/2021"_s;
    // One month ahead of 31/03 is the last day of April.
    QTest::newRow("um mês adiante") << QDate(2026, 4, 30) << QString();
    QTest::newRow("um dia depois") << QDate(2026, 5, 1) << u"A data não pode ser superior a 30/04/2026"_s;
    QTest::newRow("hoje") << hoje << QString();
  }
  void janelaDaData()
  {
    QFETCH(QDate, data);
    QFETCH(QString, mensagem);
    // Responsible 1 and one line satisfy the other two rules, so a message can come from the date
    // alone. Today is passed in as an argument, which keeps the result independent of the
    // machine's clock.
    QCOMPARE(producao::Validar(data, 1, 1, QDate(2026, 3, 31)).Mensagem, mensagem);
  }

  // Besides the message, a failure tells which control should get the focus. The enum is cast to
  // int here and in the comparison, so the test column needs no metatype for it.
  void responsavelEItens_data()
  {
    QTest::addColumn<int>("responsavel");
    QTest::addColumn<int>("itens");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<int>("foco");
    QTest::newRow("sem responsável") << 0 << 1 << u"Selecione um responsável"_s << int(producao::TFocoProducao::Responsavel);
    QTest::newRow("sem itens") << 1 << 0 << u"Adicione no mínimo um item."_s << int(producao::TFocoProducao::Adicionar);
    QTest::newRow("completo") << 1 << 2 << QString() << int(producao::TFocoProducao::Nenhum);
  }
  void responsavelEItens()
  {
    QFETCH(int, responsavel);
    QFETCH(int, itens);
    QFETCH(QString, mensagem);
    QFETCH(int, foco);
    const producao::TFalhaProducao f = producao::Validar(QDate(2026, 3, 31), responsavel, itens, QDate(2026, 3, 31));
    QCOMPARE(f.Mensagem, mensagem);
    QCOMPARE(int(f.Foco), foco);
  }
};

// The production list, master and line form on screen, against the stock the triggers keep and a
// second station.
class TestTelasProducao : public QObject
{
  Q_OBJECT
  vztest::TestDb fDb;
  ApoioTelas fTelas;
  QSqlDatabase fOutra;

  // Finds an open form by the class name in its meta-object, so T must be a Q_OBJECT class. The
  // result is null once the form has closed, which the tests use to tell an accepted save from a
  // refused one.
  template <class T>
  T *Tela()
  {
    return qobject_cast<T *>(fTelas.Mdi().FindForm(QString::fromLatin1(T::staticMetaObject.className())));
  }

  TfmdProducaoLancamento *NovaEntrada(TlstProducaoLancamento *lista)
  {
    lista->BtnAdd->click();
    ApoioTelas::Processar();
    return Tela<TfmdProducaoLancamento>();
  }

  // Adds one line the way a user does, on an entry that is already open. A failed QVERIFY returns
  // from this helper only, and the calling test goes on from there.
  void AdicionarItem(TfmdProducaoLancamento *m, const QString &produto, const QString &qtde)
  {
    m->BtnAdd->click();
    ApoioTelas::Processar();
    auto *f = Tela<TfchProducaoLancamento>();
    QVERIFY(f);
    // The click that opens the lookup goes in as a lambda, so the helper fires it and not this
    // function.
    EscolherNaLista(u"Nome"_s, produto, [f] { f->edtProduto->Botao()->trigger(); });
    f->edtQuantidade->setText(qtde);
    f->BtnOk->click();
    ApoioTelas::Processar();
    // A closed form means the line was accepted; a refused one leaves the form open.
    QVERIFY(!Tela<TfchProducaoLancamento>());
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fTelas.Criar(fDb);
    fOutra = AbrirConexao(fDb.Parametros());
  }
  void cleanupTestCase()
  {
    fTelas.Destruir();
    FecharConexao(fOutra);
  }
  void init()
  {
    // A new entry takes its responsible from this operator, shown as "[1] GERENTE", and the saved
    // row carries idOperador 1.
    IdOperadorLogado = u"1"_s;
    NomeOperadorLogado = u"GERENTE"_s;
    // Runs before each test. The row counts and stock figures expected below take a start with no
    // entries and zero stock.
    QVERIFY(Cadastros(fOutra));
    fTelas.AbrirJanela();
  }
  void cleanup()
  {
    fTelas.FecharJanela();
    DialogosRoteiro::Desinstalar();
  }

  void registradaNoMenu() { QVERIFY(TelaRegistrada(u"TlstProducaoLancamento"_s)); }

  void lancaNormalMoveEstoqueECanceladoDevolve()
  {
    DialogosRoteiro::Guarda op;
    fTelas.Mdi().CriaForm<TlstProducaoLancamento>();
    ApoioTelas::Processar();
    auto *lista = Tela<TlstProducaoLancamento>();
    QVERIFY(lista);
    QCOMPARE(lista->cbSituacao->currentText(), u"[M] Montando"_s);
    auto *m = NovaEntrada(lista);
    QVERIFY(m);
    QCOMPARE(m->edtResponsavel->text(), u"[1] GERENTE"_s);
    QCOMPARE(m->edtData->Date().date(), vz::Today());

    // No line yet.
    m->BtnOk->click();
    // Date and responsible were filled in by the form, so the missing line is the one rule left to
    // refuse the save.
    QCOMPARE(op->Ultima().texto, u"Adicione no mínimo um item."_s);

    AdicionarItem(m, u"PAO CASEIRO"_s, u"10"_s);
    AdicionarItem(m, u"BOLO"_s, u"3"_s);
    AdicionarItem(m, u"PAO CASEIRO"_s, u"2"_s);
    // The repeated product stays a line of its own instead of being added to the first one.
    QCOMPARE(m->Itens()->Count(), 3);
    // Item 2 goes; the next line is numbered after the last one.
    m->Itens()->DataSource()->SetRecNo(2);
    // The answer is queued before the click, because the question is asked while the click is
    // being handled.
    op->Responder(IDYES);
    m->BtnDelete->click();
    QCOMPARE(op->Ultima().texto, u"Deseja apagar o registro atual?"_s);
    QCOMPARE(m->Itens()->Count(), 2);
    AdicionarItem(m, u"BOLO"_s, u"4"_s);
    QCOMPARE(m->Itens()->Last()->IdItem.Value(), 4);
    QCOMPARE(m->Itens()->Last()->IdEstoque.Value(), 2);
    fTelas.Foto(u"producao_ficha"_s);

    m->cbSituacao->SetIndexByCode(u"E"_s, 0);
    m->BtnOk->click();
    ApoioTelas::Processar();
    QVERIFY(!Tela<TfmdProducaoLancamento>());
    // The situation chosen on the form ends up in stMov. Columns come back joined by ":" and rows
    // by "|".
    QCOMPARE(Ler(fOutra, u"SELECT tpNota, modoMov, stMov, idOperador FROM movimentacao"_s), u"PRO:E:E:1"_s);
    QCOMPARE(Ler(fOutra, u"SELECT i.idItem, i.idProduto, i.qtde + 0, i.idEstoque FROM itens i ORDER BY i.idItem"_s),
             u"1:50:10:2|3:50:2:2|4:51:4:2"_s);
    // Product 50 is 10 + 2 = 12 over its two lines. Product 51 is 4, since the deleted line of 3
    // never reached the database.
    QCOMPARE(Estoque(fOutra, 50), u"12"_s);
    QCOMPARE(Estoque(fOutra, 51), u"4"_s);

    // The list shows "M" only by default: the issued entry is not there, "Todos" lists it.
    QCOMPARE(lista->Lista()->Count(), 1); // appended by the save
    // The save put the entry in the list whatever its situation; querying again applies the "M"
    // filter and drops it.
    lista->Filtrar();
    QCOMPARE(lista->Lista()->Count(), 0);
    // Changing the situation is enough to reload the list, with no call to Filtrar.
    lista->cbSituacao->setCurrentIndex(0);
    ApoioTelas::Processar();
    QCOMPARE(lista->Lista()->Count(), 1);
    fTelas.Foto(u"producao_lista"_s);

    // Issued: the date, the responsible, adding and deleting are locked; cancelling gives the stock back.
    lista->BtnEdit->click();
    ApoioTelas::Processar();
    m = Tela<TfmdProducaoLancamento>();
    QVERIFY(m);
    QCOMPARE(m->Itens()->Count(), 3);
    QVERIFY(!m->edtData->isEnabled());
    QVERIFY(!m->edtResponsavel->isEnabled());
    QVERIFY(!m->BtnAdd->isEnabled());
    QVERIFY(!m->BtnDelete->isEnabled());
    QVERIFY(m->BtnEdit->isEnabled());
    m->cbSituacao->SetIndexByCode(u"C"_s, 0);
    m->BtnOk->click();
    ApoioTelas::Processar();
    QCOMPARE(Ler(fOutra, u"SELECT stMov FROM movimentacao"_s), u"C"_s);
    // Cancelling takes back what issuing added: 12 - 12 for product 50 and 4 - 4 for product 51.
    QCOMPARE(Estoque(fOutra, 50), u"0"_s);
    QCOMPARE(Estoque(fOutra, 51), u"0"_s);
  }

  void itemRecusaSemProdutoOuQuantidade()
  {
    DialogosRoteiro::Guarda op;
    fTelas.Mdi().CriaForm<TlstProducaoLancamento>();
    ApoioTelas::Processar();
    auto *m = NovaEntrada(Tela<TlstProducaoLancamento>());
    m->BtnAdd->click();
    ApoioTelas::Processar();
    auto *f = Tela<TfchProducaoLancamento>();
    QCOMPARE(f->edtItem->text(), u"1"_s);
    f->BtnOk->click();
    QCOMPARE(op->Ultima().texto, u"Selecione um produto"_s);
    EscolherNaLista(u"Nome"_s, u"BOLO"_s, [f] { f->edtProduto->Botao()->trigger(); });
    QCOMPARE(f->edtProduto->text(), u"[51] BOLO"_s);
    f->edtQuantidade->setText(u"0"_s);
    f->BtnOk->click();
    // Zero is the boundary case: the quantity has to be above it, and the product chosen before
    // stays in place.
    QCOMPARE(op->Ultima().texto, u"A quantidade deve ser maior que zero"_s);
    QVERIFY(Tela<TfchProducaoLancamento>());
    QCOMPARE(m->Itens()->Count(), 0);
    fTelas.Foto(u"producao_item"_s);
  }

  // Another station removed the entry while it was open: the save says so and writes nothing.
  void entradaApagadaPorOutraEstacao()
  {
    DialogosRoteiro::Guarda op;
    fTelas.Mdi().CriaForm<TlstProducaoLancamento>();
    ApoioTelas::Processar();
    auto *lista = Tela<TlstProducaoLancamento>();
    auto *m = NovaEntrada(lista);
    AdicionarItem(m, u"PAO CASEIRO"_s, u"5"_s);
    m->BtnOk->click();
    ApoioTelas::Processar();
    QCOMPARE(Ler(fOutra, u"SELECT COUNT(*) FROM itens"_s), u"1"_s);
    // The entry was saved as "M", so the default filter lists it and BtnEdit can open it.
    lista->Filtrar();
    lista->BtnEdit->click();
    ApoioTelas::Processar();
    m = Tela<TfmdProducaoLancamento>();
    QVERIFY(m);
    // The delete must be committed before the save, or the program's connection would not see the
    // entry as gone.
    QVERIFY(Executar(fOutra, u"DELETE FROM movimentacao"_s) && fOutra.commit());
    m->cbSituacao->SetIndexByCode(u"E"_s, 0);
    m->BtnOk->click();
    ApoioTelas::Processar();
    QVERIFY(op->Ultima().texto.contains(u"registro não encontrado"_s));
    QVERIFY(Tela<TfmdProducaoLancamento>());
    QCOMPARE(Ler(fOutra, u"SELECT COUNT(*) FROM movimentacao"_s), u"0"_s);
    // Had the lines been written as issued, the stock of product 50 would be 5.
    QCOMPARE(Estoque(fOutra, 50), u"0"_s);
  }

  // A save cut off by a lost session leaves nothing; the next attempt writes the entry once.
  void conexaoPerdidaNaoDobra()
  {
    // A connection of its own, so that killing its session leaves the screens and fOutra working.
    QSqlDatabase c = AbrirConexao(fDb.Parametros());
    TMovimentacaoDto mov;
    TObjLstDto<TItensDto> itens(true, true);
    auto *i = new TItensDto();
    i->IdItem.SetValue(1);
    i->IdProduto.SetValue(50);
    i->Qtde.SetValue(Currency::FromInt(7));
    i->IdEstoque.SetValue(1);
    itens.Add(i);
    const producao::TCabecalhoProducao cab{u"E"_s, vz::Today(), 1, u"GERENTE"_s};
    // Asking for the session id may open a transaction; the rollback ends it, so that Salvar
    // starts from a fresh one.
    const QString sessao = QString::number(IdSessaoServidor(c));
    c.rollback();
    QVERIFY(Executar(fOutra, u"KILL CONNECTION "_s + sessao));
    // Salvar reports failure through its returned text, and an empty text means the entry was
    // written.
    QVERIFY(!producao::Salvar(c, mov, cab, itens).isEmpty());
    QCOMPARE(Ler(fOutra, u"SELECT COUNT(*) FROM movimentacao"_s), u"0"_s);
    FecharConexao(c);
    QSqlDatabase d = AbrirConexao(fDb.Parametros());
    // The same mov and itens go in again over a new connection. The failed attempt must not have
    // marked mov as stored, or this call would update a row that does not exist.
    QCOMPARE(producao::Salvar(d, mov, cab, itens), QString());
    QCOMPARE(Ler(fOutra, u"SELECT COUNT(*) FROM movimentacao"_s), u"1"_s);
    // One line with a sum of 7 shows that the retry did not double it; a second copy would read
    // 2:14.
    QCOMPARE(Ler(fOutra, u"SELECT COUNT(*), SUM(qtde) + 0 FROM itens"_s), u"1:7"_s);
    QCOMPARE(Estoque(fOutra, 50), u"7"_s);
    FecharConexao(d);
  }

  // A line refused after the entry was written: all of it is undone, and the next save writes the
  // entry again instead of updating a row the server never kept.
  void linhaRecusadaRefazTudo()
  {
    QSqlDatabase c = AbrirConexao(fDb.Parametros());
    TMovimentacaoDto mov;
    TObjLstDto<TItensDto> itens(true, true);
    auto *i = new TItensDto();
    i->IdItem.SetValue(1);
    i->IdProduto.SetValue(999); // no such product
    i->Qtde.SetValue(Currency::FromInt(3));
    i->IdEstoque.SetValue(1);
    itens.Add(i);
    const producao::TCabecalhoProducao cab{u"E"_s, vz::Today(), 1, u"GERENTE"_s};
    QVERIFY(!producao::Salvar(c, mov, cab, itens).isEmpty());
    QCOMPARE(Ler(fOutra, u"SELECT COUNT(*) FROM movimentacao"_s), u"0"_s);
    // i still points at the line held by the list, so this corrects the line in place before the
    // second save.
    i->IdProduto.SetValue(51);
    QCOMPARE(producao::Salvar(c, mov, cab, itens), QString());
    QCOMPARE(Ler(fOutra, u"SELECT COUNT(*), SUM(i.qtde) + 0 FROM movimentacao m JOIN itens i USING (idMovimentacao)"_s),
             u"1:3"_s);
    QCOMPARE(Estoque(fOutra, 51), u"3"_s);
    FecharConexao(c);
  }
};

// The generated moc file is included after the classes because types with Q_OBJECT declared in a
// .cpp file need their meta-object code in the same unit.
VZ_TEST(TestValidarProducao)
VZ_TEST(TestTelasProducao)
#include "tst_Producao.moc"
