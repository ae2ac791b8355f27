#include "ApoioQmc.h"
#include "core/Clock.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "platform/db/Conexao.h"
#include "platform/db/EventosConexao.h"
#include "data/qmc/ConsultaQmc.h"
#include "data/qmc/GerencialQmcApoio.h"
#include "qmc/GerencialQmc.h"
#include "qmc/SelecaoQmc.h"
#include "qmc/screens/UfrmOcupacao.h"
#include "qmc/screens/UfrmSelecaoQmc.h"
#include "support/ApoioErros.h"
#include "support/ApoioSchema.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QApplication>
#include <QDir>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;
using namespace apoioqmc;
using selecaoqmc::TSelecaoQmc;

namespace {

const QString kTituloSelecao = u"Semeção de Mesa / Cartão"_s;

// The codes of a page's rows, joined by "|".
QString CodigosSelecao(const TSelecaoQmc &s, int aba)
{
  QStringList r;
  for (const auto &l : s.Linhas(aba))
    r << l.Codigo;
  return r.join(u'|');
}

bool DeliverySelecao(QSqlDatabase &outra, qint64 venda, const QString &status, int tipo, int seq,
                     const QString &extra = {})
{
  QString e = u"tpDelivery = %1; seqDelivery = %2"_s.arg(tipo).arg(seq);
  if (!extra.isEmpty())
    e += u"; "_s + extra;
  return Venda(outra, venda, 60, status, e) && ItemVenda(outra, venda, 1, 7, u"1"_s, u"6"_s);
}

// The orders of the choice, written and committed by another station:
//   tables 5 (sale 700, 2 x 10.00) with 9 attached to it (sale 703), 6 free, 7 pre-billed (701),
//   8 (702) whose advance payment covers its item; card 10 free;
//   delivery slot 60 with sales 39 (take away, number 1234), 40 (to deliver, still open, number
//   55), 41 (take away, mobile 1234567), 12 (to deliver, out with courier 32), 43 (waiting web
//   order), 44 (pre-billed, eat here); 45 cancelled and 46 finalised.
bool MontarSelecao(QSqlDatabase &o)
{
  bool ok = Limpar(o);
  for (int id : {5, 6, 7, 8, 9})
    ok = ok && Qmc(o, id, 0);
  ok = ok && Qmc(o, 10, 1) && Qmc(o, 60, 3);
  ok = ok && Venda(o, 700, 5, u"A"_s) && ItemVenda(o, 700, 1, 7, u"2"_s, u"10"_s);
  ok = ok && Venda(o, 701, 7, u"V"_s) && ItemVenda(o, 701, 1, 21, u"1"_s, u"9"_s);
  ok = ok && Venda(o, 702, 8, u"A"_s) && ItemVenda(o, 702, 1, 7, u"1"_s, u"5"_s);
  ok = ok && Executar(o, u"INSERT INTO contas (idConta, tpOrigem, idOrigem, tipo, status, codTipoPg, valor,"
                         " dtLancamento, codContasCaixa) VALUES (1, 'VEN', 702, 'C', 'A', 'DI', 5.00,"
                         " '2026-03-01 20:00:00', NULL)"_s);
  ok = ok && Executar(o, u"UPDATE qmc SET anexadaA = 5 WHERE idQmc = 9"_s);
  ok = ok && Venda(o, 703, 9, u"A"_s) && ItemVenda(o, 703, 1, 21, u"1"_s, u"9"_s);
  ok = ok && DeliverySelecao(o, 39, u"A"_s, 1, 1234) && DeliverySelecao(o, 40, u"A"_s, 2, 55)
       && DeliverySelecao(o, 41, u"A"_s, 1, 2, u"cel = '1234567'"_s)
       && DeliverySelecao(o, 12, u"E"_s, 2, 3, u"idEntregador = 32"_s) && DeliverySelecao(o, 43, u"P"_s, 2, 4)
       && DeliverySelecao(o, 44, u"V"_s, 0, 5) && DeliverySelecao(o, 45, u"C"_s, 1, 6)
       && DeliverySelecao(o, 46, u"F"_s, 1, 7);
  return ok && o.commit();
}

int LinhaDoCodigo(const TSelecaoQmc &s, int aba, const QString &codigo)
{
  const auto &linhas = s.Linhas(aba);
  for (int i = 0; i < linhas.size(); ++i)
    if (linhas.at(i).Codigo == codigo)
      return i;
  return -1;
}

} // namespace

