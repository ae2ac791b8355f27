// Counter sales finished by several stations at the same moment. Each station is a process of its
// own with its own connection, as at the shop; the test releases all of them together, round after
// round, and then reads what the database holds. While they sell, the test watches the server for
// sessions of the stations held by a lock.
#include "ApoioFinalizacao.h"
#include "core/Exceptions.h"
#include "platform/db/Transacao.h"
#include "support/ApoioEstacoes.h"
#include "support/VzTest.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <iostream>
#include <string>
#include <thread>

using namespace vendas;

Q_DECLARE_METATYPE(vendas::TTipoEmissaoDocumento)

namespace {

const char *const kVariavelEstacao = "VZ_ESTACAO_VENDAS";
// The stock-controlled products a station sells, one of each, in the order given ("21,22,23").
const char *const kVariavelProdutos = "VZ_ESTACAO_PRODUTOS";
const QByteArray kPrefixo = "VZESTACAO ";

bool EhEstacao() { return !qEnvironmentVariableIsEmpty(kVariavelEstacao); }

void Responder(const QString &texto) { vztest::ResponderAoTeste(kPrefixo, texto); }

QString LinhaDaEstacao(QProcess &p) { return vztest::LinhaDaEstacao(p, kPrefixo); }

// A back-office writer on a session of its own: it inserts one row leaving the key to the table
// and holds its transaction open, as a screen mid-edit or a terminal order does, until Liberar;
// then it commits. Pronta waits until its row is written and gives its error text.
class TEscritorAberto
{
public:
  explicit TEscritorAberto(const QString &sql)
    : fThread([this, sql] {
        bool pronta = false;
        try {
          QSqlDatabase c = AbrirConexao(vztest::TestDb::Parametros(vztest::TestDb::NomeDoBanco()));
          {
            fSessao = IdSessaoServidor(c);
            QSqlQuery q(c);
            if (!q.exec(u"SET foreign_key_checks = 0"_s) || !q.exec(sql))
              fErro = sql + u": "_s + q.lastError().text();
            else
              fChave = q.lastInsertId().toLongLong();
            pronta = true;
            fPronta.set_value();
            fLiberada.get_future().wait();
            if (fErro.isEmpty() && !c.commit())
              fErro = c.lastError().text();
          }
          FecharConexao(c);
        } catch (const std::exception &e) {
          fErro = QString::fromUtf8(e.what());
          if (!pronta)
            fPronta.set_value();
        }
      })
  {
  }
  ~TEscritorAberto() { Terminar(); }
  TEscritorAberto(const TEscritorAberto &) = delete;
  TEscritorAberto &operator=(const TEscritorAberto &) = delete;

