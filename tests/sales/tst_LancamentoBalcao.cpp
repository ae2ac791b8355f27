/*
 * Feeds the counter-sale form the text an operator would type and checks what comes of it in the
 * form's own fields, in the sale's items and in the dialogs recorded by the fixture. Each test
 * builds a BalcaoTeste, which joins a new sale and a form on the fixture's connection fCon. Test
 * rows are written through the second connection fOutra and have to be committed there before the
 * form can read them. Operator answers are queued before the call that asks for them. The four
 * classes cover the code field, stock and kits, item cancelling and the customer.
 */
#include "ApoioBalcao.h"
#include "core/Exceptions.h"
#include "data/qmc/DtoPessoa.h"
#include "data/qmc/DtoVenda.h"
#include "sales/LancamentoBalcao.h"
#include "sales/Venda.h"
#include "support/VzTest.h"

#include <QTest>

using vendas::TLancamentoBalcao;
using vendas::TVenda;

namespace {

const QString kTituloBalcao = u"Venda Balcão"_s;

// A sale and its form model on the station's connection, the cash box taken as open.
struct BalcaoTeste
{
  // The cash box check is replaced before Carregar, so the form is loaded with the box already
  // taken as open. A test that needs it closed replaces the check again afterwards.
  explicit BalcaoTeste(QSqlDatabase &con)
      : venda(con, vendas::TModoVenda::VendaBalcao), form(con, &venda, kTituloBalcao)
  {
    form.VerificarCaixa = [] { return true; };
    form.Carregar();
  }
  // Counts from 0, while the rows on screen count from 001: Item(4) is row 005.
  const uDtoVenda::TItemVendaDto *Item(int i) const { return venda.GetDados()->Itens().GetObject(i); }
  // Cancelled items are still counted, as cancelling marks an item and does not remove it.
  int Itens() const { return venda.GetDados()->Itens().Count(); }
  // Must stay declared before form, which is given its address: members are built in this order
  // and destroyed in reverse.
  TVenda venda;
  TLancamentoBalcao form;
};

// Plain form with a point and no padding, such as 2.5 or 1.667, unlike the screen texts, which use
// a comma.
QString Texto(Currency c) { return c.ToString(); }

} // namespace

// What the code field makes of each form of text: quantities, amounts, totals, scale labels by
// the station's label layout, and the refusals with their messages.
class TestCodigoBalcao : public QObject
{
  Q_OBJECT
  ApoioBalcao f;

private slots:
  void initTestCase() { f.Criar(); }
  void cleanupTestCase() { f.Destruir(); }
  // Runs before each row of a data table too, so rows do not see each other's messages or sales.
  void init() { f.Preparar(); }

