// Card payments of an MF-e station sent to the fiscal validator while paying, through the fiscal
// integrator's folders played by the SAT tests' peer: the TEF and POS data, the query of an
// integrated POS, and every problem of the validator or the integrator ending the sending but
// never the payment. Then the fiscal answer that ties each payment to the CF-e just issued.
#include "ApoioPagamento.h"
#include "fiscal/sat/ConfigSAT.h"
#include "fiscal/sat/SATDto.h"
#include "foundation/Configuracoes.h"
#include "sales/FechamentoBalcao.h"
#include "sales/PagamentoBalcao.h"
#include "sat/ApoioSAT.h"
#include "sat/PeerIntegrador.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QQueue>
#include <QTest>

using namespace vendas;
using RVFPe = TPagamentoBalcao::TResultado;

class TestPagamentoVFPe : public QObject
{
  Q_OBJECT
  ApoioPagamento f;
  ApoioSAT fSat;
  sat::TSat *fDriver = nullptr;
  DialogosRoteiro *fOp = nullptr;
  // What the validator answers, in order: "AP" (payment registered, or card found / status taken),
  // "ER" refused, "OUTRA" registered with an unexpected text, "MUDO" no answer, "NAO" card not
  // yet reported by the POS. An empty script answers "AP".
  QQueue<QString> fValidador;
  int fProximoId = 4521;

  RespostaPeer Validador(const PedidoIntegrador &p)
  {
    const QString passo = fValidador.isEmpty() ? u"AP"_s : fValidador.dequeue();
    RespostaPeer r;
    if (passo == u"MUDO") {
      r.Responder = false;
      return r;
    }
    if (passo == u"ER" || passo == u"NAO")
      r.Codigo = u"ER"_s;
    if (p.Metodo == u"EnviarPagamento") {
      r.Campos[u"Mensagem"_s] = passo == u"OUTRA" ? u"Pagamento recebido"_s
                               : r.Codigo == u"AP" ? u"Pagamento enviado com sucesso"_s
                                                   : u"Recusado"_s;
      if (r.Codigo == u"AP")
        r.Campos[u"IDPagamento"_s] = QString::number(fProximoId++);
    } else if (p.Metodo == u"VerificarStatusValidador") {
      if (passo == u"NAO") {
        r.Campos[u"CodigoAutorizacao"_s] = u"queue item not found"_s;
      } else {
        r.Campos[u"CodigoAutorizacao"_s] = u"AUT777"_s;
        r.Campos[u"CodigoPagamento"_s] = u"000123"_s;
        r.Campos[u"Tipo"_s] = u"05"_s;
        r.Campos[u"Parcelas"_s] = u"2"_s;
        r.Campos[u"InstituicaoFinanceira"_s] = u"REDE X"_s;
        r.Campos[u"UltimosQuatroDigitos"_s] = u"9876"_s;
      }
    }
    return r;
  }
  PeerIntegrador Peer()
  {
    return PeerIntegrador(fSat.Config().DirInput, fSat.Config().DirOutput,
                          [this](const PedidoIntegrador &p) { return Validador(p); });
  }
  static QStringList Metodos(const PeerIntegrador &peer)
  {
    QStringList r;
    for (const PedidoIntegrador &p : peer.Pedidos)
      r << p.Metodo;
    return r;
  }
  // A counter sale of 100,00 paid by two card lines of 60,00 (credit) and 40,00 (debit).
  std::unique_ptr<TVenda> Venda()
  {
    auto v = std::make_unique<TVenda>(f.fCon, TModoVenda::VendaBalcao);
    v->NewVenda();
    v->SetCliente(10);
    v->SetVendedor(11);
    v->AddItem(ItemVenda(1, "1", "100"));
    return v;
  }
  std::unique_ptr<TPagamentoBalcao> Dialogo(TVenda &v)
  {
    auto p = std::make_unique<TPagamentoBalcao>(f.fCon, u"Fechar Venda"_s);
    p->MFe = true;
    sat::TSat *s = fDriver;
    p->ObterSat = [s] { return s; };
    p->SetVenda(&v);
    for (int n = 0; n < p->QtdeTipos() && n < TPagamentoBalcao::kSlots; ++n)
      p->ValRec[n] = u"0,00"_s;
    p->ValRec[2] = u"60"_s;
    p->ValRec[3] = u"40"_s;
    p->DialogoTEF = [this](const TPedidoTEF &pd) { return f.fTef->Transacao(pd, true); };
    p->DialogoPOS = [](const TPedidoPOS &pd) -> std::optional<TRespostaPOS> {
      TRespostaPOS r;
      r.IdMaquineta = 1;
      r.Bandeira = 3;
      r.NSU = u"555"_s;
      r.CodigoAutorizacao = u"A1"_s;
      r.Adquirente = u"REDE X"_s;
      r.PosIntegrado = pd.VFPe;
      r.ChaveRequisicao = u"REQ-1"_s;
      r.Serial = u"POS-9"_s;
      r.CodigoEstabelecimento = u"EST-3"_s;
      return r;
    };
    return p;
  }
  void Config(const QString &grupo, const QString &chave, const QString &valor)
  {
    SetConfig(grupo, chave, valor, f.fCon, true);
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.PrepararFinalizacao();
    for (const QString &s : {
             u"REPLACE INTO ncm (codNcm, descricao, pNacional, pEstadual, pMunicipal) VALUES "
             "('10063021', 'Arroz', 10, 5, 0)"_s,
             u"UPDATE produtos SET ncm = '10063021', codBarras = '7891234567895' WHERE idProduto = 1"_s,
             u"INSERT INTO impostos (idgrupoProduto, operacao, cstICMS, cstPIS, cstCOFINS, cstIPI, origem, cfopCupom) "
             "VALUES (201, 'S', '00', '02', '03', '50', '1', '5102')"_s,
         })
      Executar(f.fCon, s);
    Confirmar(f.fCon);
  }
  void cleanupTestCase()
  {
    sat::TConfigSATBlo::DeleteInstance();
    f.EncerrarFinalizacao();
  }
  void init()
  {
    fSat.Preparar(u"[SAT]\nNumeroSessao=100\n"_s);
    f.LimparPagamento();
    fOp = &DialogosRoteiro::Instalar();
    fDriver = fSat.DriverBiblioteca();
    fDriver->TimeOutIntegradorMs = 300;
    fValidador.clear();
    fProximoId = 4521;
    Config(u"SAT"_s, u"TransmitirVFPePosteriormente"_s, u"False"_s);
    Config(u"TEF"_s, u"ChaveRequisicao"_s, u"REQ-TEF"_s);
    Config(u"TEF"_s, u"CodigoLoja"_s, u"EST-7"_s);
  }
  void cleanup()
  {
    DialogosRoteiro::Desinstalar();
    f.DesligarTEF();
    Executar(f.fCon, u"DELETE FROM configuracoes WHERE grupo IN ('SAT', 'TEF')"_s);
    Confirmar(f.fCon);
    sat::TConfigSATBlo::GetInstance()->fSat.SetEquipamentoSAT(0);
    fSat.Encerrar();
  }

