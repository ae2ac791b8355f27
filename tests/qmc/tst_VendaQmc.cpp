/*
 * Exercises the QMC sale and its customer step against a database through two connections. f.con
 * plays the station that sells or saves, while f.outra prepares rows and reads results, so the
 * table checks see only what was committed. The sale tests build an order, add lines through
 * TLancamentoQmc, call Vender and then compare the tables with the order kept in memory. The
 * customer tests cover search, validation and saving one by one, then walk TEdicaoClienteQmc
 * through its states. DialogosRoteiro answers and records the dialogs, so messages can be compared
 * as text.
 */
#include "ApoioQmc.h"
#include "ApoioVendaQmc.h"
#include "core/Clock.h"
#include "foundation/Configuracoes.h"
#include "platform/db/EventosConexao.h"
#include "qmc/ClienteVendaQmc.h"
#include "data/qmc/DtoQmc.h"
#include "qmc/VendaQmc.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace apoiovendaqmc;
using vendaqmc::TLancamentoQmc;

namespace {

Currency Cv(const QString &s) { return Currency::Parse(s); }

} // namespace

// Selling the lines: the checks, the delivery payment and its spreading, the pre-order date, and
// the booking committed as one unit or not at all.
class TestVenderVendaQmc : public QObject
{
  Q_OBJECT
  BancoLancamento f;

  // Reads through the second station. The rollback ends the transaction the SELECT opened, so the
  // next call takes a fresh snapshot instead of repeating an old one. In the returned text a colon
  // separates columns and a bar separates rows.
  QString L(const QString &sql)
  {
    const QString r = Linhas(f.outra, sql);
    f.outra.rollback();
    return r;
  }
  // Commits at once so the selling connection can read the setting. A failed QVERIFY here leaves
  // only this helper; the calling test goes on.
  void Configurar(const QString &chave, const QString &valor)
  {
    SetConfig(u"VRZM"_s, chave, valor, f.outra, false);
    QVERIFY(f.outra.commit());
  }

  // The id must be that of a qmc row created in init: 5 here, 60 for the delivery.
  std::shared_ptr<TQmcDto> Mesa()
  {
    auto m = std::make_shared<TMesaDto>(f.con);
    m->SetId(5);
    m->SetCodigo(u"5"_s);
    m->SetTipo(tpMesa);
    m->Atendente().ForceId(30);
    return m;
  }
  // Passing false gives an order without a customer, which Vender must refuse.
  std::shared_ptr<TQmcDto> Entrega(bool comCliente = true)
  {
    auto d = std::make_shared<TDeliveryDto>(f.con);
    d->SetId(60);
    d->SetTipo(tpDelivery);
    d->SetTipoDelivery(TipoDeliveryQmc::Entregar);
    d->Atendente().ForceId(30);
    if (comCliente)
      d->Cliente().SetIdpessoa(31);
    // Leaves f.con with no open transaction, so the sale does not start on an older snapshot.
    f.con.rollback();
    return d;
  }
  // Lines of product 20 at 10,00 in these quantities.
  std::unique_ptr<TLancamentoQmc> Lancamento(std::shared_ptr<TQmcDto> qmc, const QList<int> &qtdes)
  {
    // The product comes from a scripted catalogue, not from a search in the database. Its group
    // 900 is the one initTestCase gives a kitchen printer.
    auto catalogo = std::make_unique<CatalogoRoteiro>();
    catalogo->Produto(20, u"CALABRESA"_s, u"UN"_s, u"10"_s).SetidgrupoProduto(900);
    auto l = std::make_unique<TLancamentoQmc>(f.con, u"Venda QMC"_s, std::move(catalogo), nullptr);
    l->Abrir(qmc);
    l->IdVendedor = 30;
    for (int q : qtdes) {
      // Any refused step yields a null pointer, so callers must check the result before using it.
      if (!l->SelecionarProduto(u"20"_s))
        return nullptr;
      // Qtde is plain text, as typed; QtdeAlterada has to follow the assignment and come before
      // Adicionar for the line to take the new quantity.
      l->Qtde = QString::number(q);
      l->QtdeAlterada();
      if (!l->Adicionar())
        return nullptr;
    }
    return l;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    QVERIFY(f.Abrir());
    // The printer on group 900 is what lets a sale of product 20 produce rows in
    // impressao_cozinhas.
    QVERIFY(Executar(f.outra, u"UPDATE grupo_produtos SET fabricante = 4, ipImpressora = '10.0.0.9' WHERE idgrupoProduto = 900"_s));
    QVERIFY(Executar(f.outra, u"INSERT INTO plano_vendas (idPlanoVenda, nome, codTipoPgEnt, codTipoPgPar) VALUES (1, 'Restaurante', 'DI', 'DI')"_s));
    QVERIFY(f.outra.commit());
  }
  void init()
  {
    GerencialQmc::SetConnector(f.con);
    // QtTest runs init before each data row too, so the zero counts and the expected seqDelivery
    // of 1 never depend on an earlier row.
    QVERIFY(Executar(f.outra, u"DELETE FROM impressao_cozinhas"_s));
    QVERIFY(apoioqmc::Limpar(f.outra));
    QVERIFY(apoioqmc::Qmc(f.outra, 5, 0) && apoioqmc::Qmc(f.outra, 60, 3));
    QVERIFY(f.outra.commit());
    // Written again for each run because one test below deletes this setting.
    Configurar(u"PlanoVendasPadrao"_s, u"1"_s);
    Configurar(u"data_movimento"_s, u"01/03/2026"_s);
    Configurar(u"seg_delivery"_s, u"0"_s);
    // The pre-order limits are counted from this day, so the dates in agendamento_data and the
    // message with 01/03/2025 and 01/03/2028 must move along with it.
    vz::SetFixedNow(QDateTime(QDate(2026, 3, 1), QTime(20, 15)));
  }
  void cleanup() { vz::ClearFixedNow(); }
  void cleanupTestCase() { f.Fechar(); }

