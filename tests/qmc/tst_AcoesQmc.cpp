/*
 * Tests the checks that stand before an action on a table, card or delivery, and the writing of
 * customer and waiter to the sale. Before each test, and so for each data row, init rebuilds one
 * fixed set of orders through fOutra, and the rows below refer to them by id. The program side
 * works on fCon, while results are read through fOutra, which shows only what was committed.
 * ChecarAcao receives its register, password and order steps as callbacks, so a test can fix their
 * answers or record their order.
 */
#include "ApoioQmc.h"
#include "core/Cifra.h"
#include "foundation/Configuracoes.h"
#include "core/Exceptions.h"
#include "foundation/OperadorLogado.h"
#include "platform/db/Conexao.h"
#include "qmc/AcoesQmc.h"
#include "qmc/GerencialQmc.h"
#include "data/qmc/GerencialQmcApoio.h"
#include "support/ApoioErros.h"
#include "support/ApoioSchema.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace apoioqmc;
using acoesqmc::TAcaoQmc;

// QTest columns and QFETCH carry values through QVariant, so the enum has to be known as a
// metatype. The macro must stand at global scope, after the enum's header.
Q_DECLARE_METATYPE(TAcaoQmc)

// The checks of the table and card actions: register, release password, the order and its state,
// each refusal with its message for tables and cards; and the customer and waiter choice written
// to the order's sale, read back by a second station.
class TestAcoesQmc : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  vztest::TestDb fDb;
  QSqlDatabase fCon;
  QSqlDatabase fOutra;
  // The lists are kept as members so that an order handed out by Pedido lives on together with the
  // rest of its list until the next load.
  std::unique_ptr<TListaMesasDto> fMesas;
  std::unique_ptr<TListaCartoesDto> fCartoes;

  // The rollback ends the read transaction. Without it, the next call could answer from the old
  // snapshot and miss what fCon has committed since.
  QString L(const QString &sql)
  {
    const QString r = Linhas(fOutra, sql);
    fOutra.rollback();
    return r;
  }
  // Tables and cards by their id; deliveries (ids from 900) by their sale.
  std::shared_ptr<TQmcDto> Pedido(int id)
  {
    // Deliveries share slot 60, so the sale id is what tells them apart.
    if (id >= 900)
      return GerencialQmc::GetQmc(id, tpDelivery);
    // Loaded anew at each call, so a second Pedido for the same id shows what was written in
    // between. Table and card ids do not overlap in the fixtures; an id found in neither list
    // gives null.
    fMesas = GerencialQmc::GetMesas(-1);
    fCartoes = GerencialQmc::GetCartoes(-1);
    for (int i = 0; i < fMesas->Count(); ++i)
      if (fMesas->GetObject(i)->Id() == id)
        return fMesas->Compartilhado(i);
    for (int i = 0; i < fCartoes->Count(); ++i)
      if (fCartoes->GetObject(i)->Id() == id)
        return fCartoes->Compartilhado(i);
    return nullptr;
  }
  void SenhaGuardada(const QString &senha)
  {
    // An empty password is stored as empty text and not encrypted, which is the "no password"
    // case. The commit makes it visible to fCon.
    SetConfig(u"InfoGeral"_s, u"SenhaDesconto"_s, senha.isEmpty() ? QString() : Criptografar(senha, ChaveCifra(), 2), fOutra,
              false);
    QVERIFY(fOutra.commit());
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    qputenv("VZ_HOME", fHome.path().toUtf8());
    fDb.Apagar();
    SchemaPronto(fDb.Nome());
    fCon = AbrirConexao(fDb.Parametros());
    fOutra = AbrirConexao(fDb.Parametros());
    QVERIFY(Cadastros(fOutra));
    // This id is what the "finalizar" row expects the register check to receive; the other actions
    // that check the register pass -1.
    IdOperadorLogado = u"4"_s;
  }
  // Tables: 1 open, 2 in bill check, 3 attached to 2, 4 free, 5 paid in advance in full, 6 paid in
  // part, 7 attached to 1, 9 open without waiter; cards: 11 open, 12 in bill check, 13 free;
  // deliveries 901 out for delivery, 902 a web order waiting.
  void init()
  {
    GerencialQmc::SetConnector(fCon);
    QVERIFY(Limpar(fOutra));
    // Limpar clears only the VRZM settings, so a release password left by an earlier test has to
    // be removed here.
    QVERIFY(Executar(fOutra, u"DELETE FROM configuracoes WHERE grupo = 'InfoGeral'"_s));
    for (int id : {1, 2, 4, 5, 6, 9})
      QVERIFY(Qmc(fOutra, id, 0));
    QVERIFY(Qmc(fOutra, 3, 0, 2) && Qmc(fOutra, 7, 0, 1));
    for (int id : {11, 12, 13})
      QVERIFY(Qmc(fOutra, id, 1));
    // The sale id is 100 plus the table or card id. Table 4 and card 13 get no sale, which is what
    // makes them free. Sale 103 is "A" although the base of table 3 is in bill check.
    const QList<std::tuple<int, int, QString>> vendas{{101, 1, u"A"_s}, {102, 2, u"V"_s}, {103, 3, u"A"_s}, {105, 5, u"A"_s},
                                                      {106, 6, u"A"_s}, {107, 7, u"A"_s}, {109, 9, u"A"_s}, {111, 11, u"A"_s},
                                                      {112, 12, u"V"_s}};
    for (const auto &[venda, qmc, status] : vendas)
      QVERIFY(Venda(fOutra, venda, qmc, status) && ItemVenda(fOutra, venda, 1, 7, u"1"_s, u"10"_s));
    // Venda always writes waiter 30, so the table without a waiter is made by clearing the column
    // afterwards.
    QVERIFY(Executar(fOutra, u"UPDATE vendas SET idVendedor = NULL WHERE idVenda = 109"_s));
    // @Delivery belongs to the session of fOutra. It is set just for the two delivery inserts and
    // put back to NULL, so later statements on that connection run without it.
    QVERIFY(Qmc(fOutra, 60, 3) && Executar(fOutra, u"SET @Delivery = 0"_s));
    QVERIFY(Venda(fOutra, 901, 60, u"E"_s, u"tpDelivery = 2; seqDelivery = 1"_s) &&
            Venda(fOutra, 902, 60, u"P"_s, u"tpDelivery = 2; seqDelivery = 2"_s) && Executar(fOutra, u"SET @Delivery = NULL"_s));
    // Each sale has one item of 1 x 10. The 10.00 therefore covers sale 105 in full, and the 4.00
    // leaves 6.00 open on sale 106.
    QVERIFY(Executar(fOutra, u"INSERT INTO contas (idConta, tpOrigem, idOrigem, tipo, status, codTipoPg, valor, dtLancamento, codContasCaixa)"
                             " VALUES (1, 'VEN', 105, 'C', 'A', 'DI', 10.00, '2026-03-01 20:00:00', NULL),"
                             " (2, 'VEN', 106, 'C', 'A', 'DI', 4.00, '2026-03-01 20:00:00', NULL)"_s));
    QVERIFY(fOutra.commit());
  }
  void cleanup() { DialogosRoteiro::Desinstalar(); }
  void cleanupTestCase()
  {
    fMesas.reset();
    fCartoes.reset();
    qmc::ConexaoDaClasse() = QSqlDatabase();
    // A connection that initTestCase never opened is still invalid and is left alone.
    if (fOutra.isValid())
      FecharConexao(fOutra);
    if (fCon.isValid())
      FecharConexao(fCon);
  }

  // The refusal of each action by the order's state, with the register open and the password given.
  void recusas_data()
  {
    QTest::addColumn<TAcaoQmc>("acao");
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("bloquearParcial");
    QTest::addColumn<QString>("mensagem");
    const auto linha = [](const char *nome, TAcaoQmc a, int id, bool bloquear, const QString &m) {
      QTest::newRow(nome) << a << id << bloquear << m;
    };
    // The sale of table 3 is open; the refusal comes from table 2, the base it is attached to.
    linha("vender anexada a conferida", TAcaoQmc::Vender, 3, false, u"Não é possível Vender itens para uma mesa que esteja Conferida."_s);
    linha("vender cartão conferido", TAcaoQmc::Vender, 12, false, u"Não é possível Vender itens para um cartão que esteja Conferido."_s);
    linha("vender livre", TAcaoQmc::Vender, 4, false, {});
    // An attached table may have its preview printed, but the bill check two rows down is refused
    // for the same table 7.
    linha("prévia anexada", TAcaoQmc::Previa, 7, false, {});
    linha("prévia livre", TAcaoQmc::Previa, 4, false, u"Não é possível emitir a conferência de uma mesa que não esteja aberta."_s);
    linha("conferência anexada", TAcaoQmc::Conferencia, 7, false,
          u"Não é possível emitir a conferência de uma mesa que não esteja aberta."_s);
    linha("reabrir conferida", TAcaoQmc::Conferencia, 2, false, {});
    // Paid 10.00 of 10.00, table 5 counts as not occupied although its sale still has status "A".
    linha("finalizar paga", TAcaoQmc::Finalizar, 5, false, u"A mesa 5 não está ocupada."_s);
    linha("finalizar aberta", TAcaoQmc::Finalizar, 1, false, {});
    linha("reimprimir conferida", TAcaoQmc::Reimprimir, 2, false,
          u"Não é possível reimprimir um item de uma mesa que esteja Conferida."_s);
    linha("reimprimir cartão livre", TAcaoQmc::Reimprimir, 13, false, u"Só é possível reimpirmir um item de um cartão aberto."_s);
    // This row and the next use the same table 6, with 4.00 paid; the setting alone decides
    // whether the transfer is refused.
    linha("transferir parcial sem bloqueio", TAcaoQmc::Transferir, 6, false, {});
    linha("transferir parcial com bloqueio", TAcaoQmc::Transferir, 6, true,
          u"Não é possível Transferir itens de uma mesa que já tenha pagamento parcial."_s);
    linha("transferir livre", TAcaoQmc::Transferir, 4, false, u"Não é possível Transferir itens de uma mesa que não esteja aberta."_s);
    linha("anexar anexada", TAcaoQmc::AnexarSeparar, 7, false, u"Não é possível Anexar/Separar mesa que não esteja aberta."_s);
    linha("anexar cartão conferido", TAcaoQmc::AnexarSeparar, 12, false, u"Não é possível Anexar/Separar cartão que esteja Conferido."_s);
    linha("cancelar item livre", TAcaoQmc::CancelarItem, 4, false, u"Só é possível cancelar um item de uma mesa aberta."_s);
    linha("cancelar item anexada", TAcaoQmc::CancelarItem, 7, false, {});
    linha("cancelar livre", TAcaoQmc::Cancelar, 4, false, u"A mesa 4 não está ocupada."_s);
    linha("cancelar cartão livre", TAcaoQmc::Cancelar, 13, false, u"O cartão 13 não está ocupado."_s);
    linha("cancelar com adiantamento", TAcaoQmc::Cancelar, 6, false, u"Mesas com pagamento antecipado não podem ser canceladas."_s);
    linha("cliente livre", TAcaoQmc::SelecionarCliente, 4, false, u"Só é possível selecionar um cliente de uma mesa aberta"_s);
    linha("cliente conferida", TAcaoQmc::SelecionarCliente, 2, false, {});
    // Table 1 already has waiter 30 from the fixtures, while table 9 below has none and passes.
    linha("garçom já escolhido", TAcaoQmc::SelecionarGarcom, 1, false, u"Não é possível alterar o garçom da mesa."_s);
    linha("garçom do cartão livre", TAcaoQmc::SelecionarGarcom, 13, false, u"Só é possível selecionar o garçom de um cartão aberto"_s);
    linha("garçom sem garçom", TAcaoQmc::SelecionarGarcom, 9, false, {});
    // Delivery 901 is out with status "E" and still accepts a customer; 902, waiting with status
    // "P", does not.
    linha("cliente delivery saindo", TAcaoQmc::SelecionarCliente, 901, false, {});
    linha("cliente delivery pendente", TAcaoQmc::SelecionarCliente, 902, false,
          u"Só é possível selecionar um cliente de um Delivery aberto"_s);
    linha("garçom do delivery", TAcaoQmc::SelecionarGarcom, 901, false, u"Não é possível alterar o garçom do delivery."_s);
  }
  void recusas()
  {
    QFETCH(TAcaoQmc, acao);
    QFETCH(int, id);
    QFETCH(bool, bloquearParcial);
    QFETCH(QString, mensagem);
    // Written before the order is loaded and checked. Limpar deletes the VRZM group again before
    // the next row.
    if (bloquearParcial) {
      SetConfig(u"VRZM"_s, u"BloquearTransferenciaQMCPagamentoParcial"_s, u"True"_s, fOutra, false);
      QVERIFY(fOutra.commit());
    }
    DialogosRoteiro::Guarda op;
    std::shared_ptr<TQmcDto> escolhido = Pedido(id);
    QVERIFY(escolhido);
    acoesqmc::TChecagensAcao c;
    // Register and password always agree here, so a refusal can come from the order's state alone.
    c.VerificarCaixa = [](int) { return true; };
    c.Liberar = [] { return true; };
    c.Escolher = [&] { return escolhido; };
    const std::shared_ptr<TQmcDto> r = acoesqmc::ChecarAcao(acao, u"Ocupação"_s, c, fCon);
    // A null result and a message go together: a refusal shows exactly one message, and an
    // accepted action returns the order and shows none.
    QCOMPARE(r == nullptr, !mensagem.isEmpty());
    QCOMPARE(op->Textos({u"Mensagem"_s}), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    if (!mensagem.isEmpty()) {
      QCOMPARE(op->Ultima().titulo, u"Ocupação"_s);
      QCOMPARE(op->Ultima().estilo, MB_OK | MB_ICONINFORMATION);
    }
  }

  // With the register closed only Prévia and Conferência go on; Finalizar asks for the logged-in
  // operator's register; the password is asked before the order is looked at, and refused ends.
  void ordemDasChecagens_data()
  {
    QTest::addColumn<TAcaoQmc>("acao");
    QTest::addColumn<int>("operador"); // -2: the register is not asked
    QTest::addColumn<bool>("senha");
    QTest::newRow("vender") << TAcaoQmc::Vender << -1 << false;
    QTest::newRow("prévia") << TAcaoQmc::Previa << -2 << false;
    QTest::newRow("conferência") << TAcaoQmc::Conferencia << -2 << false;
    QTest::newRow("finalizar") << TAcaoQmc::Finalizar << 4 << false;
    QTest::newRow("reimprimir") << TAcaoQmc::Reimprimir << -1 << true;
    QTest::newRow("transferir") << TAcaoQmc::Transferir << -1 << true;
    QTest::newRow("anexar/separar") << TAcaoQmc::AnexarSeparar << -1 << true;
    QTest::newRow("cancelar item") << TAcaoQmc::CancelarItem << -1 << true;
    QTest::newRow("cancelar") << TAcaoQmc::Cancelar << -1 << true;
    QTest::newRow("cliente") << TAcaoQmc::SelecionarCliente << -1 << false;
    QTest::newRow("garçom") << TAcaoQmc::SelecionarGarcom << -1 << false;
  }
  void ordemDasChecagens()
  {
    QFETCH(TAcaoQmc, acao);
    QFETCH(int, operador);
    QFETCH(bool, senha);
    QStringList passos;
    acoesqmc::TChecagensAcao c;
    bool caixaAberto = false;
    // The callbacks log their calls. The password is always refused and the order is always null,
    // so each run stops at the first of these two steps and no state message mixes in.
    c.VerificarCaixa = [&](int op) {
      passos << u"caixa %1"_s.arg(op);
      return caixaAberto;
    };
    c.Liberar = [&] {
      passos << u"senha"_s;
      return false;
    };
    c.Escolher = [&] {
      passos << u"pedido"_s;
      return std::shared_ptr<TQmcDto>();
    };
    // register closed
    QCOMPARE(acoesqmc::ChecarAcao(acao, u"Ocupação"_s, c, fCon), nullptr);
    // With the register closed the log ends at the register check. The two actions that skip it go
    // straight to the order.
    QCOMPARE(passos, operador == -2 ? QStringList{u"pedido"_s} : QStringList{u"caixa %1"_s.arg(operador)});
    // register open, password refused
    passos.clear();
    caixaAberto = true;
    acoesqmc::ChecarAcao(acao, u"Ocupação"_s, c, fCon);
    QStringList esperado;
    if (operador != -2)
      esperado << u"caixa %1"_s.arg(operador);
    // For a password action the log must end at "senha"; a "pedido" after it would mean the order
    // was looked at despite the refusal.
    esperado << (senha ? u"senha"_s : u"pedido"_s);
    QCOMPARE(passos, esperado);
  }

  // The release password kept scrambled: none kept asks nothing; the typed text must equal it.
  void liberarOperacao_data()
  {
    QTest::addColumn<QString>("guardada");
    // An invalid QVariant means that no prompt is expected, so no answer is queued.
    QTest::addColumn<QVariant>("digitada");
    QTest::addColumn<bool>("liberada");
    QTest::newRow("sem senha") << QString() << QVariant() << true;
    QTest::newRow("correta") << u"4821"_s << QVariant(u"4821"_s) << true;
    // "482" is the beginning of the stored "4821", which shows that the whole text has to match.
    QTest::newRow("errada") << u"4821"_s << QVariant(u"482"_s) << false;
    // A cancelled prompt arrives as empty text and counts as a wrong password, not as "no password
    // kept".
    QTest::newRow("prompt cancelado") << u"4821"_s << QVariant(QString()) << false;
  }
  void liberarOperacao()
  {
    QFETCH(QString, guardada);
    QFETCH(QVariant, digitada);
    QFETCH(bool, liberada);
    SenhaGuardada(guardada);
    DialogosRoteiro::Guarda op;
    if (digitada.isValid())
      op->Responder(digitada);
    QCOMPARE(acoesqmc::LiberarOperacao(fCon, u"Ocupação"_s), liberada);
    // One prompt at most: a wrong password is not asked for again.
    QCOMPARE(op->Chamadas(u"InputSenha"_s).size(), guardada.isEmpty() ? 0 : 1);
    if (!guardada.isEmpty())
      QCOMPARE(op->Chamadas(u"InputSenha"_s).first().texto, u"Digite a senha para liberar a operação."_s);
    QCOMPARE(op->Textos({u"Mensagem"_s}), liberada ? QStringList() : QStringList{u"Senha errada."_s});
    // Masked with the icon bits, so other flags in the style do not matter.
    if (!liberada)
      QCOMPARE(op->Ultima().estilo & MB_ICONERROR, MB_ICONERROR);
  }

  // The customer chosen from the list ("NENHUM" is 0) is written to the sale and committed.
  void cliente_data()
  {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("venda");
    QTest::newRow("NENHUM") << 0 << u"NULL::NULL"_s;
    QTest::newRow("Ana") << 31 << u"31:Ana:NULL"_s;
  }
  void cliente()
  {
    QFETCH(int, id);
    QFETCH(QString, venda);
    auto mesa = Pedido(1);
    acoesqmc::GravarClienteQmc(fCon, *mesa, id);
    // Choosing 0 stores NULL in idCliente and an empty name. NULLIF makes an empty document number
    // and a missing one read the same.
    QCOMPARE(L(u"SELECT idCliente, razaoSocial, NULLIF(cpfCnpj, '') FROM vendas WHERE idVenda = 101"_s), venda);
    // The order in memory follows the sale, so it need not be loaded again to show the new
    // customer.
    QCOMPARE(mesa->Cliente().Idpessoa(), id);
  }

  // The lookup lists: "NENHUM" first, whatever the search; only customers (waiters) listed.
  void listas()
  {
    // '%%' is the place of the search text in the query. Filling in "Ana" must give two rows, the
    // fixed "NENHUM" and customer 31.
    const QString clientes = Linhas(fCon, acoesqmc::SqlClientesOcupacao().replace(u"'%%'"_s, u"'%Ana%'"_s));
    QCOMPARE(clientes.split(u'|').size(), 2);
    QVERIFY2(clientes.startsWith(u"0::NENHUM:"_s), qPrintable(clientes));
    QVERIFY2(clientes.section(u'|', 1).startsWith(u"31:"_s), qPrintable(clientes));
    // Here the open pattern '%' gives one row, waiter 30 with commission 10; this query adds no
    // "NENHUM" row.
    QCOMPARE(Linhas(fCon, acoesqmc::SqlGarconsOcupacao().replace(u"'%%'"_s, u"'%'"_s)), u"30:Rui:10"_s);
    fCon.rollback();
  }

  // A waiter is chosen once; a second one is refused and nothing is written.
  void garcom()
  {
    auto sem = Pedido(9);
    acoesqmc::GravarGarcomQmc(fCon, *sem, 30);
    QCOMPARE(L(u"SELECT idVendedor FROM vendas WHERE idVenda = 109"_s), u"30"_s);
    // Loaded again, so that the order knows the waiter just written.
    auto com = Pedido(9);
    // The 0 stands for no waiter: a chosen waiter cannot be cleared either.
    QCOMPARE(Erro([&] { acoesqmc::GravarGarcomQmc(fCon, *com, 0); }), u"Não é possível alterar o garçom da mesa."_s);
    QCOMPARE(L(u"SELECT idVendedor FROM vendas WHERE idVenda = 109"_s), u"30"_s);
  }

  // A sale another station closed in the meantime, and a lost session: a clear error, nothing
  // written; done again after the session is back, the choice is written once.
  void vendaSumidaEConexaoPerdida()
  {
    auto mesa = Pedido(1);
    // The table's link goes first, then the items, then the sale, so no row is left pointing at
    // one already deleted. mesa still holds sale 101 in memory.
    QVERIFY(Executar(fOutra, u"UPDATE qmc SET idVenda = NULL WHERE idQmc = 1"_s) &&
            Executar(fOutra, u"DELETE FROM itens_vendas WHERE idVenda = 101"_s) &&
            Executar(fOutra, u"DELETE FROM vendas WHERE idVenda = 101"_s) && fOutra.commit());
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, acoesqmc::GravarClienteQmc(fCon, *mesa, 31));

    auto nove = Pedido(9);
    // The session id is read first, and the rollback then closes the transaction that the query
    // may have opened.
    const QString sessao = Valor(fCon, u"SELECT CONNECTION_ID()"_s).toString();
    fCon.rollback();
    QVERIFY(Executar(fOutra, u"KILL "_s + sessao));
    QVERIFY(!Erro([&] { acoesqmc::GravarGarcomQmc(fCon, *nove, 30); }).isEmpty());
    // COALESCE turns a missing waiter into the text "NULL", so the comparison proves that the
    // column was left empty.
    QCOMPARE(L(u"SELECT COALESCE(idVendedor, 'NULL') FROM vendas WHERE idVenda = 109"_s), u"NULL"_s);
    // The same fCon is used again with no new connection opened by the test, so it must have a
    // working session again by this point.
    auto deNovo = Pedido(9);
    acoesqmc::GravarGarcomQmc(fCon, *deNovo, 30);
    QCOMPARE(L(u"SELECT idVendedor FROM vendas WHERE idVenda = 109"_s), u"30"_s);
  }
};

// The moc include comes last because TestAcoesQmc, declared in this .cpp with Q_OBJECT, needs its
// meta-object code compiled here.
VZ_TEST(TestAcoesQmc)
#include "tst_AcoesQmc.moc"
