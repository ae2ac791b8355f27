#include "ApoioEmissor.h"
#include "fiscal/nfe/EmissorACBrNFe.h"
#include "core/Clock.h"
#include "platform/nfe/AssinaturaNFe.h"
#include "platform/nfe/LeitorNFe.h"
#include "platform/nfe/SchemaNFe.h"
#include "support/DialogosRoteiro.h"
#include "support/EmuladorSefaz.h"
#include "support/VzTest.h"

#include <QSaveFile>
#include <QSslCertificate>

using namespace apoionfe;
using namespace emissaonfe;

namespace {

const QString kRecibo = QStringLiteral("351000000000001");

nfe::TProtocolo Protocolo(const QString &chave, int cStat, const QString &digVal)
{
  nfe::TProtocolo p;
  p.tpAmb = 2;
  p.verAplic = QStringLiteral("EMULADOR");
  p.chNFe = chave;
  p.dhRecbto = Emissao();
  if (cStat == 100 || cStat == 302 || cStat == 205)
    p.nProt = QStringLiteral("135210000000123");
  p.digVal = digVal;
  p.cStat = cStat;
  p.xMotivo = cStat == 100 ? QStringLiteral("Autorizado o uso da NF-e")
              : cStat == 204 ? QStringLiteral("Rejeicao: Duplicidade de NF-e")
                             : QStringLiteral("Uso Denegado: Irregularidade fiscal do emitente");
  return p;
}

// The key and digest of the note in a batch.
QString ChaveDoLote(const QString &mensagem)
{
  return nfe::LerNFe(nfe::ElementosXML(mensagem, QStringLiteral("NFe")).first()).nfe.Chave();
}

// SEFAZ authorising (or refusing with cStat) each batch, synchronously when asked, else by receipt.
EmuladorSefaz::Roteiro Autorizacao(int cStatNota)
{
  auto chave = std::make_shared<QString>();
  auto digest = std::make_shared<QString>();
  return [=](const EmuladorSefaz::Requisicao &r) -> QString {
    if (r.servico == u"NFeAutorizacao4") {
      *chave = ChaveDoLote(r.mensagem);
      *digest = nfe::DigestValue(r.mensagem);
      if (nfe::ValorXML(r.mensagem, QStringLiteral("indSinc")) == u"0") {
        nfe::TRetorno ret = RetornoSefaz(103, QStringLiteral("Lote recebido com sucesso"));
        ret.nRec = kRecibo;
        return nfe::EscreverRetorno(QStringLiteral("retEnviNFe"), ret);
      }
      nfe::TRetorno ret = RetornoSefaz(104, QStringLiteral("Lote processado"));
      ret.protNFe = {Protocolo(*chave, cStatNota, *digest)};
      return nfe::EscreverRetorno(QStringLiteral("retEnviNFe"), ret);
    }
    if (r.servico == u"NFeRetAutorizacao4") {
      nfe::TRetorno ret = RetornoSefaz(104, QStringLiteral("Lote processado"));
      ret.nRec = kRecibo;
      ret.protNFe = {Protocolo(*chave, cStatNota, *digest)};
      return nfe::EscreverRetorno(QStringLiteral("retConsReciNFe"), ret);
    }
    if (r.servico == u"NFeConsultaProtocolo4") {
      nfe::TRetorno ret = RetornoSefaz(100, QStringLiteral("Autorizado o uso da NF-e"));
      ret.protNFe = {Protocolo(*chave, 100, *digest)};
      return nfe::EscreverRetorno(QStringLiteral("retConsSitNFe"), ret);
    }
    return QString();
  };
}

} // namespace

class TestEmissorDireto : public QObject
{
  Q_OBJECT
  AmbienteEmissor fAmb;
  EmuladorSefaz fSefaz;
  std::unique_ptr<DialogosRoteiro::Guarda> fOperador;

  TEmissorNFe *Emissor(TTipoVendaXML tipo = TTipoVendaXML::toNFe)
  {
    TEmissorNFe *e = fAmb.Emissor(tipo);
    if (e)
      e->GetACBrNFe().Configuracoes.AutoridadesExtras = QSslCertificate::fromPath(fAmb.cert.CertPem());
    return e;
  }