  // The payment dialog's surcharge spread over the lines; the remainder to the first largest.
  void rateioDoPagamento_data()
  {
    QTest::addColumn<QList<int>>("qtdes");
    QTest::addColumn<QString>("acrescimos");
    // Quantities 3 and 7 at 10.00 make lines of 30 and 70; a surcharge of 10 over 100 gives 3.00
    // and 7.00.
    QTest::newRow("30 e 70") << QList<int>{3, 7} << u"3.00|7.00"_s;
    // Three equal lines get 3.33 each, which adds up to 9.99; the missing 0.01 goes to the first
    // line, making it 3.34.
    QTest::newRow("três de 10") << QList<int>{1, 1, 1} << u"3.34|3.33|3.33"_s;
  }
  void rateioDoPagamento()
  {
    QFETCH(QList<int>, qtdes);
    QFETCH(QString, acrescimos);
    auto l = Lancamento(Entrega(), qtdes);
    QVERIFY(l);
    // The route is read from text in the form "number - name"; a bare "5" is refused, as
    // recusasAntesDoPagamento shows.
    l->RotaTexto = u"5 - CENTRO"_s;
    TPagamentoDelivery visto;
    const bool vendido = l->Vender([&](TPagamentoDelivery &p) {
      // Copied before the callback changes p, so visto holds what the dialog was offered, not what
      // the operator entered.
      visto = p;
      p.Acrescimo = Cv(u"10"_s);
      p.CodTipoPG = u"DI"_s;
      p.DescricaoPG = u"Dinheiro"_s;
      p.Troco = Cv(u"2.5"_s);
      return true;
    });
    QVERIFY(vendido);
    // TotalGeral is read after the sale and already contains the surcharge of 10, which is taken
    // off to get back to the subtotal offered.
    QCOMPARE(visto.SubTotal, l->TotalGeral() - Cv(u"10"_s));
    QCOMPARE(visto.TaxaEntrega, Cv(u"7.5"_s));
    QCOMPARE(visto.VendaAtual, Currency());
    // another station sees the committed sale, its lines and its kitchen rows
    QCOMPARE(L(u"SELECT FORMAT(vAcrescimo, 2) FROM itens_vendas ORDER BY idItem"_s), acrescimos);
    // DI and 2.5 are the values the callback filled in, and 31 is the customer set by Entrega.
    QCOMPARE(L(u"SELECT status, codTipoPg, vTroco, idCliente, seqDelivery FROM vendas"_s), u"A:DI:2.5:31:1"_s);
    QVERIFY(L(u"SELECT COUNT(*) FROM impressao_cozinhas"_s).toInt() > 0);
  }