  QString Pronta()
  {
    fProntaFutura.wait();
    return fErro;
  }
  qint64 Sessao() const { return fSessao; }
  qint64 Chave() const { return fChave; }
  void Liberar()
  {
    if (!fLiberou.exchange(true))
      fLiberada.set_value();
  }
  QString Terminar()
  {
    Liberar();
    if (fThread.joinable())
      fThread.join();
    return fErro;
  }

private:
  std::promise<void> fPronta;
  std::future<void> fProntaFutura = fPronta.get_future();
  std::promise<void> fLiberada;
  std::atomic<bool> fLiberou{false};
  std::atomic<qint64> fSessao{0};
  std::atomic<qint64> fChave{0};
  QString fErro;
  std::thread fThread;
};

// The longest time, in milliseconds, that the server showed a statement of one of the sessions held
// by a lock: a row lock (the server's transaction list) or a table or metadata lock (the process
// list). Once given a writer, it also watches for any session held by the writer's row locks (the
// server's lock waits): the first one seen lets the writer go at once, so that a station held by it
// is not left waiting for the lock time-out, and is kept for the test. Sampled on a connection of
// its own until Parar.
class TVigiaEsperas
{
public:
  explicit TVigiaEsperas(const QStringList &sessoes)
    : fThread([this, sessoes] {
        try {
          QSqlDatabase c = AbrirConexao(vztest::TestDb::Parametros(vztest::TestDb::NomeDoBanco()));
          {
            QSqlQuery q(c);
            const QString sql =
                u"SELECT COALESCE(MAX(p.TIME_MS), 0) FROM information_schema.PROCESSLIST p "
                "LEFT JOIN information_schema.INNODB_TRX t ON t.trx_mysql_thread_id = p.ID "
                "WHERE p.ID IN (%1) AND (t.trx_state = 'LOCK WAIT' OR p.STATE LIKE 'Waiting for%lock%')"_s
                    .arg(sessoes.join(u','));
            const QString peloEscritor = u"SELECT r.trx_mysql_thread_id FROM information_schema.INNODB_LOCK_WAITS w "
                                         "JOIN information_schema.INNODB_TRX b ON b.trx_id = w.blocking_trx_id "
                                         "JOIN information_schema.INNODB_TRX r ON r.trx_id = w.requesting_trx_id "
                                         "WHERE b.trx_mysql_thread_id = %1"_s;
            while (!fParar) {
              if (q.exec(sql) && q.next())
                fMaior = std::max<qint64>(fMaior, qint64(q.value(0).toDouble()));
              q.finish();
              if (TEscritorAberto *e = fEscritor; e && fPeloEscritor == 0) {
                if (q.exec(peloEscritor.arg(e->Sessao())) && q.next()) {
                  fPeloEscritor = q.value(0).toLongLong();
                  e->Liberar();
                }
                q.finish();
              }
              // The server renews its transaction list only once it has gone unread for a tenth of
              // a second: a sample more often would read the same stale list forever.
              std::this_thread::sleep_for(std::chrono::milliseconds(150));
            }
          }
          FecharConexao(c);
        } catch (const std::exception &) {
          fMaior = -1;
        }
      })
  {
  }
  ~TVigiaEsperas() { Parar(); }
  TVigiaEsperas(const TVigiaEsperas &) = delete;
  TVigiaEsperas &operator=(const TVigiaEsperas &) = delete;
  void VigiarEscritor(TEscritorAberto &escritor) { fEscritor = &escritor; }
  // The session seen held by the writer, 0 when none was.
  qint64 PeloEscritor() const { return fPeloEscritor; }
  qint64 Parar()
  {
    fParar = true;
    if (fThread.joinable())
      fThread.join();
    return fMaior;
  }

private:
  std::atomic<bool> fParar{false};
  std::atomic<qint64> fMaior{0};
  std::atomic<TEscritorAberto *> fEscritor{nullptr};
  std::atomic<qint64> fPeloEscritor{0};
  std::thread fThread;
};

struct TRodadas
{
  QStringList Erros;
  QStringList Sessoes;
  qint64 Milissegundos = 0;
  qint64 MaiorEspera = 0;
  qint64 MaiorRodada = 0;
  qint64 PeloEscritor = 0;
};

// What else happens while the stations sell: AntesDaRodada runs before each round is released,
// and station Derrubada is killed (SIGKILL) once it has been told to finish its sale of round
// RodadaDerrubada.
struct TOpcoesRodadas
{
  std::function<void(int, TVigiaEsperas &)> AntesDaRodada;
  int Derrubada = -1;
  int RodadaDerrubada = -1;
};

} // namespace

class TestVendasSimultaneas : public QObject
{
  Q_OBJECT
  ApoioFinalizacao f;