  // The emitter with one note of that model loaded, as the builder leaves it.
  TEmissorNFe *ComNota(TTipoVendaXML tipo = TTipoVendaXML::toNFe)
  {
    TEmissorNFe *e = Emissor(tipo);
    e->GetACBrNFe().NotasFiscais.clear();
    nfe::TNFe n = tipo == TTipoVendaXML::toNFe ? NotaNFe() : NotaNFCe();
    n.ide.cUF = nfe::CodigoUFIBGE(Empresa().UF);
    nfe::PreencherChave(n);
    e->GetACBrNFe().CarregarXML(nfe::EscreverNFe(n));
    return e;
  }

  // A lot of two NF-e: the note of ComNota and the next number.
  TEmissorNFe *ComDuasNotas()
  {
    TEmissorNFe *e = ComNota();
    nfe::TNFe outra = NotaNFe();
    outra.ide.cUF = nfe::CodigoUFIBGE(Empresa().UF);
    outra.ide.nNF += 1;
    outra.Id.clear();
    nfe::PreencherChave(outra);
    e->GetACBrNFe().CarregarXML(nfe::EscreverNFe(outra));
    return e;
  }

  // The signer of the last note sent for authorisation.
  QByteArray Assinante() const
  {
    QByteArray der;
    for (const auto &q : fSefaz.Requisicoes)
      if (q.servico == u"NFeAutorizacao4" && !nfe::VerificarAssinaturas(q.mensagem, nullptr, &der))
        return QByteArray();
    return der;
  }

  static QByteArray Der(const CertificadoTeste &c)
  {
    const QList<QSslCertificate> certs = QSslCertificate::fromPath(c.CertPem());
    return certs.isEmpty() ? QByteArray() : certs.first().toDer();
  }

  QStringList Servicos() const
  {
    QStringList r;
    for (const auto &q : fSefaz.Requisicoes)
      r << q.servico;
    return r;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    VZ_SKIP_SEM_SCHEMAS();
    QVERIFY(fAmb.Criar());
    QVERIFY(fSefaz.Iniciar(fAmb.cert.CertPem(), fAmb.cert.ChavePem(), PastaSchemas()));
    nfe::SubstituirBaseSefaz(fSefaz.Base());
    vz::SetWaitScale(0);
  }
  void cleanupTestCase() { nfe::SubstituirBaseSefaz(QString()); }
  void init()
  {
    fOperador.reset();
    fAmb.Padrao();
    fSefaz.Limpar();
    fSefaz.Responder(Autorizacao(100));
    fOperador = std::make_unique<DialogosRoteiro::Guarda>();
  }
  void cleanup()
  {
    // Taken out first, so that a failed check below still uninstalls it.
    const std::unique_ptr<DialogosRoteiro::Guarda> operador = std::move(fOperador);
    // Every request met the schema and carried valid signatures and the client certificate.
    for (const auto &q : fSefaz.Requisicoes) {
      QVERIFY2(q.erroSchema.isEmpty(), qPrintable(q.servico + QStringLiteral(": ") + q.erroSchema));
      QVERIFY2(q.erroAssinatura.isEmpty(), qPrintable(q.servico + QStringLiteral(": ") + q.erroAssinatura));
      QVERIFY(q.certificadoCliente);
    }
    // No password travels or is shown.
    for (const QString &s : {kSenhaPfx, kSenhaEmail}) {
      QVERIFY(!fSefaz.Captura.contains(s.toUtf8()));
      for (const auto &c : operador ? (*operador)->Chamadas() : QList<DialogosRoteiro::Chamada>())
        QVERIFY(!c.texto.contains(s) && !c.titulo.contains(s));
    }
  }

  void loteZeroNaoEnvia()
  {
    const TReturnBoolean r = ComNota()->Enviar(0, false, true);
    QVERIFY(r.HasError);
    QCOMPARE(r.Mensage, QStringLiteral("Informe o número do lote."));
    QVERIFY(fSefaz.Requisicoes.isEmpty());
    TEmissorNFe *semNota = Emissor();
    semNota->GetACBrNFe().NotasFiscais.clear();
    QCOMPARE(semNota->Enviar(1, false, true).Mensage, QStringLiteral("Adicione no mínimo uma NF-e"));
    QVERIFY(fSefaz.Requisicoes.isEmpty());
  }

