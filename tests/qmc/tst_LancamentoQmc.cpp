/*
 * Drives three pieces of the order sale screen without any window: product entry, pizza flavour
 * distribution and delivery payment. Each test class opens its own BancoLancamento once. The code
 * under test receives f.con, while the tests write settings and rows through f.outra and commit
 * them before they are needed. Tests set the public text fields as a user would type them, call
 * the matching "changed" method and then compare the recalculated texts and amounts. Messages and
 * questions go to a DialogosRoteiro guard, which supplies the queued answers and keeps the last
 * dialog for checking.
 */
#include "ApoioQmc.h"
#include "ApoioVendaQmc.h"
#include "core/Cifra.h"
#include "foundation/Configuracoes.h"
#include "core/ItensCodigo.h"
#include "platform/db/Conexao.h"
#include "data/qmc/DtoQmc.h"
#include "qmc/GerencialQmc.h"
#include "qmc/PagamentoQmc.h"
#include "qmc/PizzaQmc.h"
#include "qmc/VendaQmc.h"
#include "support/ApoioSchema.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace apoiovendaqmc;
using pagamentoqmc::TCampoAjuste;
using vendaqmc::TLancamentoQmc;

namespace {

// Amounts passed here use a dot ("0.5"), while the texts typed into or shown by the screen use a
// comma ("0,5").
Currency MoedaLancamento(const QString &s) { return Currency::Parse(s); }

} // namespace

// The product entry of the order sale screen: commands, quantity typed, derived or weighed, the
// line's surcharge or discount, kits, link numbers and removing lines.
class TestEntradaVendaQmc : public QObject
{
  Q_OBJECT
  BancoLancamento f;
  // Neither pointer owns its object: both point into the doubles handed to the entry that
  // Lancamento() built last. They are usable only while that entry lives, and the next call to
  // Lancamento() replaces them.
  CatalogoRoteiro *fCatalogo = nullptr;
  BalancaRoteiro *fBalanca = nullptr;

  // Builds an opened entry with a fixed catalogue and a scripted scale, so a test can go straight
  // to SelecionarProduto(). A caller that passes its own order keeps that order's id and sale;
  // otherwise a default table order is made.
  std::unique_ptr<TLancamentoQmc> Lancamento(std::shared_ptr<TQmcDto> qmc = {})
  {
    auto catalogo = std::make_unique<CatalogoRoteiro>();
    auto balanca = std::make_unique<BalancaRoteiro>();
    // The raw pointers have to be taken before the std::move calls below, which leave both local
    // unique_ptrs null.
    fCatalogo = catalogo.get();
    fBalanca = balanca.get();
    // The expected totals in the tests are worked out from these prices, so changing one here
    // means recalculating them: 7 costs 6, 40 costs 31, 41 costs 20 and 50 costs 22.
    fCatalogo->Produto(7, u"REFRIGERANTE"_s, u"UN"_s, u"6"_s);
    fCatalogo->Produto(40, u"PICANHA"_s, u"KG"_s, u"31"_s);
    fCatalogo->Produto(41, u"PRATO"_s, u"UN"_s, u"20"_s);
    fCatalogo->Produto(51, u"LANCHE"_s, u"UN"_s, u"12"_s);
    fCatalogo->Produto(52, u"SUCO"_s, u"UN"_s, u"5"_s);
    fCatalogo->Produto(50, u"COMBO"_s, u"UN"_s, u"22"_s).SetManufatura(u"K"_s);
    // One kit holds one LANCHE and two SUCO, and its price of 22 equals its parts: 12 + 2 × 5.
    fCatalogo->Kit(50, {{51, 1}, {52, 2}});
    fCatalogo->Opcional(41, 8, u"BACON"_s, u"2,5"_s);
    auto l = std::make_unique<TLancamentoQmc>(f.con, u"Venda QMC"_s, std::move(catalogo), std::move(balanca));
    // Surcharges and discounts are released without a prompt by default. Tests about the password
    // put their own function here after the entry is built.
    l->LiberarSenha = [] { return true; };
    if (!qmc) {
      qmc = std::make_shared<TMesaDto>(f.con);
      qmc->SetId(5);
      qmc->SetTipo(tpMesa);
      qmc->Atendente().ForceId(30);
    }
    l->Abrir(qmc);
    return l;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    QVERIFY(f.Abrir());
  }
  void cleanupTestCase() { f.Fechar(); }

  void comandosDaCaixaDeProduto_data()
  {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("comando");
    // The text is matched whole, ignoring outer spaces: "0" sells but "07" is a product code, and
    // "p" opens the pizza but "PIZZA" is a search.
    QTest::newRow("v vende") << u" v "_s << int(vendaqmc::TComandoEntrada::Vender);
    QTest::newRow("0 vende") << u"0"_s << int(vendaqmc::TComandoEntrada::Vender);
    QTest::newRow("p pizza") << u"p"_s << int(vendaqmc::TComandoEntrada::Pizza);
    QTest::newRow("código") << u"07"_s << int(vendaqmc::TComandoEntrada::Produto);
    QTest::newRow("busca") << u"PIZZA"_s << int(vendaqmc::TComandoEntrada::Produto);
  }
  void comandosDaCaixaDeProduto()
  {
    QFETCH(QString, texto);
    QFETCH(int, comando);
    QCOMPARE(int(TLancamentoQmc::Comando(texto)), comando);
  }