  void formas_data()
  {
    // Each row gives the scale label type, the text in the quantity field and the code typed, then
    // the item expected. On a refusal the product is empty, the shown amounts stay at zero and the
    // message is compared.
    QTest::addColumn<int>("tipoBalanca");
    QTest::addColumn<QString>("campoQtde");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("produto"); // id of the item added; empty: nothing added
    QTest::addColumn<QString>("qtde");
    QTest::addColumn<QString>("valUn");
    QTest::addColumn<QString>("exibido"); // unit price and item total shown
    QTest::addColumn<QString>("mensagem");

    QTest::newRow("quantidade e código de barras") << 0 << "" << "3*7891000100103" << "101" << "3" << "5" << "5,00 15,00" << "";
    // The unit decides: 2,5 is refused for a product sold by UN, and the next row accepts the same
    // quantity for one sold by KG.
    QTest::newRow("fração de produto UN recusada") << 0 << "" << "2,5*101" << "" << "" << "" << "0,00 0,00"
                                                    << "Produtos com a unidade \"UN\" não podem ser vendidos fracionados.";
    QTest::newRow("fração de produto KG") << 0 << "" << "2,5*102" << "102" << "2.5" << "30" << "30,00 75,00" << "";
    // A value before the slash is divided by the price: 10 / 5 gives 2 units.
    QTest::newRow("valor e código") << 0 << "" << "10/101" << "101" << "2" << "5" << "5,00 10,00" << "";
    // 10 / 5.999 is 1.66694..., kept to three places as 1.667. Multiplying back gives 10.000333,
    // which is shown as 10,00.
    QTest::newRow("valor e código tipo C trunca") << 0 << "" << "10/103" << "103" << "1.667" << "5.999" << "5,999 10,00" << "";
    // The number after the slash is the total for the whole line, so the stored unit price is 9.90
    // / 2 = 4.95. The fields on screen still show the list price and its total, 5,00 and 10,00.
    QTest::newRow("quantidade, código e total") << 0 << "" << "2*101/9,90" << "101" << "2" << "4.95" << "5,00 10,00" << "";
    QTest::newRow("código de barras com o campo de quantidade") << 0 << "4" << "7891000100103" << "101" << "4" << "5" << "5,00 20,00" << "";
    // Here the digits 00104 give the product and 001234 the weight, 1.234; at 20 each that is
    // 24.68.
    QTest::newRow("etiqueta tipo 0") << 0 << "" << "2001040012345" << "104" << "1.234" << "20" << "20,00 24,68" << "";
    // Type 1 carries the amount to pay: product 0104 and 3000 read as 30,00, which divided by the
    // price of 20 gives a quantity of 1.5.
    QTest::newRow("etiqueta tipo 1 com preço") << 1 << "" << "2010400030009" << "104" << "1.5" << "20" << "20,00 30,00" << "";
    // The quantity would come from dividing by the unit price, so a product without a price is
    // refused and nothing is added.
    QTest::newRow("etiqueta tipo 1 sem preço") << 1 << "" << "2010500030009" << "" << "" << "" << "0,00 0,00"
                                               << "O valor unitário deve maior que zero.";
    // Type 2 has the product digits where type 1 has them, but what follows is a weight: 1500 is
    // 1.5, and 1.5 x 20 is 30.
    QTest::newRow("etiqueta tipo 2") << 2 << "" << "2010400015000" << "104" << "1.5" << "20" << "20,00 30,00" << "";
    // The digits would name product 106 as a label, yet one unit of 107 is expected: the label
    // reading must give way when its product is not sold by weight. The next row expects the same
    // when the label's product does not exist.
    QTest::newRow("etiqueta de produto fora da balança") << 0 << "" << "2001060005002" << "107" << "1" << "3" << "3,00 3,00" << "";
    QTest::newRow("etiqueta de produto inexistente") << 0 << "" << "2000990001009" << "107" << "1" << "3" << "3,00 3,00" << "";
    QTest::newRow("código inexistente") << 0 << "" << "999" << "" << "" << "" << "0,00 0,00" << "ID ou código de barras inexistente!";
  }
  void formas()
  {
    QFETCH(int, tipoBalanca);
    QFETCH(QString, campoQtde);
    QFETCH(QString, codigo);
    QFETCH(QString, produto);
    QFETCH(QString, qtde);
    QFETCH(QString, valUn);
    QFETCH(QString, exibido);
    QFETCH(QString, mensagem);
    // The setting sits in a shared instance, so each row writes its own value before the code is
    // read.
    TConfigIni::GetInstance()->SetTipoBalanca(tipoBalanca);
    BalcaoTeste b(f.fCon);
    b.form.QuantidadeTexto = campoQtde;

    b.form.LancarCodigo(codigo);

    QCOMPARE(b.Itens(), produto.isEmpty() ? 0 : 1);
    QCOMPARE(b.form.Linhas().size(), b.Itens());
    QCOMPARE(b.form.ValorUnTexto + u' ' + b.form.TotalItemTexto, exibido);
    // Joined with a bar, so a second message would make the comparison fail as well.
    QCOMPARE(f.fOp->Textos({u"Mensagem"_s}).join(u'|'), mensagem);
    if (!produto.isEmpty()) {
      QCOMPARE(QString::number(b.Item(0)->IdProduto()), produto);
      QCOMPARE(Texto(b.Item(0)->Qtde()), qtde);
      QCOMPARE(Texto(b.Item(0)->ValUn()), valUn);
      QCOMPARE(b.form.Linhas().first().Item, u"001"_s);
      // The first item opens the sale, both in the form and in the program-wide flag of the same
      // name checked on the next line.
      QVERIFY(b.form.VendaAberta());
      QVERIFY(VendaAberta);
    }
    // The quantity field stays for the following scans.
    QCOMPARE(b.form.QuantidadeTexto, campoQtde);
  }

