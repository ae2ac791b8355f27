#include "platform/nfe/AutorizadorLocal.h"

#include "core/Clock.h"
#include "platform/nfe/AssinaturaNFe.h"
#include "platform/nfe/ClienteSefaz.h"
#include "platform/nfe/EscritorNFe.h"
#include "platform/nfe/LeitorNFe.h"
#include "platform/nfe/SchemaNFe.h"

#include <QFile>
#include <QSaveFile>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTimer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <memory>
#include <utility>
#include <zlib.h>

namespace nfe {

namespace {

const QString kVerAplicAutorizador = QStringLiteral("ZELM-AUTORIZADOR-1.0");

// The authority answers in its own offset (Brasília, -03:00), whatever the machine's zone: the
// layouts admit only the offsets of Brazil.
QDateTime AgoraAutorizador()
{
  return vz::Now().toOffsetFromUtc(-3 * 3600);
}

QByteArray LerArquivoAutorizador(const QString &arquivo)
{
  QFile f(arquivo);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The request root each service takes and the root of its reply.
struct TRaizesServico
{
  QString pedido, retorno;
};

TRaizesServico RaizesServico(const QString &servico)
{
  static const QHash<QString, TRaizesServico> raizes = {
      {QStringLiteral("NFeAutorizacao4"), {QStringLiteral("enviNFe"), QStringLiteral("retEnviNFe")}},
      {QStringLiteral("NFeRetAutorizacao4"), {QStringLiteral("consReciNFe"), QStringLiteral("retConsReciNFe")}},
      {QStringLiteral("NFeConsultaProtocolo4"), {QStringLiteral("consSitNFe"), QStringLiteral("retConsSitNFe")}},
      {QStringLiteral("NFeStatusServico4"), {QStringLiteral("consStatServ"), QStringLiteral("retConsStatServ")}},
      {QStringLiteral("NFeInutilizacao4"), {QStringLiteral("inutNFe"), QStringLiteral("retInutNFe")}},
      {QStringLiteral("NFeRecepcaoEvento4"), {QStringLiteral("envEvento"), QStringLiteral("retEnvEvento")}},
      {QStringLiteral("NFeDistribuicaoDFe"), {QStringLiteral("distDFeInt"), QStringLiteral("retDistDFeInt")}}};
  return raizes.value(servico);
}

// Fields of an access key: cUF, AAMM, CNPJ (14), model, series, number, ...
struct TCamposChave
{
  QString cnpj;
  int modelo = 0, serie = 0, numero = 0;
};

TCamposChave CamposDaChave(const QString &chave)
{
  TCamposChave c;
  if (chave.size() != 44)
    return c;
  c.cnpj = chave.mid(6, 14);
  c.modelo = chave.mid(20, 2).toInt();
  c.serie = chave.mid(22, 3).toInt();
  c.numero = chave.mid(25, 9).toInt();
  return c;
}

// The distribution reply: its status and, when given, one document (a procNFe) as NSU 1.
QString RetornoDistribuicao(int cStat, const QString &xMotivo, const QString &documento = QString())
{
  const QString nsu = documento.isEmpty() ? QStringLiteral("000000000000000") : QStringLiteral("000000000000001");
  QString s;
  QXmlStreamWriter w(&s);
  w.writeStartElement(QStringLiteral("retDistDFeInt"));
  w.writeDefaultNamespace(kNamespaceNFe);
  w.writeAttribute(QStringLiteral("versao"), QStringLiteral("1.01"));
  w.writeTextElement(QStringLiteral("tpAmb"), QStringLiteral("2"));
  w.writeTextElement(QStringLiteral("verAplic"), kVerAplicAutorizador);
  w.writeTextElement(QStringLiteral("cStat"), QString::number(cStat));
  w.writeTextElement(QStringLiteral("xMotivo"), xMotivo);
  w.writeTextElement(QStringLiteral("dhResp"), DataHoraUTC(AgoraAutorizador()));
  w.writeTextElement(QStringLiteral("ultNSU"), nsu);
  w.writeTextElement(QStringLiteral("maxNSU"), nsu);
  if (!documento.isEmpty()) {
    w.writeStartElement(QStringLiteral("loteDistDFeInt"));
    w.writeStartElement(QStringLiteral("docZip"));
    w.writeAttribute(QStringLiteral("NSU"), nsu);
    w.writeAttribute(QStringLiteral("schema"), QStringLiteral("procNFe_v4.00.xsd"));
    w.writeCharacters(CompactarDocZip(documento));
    w.writeEndElement();
    w.writeEndElement();
  }
  w.writeEndElement();
  return s;
}

QString EnvelopeResposta(const QString &servico, const QString &retorno)
{
  // A script may answer a whole envelope of its own (an older service's reply).
  if (retorno.contains(QStringLiteral(":Envelope")))
    return retorno;
  return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
                        "<soap:Body><nfeResultMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/") +
         servico + QStringLiteral("\">") + retorno + QStringLiteral("</nfeResultMsg></soap:Body></soap:Envelope>");
}

// The service a request's path names ("NFeAutorizacao4", ...), the longest that matches.
QString ServicoDoCaminho(const QByteArray &linhaPedido)
{
  const QList<QByteArray> partes = linhaPedido.split(' ');
  const QString caminho = partes.size() > 1 ? QString::fromLatin1(partes[1]) : QString();
  QString servico;
  for (const char *s : {"NFeAutorizacao4", "NFeRetAutorizacao4", "NFeConsultaProtocolo4", "NFeStatusServico4",
                        "NFeInutilizacao4", "NFeRecepcaoEvento4", "NFeDistribuicaoDFe"})
    if (caminho.contains(QLatin1String(s), Qt::CaseInsensitive) && QLatin1String(s).size() > servico.size())
      servico = QLatin1String(s);
  return servico;
}

// The root of a message and the text of its leaf elements (the first of each name), in one pass
// that stops at the depth limit; false when the message goes deeper.
bool LerValores(const QString &mensagem, int profundidadeMaxima, QString &raiz, QHash<QString, QString> &valores)
{
  QXmlStreamReader x(mensagem);
  int profundidade = 0;
  bool folha = false;
  QString texto;
  while (!x.atEnd()) {
    switch (x.readNext()) {
    case QXmlStreamReader::StartElement:
      if (++profundidade > profundidadeMaxima)
        return false;
      if (profundidade == 1)
        raiz = x.name().toString();
      folha = true;
      texto.clear();
      break;
    case QXmlStreamReader::Characters:
      if (folha)
        texto += x.text();
      break;
    case QXmlStreamReader::EndElement:
      --profundidade;
      if (folha && !valores.contains(x.name().toString()))
        valores.insert(x.name().toString(), texto);
      folha = false;
      break;
    default:
      break;
    }
  }
  return true;
}

// One HTTP request as it arrives: the header's end is looked for only in what came since the last
// look, and the body is taken only up to its declared length, within the limits.
struct TPedidoHttp
{
  enum TEstado { Incompleto, Completo, CabecalhoGrande, CorpoGrande };
  QByteArray dados, linha;
  qsizetype fimCabecalho = -1, tamanho = 0, procurado = 0;
  bool respondido = false;