  // Without a scale a "KG" product takes its quantity from the total typed.
  void quiloSemBalancaPeloTotal()
  {
    auto l = Lancamento();
    // Has to be switched off before the product is selected, because the selection is what decides
    // whether the total can be edited.
    fBalanca->Configurada_ = false;
    l->Foco = 1;
    QVERIFY(l->SelecionarProduto(u"40"_s));
    QCOMPARE(l->Estado(), vendaqmc::TEstadoEntrada::Detalhe);
    QVERIFY(l->TotalEditavel);
    QCOMPARE(l->FocoSugerido, vendaqmc::TFocoEntrada::Total);
    QCOMPARE(l->ProdutoTexto, u"40 - PICANHA"_s);
    QCOMPARE(l->Qtde, u"1,00"_s);
    // The quantity is worked back from the price: 15,50 / 31,00 = 0,5. The typed total and the
    // unit price stay as they were.
    l->Total = u"15,50"_s;
    l->TotalAlterado();
    QCOMPARE(l->Qtde, u"0,5"_s);
    QCOMPARE(l->Produto()->Quantidade(), MoedaLancamento(u"0.5"_s));
    QCOMPARE(l->Total, u"15,50"_s);
    QCOMPARE(l->ValUn, u"31,00"_s);
  }

  void quiloComBalanca_data()
  {
    // A reading is either a weight or a status. In these rows zero and the negative values give
    // quantity 0 and show a message, while the positive one becomes the quantity and hides it.
    QTest::addColumn<double>("leitura");
    QTest::addColumn<QString>("qtde");
    QTest::addColumn<bool>("status");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("instável") << -1.0 << u"0"_s << true << u"Peso Instável."_s;
    QTest::newRow("sem produto") << 0.0 << u"0"_s << true << u"Coloque o produto sobre a Balança."_s;
    QTest::newRow("negativo") << -2.0 << u"0"_s << true << u"Peso Negativo."_s;
    QTest::newRow("sobrepeso") << -10.0 << u"0"_s << true << u"Sobrepeso."_s;
    QTest::newRow("sem comunicação") << -9.0 << u"0"_s << true << u"Sem comunicação com a Balança."_s;
    QTest::newRow("estável") << 0.75 << u"0,75"_s << false << u"Leitura Ok."_s;
  }
  // The quantity follows the scale, also for readings that arrive after the product was chosen.
  void quiloComBalanca()
  {
    QFETCH(double, leitura);
    QFETCH(QString, qtde);
    QFETCH(bool, status);
    QFETCH(QString, mensagem);
    auto l = Lancamento();
    int avisos = 0;
    l->AoLerBalanca = [&] { ++avisos; };
    // Queued before the selection, since the checks right after SelecionarProduto() already expect
    // the quantity and message of this reading.
    fBalanca->Leituras.enqueue(leitura);
    QVERIFY(l->SelecionarProduto(u"40"_s));
    QVERIFY(!l->TotalEditavel);
    QCOMPARE(l->Qtde, qtde);
    QCOMPARE(l->BalancaVisivel, status);
    QCOMPARE(l->BalancaTexto, mensagem);
    // A good weight replaces whatever came before, including an error status, and the total
    // follows: 1,25 × 31 = 38,75.
    fBalanca->Chegar(1.25);
    QCOMPARE(l->Qtde, u"1,25"_s);
    QVERIFY(!l->BalancaVisivel);
    QCOMPARE(l->Total, u"38,75"_s);
    // Two readings reached the entry, the queued one and the later one, yet together they raise a
    // single notice.
    QCOMPARE(avisos, 1);
    QVERIFY(l->Adicionar());
    QCOMPARE(l->Itens().GetObject(0)->Quantidade(), MoedaLancamento(u"1.25"_s));
    // the line is added: later readings no longer touch the entry
    QVERIFY(!fBalanca->Acompanhando());
  }

  void filtroDeTeclas_data()
  {
    QTest::addColumn<QString>("produto");
    QTest::addColumn<bool>("caixaTotal");
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("aceitas");
    // Backspace has to pass the filter or the user could not correct a typing mistake. For a "UN"
    // product the comma is dropped in the quantity box but accepted in the total box, as the next
    // row shows.
    QTest::newRow("UN recusa a vírgula") << u"7"_s << false << u"1,a5\b"_s << u"15\b"_s;
    QTest::newRow("UN no total aceita") << u"7"_s << true << u"1,5"_s << u"1,5"_s;
    QTest::newRow("KG aceita") << u"40"_s << false << u"0,5x"_s << u"0,5"_s;
  }
  void filtroDeTeclas()
  {
    QFETCH(QString, produto);
    QFETCH(bool, caixaTotal);
    QFETCH(QString, teclas);
    QFETCH(QString, aceitas);
    auto l = Lancamento();
    fBalanca->Configurada_ = false;
    QVERIFY(l->SelecionarProduto(produto));
    QString r;
    // Keys are offered one by one, as a key press handler would do, and the accepted ones are
    // joined so that a single comparison covers the whole sequence.
    for (QChar c : teclas)
      if (l->CaractereAceito(caixaTotal, c))
        r += c;
    QCOMPARE(r, aceitas);
  }

