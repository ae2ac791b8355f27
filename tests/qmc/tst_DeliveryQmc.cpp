/*
 * Exercises GerencialQmc's delivery loaders and its daily number counter against a real database.
 * In both classes fOutra seeds and commits rows, then the static GerencialQmc calls read or write
 * through fCon, which SetConnector hands to the class before each test. Asserts therefore see only
 * what was committed, or what a loader put into a TDeliveryDto. The class connection is shared
 * state: it is set again in init and emptied before the connections are closed. Time-dependent
 * results are pinned with vz::SetFixedNow, which has to be cleared again so that it does not reach
 * later tests.
 */
#include "ApoioQmc.h"
#include "core/Clock.h"
#include "foundation/Configuracoes.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"
#include "qmc/GerencialQmc.h"
#include "data/blo/Vendas.h"
#include "data/dto/Vendas.h"
#include "data/qmc/ConsultaQmc.h"
#include "data/qmc/GerencialQmcApoio.h"
#include "support/ApoioErros.h"
#include "support/ApoioLinhaVenda.h"
#include "support/ApoioSchema.h"
#include "support/VzTest.h"

#include <QMutex>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace Qt::StringLiterals;
using namespace apoioqmc;
using namespace apoiolinhavenda;

namespace {

QString TextoDelivery(Currency c) { return c.ToString(); }

// Turns a list into one comparable string, so a single QCOMPARE checks membership and order
// together. New-delivery entries have no sale (IdVenda is -1), so they show their record id
// instead, as in "novo60".
template <typename L>
QString Vendas(const L &lista)
{
  QStringList ids;
  for (const auto &d : lista)
    ids << (d->DeliveryZero() ? u"novo%1"_s.arg(d->Id()) : QString::number(d->IdVenda()));
  return ids.join(u", "_s);
}

} // namespace

