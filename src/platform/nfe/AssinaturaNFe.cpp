#include "platform/nfe/AssinaturaNFe.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <openssl/err.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <xmlsec/crypto.h>
#include <xmlsec/errors.h>
#include <xmlsec/openssl/evp.h>
#include <xmlsec/openssl/x509.h>
#include <xmlsec/templates.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/base64.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>

#include <QStringList>
#include <memory>

namespace nfe {

namespace {

const xmlChar *X(const char *s)
{
  return reinterpret_cast<const xmlChar *>(s);
}

// The library's own errors are gathered for the message rather than printed.
QStringList &ErrosXmlSec()
{
  static QStringList erros;
  return erros;
}

void ColetarErro(const char *, int, const char *, const char *errorObject, const char *errorSubject, int reason,
                 const char *msg)
{
  Q_UNUSED(errorObject);
  ErrosXmlSec().append(QStringLiteral("%1 (%2): %3")
                           .arg(QString::fromUtf8(errorSubject ? errorSubject : ""))
                           .arg(reason)
                           .arg(QString::fromUtf8(msg ? msg : "")));
}

void Iniciar()
{
  static bool iniciado = false;
  if (iniciado)
    return;
  xmlInitParser();
  if (xmlSecInit() < 0 || xmlSecCheckVersion() != 1 || xmlSecCryptoAppInit(nullptr) < 0 || xmlSecCryptoInit() < 0)
    throw ECertificadoNFe(QStringLiteral("Não foi possível iniciar a biblioteca de assinatura XML."));
  xmlSecErrorsSetCallback(ColetarErro);
  // Base 64 without line breaks, as the authorities expect.
  xmlSecBase64SetDefaultLineSize(1 << 20);
  iniciado = true;
}

struct FecharDoc
{
  void operator()(xmlDoc *d) const { xmlFreeDoc(d); }
};
using Doc = std::unique_ptr<xmlDoc, FecharDoc>;
struct FecharCtx
{
  void operator()(xmlSecDSigCtx *c) const { xmlSecDSigCtxDestroy(c); }
};
using Ctx = std::unique_ptr<xmlSecDSigCtx, FecharCtx>;

Doc Ler(const QString &xml)
{
  const QByteArray dados = xml.toUtf8();
  xmlDoc *d = xmlReadMemory(dados.constData(), int(dados.size()), "documento.xml", "UTF-8", XML_PARSE_NONET);
  if (!d)
    throw ECertificadoNFe(QStringLiteral("XML inválido para assinatura."));
  return Doc(d);
}

xmlNode *Procurar(xmlNode *no, const char *nome)
{
  for (xmlNode *n = no; n; n = n->next) {
    if (n->type != XML_ELEMENT_NODE)
      continue;
    if (xmlStrEqual(n->name, X(nome)))
      return n;
    if (xmlNode *f = Procurar(n->children, nome))
      return f;
  }
  return nullptr;
}

// Registers every Id attribute as an identifier, so the references "#Id" resolve without a DTD.
void RegistrarIds(xmlDoc *doc, xmlNode *no)
{
  for (xmlNode *n = no; n; n = n->next) {
    if (n->type != XML_ELEMENT_NODE)
      continue;
    if (xmlAttr *a = xmlHasProp(n, X("Id"))) {
      xmlChar *valor = xmlNodeListGetString(doc, a->children, 1);
      if (valor && !xmlGetID(doc, valor))
        xmlAddID(nullptr, doc, valor, a);
      xmlFree(valor);
    }
    RegistrarIds(doc, n->children);
  }
}

QString Texto(xmlDoc *doc)
{
  xmlChar *buf = nullptr;
  int tamanho = 0;
  xmlDocDumpMemoryEnc(doc, &buf, &tamanho, "UTF-8");
  const QString r = QString::fromUtf8(reinterpret_cast<const char *>(buf), tamanho);
  xmlFree(buf);
  return r;
}

struct TChave
{
  EVP_PKEY *chave = nullptr;
  X509 *certificado = nullptr;
  STACK_OF(X509) *cadeia = nullptr;
  ~TChave()
  {
    EVP_PKEY_free(chave);
    X509_free(certificado);
    sk_X509_pop_free(cadeia, X509_free);
  }
};

void AbrirPfx(const QByteArray &pfx, const QString &senha, TChave &r)
{
  if (pfx.isEmpty())
    throw ECertificadoNFe(QStringLiteral("Arquivo do certificado digital (PFX) vazio ou não encontrado."));
  const unsigned char *p = reinterpret_cast<const unsigned char *>(pfx.constData());
  PKCS12 *p12 = d2i_PKCS12(nullptr, &p, long(pfx.size()));
  if (!p12) {
    ERR_clear_error();
    throw ECertificadoNFe(QStringLiteral("O arquivo do certificado digital não é um PFX válido."));
  }
  QByteArray s = senha.toUtf8();
  const int ok = PKCS12_parse(p12, s.constData(), &r.chave, &r.certificado, &r.cadeia);
  s.fill('\0');
  PKCS12_free(p12);
  ERR_clear_error();
  if (!ok || !r.chave || !r.certificado)
    throw ECertificadoNFe(QStringLiteral("Não foi possível abrir o certificado digital: senha incorreta ou arquivo danificado."));
}

QByteArray Der(X509 *c)
{
  unsigned char *buf = nullptr;
  const int n = i2d_X509(c, &buf);
  QByteArray r(reinterpret_cast<const char *>(buf), n);
  OPENSSL_free(buf);
  return r;
}

QDateTime Momento(const ASN1_TIME *t)
{
  struct tm tm {};
  if (ASN1_TIME_to_tm(t, &tm) != 1)
    return {};
  return QDateTime(QDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday), QTime(tm.tm_hour, tm.tm_min, tm.tm_sec),
                   Qt::UTC);
}

[[noreturn]] void FalhaChave()
{
  throw ECertificadoNFe(QStringLiteral("Não foi possível preparar a chave do certificado."));
}

} // namespace