  void mesaComNomeLivre()
  {
    auto l = Lancamento(Mesa(), {2});
    QVERIFY(l);
    // A typed name with no customer behind it is stored in razaoSocial while idCliente stays NULL.
    // A table is sold without a payment callback.
    l->ClienteTexto = u"JOAO"_s;
    QVERIFY(l->Vender({}));
    QCOMPARE(L(u"SELECT razaoSocial, COALESCE(idCliente, 'NULL'), idQmc FROM vendas"_s), u"JOAO:NULL:5"_s);
    QCOMPARE(L(u"SELECT nome, FORMAT(qtde, 2), FORMAT(valUn, 2) FROM itens_vendas"_s), u"CALABRESA:2.00:10.00"_s);
  }

  void cancelarPagamentoNaoGrava()
  {
    auto l = Lancamento(Entrega(), {1, 2});
    QVERIFY(l);
    l->RotaTexto = u"5 - CENTRO"_s;
    // The callback changes the surcharge and then cancels, so the test also proves that values
    // from a cancelled dialog do not reach the items.
    QVERIFY(!l->Vender([](TPagamentoDelivery &p) {
      p.Acrescimo = Cv(u"10"_s);
      return false;
    }));
    QCOMPARE(L(u"SELECT COUNT(*) FROM vendas"_s), u"0"_s);
    // Both lines must survive the cancel so that the operator can try again without typing them
    // anew.
    QCOMPARE(l->Linhas().size(), 2);
    QCOMPARE(l->Itens().GetObject(0)->ValAcrescimo(), Currency());
  }

  void recusasAntesDoPagamento_data()
  {
    QTest::addColumn<int>("caso"); // 0 no customer, 1 no route, 2 no lines
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("sem cliente") << 0 << u"Selecione um Cliente."_s;
    QTest::newRow("sem rota") << 1 << u"Selecione uma rota."_s;
    QTest::newRow("sem itens") << 2 << u"Adicione um item."_s;
  }
  void recusasAntesDoPagamento()
  {
    QFETCH(int, caso);
    QFETCH(QString, mensagem);
    // Each case breaks a single precondition and keeps the other two valid, so the message can
    // come only from the check under test.
    auto l = Lancamento(Entrega(caso != 0), caso == 2 ? QList<int>{} : QList<int>{1});
    QVERIFY(l);
    l->RotaTexto = caso == 1 ? u"5"_s : u"5 - CENTRO"_s;
    bool perguntou = false;
    DialogosRoteiro::Guarda op;
    // The assignment also returns true. If the callback were reached, the sale would be allowed to
    // go on and the checks below would fail.
    QVERIFY(!l->Vender([&](TPagamentoDelivery &) { return perguntou = true; }));
    QVERIFY(!perguntou);
    QCOMPARE(op->Ultima().texto, mensagem);
    QCOMPARE(op->Ultima().titulo, u"Venda QMC"_s);
    QCOMPARE(L(u"SELECT COUNT(*) FROM vendas"_s), u"0"_s);
  }

  // A pre-order: the date within a year back and two years ahead, no payment dialog, booked for
  // its own date and time.
  void agendamento_data()
  {
    QTest::addColumn<QDate>("data");
    QTest::addColumn<bool>("aceito");
    // With the clock at 01/03/2026 the last accepted day is 01/03/2028, so 01/04/2028 is one month
    // too late. The row for 01/03/2028 shows that the limit itself is still accepted.
    QTest::newRow("25 meses à frente") << QDate(2028, 4, 1) << false;
    QTest::newRow("11 meses atrás") << QDate(2025, 4, 1) << true;
    QTest::newRow("24 meses à frente") << QDate(2028, 3, 1) << true;
  }
  void agendamento()
  {
    QFETCH(QDate, data);
    QFETCH(bool, aceito);
    auto l = Lancamento(Entrega(), {1});
    QVERIFY(l);
    l->RotaTexto = u"5 - CENTRO"_s;
    l->Agendamento = true;
    l->DataAgendada = data;
    l->HoraAgendada = QTime(19, 30);
    bool perguntou = false;
    DialogosRoteiro::Guarda op;
    QCOMPARE(l->Vender([&](TPagamentoDelivery &) { return perguntou = true; }), aceito);
    // Holds for both outcomes: an accepted pre-order is booked without asking for payment, and a
    // refused one stops before it.
    QVERIFY(!perguntou);
    if (aceito) {
      // The colon in front of 19:30:00 is the column separator between dtVenda and hrVenda, not
      // part of the time.
      QCOMPARE(L(u"SELECT dtVenda, hrVenda FROM vendas"_s), data.toString(Qt::ISODate) + u":19:30:00"_s);
    } else {
      QCOMPARE(op->Ultima().texto, u"A data deve ser entre 01/03/2025 e 01/03/2028"_s);
      QCOMPARE(op->Ultima().estilo, int(MB_ICONINFORMATION));
      QCOMPARE(L(u"SELECT COUNT(*) FROM vendas"_s), u"0"_s);
    }
  }