  void invalidos_data()
  {
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("erro");
    // The rows put a zero or a word in each place where a number is read: the quantity, the value
    // before the slash and the total after it.
    QTest::newRow("quantidade zero") << "0*101" << "Quantidade inválida.";
    QTest::newRow("quantidade em letras") << "A*101" << "Quantidade inválida.";
    QTest::newRow("valor zero") << "0/101" << "Valor inválido.";
    QTest::newRow("total zero") << "2*101/0" << "Valor inválido.";
  }
  void invalidos()
  {
    QFETCH(QString, codigo);
    QFETCH(QString, erro);
    BalcaoTeste b(f.fCon);
    // Malformed numbers raise an error, unlike the refusals in formas(), which are shown as
    // messages and return normally.
    try {
      b.form.LancarCodigo(codigo);
      QFAIL("no error");
    } catch (const EConvertError &e) {
      QCOMPARE(e.Message(), erro);
    }
    // The error comes before anything reaches the sale.
    QCOMPARE(b.Itens(), 0);
  }

  // An internal code waits with its quantity; Enter in the quantity field adds it, Enter with
  // nothing waiting or no quantity refuses.
  void codigoInternoAguarda()
  {
    BalcaoTeste b(f.fCon);
    // A bar code goes straight into the sale; the product's own number only fills the fields and
    // waits, with 1 offered as the quantity.
    QVERIFY(b.form.LancarCodigo(u"103"_s));
    QCOMPARE(b.Itens(), 0);
    QVERIFY(b.form.Produto());
    QCOMPARE(b.form.NomeProduto, u"GASOLINA"_s);
    QCOMPARE(b.form.CodigoTexto, u"103"_s);
    QCOMPARE(b.form.QuantidadeTexto, u"1"_s);
    QCOMPARE(b.form.ValorUnTexto, u"5,999"_s);
    b.form.QuantidadeAlterada(u"3"_s);
    QCOMPARE(b.form.TotalItemTexto, u"17,99"_s); // 17.997 truncated
    // Emptying the field does not drop the waiting product: after the refusal, typing 3 again is
    // enough to add it.
    b.form.QuantidadeAlterada(u""_s);
    QVERIFY(!b.form.ConfirmarQuantidade());
    QCOMPARE(f.fOp->Ultima().texto, u"Informe a quantidade a ser vendida."_s);
    b.form.QuantidadeAlterada(u"3"_s);
    QVERIFY(b.form.ConfirmarQuantidade());
    QCOMPARE(b.Itens(), 1);
    QCOMPARE(Texto(b.Item(0)->Qtde()), u"3"_s);
    // Adding the item clears the waiting product along with the code and quantity fields, which is
    // why the next Enter finds nothing selected.
    QVERIFY(!b.form.Produto());
    QCOMPARE(b.form.CodigoTexto, QString());
    QCOMPARE(b.form.QuantidadeTexto, QString());
    QVERIFY(!b.form.ConfirmarQuantidade());
    QCOMPARE(f.fOp->Ultima().texto, u"Produto não selecionado."_s);
  }

  void tabelasPreco()
  {
    Executar(f.fOutra, u"INSERT INTO tabela_precos (idTabelaPreco, nome) VALUES (1, 'Atacado'), (2, 'Amigos')"_s);
    // Makes table 2 the one preselected when the form loads, so it must be committed before the
    // form is built.
    f.Config(u"idPrecoPadraoVenda"_s, u"2"_s);
    QVERIFY(f.fOutra.commit());
    {
      BalcaoTeste b(f.fCon);
      QVERIFY(b.form.BotaoTabelaPreco());
      QCOMPARE(b.form.TabelasPreco(), QStringList({u"Padrão [0]"_s, u"Atacado [1]"_s, u"Amigos [2]"_s, u"Todos [T]"_s}));
      QCOMPARE(b.form.TabelaPrecoSelecionada(-2), 2);
      b.form.SelecionarTabelaPreco(3);
      QCOMPARE(b.form.TabelaPrecoSelecionada(-2), -2);
      // A customer's own table wins over the menu, for the lookup and the manual entry alike.
      Executar(f.fOutra, u"INSERT INTO pessoas (idPessoa, razaoSocial, tpCliente, status, idTabelaPreco) VALUES "
                         "(31, 'ATACADISTA', 'S', 'A', 1), (32, 'SEM TABELA', 'S', 'A', NULL)"_s);
      QVERIFY(f.fOutra.commit());
      b.form.SelecionarCliente(u"31"_s);
      QCOMPARE(b.form.TabelaPrecoVenda(), 1);
      b.form.SelecionarCliente(u"32"_s);
      QCOMPARE(b.form.TabelaPrecoVenda(), -2);
    }
    // In this sale mode the button is off and the menu is empty even though the tables are still
    // in the database. A new form is built to pick the setting up.
    f.Config(u"ModoVenda"_s, u"2"_s);
    QVERIFY(f.fOutra.commit());
    BalcaoTeste b(f.fCon);
    QVERIFY(!b.form.BotaoTabelaPreco());
    QVERIFY(b.form.TabelasPreco().isEmpty());
  }