  // One kind clears the other; clearing one box with the other kind at 0 rewrites both to 0.
  void acrescimoEDescontoDaLinha()
  {
    auto l = Lancamento();
    // Counts the password requests, to show which changes ask for one and which do not.
    int senhas = 0;
    l->LiberarSenha = [&] {
      ++senhas;
      return true;
    };
    QVERIFY(l->SelecionarProduto(u"41"_s));
    // On a price of 20, 10 % gives a discount of 2,00 and a total of 18,00.
    l->Ajustes.pDesconto = u"10"_s;
    l->AjusteAlterado(TCampoAjuste::pDesconto);
    QCOMPARE(l->Ajustes.vDesconto, u"2,00"_s);
    QCOMPARE(l->Total, u"18,00"_s);
    // Typing the amount fills in the percentage: 5 / 20 = 25 %. The earlier discount is dropped
    // and not netted, so the total is 20 + 5 = 25 and not 23.
    l->Ajustes.vAcrescimo = u"5"_s;
    l->AjusteAlterado(TCampoAjuste::vAcrescimo);
    QCOMPARE(l->Ajustes.vAcrescimo, u"5,00"_s);
    QCOMPARE(l->Ajustes.pAcrescimo, u"25,00"_s);
    QCOMPARE(l->Ajustes.vDesconto, u"0,00"_s);
    QCOMPARE(l->Ajustes.pDesconto, u"0,00"_s);
    QCOMPARE(l->Total, u"25,00"_s);
    QCOMPARE(senhas, 2);
    // Emptying a box counts as zero and asks for no password, so the counter stays at 2.
    l->Ajustes.vAcrescimo = u""_s;
    l->AjusteAlterado(TCampoAjuste::vAcrescimo);
    QCOMPARE(l->Ajustes.vAcrescimo, u"0,00"_s);
    QCOMPARE(l->Ajustes.vDesconto, u"0,00"_s);
    QCOMPARE(senhas, 2);
    // the stored amounts come from the percentages
    l->Ajustes.pAcrescimo = u"10"_s;
    l->AjusteAlterado(TCampoAjuste::pAcrescimo);
    // The percentage is kept when the quantity changes and the amount is recalculated: 3 × 20 =
    // 60, 10 % of that is 6, and the line comes to 66.
    l->Qtde = u"3"_s;
    l->QtdeAlterada();
    QCOMPARE(l->Ajustes.vAcrescimo, u"6,00"_s);
    QVERIFY(l->Adicionar());
    QCOMPARE(l->Itens().GetObject(0)->ValAcrescimo(), MoedaLancamento(u"6"_s));
    QCOMPARE(l->Linhas().at(0).Subtotal(), MoedaLancamento(u"66"_s));
  }

  // The discount password is the shop's: a wrong one turns the value into 0.
  void senhaRecusadaZeraOValor()
  {
    // The password is stored encrypted in the settings. The commit that follows is needed because
    // the check reads it through f.con, not through the f.outra used to write it.
    SetConfig(u"InfoGeral"_s, u"SenhaDesconto"_s, Criptografar(u"4321"_s, ChaveCifra(), 2), f.outra, false);
    QVERIFY(f.outra.commit());
    auto l = Lancamento();
    // Replaces the function that accepts everything with the real check, so the answers queued
    // below are compared with the stored password.
    l->LiberarSenha = [this] { return pagamentoqmc::LiberarSenhaDesconto(f.con, u"Venda QMC"_s); };
    DialogosRoteiro::Guarda op;
    // The answer must be queued before AjusteAlterado(), which opens the prompt while it runs.
    op->Responder(u"0000"_s);
    QVERIFY(l->SelecionarProduto(u"41"_s));
    l->Ajustes.pDesconto = u"10"_s;
    l->AjusteAlterado(TCampoAjuste::pDesconto);
    QCOMPARE(l->Ajustes.pDesconto, u"0,00"_s);
    QCOMPARE(l->Ajustes.vDesconto, u"0,00"_s);
    QCOMPARE(l->Total, u"20,00"_s);
    QCOMPARE(op->Ultima().texto, u"Senha errada."_s);
    QCOMPARE(op->Ultima().titulo, u"Venda QMC"_s);
    QCOMPARE(op->Ultima().estilo, int(MB_ICONERROR));
    // the right one releases it
    op->Responder(u"4321"_s);
    // The refusal reset the box to 0,00, so the percentage has to be typed again before the second
    // attempt.
    l->Ajustes.pDesconto = u"10"_s;
    l->AjusteAlterado(TCampoAjuste::pDesconto);
    QCOMPARE(l->Ajustes.vDesconto, u"2,00"_s);
    // Removes the password again, so that tests running later on this database do not find one
    // set.
    QVERIFY(Executar(f.outra, u"DELETE FROM configuracoes WHERE chave = 'SenhaDesconto'"_s) && f.outra.commit());
  }