  // A booking refused or failed leaves nothing written and the order as it was: the second try
  // books the lines once.
  void recusaOuConexaoPerdidaNaoGravaNada_data()
  {
    // One row fails by a missing setting, the other by a dead session; everything after the
    // failing step is checked the same way for both.
    QTest::addColumn<bool>("conexaoPerdida");
    QTest::newRow("sem plano de vendas") << false;
    QTest::newRow("conexão perdida") << true;
  }
  void recusaOuConexaoPerdidaNaoGravaNada()
  {
    QFETCH(bool, conexaoPerdida);
    auto mesa = Mesa();
    auto l = Lancamento(mesa, {1, 2});
    QVERIFY(l);
    DialogosRoteiro::Guarda op;
    if (conexaoPerdida) {
      // The session id has to be asked on f.con itself, since that is the session to be killed.
      // The rollback then closes the transaction this query opened, so the loss strikes the sale
      // and not a pending read.
      const QString sessao = Valor(f.con, u"SELECT CONNECTION_ID()"_s).toString();
      f.con.rollback();
      QVERIFY(Executar(f.outra, u"KILL "_s + sessao));
    } else {
      QVERIFY(Executar(f.outra, u"DELETE FROM configuracoes WHERE chave = 'PlanoVendasPadrao'"_s) && f.outra.commit());
    }
    QVERIFY(!l->Vender({}));
    // The two failures need not share a message, so only the presence of one is checked.
    QVERIFY(!op->Ultima().texto.isEmpty());
    QCOMPARE(L(u"SELECT COUNT(*) FROM vendas"_s), u"0"_s);
    QCOMPARE(L(u"SELECT COUNT(*) FROM itens_vendas"_s), u"0"_s);
    QCOMPARE(L(u"SELECT COUNT(*) FROM impressao_cozinhas"_s), u"0"_s);
    // The order object must not keep traces of the failed booking: IdVenda is still -1 and no
    // items were moved into it, while the entry keeps its two lines.
    QCOMPARE(mesa->IdVenda(), int64_t(-1));
    QCOMPARE(mesa->Itens().Count(), 0);
    QCOMPARE(l->Linhas().size(), 2);
    // Restores the setting deleted in the first row. In the second row Vender runs again on the
    // same f.con whose session was killed, so it passes only if that connection works again.
    Configurar(u"PlanoVendasPadrao"_s, u"1"_s);
    QVERIFY(l->Vender({}));
    // Two item rows under one idVenda; lines left over from the failed try would raise one of the
    // two numbers.
    QCOMPARE(L(u"SELECT COUNT(*), COUNT(DISTINCT idVenda) FROM itens_vendas"_s), u"2:1"_s);
    QCOMPARE(mesa->Itens().Count(), 2);
  }
};
VZ_TEST(TestVenderVendaQmc)

// Who buys: the customer search with its name-and-number part, the checks and the saving of a
// customer typed on the spot, and an address kept for one order only.
class TestClienteVendaQmc : public QObject
{
  Q_OBJECT
  BancoLancamento f;

  QString L(const QString &sql)
  {
    const QString r = Linhas(f.outra, sql);
    f.outra.rollback();
    return r;
  }
  // Keeps the order in which the search returns its rows, so the expected lists depend on that
  // order as well.
  QString Ids(const QString &texto)
  {
    QStringList ids;
    for (const QVariantMap &linha : vendaqmc::ExecutarLista(f.con, vendaqmc::ListaClientes(texto), texto))
      ids << linha.value(u"ID"_s).toString();
    return ids.join(u',');
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    QVERIFY(f.Abrir());
    // The rows differ in where 998 occurs: 100 has it in cel, 103 in tel and 1998 in its own id.
    // 101 has the name without the number, and 102 the number without the name.
    QVERIFY(Executar(f.outra, u"INSERT INTO pessoas (idPessoa, razaoSocial, tpCliente, cel, tel) VALUES"
                              " (100, 'SILVA SAURO', 'S', '99800', ''), (101, 'JOSE SILVA', 'S', '1234', ''),"
                              " (102, 'MARIA', 'S', '998', ''), (1998, 'ANA SILVA', 'S', '', ''),"
                              " (103, 'PEDRO SILVA', 'S', '', '3399812'), (104, 'SILVA INATIVO', 'S', '998', ''),"
                              " (105, 'O''BRIEN', 'S', '12', ''), (106, 'A%B', 'S', '77', '')"_s));
    // Customer 104 matches both by name and by number, so only its status keeps it out of the
    // results.
    QVERIFY(Executar(f.outra, u"UPDATE pessoas SET status = 'I' WHERE idPessoa = 104"_s));
    QVERIFY(f.outra.commit());
  }
  void cleanupTestCase() { f.Fechar(); }

