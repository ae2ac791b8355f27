// Finishing a counter sale with an NFC-e through the station's own emitter, against the SEFAZ
// emulator on 127.0.0.1 (official schemas, signatures, client certificate) and a local SMTP
// server: the note authorised, or refused as a duplicate and then found authorised by the query,
// leaves the movement issued with its key and number, and its XML e-mailed to the customer; SEFAZ
// out of reach, or the shop's choice, issues it in off-line contingency, sent when SEFAZ answers.
#include "ApoioPagamento.h"
#include "books/ServidorSmtpTeste.h"
#include "fiscal/nfe/ContingenciaNFCe.h"
#include "fiscal/nfe/EmissorNFe.h"
#include "foundation/Configuracoes.h"
#include "core/Pastas.h"
#include "core/Sistema.h"
#include "nfe/ApoioNFe.h"
#include "platform/nfe/AssinaturaNFe.h"
#include "platform/nfe/ClienteSefaz.h"
#include "platform/nfe/LeitorNFe.h"
#include "platform/nfe/SchemaNFe.h"
#include "sales/FechamentoBalcao.h"
#include "sales/FuncoesAdmBalcao.h"
#include "sales/PagamentoBalcao.h"
#include "support/DialogosRoteiro.h"
#include "support/EmuladorSefaz.h"
#include "support/RedeComFalha.h"
#include "support/VzTest.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QMap>
#include <QScopeGuard>
#include <QUrl>
#include <algorithm>
#include <QSslCertificate>
#include <QTest>

using namespace vendas;

namespace {

const QString kSenhaPfxVenda = u"Pfx#Balcao-2026"_s;

nfe::TProtocolo ProtocoloSefaz(const QString &chave, int cStat, const QString &digVal)
{
  nfe::TProtocolo p;
  p.tpAmb = 2;
  p.verAplic = u"EMULADOR"_s;
  p.chNFe = chave;
  p.dhRecbto = apoionfe::Emissao();
  if (cStat == 100)
    p.nProt = u"135260000000777"_s;
  p.digVal = digVal;
  p.cStat = cStat;
  p.xMotivo = cStat == 100   ? u"Autorizado o uso da NF-e"_s
              : cStat == 204 ? u"Rejeicao: Duplicidade de NF-e"_s
                             : u"Rejeicao: Duplicidade de NF-e com diferenca na Chave de Acesso"_s;
  return p;
}

// Notes the address of each request and carries it to the emulator, path kept.
class TransporteAoEmulador final : public nfe::ITransporteSefaz
{
public:
  explicit TransporteAoEmulador(const QString &base) : fBase(base) {}
  QStringList urls;
  QByteArray Enviar(const nfe::TRequisicaoSefaz &req) override
  {
    urls << req.url;
    nfe::TRequisicaoSefaz r = req;
    r.url = fBase + QUrl(req.url).path();
    return nfe::TTransporteHttps().Enviar(r);
  }

private:
  QString fBase;
};

} // namespace

class TestEmissaoNFCe : public QObject
{
  Q_OBJECT
  ApoioPagamento f;
  apoionfe::CertificadoTeste fCert;
  EmuladorSefaz fSefaz;
  ServidorSmtpTeste fSmtp;
  QTemporaryDir fPastas;
  DialogosRoteiro *fOp = nullptr;
  // The key and digest of the last note received, and what the authorisation answers.
  QString fChave, fDigest;
  int fCStatAutorizacao = 100;
  // What the authority's rules authorised, by key (its number and protocol), as it answered.
  QMap<QString, QString> fAutorizadas;