// The counter sale's choice of an order over the orders of MontarSelecao.
class TestSelecaoQmc : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  vztest::TestDb fDb;
  QSqlDatabase fCon;
  QSqlDatabase fOutra;

  QString L(const QString &sql)
  {
    const QString r = Linhas(fOutra, sql);
    fOutra.rollback();
    return r;
  }
  // Everything a closing could write.
  QString Gravado()
  {
    return L(u"SELECT idVenda, status, COALESCE(idQmc, 0) FROM vendas ORDER BY idVenda"_s) + u" / "_s
           + L(u"SELECT idVenda, idItem, idProduto, transferido FROM itens_vendas ORDER BY idVenda, idItem"_s) + u" / "_s
           + L(u"SELECT idConta, idOrigem FROM contas ORDER BY idConta"_s) + u" / "_s
           + L(u"SELECT idQmc, COALESCE(anexadaA, 0) FROM qmc ORDER BY idQmc"_s);
  }
  void Delivery(qint64 venda, const QString &status, int tipo, int seq)
  {
    QVERIFY(DeliverySelecao(fOutra, venda, status, tipo, seq));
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
    GerencialQmc::SetConnector(fCon);
    vz::SetFixedNow(QDateTime(QDate(2026, 3, 1), QTime(21, 0)));
    QVERIFY(MontarSelecao(fOutra));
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

  // Only orders that can be billed are listed; the new-delivery entry comes as "N.Delivery" "0".
  void paginas()
  {
    TSelecaoQmc s(fCon, kTituloSelecao);
    s.VerificarAbas();
    QVERIFY(s.TemAba(selecaoqmc::abaMesas) && s.TemAba(selecaoqmc::abaCartoes) && s.TemAba(selecaoqmc::abaDeliverys));
    for (int aba : {0, 1, 2})
      s.Carregar(aba);
    QCOMPARE(CodigosSelecao(s, selecaoqmc::abaMesas), u"5|9|7|8"_s);
    QCOMPARE(CodigosSelecao(s, selecaoqmc::abaCartoes), QString());
    QVERIFY(!s.SemCartoes());
    QCOMPARE(CodigosSelecao(s, selecaoqmc::abaDeliverys), u"0|39|40|41|12|43|44"_s);
    const auto &novo = s.Linhas(selecaoqmc::abaDeliverys).first();
    QCOMPARE(novo.segDelivery, u"N.Delivery"_s);
    QCOMPARE(novo.Tempo, QString());
    const auto &saiu = s.Linhas(selecaoqmc::abaDeliverys).at(4);
    QCOMPARE(saiu.segDelivery, u"3"_s);
    QCOMPARE(saiu.Tempo, u"TEMPO:01:30"_s);
    // The reads ended: another station's change is seen by the next load, nothing is held open.
    QVERIFY(Executar(fOutra, u"DELETE FROM qmc WHERE idQmc = 10"_s) && fOutra.commit());
    s.Carregar(selecaoqmc::abaCartoes);
    QVERIFY(s.SemCartoes());
  }

  // An exact code first, then the start of the mobile, then the start of the delivery number.
  void busca_data()
  {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("codigo");
    QTest::newRow("código antes de celular e número") << u"12"_s << u"12"_s;
    QTest::newRow("celular antes de número") << u"1234"_s << u"41"_s;
    QTest::newRow("número do delivery") << u"55"_s << u"40"_s;
    QTest::newRow("sem diferenciar maiúsculas") << u"n.del"_s << u"0"_s;
    QTest::newRow("nada") << u"99"_s << QString();
    QTest::newRow("vazio") << QString() << QString();
  }
  void busca()
  {
    QFETCH(QString, texto);
    QFETCH(QString, codigo);
    TSelecaoQmc s(fCon, kTituloSelecao);
    s.Carregar(selecaoqmc::abaDeliverys);
    const int linha = s.Buscar(selecaoqmc::abaDeliverys, texto);
    QCOMPARE(linha < 0 ? QString() : s.Linhas(selecaoqmc::abaDeliverys).at(linha).Codigo, codigo);
  }

  // A refusal writes nothing, is shown with the screen's caption, and loads the page again, so
  // another station's new order appears.
  void recusas_data()
  {
    QTest::addColumn<int>("aba");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("mesa paga adiantado") << 0 << u"8"_s << u"A mesa 8 não está ocupada."_s;
    QTest::newRow("delivery a entregar ainda aberto")
        << 2 << u"40"_s << u"Não é possível finalizar um delivery que não foi para entregar."_s;
    QTest::newRow("novo delivery") << 2 << u"0"_s << u"O delivery Novo não está ocupado."_s;
  }
  void recusas()
  {
    QFETCH(int, aba);
    QFETCH(QString, codigo);
    QFETCH(QString, mensagem);
    DialogosRoteiro::Guarda op;
    TSelecaoQmc s(fCon, kTituloSelecao);
    s.Carregar(aba);
    const int linha = LinhaDoCodigo(s, aba, codigo);
    QVERIFY(linha >= 0);
    if (aba == selecaoqmc::abaMesas)
      QVERIFY(Venda(fOutra, 704, 6, u"A"_s) && ItemVenda(fOutra, 704, 1, 7, u"1"_s, u"4"_s));
    else
      Delivery(47, u"A"_s, 1, 8);
    QVERIFY(fOutra.commit());
    const QString antes = Gravado();
    QVERIFY(!s.Finalizar(aba, linha));
    QCOMPARE(op->Chamadas(u"Mensagem"_s).size(), 1);
    QCOMPARE(op->Ultima().texto, mensagem);
    QCOMPARE(op->Ultima().titulo, kTituloSelecao);
    QCOMPARE(op->Ultima().estilo, int(MB_ICONINFORMATION));
    QCOMPARE(Gravado(), antes);
    QVERIFY(LinhaDoCodigo(s, aba, aba == selecaoqmc::abaMesas ? u"6"_s : u"47"_s) >= 0);
  }

  // The closing completes and commits before the caller opens the sale; its values become what
  // the counter sale receives (the courier only for a delivery that went out). Done twice, as a
  // double click would, nothing is doubled.
  void finalizar_data()
  {
    QTest::addColumn<int>("aba");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<bool>("parcial");
    QTest::addColumn<bool>("entrega");
    QTest::addColumn<int>("entregador");
    QTest::addColumn<QString>("itens");
    QTest::newRow("mesa com anexada") << 0 << u"5"_s << int(tpMesa) << true << false << 0 << u"7:0|21:703"_s;
    QTest::newRow("delivery que saiu") << 2 << u"12"_s << int(tpDelivery) << false << true << 32 << u"7:0"_s;
    QTest::newRow("para levar aberto") << 2 << u"41"_s << int(tpDelivery) << false << false << 0 << u"7:0"_s;
  }
  void finalizar()
  {
    QFETCH(int, aba);
    QFETCH(QString, codigo);
    QFETCH(int, tipo);
    QFETCH(bool, parcial);
    QFETCH(bool, entrega);
    QFETCH(int, entregador);
    QFETCH(QString, itens);
    DialogosRoteiro::Guarda op;
    TSelecaoQmc s(fCon, kTituloSelecao);
    s.Carregar(aba);
    const int linha = LinhaDoCodigo(s, aba, codigo);
    const qint64 venda = codigo == u"5" ? 700 : codigo.toLongLong();
    const QString sqlItens = u"SELECT idProduto, COALESCE(idVendaOrigem, 0) FROM itens_vendas WHERE idVenda = %1"
                             " AND transferido = 'N' ORDER BY idItem"_s.arg(venda);
    for (int vez = 0; vez < 2; ++vez) {
      QVERIFY(s.Finalizar(aba, linha));
      QCOMPARE(op->Chamadas(u"Mensagem"_s).size(), 0);
      QCOMPARE(L(sqlItens), itens);
    }
    const TParametros &p = s.Parametros();
    QCOMPARE(int(p.Tipo), tipo);
    QCOMPARE(p.IdVenda, venda);
    QCOMPARE(p.PagamentoParcial, parcial);
    QSqlDatabase con = fCon;
    const TAberturaVendaBalcao a = selecaoqmc::AberturaSelecao(p, con);
    QCOMPARE(a.idVenda, venda);
    QCOMPARE(qint64(a.fIdQmc), venda);
    QCOMPARE(a.fDelivery, entrega);
    QCOMPARE(a.fIdEntregador, entregador);
    QCOMPARE(a.PagamentoParcial, parcial);
    QVERIFY(a.fAutoFechar);
    QVERIFY(!a.DesabilitarBotoes);
    // The sale's state is the counter sale's to change.
    QCOMPARE(L(u"SELECT status FROM vendas WHERE idVenda = %1"_s.arg(venda)), codigo == u"12" ? u"E"_s : u"A"_s);
  }

  // Another station finalised the table after this list was loaded: the closing refuses with its
  // own text, nothing of it stays, and the page no longer lists the table.
  void outraEstacaoFinalizou()
  {
    DialogosRoteiro::Guarda op;
    TSelecaoQmc s(fCon, kTituloSelecao);
    s.Carregar(selecaoqmc::abaMesas);
    const int linha = LinhaDoCodigo(s, selecaoqmc::abaMesas, u"5"_s);
    QVERIFY(Executar(fOutra, u"UPDATE vendas SET status = 'F' WHERE idVenda = 700"_s) && fOutra.commit());
    const QString antes = Gravado();
    QVERIFY(!s.Finalizar(selecaoqmc::abaMesas, linha));
    QCOMPARE(op->Ultima().texto, u"A mesa já foi finalizada por outro PC."_s);
    QCOMPARE(op->Ultima().titulo, kTituloSelecao);
    QCOMPARE(op->Ultima().estilo, int(MB_ICONINFORMATION));
    QCOMPARE(Gravado(), antes);
    QCOMPARE(LinhaDoCodigo(s, selecaoqmc::abaMesas, u"5"_s), -1);
    QCOMPARE(s.Parametros().IdVenda, qint64(0));
  }

  // Another station is finishing table 5 (its sale's row written, not yet committed) when this one
  // chooses it from a list loaded before: the choice waits for that station and then refuses,
  // writing nothing; the page no longer lists the table.
  void outraEstacaoFinalizando()
  {
    DialogosRoteiro::Guarda op;
    TSelecaoQmc s(fCon, kTituloSelecao);
    s.Carregar(selecaoqmc::abaMesas);
    const int linha = LinhaDoCodigo(s, selecaoqmc::abaMesas, u"5"_s);
    QVERIFY(linha >= 0);
    fCon.rollback();
    const qint64 sessao = IdSessaoServidor(fCon);
    fCon.rollback();
    std::atomic<bool> travou{false}, terminou{false}, esperou{false};
    QString erro;
    const TParametrosConexao parametros = fDb.Parametros();
    std::thread outra([&] {
      try {
        QSqlDatabase c = AbrirConexao(parametros);
        {
          QSqlQuery q(c);
          if (!q.exec(u"UPDATE vendas SET status = 'F' WHERE idVenda = 700"_s))
            erro = q.lastError().text();
          travou = true;
          // Until the server reports this station held by the other's lock, or the choice ended
          // without having waited.
          while (erro.isEmpty() && !esperou && !terminou) {
            esperou = SessaoEsperando(c, sessao);
            if (!esperou)
              QTest::qSleep(20);
          }
          if (erro.isEmpty() && !c.commit())
            erro = c.lastError().text();
        }
        FecharConexao(c);
      } catch (const std::exception &e) {
        erro = QString::fromUtf8(e.what());
      }
      travou = true;
    });
    while (!travou)
      QTest::qSleep(10);
    bool finalizou = false;
    const QString falha = Erro([&] { finalizou = s.Finalizar(selecaoqmc::abaMesas, linha); });
    terminou = true;
    outra.join();
    QCOMPARE(erro, QString());
    QCOMPARE(falha, QString());
    QVERIFY(esperou);
    QVERIFY(!finalizou);
    QCOMPARE(op->Ultima().texto, u"A mesa já foi finalizada por outro PC."_s);
    QCOMPARE(op->Ultima().titulo, kTituloSelecao);
    QCOMPARE(L(u"SELECT idVenda, idItem, idProduto FROM itens_vendas WHERE idVenda = 700 ORDER BY idItem"_s),
             u"700:1:7"_s);
    QCOMPARE(L(u"SELECT status FROM vendas WHERE idVenda IN (700, 703) ORDER BY idVenda"_s), u"F|A"_s);
    QCOMPARE(LinhaDoCodigo(s, selecaoqmc::abaMesas, u"5"_s), -1);
    QCOMPARE(s.Parametros().IdVenda, qint64(0));
  }

  // Between the load and the choice another station finished table 5 and seated new customers
  // there: the choice refuses the closed sale and the page shows the table with its new sale.
  void mesaReabertaPorOutraEstacao()
  {
    DialogosRoteiro::Guarda op;
    TSelecaoQmc s(fCon, kTituloSelecao);
    s.Carregar(selecaoqmc::abaMesas);
    const int linha = LinhaDoCodigo(s, selecaoqmc::abaMesas, u"5"_s);
    QVERIFY(Executar(fOutra, u"UPDATE vendas SET status = 'F' WHERE idVenda = 700"_s));
    QVERIFY(Venda(fOutra, 710, 5, u"A"_s) && ItemVenda(fOutra, 710, 1, 21, u"1"_s, u"9"_s) && fOutra.commit());
    const QString antes = Gravado();
    QVERIFY(!s.Finalizar(selecaoqmc::abaMesas, linha));
    QCOMPARE(op->Ultima().texto, u"A mesa já foi finalizada por outro PC."_s);
    QCOMPARE(Gravado(), antes);
    const int nova = LinhaDoCodigo(s, selecaoqmc::abaMesas, u"5"_s);
    QVERIFY(nova >= 0);
    QCOMPARE(s.Qmc(selecaoqmc::abaMesas, nova)->IdVenda(), qint64(710));
    QCOMPARE(s.Parametros().IdVenda, qint64(0));
  }

  // A lost session is not a refusal: the error reaches the caller, nothing is written, and the
  // choice made again closes the order once.
  void conexaoPerdida()
  {
    DialogosRoteiro::Guarda op;
    TSelecaoQmc s(fCon, kTituloSelecao);
    s.Carregar(selecaoqmc::abaMesas);
    const int linha = LinhaDoCodigo(s, selecaoqmc::abaMesas, u"5"_s);
    const QString antes = Gravado();
    const QString sessao = Valor(fCon, u"SELECT CONNECTION_ID()"_s).toString();
    fCon.rollback();
    QVERIFY(Executar(fOutra, u"KILL "_s + sessao));
    const QString erro = Erro([&] { s.Finalizar(selecaoqmc::abaMesas, linha); });
    QVERIFY2(erro.contains(u"A conexão com o servidor foi perdida e a operação foi desfeita."_s), qPrintable(erro));
    QCOMPARE(op->Chamadas(u"Mensagem"_s).size(), 0);
    QCOMPARE(Gravado(), antes);
    s.Carregar(selecaoqmc::abaMesas);
    QVERIFY(s.Finalizar(selecaoqmc::abaMesas, LinhaDoCodigo(s, selecaoqmc::abaMesas, u"5"_s)));
    QCOMPARE(L(u"SELECT COUNT(*) FROM itens_vendas WHERE idVenda = 700"_s), u"2"_s);
  }

  // Rows and pages that do not exist change nothing.
  void entradaInvalida()
  {
    DialogosRoteiro::Guarda op;
    TSelecaoQmc s(fCon, kTituloSelecao);
    s.Carregar(selecaoqmc::abaMesas);
    const QString antes = Gravado();
    QVERIFY(!s.Finalizar(selecaoqmc::abaMesas, -1));
    QVERIFY(!s.Finalizar(selecaoqmc::abaMesas, 99));
    QVERIFY_THROWS_EXCEPTION(EParamError, s.Carregar(3));
    QCOMPARE(op->Chamadas().size(), 0);
    QCOMPARE(Gravado(), antes);
  }
};