  // Each card line paid is registered with the validator; whatever the validator or the
  // integrator does, the payment is handed to the sale.
  void transmissao_data()
  {
    QTest::addColumn<bool>("tef");
    QTest::addColumn<QString>("chave");       // TEF request key setting
    QTest::addColumn<QStringList>("validador");
    QTest::addColumn<QList<int>>("tempo");    // answers to "not found, ask again?"
    QTest::addColumn<QStringList>("metodos"); // what reached the integrator
    QTest::addColumn<QStringList>("ids");     // payment ids of the two lines
    QTest::addColumn<QString>("autorizacao"); // the first line's authorisation afterwards
    QTest::addColumn<QString>("mensagem");    // the box shown, if any

    const QString ep = u"EnviarPagamento"_s, st = u"EnviarStatusPagamento"_s, vs = u"VerificarStatusValidador"_s;
    QTest::newRow("TEF: cada linha registrada e informada")
        << true << u"REQ-TEF"_s << QStringList{} << QList<int>{} << QStringList{ep, st, ep, st}
        << QStringList{u"4521"_s, u"4522"_s} << u"AUT123"_s << QString();
    QTest::newRow("TEF: recusada a primeira, segue a segunda")
        << true << u"REQ-TEF"_s << QStringList{u"ER"_s} << QList<int>{} << QStringList{ep, ep, st}
        << QStringList{QString(), u"4521"_s} << u"AUT123"_s << QString();
    QTest::newRow("TEF: integrador sem resposta, segue a segunda")
        << true << u"REQ-TEF"_s << QStringList{u"MUDO"_s} << QList<int>{} << QStringList{ep, ep, st}
        << QStringList{QString(), u"4521"_s} << u"AUT123"_s << QString();
    QTest::newRow("TEF: resposta inesperada encerra o envio")
        << true << u"REQ-TEF"_s << QStringList{u"OUTRA"_s} << QList<int>{} << QStringList{ep}
        << QStringList{QString(), QString()} << u"AUT123"_s << QString();
    QTest::newRow("TEF: sem chave de requisição")
        << true << QString() << QStringList{} << QList<int>{} << QStringList{} << QStringList{QString(), QString()}
        << u"AUT123"_s << u"Informe a Chave Requisição nas Configurações."_s;
    QTest::newRow("POS integrado: consultado de novo até o cartão")
        << false << u"REQ-TEF"_s << QStringList{u"AP"_s, u"NAO"_s, u"AP"_s, u"AP"_s, u"AP"_s}
        << QList<int>{IDYES} << QStringList{ep, vs, vs, ep, vs} << QStringList{u"4521"_s, u"4522"_s}
        << u"AUT777"_s << QString();
    QTest::newRow("POS integrado: o operador desiste da consulta")
        << false << u"REQ-TEF"_s << QStringList{u"AP"_s, u"NAO"_s, u"AP"_s, u"AP"_s}
        << QList<int>{IDCANCEL} << QStringList{ep, vs, ep, vs} << QStringList{u"4521"_s, u"4522"_s} << u"A1"_s
        << QString();
  }
  void transmissao()
  {
    QFETCH(bool, tef);
    QFETCH(QString, chave);
    QFETCH(QStringList, validador);
    QFETCH(QList<int>, tempo);
    QFETCH(QStringList, metodos);
    QFETCH(QStringList, ids);
    QFETCH(QString, autorizacao);
    QFETCH(QString, mensagem);
    if (tef)
      f.LigarTEF();
    Config(u"TEF"_s, u"ChaveRequisicao"_s, chave);
    for (const QString &p : validador)
      fValidador.enqueue(p);
    PeerIntegrador peer = Peer();
    auto v = Venda();
    auto p = Dialogo(*v);
    fOp->Responder(IDYES); // "Deseja pagar?"
    for (int t : tempo)
      fOp->Responder(t);

    QCOMPARE(p->Pagar(), RVFPe::OK);
    QCOMPARE(Metodos(peer), metodos);
    const TFormaPgtoDto *credito = p->ListaFormaPgto()->GetObject(2);
    const TFormaPgtoDto *debito = p->ListaFormaPgto()->GetObject(3);
    QCOMPARE((QStringList{credito->IdPagamento(), debito->IdPagamento()}), ids);
    QCOMPARE(credito->NumeroAutorizacaoRede(), autorizacao);
    QVERIFY(credito->TrasacaoEfetuada() && debito->TrasacaoEfetuada());
    // The sale holds the lines, with their payment ids, for the fiscal answer after the coupon.
    QCOMPARE(v->GetListaFormaPgto(), p->ListaFormaPgto());
    if (!metodos.isEmpty()) {
      const PedidoIntegrador &envio = peer.Pedidos.first();
      QCOMPARE(envio.Parametros.value(u"ChaveRequisicao"_s), tef ? u"REQ-TEF"_s : u"REQ-1"_s);
      QCOMPARE(envio.Parametros.value(u"SerialPOS"_s), tef ? u"TEF"_s : u"POS-9"_s);
      QCOMPARE(envio.Parametros.value(u"Estabelecimento"_s), tef ? u"EST-7"_s : u"EST-3"_s);
    }
    if (metodos.contains(u"VerificarStatusValidador"_s) && autorizacao == u"AUT777") {
      QCOMPARE(credito->NumeroControle(), u"000123"_s);
      QCOMPARE(credito->IdBandeira(), 5);
      QCOMPARE(credito->QtdeParcelas(), 2);
      QCOMPARE(credito->UltimosQuatroDigitos(), u"9876"_s);
    }
    QStringList caixas;
    for (const auto &c : fOp->Chamadas(u"Mensagem"_s))
      if (c.texto != u"Deseja pagar?")
        caixas << c.texto;
    QCOMPARE(caixas, mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
  }

  // Pay pressed again on the same dialog: the payments the validator registered are not sent twice.
  void pagarDuasVezes()
  {
    f.LigarTEF();
    PeerIntegrador peer = Peer();
    auto v = Venda();
    auto p = Dialogo(*v);
    fOp->Responder(IDYES);
    QCOMPARE(p->Pagar(), RVFPe::OK);
    fOp->Responder(IDYES);
    QCOMPARE(p->Pagar(), RVFPe::OK);
    QCOMPARE(Metodos(peer), (QStringList{u"EnviarPagamento"_s, u"EnviarStatusPagamento"_s, u"EnviarPagamento"_s,
                                         u"EnviarStatusPagamento"_s}));
    QCOMPARE(p->ListaFormaPgto()->GetObject(2)->IdPagamento(), u"4521"_s);
    QCOMPARE(f.fTef->Registro.filter(u"Transacao"_s).size(), 2);
  }

  // No SAT object at the station: the operator is told, and the payment goes on.
  void semSat()
  {
    f.LigarTEF();
    auto v = Venda();
    auto p = Dialogo(*v);
    p->ObterSat = [] { return static_cast<sat::ISat *>(nullptr); };
    fOp->Responder(IDYES);
    QCOMPARE(p->Pagar(), RVFPe::OK);
    QCOMPARE(fOp->Textos({u"Mensagem"_s}).last(), u"SAT não configurado."_s);
    QCOMPARE(v->GetListaFormaPgto(), p->ListaFormaPgto());
  }

  // With the answers left for later (the default), or on a station that is not an MF-e, nothing is
  // sent while paying.
  void semTransmissao_data()
  {
    QTest::addColumn<QString>("depois");
    QTest::addColumn<bool>("mfe");
    QTest::newRow("transmitir depois") << u"True"_s << true;
    QTest::newRow("padrão: depois") << QString() << true;
    QTest::newRow("não é MF-e") << u"False"_s << false;
  }
  void semTransmissao()
  {
    QFETCH(QString, depois);
    QFETCH(bool, mfe);
    if (depois.isEmpty())
      Executar(f.fCon, u"DELETE FROM configuracoes WHERE grupo = 'SAT'"_s);
    else
      Config(u"SAT"_s, u"TransmitirVFPePosteriormente"_s, depois);
    Confirmar(f.fCon);
    f.LigarTEF();
    PeerIntegrador peer = Peer();
    auto v = Venda();
    auto p = Dialogo(*v);
    p->MFe = mfe;
    fOp->Responder(IDYES);
    QCOMPARE(p->Pagar(), RVFPe::OK);
    QCOMPARE(Metodos(peer), QStringList());
    QCOMPARE(p->ListaFormaPgto()->GetObject(2)->IdPagamento(), QString());
  }

  // The whole closing on an MF-e: the card payment registered while paying, the CF-e issued, and
  // then the fiscal answer with the coupon's key and number for that payment.
  void respostaFiscalAposCFe()
  {
    sat::TConfigSATBlo::GetInstance()->fSat.SetEquipamentoSAT(1);
    f.LigarTEF();
    fSat.Roteiro({u"VENDA"_s});
    PeerIntegrador peer = Peer();
    auto v = Venda();
    TLancamentoBalcao lanc(f.fCon, v.get(), u"Venda Balcão"_s);
    TFechamentoBalcao fech(f.fCon, u"Venda Balcão"_s);
    fech.Venda = v.get();
    fech.Lancamento = &lanc;
    fech.MFe = true;
    sat::ISat *s = fDriver;
    fech.ObterSat = [s] { return s; };
    int novas = 0;
    fech.NovaVenda = [&](bool) { ++novas; };
    fech.MostrarPagamento = [this](TPagamentoBalcao &p) {
      for (int n = 0; n < p.QtdeTipos() && n < TPagamentoBalcao::kSlots; ++n)
        p.ValRec[n] = u"0,00"_s;
      p.ValRec[2] = u"100"_s;
      p.DialogoTEF = [this](const TPedidoTEF &pd) { return f.fTef->Transacao(pd, true); };
      return p.Pagar() == RVFPe::OK;
    };
    fOp->Responder(IDYES); // pay
    fOp->Responder(IDNO);  // receipt
    fech.Finalizar();
    QCOMPARE(novas, 1);
    QCOMPARE(Metodos(peer), (QStringList{u"EnviarPagamento"_s, u"EnviarStatusPagamento"_s, u"RespostaFiscal"_s}));
    QSqlDatabase outra = AbrirConexao(f.fDb.Parametros());
    const QString numero = Linhas(outra, u"SELECT numNF FROM movimentacao WHERE stMov = 'E'"_s);
    FecharConexao(outra);
    const PedidoIntegrador &resposta = peer.Pedidos.last();
    QCOMPARE(resposta.Parametros.value(u"IDFila"_s), u"4521"_s);
    QCOMPARE(resposta.Parametros.value(u"ChaveAcesso"_s), v->GetSAT()->Chave);
    QVERIFY(resposta.Parametros.value(u"ChaveAcesso"_s).startsWith(u"CFe"_s));
    QCOMPARE(resposta.Parametros.value(u"NumeroDocumento"_s), numero);
    // The card payment was confirmed once the sale was committed.
    QVERIFY(f.fTef->Registro.contains(u"Confirmacao 900001"_s));
  }
};

VZ_TEST(TestPagamentoVFPe)
#include "tst_PagamentoVFPe.moc"
