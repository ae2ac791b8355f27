#include "ApoioQmc.h"
#include "foundation/Configuracoes.h"
#include "core/Exceptions.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"
#include "qmc/GerencialQmc.h"
#include "data/qmc/GerencialQmcApoio.h"
#include "qmc/QmcBlo.h"
#include "support/ApoioErros.h"
#include "support/ApoioSchema.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace apoioqmc;

// Changing an order after its items were sold: cancelling it or one item, returning part of an
// item, taking a quantity out for a transfer, attaching and separating orders. Each operation runs
// in the caller's unit of work and is read back by a second connection.
class TestOperacoesItens : public QObject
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
  std::shared_ptr<TQmcDto> Carregar(int id, TTipoQmc tipo = tpMesa) { return GerencialQmc::GetQmc(id, tipo); }
  // Runs f on a business object bound to the order, in one unit of work committed when f succeeds.
  template <typename F>
  void Operar(TQmcDto &qmc, F f)
  {
    auto blo = TQmcBloFactory::GetTQmcBlo(&qmc);
    blo->SetConnector(fCon);
    blo->SetQmc(&qmc);
    TTransacao t(fCon);
    f(*blo);
    t.commit();
  }
  TItemDto *ItemPorNumero(const TQmcDto &qmc, int idItem)
  {
    for (const auto &i : qmc.Itens())
      if (i->IdItem() == idItem)
        return i.get();
    return nullptr;
  }
  int Tickets() { return L(u"SELECT COUNT(*) FROM impressao_cozinhas"_s).toInt(); }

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
    QVERIFY(Executar(fOutra, u"UPDATE grupo_produtos SET fabricante = 4, ipImpressora = '10.0.0.9' WHERE idgrupoProduto = 900"_s));
    QVERIFY(fOutra.commit());
  }
  void init()
  {
    GerencialQmc::SetConnector(fCon);
    QVERIFY(Executar(fOutra, u"DELETE FROM impressao_cozinhas"_s));
    QVERIFY(Limpar(fOutra));
    for (int id : {5, 6, 7, 8, 9})
      QVERIFY(Qmc(fOutra, id, 0));
    QVERIFY(Qmc(fOutra, 10, 1) && Qmc(fOutra, 11, 1) && Qmc(fOutra, 12, 1) && Qmc(fOutra, 60, 3));
    QVERIFY(fOutra.commit());
  }
  void cleanupTestCase()
  {
    qmc::ConexaoDaClasse() = QSqlDatabase();
    if (fOutra.isValid())
      FecharConexao(fOutra);
    if (fCon.isValid())
      FecharConexao(fCon);
  }

  // The state check uses the order as loaded: a table or card in conference is "empty"; a room
  // and a delivery are cancelled in any state. The error leaves the sale open.
  void cancelarPorEstado_data()
  {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("situacao");
    QTest::addColumn<QString>("erro");
    QTest::newRow("mesa em conferência") << int(tpMesa) << int(sqConferencia) << u"TQmcBlo.Cancelar: A mesa está vazia."_s;
    QTest::newRow("cartão em conferência") << int(tpCartao) << int(sqConferencia) << u"TQmcBlo.Cancelar: O cartão está vazio."_s;
    QTest::newRow("mesa anexada") << int(tpMesa) << int(sqAnexado) << QString();
    QTest::newRow("quarto em conferência") << int(tpQuarto) << int(sqConferencia) << QString();
    QTest::newRow("delivery saindo") << int(tpDelivery) << int(sqEntregar) << QString();
  }
  void cancelarPorEstado()
  {
    QFETCH(int, tipo);
    QFETCH(int, situacao);
    QFETCH(QString, erro);
    QVERIFY(Venda(fOutra, 700, 5, u"V"_s) && ItemVenda(fOutra, 700, 1, 7, u"1"_s, u"6"_s) && fOutra.commit());
    std::unique_ptr<TQmcDto> qmc;
    if (tipo == tpDelivery)
      qmc = std::make_unique<TDeliveryDto>(fCon);
    else if (tipo == tpQuarto)
      qmc = std::make_unique<TQmcDto>(fCon);
    else
      qmc = std::make_unique<TMesaDto>(fCon);
    qmc->SetTipo(TTipoQmc(tipo));
    qmc->SetId(5);
    qmc->SetIdVenda(700);
    qmc->SetSituacao(TSituacaoQmc(situacao));
    qmc->SetObsCancel(u"cliente desistiu"_s);
    QCOMPARE(Erro([&] { Operar(*qmc, [](TMesaCartaoBlo &b) { b.Cancelar(nullptr, 0, true); }); }), erro);
    if (erro.isEmpty()) {
      QCOMPARE(L(u"SELECT status, motivoCancelamento, dtVenda = CURDATE() FROM vendas WHERE idVenda = 700"_s),
               u"C:cliente desistiu:1"_s);
      QCOMPARE(L(u"SELECT COALESCE(idVenda, 'NULL') FROM qmc WHERE idQmc = 5"_s), u"NULL"_s);
    } else {
      QCOMPARE(L(u"SELECT status, COALESCE(motivoCancelamento, ''), dtVenda FROM vendas WHERE idVenda = 700"_s),
               u"V::2026-03-01"_s);
    }
  }

  // The last live item cancelled takes the sale with it and frees the table; another stored live
  // item keeps it open, an unsaved one does not.
  void ultimoItemCancelaAVenda_data()
  {
    QTest::addColumn<QString>("outro"); // cancelado of stored item 2, or "nao gravado": an unsaved item
    QTest::addColumn<QString>("status");
    QTest::newRow("outro item vivo") << u"N"_s << u"A"_s;
    QTest::newRow("outro item cancelado") << u"S"_s << u"C"_s;
    QTest::newRow("só um item não gravado") << u"nao gravado"_s << u"C"_s;
  }
  void ultimoItemCancelaAVenda()
  {
    QFETCH(QString, outro);
    QFETCH(QString, status);
    QVERIFY(Venda(fOutra, 700, 5, u"A"_s) && ItemVenda(fOutra, 700, 1, 7, u"1"_s, u"6"_s));
    if (outro != u"nao gravado")
      QVERIFY(ItemVenda(fOutra, 700, 2, 21, u"1"_s, u"9"_s, 0, u"cancelado = '"_s + outro + u'\''));
    QVERIFY(Qmc(fOutra, 20, 0, 5) && fOutra.commit());
    auto mesa = Carregar(5);
    if (outro == u"nao gravado") {
      auto novo = std::make_shared<TItemDto>();
      novo->SetIdVenda(700);
      novo->SetIdProduto(7);
      mesa->Itens().Add(novo);
    }
    Operar(*mesa, [&](TMesaCartaoBlo &b) { QVERIFY(b.CancelarItem(ItemPorNumero(*mesa, 1))); });
    QCOMPARE(L(u"SELECT cancelado FROM itens_vendas WHERE idItem = 1"_s), u"S"_s);
    QCOMPARE(L(u"SELECT status FROM vendas WHERE idVenda = 700"_s), status);
    const QString livre = status == u"C" ? u"NULL:NULL"_s : u"700:5"_s;
    QCOMPARE(L(u"SELECT COALESCE(q.idVenda, 'NULL'), COALESCE(a.anexadaA, 'NULL') FROM qmc q, qmc a"
               " WHERE q.idQmc = 5 AND a.idQmc = 20"_s),
             livre);
  }

  // One flavour of a pizza cancels every flavour and option row of that pizza, nothing else.
  void pizzaCancelaTodasAsLinhas()
  {
    QVERIFY(Venda(fOutra, 700, 5, u"A"_s) && ItemVenda(fOutra, 700, 1, 20, u"4"_s, u"5"_s, 1) &&
            ItemVenda(fOutra, 700, 2, 21, u"4"_s, u"6"_s, 1) && ItemVenda(fOutra, 700, 3, 22, u"1"_s, u"3"_s, 1) &&
            ItemVenda(fOutra, 700, 4, 7, u"1"_s, u"6"_s) && fOutra.commit());
    auto mesa = Carregar(5);
    TItemDto *pizza = nullptr;
    for (const auto &i : mesa->Itens())
      if (i->IdPizza() == 1)
        pizza = i.get();
    QVERIFY(pizza);
    Operar(*mesa, [&](TMesaCartaoBlo &b) { QVERIFY(b.CancelarItem(pizza)); });
    QCOMPARE(L(u"SELECT idItem, cancelado FROM itens_vendas ORDER BY idItem"_s), u"1:S|2:S|3:S|4:N"_s);
    QCOMPARE(L(u"SELECT status FROM vendas"_s), u"A"_s);
  }

  // "NaoImprimirCancelamento" silences the cancellation tickets, never a partial return's.
  void ticketsDeCancelamento_data()
  {
    QTest::addColumn<QString>("naoImprimir");
    QTest::addColumn<int>("cancelamentos");
    QTest::newRow("padrão") << u"-"_s << 1;
    QTest::newRow("não imprimir") << u"True"_s << 0;
  }
  void ticketsDeCancelamento()
  {
    QFETCH(QString, naoImprimir);
    QFETCH(int, cancelamentos);
    if (naoImprimir != u"-")
      Configurar(u"NaoImprimirCancelamento"_s, naoImprimir);
    QVERIFY(Venda(fOutra, 700, 5, u"A"_s) && ItemVenda(fOutra, 700, 1, 7, u"3"_s, u"6"_s) &&
            ItemVenda(fOutra, 700, 2, 21, u"1"_s, u"9"_s) && fOutra.commit());
    auto mesa = Carregar(5);
    Operar(*mesa, [&](TMesaCartaoBlo &b) { b.DevolucaoParcial(ItemPorNumero(*mesa, 1), Currency::FromInt(1)); });
    QCOMPARE(Tickets(), 1);
    QVERIFY(L(u"SELECT conteudo FROM impressao_cozinhas"_s).contains(u"CANCELAMENTO"_s));
    // a reprint is an ordinary order ticket, whatever the setting
    Operar(*mesa, [&](TMesaCartaoBlo &b) { QVERIFY(b.ReimprimirItem(ItemPorNumero(*mesa, 2))); });
    QCOMPARE(Tickets(), 2);
    QCOMPARE(L(u"SELECT COUNT(*) FROM impressao_cozinhas WHERE conteudo LIKE '%PEDIDO%'"_s), u"1"_s);
    Operar(*mesa, [&](TMesaCartaoBlo &b) { b.CancelarItem(ItemPorNumero(*mesa, 2)); });
    QCOMPARE(Tickets(), 2 + cancelamentos);
    Operar(*mesa, [&](TMesaCartaoBlo &b) { b.Cancelar(nullptr, 0, false); });
    QCOMPARE(Tickets(), 2 + 2 * cancelamentos);
    QCOMPARE(L(u"SELECT status FROM vendas"_s), u"C"_s);
  }

  // The quantity taken out for a transfer: totals from each row's own unit price; only nothing
  // left cancels the rows (a weighed item with half a kilo left stays on the bill).
  void transferir_data()
  {
    QTest::addColumn<QString>("qtde");
    QTest::addColumn<QString>("tirar");
    QTest::addColumn<QString>("linha");
    QTest::newRow("2 de 3") << u"3"_s << u"2"_s << u"1:2:N:S:10:1:0.5:10.5:10:5"_s;
    QTest::newRow("3 de 3") << u"3"_s << u"3"_s << u"0:3:S:S:30:0:0:0:0:0"_s;
    QTest::newRow("1,5 kg de 2 kg") << u"2"_s << u"1.5"_s << u"0.5:1.5:N:S:5:0.5:0.25:5.25:10:5"_s;
  }
  void transferir()
  {
    QFETCH(QString, qtde);
    QFETCH(QString, tirar);
    QFETCH(QString, linha);
    const QString sub = QString::number(qtde.toDouble() * 10);
    QVERIFY(Venda(fOutra, 700, 5, u"A"_s) &&
            ItemVenda(fOutra, 700, 1, 7, qtde, u"10"_s, 0,
                      u"pAcrescimo = 10; pDesconto = 5; qtdeDevolvida = 0; vSubTotal = "_s + sub) &&
            fOutra.commit());
    auto mesa = Carregar(5);
    TReturnBoolean r;
    Operar(*mesa, [&](TMesaCartaoBlo &b) { r = b.TransferirItem(ItemPorNumero(*mesa, 1), Currency::Parse(tirar)); });
    QCOMPARE(r.Mensage, QString());
    QVERIFY(!r.HasError && r.Value);
    QCOMPARE(L(u"SELECT qtde + 0, qtdeDevolvida + 0, cancelado, transferido, vSubTotal + 0, vAcrescimo + 0,"
               " vDesconto + 0, vTotal + 0, pAcrescimo + 0, pDesconto + 0 FROM itens_vendas"_s),
             linha);
  }

  // A quantity that is not there, or a lost session: the result says so, nothing is raised and
  // nothing written; redone, the transfer is written once.
  void transferirRecusado()
  {
    QVERIFY(Venda(fOutra, 700, 5, u"A"_s) && ItemVenda(fOutra, 700, 1, 7, u"3"_s, u"10"_s) && fOutra.commit());
    auto mesa = Carregar(5);
    auto blo = TQmcBloFactory::GetTQmcBlo(mesa.get());
    blo->SetConnector(fCon);
    blo->SetQmc(mesa.get());
    for (const QString &q : {u"4"_s, u"0"_s, u"-1"_s}) {
      const TReturnBoolean r = blo->TransferirItem(ItemPorNumero(*mesa, 1), Currency::Parse(q));
      QVERIFY(r.HasError && !r.Value);
      QCOMPARE(r.Mensage, u"TQmcBlo.TransferirItem: Quantidade a transferir inválida."_s);
    }
    const QString sessao = Valor(fCon, u"SELECT CONNECTION_ID()"_s).toString();
    fCon.rollback();
    QVERIFY(Executar(fOutra, u"KILL "_s + sessao));
    {
      TTransacao t(fCon);
      const TReturnBoolean r = blo->TransferirItem(ItemPorNumero(*mesa, 1), Currency::FromInt(1));
      QVERIFY(r.HasError);
      QVERIFY2(r.Mensage.startsWith(u"TQmcBlo.TransferirItem: "_s), qPrintable(r.Mensage));
    }
    QCOMPARE(L(u"SELECT qtde + 0, transferido FROM itens_vendas"_s), u"3:N"_s);
    Operar(*mesa, [&](TMesaCartaoBlo &b) { QVERIFY(!b.TransferirItem(ItemPorNumero(*mesa, 1), Currency::FromInt(1)).HasError); });
    QCOMPARE(L(u"SELECT qtde + 0, qtdeDevolvida + 0 FROM itens_vendas"_s), u"2:1"_s);
  }

  // Returning 1.5 of an item lowers each of its options by the whole unit; the kitchen gets a
  // cancellation ticket of the returned quantity.
  void devolucaoParcialComOpcionais()
  {
    QVERIFY(Venda(fOutra, 700, 5, u"A"_s) && ItemVenda(fOutra, 700, 1, 20, u"3"_s, u"10"_s, 0, u"vinculo = 1"_s) &&
            ItemVenda(fOutra, 700, 2, 8, u"2"_s, u"2"_s, 0, u"vinculo = 1"_s) &&
            ItemVenda(fOutra, 700, 3, 22, u"3"_s, u"1"_s, 0, u"vinculo = 1"_s) && fOutra.commit());
    auto mesa = Carregar(5);
    TItemDto *item = ItemPorNumero(*mesa, 1);
    QVERIFY(item);
    QCOMPARE(item->Opcionais().Count(), qsizetype(2));
    Operar(*mesa, [&](TMesaCartaoBlo &b) { QVERIFY(b.DevolucaoParcial(item, Currency::Parse(u"1.5"_s))); });
    QCOMPARE(L(u"SELECT idItem, qtde + 0, qtdeDevolvida + 0, vSubTotal + 0, vTotal + 0 FROM itens_vendas ORDER BY idItem"_s),
             u"1:1.5:1.5:15:15|2:1:0:2:2|3:2:0:2:2"_s);
    QVERIFY(L(u"SELECT conteudo FROM impressao_cozinhas"_s).contains(u"1,50"_s));
    // more than is left: refused, nothing changes
    QCOMPARE(Erro([&] { Operar(*mesa, [&](TMesaCartaoBlo &b) { b.DevolucaoParcial(item, Currency::FromInt(2)); }); }),
             u"TQmcBlo.DevolucaoParcial: Quantidade a devolver inválida."_s);
    QCOMPARE(L(u"SELECT qtde + 0 FROM itens_vendas WHERE idItem = 1"_s), u"1.5"_s);
  }

  // Attaching: a card of another base is refused, the same base again is fine, the order itself is
  // refused; the second station sees the attachment and the separation.
  void anexarESeparar()
  {
    QVERIFY(Executar(fOutra, u"UPDATE qmc SET anexadaA = 12 WHERE idQmc = 11"_s) && fOutra.commit());
    TCartaoDto base(fCon), outro(fCon), livre(fCon);
    base.SetId(10);
    base.SetTipo(tpCartao);
    outro.SetId(11);
    outro.SetTipo(tpCartao);
    livre.SetId(12);
    livre.SetTipo(tpCartao);
    QCOMPARE(Erro([&] { Operar(base, [&](TMesaCartaoBlo &b) { b.Anexar(&outro); }); }),
             u"TQmcBlo.Anexar: O cartão já está anexado."_s);
    QCOMPARE(Erro([&] { Operar(base, [&](TMesaCartaoBlo &b) { b.Anexar(&base); }); }),
             u"TQmcBlo.Anexar: Informe um QMC diferente do QMC base."_s);
    QCOMPARE(Erro([&] { Operar(base, [&](TMesaCartaoBlo &b) { b.Anexar(nullptr); }); }),
             u"TQmcBlo.Anexar: Informe um QMC para anexar."_s);
    QVERIFY(Executar(fOutra, u"UPDATE qmc SET anexadaA = NULL WHERE idQmc = 11"_s) && fOutra.commit());
    Operar(base, [&](TMesaCartaoBlo &b) { QVERIFY(b.Anexar(&outro)); });
    Operar(base, [&](TMesaCartaoBlo &b) { QVERIFY(b.Anexar(&outro)); });
    QCOMPARE(outro.AnexadoA(), u"10"_s);
    QCOMPARE(L(u"SELECT idQmc, COALESCE(anexadaA, 'NULL') FROM qmc WHERE tipo = 1 ORDER BY idQmc"_s),
             u"10:NULL|11:10|12:NULL"_s);
    Operar(base, [&](TMesaCartaoBlo &b) { QVERIFY(b.Separar(&outro)); });
    QCOMPARE(outro.AnexadoA(), QString());
    QCOMPARE(L(u"SELECT COALESCE(anexadaA, 'NULL') FROM qmc WHERE idQmc = 11"_s), u"NULL"_s);
  }

  // Candidates of table 5: its own attached table and the free ones, never table 8, which is the
  // base of table 9, nor table 9, attached elsewhere, nor a card.
  void candidatosParaAnexar()
  {
    QVERIFY(Executar(fOutra, u"UPDATE qmc SET anexadaA = 5 WHERE idQmc = 6"_s));
    QVERIFY(Executar(fOutra, u"UPDATE qmc SET anexadaA = 8 WHERE idQmc = 9"_s));
    QVERIFY(Venda(fOutra, 701, 6, u"A"_s) && ItemVenda(fOutra, 701, 1, 7, u"2"_s, u"6"_s));
    QVERIFY(Venda(fOutra, 702, 7, u"V"_s) && fOutra.commit());
    TMesaDto base(fCon);
    base.SetId(5);
    base.SetTipo(tpMesa);
    std::unique_ptr<TListaQmcDto> lista;
    Operar(base, [&](TMesaCartaoBlo &b) { lista = b.GetAnexarSepara(); });
    QCOMPARE(lista->ToString(), u"6, 7"_s);
    const TQmcDto &seis = *lista->GetObject(0);
    QCOMPARE(seis.Situacao(), sqAnexado);
    QCOMPARE(seis.AnexadoA(), u"5"_s);
    QCOMPARE(seis.IdVenda(), int64_t(701));
    QCOMPARE(seis.Itens().Count(), qsizetype(1));
    QCOMPARE(seis.Cliente().Razaosocial(), u"Ana"_s);
    QCOMPARE(lista->GetObject(1)->Situacao(), sqConferencia);
  }

  // A delivery typed in here is cancelled without a platform call; a web delivery whose platform
  // cannot be reached shows that under "Delivery Web" and is cancelled all the same.
  void deliveryWeb_data()
  {
    QTest::addColumn<int>("canal");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("sem canal") << -1 << QString();
    QTest::newRow("iFood sem gerenciador") << 1 << u"Delivery Web"_s;
  }
  void deliveryWeb()
  {
    QFETCH(int, canal);
    QFETCH(QString, mensagem);
    QVERIFY(Venda(fOutra, 700, 60, u"A"_s, u"tpDeliveryWeb = "_s + QString::number(canal)) && fOutra.commit());
    TDeliveryDto d(fCon);
    d.SetTipo(tpDelivery);
    d.SetId(60);
    d.SetIdVenda(700);
    d.SetSituacao(sqOcupado);
    d.SetTpDeliveryWeb(canal);
    d.SetCorrelationId(u"abc-1"_s);
    DialogosRoteiro::Guarda op;
    Operar(d, [&](TMesaCartaoBlo &b) { QVERIFY(b.Cancelar(nullptr, 0, false)); });
    QCOMPARE(op->Ultima().titulo, mensagem);
    if (!mensagem.isEmpty())
      QCOMPARE(op->Ultima().estilo, int(MB_ICONERROR));
    QCOMPARE(L(u"SELECT status FROM vendas"_s), u"C"_s);
  }

  // The session lost in the middle of a cancellation: the error keeps its kind, nothing stays,
  // and the cancellation done again is written once.
  void conexaoPerdida()
  {
    QVERIFY(Venda(fOutra, 700, 5, u"A"_s) && ItemVenda(fOutra, 700, 1, 7, u"1"_s, u"6"_s) &&
            ItemVenda(fOutra, 700, 2, 21, u"1"_s, u"9"_s) && fOutra.commit());
    auto mesa = Carregar(5);
    const QString sessao = Valor(fCon, u"SELECT CONNECTION_ID()"_s).toString();
    fCon.rollback();
    QVERIFY(Executar(fOutra, u"KILL "_s + sessao));
    QVERIFY_THROWS_EXCEPTION(EConexaoPerdida,
                             Operar(*mesa, [&](TMesaCartaoBlo &b) { b.CancelarItem(ItemPorNumero(*mesa, 1)); }));
    QCOMPARE(L(u"SELECT GROUP_CONCAT(cancelado ORDER BY idItem) FROM itens_vendas"_s), u"N,N"_s);
    QCOMPARE(Tickets(), 0);
    auto deNovo = Carregar(5);
    Operar(*deNovo, [&](TMesaCartaoBlo &b) { QVERIFY(b.CancelarItem(ItemPorNumero(*deNovo, 1))); });
    QCOMPARE(L(u"SELECT GROUP_CONCAT(cancelado ORDER BY idItem) FROM itens_vendas"_s), u"S,N"_s);
    QCOMPARE(Tickets(), 1);
  }
};

VZ_TEST(TestOperacoesItens)

#include "tst_OperacoesItens.moc"