  void kitUmaLinhaPorComponente()
  {
    auto l = Lancamento();
    // An ordinary product goes in first, so that the kit has to continue the order, link and index
    // numbers instead of starting them.
    QVERIFY(l->SelecionarProduto(u"7"_s));
    QVERIFY(l->Adicionar());
    QVERIFY(l->SelecionarProduto(u"50"_s));
    l->Qtde = u"2"_s;
    l->QtdeAlterada();
    QVERIFY(l->Adicionar());
    QCOMPARE(l->Linhas().size(), 3);
    QStringList r;
    for (const auto &linha : l->Linhas())
      r << QStringLiteral("%1 %2 %3 %4 %5")
               .arg(linha.Nome)
               .arg(linha.Ordem)
               .arg(linha.Vinculo)
               .arg(linha.Index)
               .arg(linha.Qtde.ToDouble());
    // Each entry reads name, order, link, index and quantity. The kit's parts share order 2, link
    // 2 and index 1, because they belong to one item, and their quantities are multiplied by the
    // two kits sold: 2 × 1 and 2 × 2.
    QCOMPARE(r.join(u'|'), u"REFRIGERANTE 1 1 0 1|LANCHE 2 2 1 2|SUCO 2 2 2 4"_s);
    QCOMPARE(l->VinculoAtual, u"03"_s);
    // One REFRIGERANTE at 6 plus two kits at 22 make 50.
    QCOMPARE(l->TotalGeralTexto, u"50,00"_s);
  }

  // An order whose sale holds links up to 3 offers "04" first; an earlier number groups lines.
  void vinculosContinuamDaVenda()
  {
    QVERIFY(apoioqmc::Limpar(f.outra) && apoioqmc::Qmc(f.outra, 5, 0) && apoioqmc::Venda(f.outra, 700, 5, u"A"_s));
    QVERIFY(apoioqmc::ItemVenda(f.outra, 700, 1, 7, u"1"_s, u"6"_s, 0, u"vinculo = 3"_s));
    QVERIFY(f.outra.commit());
    auto mesa = std::make_shared<TMesaDto>(f.con);
    mesa->SetId(5);
    mesa->SetTipo(tpMesa);
    // Ties the order to the seeded sale. It must be set before Lancamento() opens the order, as
    // the link numbers are checked straight after that.
    mesa->SetIdVenda(700);
    auto l = Lancamento(mesa);
    QCOMPARE(l->Vinculos(), QStringList{u"04"_s});
    QVERIFY(l->SelecionarProduto(u"7"_s));
    QVERIFY(l->Adicionar());
    // The number just used stays on offer next to the following one, so another line can still
    // join its group.
    QCOMPARE(l->Vinculos(), (QStringList{u"04"_s, u"05"_s}));
    // Going back to "04" puts the second line in the same group as the first, where the entry
    // would otherwise move on to a new number.
    l->VinculoAtual = u"04"_s;
    QVERIFY(l->SelecionarProduto(u"52"_s));
    QVERIFY(l->Adicionar());
    QCOMPARE(l->Itens().GetObject(1)->Vinculo(), int16_t(4));
    // Regroups a line that was already added. The check goes through Itens(), so it covers the
    // stored item and not just the displayed line.
    l->DefinirVinculoLinha(0, 6);
    QCOMPARE(l->Itens().GetObject(0)->Vinculo(), int16_t(6));
    QVERIFY(apoioqmc::Limpar(f.outra));
  }

  void removerReindexa()
  {
    auto l = Lancamento();
    for (const QString &p : {u"7"_s, u"41"_s, u"52"_s}) {
      QVERIFY(l->SelecionarProduto(p));
      QVERIFY(l->Adicionar());
    }
    DialogosRoteiro::Guarda op;
    // Answering no must leave all three lines in place. The same call is then repeated with yes.
    op->Responder(IDNO);
    QVERIFY(!l->Remover(1));
    QCOMPARE(l->Linhas().size(), 3);
    op->Responder(IDYES);
    QVERIFY(l->Remover(1));
    QCOMPARE(op->Ultima().texto, u"Deseja excluir o produto selecionado?"_s);
    QCOMPARE(l->Linhas().size(), 2);
    QCOMPARE(l->Linhas().at(1).Nome, u"SUCO"_s);
    // SUCO had index 2 and moves down to 1, because Index must keep pointing at the line's item in
    // Itens(). The total left is 6 + 5 = 11.
    QCOMPARE(l->Linhas().at(1).Index, 1);
    QCOMPARE(l->Itens().GetObject(1)->Nome(), u"SUCO"_s);
    QCOMPARE(l->TotalGeralTexto, u"11,00"_s);
  }