TInfoCertificado LerCertificado(const QByteArray &pfx, const QString &senha)
{
  TChave k;
  AbrirPfx(pfx, senha, k);
  TInfoCertificado r;
  char nome[512] = {};
  X509_NAME_get_text_by_NID(X509_get_subject_name(k.certificado), NID_commonName, nome, sizeof nome - 1);
  r.titular = QString::fromUtf8(nome);
  BIGNUM *bn = ASN1_INTEGER_to_BN(X509_get_serialNumber(k.certificado), nullptr);
  char *hex = BN_bn2hex(bn);
  r.numeroSerie = QString::fromLatin1(hex);
  OPENSSL_free(hex);
  BN_free(bn);
  r.validoDe = Momento(X509_get0_notBefore(k.certificado));
  r.validoAte = Momento(X509_get0_notAfter(k.certificado));
  r.der = Der(k.certificado);
  return r;
}

// The key and only the signing certificate (a chain in the PFX is not written), as xmlsec wants it;
// every signature signs with a copy.
struct TChaveAssinatura::TDados
{
  xmlSecKeyPtr chave = nullptr;
  ~TDados()
  {
    if (chave)
      xmlSecKeyDestroy(chave);
  }
};

TChaveAssinatura::TChaveAssinatura(const QByteArray &pfx, const QString &senha) : d(std::make_unique<TDados>())
{
  Iniciar();
  ErrosXmlSec().clear();
  TChave k;
  AbrirPfx(pfx, senha, k);
  d->chave = xmlSecKeyCreate();
  if (!d->chave)
    FalhaChave();
  xmlSecKeyDataPtr valor = xmlSecOpenSSLEvpKeyAdopt(k.chave);
  if (!valor)
    FalhaChave();
  k.chave = nullptr;
  if (xmlSecKeySetValue(d->chave, valor) < 0) {
    xmlSecKeyDataDestroy(valor);
    FalhaChave();
  }
  xmlSecKeyDataPtr certs = xmlSecKeyDataCreate(xmlSecOpenSSLKeyDataX509Id);
  if (!certs)
    FalhaChave();
  X509 *certKey = X509_dup(k.certificado);
  X509 *certLista = X509_dup(k.certificado);
  const bool ok = xmlSecOpenSSLKeyDataX509AdoptKeyCert(certs, certKey) >= 0 &&
                  xmlSecOpenSSLKeyDataX509AdoptCert(certs, certLista) >= 0 && xmlSecKeyAdoptData(d->chave, certs) >= 0;
  if (!ok) {
    xmlSecKeyDataDestroy(certs);
    FalhaChave();
  }
}

TChaveAssinatura::~TChaveAssinatura() = default;

QString AssinarXML(const QString &xml, const QString &tagAssinada, const QByteArray &pfx, const QString &senha)
{
  const TChaveAssinatura chave(pfx, senha);
  return AssinarXML(xml, tagAssinada, chave);
}

