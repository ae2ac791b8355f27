// One order worked at two stations at once. Each station is a process of its own with its own
// connection, as at the shop: station B finishes table 1 from the map and takes its payment in the
// counter sale; station A, meanwhile, sells to it, moves an item off it or onto it, cancels or returns an
// item, attaches or separates tables or puts it into bill check, through the routines its screens call.
// Every action of A meets every moment of B's work; whatever the order of events, one of the two is
// refused, and the books agree with the items: each finished sale's total is what its items add
// up to and what the accounts and the cash book took, and the 9,00 item is never paid twice.
#include "ApoioPagamento.h"
#include "qmc/ApoioVendaQmc.h"
#include "qmc/AberturaVendaBalcao.h"
#include "qmc/DialogosItensQmc.h"
#include "qmc/GerencialQmc.h"
#include "qmc/QmcBlo.h"
#include "qmc/ReservaFinalizacao.h"
#include "qmc/TransferenciaQmc.h"
#include "qmc/VendaQmc.h"
#include "platform/db/Transacao.h"
#include "sales/FechamentoBalcao.h"
#include "sales/LancamentoBalcao.h"
#include "sales/PagamentoBalcao.h"
#include "support/ApoioEstacoes.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#include <optional>

using namespace vendas;

namespace pedidoduasestacoes {

const char *const kVariavelEstacao = "VZ_ESTACAO_PEDIDO";
const QByteArray kPrefixo = "VZPEDIDO ";
const QString kRecusa = u"recusada A mesa 1 está sendo finalizada em outra estação."_s;
// A's action after B's payment finished the sale, as the action's own error reports it.
bool RecusaFinalizada(const QString &resposta)
{
  return resposta.startsWith(u"recusada "_s)
         && resposta.endsWith(u"A venda 700 foi finalizada ou cancelada por outra estação."_s);
}

bool EhEstacao() { return !qEnvironmentVariableIsEmpty(kVariavelEstacao); }

void Responder(const QString &texto) { vztest::ResponderAoTeste(kPrefixo, texto); }

QString Ordem() { return vztest::OrdemDoTeste(); }

// The last message the operator was shown, for the test.
QString UltimaMensagem(DialogosRoteiro &op)
{
  const QStringList textos = op.Textos({u"Mensagem"_s});
  return textos.isEmpty() ? QString() : textos.last();
}

// A station process and the line it answers.
struct TEstacao
{
  QProcess p;
  qint64 Sessao = 0;
  void Iniciar()
  {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kVariavelEstacao), u"1"_s);
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), {u"-vzclass"_s, u"TestPedidoDuasEstacoes"_s, u"estacao"_s});
  }
  void Enviar(const QString &ordem)
  {
    p.write((ordem + u'\n').toUtf8());
    p.waitForBytesWritten();
  }
  QString Linha() { return vztest::LinhaDaEstacao(p, kPrefixo); }
};

} // namespace pedidoduasestacoes

using namespace pedidoduasestacoes;

class TestPedidoDuasEstacoes : public QObject
{
  Q_OBJECT
  ApoioPagamento f;
  TEstacao fA, fB;

  // Table 1 open with sale 700: 2 x 15,00 and the 9,00 item; table 2 open with sale 701 (5,00),
  // attached to table 1 for a separation.
  void AbrirMesas(bool anexada)
  {
    for (const QString &s :
         {u"UPDATE qmc SET idVenda = NULL, anexadaA = NULL"_s, u"DELETE FROM qmc"_s,
          u"DELETE FROM impressao_cozinhas"_s,
          u"INSERT INTO qmc (idQmc, codMesaConta, tipo, anexadaA) VALUES (1, '1', 0, NULL), (2, '2', 0, %1)"_s.arg(
              anexada ? u"1"_s : u"NULL"_s),
          u"INSERT INTO vendas (idVenda, idQmc, status, idVendedor, dtAbertura, hrAbertura, dtVenda, hrVenda) VALUES"
          " (700, 1, 'A', 11, '2024-05-20', '19:30:00', '2024-05-20', '19:30:00'),"
          " (701, 2, 'A', 11, '2024-05-20', '19:40:00', '2024-05-20', '19:40:00')"_s,
          u"INSERT INTO itens_vendas (idVenda, idItem, idProduto, nome, un, tipo, qtde, valUn, vSubTotal, vTotal,"
          " idEstoque, cancelado, transferido) VALUES"
          " (700, 1, 1, 'Arroz', 'UN', 'P', 2, 15, 30, 30, 1, 'N', 'N'),"
          " (700, 2, 8, 'Pão caseiro', 'UN', 'P', 1, 9, 9, 9, 1, 'N', 'N'),"
          " (701, 1, 1, 'Arroz', 'UN', 'P', 1, 5, 5, 5, 1, 'N', 'N')"_s,
          u"REPLACE INTO configuracoes (grupo, chave, valor) VALUES ('VRZM', 'PLANOVENDASPADRAO', '0')"_s})
      QVERIFY2(Executar(f.fCon, s), qPrintable(s));
    Confirmar(f.fCon);
  }

