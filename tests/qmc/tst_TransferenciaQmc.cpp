#include "ApoioQmc.h"
#include "foundation/Configuracoes.h"
#include "core/Exceptions.h"
#include "platform/db/Conexao.h"
#include "qmc/GerencialQmc.h"
#include "data/qmc/GerencialQmcApoio.h"
#include "qmc/TransferenciaQmc.h"
#include "support/ApoioSchema.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace apoioqmc;

// Moving items from one order to another: the checks before anything is written, the destinations
// refused, the customer and payment of a delivery destination, the origin cancelled or asked
// about, and one unit of work that a refusal of the destination's sale or a lost session undoes
// whole. Every result is read by a second connection.
class TestTransferenciaQmc : public QObject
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
  void Configurar(const QString &chave, const QString &valor)
  {
    SetConfig(u"VRZM"_s, chave, valor, fOutra, false);
    QVERIFY(fOutra.commit());
  }
  // Everything the transfer can touch, as a second station sees it.
  QString Estado()
  {
    return L(u"SELECT CONCAT_WS('|', (SELECT GROUP_CONCAT(idVenda, idQmc, status, COALESCE(idCliente, '-'),"
             " COALESCE(seqDelivery, '-') ORDER BY idVenda) FROM vendas),"
             " (SELECT GROUP_CONCAT(idVenda, idItem, CAST(qtde AS DOUBLE), cancelado, COALESCE(transferido, '-') ORDER BY idVenda, idItem)"
             " FROM itens_vendas), (SELECT GROUP_CONCAT(grupo, chave, valor ORDER BY grupo, chave) FROM configuracoes))"_s);
  }
  // Table 5 with sale 700 (waiter 30, customer 31): 2 × "Refrigerante" at 10 and 1 × "Calabresa" at 30.
  void Origem5()
  {
    QVERIFY(Venda(fOutra, 700, 5, u"A"_s) && ItemVenda(fOutra, 700, 1, 7, u"2"_s, u"10"_s) &&
            ItemVenda(fOutra, 700, 2, 20, u"1"_s, u"30"_s) && fOutra.commit());
  }
  std::unique_ptr<TTransferenciaQmc> Transferencia(int idOrigem = 5)
  {
    auto t = std::make_unique<TTransferenciaQmc>(fCon);
    t->Carregar(GerencialQmc::GetQmc(idOrigem, tpMesa));
    t->ListaAtendentes = [] { return std::optional<int32_t>(30); };
    t->ListaClientes = [] { return std::optional<int32_t>(31); };
    t->Observacao = [](QString &obs) {
      obs = u"RUA DAS FLORES, 12"_s;
      return true;
    };
    t->Pagamento = [](TPagamentoDelivery &p) {
      p.CodTipoPG = u"DI"_s;
      p.DescricaoPG = u"Dinheiro"_s;
      return true;
    };
    return t;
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
    QVERIFY(Executar(fOutra, u"INSERT INTO plano_vendas (idPlanoVenda, nome, codTipoPgEnt, codTipoPgPar) VALUES (1, 'Restaurante', 'DI', 'DI')"_s));
    // A customer without route.
    QVERIFY(Executar(fOutra, u"INSERT INTO pessoas (idPessoa, razaoSocial, tpCliente) VALUES (33, 'Bia', 'S')"_s));
    QVERIFY(fOutra.commit());
  }
  void init()
  {
    GerencialQmc::SetConnector(fCon);
    QVERIFY(Executar(fOutra, u"DELETE FROM impressao_cozinhas"_s));
    QVERIFY(Limpar(fOutra));
    for (int id : {5, 6, 7})
      QVERIFY(Qmc(fOutra, id, 0));
    QVERIFY(Qmc(fOutra, 8, 0, 7) && Qmc(fOutra, 60, 3) && fOutra.commit());
    Configurar(u"PlanoVendasPadrao"_s, u"1"_s);
  }
  void cleanup() { DialogosRoteiro::Desinstalar(); }
  void cleanupTestCase()
  {
    qmc::ConexaoDaClasse() = QSqlDatabase();
    if (fOutra.isValid())
      FecharConexao(fOutra);
    if (fCon.isValid())
      FecharConexao(fCon);
  }

  // Nothing marked moves everything; the free destination takes an attendant from the lookup and
  // the origin's customer; the origin, left with nothing to pay, is cancelled without a question.
  void tudoSemMarcar()
  {
    Origem5();
    DialogosRoteiro::Guarda op;
    auto t = Transferencia();
    QVERIFY(t->EscolherDestino(6, tpMesa, false));
    op->Responder(IDYES); // confirmation
    op->Responder(IDOK);  // "Selecione o Atendente."
    QCOMPARE(t->Transferir(), TResultadoTransferencia::Concluida);
    QCOMPARE(op->Textos({u"Mensagem"_s}), QStringList({u"Deseja transferir os itens selecionados de Mesa 5 para Mesa 6?"_s,
                                                       u"Selecione o Atendente."_s}));
    QCOMPARE(L(u"SELECT status FROM vendas WHERE idVenda = 700"_s), u"C"_s);
    QCOMPARE(L(u"SELECT GROUP_CONCAT(idItem, ':', CAST(qtde AS DOUBLE), ':', cancelado, transferido ORDER BY idItem) FROM itens_vendas"
               " WHERE idVenda = 700"_s),
             u"1:0:SS,2:0:SS"_s);
    QCOMPARE(L(u"SELECT CONCAT(v.status, ':', v.idVendedor, ':', v.idCliente, ':', GROUP_CONCAT(i.idProduto, 'x', CAST(i.qtde AS DOUBLE),"
               " '=', CAST(i.valUn AS DOUBLE) ORDER BY i.idItem)) FROM vendas v JOIN itens_vendas i ON i.idVenda = v.idVenda"
               " WHERE v.idQmc = 6 GROUP BY v.idVenda"_s),
             u"A:30:31:7x2=10,20x1=30"_s);
  }

  // Refusals before any write: the screen stays open and the database is as it was.
  void recusasAntesDeGravar_data()
  {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("sem destino") << u"sem destino"_s << u"Selecione o destino."_s;
    QTest::newRow("quantidade maior") << u"3 de 2"_s << u"A quantidade transferida do produto Refrigerante é maior que a disponível."_s;
    QTest::newRow("adiantamento") << u"adiantamento"_s
                                  << u"A soma dos itens restantes (R$ 30,00) é menor que o pagamento antecipado (R$ 50,00)"_s;
    QTest::newRow("resposta não") << u"não"_s << u"Deseja transferir os itens selecionados de Mesa 5 para Mesa 6?"_s;
  }
  void recusasAntesDeGravar()
  {
    QFETCH(QString, caso);
    QFETCH(QString, mensagem);
    Origem5();
    if (caso == u"adiantamento")
      QVERIFY(Executar(fOutra, u"INSERT INTO contas (idConta, tpOrigem, idOrigem, tipo, status, codTipoPg, valor, dtLancamento, codContasCaixa)"
                               " VALUES (1, 'VEN', 700, 'C', 'A', 'DI', 50.00, '2026-03-01 20:00:00', NULL)"_s) &&
              fOutra.commit());
    const QString antes = Estado();
    DialogosRoteiro::Guarda op;
    auto t = Transferencia();
    if (caso != u"sem destino")
      QVERIFY(t->EscolherDestino(6, tpMesa, false));
    if (caso == u"3 de 2")
      t->SetQtdeTrans(0, Currency::FromInt(3));
    if (caso == u"adiantamento")
      t->Marcar(0, true);
    op->Responder(IDNO);
    QCOMPARE(t->Transferir(), TResultadoTransferencia::Recusada);
    QCOMPARE(op->Ultima().texto, mensagem);
    QCOMPARE(Estado(), antes);
  }

  // Destinations that cannot take items are refused in the choice, and the one chosen before is
  // dropped too.
  void destinosRecusados_data()
  {
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("mesa anexada") << 8 << int(tpMesa) << u"Não é possível Transferir itens para um(a) Mesa que esteja em Anexado"_s;
    QTest::newRow("delivery saindo") << 901 << int(tpDelivery)
                                     << u"Não é possível Transferir itens para um(a) Delivery que esteja em Entregar"_s;
    QTest::newRow("delivery em conferência") << 902 << int(tpDelivery)
                                             << u"Não é possível Transferir itens para um(a) Delivery que esteja em Conferência"_s;
  }
  void destinosRecusados()
  {
    QFETCH(int, id);
    QFETCH(int, tipo);
    QFETCH(QString, mensagem);
    Origem5();
    QVERIFY(Venda(fOutra, 720, 7, u"A"_s) && ItemVenda(fOutra, 720, 1, 7, u"1"_s, u"10"_s));
    QVERIFY(Executar(fOutra, u"SET @Delivery = 0"_s));
    QVERIFY(Venda(fOutra, 901, 60, u"E"_s, u"tpDelivery = 2; seqDelivery = 1"_s) && ItemVenda(fOutra, 901, 1, 7, u"1"_s, u"10"_s));
    QVERIFY(Venda(fOutra, 902, 60, u"V"_s, u"tpDelivery = 2; seqDelivery = 2"_s) && ItemVenda(fOutra, 902, 1, 7, u"1"_s, u"10"_s));
    QVERIFY(Venda(fOutra, 903, 60, u"A"_s, u"tpDelivery = 2; seqDelivery = 3"_s));
    QVERIFY(Executar(fOutra, u"SET @Delivery = NULL"_s));
    QVERIFY(fOutra.commit());
    DialogosRoteiro::Guarda op;
    auto t = Transferencia();
    QVERIFY(t->EscolherDestino(6, tpMesa, false));
    QVERIFY(!t->EscolherDestino(id, TTipoQmc(tipo), false));
    QCOMPARE(op->Ultima().texto, mensagem);
    QCOMPARE(op->Ultima().titulo, u"Lista auxiliar de QMC"_s);
    QVERIFY(!t->Destino());
    // The lookup never offers them: attached tables and the origin are left out, deliveries only open.
    QCOMPARE(Linhas(fCon, QString(t->SqlDestinos()).replace(u"'%%'"_s, u"'%'"_s), t->ValoresDestinos()),
             u"6:0:MESA:6:6|7:0:MESA:7:7|60:3:DELIVERY:Novo:60|903:3:DELIVERY:3:903"_s);
    fCon.rollback();
  }
  // From a delivery the lookup offers neither the new-delivery record (its own row) nor its own
  // open sale.
  void destinosDeUmDelivery()
  {
    QVERIFY(Executar(fOutra, u"SET @Delivery = 0"_s));
    QVERIFY(Venda(fOutra, 903, 60, u"A"_s, u"tpDelivery = 2; seqDelivery = 3"_s) && ItemVenda(fOutra, 903, 1, 7, u"1"_s, u"10"_s));
    QVERIFY(Venda(fOutra, 904, 60, u"A"_s, u"tpDelivery = 1; seqDelivery = 4"_s));
    QVERIFY(Executar(fOutra, u"SET @Delivery = NULL"_s) && fOutra.commit());
    TTransferenciaQmc t(fCon);
    t.Carregar(GerencialQmc::GetQmc(903, tpDelivery));
    QCOMPARE(Linhas(fCon, QString(t.SqlDestinos()).replace(u"'%%'"_s, u"'%'"_s), t.ValoresDestinos()),
             u"5:0:MESA:5:5|6:0:MESA:6:6|7:0:MESA:7:7|904:3:DELIVERY:4:904"_s);
    fCon.rollback();
  }

  // A new delivery to an address whose chosen customer has no route fails before anything is
  // written, and the screen closes.
  void clienteSemRota()
  {
    Origem5();
    const QString antes = Estado();
    DialogosRoteiro::Guarda op;
    auto t = Transferencia();
    t->ListaClientes = [] { return std::optional<int32_t>(33); };
    QVERIFY(t->EscolherDestino(60, tpDelivery, true));
    op->Responder(IDYES);
    QCOMPARE(t->Transferir(), TResultadoTransferencia::Falhou);
    QCOMPARE(op->Textos({u"Mensagem"_s}).mid(1),
             QStringList({u"Selecione o Atendente."_s, u"Selecione o Cliente."_s, u"Cliente sem rota cadastrada."_s,
                          u"Não foi possivel efetuar a transferência."_s}));
    QCOMPARE(t->Destino()->Cliente().Idpessoa(), 0);
    QCOMPARE(Estado(), antes);
  }

  // Part of an item moved leaves a value without open items: the operator is asked whether to
  // cancel the origin, and the answer decides.
  void valorEmAberto_data()
  {
    QTest::addColumn<int>("resposta");
    QTest::addColumn<QString>("status");
    QTest::newRow("sim cancela") << int(IDYES) << u"C"_s;
    QTest::newRow("não mantém") << int(IDNO) << u"A"_s;
  }
  void valorEmAberto()
  {
    QFETCH(int, resposta);
    QFETCH(QString, status);
    QVERIFY(Venda(fOutra, 700, 5, u"A"_s) && ItemVenda(fOutra, 700, 1, 7, u"2"_s, u"10"_s) && fOutra.commit());
    QVERIFY(Venda(fOutra, 710, 6, u"A"_s) && fOutra.commit());
    DialogosRoteiro::Guarda op;
    auto t = Transferencia();
    QVERIFY(t->EscolherDestino(6, tpMesa, false));
    t->SetQtdeTrans(0, Currency::FromInt(1));
    op->Responder(IDYES);
    op->Responder(resposta);
    QCOMPARE(t->Transferir(), TResultadoTransferencia::Concluida);
    QCOMPARE(op->Ultima().texto, u"Existe um valor em aberto de 10,00.\rDeseja cancelar o(a) Mesa 5?"_s);
    QCOMPARE(L(u"SELECT status FROM vendas WHERE idVenda = 700"_s), status);
    QCOMPARE(L(u"SELECT GROUP_CONCAT(CAST(qtde AS DOUBLE), ':', COALESCE(transferido, 'N')) FROM itens_vendas WHERE idVenda = 710"_s),
             u"1:N"_s);
  }

  // The destination's sale refused after the origin's rows were already changed: everything is
  // undone, the new delivery's number included, and the screen closes.
  void vendaDoDestinoRecusada_data()
  {
    QTest::addColumn<bool>("novoDelivery");
    QTest::newRow("mesa livre") << false;
    QTest::newRow("novo delivery") << true;
  }
  void vendaDoDestinoRecusada()
  {
    QFETCH(bool, novoDelivery);
    Origem5();
    QVERIFY(Executar(fOutra, u"DELETE FROM configuracoes WHERE chave = 'PlanoVendasPadrao'"_s) && fOutra.commit());
    const QString antes = Estado();
    DialogosRoteiro::Guarda op;
    auto t = Transferencia();
    QVERIFY(novoDelivery ? t->EscolherDestino(60, tpDelivery, true) : t->EscolherDestino(6, tpMesa, false));
    op->Responder(IDYES);
    QCOMPARE(t->Transferir(), TResultadoTransferencia::Falhou);
    QCOMPARE(op->Ultima().texto, u"Não foi possivel efetuar a transferência."_s);
    QCOMPARE(op->Ultima().titulo, u"Aviso"_s);
    QCOMPARE(Estado(), antes);
  }

  // A new delivery to an address: the customer chosen, the alternative address asked (the customer
  // has no street), the payment's surcharge of 10,00 spread over three equal items with the
  // rounding left on the first; the delivery number drawn once, kept with the commit.
  void novoDeliveryComAcrescimo()
  {
    QVERIFY(Venda(fOutra, 700, 5, u"A"_s) && ItemVenda(fOutra, 700, 1, 7, u"1"_s, u"10"_s) &&
            ItemVenda(fOutra, 700, 2, 20, u"1"_s, u"10"_s) && ItemVenda(fOutra, 700, 3, 21, u"1"_s, u"10"_s) &&
            fOutra.commit());
    DialogosRoteiro::Guarda op;
    auto t = Transferencia();
    TPagamentoDelivery recebido;
    t->Pagamento = [&recebido](TPagamentoDelivery &p) {
      recebido = p;
      p.Acrescimo = Currency::FromInt(10);
      p.Troco = Currency::FromInt(5);
      p.CodTipoPG = u"DI"_s;
      p.DescricaoPG = u"Dinheiro"_s;
      return true;
    };
    QVERIFY(t->EscolherDestino(60, tpDelivery, true));
    op->Responder(IDYES);
    QCOMPARE(t->Transferir(), TResultadoTransferencia::Concluida);
    QCOMPARE(recebido.SubTotal, Currency::FromInt(30));
    QCOMPARE(recebido.TaxaEntrega, Currency::Parse(u"7.50"_s));
    QCOMPARE(op->Textos({u"Mensagem"_s}).mid(1),
             QStringList({u"Selecione o Atendente."_s, u"Selecione o Cliente."_s,
                          u"Cliente selecionado não tem endereço, por favor informe o endereço alternativo para entrega."_s}));
    QCOMPARE(L(u"SELECT CONCAT_WS(':', v.status, v.idCliente, v.seqDelivery, GROUP_CONCAT(CAST(i.vAcrescimo AS DOUBLE) ORDER BY i.idItem))"
               " FROM vendas v JOIN itens_vendas i ON i.idVenda = v.idVenda WHERE v.idQmc = 60 GROUP BY v.idVenda"_s),
             u"A:31:1:3.34,3.33,3.33"_s);
    QCOMPARE(L(u"SELECT status FROM vendas WHERE idVenda = 700"_s), u"C"_s);
  }

  // The session lost before the transfer: nothing is kept, the error is shown, the screen stays
  // open, and the transfer done again is written once.
  void conexaoPerdida()
  {
    Origem5();
    const QString antes = Estado();
    DialogosRoteiro::Guarda op;
    auto t = Transferencia();
    QVERIFY(t->EscolherDestino(6, tpMesa, false));
    const QString sessao = Valor(fCon, u"SELECT CONNECTION_ID()"_s).toString();
    fCon.rollback();
    QVERIFY(Executar(fOutra, u"KILL "_s + sessao));
    op->Responder(IDYES);
    QCOMPARE(t->Transferir(), TResultadoTransferencia::Erro);
    QVERIFY(!op->Ultima().texto.isEmpty());
    QCOMPARE(Estado(), antes);
    op->Responder(IDYES);
    QCOMPARE(t->Transferir(), TResultadoTransferencia::Concluida);
    QCOMPARE(L(u"SELECT COUNT(*) FROM vendas WHERE idQmc = 6"_s), u"1"_s);
    QCOMPARE(L(u"SELECT COUNT(*) FROM itens_vendas i JOIN vendas v ON v.idVenda = i.idVenda WHERE v.idQmc = 6"_s), u"2"_s);
  }
};

VZ_TEST(TestTransferenciaQmc)
#include "tst_TransferenciaQmc.moc"
