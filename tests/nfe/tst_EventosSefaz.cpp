#include "ApoioTrocaArquivos.h"
#include "fiscal/nfe/screens/UfrmEventosNFe.h"
#include "core/Clock.h"
#include "foundation/DM1.h"
#include "foundation/OperadorLogado.h"
#include "platform/db/Conexao.h"
#include "platform/nfe/ClienteSefaz.h"
#include "platform/nfe/LeitorNFe.h"
#include "platform/ui/EditEx.h"
#include "support/ApoioDados.h"
#include "support/ApoioSchema.h"
#include "support/DialogosRoteiro.h"
#include "support/EmuladorSefaz.h"
#include "support/VzTest.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QSslCertificate>

using namespace apoionfe;
using namespace emissaonfe;
using namespace Qt::StringLiterals;

// The events of a note through the emitter that talks to SEFAZ itself, over the whole schema: the
// session lost after SEFAZ registered the event, then the operator's redo, which SEFAZ answers as
// a duplicate.
class TestEventosSefaz : public QObject
{
  Q_OBJECT
  vztest::TestDb fDb;
  QSqlDatabase fCon, fOutra;
  QTemporaryDir fPasta;
  CertificadoTeste fCert;
  EmuladorSefaz fSefaz;
  nfe::TNFe fNota;
  std::unique_ptr<DialogosRoteiro::Guarda> fOp;
  // The events SEFAZ registered, as procEventoNFe.
  QStringList fRegistrados;
  QList<QPair<int, int>> fTiposRegistrados;
  // The session to end when SEFAZ answers the next event.
  QString fDerrubar;

  QString Sefaz(const EmuladorSefaz::Requisicao &r)
  {
    if (r.servico == u"NFeRecepcaoEvento4") {
      const QString evento = nfe::ElementosXML(r.mensagem, u"evento"_s).first();
      nfe::TEvento ev = nfe::LerEvento(evento);
      const QPair<int, int> tipo{int(ev.tpEvento), ev.nSeqEvento};
      const bool repetido = fTiposRegistrados.contains(tipo);
      ev.retEvento.tpAmb = 2;
      ev.retEvento.verAplic = u"EMULADOR"_s;
      ev.retEvento.cStat = repetido ? 573 : 135;
      ev.retEvento.xMotivo = repetido ? u"Rejeicao: Duplicidade de evento"_s : u"Evento registrado e vinculado a NF-e"_s;
      ev.retEvento.dhRecbto = Emissao();
      ev.nProtEvento = repetido ? QString() : u"135210000000%1"_s.arg(fRegistrados.size() + 900);
      if (!repetido) {
        fTiposRegistrados << tipo;
        fRegistrados << nfe::EscreverProcEvento(evento, ev);
      }
      nfe::TRetorno ret = RetornoSefaz(128, u"Lote de evento processado"_s);
      ret.retEvento = {ev};
      if (!fDerrubar.isEmpty()) {
        Executar(fOutra, u"KILL CONNECTION "_s + fDerrubar);
        fDerrubar.clear();
      }
      return nfe::EscreverRetorno(u"retEnvEvento"_s, ret);
    }
    if (r.servico == u"NFeInutilizacao4") {
      nfe::TRetorno ret = RetornoSefaz(102, u"Inutilizacao de numero homologado"_s);
      ret.nProt = u"135210000000888"_s;
      return nfe::EscreverRetorno(u"retInutNFe"_s, ret);
    }
    if (r.servico == u"NFeConsultaProtocolo4") {
      const bool cancelada = fTiposRegistrados.contains({int(nfe::TTipoEvento::Cancelamento), 1});
      nfe::TRetorno ret = cancelada ? RetornoSefaz(101, u"Cancelamento de NF-e homologado"_s)
                                    : RetornoSefaz(100, u"Autorizado o uso da NF-e"_s);
      nfe::TProtocolo p;
      p.tpAmb = 2;
      p.verAplic = u"EMULADOR"_s;
      p.chNFe = fNota.Chave();
      p.dhRecbto = Emissao();
      p.nProt = u"135210000000123"_s;
      p.cStat = 100;
      p.xMotivo = u"Autorizado o uso da NF-e"_s;
      ret.protNFe = {p};
      // The events SEFAZ holds follow the note's protocol.
      QString xml = nfe::EscreverRetorno(u"retConsSitNFe"_s, ret);
      xml.insert(xml.lastIndexOf(u"</retConsSitNFe>"_s), fRegistrados.join(QString()));
      return xml;
    }
    return QString();
  }
  QString Outra(const QString &sql)
  {
    const QString r = Linhas(fOutra, sql);
    fOutra.rollback();
    return r;
  }
  int Pedidos(const QString &servico) const
  {
    int n = 0;
    for (const auto &q : fSefaz.Requisicoes)
      n += q.servico == servico;
    return n;
  }