  // Sale total = its items = the accounts = the cash book, over the finished sales, and the 9,00
  // item never on two sales.
  void ConferirDinheiro()
  {
    const QString vendas = f.Valor(u"SELECT COALESCE(SUM(vTotal), 0) + 0e0 FROM vendas WHERE status = 'F'"_s);
    const QString itens = f.Valor(u"SELECT COALESCE(SUM(i.vTotal), 0) + 0e0 FROM itens_vendas i JOIN vendas v"
                                  " ON v.idVenda = i.idVenda WHERE v.status = 'F' AND i.cancelado = 'N'"_s);
    const QString contas = f.Valor(u"SELECT COALESCE(SUM(valor), 0) + 0e0 FROM contas WHERE status <> 'C'"_s);
    const QString caixa = f.Valor(u"SELECT COALESCE(SUM(valor), 0) + 0e0 FROM livro_caixa"_s);
    QCOMPARE(itens, vendas);
    QCOMPARE(contas, vendas);
    QCOMPARE(caixa, vendas);
    // The 9,00 item is on one sale at most, paid or still open.
    QCOMPARE(f.Valor(u"SELECT COALESCE(SUM(i.qtde), 0) + 0e0 <= 1 FROM itens_vendas i JOIN vendas v ON v.idVenda ="
                     " i.idVenda WHERE v.status IN ('A', 'V', 'F') AND i.cancelado = 'N' AND i.idProduto = 8"_s),
             u"1"_s);
    qInfo().noquote() << "vendas" << vendas << "itens" << itens << "contas" << contas << "livro_caixa" << caixa;
  }

  // B's closing: table 1 from the map, then the counter sale with the window open (its total is
  // answered) until the test says pay; then whether it was paid.
  void Finalizar(DialogosRoteiro &op)
  {
    GerencialQmc::SetConnector(f.fCon);
    std::shared_ptr<TQmcDto> mesa = GerencialQmc::GetQmc(1, tpMesa);
    TReturnCustom<TParametros> r;
    try {
      r = TQmcBloFactory::GetTQmcBlo(f.fCon, mesa.get())->Finalizar(Currency(), Currency(), false);
    } catch (const std::exception &e) {
      EncerrarLeitura(f.fCon);
      Responder(u"recusada "_s + ExceptionMessage(e));
      return;
    }
    const TAberturaVendaBalcao a = AberturaDoFechamento(r.Value, f.fCon, 1, true);
    BalcaoDoPedido balcao(f.fCon, a);
    TLancamentoBalcao &lancamento = balcao.Lancamento;
    TFechamentoBalcao &fechamento = balcao.Fechamento;
    bool pagou = false;
    fechamento.MostrarPagamento = [&](TPagamentoBalcao &p) {
      Responder(u"janela "_s + FormatarValor(p.Total, ffNumber, 2));
      if (Ordem() != u"pagar")
        return false;
      p.ValRec[0] = FormatarValor(p.Total, ffFixed, 2);
      op.Responder(IDYES); // pay
      op.Responder(IDNO);  // no receipt
      pagou = p.Pagar() == TPagamentoBalcao::TResultado::OK;
      return pagou;
    };
    lancamento.AbrirVenda(a.idVenda, a.PagamentoParcial);
    EncerrarLeitura(f.fCon);
    try {
      fechamento.Finalizar();
      Responder(pagou && f.Valor(u"SELECT status FROM vendas WHERE idVenda = 700"_s) == u"F"
                    ? u"paga "_s + f.Valor(u"SELECT vTotal + 0e0 FROM vendas WHERE idVenda = 700"_s)
                    : u"não paga "_s + UltimaMensagem(op));
    } catch (const std::exception &e) {
      Responder(u"erro "_s + ExceptionMessage(e));
    }
    EncerrarLeitura(f.fCon);
  }