  // Starts the stations (station e sells ordens[e] when given), releases them together round after
  // round, and ends them; returns their failures, their sessions, the time of the rounds and the
  // longest lock wait the server showed for them.
  TRodadas Rodadas(int estacoes, int rodadas, TTipoEmissaoDocumento emissao, const QList<QStringList> &ordens,
                   const TOpcoesRodadas &opcoes = {})
  {
    TRodadas r;
    std::vector<std::unique_ptr<QProcess>> processos;
    for (int e = 0; e < estacoes; ++e) {
      auto p = std::make_unique<QProcess>();
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert(QString::fromLatin1(kVariavelEstacao), QString::number(int(emissao)));
      if (!ordens.isEmpty())
        env.insert(QString::fromLatin1(kVariavelProdutos), ordens.at(e % ordens.size()).join(u','));
      p->setProcessEnvironment(env);
      p->start(QCoreApplication::applicationFilePath(), {u"-vzclass"_s, u"TestVendasSimultaneas"_s, u"estacao"_s});
      if (!p->waitForStarted()) {
        r.Erros << u"estação não iniciou"_s;
        return r;
      }
      processos.push_back(std::move(p));
    }
    for (auto &p : processos)
      r.Sessoes << LinhaDaEstacao(*p).section(u' ', 1);
    TVigiaEsperas vigia(r.Sessoes);
    QElapsedTimer relogio;
    for (int rodada = 0; rodada < rodadas; ++rodada) {
      // Each station has its sale ready and waits; then all finish it at once.
      for (auto &p : processos) {
        const QString linha = LinhaDaEstacao(*p);
        if (linha != u"pronta")
          r.Erros << linha;
      }
      if (opcoes.AntesDaRodada)
        opcoes.AntesDaRodada(rodada, vigia);
      if (rodada == 0)
        relogio.start();
      for (auto &p : processos)
        p->write("vai\n");
      for (auto &p : processos)
        p->waitForBytesWritten();
      const qint64 largada = relogio.elapsed();
      if (rodada == opcoes.RodadaDerrubada) {
        processos[opcoes.Derrubada]->kill();
        processos[opcoes.Derrubada]->waitForFinished();
        processos.erase(processos.begin() + opcoes.Derrubada);
      }
      for (auto &p : processos) {
        const QString resposta = LinhaDaEstacao(*p);
        if (resposta != u"ok")
          r.Erros << resposta;
      }
      r.MaiorRodada = std::max(r.MaiorRodada, relogio.elapsed() - largada);
    }
    r.Milissegundos = relogio.elapsed();
    r.MaiorEspera = vigia.Parar();
    r.PeloEscritor = vigia.PeloEscritor();
    for (auto &p : processos) {
      const QString linha = LinhaDaEstacao(*p);
      if (linha != u"pronta")
        r.Erros << linha;
      p->write("fim\n");
      p->waitForBytesWritten();
      p->closeWriteChannel();
      if (!p->waitForFinished(120000) || p->exitCode() != 0)
        r.Erros << u"estação terminou mal: "_s + QString::fromUtf8(p->readAllStandardError());
    }
    return r;
  }

  // A clean sales database with stock-controlled products primeiro..ultimo, 1000 of each.
  void PrepararProdutos(int primeiro, int ultimo)
  {
    f.LimparFinalizacao();
    Executar(f.fCon, u"INSERT IGNORE INTO produtos (idProduto, idgrupoProduto, nome, un, tpManufatura, codCfop, "
                     "cstICMS, cstPIS, cstCOFINS, cstIPI, origem) SELECT seq, 201, CONCAT('Produto ', seq), 'UN', 'T', "
                     "'5656', '000', '01', '01', '99', '0' FROM seq_%1_to_%2"_s.arg(primeiro).arg(ultimo));
    Executar(f.fCon, u"INSERT INTO produtos_estoque (idProduto, estoque) SELECT seq, 1000 FROM seq_%1_to_%2 "
                     "ON DUPLICATE KEY UPDATE estoque = VALUES(estoque)"_s.arg(primeiro).arg(ultimo));
    Confirmar(f.fCon);
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    if (!EhEstacao()) {
      f.PrepararFinalizacao();
      return;
    }
    f.AbrirEstacao();
    TConfigIni::GetInstance()->SetBaixaAutomatica(true);
  }
  void cleanupTestCase()
  {
    if (!EhEstacao())
      f.EncerrarFinalizacao();
    else if (f.fCon.isValid())
      FecharConexao(f.fCon);
  }