  // A closed cash box stops the entry before any lookup.
  void caixaFechado()
  {
    BalcaoTeste b(f.fCon);
    // Replaced after loading, which shows that the check is made at each entry and not only when
    // the form opens.
    b.form.VerificarCaixa = [] { return false; };
    QVERIFY(!b.form.LancarCodigo(u"7891000100103"_s));
    QCOMPARE(b.Itens(), 0);
  }

  void filtroDoCodigo()
  {
    // Accepted are the digits, the three separators and eight letters in either case. The point is
    // refused, so decimals have to be typed with a comma, as in 2,5*102.
    for (QChar c : u"*,/0123456789ACEFGIPVacefgipv"_s)
      QVERIFY2(TLancamentoBalcao::CaractereCodigoAceito(c), qPrintable(QString(c)));
    for (QChar c : u"BDHXZ.-+ '\\"_s)
      QVERIFY2(!TLancamentoBalcao::CaractereCodigoAceito(c), qPrintable(QString(c)));
  }
};

// The negative-stock rule, grid products and kits.
class TestEstoqueBalcao : public QObject
{
  Q_OBJECT
  ApoioBalcao f;

private slots:
  void initTestCase() { f.Criar(); }
  void cleanupTestCase() { f.Destruir(); }
  void init() { f.Preparar(); }

  void regra_data()
  {
    QTest::addColumn<QString>("bloquear");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<int>("grade"); // grid the operator picks (0: cancels the list)
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("mensagem");
    // Product 130 has 2 units: 3 are refused and exactly 2 still pass, so the limit itself may be
    // sold.
    QTest::newRow("acima do estoque") << "True" << "3*130" << 0 << "" << "Só existem 2,000 unidades disponíveis.";
    QTest::newRow("dentro do estoque") << "True" << "2*130" << 0 << "130 - FEIJAO" << "";
    QTest::newRow("sem bloqueio") << "False" << "3*130" << 0 << "130 - FEIJAO" << "";
    // Stock is held for each grid: with the same 3 units, P has only 1 and is refused, while M
    // goes through in the next row.
    QTest::newRow("grade sem estoque") << "True" << "3*110" << 1 << "" << "Só existem 1,000 unidades disponíveis dessa grade.";
    QTest::newRow("grade com estoque") << "True" << "3*110" << 2 << "110 - CAMISETA - M" << "";
    // Closing the grid list adds nothing and shows no message, as the operator chose to stop.
    QTest::newRow("grade cancelada") << "True" << "3*110" << 0 << "" << "";
    // Without the block the grid is still asked for, since the line needs it in its name, but 9
    // units of P are accepted.
    QTest::newRow("grade sem bloqueio escolhida depois") << "False" << "9*110" << 1 << "110 - CAMISETA - P" << "";
  }
  void regra()
  {
    QFETCH(QString, bloquear);
    QFETCH(QString, codigo);
    QFETCH(int, grade);
    QFETCH(QString, nome);
    QFETCH(QString, mensagem);
    // Written and committed before the form is built, so the entry below runs under the row's
    // rule.
    f.Config(u"BloquearEstoqueNegativo"_s, bloquear);
    QVERIFY(f.fOutra.commit());
    BalcaoTeste b(f.fCon);
    int listas = 0;
    // Answers for the operator and counts how often the list is opened. An empty result means the
    // list was closed without a choice.
    b.form.EscolherGrade = [&](int64_t id) -> std::optional<std::pair<int64_t, QString>> {
      ++listas;
      if (id != 110 || grade == 0)
        return std::nullopt;
      return std::make_pair(int64_t(grade), grade == 1 ? u"P"_s : u"M"_s);
    };
    b.form.LancarCodigo(codigo);
    QCOMPARE(b.form.Linhas().isEmpty() ? QString() : b.form.Linhas().first().Nome, nome);
    QCOMPARE(f.fOp->Textos({u"Mensagem"_s}).join(u'|'), mensagem);
    QVERIFY(listas <= 1); // a grid chosen by the rule is reused for the line
  }