  QString Outra(const QString &sql)
  {
    QSqlDatabase outra = AbrirConexao(f.fDb.Parametros());
    const QString r = Linhas(outra, sql);
    FecharConexao(outra);
    return r;
  }
  QStringList Servicos() const
  {
    QStringList r;
    for (const auto &q : fSefaz.Requisicoes)
      r << q.servico;
    return r;
  }
  // SEFAZ: the synchronous authorisation answers fCStatAutorizacao; the query finds it authorised.
  QString Sefaz(const EmuladorSefaz::Requisicao &r)
  {
    if (r.servico == u"NFeAutorizacao4") {
      fChave = nfe::LerNFe(nfe::ElementosXML(r.mensagem, u"NFe"_s).first()).nfe.Chave();
      fDigest = nfe::DigestValue(r.mensagem);
      nfe::TRetorno ret = apoionfe::RetornoSefaz(104, u"Lote processado"_s);
      ret.protNFe = {ProtocoloSefaz(fChave, fCStatAutorizacao, fDigest)};
      return nfe::EscreverRetorno(u"retEnviNFe"_s, ret);
    }
    if (r.servico == u"NFeStatusServico4")
      return nfe::EscreverRetorno(u"retConsStatServ"_s, apoionfe::RetornoSefaz(107, u"Servico em Operacao"_s));
    if (r.servico == u"NFeConsultaProtocolo4") {
      nfe::TRetorno ret = apoionfe::RetornoSefaz(100, u"Autorizado o uso da NF-e"_s);
      ret.protNFe = {ProtocoloSefaz(fChave, 100, fDigest)};
      return nfe::EscreverRetorno(u"retConsSitNFe"_s, ret);
    }
    return QString();
  }
  void Config(const QString &grupo, const QString &chave, const QString &valor)
  {
    SetConfig(grupo, chave, valor, f.fCon, true);
  }

  // A sale of 25,00 to customer 10 finished with the station's own emitter, trusting the
  // emulator's certificate; the answer to "cancel the operation?" if the emission fails. Returns
  // how many new sales followed.
  int Finalizar(int cancelar = -1)
  {
    TVenda venda(f.fCon, TModoVenda::VendaBalcao);
    venda.NewVenda();
    venda.SetCliente(10);
    venda.SetVendedor(11);
    venda.AddItem(ItemVenda(1, "2", "12.5"));
    TLancamentoBalcao lanc(f.fCon, &venda, u"Venda Balcão"_s);
    TFechamentoBalcao fech(f.fCon, u"Venda Balcão"_s);
    fech.Venda = &venda;
    fech.Lancamento = &lanc;
    fech.ObterEmissor = [this] { return Emissor(); };
    int novas = 0;
    fech.NovaVenda = [&](bool) { ++novas; };
    fech.MostrarPagamento = [](TPagamentoBalcao &p) { return p.Pagar() == TPagamentoBalcao::TResultado::OK; };
    fOp->Responder(IDYES); // pay
    fOp->Responder(IDNO);  // receipt
    if (cancelar >= 0)
      fOp->Responder(cancelar);
    fech.Finalizar();
    return novas;
  }