  // A lot of one note asks for the answer at once in every state, whatever the caller asked: the
  // authorities refuse to queue it.
  void modoDeEnvioPorUFEModelo_data()
  {
    QTest::addColumn<QString>("uf");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<bool>("pedidoSincrono");
    QTest::addColumn<int>("notas");
    QTest::addColumn<QStringList>("servicos");
    const QStringList assincrono{"NFeAutorizacao4", "NFeRetAutorizacao4"};
    const QStringList sincrono{"NFeAutorizacao4"};
    QTest::newRow("NF-e in BA") << "BA" << int(TTipoVendaXML::toNFe) << true << 1 << sincrono;
    QTest::newRow("NFC-e in BA") << "BA" << int(TTipoVendaXML::toNFCe) << true << 1 << sincrono;
    QTest::newRow("NF-e in SP") << "SP" << int(TTipoVendaXML::toNFe) << true << 1 << sincrono;
    QTest::newRow("NF-e in GO") << "GO" << int(TTipoVendaXML::toNFe) << true << 1 << sincrono;
    QTest::newRow("NF-e in RS") << "RS" << int(TTipoVendaXML::toNFe) << true << 1 << sincrono;
    QTest::newRow("NF-e in SP, asked for the asynchronous answer") << "SP" << int(TTipoVendaXML::toNFe) << false << 1 << sincrono;
    QTest::newRow("two NF-e in SP, asked for the asynchronous answer") << "SP" << int(TTipoVendaXML::toNFe) << false << 2
                                                                       << assincrono;
  }
  void modoDeEnvioPorUFEModelo()
  {
    QFETCH(QString, uf);
    QFETCH(int, tipo);
    QFETCH(bool, pedidoSincrono);
    QFETCH(int, notas);
    QFETCH(QStringList, servicos);
    Empresa().UF = uf;
    TEmissorNFe *e = notas == 2 ? ComDuasNotas() : ComNota(TTipoVendaXML(tipo));
    const TReturnBoolean r = e->Enviar(1, false, pedidoSincrono);
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    QVERIFY(r.Value);
    QCOMPARE(Servicos(), servicos);
    QCOMPARE(nfe::ValorXML(fSefaz.Requisicoes.first().mensagem, QStringLiteral("indSinc")),
             servicos.size() == 1 ? QStringLiteral("1") : QStringLiteral("0"));
    // Authorised: stored as nfeProc, valid against its schema.
    QVERIFY(e->GravarXML(QString()));
    QFile f(e->ArquivoXML());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(nfe::ValidarSchema(QString::fromUtf8(f.readAll()), PastaSchemas()), QString());
  }

  // The NFC-e of a shop in each of these states goes out with its state's addresses, and the
  // authority's schema check takes them.
  void nfceLevaQRCode_data()
  {
    QTest::addColumn<QString>("uf");
    QTest::addColumn<QString>("qrCode");
    QTest::addColumn<QString>("urlChave");
    QTest::newRow("SP") << "SP" << "https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica/Paginas/ConsultaQRCode.aspx"
                        << "https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica";
    QTest::newRow("MT") << "MT" << "http://homologacao.sefaz.mt.gov.br/nfce/consultanfce"
                        << "http://homologacao.sefaz.mt.gov.br/nfce/consultanfce";
    QTest::newRow("SE") << "SE" << "http://www.hom.nfe.se.gov.br/nfce/qrcode" << "http://www.hom.nfe.se.gov.br/nfce/consulta";
  }
  void nfceLevaQRCode()
  {
    QFETCH(QString, uf);
    QFETCH(QString, qrCode);
    QFETCH(QString, urlChave);
    Empresa().UF = uf;
    TEmissorNFe *e = ComNota(TTipoVendaXML::toNFCe);
    const TReturnBoolean r = e->Enviar(1, false, true);
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    const nfe::TNFe lida = nfe::LerNFe(nfe::ElementosXML(fSefaz.Requisicoes.first().mensagem, "NFe").first()).nfe;
    QVERIFY2(lida.qrCode.startsWith(qrCode + QStringLiteral("?p=") + lida.Chave() + QStringLiteral("|2|2|1|")),
             qPrintable(lida.qrCode));
    QCOMPARE(lida.urlChave, urlChave);
  }

  void denegadaMesmoComLoteProcessado()
  {
    fSefaz.Responder(Autorizacao(302));
    Empresa().UF = QStringLiteral("RS");
    TEmissorNFe *e = ComNota();
    const TReturnBoolean r = e->Enviar(1, false, true);
    QVERIFY(r.HasError);
    QVERIFY(!r.Value);
    QCOMPARE(r.Mensage, QStringLiteral("Nota DENEGADA pela SEFAZ"));
    QVERIFY(e->NFeDenegada());
    QVERIFY(!e->DuplicidadeNFe());
  }