  void adicionarRecusa_data()
  {
    QTest::addColumn<QString>("produto"); // empty: none chosen
    QTest::addColumn<QString>("vDesconto");
    QTest::addColumn<QString>("mensagem"); // empty: added
    QTest::newRow("sem produto") << QString() << QString() << u"Selecione um item."_s;
    // Product 41 costs 20: a discount of 30 gives -10 and is refused, while the next row's 20
    // gives exactly 0 and is accepted.
    QTest::newRow("total negativo") << u"41"_s << u"30"_s << u"Valor do item tem que maior que zero."_s;
    QTest::newRow("total zero passa") << u"41"_s << u"20"_s << QString();
  }
  void adicionarRecusa()
  {
    QFETCH(QString, produto);
    QFETCH(QString, vDesconto);
    QFETCH(QString, mensagem);
    auto l = Lancamento();
    if (!produto.isEmpty())
      QVERIFY(l->SelecionarProduto(produto));
    // AjusteAlterado() is deliberately not called, so Adicionar() has to take in the pending text
    // itself before it judges the total.
    l->Ajustes.vDesconto = vDesconto; // typed, not yet left
    DialogosRoteiro::Guarda op;
    QCOMPARE(l->Adicionar(), mensagem.isEmpty());
    QCOMPARE(l->Linhas().size(), mensagem.isEmpty() ? 1 : 0);
    if (!mensagem.isEmpty()) {
      QCOMPARE(op->Ultima().texto, mensagem);
      QCOMPARE(op->Ultima().estilo, int(MB_ICONERROR));
    }
  }

  void falhaDaBuscaMantemEntrada()
  {
    auto l = Lancamento();
    QVERIFY(l->SelecionarProduto(u"7"_s));
    // Makes the catalogue lookup fail with this text. The message shown puts the method name and a
    // general sentence in front of it, separated by carriage returns.
    fCatalogo->Falha = u"Defina um modo de operação"_s;
    DialogosRoteiro::Guarda op;
    QVERIFY(!l->SelecionarProduto(u"41"_s));
    QCOMPARE(op->Ultima().texto, u"TfrmVendaQmc.SelecionarProduto:\rErro ao Selecionar Produto.\rDefina um modo de operação"_s);
    QCOMPARE(l->ProdutoTexto, u"7 - REFRIGERANTE"_s);
    fCatalogo->Falha.clear();
    // An unknown code is a plain "not found" and no longer a failure, but it too must leave the
    // product chosen earlier in the entry.
    QVERIFY(!l->SelecionarProduto(u"999"_s));
    QCOMPARE(l->ProdutoTexto, u"7 - REFRIGERANTE"_s);
  }
};
VZ_TEST(TestEntradaVendaQmc)

// The pizza: slices shared over flavours within the size's limits, priced by the shop's rule.
class TestPizzaVendaQmc : public QObject
{
  Q_OBJECT
  BancoLancamento f;

  // Builds flavours with no slices assigned and consecutive ids from 20. The values are prices per
  // slice, and they are parsed with a dot.
  static std::unique_ptr<TListaSaboresDto> Sabores(const QList<std::pair<QString, QString>> &sabores)
  {
    auto l = std::make_unique<TListaSaboresDto>();
    int64_t id = 20;
    for (const auto &[nome, valor] : sabores) {
      auto s = std::make_shared<TSaborDto>();
      s->SetID(id++);
      s->SetNome(nome);
      s->SetValor(MoedaLancamento(valor));
      l->Add(s);
    }
    return l;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    QVERIFY(f.Abrir());
  }
  void cleanupTestCase() { f.Fechar(); }

  void regraDePreco_data()
  {
    QTest::addColumn<QString>("precoPizza"); // "-": no setting
    QTest::addColumn<QString>("preco");
    // With four slices at 5 and four at 6, the dearest flavour prices all eight slices: 6 × 8 =
    // 48. The proportional rule gives 4 × 5 + 4 × 6 = 44.
    QTest::newRow("sem configuração: o maior") << u"-"_s << u"48"_s;
    QTest::newRow("0: o maior") << u"0"_s << u"48"_s;
    QTest::newRow("1: proporcional") << u"1"_s << u"44"_s;
  }
  void regraDePreco()
  {
    QFETCH(QString, precoPizza);
    QFETCH(QString, preco);
    // Clears what the previous row stored; without this the "-" row would not test a missing
    // setting.
    QVERIFY(Executar(f.outra, u"DELETE FROM configuracoes WHERE chave = 'PRECOPIZZA'"_s));
    if (precoPizza != u"-")
      SetConfig(u"VRZM"_s, u"PRECOPIZZA"_s, precoPizza, f.outra, false);
    QVERIFY(f.outra.commit());
    // The arguments are the size's id, its name, the number of slices (8) and the most flavours
    // allowed (2). The two 2s are unrelated.
    pizzaqmc::TDistribuicaoSabores d(uDtoTamanho::TTamanhoDto(2, u"GRANDE"_s, 8, 2),
                                     Sabores({{u"CALABRESA"_s, u"5"_s}, {u"MUSSARELA"_s, u"6"_s}}),
                                     pizzaqmc::PrecoPeloMaiorSabor(f.con), u"Sabores"_s);
    QVERIFY(d.DefinirFatias(0, 4));
    QVERIFY(d.DefinirFatias(1, 4));
    QCOMPARE(d.ValorPizza(), MoedaLancamento(preco));
    auto escolhidos = d.Confirmar();
    QVERIFY(escolhidos);
    QCOMPARE(escolhidos->Count(), 2);
    // each flavour row costs the slice value, so the rows add up to the pizza
    QCOMPARE(escolhidos->GetObject(0)->Valor() * int64_t(8), MoedaLancamento(preco));
    // Only the start is compared, because the price at the end depends on the row's rule.
    QVERIFY(d.Resumo().startsWith(u"SABOR   FATIAS\nCALABRESA      4  \nMUSSARELA      4  \nTOTAL:   R$ "_s));
  }