QString AssinarXML(const QString &xml, const QString &tagAssinada, const TChaveAssinatura &chave)
{
  Iniciar();
  ErrosXmlSec().clear();
  Doc doc = Ler(xml);
  const QByteArray tag = tagAssinada.toUtf8();
  xmlNode *alvo = Procurar(xmlDocGetRootElement(doc.get()), tag.constData());
  if (!alvo)
    throw ECertificadoNFe(QStringLiteral("Grupo %1 não encontrado para assinar.").arg(tagAssinada));
  xmlChar *id = xmlGetProp(alvo, X("Id"));
  if (!id)
    throw ECertificadoNFe(QStringLiteral("Grupo %1 sem o atributo Id.").arg(tagAssinada));
  const QByteArray uri = "#" + QByteArray(reinterpret_cast<const char *>(id));
  xmlFree(id);
  RegistrarIds(doc.get(), xmlDocGetRootElement(doc.get()));

  xmlNode *assinatura = xmlSecTmplSignatureCreate(doc.get(), xmlSecTransformInclC14NId, xmlSecTransformRsaSha1Id, nullptr);
  if (!assinatura)
    throw ECertificadoNFe(QStringLiteral("Não foi possível montar a assinatura."));
  // The signature ends the parent, after a later sibling such as infNFeSupl.
  xmlAddChild(alvo->parent, assinatura);
  xmlNode *ref = xmlSecTmplSignatureAddReference(assinatura, xmlSecTransformSha1Id, nullptr,
                                                 reinterpret_cast<const xmlChar *>(uri.constData()), nullptr);
  xmlSecTmplReferenceAddTransform(ref, xmlSecTransformEnvelopedId);
  xmlSecTmplReferenceAddTransform(ref, xmlSecTransformInclC14NId);
  xmlNode *keyInfo = xmlSecTmplSignatureEnsureKeyInfo(assinatura, nullptr);
  xmlNode *x509 = xmlSecTmplKeyInfoAddX509Data(keyInfo);
  xmlSecTmplX509DataAddCertificate(x509);

  Ctx ctx(xmlSecDSigCtxCreate(nullptr));
  ctx->signKey = xmlSecKeyDuplicate(chave.Dados().chave);
  if (!ctx->signKey)
    throw ECertificadoNFe(QStringLiteral("Não foi possível preparar a chave do certificado."));
  if (xmlSecDSigCtxSign(ctx.get(), assinatura) < 0)
    throw ECertificadoNFe(QStringLiteral("Falha ao assinar o XML: ") + ErrosXmlSec().join(QStringLiteral("; ")));
  return Texto(doc.get());
}

bool VerificarAssinaturas(const QString &xml, QString *erro, QByteArray *certificadoDer)
{
  auto falha = [&](const QString &m) {
    if (erro)
      *erro = m;
    return false;
  };
  try {
    Iniciar();
    ErrosXmlSec().clear();
    Doc doc = Ler(xml);
    RegistrarIds(doc.get(), xmlDocGetRootElement(doc.get()));
    int contagem = 0;
    for (xmlNode *no = xmlSecFindNode(xmlDocGetRootElement(doc.get()), xmlSecNodeSignature, xmlSecDSigNs); no;) {
      ++contagem;
      xmlNode *certNo = xmlSecFindNode(no, xmlSecNodeX509Certificate, xmlSecDSigNs);
      if (!certNo)
        return falha(QStringLiteral("Assinatura sem certificado."));
      xmlChar *b64 = xmlNodeGetContent(certNo);
      const QByteArray der = QByteArray::fromBase64(QByteArray(reinterpret_cast<const char *>(b64)));
      xmlFree(b64);
      const unsigned char *p = reinterpret_cast<const unsigned char *>(der.constData());
      X509 *cert = d2i_X509(nullptr, &p, long(der.size()));
      if (!cert)
        return falha(QStringLiteral("Certificado da assinatura inválido."));
      if (certificadoDer && contagem == 1)
        *certificadoDer = der;
      EVP_PKEY *pub = X509_get_pubkey(cert);
      X509_free(cert);
      xmlSecKeyPtr chave = xmlSecKeyCreate();
      xmlSecKeyDataPtr valor = pub ? xmlSecOpenSSLEvpKeyAdopt(pub) : nullptr;
      if (!chave || !valor || xmlSecKeySetValue(chave, valor) < 0) {
        if (chave)
          xmlSecKeyDestroy(chave);
        return falha(QStringLiteral("Chave pública da assinatura inválida."));
      }
      Ctx ctx(xmlSecDSigCtxCreate(nullptr));
      ctx->signKey = chave;
      if (xmlSecDSigCtxVerify(ctx.get(), no) < 0 || ctx->status != xmlSecDSigStatusSucceeded)
        return falha(QStringLiteral("Assinatura inválida: ") + ErrosXmlSec().join(QStringLiteral("; ")));
      // The next signature after this one in document order.
      xmlNode *proximo = nullptr;
      for (xmlNode *n = no; n && !proximo; n = n->parent) {
        for (xmlNode *irmao = n->next; irmao && !proximo; irmao = irmao->next)
          if (irmao->type == XML_ELEMENT_NODE)
            proximo = xmlSecFindNode(irmao, xmlSecNodeSignature, xmlSecDSigNs);
      }
      no = proximo;
    }
    if (contagem == 0)
      return falha(QStringLiteral("Documento sem assinatura."));
    return true;
  } catch (const Exception &e) {
    return falha(e.Message());
  }
}

QString DigestValue(const QString &xmlAssinado)
{
  const qsizetype i = xmlAssinado.indexOf(QStringLiteral("<DigestValue>"));
  if (i < 0)
    return QString();
  const qsizetype f = xmlAssinado.indexOf(QStringLiteral("</DigestValue>"), i);
  return xmlAssinado.mid(i + 13, f - i - 13);
}

} // namespace nfe