  void estacoesAoMesmoTempo_data()
  {
    QTest::addColumn<int>("estacoes");
    QTest::addColumn<TTipoEmissaoDocumento>("emissao");
    QTest::addColumn<int>("rodadas");
    QTest::newRow("2 estações, venda não fiscal") << 2 << TTipoEmissaoDocumento::dNaoFiscal << 25;
    QTest::newRow("4 estações, NFC-e") << 4 << TTipoEmissaoDocumento::NFCe << 15;
  }
  // No station fails, no key is taken twice, and the NFC-e numbers run without gap or repeat.
  void estacoesAoMesmoTempo()
  {
    if (EhEstacao())
      QSKIP("Uma estação só vende.");
    QFETCH(int, estacoes);
    QFETCH(TTipoEmissaoDocumento, emissao);
    QFETCH(int, rodadas);
    f.LimparFinalizacao();

    QCOMPARE(Rodadas(estacoes, rodadas, emissao, {}).Erros.join(u'\n'), QString());

    const int n = estacoes * rodadas;
    const QString total = QString::number(n);
    QCOMPARE(f.Valor(u"SELECT COUNT(*), COUNT(DISTINCT idVenda), SUM(status = 'F') FROM vendas"_s),
             total + u':' + total + u':' + total);
    QCOMPARE(f.Valor(u"SELECT COUNT(*), COUNT(DISTINCT idVendaItem) FROM itens_vendas"_s), total + u':' + total);
    QCOMPARE(f.Valor(u"SELECT COUNT(*), COUNT(DISTINCT idVenda) FROM movimentacao"_s), total + u':' + total);
    QCOMPARE(f.Valor(u"SELECT COUNT(*), COUNT(DISTINCT idOrigem) FROM contas"_s), total + u':' + total);
    QCOMPARE(f.Valor(u"SELECT COUNT(*) FROM livro_caixa"_s), total);
    if (emissao == TTipoEmissaoDocumento::NFCe) {
      QCOMPARE(f.Valor(u"SELECT COUNT(DISTINCT numNf), MIN(numNf), MAX(numNf) FROM movimentacao"_s),
               total + u":1:"_s + total);
      QCOMPARE(f.Valor(u"SELECT ultimoNumero FROM aidfs WHERE especie = 'NFCe'"_s), total);
    }
  }

  void mesmosProdutosAoMesmoTempo_data()
  {
    QTest::addColumn<int>("estacoes");
    QTest::addColumn<int>("rodadas");
    QTest::newRow("4 estações x 25 vendas") << 4 << 25;
  }
  // Every sale of every station takes the same three stock-controlled products, each station in an
  // order of its own: all finish, none is held by a lock for long, every key is new and the stock
  // falls by what was sold.
  void mesmosProdutosAoMesmoTempo()
  {
    if (EhEstacao())
      QSKIP("Uma estação só vende.");
    QFETCH(int, estacoes);
    QFETCH(int, rodadas);
    const QList<QStringList> ordens{{u"21"_s, u"22"_s, u"23"_s}, {u"23"_s, u"21"_s, u"22"_s},
                                    {u"22"_s, u"23"_s, u"21"_s}, {u"23"_s, u"22"_s, u"21"_s}};
    const auto preparar = [this] { PrepararProdutos(21, 23); };

    // One station alone first, for the pace the stations together are measured against.
    preparar();
    const TRodadas so = Rodadas(1, rodadas, TTipoEmissaoDocumento::dNaoFiscal, ordens.mid(0, 1));
    QCOMPARE(so.Erros.join(u'\n'), QString());

    preparar();
    const TRodadas juntas = Rodadas(estacoes, rodadas, TTipoEmissaoDocumento::dNaoFiscal, ordens);
    const int n = estacoes * rodadas;
    const auto porSegundo = [](const TRodadas &r, int vendas) {
      return r.Milissegundos > 0 ? 1000.0 * vendas / double(r.Milissegundos) : 0.0;
    };
    qInfo("%d estações x %d vendas: %lld falhas, maior espera por bloqueio %lld ms, %.1f vendas/s "
          "(uma estação só: %.1f vendas/s, maior espera %lld ms)",
          estacoes, rodadas, qlonglong(juntas.Erros.size()), qlonglong(juntas.MaiorEspera), porSegundo(juntas, n),
          porSegundo(so, rodadas), qlonglong(so.MaiorEspera));
    QCOMPARE(juntas.Erros.join(u'\n'), QString());
    QVERIFY2(juntas.MaiorEspera >= 0, "o servidor não mostrou suas esperas");
    QVERIFY2(juntas.MaiorEspera <= 2000, qPrintable(u"espera de %1 ms"_s.arg(juntas.MaiorEspera)));

    const QString total = QString::number(n);
    const QString itens = QString::number(3 * n);
    QCOMPARE(f.Valor(u"SELECT COUNT(*), COUNT(DISTINCT idVenda), SUM(status = 'F') FROM vendas"_s),
             total + u':' + total + u':' + total);
    QCOMPARE(f.Valor(u"SELECT COUNT(*), COUNT(DISTINCT idVendaItem) FROM itens_vendas"_s), itens + u':' + itens);
    QCOMPARE(f.Valor(u"SELECT COUNT(*), COUNT(DISTINCT idVenda) FROM movimentacao"_s), total + u':' + total);
    QCOMPARE(f.Valor(u"SELECT COUNT(*), COUNT(DISTINCT idMovimentacaoItem) FROM itens"_s), itens + u':' + itens);
    const QString resto = QString::number(1000 - n);
    QCOMPARE(f.Valor(u"SELECT idProduto, ROUND(estoque) FROM produtos_estoque ORDER BY idProduto"_s),
             u"21:"_s + resto + u"|22:"_s + resto + u"|23:"_s + resto);
  }