  void duplicidadeVerificadaEGravada()
  {
    fSefaz.Responder(Autorizacao(204));
    TEmissorNFe *e = ComNota();
    const TReturnBoolean r = e->Enviar(1, false, true);
    QVERIFY(r.HasError);
    QCOMPARE(r.Mensage, QStringLiteral("Rejeicao: Duplicidade de NF-e"));
    QVERIFY(e->DuplicidadeNFe());
    // The caller then consults the note and stores it with the protocol SEFAZ holds.
    const TReturnBoolean v = e->VerificarNFe();
    QVERIFY2(!v.HasError, qPrintable(v.Mensage));
    QVERIFY(v.Value);
    QVERIFY(e->GetACBrNFe().ValidarDigest);
    QVERIFY(e->GravarXML(QString()));
    QFile f(e->ArquivoXML());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString proc = QString::fromUtf8(f.readAll());
    QCOMPARE(nfe::RaizXML(proc), QStringLiteral("nfeProc"));
    QCOMPARE(nfe::ValidarSchema(proc, PastaSchemas()), QString());
    // Read back, the stored note keeps its signature and its protocol.
    QVERIFY(!e->LerArquivoXML(e->ArquivoXML()).HasError);
    QCOMPARE(e->GetXML().Value, proc);
    const nfe::TNotaFiscal &lida = e->GetACBrNFe().NotasFiscais.first();
    QVERIFY(nfe::VerificarAssinaturas(lida.xmlOriginal));
    QCOMPARE(lida.cStat(), 100);
    QVERIFY(lida.confirmada);
  }

  void notaDesconhecidaNaoEErro()
  {
    fSefaz.Responder([](const EmuladorSefaz::Requisicao &) {
      return nfe::EscreverRetorno(QStringLiteral("retConsSitNFe"),
                                  RetornoSefaz(217, QStringLiteral("Rejeicao: NF-e nao consta na base de dados da SEFAZ")));
    });
    const TReturnBoolean r = ComNota()->VerificarNFe();
    QVERIFY(!r.HasError);
    QVERIFY(!r.Value);
    QCOMPARE(r.Mensage, QStringLiteral("Rejeicao: NF-e nao consta na base de dados da SEFAZ"));
  }

  void cancelamentoPedeQuinzeCaracteres_data()
  {
    QTest::addColumn<QString>("motivo");
    QTest::addColumn<bool>("enviado");
    QTest::newRow("15 characters") << QStringLiteral("123456789012345") << true;
    QTest::newRow("14 characters") << QStringLiteral("12345678901234") << false;
  }

  void cancelamentoLongoDemaisNaoSai()
  {
    // No upper limit in the emitter; the layout's 255 characters stop it before SEFAZ.
    TEmissorNFe *e = ComNota();
    QVERIFY_THROWS_EXCEPTION(nfe::ENFeException, e->CancelarNFe(QString(256, u'x')));
    QVERIFY(fSefaz.Requisicoes.isEmpty());
  }
  void cancelamentoPedeQuinzeCaracteres()
  {
    QFETCH(QString, motivo);
    QFETCH(bool, enviado);
    fSefaz.Responder([](const EmuladorSefaz::Requisicao &req) {
      nfe::TRetorno ret = RetornoSefaz(128, QStringLiteral("Lote de evento processado"));
      nfe::TEvento ev = nfe::LerEvento(nfe::ElementosXML(req.mensagem, QStringLiteral("evento")).first());
      ev.retEvento = Protocolo(ev.chNFe, 100, QString());
      ev.retEvento.cStat = 135;
      ev.retEvento.xMotivo = QStringLiteral("Evento registrado e vinculado a NF-e");
      ev.nProtEvento = QStringLiteral("135210000000999");
      ret.retEvento = {ev};
      return nfe::EscreverRetorno(QStringLiteral("retEnvEvento"), ret);
    });
    TEmissorNFe *e = ComNota();
    e->GetACBrNFe().NotasFiscais.first().protocolo = Protocolo(NotaNFe().Chave(), 100, QString());
    const TReturnInteger r = e->CancelarNFe(motivo);
    QCOMPARE(fSefaz.Requisicoes.size(), enviado ? 1 : 0);
    if (!enviado) {
      QCOMPARE(r.Mensage, QStringLiteral("O motivo para cancelamento da NFe deve ter no mínimo 15 caracteres."));
      QCOMPARE(r.Value, -1);
      return;
    }
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    QCOMPARE(r.Value, 135);
    // The key, CNPJ and protocol came from the loaded note.
    const nfe::TEvento enviado1 = nfe::LerEvento(nfe::ElementosXML(fSefaz.Requisicoes.first().mensagem, "evento").first());
    QCOMPARE(enviado1.chNFe, e->GetACBrNFe().NotasFiscais.first().nfe.Chave());
    QCOMPARE(enviado1.nProt, QStringLiteral("135210000000123"));
    QCOMPARE(enviado1.xJust, motivo);
    QVERIFY(e->GravarEvento(TpcnTpEvento::teCancelamento, QString()));
    QVERIFY(e->ArquivoEvento().endsWith(QStringLiteral("-eve-canc.xml")));
  }

