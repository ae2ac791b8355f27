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

// The longest time, in milliseconds, that the server showed a statement of one of the sessions held
// by a lock: a row lock (the server's transaction list) or a table or metadata lock (the process
// list). Sampled on a connection of its own until Parar.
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
            while (!fParar) {
              if (q.exec(sql) && q.next())
                fMaior = std::max<qint64>(fMaior, qint64(q.value(0).toDouble()));
              q.finish();
              // A sample every few milliseconds: waits of interest last seconds.
              std::this_thread::sleep_for(std::chrono::milliseconds(5));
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
  std::thread fThread;
};

struct TRodadas
{
  QStringList Erros;
  QStringList Sessoes;
  qint64 Milissegundos = 0;
  qint64 MaiorEspera = 0;
};

} // namespace

class TestVendasSimultaneas : public QObject
{
  Q_OBJECT
  ApoioFinalizacao f;

  // Starts the stations (station e sells ordens[e] when given), releases them together round after
  // round, and ends them; returns their failures, their sessions, the time of the rounds and the
  // longest lock wait the server showed for them.
  TRodadas Rodadas(int estacoes, int rodadas, TTipoEmissaoDocumento emissao, const QList<QStringList> &ordens)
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
      if (rodada == 0)
        relogio.start();
      for (auto &p : processos)
        p->write("vai\n");
      for (auto &p : processos)
        p->waitForBytesWritten();
      for (auto &p : processos) {
        const QString resposta = LinhaDaEstacao(*p);
        if (resposta != u"ok")
          r.Erros << resposta;
      }
    }
    r.Milissegundos = relogio.elapsed();
    r.MaiorEspera = vigia.Parar();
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
    const auto preparar = [this] {
      f.LimparFinalizacao();
      Executar(f.fCon, u"INSERT IGNORE INTO produtos (idProduto, idgrupoProduto, nome, un, tpManufatura, codCfop, "
                       "cstICMS, cstPIS, cstCOFINS, cstIPI, origem) VALUES "
                       "(21, 201, 'Feijão', 'UN', 'T', '5656', '000', '01', '01', '99', '0'), "
                       "(22, 201, 'Café', 'UN', 'T', '5656', '000', '01', '01', '99', '0'), "
                       "(23, 201, 'Açúcar', 'UN', 'T', '5656', '000', '01', '01', '99', '0')"_s);
      Executar(f.fCon, u"INSERT INTO produtos_estoque (idProduto, estoque) VALUES (21, 1000), (22, 1000), (23, 1000) "
                       "ON DUPLICATE KEY UPDATE estoque = VALUES(estoque)"_s);
      Confirmar(f.fCon);
    };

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