  emissaonfe::TEmissorNFe *Emissor()
  {
    emissaonfe::TEmissorNFe *e = emissaonfe::TEmissorNFeFactory::GetEmissorNFe(
        emissaonfe::TTipoVendaXML::toNFCe, f.fCon, emissaonfe::TTipoOperacao::toEmissao);
    if (e)
      e->GetACBrNFe().Configuracoes.AutoridadesExtras = QSslCertificate::fromPath(fCert.CertPem());
    return e;
  }
  // The stored file of the note (the emitter's layout under the sent folder).
  QString ArquivoDaNota(const QString &chave) const
  {
    QDirIterator it(fPastas.filePath(u"Enviadas"_s), {chave + u"-nfe.xml"_s}, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext() ? ArquivoLido(it.next()) : QString();
  }
  static QString ArquivoLido(const QString &caminho)
  {
    QFile arquivo(caminho);
    return arquivo.open(QIODevice::ReadOnly) ? QString::fromUtf8(arquivo.readAll()) : QString();
  }
  // A sale issued in contingency: SEFAZ out of reach, or the shop's choice. Its movement's key.
  QString VenderEmContingencia(bool escolhida)
  {
    if (escolhida)
      Config(u"InfoGeral"_s, u"tpEmissao"_s, u"9"_s);
    else
      nfe::SubstituirBaseSefaz(u"https://127.0.0.1:1"_s);
    const int novas = Finalizar();
    nfe::SubstituirBaseSefaz(fSefaz.Base());
    Config(u"InfoGeral"_s, u"tpEmissao"_s, u"1"_s);
    [&] { QCOMPARE(novas, 1); }();
    const QStringList mov = Outra(u"SELECT stMov, tpNota, tpEmissao, chaveNFe FROM movimentacao"_s).split(u':');
    [&] {
      QCOMPARE(mov.size(), 4);
      QCOMPARE(mov.mid(0, 3).join(u':'), u"E:NFCe:9"_s);
    }();
    return mov.value(3);
  }

  // The authority by its own rules, noting each note it authorised.
  void AutorizadorPelasRegras()
  {
    fSefaz.Responder({});
    fSefaz.EsquecerDocumentos();
    fAutorizadas.clear();
    fSefaz.AoResponder = [this](const EmuladorSefaz::Requisicao &r, const QString &resposta) {
      if (r.servico != u"NFeAutorizacao4" || resposta.isEmpty())
        return;
      for (const nfe::TProtocolo &p : nfe::LerRetorno(resposta).protNFe)
        if (p.cStat == 100)
          fAutorizadas.insert(p.chNFe, p.nProt);
    };
  }
  // Notes issued in contingency still waiting, seen from another station.
  int Pendentes() { return Outra(u"SELECT COUNT(*) FROM movimentacao WHERE tpEmissao = '9' AND xml IS NOT NULL"_s).toInt(); }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    VZ_SKIP_SEM_SCHEMAS();
    f.PrepararFinalizacao();
    SetVersaoProgramaParaTestes(u"4.1.10.192"_s);
    QVERIFY(fCert.Criar(kSenhaPfxVenda, u"MERCADO TESTE:11222333000181"_s));
    QVERIFY(fSefaz.Iniciar(fCert.CertPem(), fCert.ChavePem(), apoionfe::PastaSchemas()));
    fSefaz.Responder([this](const EmuladorSefaz::Requisicao &r) { return Sefaz(r); });
    nfe::SubstituirBaseSefaz(fSefaz.Base());
    QVERIFY(fSmtp.Iniciar());
    for (const QString &s : {
             u"REPLACE INTO ncm (codNcm, descricao, pNacional, pEstadual, pMunicipal) VALUES "
             "('10063021', 'Arroz', 10, 5, 0)"_s,
             u"UPDATE produtos SET ncm = '10063021', codBarras = '7891234567895', codCfop = '5102' "
             "WHERE idProduto = 1"_s,
             u"REPLACE INTO cfops (codCfop, descricao, estoque) VALUES ('5102', 'Venda de mercadoria', 0)"_s,
             u"UPDATE pessoas SET email = 'maria@cliente.com.br' WHERE idPessoa = 10"_s,
             u"INSERT INTO nat_op (idNatOp, descricao, tipo) VALUES (1, 'Venda de mercadoria', 'S') "
             "ON DUPLICATE KEY UPDATE descricao = VALUES(descricao)"_s,
         })
      Executar(f.fCon, s);
    Confirmar(f.fCon);
  }
  void cleanupTestCase()
  {
    nfe::SubstituirBaseSefaz(QString());
    SetVersaoProgramaParaTestes(QString());
    emissaonfe::TEmissorNFe::DeleteInstance();
    f.EncerrarFinalizacao();
  }
  void init()
  {
    f.LimparPagamento();
    fOp = &DialogosRoteiro::Instalar();
    fSefaz.Limpar();
    fSefaz.Responder([this](const EmuladorSefaz::Requisicao &r) { return Sefaz(r); });
    fSefaz.AoResponder = nullptr;
    // Nothing is known of the service when the counter opens.
    emissaonfe::TContingenciaNFCe::RegistrarServico(emissaonfe::TContingenciaNFCe::TServico::Desconhecido);
    fCStatAutorizacao = 100;
    // Each test's notes only: the numbers and the clock repeat from one test to the next.
    QDir(fPastas.filePath(u"Enviadas"_s)).removeRecursively();
    QDir(fPastas.path()).mkpath(u"Enviadas"_s);
    QDir(fPastas.path()).mkpath(u"Retorno"_s);
    TEmpresa &e = Empresa();
    e.CNPJ = u"11222333000181"_s;
    e.RazaoSocial = u"Mercado Teste Ltda"_s;
    e.Logradouro = u"Rua das Acácias"_s;
    e.Numero = u"100"_s;
    e.Bairro = u"Centro"_s;
    e.CodCidade = u"3550308"_s;
    e.Cidade = u"São Paulo"_s;
    e.UF = u"SP"_s;
    e.CEP = u"01001-000"_s;
    e.Tel = u"(11) 3333-4444"_s;
    e.IE = u"110.042.490.114"_s;
    e.CRT = 3;
    e.Ambiente = 2;
    e.IdToken = u"000001"_s;
    e.CSC = u"0123456789ABCDEF0123456789ABCDEF"_s;
    e.Enviadas = fPastas.filePath(u"Enviadas"_s) + u'\\';
    e.Retorno = fPastas.filePath(u"Retorno"_s) + u'\\';
    Config(u"NFCe"_s, u"ativado"_s, u"True"_s);
    Config(u"NFCe"_s, u"natOp"_s, u"1"_s);
    Config(u"NFe"_s, u"EmissorNFe"_s, u"0"_s);
    Config(u"NFe"_s, u"pastaSchemas"_s, apoionfe::PastaSchemas());
    Config(u"NFe"_s, u"TipoCertificado"_s, u"0"_s);
    Config(u"NFe"_s, u"CaminhoCertificado"_s, fCert.Pfx());
    Config(u"NFe"_s, u"SenhaCertificado"_s, kSenhaPfxVenda);
    // The local SMTP server speaks plain text, which this installation allows.
    QFile ini(PastaPrograma() + u"vz-instalacao.ini"_s);
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[Email]\nPermitirSemTls=1\n");
    ini.close();
    Config(u"Email"_s, u"ServidorSMTP"_s, u"127.0.0.1"_s);
    Config(u"Email"_s, u"PortaEmail"_s, QString::number(fSmtp.Porta()));
    Config(u"Email"_s, u"UsuarioEmail"_s, fSmtp.Configuracao().usuario);
    Config(u"Email"_s, u"SenhaEmail"_s, fSmtp.Configuracao().senha);
    Config(u"Email"_s, u"EmailRemetente"_s, u"nfce@mercado.com.br"_s);
    Config(u"Email"_s, u"NomeRemetente"_s, u"Mercado Teste"_s);
    fSmtp.Configurar([](ServidorSmtpTeste::Config &c) { c.recusarDestinatarios.clear(); });
    emissaonfe::TEmissorNFe::DeleteInstance();
  }
  void cleanup()
  {
    DialogosRoteiro::Desinstalar();
    Executar(f.fCon, u"DELETE FROM configuracoes WHERE grupo IN ('NFE', 'NFCE', 'EMAIL')"_s);
    Confirmar(f.fCon);
    // Every request met the official schema, with valid signatures and the client certificate.
    for (const auto &q : fSefaz.Requisicoes) {
      QVERIFY2(q.erroSchema.isEmpty(), qPrintable(q.servico + u": "_s + q.erroSchema));
      QVERIFY2(q.erroAssinatura.isEmpty(), qPrintable(q.servico + u": "_s + q.erroAssinatura));
      QVERIFY(q.certificadoCliente);
    }
  }

