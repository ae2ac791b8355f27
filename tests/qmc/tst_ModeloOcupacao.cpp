#include "ApoioQmc.h"
#include "foundation/OperadorLogado.h"
#include "platform/db/Conexao.h"
#include "qmc/GerencialQmc.h"
#include "qmc/ModeloOcupacao.h"
#include "support/ApoioDados.h"
#include "support/ApoioSchema.h"
#include "support/VzTest.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace apoioqmc;
using ocupacao::kAbaCartoes;
using ocupacao::kAbaDeliverys;
using ocupacao::kAbaMesas;

// The occupation map without widgets, on this station's connection while another station writes
// on its own: the tiles and captions of the tabs from the orders in the database, the delivery kind
// filter and the actions it offers, the search, the poll that sees the other station's orders, and
// what the bill check, the reopening and the cancellation leave in the database.
class TestModeloOcupacao : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  vztest::TestDb fDb;
  QSqlDatabase fCon;
  QSqlDatabase fOutra; // another station
  std::unique_ptr<ocupacao::TModeloOcupacao> fMapa;

  QString L(const QString &sql) { return Linhas(fOutra, sql); }
  static QStringList Codigos(const ocupacao::TModeloOcupacao &m, int aba)
  {
    QStringList r;
    for (int i = 0; i < m.Linhas(aba); ++i)
      r << m.Ladrilho(aba, i)->Codigo;
    return r;
  }
  int Situacao(int aba, const QString &codigo) const
  {
    const int linha = fMapa->Linha(aba, codigo);
    const ocupacao::TLadrilho *l = fMapa->Ladrilho(aba, linha);
    return l && l->Codigo == codigo ? l->Situacao : -1;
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
    IdOperadorLogado = u"1"_s;
  }
  void cleanupTestCase()
  {
    fMapa.reset();
    qmc::ConexaoDaClasse() = QSqlDatabase();
    if (fOutra.isValid())
      FecharConexao(fOutra);
    if (fCon.isValid())
      FecharConexao(fCon);
  }
  // Tables 1 open, 2 in bill check, 3 and 4 free; delivery slot 60 with 301 open, 302 a web order
  // waiting, 303 out for delivery.
  void init()
  {
    GerencialQmc::SetConnector(fCon);
    bool ok = Limpar(fOutra) && Qmc(fOutra, 1, 0) && Qmc(fOutra, 2, 0) && Qmc(fOutra, 3, 0) && Qmc(fOutra, 4, 0) &&
              Venda(fOutra, 201, 1, u"A"_s) && ItemVenda(fOutra, 201, 1, 7, u"2"_s, u"4.5"_s) &&
              Venda(fOutra, 202, 2, u"V"_s) && ItemVenda(fOutra, 202, 1, 7, u"1"_s, u"4.5"_s) && Qmc(fOutra, 60, 3) &&
              Executar(fOutra, u"SET @Delivery = 0"_s);
    for (int id : {301, 302, 303}) {
      const QString status = id == 301 ? u"A"_s : id == 302 ? u"P"_s : u"E"_s;
      QString extra = u"seqDelivery = %1; tpDelivery = 2; cel = '4199990000%1'"_s.arg(id - 300);
      if (id == 302)
        extra += u"; tpDeliveryWeb = 1; correlationId = 'w-1'"_s;
      ok = ok && Venda(fOutra, id, 60, status, extra) && ItemVenda(fOutra, id, 1, 7, u"1"_s, u"4"_s);
    }
    QVERIFY(ok && Executar(fOutra, u"SET @Delivery = NULL"_s) && fOutra.commit());
    fMapa = std::make_unique<ocupacao::TModeloOcupacao>(fCon);
  }
  void cleanup() { fMapa.reset(); }

  void estadosDasAbas_data()
  {
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<int>("situacao");
    QTest::newRow("open table") << u"1"_s << int(sqOcupado);
    QTest::newRow("table in bill check") << u"2"_s << int(sqConferencia);
    QTest::newRow("free table") << u"4"_s << int(sqReservado);
  }
  void estadosDasAbas()
  {
    QFETCH(QString, codigo);
    QFETCH(int, situacao);
    QCOMPARE(fMapa->Carregar(kAbaMesas), u"Mesas (Ocupadas: 2 Total: 4)"_s);
    QCOMPARE(Codigos(*fMapa, kAbaMesas), QStringList({u"1"_s, u"2"_s, u"3"_s, u"4"_s}));
    QCOMPARE(Situacao(kAbaMesas, codigo), situacao);
    // No card exists: the tab has no caption of its own to show.
    QCOMPARE(fMapa->Carregar(kAbaCartoes), QString());
    QCOMPARE(fMapa->Linhas(kAbaCartoes), 0);
    QCOMPARE(fMapa->Linha(kAbaCartoes, QString()), -1);
    // The detail of a tile is the order read again; outside the tiles, an empty new order.
    const std::shared_ptr<TQmcDto> q = fMapa->Detalhe(kAbaMesas, fMapa->Linha(kAbaMesas, codigo));
    QCOMPARE(q->Codigo(), codigo);
    QCOMPARE(fMapa->QmcAtual(), q);
    QCOMPARE(fMapa->Detalhe(kAbaMesas, 9)->Situacao(), sqReservado);
  }

  void filtroDeTipoEBusca()
  {
    QVERIFY(fMapa->Carregar(kAbaDeliverys).startsWith(u"Deliverys (Aberto: "_s));
    ocupacao::TAcessoDelivery todos{true, true, true, true, true, true, true, true};
    fMapa->SetTipoDelivery(3);
    QCOMPARE(Codigos(*fMapa, kAbaDeliverys), QStringList{u"302"_s});
    const ocupacao::TAcoesDelivery web = fMapa->AcoesDeliveryDaLinha(0, todos);
    QVERIFY(web.Aplicar && web.Web && web.WebHabilitado);
    fMapa->SetTipoDelivery(2);
    QVERIFY(!Codigos(*fMapa, kAbaDeliverys).contains(u"302"_s));
    QVERIFY(!fMapa->AcoesDeliveryDaLinha(fMapa->Linha(kAbaDeliverys, u"301"_s), todos).Web);
    // By code, then the start of the cell phone, then the daily number; nothing found is -1.
    QCOMPARE(fMapa->Ladrilho(kAbaDeliverys, fMapa->Buscar(kAbaDeliverys, u"303"_s))->Codigo, u"303"_s);
    QCOMPARE(fMapa->Ladrilho(kAbaDeliverys, fMapa->Buscar(kAbaDeliverys, u"4199990000"_s))->Codigo, u"301"_s);
    QCOMPARE(fMapa->Buscar(kAbaDeliverys, u"x"_s), -1);
    QCOMPARE(fMapa->Carregar(kAbaMesas).isEmpty(), false);
    QCOMPARE(fMapa->Ladrilho(kAbaMesas, fMapa->Buscar(kAbaMesas, u"3"_s))->Codigo, u"3"_s);
    QCOMPARE(fMapa->Buscar(kAbaMesas, u"9"_s), -1);
  }

  // The poll meets the other station's order: unchanged tiles read as unchanged, a table booked
  // there reads as a change, and the next load shows it.
  void outraEstacaoNaLeitura()
  {
    fMapa->Carregar(kAbaMesas);
    QVERIFY(!fMapa->Mudou(kAbaMesas));
    QCOMPARE(TransacaoAberta(fCon), u"0"_s);
    QVERIFY(Venda(fOutra, 210, 3, u"A"_s) && ItemVenda(fOutra, 210, 1, 7, u"1"_s, u"4.5"_s) && fOutra.commit());
    QVERIFY(fMapa->Mudou(kAbaMesas));
    QCOMPARE(TransacaoAberta(fCon), u"0"_s);
    QCOMPARE(fMapa->Carregar(kAbaMesas), u"Mesas (Ocupadas: 3 Total: 4)"_s);
    QCOMPARE(Situacao(kAbaMesas, u"3"_s), int(sqOcupado));
    QVERIFY(!fMapa->Mudou(kAbaMesas));
  }

  // What the actions leave in the database, read by the other station, and on the reloaded map.
  void efeitoDasAcoes()
  {
    fMapa->Carregar(kAbaMesas);
    const std::shared_ptr<TQmcDto> conferida = fMapa->EscolherMesaCartao(kAbaMesas, fMapa->Linha(kAbaMesas, u"2"_s), true);
    QVERIFY(conferida);
    QCOMPARE(conferida->Codigo(), u"2"_s);
    fMapa->ConferirOuReabrir(*conferida);
    QCOMPARE(L(u"SELECT status FROM vendas WHERE idVenda = 202"_s), u"A"_s);

    const std::shared_ptr<TQmcDto> aberta = fMapa->EscolherMesaCartao(kAbaMesas, fMapa->Linha(kAbaMesas, u"1"_s), false);
    QVERIFY(aberta);
    QVERIFY(!fMapa->PedeMotivoCancelamento(kAbaMesas));
    fMapa->Cancelar(*aberta);
    QCOMPARE(L(u"SELECT status FROM vendas WHERE idVenda = 201"_s), u"C"_s);

    QVERIFY(fMapa->Mudou(kAbaMesas));
    QCOMPARE(fMapa->Carregar(kAbaMesas), u"Mesas (Ocupadas: 1 Total: 4)"_s);
    QCOMPARE(Situacao(kAbaMesas, u"1"_s), int(sqReservado));
    QCOMPARE(Situacao(kAbaMesas, u"2"_s), int(sqOcupado));
    // No tile, no order to act on.
    QVERIFY(!fMapa->EscolherMesaCartao(kAbaMesas, -1, true));
    QVERIFY(!fMapa->EscolherDelivery(0, false));
  }
};

VZ_TEST(TestModeloOcupacao)
#include "tst_ModeloOcupacao.moc"
