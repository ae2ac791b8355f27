#include "platform/nfe/SchemaNFe.h"

#include "platform/nfe/LeitorNFe.h"

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace nfe {

namespace {

// One problem the validator found: its words, and the path of local element names down to the
// element it is about, with the item number when it lies in an item ("det").
struct TErroSchema
{
  QString texto;
  QStringList caminho;
  int item = 0;
  QString valor; // the element's text
};
struct TColeta
{
  QStringList erros;
  QList<TErroSchema> problemas;
};

void ColetarErro(void *dados, xmlErrorPtr erro)
{
  auto *coleta = static_cast<TColeta *>(dados);
  const QString texto = QString::fromUtf8(erro->message ? erro->message : "").trimmed();
  coleta->erros.append(erro->line > 0 ? QStringLiteral("linha %1: ").arg(erro->line) + texto : texto);
  TErroSchema p;
  p.texto = texto;
  if (auto *no = static_cast<xmlNodePtr>(erro->node); no && no->type == XML_ELEMENT_NODE) {
    xmlChar *conteudo = xmlNodeGetContent(no);
    p.valor = QString::fromUtf8(reinterpret_cast<const char *>(conteudo ? conteudo : reinterpret_cast<const xmlChar *>("")));
    xmlFree(conteudo);
  }
  for (auto *n = static_cast<xmlNodePtr>(erro->node); n && n->type == XML_ELEMENT_NODE; n = n->parent) {
    const QString nome = QString::fromUtf8(reinterpret_cast<const char *>(n->name));
    p.caminho.prepend(nome);
    if (nome == u"det") {
      xmlChar *nItem = xmlGetProp(n, reinterpret_cast<const xmlChar *>("nItem"));
      p.item = nItem ? QString::fromUtf8(reinterpret_cast<const char *>(nItem)).toInt() : 0;
      xmlFree(nItem);
    }
  }
  coleta->problemas.append(p);
}

// Who keeps the data of a part of the note, and so where the operator corrects it.
QString OndeCorrigir(const QStringList &caminho)
{
  const auto tem = [&](const char *parte) { return caminho.contains(QLatin1String(parte)); };
  if (tem("emit") || tem("infRespTec"))
    return QStringLiteral("Corrija os dados da empresa em Manutenção >> Configurações.");
  if (tem("dest") || tem("entrega") || tem("retirada"))
    return QStringLiteral("Corrija o cadastro do cliente.");
  if (tem("det"))
    return QStringLiteral("Corrija o cadastro do produto.");
  if (tem("transp"))
    return QStringLiteral("Corrija os dados do transporte da nota.");
  if (tem("pag") || tem("cobr"))
    return QStringLiteral("Confira as formas de pagamento da venda.");
  return QStringLiteral("Confira os dados da nota.");
}

// The field as the screens name it; the element's own name for the ones no screen shows.
QString NomeDoCampo(const TErroSchema &p, const QString &atributo)
{
  static const QHash<QString, QString> campos{
      {QStringLiteral("CNPJ"), QStringLiteral("CNPJ")},
      {QStringLiteral("CPF"), QStringLiteral("CPF")},
      {QStringLiteral("IE"), QStringLiteral("Inscrição estadual")},
      {QStringLiteral("IEST"), QStringLiteral("Inscrição estadual do substituto")},
      {QStringLiteral("IM"), QStringLiteral("Inscrição municipal")},
      {QStringLiteral("CNAE"), QStringLiteral("CNAE")},
      {QStringLiteral("xNome"), QStringLiteral("Razão social")},
      {QStringLiteral("xFant"), QStringLiteral("Nome fantasia")},
      {QStringLiteral("xLgr"), QStringLiteral("Logradouro")},
      {QStringLiteral("nro"), QStringLiteral("Número do endereço")},
      {QStringLiteral("xCpl"), QStringLiteral("Complemento do endereço")},
      {QStringLiteral("xBairro"), QStringLiteral("Bairro")},
      {QStringLiteral("cMun"), QStringLiteral("Código IBGE da cidade")},
      {QStringLiteral("xMun"), QStringLiteral("Cidade")},
      {QStringLiteral("UF"), QStringLiteral("UF")},
      {QStringLiteral("CEP"), QStringLiteral("CEP")},
      {QStringLiteral("fone"), QStringLiteral("Telefone")},
      {QStringLiteral("email"), QStringLiteral("E-mail")},
      {QStringLiteral("cProd"), QStringLiteral("Código do produto")},
      {QStringLiteral("cEAN"), QStringLiteral("Código de barras (GTIN) do produto")},
      {QStringLiteral("cEANTrib"), QStringLiteral("Código de barras (GTIN) tributável do produto")},
      {QStringLiteral("xProd"), QStringLiteral("Descrição do produto")},
      {QStringLiteral("NCM"), QStringLiteral("NCM do produto")},
      {QStringLiteral("CEST"), QStringLiteral("CEST do produto")},
      {QStringLiteral("CFOP"), QStringLiteral("CFOP do produto")},
      {QStringLiteral("uCom"), QStringLiteral("Unidade do produto")},
      {QStringLiteral("uTrib"), QStringLiteral("Unidade tributável do produto")},
      {QStringLiteral("CST"), QStringLiteral("CST do produto")},
      {QStringLiteral("CSOSN"), QStringLiteral("CSOSN do produto")},
      {QStringLiteral("orig"), QStringLiteral("Origem do produto")},
      {QStringLiteral("natOp"), QStringLiteral("Natureza da operação")},
      {QStringLiteral("infCpl"), QStringLiteral("Informações complementares")},
      {QStringLiteral("xJust"), QStringLiteral("Justificativa da contingência")},
      {QStringLiteral("chNFe"), QStringLiteral("Chave de acesso")},
      {QStringLiteral("refNFe"), QStringLiteral("Chave de acesso referenciada")},
  };
  static const QHash<QString, QString> partes{
      {QStringLiteral("emit"), QStringLiteral(" do emitente")},
      {QStringLiteral("dest"), QStringLiteral(" do destinatário")},
      {QStringLiteral("transporta"), QStringLiteral(" da transportadora")},
      {QStringLiteral("entrega"), QStringLiteral(" do local de entrega")},
      {QStringLiteral("retirada"), QStringLiteral(" do local de retirada")},
      {QStringLiteral("autXML"), QStringLiteral(" autorizado a obter o XML")},
      {QStringLiteral("infRespTec"), QStringLiteral(" do responsável técnico")},
  };
  if (atributo == u"Id")
    return QStringLiteral("Chave de acesso (CNPJ do emitente, série e número da nota)");
  const QString elemento = p.caminho.value(p.caminho.size() - 1);
  QString nome = campos.value(elemento, QStringLiteral("Campo ") + elemento);
  if (!nome.endsWith(QStringLiteral(" do produto"))) {
    for (qsizetype i = p.caminho.size() - 2; i >= 0; --i) {
      const QString parte = p.caminho.at(i).startsWith(QStringLiteral("ender")) ? p.caminho.at(i).mid(5).toLower()
                                                                                 : p.caminho.at(i);
      if (partes.contains(parte)) {
        nome += partes.value(parte);
        break;
      }
    }
  }
  if (p.item > 0)
    nome += QStringLiteral(" (item %1)").arg(p.item);
  return nome;
}

// One problem in the operator's words.
QString ParaOperador(const TErroSchema &p)
{
  static const QRegularExpression reAtributo(QStringLiteral("attribute '([^']+)'"));
  static const QRegularExpression reValor(QStringLiteral("The value '([^']*)'|'([^']*)' is not a valid value"));
  static const QRegularExpression reFalta(QStringLiteral("Missing child element\\(s\\)\\. Expected is \\( ?([^ )]+)"));
  const QRegularExpressionMatch atributo = reAtributo.match(p.texto);
  const QString nome = NomeDoCampo(p, atributo.hasMatch() ? atributo.captured(1) : QString());
  const QString onde = OndeCorrigir(p.caminho);
  const QRegularExpressionMatch falta = reFalta.match(p.texto);
  if (falta.hasMatch()) {
    TErroSchema filho = p;
    filho.caminho << falta.captured(1).section(u'}', -1);
    return NomeDoCampo(filho, QString()) + QStringLiteral(": não informado. ") + onde;
  }
  if (p.texto.contains(QStringLiteral("This element is not expected")))
    return nome + QStringLiteral(": informado onde a SEFAZ não o aceita. ") + onde;
  // An attribute's value is in the validator's words; an element's is its text.
  const QRegularExpressionMatch valor = reValor.match(p.texto);
  const QString v = atributo.hasMatch() && valor.hasMatch()
                        ? (valor.captured(1).isNull() ? valor.captured(2) : valor.captured(1))
                        : p.valor;
  return nome + QStringLiteral(": o valor \"") + v + QStringLiteral("\" não tem o formato aceito pela SEFAZ. ") + onde;
}

// Compiled schemas by path; they live until the program ends.
QHash<QString, xmlSchemaPtr> &Schemas()
{
  static QHash<QString, xmlSchemaPtr> s;
  return s;
}

xmlSchemaPtr Schema(const QString &caminho, TColeta &erros)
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

namespace {

// The document checked against pasta/arquivo; false when it could not be checked (the reason in
// erros).
bool Validar(const QString &xml, const QString &pasta, const QString &arquivo, TColeta &coleta)
{
  QStringList &erros = coleta.erros;
  if (arquivo.isEmpty()) {
    erros << QStringLiteral("Documento sem schema conhecido.");
    return false;
  }
  const QString caminho = QDir(pasta).absoluteFilePath(arquivo);
  if (!QFileInfo::exists(caminho)) {
    erros << QStringLiteral("Schema não encontrado: ") + QDir::toNativeSeparators(caminho);
    return false;
  }
  xmlSchemaPtr schema = Schema(caminho, coleta);
  if (!schema) {
    erros.prepend(QStringLiteral("Schema inválido: ") + caminho);
    return false;
  }

  const QByteArray dados = xml.toUtf8();
  xmlDocPtr doc = xmlReadMemory(dados.constData(), int(dados.size()), "documento.xml", "UTF-8", XML_PARSE_NONET);
  if (!doc) {
    erros << QStringLiteral("XML mal formado.");
    return false;
  }
  xmlSchemaValidCtxtPtr ctx = xmlSchemaNewValidCtxt(schema);
  xmlSchemaSetValidStructuredErrors(ctx, ColetarErro, &coleta);
  const int r = xmlSchemaValidateDoc(ctx, doc);
  xmlSchemaFreeValidCtxt(ctx);
  // The paths of the problems are read while the document lives.
  xmlFreeDoc(doc);
  if (r != 0 && erros.isEmpty())
    erros.append(QStringLiteral("Falha na validação do schema."));
  return true;
}

} // namespace

QString ValidarSchema(const QString &xml, const QString &pasta, const QString &arquivo)
{
  TColeta coleta;
  Validar(xml, pasta, arquivo, coleta);
  return coleta.erros.join(u'\n');
}

QString ValidarSchema(const QString &xml, const QString &pasta)
{
  return ValidarSchema(xml, pasta, SchemaDoDocumento(xml));
}

QString ValidarSchemaParaOperador(const QString &xml, const QString &pasta, QString *tecnico)
{
  TColeta coleta;
  const bool conferido = Validar(xml, pasta, SchemaDoDocumento(xml), coleta);
  if (tecnico)
    *tecnico = coleta.erros.join(u'\n');
  if (coleta.erros.isEmpty())
    return QString();
  // A schema missing or unreadable is the installation's to mend, not the note's.
  if (!conferido || coleta.problemas.isEmpty())
    return QStringLiteral("Não foi possível conferir a nota com os schemas da NF-e (") + coleta.erros.first() +
           QStringLiteral("). Confira a pasta dos schemas em Manutenção >> Configurações.");
  QStringList linhas;
  for (const TErroSchema &p : std::as_const(coleta.problemas)) {
    const QString l = ParaOperador(p);
    if (!linhas.contains(l))
      linhas << l;
  }
  return linhas.join(u'\n');
}

} // namespace nfe