  // A kit added with quantity 0 asks how many kits; its components become the lines.
  void kitPerguntaQuantidade()
  {
    BalcaoTeste b(f.fCon);
    auto estoque = uEstoque::TEstoque::GetInstance(nullptr, f.fCon);
    auto kit = estoque->GetSaida(u"120"_s);
    QCOMPARE(kit->ID(), 120);
    // A quantity of zero is what makes the form ask for the number of kits.
    kit->SetQuantidade(Currency());
    f.fOp->Responder(u"3"_s);
    QVERIFY(b.form.AdicionarManual(*kit, Currency(), Currency()));
    QCOMPARE(f.fOp->Chamadas(u"InputTexto"_s).size(), 1);
    QCOMPARE(b.Itens(), 1);
    // The line carries the component's id and not the kit's 120. Three kits with 2 units of
    // product 101 in each give 6.
    QCOMPARE(b.Item(0)->IdProduto(), 101);
    QCOMPARE(Texto(b.Item(0)->Qtde()), u"6"_s);
  }

  // The manual entry's line keeps the dialog's surcharge and discount; no stock rule applies.
  void manualComAjustes()
  {
    BalcaoTeste b(f.fCon);
    auto p = uEstoque::TEstoque::GetInstance(nullptr, f.fCon)->GetSaida(u"130"_s);
    // More than the 2 units regra_data() relies on for this product, and still accepted, as the
    // quantity rule of the code field is not applied here.
    p->SetQuantidade(Currency::FromInt(5));
    QVERIFY(b.form.AdicionarManual(*p, Currency::FromInt(2), Currency::FromInt(1)));
    QCOMPARE(b.Itens(), 1);
    QCOMPARE(Texto(b.Item(0)->VAcrescimo()), u"2"_s);
    QCOMPARE(Texto(b.Item(0)->VDesconto()), u"1"_s);
    QCOMPARE(b.form.Linhas().first().Total, Currency::FromInt(41));
    // For an ordinary product a zero quantity is refused; only the kit above turns it into a
    // question.
    p->SetQuantidade(Currency());
    QVERIFY(!b.form.AdicionarManual(*p, Currency(), Currency()));
    QCOMPARE(f.fOp->Ultima().texto, u"Quantidade inválida."_s);
  }
};

// Item cancel: the release, the number asked until it is a number or nothing, the row struck out.
class TestCancelarItemBalcao : public QObject
{
  Q_OBJECT
  ApoioBalcao f;

private slots:
  void initTestCase() { f.Criar(); }
  void cleanupTestCase() { f.Destruir(); }
  void init() { f.Preparar(); }