  void cartaDeCorrecao()
  {
    fSefaz.Responder([](const EmuladorSefaz::Requisicao &req) {
      nfe::TRetorno ret = RetornoSefaz(128, QStringLiteral("Lote de evento processado"));
      nfe::TEvento ev = nfe::LerEvento(nfe::ElementosXML(req.mensagem, QStringLiteral("evento")).first());
      ev.retEvento = Protocolo(ev.chNFe, 135, QString());
      ev.retEvento.xMotivo = QStringLiteral("Evento registrado e vinculado a NF-e");
      ret.retEvento = {ev};
      return nfe::EscreverRetorno(QStringLiteral("retEnvEvento"), ret);
    });
    TEmissorNFe *e = ComNota();
    QCOMPARE(e->CartaCorrecaoEletronica(0, QStringLiteral("Texto longo o bastante")).Mensage,
             QStringLiteral("O número seguencial de evento deve ser maior ou igual a um."));
    QCOMPARE(e->CartaCorrecaoEletronica(1, QStringLiteral("curto")).Mensage,
             QStringLiteral("O texto deve conter no mínimo 15 e no máximo 1000 caracteres."));
    QVERIFY(fSefaz.Requisicoes.isEmpty());
    const TReturnInteger r = e->CartaCorrecaoEletronica(2, QStringLiteral("Endereço de entrega: Rua B, 20"));
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    QCOMPARE(r.Value, 135);
    QCOMPARE(nfe::ValorXML(fSefaz.Requisicoes.first().mensagem, QStringLiteral("xCondUso")), nfe::CondicaoUsoCCe());
  }

  void inutilizacaoEStatus()
  {
    fSefaz.Responder([](const EmuladorSefaz::Requisicao &req) {
      if (req.servico == u"NFeInutilizacao4") {
        nfe::TRetorno ret = RetornoSefaz(102, QStringLiteral("Inutilizacao de numero homologado"));
        ret.nProt = QStringLiteral("135210000000777");
        return nfe::EscreverRetorno(QStringLiteral("retInutNFe"), ret);
      }
      return nfe::EscreverRetorno(QStringLiteral("retConsStatServ"), RetornoSefaz(107, QStringLiteral("Servico em Operacao")));
    });
    TEmissorNFe *e = Emissor();
    QCOMPARE(e->InutilizarSequencia(QString(), "x", 55, 1, 1, 2).Mensage, QStringLiteral("Informe o CNPJ."));
    QCOMPARE(e->InutilizarSequencia("33009911002506", "x", 54, 1, 1, 2).Mensage, QStringLiteral("Informe o Modelo."));
    QCOMPARE(e->InutilizarSequencia("33009911002506", "x", 55, 1, 0, 2).Mensage,
             QStringLiteral("Informe o número inicial."));
    QVERIFY(fSefaz.Requisicoes.isEmpty());
    vz::SetFixedNow(Emissao());
    const TReturnBoolean i = e->InutilizarSequencia("33009911002506", "Falha na numeracao do sistema", 55, 1, 10, 12);
    vz::ClearFixedNow();
    QVERIFY2(!i.HasError, qPrintable(i.Mensage));
    QCOMPARE(nfe::ValorXML(fSefaz.Requisicoes.first().mensagem, QStringLiteral("ano")), QStringLiteral("21"));
    const TReturnBoolean s = e->ConsultaServico();
    QVERIFY2(!s.HasError, qPrintable(s.Mensage));
    QVERIFY(s.Value);
  }