VZ_TEST(TestSelecaoQmc)

// The choice's window as the operator uses it: keys switch pages, F3 searches, Enter closes the
// chosen order and the window, a refusal keeps it open.
class TestTelaSelecaoQmc : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  vztest::TestDb fDb;
  QSqlDatabase fCon;
  QSqlDatabase fOutra;

  int Linha(TGradeOcupacao *g) const { return g->currentIndex().isValid() ? g->currentIndex().row() : -1; }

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
    vz::SetFixedNow(QDateTime(QDate(2026, 3, 1), QTime(21, 0)));
    QVERIFY(MontarSelecao(fOutra));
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

  void escolherComTeclas()
  {
    DialogosRoteiro::Guarda op;
    TfrmSelecaoQmc d(fCon, nullptr);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QCOMPARE(d.windowTitle(), kTituloSelecao);
    QCOMPARE(d.AbaAtiva(), int(selecaoqmc::abaMesas));
    QCOMPARE(d.dbcgMesas->model()->rowCount(), 4);
    QApplication::processEvents();
    d.grab().save(QDir(vztest::ArtifactDir()).filePath(u"SelecaoQmc.png"_s));

    QTest::keyClick(d.dbcgMesas, Qt::Key_3);
    QCOMPARE(d.AbaAtiva(), int(selecaoqmc::abaDeliverys));
    QCOMPARE(d.dbcgDeliverys->model()->rowCount(), 7);
    d.grab().save(QDir(vztest::ArtifactDir()).filePath(u"SelecaoQmcDeliverys.png"_s));
    op->Responder(u"12"_s);
    QTest::keyClick(d.dbcgDeliverys, Qt::Key_F3);
    QCOMPARE(op->Ultima().titulo, u"Buscar"_s);
    QCOMPARE(op->Ultima().texto, u"Informe dados para consulta"_s);
    QCOMPARE(Linha(d.dbcgDeliverys), 4);
    QCOMPARE(QApplication::focusWidget(), d.BtnOk);
    op->Responder(u"77"_s);
    QTest::keyClick(d.BtnOk, Qt::Key_0);
    QCOMPARE(op->Ultima().texto, u"Delivery não encontrado."_s);
    QCOMPARE(Linha(d.dbcgDeliverys), 4);

    QTest::keyClick(d.BtnOk, Qt::Key_Return);
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(d.Parametros().IdVenda, qint64(12));
    QCOMPARE(d.Parametros().IdEntregador, 32);
  }

  void recusaMantemAberta()
  {
    DialogosRoteiro::Guarda op;
    TfrmSelecaoQmc d(fCon, nullptr);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    d.SetLinhaAtual(3); // table 8, paid in advance
    QTest::keyClick(d.dbcgMesas, Qt::Key_Return);
    QCOMPARE(op->Ultima().texto, u"A mesa 8 não está ocupada."_s);
    QVERIFY(d.isVisible());
    QVERIFY(d.result() != QDialog::Accepted);

    // No card left: pressing 2 loads the cards page and its tab goes away.
    QVERIFY(Executar(fOutra, u"DELETE FROM qmc WHERE idQmc = 10"_s) && fOutra.commit());
    QVERIFY(d.PageControl1->isTabVisible(selecaoqmc::abaCartoes));
    QTest::keyClick(d.dbcgMesas, Qt::Key_2);
    QVERIFY(!d.PageControl1->isTabVisible(selecaoqmc::abaCartoes));
    QVERIFY(d.AbaAtiva() != selecaoqmc::abaCartoes);
    QVERIFY((d.AbaAtiva() == selecaoqmc::abaMesas ? d.dbcgMesas : d.dbcgDeliverys)->model()->rowCount() > 0);

    QTest::keyClick(d.PageControl1->currentWidget(), Qt::Key_Escape);
    QCOMPARE(d.result(), int(QDialog::Rejected));
    QCOMPARE(d.Parametros().IdVenda, qint64(0));
  }
};

VZ_TEST(TestTelaSelecaoQmc)

#include "tst_SelecaoQmc.moc"