  // An open account of the movement, due on the date (an SQL expression), committed; its id.
  qint64 ContaAberta(qint64 mov, const QString &vencimento)
  {
    const qint64 conta = ValorSql(fCon, u"INSERT INTO contas (tpOrigem, tipo, status, idOrigem, idCaixa, codTipoPg, valor, dtVencimento, "
                   "codContasCaixa) VALUES ('MOV', 'R', 'A', %1, 1, '01', 10, %2, NULL)"_s.arg(mov).arg(vencimento)).toLongLong();
    fCon.commit();
    return conta;
  }

private slots:
  void initTestCase()
  {
    qputenv("TZ", "America/Sao_Paulo");
    VZ_SKIP_SEM_BANCO();
    VZ_SKIP_SEM_SCHEMAS();
    fDb.Criar();
    fDb.Apagar();
    SchemaPronto(fDb.Nome());
    vz::SetWaitScale(0);
    fNota = NotaNFe();
    QVERIFY(fCert.Criar(kSenhaPfx));
    QVERIFY(fSefaz.Iniciar(fCert.CertPem(), fCert.ChavePem(), PastaSchemas()));
    fSefaz.Responder([this](const EmuladorSefaz::Requisicao &r) { return Sefaz(r); });
    nfe::SubstituirBaseSefaz(fSefaz.Base());
    fOutra = AbrirConexao(fDb.Parametros());
  }
  void cleanupTestCase()
  {
    nfe::SubstituirBaseSefaz(QString());
    TEmissorNFe::DeleteInstance();
    if (fCon.isValid())
      FecharConexao(fCon);
    if (fOutra.isValid())
      FecharConexao(fOutra);
  }
  void init()
  {
    fOp.reset();
    fSefaz.Limpar();
    fRegistrados.clear();
    fTiposRegistrados.clear();
    if (!fCon.isValid() || !fCon.isOpen())
      fCon = AbrirConexao(fDb.Parametros());
    for (const char *t : {"movimentacao", "contas", "configuracoes", "livro_caixa"})
      Executar(fCon, u"DELETE FROM %1"_s.arg(QLatin1String(t)));
    fCon.commit();
    QDir(fPasta.path()).removeRecursively();
    for (const char *p : {"Enviadas", "Retorno"})
      QDir().mkpath(fPasta.filePath(QLatin1String(p)));
    TEmpresa e;
    e.UF = u"SP"_s;
    e.Ambiente = 2;
    e.CRT = 3;
    e.CNPJ = u"33009911002506"_s;
    e.RazaoSocial = u"Restaurante Sabor & Cia"_s;
    e.CodCidade = u"3550308"_s;
    e.Enviadas = fPasta.filePath(u"Enviadas"_s) + u'\\';
    e.Retorno = fPasta.filePath(u"Retorno"_s) + u'\\';
    Empresa() = e;
    for (const auto &[chave, valor] : QList<QPair<QString, QString>>{{u"EmissorNFe"_s, u"0"_s},
                                                                      {u"pastaSchemas"_s, PastaSchemas()},
                                                                      {u"TipoCertificado"_s, u"0"_s},
                                                                      {u"CaminhoCertificado"_s, fCert.Pfx()},
                                                                      {u"SenhaCertificado"_s, kSenhaPfx}})
      SetConfig(u"NFe"_s, chave, valor, fCon, true);
    SetConfig(u"InfoGeral"_s, u"codContaCaixaEstorno"_s, u"1.1.01"_s, fCon, true);
    TEmissorNFe::DeleteInstance();
    // The stand-in's certificate is trusted by the emitter the dialogs will use.
    TEmissorNFe *emissor = TEmissorNFeFactory::GetEmissorNFe(TTipoVendaXML::toNFe, fCon, TTipoOperacao::toEmissao);
    QVERIFY(emissor);
    emissor->GetACBrNFe().Configuracoes.AutoridadesExtras = QSslCertificate::fromPath(fCert.CertPem());
    fCon.rollback();
    // The authorised note where the emitter looks for it.
    ParPasta::Escrever(fPasta.filePath(u"Enviadas/33009911002506/NFe/202112/"_s) + fNota.Chave() + u"-nfe.xml"_s,
                       ProcNFe(fNota).toUtf8());
    IdOperadorLogado = u"1"_s;
    IdCaixaEstacao = 1;
    fOp = std::make_unique<DialogosRoteiro::Guarda>();
  }
  void cleanup()
  {
    for (const auto &q : fSefaz.Requisicoes) {
      QVERIFY2(q.erroSchema.isEmpty(), qPrintable(q.servico + u": "_s + q.erroSchema));
      QVERIFY2(q.erroAssinatura.isEmpty(), qPrintable(q.servico + u": "_s + q.erroAssinatura));
    }
  }

