#include "ApoioQmc.h"
#include "core/Cifra.h"
#include "core/Clock.h"
#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "foundation/OperadorLogado.h"
#include "payments/ControleCaixa.h"
#include "platform/db/Conexao.h"
#include "platform/db/EventosConexao.h"
#include "printing/ApoioImpressoras.h"
#include "printing/EmuladorEscPos.h"
#include "qmc/AberturaVendaBalcao.h"
#include "qmc/AgendaQmc.h"
#include "qmc/GerencialQmc.h"
#include "data/qmc/GerencialQmcApoio.h"
#include "support/ApoioDados.h"
#include "support/ApoioSchema.h"
#include "support/DialogosRoteiro.h"
#include "support/TestDb.h"
#include "support/VzTest.h"

#include <QFile>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>
#include <functional>
#include <utility>

using namespace Qt::StringLiterals;
using namespace apoioqmc;

namespace {

// Records what the counter sale would have received.
class AbridorAgenda final : public IAbridorVendaBalcao
{
public:
  QList<int64_t> vendas;
  void AbrirVendaBalcao(const TAberturaVendaBalcao &a) override { vendas << a.idVenda; }
};

// Monday 2 March 2026, 10:00: the agenda's today.
const QDate kSegunda(2026, 3, 2);

// A pre-order on delivery slot 60 at a day and time: one item of 10.00, delivery number id % 100.
bool EncomendaAgenda(QSqlDatabase &db, int id, const QDate &dia, const QString &hora, const QString &status = u"A"_s,
                     int tipoDelivery = 2, const QString &cliente = u"Ana"_s)
{
  return Executar(db, u"SET @Delivery = 0"_s) &&
         Venda(db, id, 60, status,
               u"seqDelivery = %1; tpDelivery = %2; tel = '4133330000'; cel = '41999990000'"_s.arg(id % 100).arg(tipoDelivery)) &&
         ItemVenda(db, id, 1, 7, u"1"_s, u"10"_s) &&
         Executar(db, u"UPDATE vendas SET dtVenda = '%1', hrVenda = '%2', razaoSocial = '%3' WHERE idVenda = %4"_s
                          .arg(dia.toString(u"yyyy-MM-dd"_s), hora, cliente)
                          .arg(id)) &&
         Executar(db, u"SET @Delivery = NULL"_s) && db.commit();
}

// The daily grid as "hh:mm" or "hh:mm#id" per row.
QString LinhasDiarias(const TModeloAgendaDiaria &m)
{
  QStringList r;
  for (const auto &l : m.Linhas())
    r << l.Hora.toString(u"HH:mm"_s) + (l.ID > 0 ? u'#' + QString::number(l.ID) : QString());
  return r.join(u',');
}

// The weekly grid as rows of "id|id|..." ("-" for an empty cell).
QString LinhasSemanais(const TModeloAgendaSemanal &m)
{
  QStringList linhas;
  for (int i = 0; i < m.rowCount(); ++i) {
    QStringList c;
    for (int k = 0; k < 7; ++k) {
      const QString t = m.Texto(i, k);
      c << (t.isEmpty() ? u"-"_s : t.section(u']', 0, 0).mid(1));
    }
    linhas << c.join(u'|');
  }
  return linhas.join(u' ');
}

} // namespace