  void autorizada_data()
  {
    QTest::addColumn<int>("cStat");
    QTest::addColumn<QStringList>("servicos");
    QTest::addColumn<bool>("emailRecusado");
    QTest::addColumn<QString>("cnpj");
    // A new installation: the company names no folder for the notes it sends and receives.
    QTest::addColumn<bool>("semPastas");
    const QString numeros = u"11222333000181"_s;
    QTest::newRow("autorizada") << 100 << QStringList{u"NFeAutorizacao4"_s} << false << numeros << false;
    QTest::newRow("duplicidade consultada e autorizada")
        << 204 << QStringList{u"NFeAutorizacao4"_s, u"NFeConsultaProtocolo4"_s} << false << numeros << false;
    QTest::newRow("autorizada, e-mail recusado pelo servidor")
        << 100 << QStringList{u"NFeAutorizacao4"_s} << true << numeros << false;
    QTest::newRow("empresa de CNPJ com letras") << 100 << QStringList{u"NFeAutorizacao4"_s} << false
                                                << u"12ABC34501DE35"_s << false;
    QTest::newRow("instalação nova, sem pastas") << 100 << QStringList{u"NFeAutorizacao4"_s} << false << numeros << true;
  }
  void autorizada()
  {
    QFETCH(int, cStat);
    QFETCH(QStringList, servicos);
    QFETCH(bool, emailRecusado);
    QFETCH(QString, cnpj);
    QFETCH(bool, semPastas);
    fCStatAutorizacao = cStat;
    Empresa().CNPJ = cnpj;
    if (semPastas) {
      Empresa().Enviadas.clear();
      Empresa().Retorno.clear();
    }
    if (emailRecusado)
      fSmtp.Configurar([](ServidorSmtpTeste::Config &c) { c.recusarDestinatarios = {u"maria@cliente.com.br"_s}; });
    const int sessoesAntes = int(fSmtp.Sessoes().size());

    const int novas = Finalizar();

    const QStringList caixas = fOp->Textos({u"Mensagem"_s});
    QVERIFY2(Servicos() == servicos, qPrintable(Servicos().join(u',') + u" | "_s + caixas.join(u" | "_s)));
    QCOMPARE(novas, 1);
    QCOMPARE(Outra(u"SELECT status FROM vendas"_s), u"F"_s);
    // Issued: the key SEFAZ authorised and the note's number, seen from another station.
    const QString mov = Outra(u"SELECT stMov, tpNota, chaveNFe, numNF FROM movimentacao"_s);
    QVERIFY2(!fChave.isEmpty(), qPrintable(caixas.join(u" | "_s)));
    QCOMPARE(mov, u"E:NFCe:"_s + fChave + u':' + QString::number(fChave.mid(25, 9).toInt()));
    QCOMPARE(fChave.mid(6, 14), cnpj);
    // Kept in the sent folder: the company's, or the program folder's own on a new installation.
    const QString pastaEnviadas = semPastas ? PastaPrograma() + u"NFe/Enviadas"_s : fPastas.filePath(u"Enviadas"_s);
    QDirIterator guardada(pastaEnviadas, {fChave + u"-nfe.xml"_s}, QDir::Files, QDirIterator::Subdirectories);
    QVERIFY2(guardada.hasNext(), qPrintable(pastaEnviadas));
    QCOMPARE(nfe::ValidarSchema(ArquivoLido(guardada.next()), apoionfe::PastaSchemas()), QString());
    // The authorised XML went to the customer's address, once.
    const QList<ServidorSmtpTeste::Sessao> sessoes = fSmtp.Sessoes().mid(sessoesAntes);
    QCOMPARE(sessoes.size(), 1);
    if (emailRecusado) {
      QCOMPARE(caixas.last(), u"Não foi possível enviar o arquivo XML por email.\r"
                              "Verifique suas configurações para envio de emails."_s);
    } else {
      QCOMPARE(sessoes.first().para, QList<QByteArray>{"<maria@cliente.com.br>"});
      QVERIFY(sessoes.first().mensagem.contains((fChave + u"-nfe.xml"_s).toUtf8()));
      QVERIFY(!caixas.contains(u"Não foi possível enviar o arquivo XML por email.\r"
                               "Verifique suas configurações para envio de emails."_s));
    }
    // No password travels to SEFAZ.
    QVERIFY(!fSefaz.Captura.contains(kSenhaPfxVenda.toUtf8()));
  }

