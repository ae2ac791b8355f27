// What a closing keeps from one sale to the next on a connection: the statements it prepared,
// which a new session never reuses, and the settings, which each closing reads anew.
#include "ApoioFinalizacao.h"
#include "foundation/Configuracoes.h"
#include "core/Exceptions.h"
#include "platform/db/ComandosPreparados.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"
#include "support/VzTest.h"

#include <QTest>

using namespace vendas;

class TestFinalizacaoSessao : public QObject
{
  Q_OBJECT
  ApoioFinalizacao f;

  // A counter sale of two items paid in cash, closed and committed on conexao.
  static TReturnBoolean Fechar(QSqlDatabase &conexao)
  {
    TVenda v(conexao, TModoVenda::VendaBalcao);
    v.NewVenda();
    v.AddItem(ItemVenda(1, "2", "10"));
    v.AddItem(ItemVenda(2, "1", "5"));
    TLinhasFormaPgto dono;
    TListaFormaPgto lista;
    ApoioFinalizacao::Linha(dono, lista, u"01"_s, TTipoNFCe::Dinheiro, TTipoFormaPgto::Entrada, "25");
    v.SetPagamento(&lista);
    TTransacao t(conexao);
    TReturnBoolean r = v.PreFinalizar(TTipoEmissaoDocumento::dNaoFiscal);
    if (!r.HasError)
      t.commit();
    return r;
  }

  QString Sessao(QSqlDatabase &conexao)
  {
    QSqlQuery q(conexao);
    if (!q.exec(u"SELECT CONNECTION_ID()"_s) || !q.next())
      return QString();
    return q.value(0).toString();
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.PrepararFinalizacao();
  }
  void cleanupTestCase() { f.EncerrarFinalizacao(); }
  void init() { f.LimparFinalizacao(); }
  void cleanup() { f.fCon.rollback(); }

  // The session of a connection that has closed a sale ends (killed by another station, or closed
  // and reopened): the next closing either fails as a lost connection with nothing stored, or
  // prepares its statements again; the one after it is stored whole. A statement of the dead
  // session is never run again.
  void sessaoNova_data()
  {
    QTest::addColumn<bool>("derrubada");
    QTest::newRow("sessão derrubada por outra estação") << true;
    QTest::newRow("conexão reaberta") << false;
  }
  void sessaoNova()
  {
    QFETCH(bool, derrubada);
    QSqlDatabase estacao = AbrirConexao(f.fDb.Parametros());
    QVERIFY2(!Fechar(estacao).HasError, "primeira venda");
    QVERIFY(ComandosPreparados(estacao) > 0);
    const QString antiga = Sessao(estacao);
    estacao.rollback();
    if (derrubada)
      Executar(f.fCon, u"KILL CONNECTION "_s + antiga);
    else
      Reconectar(estacao);

    int vendas = 1;
    bool falhou = false;
    try {
      const TReturnBoolean r = Fechar(estacao);
      falhou = r.HasError;
      if (falhou)
        QVERIFY2(r.Mensage.contains(u"conexão com o servidor foi perdida"_s), qPrintable(r.Mensage));
    } catch (const EConexaoPerdida &) {
      falhou = true;
    }
    QCOMPARE(falhou, derrubada);
    if (!falhou)
      ++vendas;
    // The recovery reopened the session; what it holds prepared is its own.
    QVERIFY(Sessao(estacao) != antiga);
    estacao.rollback();
    QVERIFY2(!Fechar(estacao).HasError, "venda na sessão nova");
    ++vendas;
    QCOMPARE(Linhas(f.fCon, u"SELECT COUNT(*) FROM vendas WHERE status = 'F'"_s), QString::number(vendas));
    // Every stored sale whole: its two items, its movement with them, its cash account.
    QCOMPARE(Linhas(f.fCon, u"SELECT COUNT(*) FROM vendas v WHERE (SELECT COUNT(*) FROM itens_vendas i WHERE "
                            "i.idVenda = v.idVenda) = 2 AND (SELECT COUNT(*) FROM itens i JOIN movimentacao m ON "
                            "m.idMovimentacao = i.idMovimentacao WHERE m.idVenda = v.idVenda) = 2 AND (SELECT "
                            "COUNT(*) FROM contas c JOIN movimentacao m ON m.idMovimentacao = c.idOrigem WHERE "
                            "m.idVenda = v.idVenda) = 1"_s),
             QString::number(vendas));
    QCOMPARE(Linhas(f.fCon, u"SELECT COUNT(DISTINCT idVendaItem) = COUNT(*) FROM itens_vendas"_s), u"1"_s);
    f.fCon.rollback();
    FecharConexao(estacao);
  }

  // A setting another station saves between two closings is what the next closing uses.
  void configuracaoDeOutraEstacao()
  {
    QVERIFY(!Fechar(f.fCon).HasError);
    QSqlDatabase outra = AbrirConexao(f.fDb.Parametros());
    SetConfig(u"InfoGeral"_s, u"codContasCaixaVenda"_s, u"2.01"_s, outra, true);
    FecharConexao(outra);
    QVERIFY(!Fechar(f.fCon).HasError);
    QCOMPARE(Linhas(f.fCon, u"SELECT GROUP_CONCAT(codContasCaixa ORDER BY idConta) FROM contas"_s), u"1.01,2.01"_s);
    // Taken away, the next closing refuses as it always did.
    outra = AbrirConexao(f.fDb.Parametros());
    SetConfig(u"InfoGeral"_s, u"codContasCaixaVenda"_s, u""_s, outra, true);
    FecharConexao(outra);
    const TReturnBoolean r = Fechar(f.fCon);
    QVERIFY(r.HasError);
    QVERIFY2(r.Mensage.contains(u"Conta Caixa padrão"_s), qPrintable(r.Mensage));
  }
};

VZ_TEST(TestFinalizacaoSessao)
#include "tst_FinalizacaoSessao.moc"
