// What a closing keeps from one sale to the next on a connection: the statements it prepared and
// the keys it drew ahead, which a new session never reuses, and the settings, which each closing
// reads anew.
#include "ApoioFinalizacao.h"
#include "foundation/Configuracoes.h"
#include "core/Exceptions.h"
#include "platform/db/ComandosPreparados.h"
#include "platform/db/DataSet.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"
#include "support/VzTest.h"

#include <QScopeGuard>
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

  // Two stations close sales in turn, each keeping the keys it drew ahead from one sale to the next,
  // and every sale is stored whole. Then the first station's session is reopened: its first sale
  // takes a key above every sale stored before, since the keys drawn ahead went with the old session.
  void chavesEntreEstacoes()
  {
    QSqlDatabase primeira = AbrirConexao(f.fDb.Parametros());
    QSqlDatabase segunda = AbrirConexao(f.fDb.Parametros());
    for (int i = 0; i < 3; ++i) {
      QVERIFY2(!Fechar(primeira).HasError, "venda da primeira estação");
      QVERIFY2(!Fechar(segunda).HasError, "venda da segunda estação");
    }
    const QString maior = Linhas(f.fCon, u"SELECT MAX(idVenda) FROM vendas"_s);
    f.fCon.rollback();
    primeira.rollback();
    Reconectar(primeira);
    QVERIFY2(!Fechar(primeira).HasError, "venda na sessão nova");
    QCOMPARE(Linhas(f.fCon, u"SELECT COUNT(*), SUM(idVenda > "_s + maior + u") FROM vendas WHERE status = 'F'"_s),
             u"7:1"_s);
    QCOMPARE(Linhas(f.fCon, u"SELECT COUNT(*) FROM movimentacao m WHERE (SELECT COUNT(*) FROM itens i WHERE "
                            "i.idMovimentacao = m.idMovimentacao) = 2 AND (SELECT COUNT(*) FROM contas c WHERE "
                            "c.idOrigem = m.idMovimentacao) = 1"_s),
             u"7"_s);
    f.fCon.rollback();
    FecharConexao(segunda);
    FecharConexao(primeira);
  }

  // A station keeps keys it drew ahead between sales; meanwhile another station, a screen or an
  // order from the terminals inserts a row that leaves its key to the table. That row takes a key
  // of its own, the one the screen reads back, and the first station's next sales are stored whole.
  void insercaoSemChave_data()
  {
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("sql");
    QTest::newRow("tela de vendas") << u"vendas"_s << u"idVenda"_s << QString();
    QTest::newRow("venda") << u"vendas"_s << u"idVenda"_s << u"INSERT INTO vendas (status) VALUES ('A')"_s;
    QTest::newRow("item de pedido dos terminais")
        << u"itens_vendas"_s << u"idVendaItem"_s
        << u"INSERT INTO itens_vendas (idVenda, idItem, idProduto, qtde, valUn) "
           "VALUES (:venda, 99, 1, 1, 10)"_s;
    QTest::newRow("movimentação") << u"movimentacao"_s << u"idMovimentacao"_s
                                  << u"INSERT INTO movimentacao (dtMovimentacao, dtEmissao) VALUES (CURDATE(), CURDATE())"_s;
    QTest::newRow("item de movimentação")
        << u"itens"_s << u"idMovimentacaoItem"_s
        << u"INSERT INTO itens (idMovimentacao, idItem, idProduto, qtde, cancelado) "
           "VALUES (:movimentacao, 99, 1, 0, 'S')"_s;
    QTest::newRow("conta") << u"contas"_s << u"idConta"_s
                           << u"INSERT INTO contas (idConta, tipo, status, idCaixa, codTipoPg, codContasCaixa, valor) "
                              "VALUES (NULL, 'C', 'A', 1, '01', '1.01', 1)"_s;
    QTest::newRow("livro caixa") << u"livro_caixa"_s << u"idLivroCaixa"_s
                                 << u"INSERT INTO livro_caixa (idCaixa, tipo, valor) VALUES (1, 'C', 1)"_s;
  }
  void insercaoSemChave()
  {
    QFETCH(QString, tabela);
    QFETCH(QString, chave);
    QFETCH(QString, sql);
    QSqlDatabase estacao = AbrirConexao(f.fDb.Parametros());
    QSqlDatabase outra = AbrirConexao(f.fDb.Parametros());
    const auto fechar = qScopeGuard([&] {
      FecharConexao(outra);
      FecharConexao(estacao);
    });
    QVERIFY2(!Fechar(estacao).HasError, "primeira venda");
    estacao.rollback();
    // The rows of the first sale the other station's rows hang on.
    sql.replace(u":venda"_s, Linhas(f.fCon, u"SELECT MIN(idVenda) FROM vendas"_s))
        .replace(u":movimentacao"_s, Linhas(f.fCon, u"SELECT MIN(idMovimentacao) FROM movimentacao"_s));
    f.fCon.rollback();

    qint64 nova = 0;
    if (sql.isEmpty()) {
      TDataSet tela(outra);
      tela.SetSQL(u"SELECT idVenda, status, obs FROM vendas WHERE idVenda = 0"_s);
      tela.SetUpdateTable(tabela);
      tela.SetKeyFields({chave});
      tela.Open();
      tela.Append();
      tela.FieldByName(u"obs"_s).SetAsString(u"outra estação"_s);
      tela.Post();
      nova = tela.FieldByName(chave).AsInteger();
    } else {
      QSqlQuery q(outra);
      QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
      nova = q.lastInsertId().toLongLong();
    }
    Confirmar(outra);
    QVERIFY(nova > 0);

    for (int i = 0; i < 2; ++i) {
      const TReturnBoolean r = Fechar(estacao);
      QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    }
    QCOMPARE(Linhas(f.fCon, u"SELECT COUNT(*) FROM vendas v WHERE status = 'F' AND (SELECT COUNT(*) FROM "
                            "itens_vendas i WHERE i.idVenda = v.idVenda AND i.idItem < 99) = 2 AND (SELECT COUNT(*) "
                            "FROM itens i JOIN movimentacao m ON m.idMovimentacao = i.idMovimentacao WHERE "
                            "m.idVenda = v.idVenda AND i.idItem < 99) = 2"_s),
             u"3"_s);
    // The other station's row is where it got its key, not overwritten by the sales.
    QCOMPARE(Linhas(f.fCon, u"SELECT COUNT(*) FROM `%1` WHERE `%2` = %3"_s.arg(tabela, chave).arg(nova)), u"1"_s);
    f.fCon.rollback();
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