  void cancelar_data()
  {
    QTest::addColumn<QStringList>("respostas"); // what the operator types, in order ("<cancel>" cancels)
    QTest::addColumn<QString>("cancelado");     // the struck-out row, empty: none
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<int>("perguntas");
    // The typed number is padded to three digits to match the row, so 5 finds 005.
    QTest::newRow("5 encontra 005") << QStringList{u"5"_s} << "005" << "" << 1;
    // Letters and a negative number are not taken as a row number, and each brings the question
    // back, which makes three questions in all.
    QTest::newRow("letras perguntam de novo") << QStringList{u"abc"_s, u"-2"_s, u"5"_s} << "005" << "" << 3;
    // An empty answer ends the questions with no message, the same as cancelling in the next row.
    QTest::newRow("vazio para") << QStringList{u"abc"_s, u""_s} << "" << "" << 2;
    QTest::newRow("cancelar para") << QStringList{u"<cancel>"_s} << "" << "" << 1;
    // A well-formed number without a row gets a message and is not asked again.
    QTest::newRow("item inexistente") << QStringList{u"7"_s} << "" << "O item 007 não foi encontrado" << 1;
  }
  void cancelar()
  {
    QFETCH(QStringList, respostas);
    QFETCH(QString, cancelado);
    QFETCH(QString, mensagem);
    QFETCH(int, perguntas);
    BalcaoTeste b(f.fCon);
    // Five scans of one bar code give five separate rows of 5,00 each, 25,00 in total, so
    // cancelling one leaves 20,00.
    for (int i = 0; i < 5; ++i)
      b.form.LancarCodigo(u"7891000100103"_s);
    const Currency antes = b.form.ValorTotal(Currency());
    QCOMPARE(antes, Currency::FromInt(25));
    // An invalid QVariant stands for the dialog being cancelled, which is not the same answer as
    // an empty text. All answers are queued before the call.
    for (const QString &r : respostas)
      f.fOp->Responder(r == u"<cancel>" ? QVariant() : QVariant(r));

    b.form.CancelarItem();

    QCOMPARE(f.fOp->Chamadas(u"InputTexto"_s).size(), perguntas);
    QCOMPARE(f.fOp->Chamadas(u"InputSenha"_s).size(), 0); // no token kept: released without asking
    QCOMPARE(f.fOp->Textos({u"Mensagem"_s}).join(u'|'), mensagem);
    QStringList riscados;
    for (const auto &l : b.form.Linhas())
      if (l.Cancelado)
        riscados << l.Item;
    QCOMPARE(riscados.join(u','), cancelado);
    QCOMPARE(b.form.Linhas().size(), 5); // the row stays in the grid
    QCOMPARE(b.form.ValorTotal(Currency()), cancelado.isEmpty() ? antes : Currency::FromInt(20));
    // The item keeps its place in the sale and only its flag changes, matching the row that stays
    // struck out.
    if (!cancelado.isEmpty())
      QCOMPARE(b.Item(4)->Cancelado(), u"S"_s);
  }

  void semItensNadaPergunta()
  {
    BalcaoTeste b(f.fCon);
    // With no items there is nothing to cancel, so neither the release nor the row number is asked
    // for.
    b.form.CancelarItem();
    QVERIFY(f.fOp->Chamadas().isEmpty());
  }
};

// The customer: by id, the whole list, the one row taken at once, the fields locked.
class TestClienteBalcao : public QObject
{
  Q_OBJECT
  ApoioBalcao f;

private slots:
  void initTestCase() { f.Criar(); }
  void cleanupTestCase() { f.Destruir(); }
  void init()
  {
    // Has to come first, as the statements below change and add to the data it prepares.
    f.Preparar();
    // The customers the schema starts with leave the lists.
    Executar(f.fOutra, u"UPDATE pessoas SET status = 'I' WHERE idPessoa < 10"_s);
    // Only 10 qualifies as a customer to sell to: 11 is active but not a customer, and 12 is a
    // customer but inactive. semId() depends on there being exactly one.
    Executar(f.fOutra, u"INSERT INTO pessoas (idPessoa, razaoSocial, cpfCnpj, tpCliente, status, codCidade, bairro, "
                       "logradouro, numero, pDesconto) VALUES "
                       "(10, 'MARIA CLIENTE', '12345678901', 'S', 'A', '3550308', 'CENTRO', 'RUA A', '12', 5), "
                       "(11, 'JOAO FORNECEDOR', '', 'N', 'A', NULL, NULL, NULL, NULL, 0), "
                       "(12, 'ANA INATIVA', '', 'S', 'I', NULL, NULL, NULL, NULL, 0)"_s);
    QVERIFY(f.fOutra.commit());
  }