  // SEFAZ out of reach, or the shop's choice of off-line emission: the sale closes with its NFC-e
  // issued in contingency (tpEmis 9 in the key and the note, with the moment and the reason),
  // signed and valid, kept for sending; no box, no e-mail of a note not yet authorised.
  void emContingencia_data()
  {
    QTest::addColumn<bool>("escolhida");
    QTest::newRow("SEFAZ sem resposta") << false;
    QTest::newRow("emissão off-line escolhida") << true;
  }
  void emContingencia()
  {
    QFETCH(bool, escolhida);
    const qsizetype sessoesAntes = fSmtp.Sessoes().size();
    const QString chave = VenderEmContingencia(escolhida);
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(Servicos(), QStringList());
    // The operator met the payment's questions only.
    QCOMPARE(fOp->Textos({u"Mensagem"_s}), (QStringList{u"Deseja pagar?"_s, u"Deseja Imprimir o comprovante?"_s}));
    QCOMPARE(Outra(u"SELECT status FROM vendas"_s), u"F"_s);
    QCOMPARE(chave.mid(34, 1), u"9"_s);
    const QString xml = ArquivoDaNota(chave);
    QVERIFY2(!xml.isEmpty(), qPrintable(chave));
    const nfe::TNFe n = nfe::LerNFe(xml).nfe;
    QCOMPARE(n.ide.tpEmis, 9);
    QVERIFY(n.ide.dhCont.isValid());
    // The reason the settings give by default, without accents as the document carries them.
    QCOMPARE(n.ide.xJust, u"SEFAZ indisponivel"_s);
    const QString erroSchema = nfe::ValidarSchema(xml, apoionfe::PastaSchemas());
    QVERIFY2(erroSchema.isEmpty(), qPrintable(erroSchema));
    QString erro;
    QVERIFY2(nfe::VerificarAssinaturas(xml, &erro), qPrintable(erro));
    // The off-line QR code carries the digest of the note as signed.
    QVERIFY2(n.qrCode.contains(chave + u"|2|2|"_s), qPrintable(n.qrCode));
    QVERIFY(n.qrCode.contains(u'|' + QString::fromLatin1(nfe::DigestValue(xml).toLatin1().toHex()) + u'|'));
    QCOMPARE(Outra(u"SELECT xml IS NOT NULL FROM movimentacao"_s), u"1"_s);
    QCOMPARE(fSmtp.Sessoes().size(), sessoesAntes);
  }