  void buscaPorNomeENumero_data()
  {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("ids");
    QTest::newRow("nome e número") << u"SILVA 998"_s << u"100,103,1998"_s;
    QTest::newRow("só número") << u"998"_s << u"100,102,103,1998"_s;
    QTest::newRow("aspas") << u"O'BRIEN"_s << u"105"_s;
    QTest::newRow("porcento é letra") << u"A%B"_s << u"106"_s;
    // In a LIKE pattern a bare underscore matches any single character and would list everyone;
    // taken as a letter it matches nobody.
    QTest::newRow("sublinhado não casa tudo") << u"_"_s << QString();
    QTest::newRow("barra e aspas com número") << u"\\' OR 1=1 -- 1"_s << QString();
  }
  // The typed parts are bound values: the statement is the same for every text.
  void buscaPorNomeENumero()
  {
    QFETCH(QString, texto);
    QFETCH(QString, ids);
    QCOMPARE(Ids(texto), ids);
    const vendaqmc::TConsultaLista l = vendaqmc::ListaClientes(texto);
    // The statement comes in more than one shape, so the reference is chosen by whether Parametros
    // is empty: "X" without extra values, "X 1" for a name with a number.
    QCOMPARE(l.Sql, vendaqmc::ListaClientes(l.Parametros.isEmpty() ? u"X"_s : u"X 1"_s).Sql);
    // This applies to the "_" row too, so an underscore anywhere in the statement, even in an
    // alias, fails it.
    QVERIFY(!l.Sql.contains(texto));
  }

  void novoClienteSeparaNomeECelular()
  {
    // The trailing number becomes the mobile number and the rest becomes the name in capitals.
    const vendaqmc::TCamposCliente c = vendaqmc::NovoCliente(u"maria 987"_s);
    QCOMPARE(c.Nome, u"MARIA"_s);
    QCOMPARE(c.Celular, u"987"_s);
  }

  // Each refused row spoils one field and leaves the others valid. A blank made of spaces counts
  // as empty, and "12A" is refused although it starts with digits.
  void validarCliente_data()
  {
    QTest::addColumn<QStringList>("campos"); // nome, rota, bairro, logradouro, número
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("nome") << QStringList{u""_s, u"5 - CENTRO"_s, u"B"_s, u"L"_s, u"1"_s} << u"Informe o nome do cliente."_s;
    QTest::newRow("rota") << QStringList{u"N"_s, u"5"_s, u"B"_s, u"L"_s, u"1"_s} << u"Selecione uma rota de entrega"_s;
    QTest::newRow("bairro") << QStringList{u"N"_s, u"5 - C"_s, u" "_s, u"L"_s, u"1"_s} << u"Informe o bairro."_s;
    QTest::newRow("logradouro") << QStringList{u"N"_s, u"5 - C"_s, u"B"_s, u""_s, u"1"_s} << u"Informe o logradouro."_s;
    QTest::newRow("sem número") << QStringList{u"N"_s, u"5 - C"_s, u"B"_s, u"L"_s, u""_s} << u"Informe o número."_s;
    QTest::newRow("letras") << QStringList{u"N"_s, u"5 - C"_s, u"B"_s, u"L"_s, u"12A"_s}
                            << u"O campo número NÃO deve conter letras."_s;
    QTest::newRow("válido") << QStringList{u"N"_s, u"5 - C"_s, u"B"_s, u"L"_s, u"12"_s} << QString();
  }
  void validarCliente()
  {
    QFETCH(QStringList, campos);
    QFETCH(QString, mensagem);
    vendaqmc::TCamposCliente c;
    c.Nome = campos[0];
    c.Rota = campos[1];
    c.Bairro = campos[2];
    c.Logradouro = campos[3];
    c.Numero = campos[4];
    DialogosRoteiro::Guarda op;
    // The result carries a value exactly when a message is expected. For the valid row the
    // recorded text must stay empty, which means no dialog came up.
    QCOMPARE(vendaqmc::ValidarCliente(c, u"Venda QMC"_s).has_value(), !mensagem.isEmpty());
    QCOMPARE(op->Ultima().texto, mensagem);
  }