// Delivery orders: the open list of the occupation map, the date range of the agenda, one
// delivery by its sale and the refresh of one in memory.
class TestDeliveryQmc : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  vztest::TestDb fDb;
  QSqlDatabase fCon;
  QSqlDatabase fOutra;

  // The delivery record 60 (a database has one); sales 300 "V", 301 "A", 302 "E", 303 "P" (a web order), 304 "F", 305 "C"
  // (3 March) and 306 "A" without delivery kind, each with one item.
  bool Deliverys()
  {
    // @Delivery is a session variable, so it outlives the statement and the transaction on fOutra.
    // It is put back to NULL at the end, or the statements of later tests on this connection would
    // still run with 0.
    bool ok = Qmc(fOutra, 60, 3) && Executar(fOutra, u"SET @Delivery = 0"_s);
    const QList<QPair<int, QString>> vendas{{300, u"V"_s}, {301, u"A"_s}, {302, u"E"_s}, {303, u"P"_s},
                                            {304, u"F"_s}, {305, u"C"_s}, {306, u"A"_s}};
    for (const auto &[id, status] : vendas) {
      // The sequence number follows the sale id: 300 gets 1, 301 gets 2, up to 306 with 7. The
      // list test relies on this when it expects "2" as the description of sale 301.
      QString extra = u"seqDelivery = %1; idEntregador = 32; idRota = 5; codTipoPg = 'DI'; vTroco = 50;"
                      " cel = '41999990000'; logradouro = 'Rua XV'"_s.arg(id - 299);
      // Sale 306 leaves tpDelivery out, which gives the case where the list and the single loader
      // answer differently: 255 in the list, 2 from GetQmc.
      if (id != 306)
        extra += u"; tpDelivery = 2"_s;
      if (id == 303)
        extra += u"; correlationId = 'abc-1'; tpDeliveryWeb = 1"_s;
      ok = ok && Venda(fOutra, id, 60, status, extra) && ItemVenda(fOutra, id, 1, 7, u"1"_s, u"4"_s);
    }
    // Only 304 and 305 move to 3 March, so the period test can tell them from the other five by
    // date alone.
    return ok && Executar(fOutra, u"UPDATE vendas SET dtVenda = '2026-03-03' WHERE idVenda IN (304, 305)"_s) &&
           Executar(fOutra, u"SET @Delivery = NULL"_s) && fOutra.commit();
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
  }
  void init()
  {
    // Set before every test, because atualizarDelivery empties the class connection for a while
    // and a failed assert there would return before restoring it.
    GerencialQmc::SetConnector(fCon);
    QVERIFY(Limpar(fOutra));
    QVERIFY(Deliverys());
  }
  void cleanupTestCase()
  {
    vz::ClearFixedNow();
    // QSqlDatabase handles share one connection, so the class's copy is released before that
    // connection is closed. The isValid checks below cover a run in which initTestCase ended
    // before opening anything.
    qmc::ConexaoDaClasse() = QSqlDatabase();
    if (fOutra.isValid())
      FecharConexao(fOutra);
    if (fCon.isValid())
      FecharConexao(fCon);
  }

  void listaAbertaNovosPrimeiroDepoisPorSituacao()
  {
    const auto lista = GerencialQmc::GetDeliverys();
    // After the new entry the sales are grouped by status letter, A, E, P, V, and by id inside a
    // group, hence 301 and 306 before 302. The finalised 304 and the cancelled 305 are not in the
    // open list.
    QCOMPARE(Vendas(*lista), u"novo60, 301, 306, 302, 303, 300"_s);
    QCOMPARE(lista->GetObject(0)->Descricao(), u"Novo"_s);
    QCOMPARE(lista->GetObject(0)->IdVenda(), int64_t(-1));
    QCOMPARE(lista->GetObject(0)->Itens().Count(), qsizetype(0));
    const TDeliveryDto &a = *lista->GetObject(1);
    QCOMPARE(a.Descricao(), u"2"_s);
    QCOMPARE(a.Id(), 60);
    QCOMPARE(a.Codigo(), QString());
    QCOMPARE(int(a.Tipo()), int(tpDelivery));
    QCOMPARE(int(a.Situacao()), int(sqOcupado));
    QCOMPARE(int(a.TipoDelivery()), 2);
    QCOMPARE(a.Cliente().Idpessoa(), 31);
    QCOMPARE(a.Cliente().Cel(), u"41999990000"_s);
    QCOMPARE(a.Cliente().Nomerota(), u"Centro"_s);
    QCOMPARE(TextoDelivery(a.Cliente().Taxarota()), u"7.5"_s);
    QCOMPARE(a.Atendente().Razaosocial(), u"Rui"_s);
    QCOMPARE(a.Entregador().Razaosocial(), u"Zé"_s);
    QCOMPARE(a.NomeFormaPg(), u"Dinheiro"_s);
    QCOMPARE(TextoDelivery(a.Troco()), u"50"_s);
    QCOMPARE(a.Itens().Count(), qsizetype(1));
    QCOMPARE(a.Itens().GetObject(0)->IdQmc(), 60);
    QCOMPARE(a.Itens().GetObject(0)->IdVendedor(), 0);
    // the route's fee is the delivery fee: 4 + 7.50
    QCOMPARE(TextoDelivery(a.GetTotal(true)), u"11.5"_s);
    // no delivery kind stored reads as none in the lists
    QCOMPARE(int(lista->GetObject(2)->TipoDelivery()), 255);
    // Index 4 is sale 303, the one seeded with a correlation id and a web kind; status "P" reads
    // as sqPendente.
    const TDeliveryDto &web = *lista->GetObject(4);
    QCOMPARE(int(web.Situacao()), int(sqPendente));
    QCOMPARE(web.CorrelationId(), u"abc-1"_s);
    QCOMPARE(web.TpDeliveryWeb(), 1);
    QCOMPARE(web.Itens().Count(), qsizetype(1));
  }

  void umDeliveryPelaVenda_data()
  {
    QTest::addColumn<int>("venda");
    QTest::addColumn<bool>("novo");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("tipoDelivery");
    // An open sale comes back under its delivery record, id 60. A finalised or cancelled one, or
    // -1, comes back as a new delivery whose Id is the number that was asked for, so 304 gives Id
    // 304 but IdVenda -1.
    QTest::newRow("aberta sem tipo guardado") << 306 << false << 60 << 2;
    QTest::newRow("aberta para entregar") << 301 << false << 60 << 2;
    QTest::newRow("finalizada") << 304 << true << 304 << 2;
    QTest::newRow("cancelada") << 305 << true << 305 << 2;
    QTest::newRow("vaga nova") << -1 << true << -1 << 2;
  }
  void umDeliveryPelaVenda()
  {
    QFETCH(int, venda);
    QFETCH(bool, novo);
    QFETCH(int, id);
    QFETCH(int, tipoDelivery);
    const QDateTime agora(QDate(2026, 3, 4), QTime(18, 0));
    // The clock is fixed only around the load, so DhInicio of a new delivery can be compared
    // exactly. It is released before the first assert, because a failing one returns from the
    // function at once.
    vz::SetFixedNow(agora);
    const auto d = std::dynamic_pointer_cast<TDeliveryDto>(GerencialQmc::GetQmc(venda, tpDelivery));
    vz::ClearFixedNow();
    QVERIFY(d);
    QCOMPARE(d->DeliveryZero(), novo);
    QCOMPARE(d->Id(), id);
    QCOMPARE(int(d->TipoDelivery()), tipoDelivery);
    QCOMPARE(int(d->Tipo()), int(tpDelivery));
    if (novo) {
      QCOMPARE(d->IdVenda(), int64_t(-1));
      QCOMPARE(d->DhInicio(), agora);
      QCOMPARE(d->Descricao(), u"Novo"_s);
    } else {
      QCOMPARE(d->IdVenda(), int64_t(venda));
      QCOMPARE(d->Itens().Count(), qsizetype(1));
      QCOMPARE(d->DhFim(), QDateTime(QDate(2026, 3, 1), QTime(20, 15)));
    }
  }

  // The agenda's range: finalised and cancelled orders too, the cancelled ones without items, after
  // the new-delivery entries; the dates are bound values.
  void listaDoPeriodo()
  {
    // The same day as start and end still finds that day's sales, so both limits are inclusive.
    const auto lista = GerencialQmc::GetDeliverys(QDate(2026, 3, 3), QDate(2026, 3, 3));
    QCOMPARE(Vendas(*lista), u"novo60, 304, 305"_s);
    QCOMPARE(int(lista->GetObject(1)->Situacao()), int(sqFinalizado));
    QCOMPARE(lista->GetObject(1)->Itens().Count(), qsizetype(1));
    QCOMPARE(int(lista->GetObject(2)->Situacao()), int(sqCancelado));
    QCOMPARE(lista->GetObject(2)->Itens().Count(), qsizetype(0));
    QCOMPARE(lista->GetObject(0)->DhFim(), DataHoraZero());
    // Here the open orders come in id order, not grouped by status as in the open list. The new
    // entry is present for every range asked here, even the one from 5 to 9 March that holds no
    // sale.
    QCOMPARE(Vendas(*GerencialQmc::GetDeliverys(QDate(2026, 3, 1), QDate(2026, 3, 2))),
             u"novo60, 300, 301, 302, 303, 306"_s);
    QCOMPARE(Vendas(*GerencialQmc::GetDeliverys(QDate(2026, 3, 5), QDate(2026, 3, 9))), u"novo60"_s);
    // the list's orders can be taken over by another holder
    std::shared_ptr<TDeliveryDto> guardado = lista->Compartilhado(1);
    // Emptying the list drops only its own references; sale 304 stays alive through the shared
    // pointer taken before.
    lista->RemoveAll();
    QCOMPARE(guardado->IdVenda(), int64_t(304));
  }

  // Every column of the sale row, written through the row's writer, reaches the delivery as the
  // table holds it, by each of its loaders: a column declared on the row needs no reader of its own.
  void linhaInteiraDaVenda()
  {
    QVERIFY(Executar(fOutra, u"INSERT IGNORE INTO plano_vendas (idPlanoVenda, nome, codTipoPgEnt, codTipoPgPar)"
                             " VALUES (901, 'Delivery', 'DI', 'DI')"_s));
    TVendasDto escrita;
    // Each normal field gets a value derived from its position, so a column added to the row later
    // is covered without touching this test. Key fields are left out and set by hand where needed.
    for (qsizetype i = 0; i < escrita.Fields().size(); ++i)
      if (escrita.Fields()[i]->KeyField() == TKeyField::Normal)
        PreencherCampo(*escrita.Fields()[i], int(i));
    // The generated values give way here to ones the seeded rows can answer: record 60, client 31,
    // seller 30, courier 32, route 5 and the plan inserted above. Status "A" with kind 2 also puts
    // sale 400 in the open list, where the loop below looks for it.
    escrita.IdVenda.SetValue(400);
    escrita.IdQmc.SetValue(60);
    escrita.Status.SetValue(u"A"_s);
    escrita.TpDelivery.SetValue(2);
    escrita.IdCliente.SetValue(31);
    escrita.IdVendedor.SetValue(30);
    escrita.IdEntregador.SetValue(32);
    escrita.IdPlanoVenda.SetValue(901);
    escrita.IdRota.SetValue(5);
    escrita.CodTipoPg.SetValue(u"DI"_s);
    linhaVenda::TGravacao g;
    // Foreign fields are skipped in the insert and again in the null check below, as they are not
    // columns written with the sale row.
    for (const TBaseField *campo : escrita.Fields())
      if (campo->KeyField() != TKeyField::ForeignField)
        g.Col(*campo);
    QVERIFY(Executar(fOutra, u"SET @Delivery = 0"_s));
    QVERIFY(qmc::Consultar(fOutra, g.SqlInserir(), g.Valores()).isActive());
    QVERIFY(Executar(fOutra, u"SET @Delivery = NULL"_s) && fOutra.commit());

    // The row as the generic select reads it, every column holding a value.
    TVendasBlo blo(fCon);
    const TReturnCustom<std::shared_ptr<TVendasDto>> lida = blo.SelectById(400);
    QVERIFY2(!lida.HasError && lida.Value, qPrintable(lida.Mensage));
    const TVendasDto &tabela = *lida.Value;
    fCon.rollback();
    // A column that is null in the table would compare equal to one a loader forgot to read.
    // Requiring a value in each makes the comparisons below able to catch a missing column.
    for (const TBaseField *campo : tabela.Fields())
      QVERIFY2(campo->KeyField() == TKeyField::ForeignField || !campo->IsNull(), qPrintable(campo->FieldName()));

    const auto um = GerencialQmc::GetQmc(400, tpDelivery);
    QCOMPARE(Diferencas(tabela, um->Venda()), QString());
    const auto lista = GerencialQmc::GetDeliverys();
    const TDeliveryDto *daLista = nullptr;
    for (const auto &d : *lista) {
      if (d->IdVenda() == 400)
        daLista = d.get();
      else if (d->DeliveryZero())
        QCOMPARE(NaoNulos(d->Venda()), QString()); // a new delivery has no sale row
    }
    QVERIFY(daLista);
    QCOMPARE(Diferencas(tabela, daLista->Venda()), QString());
    // The third loader starts from an object that knows only its sale number, so everything
    // compared afterwards was filled in by AtualizarDelivery. Clear must then take the whole row
    // back to nulls.
    TDeliveryDto atualizado(fCon);
    atualizado.SetIdVenda(400);
    GerencialQmc::AtualizarDelivery(atualizado);
    QCOMPARE(Diferencas(tabela, atualizado.Venda()), QString());
    atualizado.Clear();
    QCOMPARE(NaoNulos(atualizado.Venda()), QString());
  }

  void atualizarDelivery()
  {
    auto d = std::dynamic_pointer_cast<TDeliveryDto>(GerencialQmc::GetQmc(301, tpDelivery));
    // 99 exists only in memory, while the table holds 2. The refresh has to bring in the new
    // status, note and item and still leave this number alone.
    d->SetSeqDelivery(99);
    QVERIFY(Executar(fOutra, u"UPDATE vendas SET status = 'E', obs = 'portão azul' WHERE idVenda = 301"_s));
    QVERIFY(ItemVenda(fOutra, 301, 2, 21, u"1"_s, u"9"_s));
    QVERIFY(fOutra.commit());
    GerencialQmc::AtualizarDelivery(*d);
    QCOMPARE(int(d->Situacao()), int(sqEntregar));
    QCOMPARE(d->Obs(), u"portão azul"_s);
    QCOMPARE(d->SeqDelivery(), 99);
    QCOMPARE(d->Itens().Count(), qsizetype(2));

    // cancelled: the fields follow, the items stay as they were
    QVERIFY(Executar(fOutra, u"UPDATE vendas SET status = 'C' WHERE idVenda = 301"_s));
    QVERIFY(fOutra.commit());
    GerencialQmc::AtualizarDelivery(*d);
    QCOMPARE(int(d->Situacao()), int(sqCancelado));
    QCOMPARE(d->Itens().Count(), qsizetype(2));

    // a new-delivery entry is left alone, even without a connection
    TDeliveryDto novo(fCon);
    novo.SetId(60);
    novo.SetObs(u"nada"_s);
    // With an empty class connection a query could not succeed, so the unchanged note and id show
    // that the refresh returned before touching the database. The connection is restored below for
    // the error cases.
    qmc::ConexaoDaClasse() = QSqlDatabase();
    GerencialQmc::AtualizarDelivery(novo);
    QCOMPARE(novo.Obs(), u"nada"_s);
    QCOMPARE(novo.Id(), 60);
    GerencialQmc::SetConnector(fCon);

    TDeliveryDto sumido(fCon);
    sumido.SetIdVenda(999);
    QCOMPARE(Erro([&] { GerencialQmc::AtualizarDelivery(sumido); }),
             u"GerencialQmc.AtualizarDelivery: Venda 999 não encontrada."_s);
    QCOMPARE(Erro([&] { GerencialQmc::GetItensDelivery(novo); }),
             u"GerencialQmc.GetItensDelivery: Informe uma id válida."_s);
  }
};