  // Cancellation and correction letter: the first sending's outcome is lost with the session, the
  // redo finds the event at SEFAZ and records it once, as the accepted sending would have.
  void sessaoPerdidaDepoisDoEvento_data()
  {
    QTest::addColumn<bool>("cancelamento");
    QTest::addColumn<QString>("gravado");
    QTest::newRow("cancellation") << true << u"C:CLIENTE DESISTIU DA COMPRA:0:"_s;
    QTest::newRow("correction letter") << false << u"E:NULL:1:CORRIGIR O ENDERECO DE ENTREGA"_s;
  }
  void sessaoPerdidaDepoisDoEvento()
  {
    QFETCH(bool, cancelamento);
    QFETCH(QString, gravado);
    const qint64 mov = ValorSql(fCon, u"INSERT INTO movimentacao (tpNota, stMov, modoMov, dtMovimentacao, dtEmissao, numNF, idAidf, "
                   "docProprio, chaveNFe, numCCe, textoCCe) VALUES ('NFe', 'E', 'S', '2021-12-03', '2021-12-03', 123, 0, "
                   "'S', '%1', 0, '')"_s.arg(fNota.Chave())).toLongLong();
    const qint64 conta = ContaAberta(mov, u"'2022-01-03'"_s);
    const QString situacao = u"SELECT m.stMov, m.motivoCancelamento, m.numCCe, m.textoCCe FROM movimentacao m "
                             "WHERE m.idMovimentacao = %1"_s.arg(mov);

    auto enviar = [&] {
      if (cancelamento) {
        (*fOp)->Responder(IDYES);
        TfrmCancelaNFe f(fCon, mov, fNota.Chave());
        f.show();
        f.edtMotivo->setText(u"CLIENTE DESISTIU DA COMPRA"_s);
        QTest::mouseClick(f.btnGerar, Qt::LeftButton);
        return f.result() == QDialog::Accepted;
      }
      TfrmCartaCorrecao f(fCon, mov, fNota.Chave(), QString());
      f.show();
      f.mTexto->setPlainText(u"CORRIGIR O ENDERECO DE ENTREGA"_s);
      QTest::mouseClick(f.btnGerar, Qt::LeftButton);
      return f.result() == QDialog::Accepted;
    };

    // SEFAZ registers the event; the session is gone before the movement says so.
    fDerrubar = Linhas(fCon, u"SELECT CONNECTION_ID()"_s);
    fCon.commit();
    QVERIFY(!enviar());
    QCOMPARE(fRegistrados.size(), 1);
    QCOMPARE((*fOp)->Chamadas(u"Mensagem"_s).last().estilo & 0xF0, int(MB_ICONERROR));
    QCOMPARE(Outra(situacao), u"E:NULL:0:"_s);
    QCOMPARE(Outra(u"SELECT status FROM contas WHERE idConta = %1"_s.arg(conta)), u"A"_s);

    // The redo: SEFAZ answers with a duplicate, the event read back is the one it holds.
    (*fOp)->Limpar();
    QVERIFY(enviar());
    QCOMPARE(fRegistrados.size(), 1);
    QCOMPARE(Pedidos(u"NFeRecepcaoEvento4"_s), 2);
    QCOMPARE(Pedidos(u"NFeConsultaProtocolo4"_s), 1);
    QCOMPARE(Outra(situacao), gravado);
    QCOMPARE(Outra(u"SELECT status FROM contas WHERE idConta = %1"_s.arg(conta)), cancelamento ? u"C"_s : u"A"_s);
    for (const auto &m : (*fOp)->Chamadas(u"Mensagem"_s))
      QVERIFY2((m.estilo & 0xF0) != int(MB_ICONERROR), qPrintable(m.texto));
  }