  // A customer saved on the spot is committed at once; a changed one seen changed by another
  // station; one removed meanwhile is refused; a lost session writes nothing.
  void salvarCliente()
  {
    vendaqmc::TCamposCliente c = vendaqmc::NovoCliente(u"carla 555"_s);
    c.Rota = u"5 - CENTRO"_s;
    c.Bairro = u"CENTRO"_s;
    c.Logradouro = u"RUA A"_s;
    c.Numero = u"10"_s;
    // Id 0 asks for a new customer and the call returns the id created; any later call with that
    // id updates the row.
    const int32_t id = vendaqmc::SalvarCliente(f.con, 0, c);
    QVERIFY(id > 0);
    // The name is stored in both razaoSocial and nomeFantasia, and idRota 5 is the number in front
    // of "5 - CENTRO".
    const QString sql = u"SELECT tpCliente, tipo, razaoSocial, nomeFantasia, cel, bairro, logradouro, numero, idRota"
                        " FROM pessoas WHERE idPessoa = "_s + QString::number(id);
    QCOMPARE(L(sql), u"S:F:CARLA:CARLA:555:CENTRO:RUA A:10:5"_s);
    c.Numero = u"20"_s;
    QCOMPARE(vendaqmc::SalvarCliente(f.con, id, c), id);
    QCOMPARE(L(sql), u"S:F:CARLA:CARLA:555:CENTRO:RUA A:20:5"_s);
    // saving the same values again is no error
    QCOMPARE(vendaqmc::SalvarCliente(f.con, id, c), id);

    // MySQL may report zero changed rows for an UPDATE with equal values, so that count alone
    // cannot tell an unchanged customer from a missing one. Here the row is really gone.
    QVERIFY(Executar(f.outra, u"DELETE FROM pessoas WHERE idPessoa = "_s + QString::number(id)) && f.outra.commit());
    try {
      vendaqmc::SalvarCliente(f.con, id, c);
      QFAIL("sem erro");
    } catch (const std::exception &e) {
      QCOMPARE(ExceptionMessage(e), u"Cliente não encontrado."_s);
    }
    const QString contagem = L(u"SELECT COUNT(*) FROM pessoas"_s);
    const QString sessao = Valor(f.con, u"SELECT CONNECTION_ID()"_s).toString();
    f.con.rollback();
    QVERIFY(Executar(f.outra, u"KILL "_s + sessao));
    // Unlike Vender, which returns false and shows a message, saving a customer passes the lost
    // connection on to the caller as an exception.
    QVERIFY_THROWS_EXCEPTION(EConexaoPerdida, vendaqmc::SalvarCliente(f.con, 0, c));
    QCOMPARE(L(u"SELECT COUNT(*) FROM pessoas"_s), contagem);
    // The separator is present but no number precedes it, so the conversion fails and no row may
    // be added.
    c.Rota = u"X - SEM NÚMERO"_s;
    QVERIFY_THROWS_EXCEPTION(EConvertError, vendaqmc::SalvarCliente(f.con, 0, c));
    QCOMPARE(L(u"SELECT COUNT(*) FROM pessoas"_s), contagem);
  }

  // The address for this order only goes into the order's customer and nowhere else.
  void enderecoSoDestaVenda()
  {
    TDeliveryDto d(f.con);
    d.Cliente().SetIdpessoa(31);
    f.con.rollback();
    vendaqmc::TCamposCliente c;
    c.Nome = u"  ana maria  "_s;
    c.Rota = u"5 - CENTRO"_s;
    c.Logradouro = u" RUA NOVA "_s;
    c.Numero = u"7"_s;
    // Works on the order's customer object alone: outer spaces are cut, the name is put in
    // capitals and the route number is taken from its text.
    vendaqmc::AlterarEnderecoVenda(d.Cliente(), c);
    QCOMPARE(d.Cliente().Razaosocial(), u"ANA MARIA"_s);
    QCOMPARE(d.Cliente().Logradouro(), u"RUA NOVA"_s);
    QCOMPARE(d.Cliente().Idrota(), 5);
    QCOMPARE(L(u"SELECT razaoSocial, COALESCE(logradouro, 'NULL') FROM pessoas WHERE idPessoa = 31"_s), u"Ana:NULL"_s);
  }