  // A's action on the order, as its screen does it; true when accepted.
  bool Agir(const QString &acao, DialogosRoteiro &op)
  {
    GerencialQmc::SetConnector(f.fCon);
    std::shared_ptr<TQmcDto> mesa1 = GerencialQmc::GetQmc(1, tpMesa);
    EncerrarLeitura(f.fCon);
    if (acao == u"vender") {
      auto catalogo = std::make_unique<apoiovendaqmc::CatalogoRoteiro>();
      catalogo->Produto(1, u"Arroz"_s, u"UN"_s, u"9"_s);
      vendaqmc::TLancamentoQmc l(f.fCon, u"Venda QMC"_s, std::move(catalogo), nullptr);
      l.Abrir(mesa1);
      l.IdVendedor = 11;
      if (!l.SelecionarProduto(u"1"_s))
        return false;
      l.Qtde = u"1"_s;
      l.QtdeAlterada();
      return l.Adicionar() && l.Vender({});
    }
    if (acao == u"transferir" || acao == u"trazer") {
      // The 9,00 item out to table 2, or table 2's item in.
      const bool sair = acao == u"transferir";
      TTransferenciaQmc t(f.fCon);
      t.Carregar(sair ? mesa1 : GerencialQmc::GetQmc(2, tpMesa));
      EncerrarLeitura(f.fCon);
      for (int i = 0; i < t.Linhas().size(); ++i)
        t.Marcar(i, !sair || t.Linhas().at(i).ValUn == Moeda("9"));
      if (!t.EscolherDestino(sair ? 2 : 1, tpMesa, false))
        return false;
      op.Responder(IDYES); // move them
      return t.Transferir() == TResultadoTransferencia::Concluida;
    }
    if (acao == u"cancelar" || acao == u"devolver") {
      QList<itensqmc::TLinhaCancelamento> linhas = itensqmc::LinhasCancelamento(*mesa1);
      for (itensqmc::TLinhaCancelamento &l : linhas) {
        l.Cancelar = acao == u"cancelar" ? l.ValUn == Moeda("9") : l.Quantidade == Moeda("2");
        l.QuantidadeCancelada = acao == u"cancelar" ? l.Quantidade : Moeda("1");
      }
      op.Responder(IDYES);
      return itensqmc::SalvarCancelamento(f.fCon, *mesa1, linhas, u"Cancelar Item"_s) ==
             itensqmc::TResultadoSalvar::Salvo;
    }
    if (acao == u"anexar" || acao == u"separar") {
      // Attach table 1 to table 2, or separate table 2 from table 1.
      std::shared_ptr<TQmcDto> base = acao == u"anexar" ? GerencialQmc::GetQmc(2, tpMesa) : mesa1;
      std::unique_ptr<TListaQmcDto> candidatos = TQmcBloFactory::GetTQmcBlo(f.fCon, base.get())->GetAnexarSepara();
      QList<itensqmc::TLinhaAnexar> linhas = itensqmc::LinhasAnexarSeparar(*candidatos);
      for (itensqmc::TLinhaAnexar &l : linhas)
        l.Anexada = acao == u"anexar";
      EncerrarLeitura(f.fCon);
      op.Responder(IDYES);
      return itensqmc::SalvarAnexarSeparar(f.fCon, *base, *candidatos, linhas, u"Anexar/Separar"_s) ==
             itensqmc::TResultadoSalvar::Salvo;
    }
    // The bill check the map's pre-bill marks.
    TTransacao t(f.fCon);
    auto blo = TQmcBloFactory::GetTQmcBlo(f.fCon, mesa1.get());
    try {
      blo->Conferencia();
    } catch (const std::exception &e) {
      Mensagem(ExceptionMessage(e), u"Ocupação"_s, MB_ICONERROR);
      return false;
    }
    t.commit();
    return true;
  }