  void vendasComEscritorAberto_data()
  {
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("derrubar");
    const QString contas = u"INSERT INTO contas (historico) VALUES ('Lançamento do escritório')"_s;
    QTest::newRow("contas") << u"contas"_s << u"idConta"_s << contas << false;
    QTest::newRow("livro_caixa") << u"livro_caixa"_s << u"idLivroCaixa"_s
                                 << u"INSERT INTO livro_caixa (historico) VALUES ('Escritório')"_s << false;
    QTest::newRow("itens_vendas") << u"itens_vendas"_s << u"idVendaItem"_s
                                  << u"INSERT INTO itens_vendas (idVenda, nome) VALUES (0, 'Pedido do terminal')"_s << false;
    QTest::newRow("itens") << u"itens"_s << u"idMovimentacaoItem"_s
                           << u"INSERT INTO itens (idMovimentacao, idProduto) VALUES (0, 1)"_s << false;
    QTest::newRow("vendas") << u"vendas"_s << u"idVenda"_s << u"INSERT INTO vendas (status) VALUES ('A')"_s << false;
    QTest::newRow("movimentacao") << u"movimentacao"_s << u"idMovimentacao"_s
                                  << u"INSERT INTO movimentacao (stMov) VALUES ('A')"_s << false;
    QTest::newRow("contas, estação derrubada") << u"contas"_s << u"idConta"_s << contas << true;
  }
  // Three stations sell three items each, on products of their own. After their first sale a
  // writer on another session inserts a row leaving the key to the table and holds its transaction
  // open until the stations end (one of them killed midway, where asked). No sale is held by the
  // writer's row, none is refused, the writer's row keeps a key of its own, and every sale made is
  // whole, with the stock down by what was sold.
  void vendasComEscritorAberto()
  {
    if (EhEstacao())
      QSKIP("Uma estação só vende.");
    QFETCH(QString, tabela);
    QFETCH(QString, chave);
    QFETCH(QString, sql);
    QFETCH(bool, derrubar);
    const int estacoes = 3;
    // A longer run (the writer then holds its row for as long) measures the longest sale.
    const int rodadas = std::max(6, qEnvironmentVariableIntValue("VZ_RODADAS_ESCRITOR"));
    PrepararProdutos(21, 29);
    const QList<QStringList> ordens{{u"21"_s, u"22"_s, u"23"_s}, {u"24"_s, u"25"_s, u"26"_s}, {u"27"_s, u"28"_s, u"29"_s}};

    std::unique_ptr<TEscritorAberto> escritor;
    QString erroEscritor;
    TOpcoesRodadas opcoes;
    opcoes.AntesDaRodada = [&](int rodada, TVigiaEsperas &vigia) {
      if (rodada != 1)
        return;
      escritor = std::make_unique<TEscritorAberto>(sql);
      erroEscritor = escritor->Pronta();
      vigia.VigiarEscritor(*escritor);
    };
    if (derrubar) {
      opcoes.Derrubada = 1;
      opcoes.RodadaDerrubada = 3;
    }
    const TRodadas r = Rodadas(estacoes, rodadas, TTipoEmissaoDocumento::dNaoFiscal, ordens, opcoes);
    QVERIFY(escritor);
    const qint64 esperou = r.PeloEscritor;
    const QString fimEscritor = escritor->Terminar();
    qInfo("%d estações x %d vendas com o escritório aberto: rodada mais longa %lld ms, maior espera por bloqueio %lld ms",
          estacoes, rodadas, qlonglong(r.MaiorRodada), qlonglong(r.MaiorEspera));
    QCOMPARE(r.Erros.join(u'\n'), QString());
    QCOMPARE(erroEscritor, QString());
    QCOMPARE(fimEscritor, QString());
    QVERIFY2(esperou == 0, qPrintable(u"a sessão %1 esperou pela linha do escritório"_s.arg(esperou)));
    QVERIFY(escritor->Chave() > 0);
    QCOMPARE(f.Valor(u"SELECT COUNT(*) FROM %1 WHERE %2 = %3"_s.arg(tabela, chave).arg(escritor->Chave())), u"1"_s);
    Executar(f.fCon, u"DELETE FROM %1 WHERE %2 = %3"_s.arg(tabela, chave).arg(escritor->Chave()));
    Confirmar(f.fCon);

    // The killed station's sale of its last round is there whole or not at all.
    const int feitas = f.Valor(u"SELECT COUNT(*) FROM vendas WHERE status = 'F'"_s).toInt();
    const int todas = derrubar ? (estacoes - 1) * rodadas + opcoes.RodadaDerrubada : estacoes * rodadas;
    QVERIFY2(feitas == todas || (derrubar && feitas == todas + 1), qPrintable(QString::number(feitas)));
    const QString n = QString::number(feitas);
    QCOMPARE(f.Valor(u"SELECT COUNT(*), COUNT(DISTINCT idVenda) FROM vendas"_s), n + u':' + n);
    QCOMPARE(f.Valor(u"SELECT COUNT(*), COUNT(DISTINCT idVendaItem), COUNT(DISTINCT idVenda) FROM itens_vendas"_s),
             QString::number(3 * feitas) + u':' + QString::number(3 * feitas) + u':' + n);
    QCOMPARE(f.Valor(u"SELECT COUNT(*), COUNT(DISTINCT idVenda) FROM movimentacao"_s), n + u':' + n);
    QCOMPARE(f.Valor(u"SELECT COUNT(*), COUNT(DISTINCT idMovimentacao) FROM itens"_s),
             QString::number(3 * feitas) + u':' + n);
    QCOMPARE(f.Valor(u"SELECT COUNT(*), COUNT(DISTINCT idOrigem) FROM contas"_s), n + u':' + n);
    QCOMPARE(f.Valor(u"SELECT COUNT(*) FROM livro_caixa"_s), n);
    QCOMPARE(f.Valor(u"SELECT ROUND(SUM(1000 - estoque)) FROM produtos_estoque WHERE idProduto BETWEEN 21 AND 29"_s),
             QString::number(3 * feitas));
  }