  TEstado Ler(qsizetype maximoCabecalho, qsizetype maximoCorpo)
  {
    if (fimCabecalho < 0) {
      const qsizetype fim = dados.indexOf("\r\n\r\n", qMax<qsizetype>(0, procurado - 3));
      procurado = dados.size();
      if (fim < 0)
        return dados.size() > maximoCabecalho ? CabecalhoGrande : Incompleto;
      if (fim > maximoCabecalho)
        return CabecalhoGrande;
      fimCabecalho = fim + 4;
      const QList<QByteArray> linhas = dados.left(fim).split('\n');
      linha = linhas.value(0).trimmed();
      for (const QByteArray &l : linhas)
        if (l.toLower().startsWith("content-length:"))
          tamanho = l.mid(15).trimmed().toLongLong();
      if (tamanho < 0 || tamanho > maximoCorpo)
        return CorpoGrande;
    }
    return dados.size() - fimCabecalho >= tamanho ? Completo : Incompleto;
  }
  QByteArray Corpo() const { return dados.mid(fimCabecalho, tamanho); }
};

} // namespace

TAutorizadorLocal::TAutorizadorLocal(QObject *parent) : QObject(parent)
{
  // Protocol numbers of one run differ from those of the runs before.
  fSequencia = QDateTime::currentMSecsSinceEpoch() % 10000000000LL;
}

TAutorizadorLocal::~TAutorizadorLocal() = default;

bool TAutorizadorLocal::Iniciar(const QString &certificadoPem, const QString &chavePem, const QString &pastaSchemas,
                                quint16 porta)
{
  fPastaSchemas = pastaSchemas;
  const QSslCertificate cert(LerArquivoAutorizador(certificadoPem), QSsl::Pem);
  const QSslKey chave(LerArquivoAutorizador(chavePem), QSsl::Rsa, QSsl::Pem);
  if (cert.isNull() || chave.isNull()) {
    fErro = QStringLiteral("Certificado ou chave do autorizador ilegível: ") + certificadoPem;
    return false;
  }
  QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
  ssl.setLocalCertificate(cert);
  ssl.setPrivateKey(chave);
  ssl.setProtocol(QSsl::TlsV1_2OrLater);
  // The client certificate is asked for and recorded, as the authority asks for the company's.
  ssl.setPeerVerifyMode(QSslSocket::QueryPeer);
  fServidor = new QSslServer(this);
  fServidor->setSslConfiguration(ssl);
  connect(fServidor, &QTcpServer::pendingConnectionAvailable, this, [this] {
    while (QTcpSocket *s = fServidor->nextPendingConnection())
      Atender(qobject_cast<QSslSocket *>(s));
  });
  if (!fServidor->listen(QHostAddress::LocalHost, porta)) {
    fErro = fServidor->errorString();
    return false;
  }
  fPorta = fServidor->serverPort();
  return true;
}

void TAutorizadorLocal::Parar()
{
  if (fServidor)
    fServidor->close();
}

bool TAutorizadorLocal::Retomar()
{
  return fServidor && (fServidor->isListening() || fServidor->listen(QHostAddress::LocalHost, fPorta));
}

bool TAutorizadorLocal::NoAr() const
{
  return fServidor && fServidor->isListening();
}

QString TAutorizadorLocal::Base() const
{
  return QStringLiteral("https://127.0.0.1:%1").arg(fPorta);
}

void TAutorizadorLocal::Atender(QSslSocket *socket)
{
  if (!socket)
    return;
  // Idle clients never keep another out: past the limit the oldest connection goes.
  while (fConexoes.size() >= qMax(1, MaximoConexoes)) {
    QSslSocket *antiga = fConexoes.takeFirst();
    antiga->abort();
    antiga->deleteLater();
  }
  fConexoes.append(socket);
  connect(socket, &QObject::destroyed, this, [this, socket] { fConexoes.removeOne(socket); });
  auto *prazo = new QTimer(socket);
  prazo->setSingleShot(true);
  connect(prazo, &QTimer::timeout, socket, [socket] {
    socket->abort();
    socket->deleteLater();
  });
  prazo->start(PrazoPedidoMs);
  auto pedido = std::make_shared<TPedidoHttp>();
  connect(socket, &QIODevice::readyRead, this, [this, socket, pedido] {
    if (pedido->respondido) {
      socket->readAll();
      return;
    }
    pedido->dados.append(socket->readAll());
    QByteArray resposta;
    bool fechar = true;
    switch (pedido->Ler(TamanhoMaximoCabecalho, TamanhoMaximoCorpo)) {
    case TPedidoHttp::Incompleto:
      return;
    case TPedidoHttp::CabecalhoGrande:
      resposta = "HTTP/1.1 431 Request Header Fields Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
      fechar = false;
      break;
    case TPedidoHttp::CorpoGrande: {
      // Refused before its body is read: the authority's answer to a message over its limit.
      Requisicao r;
      r.servico = ServicoDoCaminho(pedido->linha);
      r.erroSchema = QStringLiteral("Mensagem maior que o limite.");
      TRetorno ret;
      ret.tpAmb = 2;
      ret.verAplic = kVerAplicAutorizador;
      ret.dhRecbto = AgoraAutorizador();
      resposta = Responder(r, Recusa(r, ret, 214, QStringLiteral("Rejeicao: Tamanho da mensagem excedeu o limite estabelecido")));
      fechar = false;
      break;
    }
    case TPedidoHttp::Completo:
      if (GuardarRequisicoes)
        Captura += pedido->dados;
      resposta = Processar(pedido->linha, pedido->Corpo(), !socket->peerCertificate().isNull());
      break;
    }
    // A request refused before its end is answered and the rest of it read and dropped, so the
    // client reads the answer before the connection goes (closed with unread data, it would be
    // reset); the time limit still runs, and cuts a client that neither stops nor reads.
    pedido->respondido = true;
    pedido->dados.clear();
    socket->write(resposta);
    if (fechar)
      socket->disconnectFromHost();
  });
  connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
}

QByteArray TAutorizadorLocal::Processar(const QByteArray &linhaPedido, const QByteArray &corpo, bool certificadoCliente)
{
  Requisicao r;
  r.servico = ServicoDoCaminho(linhaPedido);
  r.mensagem = MensagemDaRequisicao(corpo);
  r.certificadoCliente = certificadoCliente;
  // One pass reads the root and the values and bounds the depth; only a message within it goes on
  // to the schema and the signatures.
  if (!LerValores(r.mensagem, ProfundidadeMaxima, r.raiz, r.valores))
    r.erroSchema = QStringLiteral("Mensagem com mais de %1 níveis.").arg(ProfundidadeMaxima);
  else {
    r.erroSchema = ValidarSchema(r.mensagem, fPastaSchemas);
    if (r.raiz == u"enviNFe" || r.raiz == u"envEvento" || r.raiz == u"inutNFe")
      VerificarAssinaturas(r.mensagem, &r.erroAssinatura);
  }
  if (GuardarRequisicoes)
    Requisicoes.append(r);

  // A script or a request that cannot be read answers nothing rather than throw through Qt's event loop.
  QString retorno;
  try {
    retorno = fRoteiro ? fRoteiro(r) : RespostaPadrao(r);
  } catch (const std::exception &e) {
    if (GuardarRequisicoes)
      Requisicoes.last().erroSchema += QStringLiteral("\nRoteiro: ") + QString::fromUtf8(e.what());
  }
  return Responder(r, retorno);
}

QByteArray TAutorizadorLocal::Responder(const Requisicao &r, const QString &retorno)
{
  if (AoResponder)
    AoResponder(r, retorno);
  const QByteArray corpo = EnvelopeResposta(r.servico, retorno).toUtf8();
  return "HTTP/1.1 200 OK\r\nContent-Type: application/soap+xml; charset=utf-8\r\nContent-Length: " +
         QByteArray::number(corpo.size()) + "\r\nConnection: close\r\n\r\n" + corpo;
}

QString TAutorizadorLocal::Recusa(const Requisicao &r, TRetorno ret, int cStat, const QString &xMotivo) const
{
  const QString raizRetorno = RaizesServico(r.servico).retorno;
  if (raizRetorno.isEmpty())
    return QString();
  ret.cStat = cStat;
  ret.xMotivo = xMotivo;
  if (raizRetorno == u"retDistDFeInt")
    return RetornoDistribuicao(cStat, xMotivo);
  return EscreverRetorno(raizRetorno, ret);
}

QString TAutorizadorLocal::RespostaPadrao(const Requisicao &r)
{
  const TRaizesServico raizes = RaizesServico(r.servico);
  const QString &raizRetorno = raizes.retorno;
  if (raizRetorno.isEmpty())
    return QString();
  TRetorno ret;
  ret.tpAmb = 2;
  ret.verAplic = kVerAplicAutorizador;
  ret.cUF = r.Valor(QStringLiteral("cUF")).toInt();
  if (ret.cUF == 0)
    ret.cUF = r.Valor(QStringLiteral("cOrgao")).toInt();
  if (ret.cUF == 0)
    ret.cUF = r.Valor(QStringLiteral("chNFe")).left(2).toInt();
  ret.dhRecbto = AgoraAutorizador();
  auto recusa = [&](int cStat, const QString &xMotivo) { return Recusa(r, ret, cStat, xMotivo); };
  if (!r.certificadoCliente)
    return recusa(280, QStringLiteral("Rejeicao: Certificado Transmissor invalido"));
  if (!r.erroSchema.isEmpty() || r.raiz != raizes.pedido)
    return recusa(215, QStringLiteral("Rejeicao: Falha no schema XML"));
  if (!r.erroAssinatura.isEmpty())
    return recusa(297, QStringLiteral("Rejeicao: Assinatura difere do calculado"));
  // Only the homologation environment: nothing it answers has fiscal value.
  if (r.Valor(QStringLiteral("tpAmb")) != u"2")
    return recusa(252, QStringLiteral("Rejeicao: Ambiente informado diverge do Ambiente de recebimento"));

  if (r.servico == u"NFeStatusServico4") {
    ret.cStat = 107;
    ret.xMotivo = QStringLiteral("Servico em Operacao");
    return EscreverRetorno(raizRetorno, ret);
  }
  if (r.servico == u"NFeAutorizacao4")
    return Autorizacao(r, ret);
  if (r.servico == u"NFeRetAutorizacao4")
    return RetAutorizacao(r, ret);
  if (r.servico == u"NFeConsultaProtocolo4")
    return ConsultaProtocolo(r, ret);
  if (r.servico == u"NFeRecepcaoEvento4")
    return Evento(r, ret);
  if (r.servico == u"NFeInutilizacao4")
    return Inutilizacao(r, ret);
  return Distribuicao(r);
}

void TAutorizadorLocal::EsquecerDocumentos()
{
  fNotas.clear();
  fLotes.clear();
  fInutilizadas.clear();
}

QString TAutorizadorLocal::NovoProtocolo(int cUF)
{
  fSequencia = (fSequencia + 1) % 10000000000LL;
  return QStringLiteral("1") + QString::number(cUF).rightJustified(2, u'0') + vz::Now().toString(QStringLiteral("yy")) +
         QString::number(fSequencia).rightJustified(10, u'0');
}

bool TAutorizadorLocal::NumeroInutilizado(const QString &chave) const
{
  const TCamposChave c = CamposDaChave(chave);
  for (const TFaixaInutilizada &f : fInutilizadas)
    if (f.cnpj == c.cnpj && f.modelo == c.modelo && f.serie == c.serie && c.numero >= f.inicial && c.numero <= f.final)
      return true;
  return false;
}

TProtocolo TAutorizadorLocal::ProtocoloDaNota(const QString &nfeAssinada, int tpAmb)
{
  TProtocolo p;
  p.tpAmb = tpAmb;
  p.verAplic = kVerAplicAutorizador;
  p.dhRecbto = AgoraAutorizador();
  p.digVal = DigestValue(nfeAssinada);
  const TNFe nota = LerNFe(nfeAssinada).nfe;
  p.chNFe = nota.Chave();
  if (fNotas.contains(p.chNFe)) {
    p.cStat = 204;
    p.xMotivo = QStringLiteral("Rejeicao: Duplicidade de NF-e [nProt:%1]").arg(fNotas.value(p.chNFe).protocolo.nProt);
    return p;
  }
  // The same note under another key (another code, date or, for an NF-e, emission type): the
  // authority names the key it holds. An NFC-e's emission type is part of what identifies it, so
  // the off-line twin of an authorised NFC-e is another document.
  const TCamposChave campos = CamposDaChave(p.chNFe);
  for (auto n = fNotas.cbegin(); n != fNotas.cend(); ++n) {
    const TCamposChave outra = CamposDaChave(n.key());
    if (outra.cnpj == campos.cnpj && outra.modelo == campos.modelo && outra.serie == campos.serie &&
        outra.numero == campos.numero && n.key().left(2) == p.chNFe.left(2) &&
        (campos.modelo != 65 || n.key().mid(34, 1) == p.chNFe.mid(34, 1))) {
      p.cStat = 539;
      p.xMotivo = QStringLiteral("Rejeicao: Duplicidade de NF-e com diferenca na Chave de Acesso [chNFe: %1]").arg(n.key());
      return p;
    }
  }
  if (NumeroInutilizado(p.chNFe)) {
    p.cStat = 206;
    p.xMotivo = QStringLiteral("Rejeicao: NF-e ja esta inutilizada na Base de dados da SEFAZ");
    return p;
  }
  if (nota.ide.tpAmb != 2) {
    p.cStat = 252;
    p.xMotivo = QStringLiteral("Rejeicao: Ambiente informado diverge do Ambiente de recebimento");
    return p;
  }
  p.cStat = 100;
  p.xMotivo = QStringLiteral("Autorizado o uso da NF-e");
  p.nProt = NovoProtocolo(p.chNFe.left(2).toInt());
  fNotas.insert(p.chNFe, TNotaAutorizada{nfeAssinada, p, false});
  return p;
}

QString TAutorizadorLocal::Autorizacao(const Requisicao &r, TRetorno ret)
{
  const QStringList notas = ElementosXML(r.mensagem, QStringLiteral("NFe"));
  const bool sincrono = r.Valor(QStringLiteral("indSinc")) == u"1";
  // A lot of one note is answered at once only: the authorities refuse to queue it.
  if (!sincrono && notas.size() == 1) {
    ret.cStat = 452;
    ret.xMotivo = QStringLiteral("Rejeicao: Solicitada resposta assincrona para Lote com somente 1 (uma) NF-e");
    return EscreverRetorno(QStringLiteral("retEnviNFe"), ret);
  }
  QList<TProtocolo> protocolos;
  for (const QString &nota : notas)
    protocolos << ProtocoloDaNota(nota, ret.tpAmb);
  if (sincrono) {
    ret.cStat = 104;
    ret.xMotivo = QStringLiteral("Lote processado");
    ret.protNFe = protocolos;
    return EscreverRetorno(QStringLiteral("retEnviNFe"), ret);
  }
  ret.cStat = 103;
  ret.xMotivo = QStringLiteral("Lote recebido com sucesso");
  ret.nRec = QString::number(ret.cUF).rightJustified(2, u'0') + NovoProtocolo(ret.cUF).right(13);
  fLotes.insert(ret.nRec, protocolos);
  return EscreverRetorno(QStringLiteral("retEnviNFe"), ret);
}

QString TAutorizadorLocal::RetAutorizacao(const Requisicao &r, TRetorno ret)
{
  ret.nRec = r.Valor(QStringLiteral("nRec"));
  if (!fLotes.contains(ret.nRec)) {
    ret.cStat = 106;
    ret.xMotivo = QStringLiteral("Lote nao localizado");
    return EscreverRetorno(QStringLiteral("retConsReciNFe"), ret);
  }
  ret.cStat = 104;
  ret.xMotivo = QStringLiteral("Lote processado");
  ret.protNFe = fLotes.value(ret.nRec);
  return EscreverRetorno(QStringLiteral("retConsReciNFe"), ret);
}

QString TAutorizadorLocal::ConsultaProtocolo(const Requisicao &r, TRetorno ret)
{
  const QString chave = r.Valor(QStringLiteral("chNFe"));
  const auto nota = fNotas.constFind(chave);
  if (nota == fNotas.constEnd()) {
    ret.cStat = 217;
    ret.xMotivo = QStringLiteral("Rejeicao: NF-e nao consta na base de dados da SEFAZ");
    TProtocolo p;
    p.chNFe = chave;
    ret.protNFe = {p};
    return EscreverRetorno(QStringLiteral("retConsSitNFe"), ret);
  }
  ret.cStat = nota->cancelada ? 101 : 100;
  ret.xMotivo = nota->cancelada ? QStringLiteral("Cancelamento de NF-e homologado") : QStringLiteral("Autorizado o uso da NF-e");
  ret.protNFe = {nota->protocolo};
  return EscreverRetorno(QStringLiteral("retConsSitNFe"), ret);
}

QString TAutorizadorLocal::Evento(const Requisicao &r, TRetorno ret)
{
  ret.cStat = 128;
  ret.xMotivo = QStringLiteral("Lote de Evento Processado");
  for (const QString &texto : ElementosXML(r.mensagem, QStringLiteral("evento"))) {
    TEvento ev = LerEvento(texto);
    ev.retEvento.tpAmb = ret.tpAmb;
    ev.retEvento.verAplic = kVerAplicAutorizador;
    ev.retEvento.dhRecbto = AgoraAutorizador();
    ret.cUF = ev.cOrgao;
    const auto nota = fNotas.find(ev.chNFe);
    // The recipient's manifestation is about other companies' notes: the stand-in registers it.
    const bool manifestacao = ev.cOrgao == 91;
    auto registrar = [&](int cStat, const QString &xMotivo) {
      ev.retEvento.cStat = cStat;
      ev.retEvento.xMotivo = xMotivo;
      if (cStat == 135)
        ev.nProtEvento = NovoProtocolo(ev.cOrgao);
    };
    if (manifestacao)
      registrar(135, QStringLiteral("Evento registrado e vinculado a NF-e"));
    else if (nota == fNotas.end())
      registrar(494, QStringLiteral("Rejeicao: Chave de Acesso inexistente"));
    else if (nota->cancelada)
      registrar(ev.tpEvento == TTipoEvento::Cancelamento ? 573 : 218,
                ev.tpEvento == TTipoEvento::Cancelamento ? QStringLiteral("Rejeicao: Duplicidade de evento")
                                                         : QStringLiteral("Rejeicao: NF-e ja esta cancelada na base de dados da SEFAZ"));
    else if (ev.tpEvento == TTipoEvento::Cancelamento && ev.nProt != nota->protocolo.nProt)
      registrar(222, QStringLiteral("Rejeicao: Protocolo de Autorizacao de Uso difere do cadastrado"));
    else {
      registrar(135, QStringLiteral("Evento registrado e vinculado a NF-e"));
      if (ev.tpEvento == TTipoEvento::Cancelamento)
        nota->cancelada = true;
    }
    ret.retEvento << ev;
  }
  return EscreverRetorno(QStringLiteral("retEnvEvento"), ret);
}

QString TAutorizadorLocal::Inutilizacao(const Requisicao &r, TRetorno ret)
{
  TFaixaInutilizada f;
  f.cnpj = r.Valor(QStringLiteral("CNPJ"));
  f.modelo = r.Valor(QStringLiteral("mod")).toInt();
  f.serie = r.Valor(QStringLiteral("serie")).toInt();
  f.inicial = r.Valor(QStringLiteral("nNFIni")).toInt();
  f.final = r.Valor(QStringLiteral("nNFFin")).toInt();
  auto cruza = [&](int inicial, int final) { return inicial <= f.final && final >= f.inicial; };
  for (auto n = fNotas.cbegin(); n != fNotas.cend(); ++n) {
    const TCamposChave c = CamposDaChave(n.key());
    if (c.cnpj == f.cnpj && c.modelo == f.modelo && c.serie == f.serie && cruza(c.numero, c.numero)) {
      ret.cStat = 241;
      ret.xMotivo = QStringLiteral("Rejeicao: Um numero da faixa ja foi utilizado");
      return EscreverRetorno(QStringLiteral("retInutNFe"), ret);
    }
  }
  for (const TFaixaInutilizada &j : fInutilizadas)
    if (j.cnpj == f.cnpj && j.modelo == f.modelo && j.serie == f.serie && cruza(j.inicial, j.final)) {
      ret.cStat = 256;
      ret.xMotivo = QStringLiteral("Rejeicao: Uma NF-e da faixa ja esta inutilizada na Base de dados da SEFAZ");
      return EscreverRetorno(QStringLiteral("retInutNFe"), ret);
    }
  fInutilizadas << f;
  ret.cStat = 102;
  ret.xMotivo = QStringLiteral("Inutilizacao de numero homologado");
  ret.nProt = NovoProtocolo(ret.cUF);
  return EscreverRetorno(QStringLiteral("retInutNFe"), ret);
}

QString TAutorizadorLocal::Distribuicao(const Requisicao &r)
{
  const QString chave = r.Valor(QStringLiteral("chNFe"));
  const auto nota = fNotas.constFind(chave);
  if (chave.isEmpty() || nota == fNotas.constEnd())
    return RetornoDistribuicao(137, QStringLiteral("Nenhum documento localizado"));
  return RetornoDistribuicao(138, QStringLiteral("Documento localizado"), EscreverNFeProc(nota->nfeAssinada, nota->protocolo));
}

QString CompactarDocZip(const QString &texto)
{
  const QByteArray entrada = texto.toUtf8();
  z_stream z{};
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return QString();
  QByteArray saida(qsizetype(deflateBound(&z, uLong(entrada.size()))) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(entrada.constData()));
  z.avail_in = uInt(entrada.size());
  z.next_out = reinterpret_cast<Bytef *>(saida.data());
  z.avail_out = uInt(saida.size());
  deflate(&z, Z_FINISH);
  saida.resize(qsizetype(z.total_out));
  deflateEnd(&z);
  return QString::fromLatin1(saida.toBase64());
}

bool CriarCertificadoAutorizador(const QString &certificadoPem, const QString &chavePem, QString *erro)
{
  auto falha = [erro](const QString &texto) {
    if (erro)
      *erro = texto;
    return false;
  };
  EVP_PKEY *chave = EVP_RSA_gen(2048);
  X509 *cert = X509_new();
  if (!chave || !cert) {
    EVP_PKEY_free(chave);
    X509_free(cert);
    return falha(QStringLiteral("Não foi possível gerar a chave do autorizador."));
  }
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), long(QDateTime::currentSecsSinceEpoch() & 0x7fffffff));
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 10L * 365 * 24 * 3600);
  X509_set_pubkey(cert, chave);
  X509_NAME *nome = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(nome, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("Autorizador local"), -1, -1, 0);
  X509_set_issuer_name(cert, nome);
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  for (const auto &[nid, valor] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"},
                                   std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
    X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, valor);
    if (ext) {
      X509_add_ext(cert, ext, -1);
      X509_EXTENSION_free(ext);
    }
  }
  const bool assinado = X509_sign(cert, chave, EVP_sha256()) > 0;
  auto pem = [](auto escrever) {
    BIO *bio = BIO_new(BIO_s_mem());
    escrever(bio);
    char *dados = nullptr;
    const long n = BIO_get_mem_data(bio, &dados);
    QByteArray r(dados, n);
    BIO_free(bio);
    return r;
  };
  const QByteArray textoCert = pem([cert](BIO *b) { PEM_write_bio_X509(b, cert); });
  const QByteArray textoChave = pem([chave](BIO *b) { PEM_write_bio_PrivateKey(b, chave, nullptr, nullptr, 0, nullptr, nullptr); });
  X509_free(cert);
  EVP_PKEY_free(chave);
  if (!assinado || textoCert.isEmpty() || textoChave.isEmpty())
    return falha(QStringLiteral("Não foi possível gerar o certificado do autorizador."));
  QSaveFile fc(chavePem);
  if (!fc.open(QIODevice::WriteOnly) || !fc.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
      fc.write(textoChave) != textoChave.size() || !fc.commit())
    return falha(QStringLiteral("Não foi possível gravar ") + chavePem);
  QSaveFile fp(certificadoPem);
  if (!fp.open(QIODevice::WriteOnly) || fp.write(textoCert) != textoCert.size() || !fp.commit())
    return falha(QStringLiteral("Não foi possível gravar ") + certificadoPem);
  return true;
}

} // namespace nfe