  // The authority answers again: the counter's routine sends the waiting note once, as it was
  // signed. Authorised, its protocol is stored; refused, the operator reads why in a notice that
  // closes by itself and the note goes back to be corrected and issued again.
  void enviadaQuandoVolta_data()
  {
    QTest::addColumn<int>("cStat");
    QTest::addColumn<QString>("situacao");
    QTest::newRow("autorizada") << 100 << u"E:1"_s;
    QTest::newRow("rejeitada") << 539 << u"M:1"_s;
  }
  void enviadaQuandoVolta()
  {
    QFETCH(int, cStat);
    QFETCH(QString, situacao);
    const QString chave = VenderEmContingencia(false);
    QVERIFY(!QTest::currentTestFailed());
    const QString assinada = ArquivoDaNota(chave);
    fCStatAutorizacao = cStat;
    fOp->Limpar();
    TFuncoesAdmBalcao adm(f.fCon, u"Venda Balcão"_s);
    adm.ObterEmissorNFe = [this] { return Emissor(); };
    // The service's status first, asked without waiting; the note goes at the next call.
    QVERIFY(!adm.EnviarContingencia());
    QTRY_COMPARE(emissaonfe::TContingenciaNFCe::Servico(), emissaonfe::TContingenciaNFCe::TServico::EmOperacao);
    QCOMPARE(adm.EnviarContingencia(), cStat == 100);
    QCOMPARE(Servicos(), (QStringList{u"NFeStatusServico4"_s, u"NFeAutorizacao4"_s}));
    QCOMPARE(fChave, chave);
    QCOMPARE(fDigest, nfe::DigestValue(assinada));
    QCOMPARE(Outra(u"SELECT stMov, xml IS NULL FROM movimentacao"_s), situacao);
    QCOMPARE(fOp->Textos({u"Mensagem"_s}), QStringList());
    const QStringList avisos = fOp->Textos({u"MensagemTempo"_s});
    if (cStat == 100) {
      QCOMPARE(avisos, QStringList());
      QCOMPARE(nfe::ValorXML(ArquivoDaNota(chave), u"nProt"_s), u"135260000000777"_s);
    } else {
      QCOMPARE(avisos.size(), 1);
      QVERIFY2(avisos.first().startsWith(u"A NFC-e nº %1, emitida em contingência, foi rejeitada pela SEFAZ: 539 - "_s
                                             .arg(chave.mid(25, 9).toInt())),
               qPrintable(avisos.first()));
    }
    // Nothing is left waiting: a second pass asks nothing of SEFAZ.
    fSefaz.Limpar();
    QVERIFY(!adm.EnviarContingencia());
    QCOMPARE(Servicos(), QStringList());
  }