  // Run by the tests above in a process of its own: one sale per round, when told to go.
  void estacao()
  {
    if (!EhEstacao())
      QSKIP("Só roda como estação do teste de vendas simultâneas.");
    const auto emissao = TTipoEmissaoDocumento(qEnvironmentVariableIntValue(kVariavelEstacao));
    const QStringList produtos = qEnvironmentVariable(kVariavelProdutos).split(u',', Qt::SkipEmptyParts);
    // A till held by a lock cycle fails in seconds here instead of the server's usual 50.
    Executar(f.fCon, u"SET SESSION innodb_lock_wait_timeout = 10"_s);
    Responder(u"sessao "_s + QString::number(IdSessaoServidor(f.fCon)));
    for (;;) {
      TVenda venda(f.fCon, TModoVenda::VendaBalcao);
      venda.NewVenda();
      venda.SetCliente(10);
      venda.SetVendedor(11);
      if (produtos.isEmpty())
        venda.AddItem(ItemVenda(1, "1", "10"));
      for (const QString &p : produtos)
        venda.AddItem(ItemVenda(p.toLongLong(), "1", "10"));
      const QByteArray valor = QByteArray::number(10 * std::max<qsizetype>(1, produtos.size()));
      TLinhasFormaPgto dono;
      TListaFormaPgto lista;
      ApoioFinalizacao::Linha(dono, lista, u"01"_s, TTipoNFCe::Dinheiro, TTipoFormaPgto::Entrada, valor.constData());
      venda.SetPagamento(&lista);
      Responder(u"pronta"_s);
      std::string ordem;
      if (!std::getline(std::cin, ordem) || ordem != "vai")
        return;
      QString resultado = u"ok"_s;
      try {
        TTransacao t(f.fCon);
        const TReturnBoolean r = venda.PreFinalizar(emissao);
        if (r.HasError || !r.Value)
          resultado = u"erro "_s + r.Mensage;
        else
          t.commit();
      } catch (const std::exception &e) {
        resultado = u"erro "_s + ExceptionMessage(e);
      }
      Responder(resultado.replace(u'\n', u' ').replace(u'\r', u' '));
    }
  }
};

VZ_TEST(TestVendasSimultaneas)
#include "tst_VendasSimultaneas.moc"