// The agenda's grids, range and selection over pre-orders another station booked, with the clock
// fixed on a Monday.
class TestAgendaQmc : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  vztest::TestDb fDb;
  QSqlDatabase fCon;
  QSqlDatabase fOutra;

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
    vz::SetFixedNow(QDateTime(kSegunda, QTime(10, 0)));
    QVERIFY(Limpar(fOutra));
    QVERIFY(Qmc(fOutra, 60, 3) && fOutra.commit());
  }
  void cleanupTestCase()
  {
    vz::ClearFixedNow();
    qmc::ConexaoDaClasse() = QSqlDatabase();
    if (fOutra.isValid())
      FecharConexao(fOutra);
    if (fCon.isValid())
      FecharConexao(fCon);
  }

  // The half-hour slots of a day and the pre-orders among them.
  void gradeDiaria_data()
  {
    QTest::addColumn<QString>("hora");
    QTest::addColumn<int>("linhas");
    QTest::addColumn<QString>("inicio");
    QTest::newRow("dia vazio") << QString() << 31 << u"07:00,07:30,08:00"_s;
    QTest::newRow("07:15 tem linha própria") << u"07:15:00"_s << 32 << u"07:00,07:15#501,07:30"_s;
    QTest::newRow("07:30 ocupa a vaga") << u"07:30:00"_s << 31 << u"07:00,07:30#501,08:00"_s;
    QTest::newRow("antes das 07:00") << u"06:40:00"_s << 32 << u"06:40#501,07:00,07:30"_s;
  }
  void gradeDiaria()
  {
    QFETCH(QString, hora);
    QFETCH(int, linhas);
    QFETCH(QString, inicio);
    if (!hora.isEmpty())
      QVERIFY(EncomendaAgenda(fOutra, 501, kSegunda, hora));
    // another day's pre-order stays out of the day shown
    QVERIFY(EncomendaAgenda(fOutra, 502, kSegunda.addDays(1), u"07:00:00"_s));
    TAgendaQmc a(fCon, kSegunda);
    a.CarregarEncomendas();
    const QString grade = LinhasDiarias(a.Diaria());
    QCOMPARE(a.Diaria().rowCount(), linhas);
    QVERIFY2(grade.startsWith(inicio), qPrintable(grade));
    QVERIFY2(grade.endsWith(u"21:30,22:00"_s), qPrintable(grade));
  }

  // Three pre-orders on Monday and one on Wednesday: three rows, Monday's in time order from the
  // top, Wednesday's in the first row; the captions, the colours and the period label.
  void gradeSemanal()
  {
    QVERIFY(EncomendaAgenda(fOutra, 511, kSegunda, u"20:00:00"_s));
    QVERIFY(EncomendaAgenda(fOutra, 512, kSegunda, u"11:00:00"_s, u"C"_s));
    QVERIFY(EncomendaAgenda(fOutra, 513, kSegunda, u"15:00:00"_s, u"F"_s));
    QVERIFY(EncomendaAgenda(fOutra, 514, kSegunda.addDays(2), u"12:00:00"_s));
    TAgendaQmc a(fCon, kSegunda);
    a.CarregarEncomendas();
    const TModeloAgendaSemanal &s = a.Semanal();
    QCOMPARE(LinhasSemanais(s), u"512|-|514|-|-|-|- 513|-|-|-|-|-|- 511|-|-|-|-|-|-"_s);
    QCOMPARE(s.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), u"SEG  02/03"_s);
    QCOMPARE(s.headerData(5, Qt::Horizontal, Qt::DisplayRole).toString(), u"SÁB  07/03"_s);
    QCOMPARE(s.index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(u"#FF5B5B"_s));
    QCOMPARE(s.index(1, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(u"#00FF80"_s));
    QCOMPARE(s.index(2, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(u"#599AFB"_s));
    // the cell keeps the order's five lines; the display breaks them
    QCOMPARE(s.Texto(2, 0).split(u'\r').size(), 5);
    QCOMPARE(s.index(2, 0).data().toString().split(u'\n').first(), u"[511] 02/03/26 20:00"_s);
    QCOMPARE(a.Legenda(), u"02/03/2026  -  08/03/2026"_s);
    a.SetAgendaExibida(TTipoAgenda::Diaria);
    QCOMPARE(a.Legenda(), u"02/03/2026"_s);
  }

  // One pre-order a day at noon for eight weeks from the range's start: moving day by day to the
  // last week, every column of the week shown lists its day's pre-order, and "Anterior" on the
  // range's first day reads 7 days more before it.
  void navegacao()
  {
    for (int d = -9; d < 56; ++d)
      QVERIFY(EncomendaAgenda(fOutra, 1000 + d + 9, kSegunda.addDays(d), u"12:00:00"_s));
    TAgendaQmc a(fCon, kSegunda);
    a.CarregarEncomendas();
    for (int passo = 0; passo < 49; ++passo) {
      for (int k = 0; k < 7; ++k) {
        const QString t = a.Semanal().Texto(0, k);
        QVERIFY2(t.contains(a.dtBase().addDays(k).toString(u"dd/MM/yy"_s)),
                 qPrintable(u"%1 coluna %2: %3"_s.arg(a.dtBase().toString(Qt::ISODate)).arg(k).arg(t)));
      }
      QVERIFY(a.dtFim() >= a.dtBase().addDays(6));
      a.Proximo();
    }
    TAgendaQmc b(fCon, kSegunda);
    b.CarregarEncomendas();
    b.Anterior();
    b.Anterior();
    QCOMPARE(b.dtInicio(), kSegunda.addDays(-2));
    QCOMPARE(b.dtBase(), kSegunda.addDays(-2));
    QVERIFY(b.Semanal().Texto(0, 0).contains(u"28/02/26"_s));
    b.Anterior();
    QCOMPARE(b.dtInicio(), kSegunda.addDays(-9));
    QCOMPARE(b.dtBase(), kSegunda.addDays(-3));
    QVERIFY(b.Semanal().Texto(0, 0).contains(u"27/02/26"_s));
  }

  // The selected pre-order is read again before use: another station's change shows; an empty
  // cell or slot selects the new-delivery entry; a sale another station removed is a clear error.
  void selecao()
  {
    QVERIFY(EncomendaAgenda(fOutra, 521, kSegunda.addDays(1), u"19:00:00"_s));
    TAgendaQmc a(fCon, kSegunda);
    a.CarregarEncomendas();
    QVERIFY(Executar(fOutra, u"UPDATE vendas SET status = 'E', razaoSocial = 'Bia' WHERE idVenda = 521"_s) && fOutra.commit());
    a.SelecionarSemanal(0, 1);
    QCOMPARE(a.GetDataSelecionada(), kSegunda.addDays(1));
    auto e = a.GetEncomendaSelecionada();
    QCOMPARE(e->IdVenda(), int64_t(521));
    QCOMPARE(int(e->Situacao()), int(sqEntregar));
    QCOMPARE(e->Cliente().Razaosocial(), u"Bia"_s);
    a.SelecionarSemanal(0, 0);
    QCOMPARE(a.GetEncomendaSelecionada()->IdVenda(), int64_t(-1));
    a.SetAgendaExibida(TTipoAgenda::Diaria);
    a.SelecionarDiaria(0);
    QCOMPARE(a.GetEncomendaSelecionada()->IdVenda(), int64_t(-1));
    QCOMPARE(a.GetDataSelecionada(), kSegunda);

    a.SetAgendaExibida(TTipoAgenda::Semanal);
    a.SelecionarSemanal(0, 1);
    QVERIFY(Executar(fOutra, u"DELETE FROM itens_vendas WHERE idVenda = 521"_s) &&
            Executar(fOutra, u"DELETE FROM vendas WHERE idVenda = 521"_s) && fOutra.commit());
    try {
      a.GetEncomendaSelecionada();
      QFAIL("no error");
    } catch (const Exception &e) {
      QCOMPARE(e.Message(), u"GerencialQmc.AtualizarDelivery: Venda 521 não encontrada."_s);
    }
  }
};
VZ_TEST(TestAgendaQmc)

