/*
 * Runs restaurant orders through conference, reopening and closing against a live test database,
 * then checks both the rows left behind and the request handed to the counter sale. A typical test
 * seeds and commits its rows through fOutra, loads the order with GerencialQmc on fCon, runs the
 * business object that Blo builds and reads the outcome back with L. The counter sale is replaced
 * by a recorder and the dialogs by scripted answers, so a test can count what was opened and what
 * was asked. init and cleanup set and undo the state shared by the process: the class-wide
 * connection, the installed opener, the couvert rule and the clock.
 */
#include "ApoioQmc.h"
#include "core/Clock.h"
#include "foundation/Configuracoes.h"
#include "core/Exceptions.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"
#include "qmc/GerencialQmc.h"
#include "data/qmc/GerencialQmcApoio.h"
#include "qmc/FechamentoQmc.h"
#include "qmc/QmcBlo.h"
#include "support/ApoioErros.h"
#include "support/ApoioSchema.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <functional>

using namespace Qt::StringLiterals;
using namespace apoioqmc;

namespace {

// Records what the counter sale would have received; aoAbrir looks at the database meanwhile.
class AbridorGravador final : public IAbridorVendaBalcao
{
public:
  // Copies of the requests in call order; the tests count them to show that the counter sale
  // opened once, twice or not at all.
  QList<TAberturaVendaBalcao> chamadas;
  // May stay empty, and then the call is only recorded.
  std::function<void(const TAberturaVendaBalcao &)> aoAbrir;
  void AbrirVendaBalcao(const TAberturaVendaBalcao &a) override
  {
    // Recorded before the hook runs, so the hook already finds this request in the list.
    chamadas << a;
    if (aoAbrir)
      aoAbrir(a);
  }
};

} // namespace

// Conference, reopening, the couvert and the closing of an order into the counter sale: one unit
// of work committed before the counter sale opens, read back by a second connection.
class TestFechamentoQmc : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  vztest::TestDb fDb;
  // The connection under test: the loaders and the business objects work on it.
  QSqlDatabase fCon;
  // Plays the other station. It sees changes made on fCon only once they are committed, which is
  // what gives the checks their force.
  QSqlDatabase fOutra;
  // Not owned: init moves the recorder into the installed opener and keeps only this pointer,
  // which cleanup resets when the opener is taken out.
  AbridorGravador *fAbridor = nullptr;

  // Rolls back after reading so that the next call starts from a fresh snapshot; otherwise, under
  // repeatable read, a later call could still show the rows of the first one. Columns are joined
  // with ':' and rows with '|', as in "700:F|701:A".
  QString L(const QString &sql)
  {
    const QString r = Linhas(fOutra, sql);
    fOutra.rollback();
    return r;
  }
  // Commits at once, since fCon could not see the setting otherwise. A failing QVERIFY leaves only
  // this helper; the failure is recorded, but the calling test runs on.
  void Configurar(const QString &chave, const QString &valor, const QString &grupo = u"VRZM"_s)
  {
    SetConfig(grupo, chave, valor, fOutra, false);
    QVERIFY(fOutra.commit());
  }
  // The factory picks the class from the order it is given. The object receives the address of
  // qmc, so the order has to stay alive for as long as the object is in use.
  std::unique_ptr<TMesaCartaoBlo> Blo(TQmcDto &qmc)
  {
    auto blo = TQmcBloFactory::GetTQmcBlo(&qmc);
    blo->SetConnector(fCon);
    blo->SetQmc(&qmc);
    return blo;
  }
  // Table 5 (sale 700) with two units at 10.00; tables of `anexadas` attached to it, each with
  // its own sale 70x and one item.
  void MesaComVenda(const QString &status = u"A"_s, const QList<int> &anexadas = {})
  {
    // The item arguments are sale, item number, product, quantity and unit price, so the base
    // order is worth 2 x 10.00 = 20.00.
    QVERIFY(Venda(fOutra, 700, 5, status) && ItemVenda(fOutra, 700, 1, 7, u"2"_s, u"10"_s));
    // Attached sales are numbered in list order: {6, 7} gives sale 701 to table 6 and sale 702 to
    // table 7.
    int venda = 701;
    for (int id : anexadas) {
      QVERIFY(Executar(fOutra, u"UPDATE qmc SET anexadaA = 5 WHERE idQmc = "_s + QString::number(id)));
      QVERIFY(Venda(fOutra, venda, id, u"A"_s) && ItemVenda(fOutra, venda, 1, 21, u"1"_s, u"9"_s));
      ++venda;
    }
    QVERIFY(fOutra.commit());
  }
  // The tables as the occupation map loads them: the base first, then those attached to it.
  std::unique_ptr<TListaMesasDto> Mesas() { return GerencialQmc::GetMesas(5); }