  // The network fails while the counter sells: nothing listens, the peer never answers, or the
  // answers are lost after the authority acted. The first sale waits the time-out once; the next
  // goes out in contingency at once; the counter's check finds the service back without holding
  // anyone, and the waiting notes go. Each sale ends with exactly one authorised NFC-e, the one
  // the database holds and the sent folder keeps with its protocol.
  void umaNotaPorVendaSemRede_data()
  {
    QTest::addColumn<int>("rede");
    QTest::addColumn<int>("autorizadasNoAr");
    QTest::newRow("porta fechada") << 0 << 0;
    QTest::newRow("par que nunca responde") << 1 << 0;
    QTest::newRow("respostas perdidas depois de o autorizador agir") << 2 << 1;
    QTest::newRow("só a resposta da autorização perdida") << 3 << 3;
  }
  void umaNotaPorVendaSemRede()
  {
    QFETCH(int, rede);
    QFETCH(int, autorizadasNoAr);
    AutorizadorPelasRegras();
    const int tempoLimite = 2000;
    Config(u"NFe"_s, u"TimeOut"_s, QString::number(tempoLimite));
    // Only this life's sales wait for the authority.
    const QString antes = Outra(u"SELECT COALESCE(MAX(idMovimentacao), 0) FROM movimentacao"_s);
    Executar(f.fCon, u"UPDATE movimentacao SET xml = NULL"_s);
    Confirmar(f.fCon);
    TFuncoesAdmBalcao adm(f.fCon, u"Venda Balcão"_s);
    adm.ObterEmissorNFe = [this] { return Emissor(); };
    // The counter opens with the service in operation.
    adm.VerificarServicoNFe();
    QTRY_COMPARE(fSefaz.Requisicoes.size(), 1);

    redefalha::ParMudo mudo;
    redefalha::RelePerdeResposta rele;
    QVERIFY(mudo.Iniciar());
    QVERIFY(rele.Iniciar(fSefaz.Porta()));
    rele.perder = rede == 3 ? 1 : -1;
    const quint16 porta = rede == 0 ? redefalha::PortaFechada() : rede == 1 ? mudo.Porta() : rele.Porta();
    nfe::SubstituirBaseSefaz(u"https://127.0.0.1:%1"_s.arg(porta));
    const auto voltar = qScopeGuard([this] { nfe::SubstituirBaseSefaz(fSefaz.Base()); });
    QList<qint64> esperas;
    for (int venda = 0; venda < 3; ++venda) {
      QElapsedTimer relogio;
      relogio.start();
      QCOMPARE(Finalizar(), 1);
      esperas << relogio.elapsed();
    }
    qInfo("esperas das vendas (ms), tempo limite %d ms: %s", tempoLimite,
          qPrintable(QString::number(esperas[0]) + u", "_s + QString::number(esperas[1]) + u", "_s + QString::number(esperas[2])));
    // Only the first sale of the outage may wait the time-out.
    QVERIFY2(esperas[1] < tempoLimite / 2 && esperas[2] < tempoLimite / 2, qPrintable(QString::number(esperas[1])));
    if (rede == 2)
      QVERIFY(rele.perdidas >= 1);
    QCOMPARE(fAutorizadas.size(), autorizadasNoAr);

    // The network is back: the counter's routine, as its timer calls it between sales.
    nfe::SubstituirBaseSefaz(fSefaz.Base());
    fOp->Limpar();
    QTRY_VERIFY_WITH_TIMEOUT((adm.EnviarContingencia(), Pendentes() == 0), 30000);
    QCOMPARE(fOp->Textos({u"MensagemTempo"_s}), QStringList());

    // One authorised note per sale: the stand-in's record and the database agree.
    const QStringList movimentos = Outra(u"SELECT numNF, chaveNFe, stMov, xml IS NULL FROM movimentacao WHERE idMovimentacao > "_s + antes +
                                             u" ORDER BY numNF"_s)
                                       .split(u'|', Qt::SkipEmptyParts);
    QCOMPARE(movimentos.size(), 3);
    QMap<int, QStringList> porNumero;
    for (auto a = fAutorizadas.cbegin(); a != fAutorizadas.cend(); ++a)
      porNumero[a.key().mid(25, 9).toInt()] << a.key();
    QCOMPARE(porNumero.size(), 3);
    for (const QString &m : movimentos) {
      const QStringList c = m.split(u':');
      QCOMPARE(c.size(), 4);
      QCOMPARE(porNumero.value(c[0].toInt()), QStringList{c[1]});
      QCOMPARE(c.mid(2).join(u':'), u"E:1"_s);
      const QString guardada = ArquivoDaNota(c[1]);
      QCOMPARE(nfe::ValorXML(guardada, u"nProt"_s), fAutorizadas.value(c[1]));
      QCOMPARE(nfe::ValidarSchema(guardada, apoionfe::PastaSchemas()), QString());
    }
  }