  // An older service's reply without the result message is an error that names it; the reply
  // stays in the replies folder for the operator.
  void respostaSemMensagemDeResultado()
  {
    const QString envelope = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
        "<soap:Body><nfeInutilizacaoNF2Result xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NfeInutilizacao2\">"
        "<retInutNFe versao=\"3.10\"><infInut><tpAmb>2</tpAmb><cStat>102</cStat><xMotivo>Inutilizacao de numero "
        "homologado</xMotivo></infInut></retInutNFe></nfeInutilizacaoNF2Result></soap:Body></soap:Envelope>");
    fSefaz.Responder([envelope](const EmuladorSefaz::Requisicao &) { return envelope; });
    TEmissorNFe *e = Emissor();
    auto &cfg = e->GetACBrNFe().Configuracoes;
    cfg.Salvar = true;
    QTemporaryDir retornos;
    cfg.PathSalvar = retornos.path();
    const TReturnBoolean i = e->InutilizarSequencia("33009911002506", "Falha na numeracao do sistema", 55, 1, 10, 12);
    QVERIFY(i.HasError);
    QVERIFY2(i.Mensage.contains(QStringLiteral("nfeResultMsg")), qPrintable(i.Mensage));
    QVERIFY(!i.Value);
    QCOMPARE(e->GetACBrNFe().RetInutilizacao.cStat, 0);
    const QStringList guardados = QDir(retornos.path()).entryList({QStringLiteral("*-ret.xml")}, QDir::Files);
    QCOMPARE(guardados.size(), 1);
    QFile f(QDir(retornos.path()).filePath(guardados.first()));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(f.readAll()), envelope);
  }

  void janelaDeSituacaoMostraOsPassos()
  {
    // A lot answered by receipt, so that both steps show.
    TEmissorNFe *e = ComDuasNotas();
    (*fOperador)->Limpar();
    QVERIFY(!e->Enviar(1, false, false).HasError);
    QCOMPARE((*fOperador)->Textos({QStringLiteral("ExibirStatus"), QStringLiteral("FecharStatus")}),
             QStringList({"Enviando dados da NFe...", "Recebendo dados da NFe...", QString()}));
  }

  void senhaErradaDoCertificado()
  {
    fAmb.Config("NFe", "SenhaCertificado", QStringLiteral("outra-senha-qualquer"));
    const TReturnBoolean r = ComNota()->Enviar(1, false, true);
    QVERIFY(r.HasError);
    QVERIFY2(r.Mensage.contains(QStringLiteral("senha incorreta")), qPrintable(r.Mensage));
    QVERIFY(!r.Mensage.contains(QStringLiteral("outra-senha-qualquer")));
    QVERIFY(fSefaz.Requisicoes.isEmpty());
  }

  // The certificate the engine opened serves the next notes while its settings and its file stay
  // as they are; another file, the same file rewritten or another password opens it again.
  void certificadoTrocadoValeNaNotaSeguinte()
  {
    CertificadoTeste outro;
    QVERIFY(outro.Criar(kSenhaPfx, QStringLiteral("OUTRA EMPRESA:33009911002506")));
    const auto enviar = [this] {
      fSefaz.Limpar();
      return ComNota()->Enviar(1, false, true);
    };
    TReturnBoolean r = enviar();
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    QCOMPARE(Assinante(), Der(fAmb.cert));
    r = enviar();
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    QCOMPARE(Assinante(), Der(fAmb.cert));

    fAmb.Config("NFe", "CaminhoCertificado", outro.Pfx());
    r = enviar();
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    QCOMPARE(Assinante(), Der(outro));

    // The file under the same name replaced by the first certificate.
    QSaveFile novo(outro.Pfx());
    QVERIFY(novo.open(QIODevice::WriteOnly));
    novo.write(fAmb.cert.PfxBytes());
    QVERIFY(novo.commit());
    r = enviar();
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    QCOMPARE(Assinante(), Der(fAmb.cert));

    // A wrong password is refused although the key was open a moment ago.
    fAmb.Config("NFe", "SenhaCertificado", QStringLiteral("outra-senha-qualquer"));
    r = enviar();
    QVERIFY(r.HasError);
    QVERIFY2(r.Mensage.contains(QStringLiteral("senha incorreta")), qPrintable(r.Mensage));
    QVERIFY(fSefaz.Requisicoes.isEmpty());
  }

  void sefazForaDoAr()
  {
    nfe::SubstituirBaseSefaz(QStringLiteral("https://127.0.0.1:1"));
    const TReturnBoolean r = ComNota()->Enviar(1, false, true);
    nfe::SubstituirBaseSefaz(fSefaz.Base());
    QVERIFY(r.HasError);
    QVERIFY2(r.Mensage.startsWith(QStringLiteral("Falha na comunicação com a SEFAZ")), qPrintable(r.Mensage));
  }
};

VZ_TEST(TestEmissorDireto)
#include "tst_EmissorDireto.moc"