  void porId_data()
  {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("cliente") << "10" << "MARIA CLIENTE" << "";
    QTest::newRow("não é cliente") << "11" << "" << "O cliente 11 não foi encontrado";
    QTest::newRow("inativo") << "12" << "" << "O cliente 12 não foi encontrado";
    QTest::newRow("inexistente") << "99" << "" << "O cliente 99 não foi encontrado";
    // The quotes are part of the text searched for, so this finds nobody instead of matching every
    // row, and the message repeats the text as typed.
    QTest::newRow("texto com aspas") << "10' OR '1'='1" << "" << "O cliente 10' OR '1'='1 não foi encontrado";
  }
  void porId()
  {
    QFETCH(QString, id);
    QFETCH(QString, nome);
    QFETCH(QString, mensagem);
    BalcaoTeste b(f.fCon);
    int listas = 0;
    // Counts the openings of the list; with an id given it must stay shut, even when nobody is
    // found.
    b.form.EscolherCliente = [&](const QString &) { ++listas; return std::optional<QVariantMap>(); };
    b.form.SelecionarCliente(id);
    QCOMPARE(listas, 0);
    QCOMPARE(b.form.Cliente.Nome, nome);
    QCOMPARE(f.fOp->Textos({u"Mensagem"_s}).join(u'|'), mensagem);
    // The sale's own customer has to follow the form: after a failed search its id is 0.
    QCOMPARE(b.venda.GetDados()->Cliente()->Idpessoa(), nome.isEmpty() ? 0 : 10);
    if (!nome.isEmpty()) {
      // The inserted row holds only a city code; the city's name and state are looked up from it.
      QCOMPARE(b.form.Cliente.Cidade, u"São Paulo"_s);
      QCOMPARE(b.form.Cliente.UF, u"SP"_s);
      // Taken from the customer's pDesconto, so choosing a customer also sets the discount
      // offered.
      QCOMPARE(b.form.PercentDesconto, Currency::FromInt(5));
    }
  }

  // Without an id: one customer is taken at once, several show the list.
  void semId()
  {
    {
      BalcaoTeste b(f.fCon);
      int listas = 0;
      b.form.EscolherCliente = [&](const QString &) { ++listas; return std::optional<QVariantMap>(); };
      // Customer 10 is the only active one, so it is taken without the list being shown.
      b.form.SelecionarCliente(QString());
      QCOMPARE(listas, 0);
      QCOMPARE(b.form.Cliente.Nome, u"MARIA CLIENTE"_s);
    }
    // A second active customer makes the choice ambiguous, and the list must now be shown.
    Executar(f.fOutra, u"INSERT INTO pessoas (idPessoa, razaoSocial, tpCliente, status) VALUES (13, 'PEDRO', 'S', 'A')"_s);
    QVERIFY(f.fOutra.commit());
    BalcaoTeste b(f.fCon);
    QString sqlLista;
    b.form.EscolherCliente = [&](const QString &sql) {
      sqlLista = sql;
      // The keys are the column titles of the list, and the chosen row comes back under them;
      // renaming a column there would have to be matched here.
      QVariantMap m{{u"Id. Cliente"_s, 13}, {u"Razão Social"_s, u"PEDRO"_s}};
      return std::optional<QVariantMap>(m);
    };
    b.form.SelecionarCliente(QString());
    // Nothing was typed, so the search pattern is empty between its wildcards and the list is not
    // narrowed by name.
    QVERIFY(sqlLista.contains(u"%%"_s));
    QCOMPARE(b.form.Cliente.Nome, u"PEDRO"_s);
    QCOMPARE(b.venda.GetDados()->Cliente()->Idpessoa(), 13);
  }

  // A customer chosen before the first item keeps the fields locked when the sale starts;
  // without one the first item opens them.
  void bloqueioAoIniciar()
  {
    {
      BalcaoTeste b(f.fCon);
      // The fields start locked and are opened by the first item only while no customer has been
      // chosen.
      QVERIFY(b.form.CamposClienteBloqueados());
      b.form.LancarCodigo(u"7891000100103"_s);
      QVERIFY(!b.form.CamposClienteBloqueados());
    }
    BalcaoTeste b(f.fCon);
    b.form.SelecionarCliente(u"10"_s);
    // The same scan as above, this time with a customer already in place, so it opens the sale but
    // not the fields.
    b.form.LancarCodigo(u"7891000100103"_s);
    QVERIFY(b.form.VendaAberta());
    QVERIFY(b.form.CamposClienteBloqueados());
    // Starting over has to close the sale in the program-wide flag too, and clear the items and
    // the customer, so nothing passes to the next buyer.
    b.form.NovaVenda(true);
    QVERIFY(!VendaAberta);
    QCOMPARE(b.Itens(), 0);
    QCOMPARE(b.form.Cliente.Nome, QString());
  }
};

// Each class is registered on its own. The moc output is included at the end because the Q_OBJECT
// classes are defined in this source file and not in a header.
VZ_TEST(TestCodigoBalcao)
VZ_TEST(TestEstoqueBalcao)
VZ_TEST(TestCancelarItemBalcao)
VZ_TEST(TestClienteBalcao)
#include "tst_LancamentoBalcao.moc"