  // The proportional slice value weights each flavour by its share: 4,99 × 3 / 8 = 1,87125,
  // rounded to three decimals as 1,871. Under the dearest-flavour rule the share does not matter
  // and the full 4,99 is returned.
  void termoProporcionalArredondado()
  {
    auto s = Sabores({{u"ATUM"_s, u"4.99"_s}});
    s->GetObject(0)->SetQtdeFatias(3);
    QCOMPARE(pizzaqmc::ValorFatia(*s, 8, false), MoedaLancamento(u"1.871"_s));
    QCOMPARE(pizzaqmc::ValorFatia(*s, 8, true), MoedaLancamento(u"4.99"_s));
  }

  void titulo_data()
  {
    QTest::addColumn<int>("fatias");
    QTest::addColumn<QString>("titulo");
    QTest::newRow("uma") << 1 << u"SABORES (1 Fatia)"_s;
    QTest::newRow("oito") << 8 << u"SABORES (8 Fatias)"_s;
  }
  void titulo()
  {
    QFETCH(int, fatias);
    QFETCH(QString, titulo);
    QCOMPARE(pizzaqmc::TituloSabores(fatias), titulo);
  }

  void limitesAoPostar_data()
  {
    QTest::addColumn<int>("fatiasTamanho");
    QTest::addColumn<QList<int>>("fatias");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("fatias") << 4 << QList<int>{5} << u"A quantidade de fatias excedeu o limite de 4"_s;
    // Six slices would fit in eight, so it is the third flavour alone that goes over a limit here.
    QTest::newRow("sabores") << 8 << QList<int>{2, 2, 2} << u"A quantidade de sabores excedeu o limite de 2"_s;
  }
  void limitesAoPostar()
  {
    QFETCH(int, fatiasTamanho);
    QFETCH(QList<int>, fatias);
    QFETCH(QString, mensagem);
    pizzaqmc::TDistribuicaoSabores d(uDtoTamanho::TTamanhoDto(2, u"G"_s, fatiasTamanho, 2),
                                     Sabores({{u"A"_s, u"5"_s}, {u"B"_s, u"6"_s}, {u"C"_s, u"7"_s}}), true, u"Sabores"_s);
    DialogosRoteiro::Guarda op;
    // Every assignment but the last must be accepted; the last one is what crosses the limit.
    for (int i = 0; i < fatias.size(); ++i)
      QCOMPARE(d.DefinirFatias(i, fatias.at(i)), i < fatias.size() - 1);
    QCOMPARE(op->Ultima().texto, mensagem);
    QCOMPARE(op->Ultima().estilo, int(MB_ICONINFORMATION));
    // The refused flavour ends with no slices, so a rejected value does not count towards the
    // pizza.
    QCOMPARE(d.Sabores().GetObject(fatias.size() - 1)->QtdeFatias(), 0);
  }

  void okRecusa_data()
  {
    QTest::addColumn<QList<int>>("fatias");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("nenhuma") << QList<int>{} << u"Selecione no mínimo um sabor de pizza."_s;
    // A pizza must use all its slices: 8 - 6 leaves 2 to assign.
    QTest::newRow("faltam duas") << QList<int>{6} << u"Ainda falta informar 2 fatia(s)."_s;
  }
  void okRecusa()
  {
    QFETCH(QList<int>, fatias);
    QFETCH(QString, mensagem);
    pizzaqmc::TDistribuicaoSabores d(uDtoTamanho::TTamanhoDto(2, u"G"_s, 8, 2), Sabores({{u"A"_s, u"5"_s}}), true,
                                     u"Sabores"_s);
    for (int i = 0; i < fatias.size(); ++i)
      QVERIFY(d.DefinirFatias(i, fatias.at(i)));
    DialogosRoteiro::Guarda op;
    QVERIFY(!d.Confirmar());
    QCOMPARE(op->Ultima().texto, mensagem);
  }

  void tamanhoSemId()
  {
    // The constructor itself must reject a size without an id, so reaching the QFAIL line means
    // that no exception was thrown.
    try {
      pizzaqmc::TDistribuicaoSabores d(uDtoTamanho::TTamanhoDto(), Sabores({}), true, u"Sabores"_s);
      QFAIL("sem erro");
    } catch (const EParamError &e) {
      QCOMPARE(e.Message(), u"A ID do tamanho deve ser maior que ZERO."_s);
    }
  }