  // The counter opens while the network is down: its check of the service holds nobody, a notice
  // that closes by itself tells of the failure, and the first sale goes out in contingency at once.
  void aberturaSemRede_data()
  {
    QTest::addColumn<bool>("mudo");
    QTest::newRow("par que nunca responde") << true;
    QTest::newRow("porta fechada") << false;
  }
  void aberturaSemRede()
  {
    QFETCH(bool, mudo);
    const int tempoLimite = 2000;
    Config(u"NFe"_s, u"TimeOut"_s, QString::number(tempoLimite));
    redefalha::ParMudo par;
    QVERIFY(par.Iniciar());
    nfe::SubstituirBaseSefaz(u"https://127.0.0.1:%1"_s.arg(mudo ? par.Porta() : redefalha::PortaFechada()));
    const auto voltar = qScopeGuard([this] { nfe::SubstituirBaseSefaz(fSefaz.Base()); });
    TFuncoesAdmBalcao adm(f.fCon, u"Venda Balcão"_s);
    adm.ObterEmissorNFe = [this] { return Emissor(); };
    QElapsedTimer relogio;
    relogio.start();
    adm.VerificarServicoNFe();
    const qint64 abertura = relogio.elapsed();
    QVERIFY2(abertura < tempoLimite / 2, qPrintable(QString::number(abertura)));
    QTRY_COMPARE_WITH_TIMEOUT(fOp->Textos({u"MensagemTempo"_s, u"Mensagem"_s}).size(), 1, 3 * tempoLimite);
    QVERIFY(fOp->Textos({u"MensagemTempo"_s}).value(0).startsWith(u"Erro ao verificar comunicação com o servidor da Sefaz.\r"_s));
    const int conexoes = par.Conexoes();
    relogio.restart();
    QCOMPARE(Finalizar(), 1);
    QVERIFY2(relogio.elapsed() < tempoLimite / 2, qPrintable(QString::number(relogio.elapsed())));
    QCOMPARE(par.Conexoes(), conexoes);
    QCOMPARE(Outra(u"SELECT tpEmissao FROM movimentacao ORDER BY idMovimentacao DESC LIMIT 1"_s), u"9"_s);
  }

  // Opening the counter asks the status of the NFC-e authoriser of the shop's state.
  void servicoDaLojaAoAbrir_data()
  {
    QTest::addColumn<QString>("uf");
    QTest::addColumn<QString>("cidade");
    QTest::addColumn<QString>("host");
    QTest::newRow("SP") << u"SP"_s << u"3550308"_s << u"homologacao.nfce.fazenda.sp.gov.br"_s;
    QTest::newRow("PB, no serviço compartilhado") << u"PB"_s << u"2507507"_s << u"nfce-homologacao.svrs.rs.gov.br"_s;
  }
  void servicoDaLojaAoAbrir()
  {
    QFETCH(QString, uf);
    QFETCH(QString, cidade);
    QFETCH(QString, host);
    Empresa().UF = uf;
    Empresa().CodCidade = cidade;
    QVERIFY(Emissor());
    // The real addresses, each request carried to the emulator by a transport that notes them.
    auto *gravador = new TransporteAoEmulador(fSefaz.Base());
    Emissor()->GetACBrNFe().SetTransporte(std::unique_ptr<nfe::ITransporteSefaz>(gravador));
    nfe::SubstituirBaseSefaz(QString());
    const auto voltar = qScopeGuard([this] {
      nfe::SubstituirBaseSefaz(fSefaz.Base());
      emissaonfe::TEmissorNFe::Instancia()->GetACBrNFe().SetTransporte(std::make_unique<nfe::TTransporteHttps>());
    });
    TFuncoesAdmBalcao adm(f.fCon, u"Venda Balcão"_s);
    adm.VerificarServicoNFe();
    QCOMPARE(Servicos(), QStringList{u"NFeStatusServico4"_s});
    QCOMPARE(gravador->urls.size(), 1);
    QCOMPARE(QUrl(gravador->urls.first()).host(), host);
    QCOMPARE(fOp->Textos({u"Mensagem"_s}), QStringList());
  }
};

VZ_TEST(TestEmissaoNFCe)
#include "tst_EmissaoNFCe.moc"