private slots:
  void initTestCase()
  {
    // Comes first because the rest of the set-up needs a database.
    VZ_SKIP_SEM_BANCO();
    qputenv("VZ_HOME", fHome.path().toUtf8());
    fDb.Apagar();
    SchemaPronto(fDb.Nome());
    fCon = AbrirConexao(fDb.Parametros());
    fOutra = AbrirConexao(fDb.Parametros());
    QVERIFY(Cadastros(fOutra));
    // Product 40 is the couvert: the tests put this id in the couvert setting and expect its name,
    // unit, CST and price of 12.50 in the new item row.
    QVERIFY(Executar(fOutra, u"INSERT INTO produtos (idProduto, idgrupoProduto, nome, un, cstICMS, valVenda, tpOpcional,"
                             " status) VALUES (40, 900, 'Couvert artístico', 'UN', '090', 12.50, 'N', 'A')"_s));
    // Plan 1 is the one init names in PlanoVendasPadrao.
    QVERIFY(Executar(fOutra, u"INSERT INTO plano_vendas (idPlanoVenda, nome, codTipoPgEnt, codTipoPgPar) VALUES (1, 'Restaurante', 'DI', 'DI')"_s));
    QVERIFY(fOutra.commit());
  }
  void init()
  {
    GerencialQmc::SetConnector(fCon);
    QVERIFY(Limpar(fOutra));
    // Tables 5, 6 and 7 have type 0, card 10 type 1, delivery 60 type 3 and room 70 type 2; the
    // data rows further down rely on these ids.
    for (int id : {5, 6, 7})
      QVERIFY(Qmc(fOutra, id, 0));
    QVERIFY(Qmc(fOutra, 10, 1) && Qmc(fOutra, 60, 3) && Qmc(fOutra, 70, 2) && fOutra.commit());
    Configurar(u"PlanoVendasPadrao"_s, u"1"_s);
    auto abridor = std::make_unique<AbridorGravador>();
    // Taken before the move, because afterwards the local unique_ptr is empty.
    fAbridor = abridor.get();
    InstalarAbridorVendaBalcao(std::move(abridor));
    // Removes the rule that minimoDeCouverts installs, so that the quantity is asked through the
    // dialog again.
    InstalarQtdeCouverts(nullptr);
    // A fixed clock keeps the results independent of the hour at which the suite runs.
    vz::SetFixedNow(QDateTime(QDate(2026, 3, 1), QTime(23, 30)));
  }
  // Qt calls this after a failed test too, so neither the fixed clock nor the recorder leaks into
  // the next one.
  void cleanup()
  {
    vz::ClearFixedNow();
    InstalarAbridorVendaBalcao(nullptr);
    fAbridor = nullptr;
  }
  void cleanupTestCase()
  {
    // The class-wide handle is dropped before closing, so that it does not go on referring to a
    // closed connection.
    qmc::ConexaoDaClasse() = QSqlDatabase();
    // The handles stay invalid when the set-up stopped before opening them.
    if (fOutra.isValid())
      FecharConexao(fOutra);
    if (fCon.isValid())
      FecharConexao(fCon);
  }

  // The couvert is charged inside its window of hours, also over midnight.
  void janelaDoCouvert_data()
  {
    QTest::addColumn<QString>("inicio");
    QTest::addColumn<QString>("fim");
    QTest::addColumn<QTime>("agora");
    QTest::addColumn<bool>("cobra");
    // An end earlier than the start means that the window crosses midnight: 22:00 to 03:00 takes
    // in 23:30 and 01:00 but not noon.
    QTest::newRow("22-03 às 23:30") << u"22:00:00"_s << u"03:00:00"_s << QTime(23, 30) << true;
    QTest::newRow("22-03 à 01:00") << u"22:00:00"_s << u"03:00:00"_s << QTime(1, 0) << true;
    QTest::newRow("22-03 ao meio-dia") << u"22:00:00"_s << u"03:00:00"_s << QTime(12, 0) << false;
    QTest::newRow("18-23 às 20:00") << u"18:00:00"_s << u"23:00:00"_s << QTime(20, 0) << true;
    QTest::newRow("18-23 às 23:30") << u"18:00:00"_s << u"23:00:00"_s << QTime(23, 30) << false;
    QTest::newRow("18-23 à 01:00") << u"18:00:00"_s << u"23:00:00"_s << QTime(1, 0) << false;
    // The limits may also be stored as fractions of a day with a decimal comma: 0.75 x 24 h is
    // 18:00 and 0.125 x 24 h is 03:00, so 01:00 lies inside.
    QTest::newRow("fração do dia 0,75-0,125 à 01:00") << u"0,75"_s << u"0,125"_s << QTime(1, 0) << true;
  }
  void janelaDoCouvert()
  {
    QFETCH(QString, inicio);
    QFETCH(QString, fim);
    QFETCH(QTime, agora);
    QFETCH(bool, cobra);
    Configurar(u"couvert"_s, u"40"_s);
    Configurar(u"inicio_couvert"_s, inicio);
    Configurar(u"fim_couvert"_s, fim);
    // Replaces the time fixed by init, and has to happen before the conference looks at the clock.
    vz::SetFixedNow(QDateTime(QDate(2026, 3, 1), agora));
    MesaComVenda();
    auto mesa = GerencialQmc::GetQmc(5, tpMesa);
    DialogosRoteiro::Guarda op;
    // Queued even for the rows that should ask nothing; the call count below tells whether the
    // dialog appeared.
    op->Responder(u"2"_s);
    {
      // The test supplies the unit of work around the conference and commits it, as L reads
      // through the other connection.
      TTransacao t(fCon);
      QVERIFY(Blo(*mesa)->Conferencia());
      t.commit();
    }
    QCOMPARE(op->Chamadas(u"InputTexto"_s).size(), cobra ? 1 : 0);
    // The sale goes to "V" whether or not the couvert was charged.
    QCOMPARE(L(u"SELECT status FROM vendas WHERE idVenda = 700"_s), u"V"_s);
    // Product x quantity @ price in item order: the couvert is appended after the existing item,
    // with the quantity typed in the dialog.
    QCOMPARE(L(u"SELECT GROUP_CONCAT(CONCAT(idProduto, 'x', qtde + 0, '@', valUn + 0) ORDER BY idItem)"
               " FROM itens_vendas"_s),
             cobra ? u"7x2.000@10.000,40x2.000@12.500"_s : u"7x2.000@10.000"_s);
    if (cobra)
      QCOMPARE(L(u"SELECT nome, un, cstICMS, tipo, idEstoque FROM itens_vendas WHERE idProduto = 40"_s),
               u"Couvert artístico:UN:090:S:1"_s);
  }

  // Two attached tables: at least three couverts; two asks again, Cancel stops the conference;
  // a second conference of the same order asks nothing; the terminal monitor's rule takes the
  // minimum without asking.
  void minimoDeCouverts()
  {
    Configurar(u"couvert"_s, u"40"_s);
    // One couvert for each table: the base plus 6 and 7 gives the 3 that the questions show in
    // detalhe.
    MesaComVenda(u"A"_s, {6, 7});
    auto mesas = Mesas();
    TMesaDto *base = mesas->GetObject(0);
    QCOMPARE(base->ListaAnexados().Count(), qsizetype(2));
    DialogosRoteiro::Guarda op;
    op->Responder(u"2"_s);
    // The null value plays Cancel. It is reached because the 2 before it lies below the minimum of
    // 3 and the question comes back.
    op->Responder(QVariant());
    {
      // Left without a commit, so the guard rolls back whatever the cancelled conference may have
      // done.
      TTransacao t(fCon);
      QVERIFY(!Blo(*base)->Conferencia());
    }
    const auto perguntas = op->Chamadas(u"InputTexto"_s);
    QCOMPARE(perguntas.size(), 2);
    for (const auto &p : perguntas) {
      QCOMPARE(p.titulo, u"Informe a qtde de couverts"_s);
      QCOMPARE(p.texto, u"Informe a qtde de couverts"_s);
      QCOMPARE(p.detalhe, u"3"_s);
    }
    QCOMPARE(L(u"SELECT status FROM vendas WHERE idVenda = 700"_s), u"A"_s);
    op->Limpar();
    // Text that is not a number is turned down like a quantity that is too small; the 4 is then
    // accepted.
    op->Responder(u"dois"_s);
    op->Responder(u"4"_s);
    // One object serves both conferences below, so the questions stay at 2 and the quantity at 4
    // instead of growing to 8.
    auto blo = Blo(*base);
    {
      TTransacao t(fCon);
      QVERIFY(blo->Conferencia());
      QVERIFY(blo->Conferencia());
      t.commit();
    }
    QCOMPARE(op->Chamadas(u"InputTexto"_s).size(), 2);
    QCOMPARE(L(u"SELECT qtde + 0 FROM itens_vendas WHERE idProduto = 40"_s), u"4"_s);

    InstalarQtdeCouverts(QtdeCouvertsMinima);
    // The couvert row goes and the tables are loaded again, so that AddCouverts meets an order
    // that has none yet.
    QVERIFY(Executar(fOutra, u"DELETE FROM itens_vendas WHERE idProduto = 40"_s) && fOutra.commit());
    auto deNovo = Mesas();
    op->Limpar();
    TTransacao t(fCon);
    QVERIFY(Blo(*deNovo->GetObject(0))->AddCouverts(true));
    t.commit();
    QCOMPARE(op->Chamadas().size(), 0);
    QCOMPARE(L(u"SELECT qtde + 0 FROM itens_vendas WHERE idProduto = 40"_s), u"3"_s);
  }

  // Reopening takes the sale back to "A" and removes one couvert row even when there are two; a
  // sale another station closed meanwhile is not reopened.
  void reabrir()
  {
    Configurar(u"couvert"_s, u"40"_s);
    MesaComVenda(u"V"_s);
    // Rows 2 and 3 are both couverts, which makes three items before the reopening.
    QVERIFY(ItemVenda(fOutra, 700, 2, 40, u"2"_s, u"12.5"_s) && ItemVenda(fOutra, 700, 3, 40, u"1"_s, u"12.5"_s) &&
            fOutra.commit());
    auto mesa = GerencialQmc::GetQmc(5, tpMesa);
    QCOMPARE(mesa->Situacao(), sqConferencia);
    {
      TTransacao t(fCon);
      QVERIFY(Blo(*mesa)->ReabrirQmc());
      t.commit();
    }
    QCOMPARE(L(u"SELECT status FROM vendas"_s), u"A"_s);
    // Row 2, the first couvert, is gone and row 3 stays. The list in memory has to follow the
    // database: 3 - 1 = 2 items.
    QCOMPARE(L(u"SELECT GROUP_CONCAT(idItem ORDER BY idItem) FROM itens_vendas"_s), u"1,3"_s);
    QCOMPARE(mesa->Itens().Count(), qsizetype(2));

    QVERIFY(Executar(fOutra, u"UPDATE vendas SET status = 'F'"_s) && fOutra.commit());
    // Puts the object back into conference while the stored sale is already "F", so the refusal
    // has to come from the database and not from the object.
    mesa->SetSituacao(sqConferencia);
    TTransacao t(fCon);
    // This message carries the method's name in front, unlike the closing refusals tested next.
    QCOMPARE(Erro([&] { Blo(*mesa)->ReabrirQmc(); }),
             u"TQmcBlo.ReabrirQmc: A venda 700 foi finalizada ou cancelada por outra estação."_s);
  }

  // Another station finalised the order after this one loaded it: tables, cards and deliveries
  // stop with the message and no prefix; a room goes on.
  void finalizadoPorOutroPC_data()
  {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("idQmc");
    QTest::addColumn<QString>("erro");
    QTest::newRow("mesa") << int(tpMesa) << 5 << u"A mesa já foi finalizada por outro PC."_s;
    QTest::newRow("cartão") << int(tpCartao) << 10 << u"O cartão já foi finalizado por outro PC."_s;
    QTest::newRow("delivery") << int(tpDelivery) << 60 << u"O delivery já foi finalizado por outro PC."_s;
    // An empty text means that the closing is expected to succeed.
    QTest::newRow("quarto") << int(tpQuarto) << 70 << QString();
  }
  void finalizadoPorOutroPC()
  {
    QFETCH(int, tipo);
    QFETCH(int, idQmc);
    QFETCH(QString, erro);
    QVERIFY(Venda(fOutra, 700, idQmc, u"A"_s) && ItemVenda(fOutra, 700, 1, 7, u"2"_s, u"10"_s) && fOutra.commit());
    // Built by hand instead of loaded, so that the test decides exactly what this station believes
    // about the order.
    std::unique_ptr<TQmcDto> qmc;
    switch (tipo) {
    case tpMesa: qmc = std::make_unique<TMesaDto>(fCon); break;
    case tpCartao: qmc = std::make_unique<TCartaoDto>(fCon); break;
    case tpDelivery: qmc = std::make_unique<TDeliveryDto>(fCon); break;
    default: qmc = std::make_unique<TQmcDto>(fCon); break;
    }
    qmc->SetTipo(TTipoQmc(tipo));
    qmc->SetId(idQmc);
    qmc->SetIdVenda(700);
    qmc->SetSituacao(sqOcupado);
    // Done after the object was filled: it still says sqOcupado with sale 700 while the stored
    // sale is already finalised.
    QVERIFY(Executar(fOutra, u"UPDATE vendas SET status = 'F'"_s) && fOutra.commit());
    auto blo = Blo(*qmc);
    try {
      const auto r = blo->Finalizar(Currency(), Currency(), true);
      // Getting here without an exception is right only for the row that expects no message.
      QCOMPARE(erro, QString());
      QVERIFY(!r.HasError);
      QCOMPARE(fAbridor->chamadas.size(), 1);
    } catch (const EParamError &e) {
      QCOMPARE(e.Message(), erro);
      QCOMPARE(fAbridor->chamadas.size(), 0);
    }
  }

  // The service fee and the commission kind handed to the counter sale.
  void taxaDeServico_data()
  {
    QTest::addColumn<QString>("calcular");
    QTest::addColumn<int>("resposta"); // 0: nothing asked
    QTest::addColumn<QString>("comissao");
    QTest::addColumn<bool>("taxa");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<int>("tipoComissao");
    // On an order of 2 x 10.00 = 20.00, the expected fee of 2 is 10 percent.
    QTest::newRow("0 cobra, comissão por item") << u"0"_s << 0 << u"1"_s << true << u"2"_s << int(TTipoComissao::Item);
    QTest::newRow("1 não cobra") << u"1"_s << 0 << u"0"_s << false << u"0"_s << int(TTipoComissao::Mesa);
    QTest::newRow("2 e Sim, comissão compartilhada")
        << u"2"_s << int(IDYES) << u"2"_s << true << u"2"_s << int(TTipoComissao::Compartilhada);
    // Answering No keeps the fee flag on but hands over an amount of 0. The commission setting 9
    // matches no kind used in the other rows and ends up as Mesa, as 0 does.
    QTest::newRow("2 e Não") << u"2"_s << int(IDNO) << u"9"_s << true << u"0"_s << int(TTipoComissao::Mesa);
  }
  void taxaDeServico()
  {
    QFETCH(QString, calcular);
    QFETCH(int, resposta);
    QFETCH(QString, comissao);
    QFETCH(bool, taxa);
    QFETCH(QString, valor);
    QFETCH(int, tipoComissao);
    Configurar(u"CalcularTaxaServico"_s, calcular);
    Configurar(u"TipoComissao"_s, comissao);
    MesaComVenda();
    auto mesa = GerencialQmc::GetQmc(5, tpMesa);
    DialogosRoteiro::Guarda op;
    // Queued only where a question is due; the other rows check that no dialog was called.
    if (resposta)
      op->Responder(resposta);
    const auto r = Blo(*mesa)->Finalizar(Currency(), Currency(), true);
    QVERIFY(!r.HasError);
    if (resposta) {
      QCOMPARE(op->Ultima().texto, u"Deseja incluir a taxa de serviço?"_s);
      QCOMPARE(op->Ultima().titulo, u"Taxa de Serviço"_s);
      QCOMPARE(op->Ultima().estilo, int(MB_YESNO | MB_ICONQUESTION));
    } else {
      QCOMPARE(op->Chamadas().size(), 0);
    }
    QCOMPARE(fAbridor->chamadas.size(), 1);
    const TAberturaVendaBalcao &a = fAbridor->chamadas.first();
    QCOMPARE(a.bTaxaServico, taxa);
    QCOMPARE(a.fValorTaxa, Currency::Parse(valor));
    QCOMPARE(a.fPercentTaxa.IsZero(), valor == u"0");
    QCOMPARE(int(a.fTipoComissao), tipoComissao);
    QCOMPARE(a.idVenda, int64_t(700));
    QCOMPARE(a.fIdQmc, 5);
    // These flags are the same for a table in each of the fee rows. The delivery test shows the
    // contrast, with PagamentoParcial off.
    QVERIFY(a.PagamentoParcial && a.fAutoFechar && a.DesabilitarBotoes && !a.fDelivery);
    QCOMPARE(r.Value.TaxaServico, taxa);
  }

  // A delivery to be delivered hands the route fee and its courier; a take-away hands no fee but
  // the fee settled.
  void delivery_data()
  {
    QTest::addColumn<int>("modo");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<bool>("entregar");
    // Both rows store route 5 on the sale, yet only this one expects its fee of 7.5.
    QTest::newRow("entregar") << int(TipoDeliveryQmc::Entregar) << u"7.5"_s << true;
    QTest::newRow("para levar") << int(TipoDeliveryQmc::ParaLevar) << u"0"_s << false;
  }
  void delivery()
  {
    QFETCH(int, modo);
    QFETCH(QString, valor);
    QFETCH(bool, entregar);
    QVERIFY(Venda(fOutra, 700, 60, u"A"_s, u"tpDelivery = "_s + QString::number(modo) + u"; seqDelivery = 3; idRota = 5"_s) &&
            ItemVenda(fOutra, 700, 1, 7, u"2"_s, u"10"_s) && fOutra.commit());
    // A delivery is looked up by its sale number, 700, while a table is looked up by its own id.
    auto d = GerencialQmc::GetQmc(700, tpDelivery);
    QCOMPARE(int(d->TipoDelivery()), modo);
    // Set on the loaded object only. In the take-away row the 32 comes back in the result, but the
    // counter sale receives 0.
    d->Entregador().ForceId(32);
    const auto r = Blo(*d)->Finalizar(Currency(), Currency(), true);
    QVERIFY(!r.HasError);
    QCOMPARE(fAbridor->chamadas.size(), 1);
    const TAberturaVendaBalcao &a = fAbridor->chamadas.first();
    QVERIFY(a.bTaxaServico);
    QCOMPARE(a.fValorTaxa, Currency::Parse(valor));
    QCOMPARE(a.fDelivery, entregar);
    QCOMPARE(a.fIdEntregador, entregar ? 32 : 0);
    QVERIFY(!a.PagamentoParcial);
    QCOMPARE(r.Value.IdEntregador, 32);
  }

  // The attached table's items move into the base with their origin, its sale is cancelled and
  // its advance payment linked to the base; all of it committed before the counter sale opens.
  // A second station that closes the same base from its older copy doubles nothing.
  void anexadasSaoReunidas()
  {
    MesaComVenda(u"A"_s, {6});
    // An open advance payment of 5.00 on the attached sale 701; the base already lists it before
    // the closing.
    QVERIFY(Executar(fOutra, u"INSERT INTO contas (idConta, tpOrigem, idOrigem, tipo, status, codTipoPg, valor,"
                             " dtLancamento, codContasCaixa) VALUES (1, 'VEN', 701, 'C', 'A', 'DI', 5.00, '2026-03-01 20:00:00', NULL)"_s) &&
            fOutra.commit());
    auto mesas = Mesas();
    // Loaded before the closing, so this copy still believes that table 6 is attached and has an
    // item to move.
    auto copiaDeOutraEstacao = Mesas();
    TMesaDto *base = mesas->GetObject(0);
    QCOMPARE(base->LstPgtoAntecipado().Count(), qsizetype(1));
    QString vistoAoAbrir;
    // Runs while Finalizar is still executing and reads through the other connection, so it finds
    // the moved item only if the commit has already happened.
    fAbridor->aoAbrir = [&](const TAberturaVendaBalcao &) {
      vistoAoAbrir = L(u"SELECT GROUP_CONCAT(CONCAT(idProduto, ':', COALESCE(idVendaOrigem, 'NULL')) ORDER BY idItem)"
                       " FROM itens_vendas WHERE idVenda = 700"_s);
    };
    const auto r = Blo(*base)->Finalizar(Currency(), Currency(), true);
    QVERIFY(!r.HasError);
    // Origin 0 marks the base's own item; 701 is the sale the other one came from.
    QCOMPARE(vistoAoAbrir, u"7:0,21:701"_s);
    QCOMPARE(L(u"SELECT status FROM vendas WHERE idVenda = 701"_s), u"C"_s);
    // The old row stays under sale 701, marked as transferred, while the base has a row of its own
    // for the item.
    QCOMPARE(L(u"SELECT transferido FROM itens_vendas WHERE idVenda = 701"_s), u"S"_s);
    QCOMPARE(L(u"SELECT COALESCE(anexadaA, 'NULL') FROM qmc WHERE idQmc = 6"_s), u"NULL"_s);
    QCOMPARE(L(u"SELECT idOrigem FROM contas WHERE idConta = 1"_s), u"700"_s);
    QCOMPARE(base->Itens().Count(), qsizetype(2));

    // The older copy would move the item once more. Sale 700 must still have 2 rows and not 3,
    // although the counter sale does open a second time.
    const auto deNovo = Blo(*copiaDeOutraEstacao->GetObject(0))->Finalizar(Currency(), Currency(), true);
    QVERIFY(!deNovo.HasError);
    QCOMPARE(L(u"SELECT COUNT(*) FROM itens_vendas WHERE idVenda = 700"_s), u"2"_s);
    QCOMPARE(fAbridor->chamadas.size(), 2);
  }

  // Another station is finalising the base while this one closes it: the closing waits on the
  // base's sale, then refuses with its own text, and nothing of it stays (the attached table is
  // not sold into a finalised sale).
  void anexadaNaoVendida()
  {
    // Also removes the PlanoVendasPadrao that init has just written, so this closing runs with no
    // stored setting of the group.
    QVERIFY(Executar(fOutra, u"DELETE FROM configuracoes WHERE grupo = 'VRZM'"_s) && fOutra.commit());
    MesaComVenda(u"A"_s, {6});
    auto mesas = Mesas();
    TMesaDto *base = mesas->GetObject(0);
    const TParametrosConexao parametros = fDb.Parametros();
    QMutex registro;
    // Raised after the UPDATE has run, so that the closing starts when the other station already
    // holds the sale's row.
    std::atomic<bool> travado{false};
    // Written by the thread and read only after wait(), so it needs no lock of its own.
    QString erroEstacao;
    // Qt ties a connection to the thread that created it, so the thread opens two of its own: a
    // holds the row lock and olho watches the server.
    QThread *estacao = QThread::create([&] {
      QSqlDatabase a, olho;
      {
        QMutexLocker l(&registro);
        a = AbrirConexao(parametros);
        olho = AbrirConexao(parametros);
      }
      QSqlQuery q(a);
      // Not committed yet: the row lock on sale 700 lasts until the commit further down.
      if (!q.exec(u"UPDATE vendas SET status = 'F' WHERE idVenda = 700"_s))
        erroEstacao = u"finalização"_s;
      // Raised even when the UPDATE failed, so that the test moves on and reports erroEstacao.
      travado = true;
      QElapsedTimer relogio;
      relogio.start();
      bool esperando = false;
      // Waits up to 20 seconds for the closing to queue behind the lock. If the commit came
      // sooner, the closing could find the sale already finalised and the wait would go untested.
      while (!esperando && relogio.elapsed() < 20000) {
        QSqlQuery p(olho);
        // The pattern has to match the closing's own statement, placeholder included. If that
        // query is reworded, this loop runs out of time and the test fails.
        p.exec(u"SELECT COUNT(*) FROM information_schema.PROCESSLIST"
               " WHERE INFO LIKE 'SELECT status FROM vendas WHERE idVenda = ? FOR UPDATE'"_s);
        esperando = p.next() && p.value(0).toInt() > 0;
        olho.rollback();
        QThread::msleep(20);
      }
      if (!esperando)
        erroEstacao = u"a outra estação não esperou"_s;
      // Releases the lock; the waiting closing then reads "F".
      if (!a.commit())
        erroEstacao = u"confirmação"_s;
      QMutexLocker l(&registro);
      FecharConexao(olho);
      FecharConexao(a);
    });
    estacao->start();
    // The second condition ends the loop if the thread stops without raising the flag.
    while (!travado && !estacao->isFinished())
      QThread::msleep(5);
    DialogosRoteiro::Guarda op;
    const QString erro = Erro([&] { Blo(*base)->Finalizar(Currency(), Currency(), true); });
    QVERIFY(estacao->wait(60000));
    delete estacao;
    QCOMPARE(erroEstacao, QString());
    QCOMPARE(erro, u"A mesa já foi finalizada por outro PC."_s);
    QCOMPARE(op->Chamadas(u"Mensagem"_s).size(), 0);
    QCOMPARE(fAbridor->chamadas.size(), 0);
    // Only the other station's "F" is stored: sale 701 is still open and its item is not marked as
    // transferred.
    QCOMPARE(L(u"SELECT idVenda, status FROM vendas ORDER BY idVenda"_s), u"700:F|701:A"_s);
    QCOMPARE(L(u"SELECT idVenda, transferido FROM itens_vendas ORDER BY idVenda"_s), u"700:N|701:N"_s);
  }

  // Bad values and a lost session: a clear error, nothing written, and the closing done again
  // opens the counter sale once.
  void recusasEConexaoPerdida()
  {
    MesaComVenda(u"A"_s, {6});
    auto mesas = Mesas();
    TMesaDto *base = mesas->GetObject(0);
    try {
      Blo(*base)->Finalizar(Currency::FromInt(1), Currency(), true);
      QFAIL("sem erro");
    } catch (const EParamError &e) {
      QCOMPARE(e.Message(), u"Ainda não é possível finalizar com acrécimo ou desconto"_s);
    }
    // CONNECTION_ID() is the number that KILL expects. The rollback ends the transaction opened by
    // this read, so the session is idle when it is killed.
    const QString sessao = Valor(fCon, u"SELECT CONNECTION_ID()"_s).toString();
    fCon.rollback();
    QVERIFY(Executar(fOutra, u"KILL "_s + sessao));
    try {
      Blo(*base)->Finalizar(Currency(), Currency(), true);
      QFAIL("sem erro");
    } catch (const EConexaoPerdida &e) {
      // The prefix names TCartaoBlo although the order is a table.
      QVERIFY2(e.Message().startsWith(u"TCartaoBlo.Finalizar: "_s), qPrintable(e.Message()));
    }
    // Still one row: the item of table 6 was not moved by the closing that failed.
    QCOMPARE(L(u"SELECT COUNT(*) FROM itens_vendas WHERE idVenda = 700"_s), u"1"_s);
    QCOMPARE(fAbridor->chamadas.size(), 0);
    // Loads again through the same fCon, which works once more after the lost session. The
    // repeated closing moves the item: 1 + 1 = 2 rows.
    auto deNovo = Mesas();
    QVERIFY(!Blo(*deNovo->GetObject(0))->Finalizar(Currency(), Currency(), true).HasError);
    QCOMPARE(L(u"SELECT COUNT(*) FROM itens_vendas WHERE idVenda = 700"_s), u"2"_s);
    QCOMPARE(fAbridor->chamadas.size(), 1);
  }
};

VZ_TEST(TestFechamentoQmc)

#include "tst_FechamentoQmc.moc"