  void Estacoes()
  {
    if (fA.p.state() == QProcess::Running)
      return;
    for (TEstacao *e : {&fA, &fB}) {
      e->Iniciar();
      QVERIFY(e->p.waitForStarted());
    }
    for (TEstacao *e : {&fA, &fB}) {
      const QString l = e->Linha();
      QVERIFY2(l.startsWith(u"pronta "_s), qPrintable(l));
      e->Sessao = l.mid(7).toLongLong();
    }
  }

  // B's answer, or "esperando" once the server reports B held by another's lock.
  QString LinhaOuEspera(TEstacao &e)
  {
    for (;;) {
      if (e.p.canReadLine() || e.p.waitForReadyRead(50))
        return e.Linha();
      if (SessaoEsperando(f.fCon, e.Sessao))
        return u"esperando"_s;
      if (e.p.state() != QProcess::Running)
        return u"erro estação parada"_s;
    }
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    if (EhEstacao())
      f.AbrirEstacao();
    else
      f.PrepararFinalizacao();
  }
  void cleanupTestCase()
  {
    if (EhEstacao()) {
      if (f.fCon.isValid())
        FecharConexao(f.fCon);
      return;
    }
    for (TEstacao *e : {&fA, &fB})
      if (e->p.state() == QProcess::Running) {
        e->p.closeWriteChannel();
        e->p.waitForFinished(60000);
      }
    f.EncerrarFinalizacao();
  }

  // A row that failed may leave a station halfway through its dialogue: the next row starts two
  // fresh ones.
  void cleanup()
  {
    if (EhEstacao() || !QTest::currentTestFailed())
      return;
    for (TEstacao *e : {&fA, &fB}) {
      e->p.kill();
      e->p.waitForFinished();
    }
  }

  // Every action of A against every moment of B's closing and payment.
  void umaMaoPorVez_data()
  {
    QTest::addColumn<QString>("acao");
    QTest::addColumn<QString>("momento");
    for (const char *acao :
         {"vender", "transferir", "trazer", "cancelar", "devolver", "anexar", "separar", "conferir"})
      // janela: B's payment window open; pagamento: A and B's payment released together;
      // fechamento: A and B's closing released together; emCurso: A's unit still open when B closes.
      for (const char *momento : {"janela", "pagamento", "fechamento", "emCurso"})
        QTest::addRow("%s %s", acao, momento) << QString::fromLatin1(acao) << QString::fromLatin1(momento);
  }
  void umaMaoPorVez()
  {
    if (EhEstacao())
      QSKIP("Uma estação só age quando o teste manda.");
    QFETCH(QString, acao);
    QFETCH(QString, momento);
    f.LimparPagamento();
    AbrirMesas(acao == u"separar");
    Estacoes();

    QString respostaA, respostaB, janela, esperaB;
    if (momento == u"janela" || momento == u"pagamento") {
      fB.Enviar(u"finalizar"_s);
      janela = fB.Linha();
      QCOMPARE(janela, u"janela 39,00"_s);
      fA.Enviar(u"agir "_s + acao);
      if (momento == u"janela")
        respostaA = fA.Linha();
      fB.Enviar(u"pagar"_s);
      if (momento == u"pagamento")
        respostaA = fA.Linha();
      respostaB = fB.Linha();
    } else {
      if (momento == u"fechamento") {
        fA.Enviar(u"agir "_s + acao);
        fB.Enviar(u"finalizar"_s);
        respostaA = fA.Linha();
      } else {
        // A's change made and not yet committed; B's closing waits for it and then sees it.
        fA.Enviar(u"segurar "_s + acao);
        QCOMPARE(fA.Linha(), u"segurando"_s);
        fB.Enviar(u"finalizar"_s);
        esperaB = LinhaOuEspera(fB);
        fA.Enviar(u"confirmar"_s);
        respostaA = fA.Linha();
      }
      janela = esperaB.startsWith(u"janela "_s) ? esperaB : fB.Linha();
      if (janela.startsWith(u"janela "_s)) {
        fB.Enviar(u"pagar"_s);
        respostaB = fB.Linha();
      } else {
        respostaB = janela;
      }
    }
    qInfo().noquote() << "A:" << respostaA << "| B:" << janela << "->" << respostaB;
    // Whatever the order of events, the books agree with the items.
    ConferirDinheiro();
    if (QTest::currentTestFailed())
      return;

    // One of the two went first, never both at once: B paid, and A refused or its change was seen
    // by B's closing (or came after B's payment, on a free table).
    QVERIFY2(respostaB.startsWith(u"paga "_s), qPrintable(respostaB));
    QVERIFY2(respostaA == u"aceita" || respostaA == kRecusa || RecusaFinalizada(respostaA), qPrintable(respostaA));
    if (momento == u"janela")
      QCOMPARE(respostaA, kRecusa);
    if (momento == u"janela" || momento == u"pagamento" || respostaA != u"aceita")
      QCOMPARE(respostaB, u"paga 39"_s);
    if (momento == u"emCurso") {
      QCOMPARE(respostaA, u"aceita"_s);
      QCOMPARE(esperaB, u"esperando"_s);
    }
  }