  // The flavours' options show in the line's options and in the totals.
  void opcionaisDosSaboresNosTotais()
  {
    auto catalogo = std::make_unique<CatalogoRoteiro>();
    // Has the same id as the first flavour made by Sabores(), which is the product id the pizza
    // line is expected to carry.
    catalogo->Produto(20, u"CALABRESA"_s, u"UN"_s, u"0"_s);
    TLancamentoQmc l(f.con, u"Venda QMC"_s, std::move(catalogo), nullptr);
    auto mesa = std::make_shared<TMesaDto>(f.con);
    mesa->SetId(5);
    mesa->SetTipo(tpMesa);
    l.Abrir(mesa);
    auto sabores = Sabores({{u"CALABRESA"_s, u"6"_s}, {u"MUSSARELA"_s, u"6"_s}});
    sabores->GetObject(0)->SetQtdeFatias(4);
    sabores->GetObject(1)->SetQtdeFatias(4);
    auto borda = std::make_shared<TOpcionalDto>();
    borda->SetNome(u"BORDA"_s);
    borda->SetQtde(1);
    borda->SetValor(MoedaLancamento(u"3"_s));
    sabores->GetObject(1)->Opcionais().Add(borda);
    // Read before the call below, because std::move(sabores) gives the list away and it must not
    // be used afterwards.
    const Currency opcionais = sabores->GetObject(1)->ValorOpcionais();
    l.AdicionarPizza(uDtoTamanho::TTamanhoDto(2, u"GRANDE"_s, 8, 2), std::move(sabores), MoedaLancamento(u"48"_s), opcionais, true);
    QCOMPARE(l.Linhas().size(), 1);
    QCOMPARE(l.Linhas().at(0).Nome, u"PIZZA GRANDE"_s);
    QCOMPARE(l.Linhas().at(0).Opcionais, MoedaLancamento(u"3"_s));
    // The pizza's 48 plus the 3 for the BORDA option, which belongs to a flavour and not to the
    // pizza itself.
    QCOMPARE(l.Linhas().at(0).Subtotal(), MoedaLancamento(u"51"_s));
    QCOMPARE(l.TotalGeralTexto, u"51,00"_s);
    QCOMPARE(l.Itens().GetObject(0)->IdTamanho(), 2);
    QCOMPARE(l.Itens().GetObject(0)->IdProduto(), int64_t(20));
    QCOMPARE(l.VinculoAtual, u"02"_s);
  }
};
VZ_TEST(TestPizzaVendaQmc)

// The delivery payment: who may type the value paid, the change, the order-level discount.
class TestPagamentoVendaQmc : public QObject
{
  Q_OBJECT
  BancoLancamento f;

  // Prepares a payment in the order the calculation needs: subtotal, payment types, start, then
  // the type. EscolherTipo() takes a position in the list, so the loop looks for the entry whose
  // code is tipo.
  std::unique_ptr<pagamentoqmc::TCalculoPagamento> Pagamento(const QString &subTotal, const QString &tipo)
  {
    auto p = std::make_unique<pagamentoqmc::TCalculoPagamento>(f.con, u"Finalização"_s);
    p->LiberarSenha = [] { return true; };
    p->SubTotal = MoedaLancamento(subTotal);
    p->CarregarTipos();
    p->Iniciar();
    for (int i = 0; i < p->Tipos().size(); ++i)
      if (GetCodigo(p->Tipos().at(i)) == tipo)
        p->EscolherTipo(i);
    return p;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    QVERIFY(f.Abrir());
    // DI already exists in the table and only receives its number, while CC and VA are added. The
    // tPag values matter: cartaoTravaNoTotal relies on '03' locking the value paid and on 'x' not
    // being a number.
    QVERIFY(Executar(f.outra, u"UPDATE tipo_pg SET tPag = '01' WHERE codTipoPg = 'DI'"_s));
    QVERIFY(Executar(f.outra, u"INSERT INTO tipo_pg (codTipoPg, descricao, tPag) VALUES ('CC', 'Cartão de Crédito', '03'),"
                              " ('VA', 'Vale', 'x')"_s));
    QVERIFY(f.outra.commit());
  }
  void cleanupTestCase() { f.Fechar(); }