VZ_TEST(TestDeliveryQmc)

// The daily delivery number: it goes on counting until the business day ends at "fim_movimento",
// then starts again at 1; drawn under a row lock in the caller's transaction.
class TestSequencialDelivery : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  vztest::TestDb fDb;
  QSqlDatabase fCon;
  QSqlDatabase fOutra;

  // Reads through the second connection, so it shows what was committed and not what an open draw
  // has pending. The default "(sem)" keeps a missing row apart from an empty value. The rollback
  // ends the read, as a snapshot left open could hide later commits from the next call.
  QString Config(const QString &chave)
  {
    const QString v = GetConfig(u"VRZM"_s, chave, u"(sem)"_s, fOutra).toString();
    fOutra.rollback();
    return v;
  }

  // One complete draw: the number is taken on the class connection inside the transaction, and the
  // commit is what makes it count.
  int Sortear()
  {
    TTransacao t(fCon);
    const int n = GerencialQmc::GetSequencialDelivery();
    t.commit();
    return n;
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
  }
  void init()
  {
    GerencialQmc::SetConnector(fCon);
    // Each test and each data row starts without a stored date or counter, so "-" in the table
    // below really means no row.
    QVERIFY(Executar(fOutra, u"DELETE FROM configuracoes WHERE grupo = 'VRZM'"_s));
    QVERIFY(fOutra.commit());
  }
  void cleanup() { vz::ClearFixedNow(); }
  void cleanupTestCase()
  {
    qmc::ConexaoDaClasse() = QSqlDatabase();
    if (fOutra.isValid())
      FecharConexao(fOutra);
    if (fCon.isValid())
      FecharConexao(fCon);
  }

  void regraDoDia_data()
  {
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("seq");
    QTest::addColumn<QTime>("hora");
    QTest::addColumn<int>("esperado");
    QTest::addColumn<QString>("dataGravada");
    // dates: "ontem", "hoje", "amanhã" relative to 2026-03-10; "" empty; "-" no row
    QTest::newRow("madrugada continua o dia anterior") << "ontem" << "41" << QTime(1, 30) << 42 << "09/03/2026";
    QTest::newRow("fim do dia recomeça") << "ontem" << "41" << QTime(3, 0) << 1 << "10/03/2026";
    QTest::newRow("mesmo dia") << "hoje" << "7" << QTime(23, 0) << 8 << "10/03/2026";
    QTest::newRow("data vazia") << "" << "41" << QTime(1, 0) << 1 << "10/03/2026";
    QTest::newRow("sem configuração") << "-" << "-" << QTime(12, 0) << 1 << "10/03/2026";
    // A stored date ahead of today neither restarts the count nor is pulled back: 5 becomes 6 and
    // 11/03/2026 stays. In the next row a date before 2000 acts like an empty one and restarts at
    // 1 even at 1:00, when yesterday's date would still count on.
    QTest::newRow("data futura continua") << "amanhã" << "5" << QTime(12, 0) << 6 << "11/03/2026";
    QTest::newRow("antes de 2000") << "31/12/1999" << "5" << QTime(1, 0) << 1 << "10/03/2026";
  }
  void regraDoDia()
  {
    QFETCH(QString, data);
    QFETCH(QString, seq);
    QFETCH(QTime, hora);
    QFETCH(int, esperado);
    QFETCH(QString, dataGravada);
    const QDate hoje(2026, 3, 10);
    const QHash<QString, QString> datas{{u"ontem"_s, u"09/03/2026"_s}, {u"hoje"_s, u"10/03/2026"_s},
                                        {u"amanhã"_s, u"11/03/2026"_s}};
    // The words are looked up in datas; any other text, such as the empty one or "31/12/1999",
    // falls back to itself and is stored as written.
    if (data != u"-")
      SetConfig(u"VRZM"_s, u"data_movimento"_s, datas.value(data, data), fOutra, false);
    if (seq != u"-")
      SetConfig(u"VRZM"_s, u"seg_delivery"_s, seq, fOutra, false);
    QVERIFY(fOutra.commit());
    vz::SetFixedNow(QDateTime(hoje, hora));
    QCOMPARE(Sortear(), esperado);
    QCOMPARE(Config(u"seg_delivery"_s), QString::number(esperado));
    QCOMPARE(Config(u"data_movimento"_s), dataGravada);
    // the next one counts on
    QCOMPARE(Sortear(), esperado + 1);
  }

  void rollbackDevolveONumero()
  {
    SetConfig(u"VRZM"_s, u"data_movimento"_s, u"10/03/2026"_s, fOutra, false);
    SetConfig(u"VRZM"_s, u"seg_delivery"_s, u"10"_s, fOutra, false);
    QVERIFY(fOutra.commit());
    vz::SetFixedNow(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
    {
      // The block ends without a commit, so the transaction is undone when t goes out of scope.
      // Number 11 was handed out but the table still holds 10, and the next draw gives 11 again.
      TTransacao t(fCon);
      QCOMPARE(GerencialQmc::GetSequencialDelivery(), 11);
    }
    QCOMPARE(Config(u"seg_delivery"_s), u"10"_s);
    QCOMPARE(Sortear(), 11);
  }

  void dataIlegivelNaoGravaNada()
  {
    SetConfig(u"VRZM"_s, u"data_movimento"_s, u"32/13/2026"_s, fOutra, false);
    SetConfig(u"VRZM"_s, u"seg_delivery"_s, u"10"_s, fOutra, false);
    QVERIFY(fOutra.commit());
    {
      // The scope closes the failed transaction before Config reads the counter, which must still
      // be 10.
      TTransacao t(fCon);
      QVERIFY_THROWS_EXCEPTION(EConvertError, GerencialQmc::GetSequencialDelivery());
    }
    QCOMPARE(Config(u"seg_delivery"_s), u"10"_s);
  }

  void conexaoPerdidaNaoGravaNada()
  {
    SetConfig(u"VRZM"_s, u"data_movimento"_s, u"10/03/2026"_s, fOutra, false);
    SetConfig(u"VRZM"_s, u"seg_delivery"_s, u"20"_s, fOutra, false);
    QVERIFY(fOutra.commit());
    vz::SetFixedNow(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
    // The session id is read first and that read is ended, so the kill hits an idle connection.
    // The loss must then surface in the draw itself as EConexaoPerdida.
    const QString sessao = Valor(fCon, u"SELECT CONNECTION_ID()"_s).toString();
    fCon.rollback();
    QVERIFY(Executar(fOutra, u"KILL "_s + sessao));
    {
      TTransacao t(fCon);
      QVERIFY_THROWS_EXCEPTION(EConexaoPerdida, GerencialQmc::GetSequencialDelivery());
    }
    QCOMPARE(Config(u"seg_delivery"_s), u"20"_s);
    // the session was reopened: the number is drawn again, once
    QCOMPARE(Sortear(), 21);
  }

  // Two stations draw 200 numbers each at the same moment: no number is drawn twice.
  void duasConexoesNaoRepetemNumero()
  {
    SetConfig(u"VRZM"_s, u"data_movimento"_s, u"10/03/2026"_s, fOutra, false);
    SetConfig(u"VRZM"_s, u"seg_delivery"_s, u"0"_s, fOutra, false);
    QVERIFY(fOutra.commit());
    vz::SetFixedNow(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
    const TParametrosConexao parametros = fDb.Parametros();
    QMutex registro; // opening and closing connections touches Qt's registry of them
    QList<int> numeros[2];
    QString erros[2];
    QThread *estacoes[2];
    for (int e = 0; e < 2; ++e) {
      estacoes[e] = QThread::create([&, e] {
        // Each thread opens and closes its own connection, as a QSqlDatabase may only be used in
        // the thread that created it. The draw takes that connection as an argument instead of the
        // shared class one.
        QSqlDatabase db;
        {
          QMutexLocker l(&registro);
          db = AbrirConexao(parametros);
        }
        try {
          for (int i = 0; i < 200; ++i) {
            const int n = GerencialQmc::GetSequencialDelivery(db);
            // Committing after each draw releases the row lock, so the other station can go on.
            // The number is recorded only after the commit succeeded.
            if (!db.commit())
              throw EDatabaseError(db.lastError().text());
            numeros[e] << n;
          }
        } catch (const std::exception &ex) {
          // An exception must not leave the thread function, so its text is kept in the thread's
          // own slot and compared after both threads have ended.
          erros[e] = ExceptionMessage(ex);
        }
        QMutexLocker l(&registro);
        FecharConexao(db);
      });
    }
    estacoes[0]->start();
    estacoes[1]->start();
    for (QThread *t : estacoes) {
      QVERIFY(t->wait(120000));
      delete t;
    }
    QCOMPARE(erros[0], QString());
    QCOMPARE(erros[1], QString());
    QSet<int> todos;
    for (const auto &lista : numeros)
      for (int n : lista)
        todos.insert(n);
    // Starting from 0, 400 distinct numbers with 400 as the highest can only be 1 to 400, so this
    // rules out gaps as well as repeats.
    QCOMPARE(todos.size(), qsizetype(400));
    QCOMPARE(*std::max_element(todos.begin(), todos.end()), 400);
    QCOMPARE(Config(u"seg_delivery"_s), u"400"_s);
  }
};

VZ_TEST(TestSequencialDelivery)

#include "tst_DeliveryQmc.moc"