  // The moment B's payment commits: B holds the order's claim and its sale's row. Every action of
  // A is refused at once in the map's words, before it takes a lock of its own that B's commit
  // would then wait for (the two waiting on each other is a deadlock the server breaks by failing
  // one of them).
  void recusadaAntesDeTravar_data()
  {
    QTest::addColumn<QString>("acao");
    for (const char *acao :
         {"vender", "transferir", "trazer", "cancelar", "devolver", "anexar", "separar", "conferir"})
      QTest::newRow(acao) << QString::fromLatin1(acao);
  }
  void recusadaAntesDeTravar()
  {
    if (EhEstacao())
      QSKIP("Uma estação só age quando o teste manda.");
    QFETCH(QString, acao);
    f.LimparPagamento();
    AbrirMesas(acao == u"separar");
    QSqlDatabase b = AbrirConexao(f.fDb.Parametros());
    const auto fechar = qScopeGuard([&] {
      b.rollback();
      FecharConexao(b);
      Executar(f.fCon, u"SET SESSION innodb_lock_wait_timeout = DEFAULT"_s);
    });
    QVERIFY(qmc::ReservarFinalizacao(b, 700));
    QVERIFY(b.transaction());
    QVERIFY(Executar(b, u"SELECT status FROM vendas WHERE idVenda = 700 FOR UPDATE"_s));
    // A wait for B's row ends in the server's lock wait error after a second, never in the refusal.
    QVERIFY(Executar(f.fCon, u"SET SESSION innodb_lock_wait_timeout = 1"_s));
    DialogosRoteiro::Guarda op;
    const bool aceita = Agir(acao, *op);
    EncerrarLeitura(f.fCon);
    f.fCon.rollback();
    QVERIFY(!aceita);
    QCOMPARE(u"recusada "_s + UltimaMensagem(*op), kRecusa);
  }

  // Run by the test above in a process of its own: acts when told, answers, and waits again.
  void estacao()
  {
    if (!EhEstacao())
      QSKIP("Só roda como estação do teste de um pedido em duas estações.");
    TConfigIni::GetInstance()->SetIdCaixa(1);
    TConfigIni::GetInstance()->SetImpComprovante(false);
    Responder(u"pronta "_s + QString::number(IdSessaoServidor(f.fCon)));
    for (QString ordem = Ordem(); !ordem.isEmpty(); ordem = Ordem()) {
      DialogosRoteiro::Guarda op;
      try {
        if (ordem == u"finalizar") {
          Finalizar(*op);
        } else if (ordem.startsWith(u"agir "_s)) {
          const bool aceita = Agir(ordem.mid(5), *op);
          EncerrarLeitura(f.fCon);
          Responder(aceita ? u"aceita"_s : u"recusada "_s + UltimaMensagem(*op));
        } else if (ordem.startsWith(u"segurar "_s)) {
          // The action inside a unit of this station's own, committed only when told.
          std::optional<TTransacao> segurar(std::in_place, f.fCon);
          const bool aceita = Agir(ordem.mid(8), *op);
          Responder(aceita ? u"segurando"_s : u"recusada "_s + UltimaMensagem(*op));
          if (Ordem() == u"confirmar" && aceita) {
            segurar->commit();
            Responder(u"aceita"_s);
          } else {
            Responder(u"desfeita"_s);
          }
        }
      } catch (const std::exception &e) {
        Responder(u"erro "_s + ExceptionMessage(e));
      }
      EncerrarLeitura(f.fCon);
    }
  }
};

VZ_TEST(TestPedidoDuasEstacoes)
#include "tst_PedidoDuasEstacoes.moc"