  void dinheiroTroco_data()
  {
    QTest::addColumn<QString>("pago");
    QTest::addColumn<QString>("troco");
    QTest::addColumn<bool>("lanca");
    // Change is the value paid minus the total: 60 - 57,30 = 2,70 and 50 - 57,30 = -7,30. Paying
    // the exact total is enough to post.
    QTest::newRow("sobra") << u"60"_s << u"2,70"_s << true;
    QTest::newRow("falta") << u"50"_s << u"-7,30"_s << false;
    QTest::newRow("exato") << u"57,30"_s << u"0,00"_s << true;
  }
  void dinheiroTroco()
  {
    QFETCH(QString, pago);
    QFETCH(QString, troco);
    QFETCH(bool, lanca);
    auto p = Pagamento(u"57.30"_s, u"DI"_s);
    QCOMPARE(p->DescricaoPG(), u"Dinheiro"_s);
    QVERIFY(p->ValorPagoEditavel());
    QCOMPARE(p->ValorPagoTexto, u"57,30"_s);
    // Setting the text alone recalculates nothing; ValorPagoDigitado() is the step that reads it.
    p->ValorPagoTexto = pago;
    p->ValorPagoDigitado();
    QCOMPARE(pagamentoqmc::TextoFixo(p->Troco()), troco);
    DialogosRoteiro::Guarda op;
    QCOMPARE(p->Lancar(), lanca);
    if (!lanca)
      QCOMPARE(op->Ultima().texto, u"O valor pago esta inferior ao valor."_s);
  }

  void tipoDecideValorPago_data()
  {
    QTest::addColumn<int>("tPag");
    QTest::addColumn<int>("editavel"); // -1 unchanged
    for (int t : {0, 1, 2, 99})
      QTest::addRow("%d digita", t) << t << 1;
    for (int t : {3, 4, 5, 10, 11, 12, 13})
      QTest::addRow("%d trava", t) << t << 0;
    // These codes give no answer at all, so the function returns an empty optional, which the test
    // writes as -1.
    for (int t : {6, 15, 90})
      QTest::addRow("%d mantém", t) << t << -1;
  }
  void tipoDecideValorPago()
  {
    QFETCH(int, tPag);
    QFETCH(int, editavel);
    const auto r = pagamentoqmc::ValorPagoEditavel(tPag);
    QCOMPARE(r.has_value() ? int(*r) : -1, editavel);
  }

  // A card keeps the value paid on the total; a code that is not a number reads as cash.
  void cartaoTravaNoTotal()
  {
    auto p = Pagamento(u"57.30"_s, u"CC"_s);
    // The delivery fee is part of what has to be paid: 57,30 + 7,50 = 64,80. The field is set
    // directly, so CalcularPagamento() must run to bring the locked value up to date.
    p->TaxaEntrega = MoedaLancamento(u"7.50"_s);
    p->CalcularPagamento(true);
    QVERIFY(!p->ValorPagoEditavel());
    QCOMPARE(p->ValorPagoTexto, u"64,80"_s);
    QCOMPARE(pagamentoqmc::TextoFixo(p->Troco()), u"0,00"_s);
    // Finds the entry by the "[VA]" in its text. first() needs a match, so the VA row from
    // initTestCase must still be there.
    p->EscolherTipo(int(p->Tipos().indexOf(p->Tipos().filter(u"[VA]"_s).first())));
    QVERIFY(p->ValorPagoEditavel());
  }

  void descontoPercentual()
  {
    auto p = Pagamento(u"40"_s, u"DI"_s);
    // VendaAtual enters the total but not the discount base: 10 % of 40 is 4, the total is 10 + 40
    // - 4 = 46, and the partial total without it is 36.
    p->VendaAtual = MoedaLancamento(u"10"_s);
    p->Ajustes.pDesconto = u"10"_s;
    p->AjusteAlterado(TCampoAjuste::pDesconto);
    QCOMPARE(p->Ajustes.vDesconto, u"4,00"_s);
    QCOMPARE(p->Desconto(), MoedaLancamento(u"4"_s));
    QCOMPARE(p->Total(), MoedaLancamento(u"46"_s));
    QCOMPARE(p->TotalParcial(), MoedaLancamento(u"36"_s));
    QCOMPARE(p->ValorPagoTexto, u"46,00"_s);
    QVERIFY(p->Lancar());
  }

  void descontoIgualAoSubtotal()
  {
    auto p = Pagamento(u"40"_s, u"DI"_s);
    // Equality is already too much: a discount of 40 on a subtotal of 40 is refused.
    p->Ajustes.vDesconto = u"40"_s;
    p->AjusteAlterado(TCampoAjuste::vDesconto);
    DialogosRoteiro::Guarda op;
    QVERIFY(!p->Lancar());
    QCOMPARE(op->Ultima().texto, u"O valor do desconto é maior ou igual ao valor da venda."_s);
  }

  void semTipos()
  {
    // cartaoTravaNoTotal chooses VA, so this test has to stay after it; Qt Test runs the slots in
    // the order they are declared.
    QVERIFY(Executar(f.outra, u"DELETE FROM tipo_pg WHERE codTipoPg = 'VA'"_s) && f.outra.commit());
    pagamentoqmc::TCalculoPagamento p(f.con, u"Finalização"_s);
    p.SubTotal = MoedaLancamento(u"10"_s);
    // CarregarTipos() is not called on this object, so no payment type can be chosen and Lancar()
    // has to refuse.
    p.Iniciar();
    DialogosRoteiro::Guarda op;
    QVERIFY(!p.Lancar());
    QCOMPARE(op->Ultima().texto, u"Informe a forma de pagamento."_s);
  }
};
VZ_TEST(TestPagamentoVendaQmc)

#include "tst_LancamentoQmc.moc"