  // The customer box's states without the screen: no customer to change, an edit for this order
  // only, a new customer refused until its boxes pass and then stored.
  void estadosDoCliente()
  {
    DialogosRoteiro::Guarda op;
    using TPasso = vendaqmc::TEdicaoClienteQmc::TPasso;
    TDeliveryDto d(f.con);
    vendaqmc::TEdicaoClienteQmc e;
    vendaqmc::TCamposCliente c;
    // With no customer in the order there is nothing to change, and the edit must not open.
    QCOMPARE(e.SalvarAlterar(f.con, d.Cliente(), c, u"Venda QMC"_s).Passo, TPasso::SemCliente);
    QVERIFY(!e.Editando());

    d.Cliente().SetIdpessoa(31);
    f.con.rollback();
    // The answer is queued before the call because the question is asked inside SalvarAlterar.
    op->Responder(IDYES);
    QCOMPARE(e.SalvarAlterar(f.con, d.Cliente(), c, u"Venda QMC"_s).Passo, TPasso::Editando);
    QCOMPARE(e.Tipo(), vendaqmc::TTipoCliente::tcAlteracaoVenda);
    QCOMPARE(op->Ultima().texto, u"Deseja alterar endereço somente para esse pedido?"_s);
    c.Nome = u"ana"_s;
    c.Rota = u"5 - CENTRO"_s;
    c.Logradouro = u"RUA NOVA"_s;
    c.Numero = u"7"_s;
    // The same method opens the edit on the first call and stores it on the second. Bairro is
    // still empty here, so this kind of edit does not demand all the boxes ValidarCliente checks.
    QCOMPARE(e.SalvarAlterar(f.con, d.Cliente(), c, u"Venda QMC"_s).Passo, TPasso::Gravado);
    QCOMPARE(e.Tipo(), vendaqmc::TTipoCliente::tcNenhum);
    QCOMPARE(d.Cliente().Logradouro(), u"RUA NOVA"_s);
    QCOMPARE(L(u"SELECT COALESCE(logradouro, 'NULL') FROM pessoas WHERE idPessoa = 31"_s), u"NULL"_s);

    const QString contagem = L(u"SELECT COUNT(*) FROM pessoas"_s);
    // Starting a new customer resets the order's id from 31 to 0, so the old customer is no longer
    // attached while the new one is typed.
    vendaqmc::TCamposCliente novo = e.Novo(d.Cliente(), u"carla 555"_s);
    QCOMPARE(e.Tipo(), vendaqmc::TTipoCliente::tcNovo);
    QCOMPARE(d.Cliente().Idpessoa(), 0);
    const auto r = e.SalvarAlterar(f.con, d.Cliente(), novo, u"Venda QMC"_s);
    QCOMPARE(r.Passo, TPasso::Invalido);
    // "carla 555" already fills name and mobile number, which makes the route the first box to
    // fail.
    QCOMPARE(r.Campo, std::optional(vendaqmc::TCampoCliente::Rota));
    QVERIFY(e.Editando());
    QCOMPARE(L(u"SELECT COUNT(*) FROM pessoas"_s), contagem);
    novo.Rota = u"5 - CENTRO"_s;
    novo.Bairro = u"CENTRO"_s;
    novo.Logradouro = u"RUA A"_s;
    novo.Numero = u"1"_s;
    QCOMPARE(e.SalvarAlterar(f.con, d.Cliente(), novo, u"Venda QMC"_s).Passo, TPasso::Gravado);
    // Saving also puts the new id into the order's customer, so the order now refers to the stored
    // row.
    QVERIFY(d.Cliente().Idpessoa() > 0);
    QVERIFY(!e.Editando());
    QCOMPARE(L(u"SELECT razaoSocial FROM pessoas WHERE idPessoa = "_s + QString::number(d.Cliente().Idpessoa())), u"CARLA"_s);
  }
};
VZ_TEST(TestClienteVendaQmc)

#include "tst_VendaQmc.moc"