  // An NFC-e SEFAZ never authorised (its movement still being assembled, as a failed sale left
  // it): the operator is told there is nothing to cancel and its number is voided, the reason as
  // the justification; the movement and its accounts are then cancelled.
  void nuncaAutorizadaInutilizada()
  {
    nfe::TNFe n = NotaNFCe();
    n.ide.serie = 1;
    n.ide.nNF = 45;
    nfe::PreencherChave(n);
    const qint64 mov = ValorSql(fCon, u"INSERT INTO movimentacao (tpNota, stMov, modoMov, dtMovimentacao, dtEmissao, hrEmissao, numNF, "
                   "serie, idAidf, docProprio, chaveNFe, numCCe, textoCCe) VALUES ('NFCe', 'M', 'S', CURDATE(), CURDATE(), "
                   "CURTIME(), 45, '1', 0, 'S', '%1', 0, '')"_s.arg(n.Chave())).toLongLong();
    const qint64 conta = ContaAberta(mov, u"CURDATE()"_s);
    (*fOp)->Responder(IDYES); // "Deseja realmente cancelar essa NFe/NFCe?"
    (*fOp)->Responder(IDYES); // the number voided
    TfrmCancelaNFe f(fCon, mov, n.Chave());
    f.show();
    f.edtMotivo->setText(u"VENDA DESFEITA NO BALCAO"_s);
    QTest::mouseClick(f.btnGerar, Qt::LeftButton);
    const QStringList caixas = (*fOp)->Textos({u"Mensagem"_s});
    QVERIFY2(f.result() == QDialog::Accepted, qPrintable(caixas.join(u" | "_s)));
    QVERIFY2(caixas.contains(u"A NFe/NFCe nunca foi autorizada pela SEFAZ: não há o que cancelar.\r"
                             "Deseja inutilizar o seu número (45)?"_s),
             qPrintable(caixas.join(u" | "_s)));
    QCOMPARE(Pedidos(u"NFeRecepcaoEvento4"_s), 0);
    QCOMPARE(Pedidos(u"NFeInutilizacao4"_s), 1);
    const QString pedido = fSefaz.Requisicoes.first().mensagem;
    QCOMPARE(nfe::ValorXML(pedido, u"mod"_s) + u':' + nfe::ValorXML(pedido, u"serie"_s) + u':' +
                 nfe::ValorXML(pedido, u"nNFIni"_s) + u':' + nfe::ValorXML(pedido, u"nNFFin"_s),
             u"65:1:45:45"_s);
    QCOMPARE(nfe::ValorXML(pedido, u"xJust"_s), u"VENDA DESFEITA NO BALCAO"_s);
    QCOMPARE(Outra(u"SELECT stMov, motivoCancelamento FROM movimentacao WHERE idMovimentacao = %1"_s.arg(mov)),
             u"C:VENDA DESFEITA NO BALCAO"_s);
    QCOMPARE(Outra(u"SELECT status FROM contas WHERE idConta = %1"_s.arg(conta)), u"C"_s);
  }

  // SEFAZ's duplicate answer for an event it does not hold (another sequence) is an error, as before.
  void duplicidadeSemEventoEErro()
  {
    const qint64 mov = ValorSql(fCon, u"INSERT INTO movimentacao (tpNota, stMov, modoMov, dtMovimentacao, dtEmissao, numNF, idAidf, "
                   "docProprio, chaveNFe, numCCe, textoCCe) VALUES ('NFe', 'E', 'S', '2021-12-03', '2021-12-03', 123, 0, "
                   "'S', '%1', 0, '')"_s.arg(fNota.Chave())).toLongLong();
    fCon.commit();
    // SEFAZ says it holds letter 1, but its consultation lists none.
    fTiposRegistrados << QPair<int, int>{int(nfe::TTipoEvento::CCe), 1};
    TfrmCartaCorrecao f(fCon, mov, fNota.Chave(), QString());
    f.show();
    f.mTexto->setPlainText(u"CORRIGIR O ENDERECO DE ENTREGA"_s);
    QTest::mouseClick(f.btnGerar, Qt::LeftButton);
    QVERIFY(f.result() != QDialog::Accepted);
    QCOMPARE((*fOp)->Chamadas(u"Mensagem"_s).last().texto, u"573 - Rejeicao: Duplicidade de evento"_s);
    QCOMPARE(Outra(u"SELECT numCCe, textoCCe FROM movimentacao WHERE idMovimentacao = %1"_s.arg(mov)), u"0:"_s);
  }
};

VZ_TEST(TestEventosSefaz)

#include "tst_EventosSefaz.moc"