// The actions on the selected pre-order as an operator runs them: the checks in their order, the
// refusals by situation, the work committed and read back by a second station, a second station
// that got there first, a lost connection, and the day's print.
class TestAcoesAgendaQmc : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  vztest::TestDb fDb;
  QSqlDatabase fCon;
  QSqlDatabase fOutra;
  QList<QPair<int64_t, QDateTime>> fVendas;
  int32_t fEntregador = 0;
  int fEscolhas = 0;
  std::function<void()> fAoEscolher;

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
  TTelasAgenda Telas()
  {
    TTelasAgenda t;
    t.AbrirVenda = [this](const std::shared_ptr<TDeliveryDto> &e, const QDateTime &quando) {
      QCOMPARE(int(e->TipoDelivery()), 2);
      fVendas << qMakePair(e->IdVenda(), quando);
    };
    t.EscolherEntregador = [this] {
      ++fEscolhas;
      if (fAoEscolher)
        fAoEscolher();
      return fEntregador;
    };
    t.AbrirCancelarItem = [this](const std::shared_ptr<TQmcDto> &e) { fVendas << qMakePair(e->IdVenda(), QDateTime()); };
    t.AbrirReimprimirItem = [this](const std::shared_ptr<TQmcDto> &e) { fVendas << qMakePair(e->IdVenda(), QDateTime()); };
    return t;
  }
  // The agenda loaded on Monday with the weekly cell of the pre-order focused (none: an empty cell).
  std::unique_ptr<TAgendaQmc> Agenda(int venda = 0)
  {
    auto a = std::make_unique<TAgendaQmc>(fCon, kSegunda);
    a->CarregarEncomendas();
    a->SelecionarSemanal(0, 6);
    for (int i = 0; i < a->Semanal().rowCount(); ++i)
      for (int k = 0; k < 7; ++k)
        if (venda > 0 && a->Semanal().Texto(i, k).startsWith(u'[' + QString::number(venda) + u']'))
          a->SelecionarSemanal(i, k);
    return a;
  }
  QString Estado(int venda) { return L(u"SELECT CONCAT(status, ':', COALESCE(idEntregador, '-')) FROM vendas WHERE idVenda = %1"_s.arg(venda)); }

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
    QVERIFY(Executar(fOutra, u"INSERT INTO caixas (idCaixa, tipo, descricao) VALUES (1, 'C', 'CAIXA 1')"
                             " ON DUPLICATE KEY UPDATE descricao = 'CAIXA 1'"_s));
    QVERIFY(Executar(fOutra, u"INSERT INTO plano_vendas (idPlanoVenda, nome, codTipoPgEnt, codTipoPgPar) VALUES (1, 'Restaurante', 'DI', 'DI')"_s));
    QVERIFY(fOutra.commit());
    IdCaixaEstacao = 1;
    IdOperadorLogado = u"4"_s;
  }
  // Pre-orders on Monday's column: 531 open to be delivered, 532 out, 533 pre-billed, 534
  // finalised, 535 cancelled, 536 open to take away.
  void init()
  {
    vz::SetFixedNow(QDateTime(kSegunda, QTime(10, 0)));
    QVERIFY(Limpar(fOutra));
    QVERIFY(Executar(fOutra, u"DELETE FROM configuracoes WHERE grupo = 'InfoGeral'"_s) && fOutra.commit());
    QVERIFY(Qmc(fOutra, 60, 3) && fOutra.commit());
    const QStringList estados{u"A"_s, u"E"_s, u"V"_s, u"F"_s, u"C"_s};
    for (int i = 0; i < estados.size(); ++i)
      QVERIFY(EncomendaAgenda(fOutra, 531 + i, kSegunda, u"1%1:00:00"_s.arg(i), estados[i]));
    QVERIFY(EncomendaAgenda(fOutra, 536, kSegunda, u"18:00:00"_s, u"A"_s, 1));
    Config(u"VRZM"_s, u"PlanoVendasPadrao"_s, u"1"_s);
    TControleCaixa::ResetInstanceForTests();
    fVendas.clear();
    fEntregador = 0;
    fEscolhas = 0;
    fAoEscolher = nullptr;
  }
  void cleanup()
  {
    DialogosRoteiro::Desinstalar();
    TControleCaixa::ResetInstanceForTests();
  }
  void cleanupTestCase()
  {
    vz::ClearFixedNow();
    qmc::ConexaoDaClasse() = QSqlDatabase();
    if (fOutra.isValid())
      FecharConexao(fOutra);
    if (fCon.isValid())
      FecharConexao(fCon);
  }

  // Each action on a pre-order, or on an empty cell, stops with its message and writes nothing.
  void recusas_data()
  {
    QTest::addColumn<int>("acao");
    QTest::addColumn<int>("venda");
    QTest::addColumn<QString>("mensagem");
    const auto linha = [](const char *nome, TAcaoAgenda a, int venda, const QString &m) {
      QTest::newRow(nome) << int(a) << venda << m;
    };
    linha("finalizar sem seleção", TAcaoAgenda::Finalizar, 0, u"Selecione uma encomenda para finalizar."_s);
    linha("conferência sem seleção", TAcaoAgenda::Conferencia, 0, u"Selecione uma encomenda para Conferencia."_s);
    linha("entregar sem seleção", TAcaoAgenda::Entregar, 0, u"Selecione uma encomenda para Entregar."_s);
    linha("cancelar item sem seleção", TAcaoAgenda::CancelarItem, 0, u"Selecione uma encomenda para cancelar um item."_s);
    linha("cancelar sem seleção", TAcaoAgenda::CancelarEncomenda, 0, u"Selecione uma encomenda para cancelar."_s);
    linha("reimprimir sem seleção", TAcaoAgenda::ReimprimirItem, 0, u"Selecione uma encomenda para Reimpressão."_s);
    linha("finalizar aberta para entregar", TAcaoAgenda::Finalizar, 531,
          u"Não é possível finalizar um delivery que não foi para entregar."_s);
    linha("conferência cancelada", TAcaoAgenda::Conferencia, 535,
          u"Não é possível emitir a conferência de um delivery que não esteja aberto."_s);
    linha("entregar já saiu", TAcaoAgenda::Entregar, 532, u"O delivery 32 já foi para entregar."_s);
    linha("entregar conferida", TAcaoAgenda::Entregar, 533, u"O delivery 33 não está ocupado."_s);
    linha("cancelar item saiu", TAcaoAgenda::CancelarItem, 532, u"Não é possível alterar um delivery que foi para entregar."_s);
    linha("cancelar item conferida", TAcaoAgenda::CancelarItem, 533, u"Não é possível alterar um delivery que esteja Conferido."_s);
    linha("cancelar item finalizada", TAcaoAgenda::CancelarItem, 534, u"Só é possível alterar um delivery aberto."_s);
    linha("cancelar saiu", TAcaoAgenda::CancelarEncomenda, 532, u"Não é possível cancelar uma encomenda que foi para entregar."_s);
    linha("cancelar conferida", TAcaoAgenda::CancelarEncomenda, 533, u"Não é possível cancelar uma encomenda que esteja Conferido."_s);
    linha("cancelar cancelada", TAcaoAgenda::CancelarEncomenda, 535, u"A encomenda 35 não está ocupado."_s);
    linha("reimprimir saiu", TAcaoAgenda::ReimprimirItem, 532,
          u"Não é possível reimprimir um item de um delivery que foi para entregar."_s);
    linha("reimprimir conferida", TAcaoAgenda::ReimprimirItem, 533,
          u"Não é possível reimprimir um item de um delivery que esteja Conferido."_s);
    linha("reimprimir finalizada", TAcaoAgenda::ReimprimirItem, 534, u"Só é possível reimprimir um item de um delivery aberto."_s);
  }
  void recusas()
  {
    QFETCH(int, acao);
    QFETCH(int, venda);
    QFETCH(QString, mensagem);
    const QString antes = L(u"SELECT GROUP_CONCAT(idVenda, status ORDER BY idVenda) FROM vendas"_s);
    DialogosRoteiro::Guarda op;
    auto a = Agenda(venda);
    a->Executar(TAcaoAgenda(acao), Telas());
    QCOMPARE(op->Textos({u"Mensagem"_s}), QStringList{mensagem});
    QCOMPARE(op->Ultima().titulo, u"Agenda"_s);
    QCOMPARE(op->Ultima().estilo, MB_OK | MB_ICONINFORMATION);
    QVERIFY(op->Chamadas(u"InputSenha"_s).isEmpty());
    QVERIFY(fVendas.isEmpty());
    QCOMPARE(fEscolhas, 0);
    QCOMPARE(L(u"SELECT GROUP_CONCAT(idVenda, status ORDER BY idVenda) FROM vendas"_s), antes);
  }

  // "Finalizar" closes into the counter sale an order out for delivery or one to take away; an
  // order with nothing to pay is reported and read again; one another station finalised after the
  // agenda loaded is refused, and the counter sale opens once.
  void finalizar()
  {
    auto abridor = std::make_unique<AbridorAgenda>();
    AbridorAgenda *gravador = abridor.get();
    InstalarAbridorVendaBalcao(std::move(abridor));
    const auto fim = qScopeGuard([] { InstalarAbridorVendaBalcao(nullptr); });
    QVERIFY(EncomendaAgenda(fOutra, 539, kSegunda, u"21:00:00"_s, u"A"_s, 1));
    QVERIFY(Executar(fOutra, u"DELETE FROM itens_vendas WHERE idVenda = 539"_s) &&
            Executar(fOutra, u"UPDATE vendas SET subtotal = 0 WHERE idVenda = 539"_s) && fOutra.commit());
    DialogosRoteiro::Guarda op;
    Agenda(532)->Executar(TAcaoAgenda::Finalizar, Telas());
    Agenda(536)->Executar(TAcaoAgenda::Finalizar, Telas());
    QCOMPARE(gravador->vendas, (QList<int64_t>{532, 536}));
    Agenda(539)->Executar(TAcaoAgenda::Finalizar, Telas());
    QCOMPARE(op->Textos({u"Mensagem"_s}), QStringList{u"O delivery 39 não está ocupado."_s});

    op->Limpar();
    QVERIFY(EncomendaAgenda(fOutra, 540, kSegunda, u"22:00:00"_s, u"A"_s, 1));
    auto a = Agenda(540);
    QVERIFY(Executar(fOutra, u"UPDATE vendas SET status = 'F' WHERE idVenda = 540"_s) && fOutra.commit());
    a->Executar(TAcaoAgenda::Finalizar, Telas());
    QCOMPARE(gravador->vendas.size(), 2);
    QCOMPARE(op->Chamadas(u"Mensagem"_s).size(), 1);
    QCOMPARE(L(u"SELECT status FROM vendas WHERE idVenda = 540"_s), u"F"_s);
  }

  // "Vender" books on the new-delivery entry, to be delivered: at the focused slot's time in the
  // daily grid, at the current time in the weekly grid, on the selected day; with the station's
  // register closed it opens nothing.
  void vender()
  {
    DialogosRoteiro::Guarda op;
    auto a = Agenda();
    a->SelecionarSemanal(1, 3);
    a->Executar(TAcaoAgenda::Vender, Telas());
    a->SetAgendaExibida(TTipoAgenda::Diaria);
    a->SelecionarDiaria(1);
    a->Executar(TAcaoAgenda::Vender, Telas());
    QCOMPARE(fVendas, (QList<QPair<int64_t, QDateTime>>{{-1, QDateTime(kSegunda.addDays(3), QTime(10, 0))},
                                                        {-1, QDateTime(kSegunda, QTime(7, 30))}}));
    QVERIFY(op->Chamadas(u"Mensagem"_s).isEmpty());

    Config(u"InfoGeral"_s, u"ControleDoCaixa"_s, u"True"_s);
    a->Executar(TAcaoAgenda::Vender, Telas());
    QCOMPARE(fVendas.size(), 2);
    QVERIFY2(op->Ultima().texto.contains(u"está fechado"_s), qPrintable(op->Ultima().texto));
  }

  // "Entregar": the deliverer chosen sends the order out; a cancelled choice writes nothing; a
  // second click is refused because the order is read again first.
  void entregar()
  {
    DialogosRoteiro::Guarda op;
    auto a = Agenda(531);
    a->Executar(TAcaoAgenda::Entregar, Telas());
    QCOMPARE(fEscolhas, 1);
    QCOMPARE(Estado(531), u"A:-"_s);
    fEntregador = 32;
    a->Executar(TAcaoAgenda::Entregar, Telas());
    QCOMPARE(Estado(531), u"E:32"_s);
    // the agenda read itself again: the order shows as out
    QVERIFY(a->Semanal().Texto(0, 0).startsWith(u"[531]"_s));
    QVERIFY2(a->Semanal().Texto(0, 0).endsWith(u"\rENTREGAR"_s), qPrintable(a->Semanal().Texto(0, 0)));
    a->Executar(TAcaoAgenda::Entregar, Telas());
    QCOMPARE(op->Textos({u"Mensagem"_s}), QStringList{u"O delivery 31 já foi para entregar."_s});
    QCOMPARE(fEscolhas, 2);
  }

  // Another station sends the order out after the agenda loaded: "Entregar" and "Cancelar
  // Encomenda" see it and refuse; nothing is written twice.
  void segundaEstacao()
  {
    DialogosRoteiro::Guarda op;
    fEntregador = 32;
    auto a = Agenda(531);
    QVERIFY(Executar(fOutra, u"UPDATE vendas SET status = 'E', idEntregador = 30 WHERE idVenda = 531"_s) && fOutra.commit());
    a->Executar(TAcaoAgenda::Entregar, Telas());
    a->Executar(TAcaoAgenda::CancelarEncomenda, Telas());
    QCOMPARE(op->Textos({u"Mensagem"_s}), (QStringList{u"O delivery 31 já foi para entregar."_s,
                                                       u"Não é possível cancelar uma encomenda que foi para entregar."_s}));
    QCOMPARE(fEscolhas, 0);
    QCOMPARE(Estado(531), u"E:30"_s);
  }

  // The connection is lost while the deliverer is chosen: the error comes as ": " and a carriage
  // return before the message, still a lost connection, nothing is written, and the operator's
  // second try sends the order out once.
  void conexaoPerdida()
  {
    DialogosRoteiro::Guarda op;
    fEntregador = 32;
    auto a = Agenda(531);
    const QString sessao = Linhas(fCon, u"SELECT CONNECTION_ID()"_s);
    fCon.rollback();
    bool matar = true;
    fAoEscolher = [&] {
      if (std::exchange(matar, false))
        QVERIFY(Executar(fOutra, u"KILL "_s + sessao));
    };
    try {
      a->Executar(TAcaoAgenda::Entregar, Telas());
      QFAIL("no error");
    } catch (const EConexaoPerdida &e) {
      QVERIFY2(e.Message().startsWith(u": \r"_s), qPrintable(e.Message()));
    }
    QCOMPARE(Estado(531), u"A:-"_s);
    a->CarregarEncomendas();
    a->SelecionarSemanal(0, 0);
    a->Executar(TAcaoAgenda::Entregar, Telas());
    QCOMPARE(Estado(531), u"E:32"_s);
  }

  // "Cancelar Encomenda": asked, cancelled and read back; with the release password set, a wrong
  // one stops it before the order is looked at, and without one none is asked.
  void cancelarEncomenda()
  {
    DialogosRoteiro::Guarda op;
    auto a = Agenda(531);
    op->Responder(IDNO);
    a->Executar(TAcaoAgenda::CancelarEncomenda, Telas());
    QCOMPARE(Estado(531), u"A:-"_s);
    op->Responder(IDYES);
    a->SelecionarSemanal(0, 0);
    a->Executar(TAcaoAgenda::CancelarEncomenda, Telas());
    QCOMPARE(op->Textos({u"Mensagem"_s}), (QStringList{u"Deseja cancelar a encomenda?"_s, u"Deseja cancelar a encomenda?"_s}));
    QVERIFY(op->Chamadas(u"InputSenha"_s).isEmpty());
    QCOMPARE(Estado(531), u"C:-"_s);

    op->Limpar();
    Config(u"InfoGeral"_s, u"SenhaDesconto"_s, Criptografar(u"4821"_s, ChaveCifra(), 2));
    auto b = Agenda(536);
    op->Responder(u"1111"_s);
    b->Executar(TAcaoAgenda::CancelarEncomenda, Telas());
    QCOMPARE(op->Textos({u"Mensagem"_s}), QStringList{u"Senha errada."_s});
    op->Responder(u"4821"_s);
    op->Responder(IDYES);
    b->Executar(TAcaoAgenda::CancelarEncomenda, Telas());
    QCOMPARE(Estado(536), u"C:-"_s);
  }

  // "Cancelar Item" and "Reimprimir Item" open their dialogs with the open pre-order; without a
  // release password kept, none is asked.
  void dialogosDeItens()
  {
    DialogosRoteiro::Guarda op;
    Agenda(531)->Executar(TAcaoAgenda::CancelarItem, Telas());
    Agenda(536)->Executar(TAcaoAgenda::ReimprimirItem, Telas());
    QCOMPARE(fVendas, (QList<QPair<int64_t, QDateTime>>{{531, QDateTime()}, {536, QDateTime()}}));
    QVERIFY(op->Chamadas().isEmpty());
  }

  // "Conferência": an open order to be delivered takes the Entregar path (a cancelled deliverer
  // choice changes nothing); one to take away is pre-billed; one out is reopened.
  void conferencia()
  {
    DialogosRoteiro::Guarda op;
    auto a = Agenda(531);
    a->Executar(TAcaoAgenda::Conferencia, Telas());
    QCOMPARE(Estado(531), u"A:-"_s);
    fEntregador = 32;
    a->SelecionarSemanal(0, 0);
    a->Executar(TAcaoAgenda::Conferencia, Telas());
    QCOMPARE(Estado(531), u"E:32"_s);
    a = Agenda(536);
    a->Executar(TAcaoAgenda::Conferencia, Telas());
    QCOMPARE(Estado(536), u"V:-"_s);
    a = Agenda(532);
    a->Executar(TAcaoAgenda::Conferencia, Telas());
    QCOMPARE(Estado(532), u"A:-"_s);
    QCOMPARE(fEscolhas, 2);
    QVERIFY(op->Chamadas(u"Mensagem"_s).isEmpty());
  }

  // "Imp Encomendas" prints the pre-bill of each open pre-order of the chosen day only: not the
  // cancelled, finalised ones, nor another day's.
  void imprimirEncomendas()
  {
    AmbienteImpressoras ambiente;
    const QString captura = ambiente.Pasta() + u"encomendas.bin"_s;
    ambiente.Configurar({{u"fabricante"_s, u"4"_s}, {u"porta"_s, u"COM1"_s}});
    ambiente.Instalacao("[PortasImpressora]\r\nCOM1=arquivo:" + captura.toUtf8() + "\r\n");
    QVERIFY(EncomendaAgenda(fOutra, 537, kSegunda.addDays(-1), u"12:00:00"_s, u"C"_s, 2, u"Ontem"_s));
    QVERIFY(EncomendaAgenda(fOutra, 538, kSegunda.addDays(1), u"12:00:00"_s, u"A"_s, 2, u"Amanha"_s));
    QVERIFY(Executar(fOutra, u"UPDATE vendas SET razaoSocial = CONCAT('Cliente ', idVenda) WHERE idVenda BETWEEN 531 AND 536"_s) &&
            fOutra.commit());
    DialogosRoteiro::Guarda op;
    auto a = Agenda();
    a->SelecionarSemanal(0, 0);
    op->Responder(IDNO);
    a->ImprimirEncomendas();
    QVERIFY(!QFile::exists(captura));
    op->Responder(IDYES);
    a->ImprimirEncomendas();
    QCOMPARE(op->Textos({u"Mensagem"_s}).first(), u"Deseja imprimir as encomendas do dia 02/03/2026?"_s);
    QFile f(captura);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QStringList clientes;
    for (const TLinhaEmulada &l : TEmuladorEscPos(TFamiliaEscPos::Epson).Decodificar(f.readAll()).linhas)
      if (l.tipo == TLinhaEmulada::Texto && l.texto.contains(u"CLIENTE:"_s))
        clientes << l.texto.section(u':', 1).trimmed();
    QCOMPARE(clientes, (QStringList{u"Cliente 531"_s, u"Cliente 532"_s, u"Cliente 533"_s, u"Cliente 536"_s}));
  }
};
VZ_TEST(TestAcoesAgendaQmc)

#include "tst_AgendaQmc.moc"
