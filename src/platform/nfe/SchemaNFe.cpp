#include "platform/nfe/SchemaNFe.h"

#include "platform/nfe/LeitorNFe.h"

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

namespace nfe {

namespace {

void ColetarErro(void *dados, xmlErrorPtr erro)
{
  auto *erros = static_cast<QStringList *>(dados);
  QString m = QString::fromUtf8(erro->message ? erro->message : "").trimmed();
  if (erro->line > 0)
    m = QStringLiteral("linha %1: ").arg(erro->line) + m;
  erros->append(m);
}

// Compiled schemas by path; they live until the program ends.
QHash<QString, xmlSchemaPtr> &Schemas()
{
  static QHash<QString, xmlSchemaPtr> s;
  return s;
}

xmlSchemaPtr Schema(const QString &caminho, QStringList &erros)
{
  auto it = Schemas().constFind(caminho);
  if (it != Schemas().constEnd())
    return it.value();
  const QByteArray local = QFile::encodeName(caminho);
  xmlSchemaParserCtxtPtr ctx = xmlSchemaNewParserCtxt(local.constData());
  if (!ctx)
    return nullptr;
  xmlSchemaSetParserStructuredErrors(ctx, ColetarErro, &erros);
  xmlSchemaPtr s = xmlSchemaParse(ctx);
  xmlSchemaFreeParserCtxt(ctx);
  if (s)
    Schemas().insert(caminho, s);
  return s;
}

} // namespace

QString SchemaDoDocumento(const QString &xml)
{
  const QString raiz = RaizXML(xml);
  if (raiz == u"NFe")
    return QStringLiteral("nfe_v4.00.xsd");
  if (raiz == u"nfeProc")
    return QStringLiteral("procNFe_v4.00.xsd");
  if (raiz == u"enviNFe")
    return QStringLiteral("enviNFe_v4.00.xsd");
  if (raiz == u"envEvento") {
    const QString tipo = ValorXML(xml, QStringLiteral("tpEvento"));
    if (tipo == u"110111")
      return QStringLiteral("envEventoCancNFe_v1.00.xsd");
    if (tipo == u"110110")
      return QStringLiteral("envCCe_v1.00.xsd");
    if (tipo.startsWith(QStringLiteral("2102")))
      return QStringLiteral("envConfRecebto_v1.00.xsd");
    return QStringLiteral("envEvento_v1.00.xsd");
  }
  if (raiz == u"procEventoNFe") {
    const QString tipo = ValorXML(xml, QStringLiteral("tpEvento"));
    return tipo == u"110110" ? QStringLiteral("procCCeNFe_v1.00.xsd") : QStringLiteral("procEventoCancNFe_v1.00.xsd");
  }
  if (raiz == u"inutNFe")
    return QStringLiteral("inutNFe_v4.00.xsd");
  if (raiz == u"consSitNFe")
    return QStringLiteral("consSitNFe_v4.00.xsd");
  if (raiz == u"consStatServ")
    return QStringLiteral("consStatServ_v4.00.xsd");
  if (raiz == u"consReciNFe")
    return QStringLiteral("consReciNFe_v4.00.xsd");
  if (raiz == u"distDFeInt")
    return QStringLiteral("distDFeInt_v1.01.xsd");
  return QString();
}

QString ValidarSchema(const QString &xml, const QString &pasta, const QString &arquivo)
{
  if (arquivo.isEmpty())
    return QStringLiteral("Documento sem schema conhecido.");
  const QString caminho = QDir(pasta).absoluteFilePath(arquivo);
  if (!QFileInfo::exists(caminho))
    return QStringLiteral("Schema não encontrado: ") + QDir::toNativeSeparators(caminho);
  QStringList erros;
  xmlSchemaPtr schema = Schema(caminho, erros);
  if (!schema)
    return QStringLiteral("Schema inválido: ") + caminho + u'\n' + erros.join(u'\n');

  const QByteArray dados = xml.toUtf8();
  xmlDocPtr doc = xmlReadMemory(dados.constData(), int(dados.size()), "documento.xml", "UTF-8", XML_PARSE_NONET);
  if (!doc)
    return QStringLiteral("XML mal formado.");
  xmlSchemaValidCtxtPtr ctx = xmlSchemaNewValidCtxt(schema);
  xmlSchemaSetValidStructuredErrors(ctx, ColetarErro, &erros);
  const int r = xmlSchemaValidateDoc(ctx, doc);
  xmlSchemaFreeValidCtxt(ctx);
  xmlFreeDoc(doc);
  if (r == 0)
    return QString();
  if (erros.isEmpty())
    erros.append(QStringLiteral("Falha na validação do schema."));
  return erros.join(u'\n');
}

QString ValidarSchema(const QString &xml, const QString &pasta)
{
  return ValidarSchema(xml, pasta, SchemaDoDocumento(xml));
}

} // namespace nfe
