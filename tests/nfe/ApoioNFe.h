#pragma once
// Documents and certificates for the NF-e tests: an NF-e and an NFC-e built in code, the official
// schemas read in place from the shared reference folder, and a PFX made at run time with OpenSSL.
#include "platform/nfe/DocumentoNFe.h"
#include "platform/nfe/EscritorNFe.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeZone>

namespace apoionfe {

inline Currency C(const char *texto)
{
  return Currency::Parse(QString::fromLatin1(texto));
}

// The official schemas shipped with the project (data/Schemas/PL_009_V4); empty when absent.
inline QString PastaSchemas()
{
  const QDir d(qEnvironmentVariable("VZ_SOURCE_DIR", QDir::currentPath()) + QStringLiteral("/data/Schemas/PL_009_V4"));
  return d.exists(QStringLiteral("nfe_v4.00.xsd")) ? d.absolutePath() : QString();
}

#define VZ_SKIP_SEM_SCHEMAS()                                                                       \
  do {                                                                                              \
    if (apoionfe::PastaSchemas().isEmpty())                                                         \
      QSKIP("Schemas oficiais da NF-e ausentes em data/Schemas/PL_009_V4.");                       \
  } while (0)

// The item groups of an item under the normal regime (ICMS 00, IPI, PIS and COFINS by rate).
inline nfe::TImposto ImpostoNormal(const Currency &base)
{
  nfe::TImposto i;
  i.vTotTrib = C("3.10");
  i.ICMS.grupo = QStringLiteral("ICMS00");
  i.ICMS.Add(QStringLiteral("orig"), QStringLiteral("0"));
  i.ICMS.Add(QStringLiteral("CST"), QStringLiteral("00"));
  i.ICMS.Add(QStringLiteral("modBC"), QStringLiteral("3"));
  i.ICMS.Add(QStringLiteral("vBC"), nfe::Decimal(base, 2));
  i.ICMS.Add(QStringLiteral("pICMS"), nfe::Decimal(C("18"), 4));
  i.ICMS.Add(QStringLiteral("vICMS"), nfe::Decimal(base * C("0.18"), 2));
  i.IPI.grupo = QStringLiteral("IPINT");
  i.IPI.cabecalho = {{QStringLiteral("cEnq"), QStringLiteral("999")}};
  i.IPI.Add(QStringLiteral("CST"), QStringLiteral("53"));
  i.PIS.grupo = QStringLiteral("PISAliq");
  i.PIS.Add(QStringLiteral("CST"), QStringLiteral("01"));
  i.PIS.Add(QStringLiteral("vBC"), nfe::Decimal(base, 2));
  i.PIS.Add(QStringLiteral("pPIS"), nfe::Decimal(C("1.65"), 4));
  i.PIS.Add(QStringLiteral("vPIS"), nfe::Decimal(base * C("0.0165"), 2));
  i.COFINS.grupo = QStringLiteral("COFINSAliq");
  i.COFINS.Add(QStringLiteral("CST"), QStringLiteral("01"));
  i.COFINS.Add(QStringLiteral("vBC"), nfe::Decimal(base, 2));
  i.COFINS.Add(QStringLiteral("pCOFINS"), nfe::Decimal(C("7.6"), 4));
  i.COFINS.Add(QStringLiteral("vCOFINS"), nfe::Decimal(base * C("0.076"), 2));
  return i;
}

inline nfe::TImposto ImpostoSimples()
{
  nfe::TImposto i;
  i.ICMS.grupo = QStringLiteral("ICMSSN102");
  i.ICMS.Add(QStringLiteral("orig"), QStringLiteral("0"));
  i.ICMS.Add(QStringLiteral("CSOSN"), QStringLiteral("102"));
  i.PIS.grupo = QStringLiteral("PISOutr");
  i.PIS.Add(QStringLiteral("CST"), QStringLiteral("99"));
  i.PIS.Add(QStringLiteral("vBC"), QStringLiteral("0.00"));
  i.PIS.Add(QStringLiteral("pPIS"), QStringLiteral("0.0000"));
  i.PIS.Add(QStringLiteral("vPIS"), QStringLiteral("0.00"));
  i.COFINS.grupo = QStringLiteral("COFINSOutr");
  i.COFINS.Add(QStringLiteral("CST"), QStringLiteral("99"));
  i.COFINS.Add(QStringLiteral("vBC"), QStringLiteral("0.00"));
  i.COFINS.Add(QStringLiteral("pCOFINS"), QStringLiteral("0.0000"));
  i.COFINS.Add(QStringLiteral("vCOFINS"), QStringLiteral("0.00"));
  return i;
}

inline nfe::TDet Item(int n, const QString &nome, const Currency &qtde, const Currency &unitario, const nfe::TImposto &imp)
{
  nfe::TDet d;
  d.nItem = n;
  d.prod.cProd = QString::number(100 + n);
  d.prod.cEAN = QStringLiteral("SEM GTIN");
  d.prod.xProd = nome;
  d.prod.NCM = QStringLiteral("21069090");
  d.prod.CFOP = QStringLiteral("5102");
  d.prod.uCom = QStringLiteral("UN");
  d.prod.qCom = qtde;
  d.prod.vUnCom = unitario;
  d.prod.vProd = qtde * unitario;
  d.prod.cEANTrib = QStringLiteral("SEM GTIN");
  d.prod.uTrib = QStringLiteral("UN");
  d.prod.qTrib = qtde;
  d.prod.vUnTrib = unitario;
  d.imposto = imp;
  return d;
}

// Totals of the items: products, ICMS, PIS and COFINS summed from their groups.
inline void Totalizar(nfe::TNFe &n)
{
  nfe::TICMSTot t;
  Currency tributos;
  bool temTributos = false;
  for (const nfe::TDet &d : n.det) {
    t.vProd = t.vProd + d.prod.vProd;
    auto soma = [](const nfe::TGrupoImposto &g, const char *tag, Currency &total) {
      for (const nfe::TCampo &c : g.campos)
        if (c.tag == QLatin1String(tag))
          total = total + Currency::Parse(c.valor);
    };
    if (d.imposto.ICMS.grupo == u"ICMS00") {
      soma(d.imposto.ICMS, "vBC", t.vBC);
      soma(d.imposto.ICMS, "vICMS", t.vICMS);
    }
    soma(d.imposto.PIS, "vPIS", t.vPIS);
    soma(d.imposto.COFINS, "vCOFINS", t.vCOFINS);
    if (d.imposto.vTotTrib) {
      tributos = tributos + *d.imposto.vTotTrib;
      temTributos = true;
    }
  }
  if (temTributos)
    t.vTotTrib = tributos;
  t.vNF = t.vProd;
  n.total = t;
}

inline QDateTime Emissao()
{
  return QDateTime(QDate(2021, 12, 3), QTime(14, 30, 5), QTimeZone(-3 * 3600));
}

// A reply of the SEFAZ stand-in for the São Paulo test environment.
inline nfe::TRetorno RetornoSefaz(int cStat, const QString &xMotivo)
{
  nfe::TRetorno r;
  r.tpAmb = 2;
  r.verAplic = QStringLiteral("EMULADOR");
  r.cStat = cStat;
  r.xMotivo = xMotivo;
  r.cUF = 35;
  r.dhRecbto = Emissao();
  return r;
}

inline nfe::TNFe NotaBase(nfe::TModeloDF modelo)
{
  nfe::TNFe n;
  nfe::TIde &i = n.ide;
  i.cUF = 35;
  i.cNF = QStringLiteral("01234567");
  i.natOp = QStringLiteral("Venda de mercadoria");
  i.mod = modelo;
  i.serie = 1;
  i.nNF = 123;
  i.dhEmi = Emissao();
  i.tpNF = 1;
  i.idDest = 1;
  i.cMunFG = QStringLiteral("3550308");
  i.tpImp = modelo == nfe::TModeloDF::NFCe ? 4 : 1;
  i.tpEmis = 1;
  i.tpAmb = 2;
  i.finNFe = 1;
  i.indFinal = 1;
  i.indPres = 1;
  i.indIntermed = 0;
  i.procEmi = 0;
  i.verProc = QStringLiteral("4.1.10");
  n.emitente.CNPJ = QStringLiteral("33009911002506");
  n.emitente.xNome = QStringLiteral("Restaurante Sabor & Cia <Matriz>");
  n.emitente.xFant = QStringLiteral("Sabor & Cia");
  n.emitente.enderEmit = {QStringLiteral("Rua das Acácias"), QStringLiteral("100"), QString(), QStringLiteral("Centro"),
                          QStringLiteral("3550308"), QStringLiteral("São Paulo"), QStringLiteral("SP"),
                          QStringLiteral("01001000"), QStringLiteral("1058"), QStringLiteral("Brasil"),
                          QStringLiteral("1133334444")};
  n.emitente.IE = QStringLiteral("111111111119");
  n.emitente.CRT = 3;
  n.infRespTec = {QStringLiteral("33009911002506"), QStringLiteral("Suporte"), QStringLiteral("suporte@exemplo.com.br"),
                  QStringLiteral("1133334444")};
  return n;
}

inline nfe::TNFe NotaNFe()
{
  nfe::TNFe n = NotaBase(nfe::TModeloDF::NFe);
  n.ide.indFinal = 0;
  n.ide.dhSaiEnt = Emissao().addSecs(3600);
  nfe::TNFRef ref;
  ref.refNFe = QStringLiteral("35211233009911002506550010000001001012345670");
  n.ide.NFref.append(ref);
  nfe::TDest d;
  d.CNPJ = QStringLiteral("11222333000181");
  d.xNome = QStringLiteral("Comprador Ltda");
  d.enderDest = nfe::TEndereco{QStringLiteral("Av. Brasil"), QStringLiteral("2000"), QStringLiteral("Sala 3"),
                               QStringLiteral("Jardins"), QStringLiteral("3550308"), QStringLiteral("São Paulo"),
                               QStringLiteral("SP"), QStringLiteral("01430000"), QStringLiteral("1058"),
                               QStringLiteral("Brasil"), QString()};
  d.indIEDest = 9;
  d.email = QStringLiteral("compras@exemplo.com.br");
  n.dest = d;
  n.autXML.append({QStringLiteral("11222333000181"), QString()});
  n.det.append(Item(1, QStringLiteral("Café torrado 500g"), C("2"), C("15.90"), ImpostoNormal(C("31.80"))));
  n.det.append(Item(2, QStringLiteral("Açúcar cristal"), C("1.5"), C("4.3333"), ImpostoNormal(C("6.50"))));
  n.det[1].prod.vProd = C("6.50");
  n.det[1].infAdProd = QStringLiteral("Lote 12\nValidade 2022");
  Totalizar(n);
  n.transp.modFrete = 0;
  n.transp.transporta.CNPJ = QStringLiteral("11222333000181");
  n.transp.transporta.xNome = QStringLiteral("Transportes Rápidos");
  n.transp.transporta.UF = QStringLiteral("SP");
  nfe::TVol vol;
  vol.qVol = 2;
  vol.esp = QStringLiteral("CAIXA");
  vol.pesoL = C("10.5");
  vol.pesoB = C("11.25");
  n.transp.vol.append(vol);
  n.cobr.nFat = QStringLiteral("123");
  n.cobr.vOrig = n.total.vNF;
  n.cobr.vDescFat = C("0");
  n.cobr.vLiq = n.total.vNF;
  n.cobr.dup.append({QStringLiteral("001"), QDate(2022, 1, 3), n.total.vNF});
  n.pag.detPag.append({1, QStringLiteral("15"), QString(), n.total.vNF, std::nullopt, QString(), QString(), QString()});
  n.infAdic.infCpl = QStringLiteral("Pedido 77\r\nEntregar pela manhã");
  n.infAdic.obsCont.append({QStringLiteral("Pedido"), QStringLiteral("77")});
  nfe::PreencherChave(n);
  return n;
}

inline nfe::TNFe NotaNFCe()
{
  nfe::TNFe n = NotaBase(nfe::TModeloDF::NFCe);
  n.emitente.CRT = 1;
  n.det.append(Item(1, QStringLiteral("Pão de queijo"), C("3"), C("4.50"), ImpostoSimples()));
  Totalizar(n);
  n.transp.modFrete = 9;
  nfe::TDetPag cartao{0, QStringLiteral("03"), QString(), C("10.00"), 2, QStringLiteral("11222333000181"),
                      QStringLiteral("01"), QStringLiteral("123456")};
  nfe::TDetPag dinheiro{0, QStringLiteral("01"), QString(), C("5.00"), std::nullopt, QString(), QString(), QString()};
  n.pag.detPag = {cartao, dinheiro};
  n.pag.vTroco = C("1.50");
  n.total.vNF = C("13.50");
  nfe::PreencherChave(n);
  return n;
}

// A self-signed certificate and its PFX, made with the openssl tool in a temporary folder.
class CertificadoTeste
{
public:
  bool Criar(const QString &senha, const QString &nome = QStringLiteral("EMPRESA TESTE:33009911002506"))
  {
    if (!fPasta.isValid())
      return false;
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty())
      return false;
    auto run = [&](const QStringList &args) {
      QProcess p;
      p.setWorkingDirectory(fPasta.path());
      p.start(openssl, args);
      return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    };
    if (!run({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
              QStringLiteral("-nodes"), QStringLiteral("-keyout"), QStringLiteral("chave.pem"), QStringLiteral("-out"),
              QStringLiteral("cert.pem"), QStringLiteral("-days"), QStringLiteral("30"), QStringLiteral("-subj"),
              QStringLiteral("/CN=") + nome, QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost")}))
      return false;
    // The password reaches openssl through its environment, never on a command line.
    qputenv("VZ_TESTE_SENHA_PFX", senha.toUtf8());
    const bool ok = run({QStringLiteral("pkcs12"), QStringLiteral("-export"), QStringLiteral("-in"), QStringLiteral("cert.pem"),
                         QStringLiteral("-inkey"), QStringLiteral("chave.pem"), QStringLiteral("-out"), QStringLiteral("cert.pfx"),
                         QStringLiteral("-passout"), QStringLiteral("env:VZ_TESTE_SENHA_PFX")});
    qunsetenv("VZ_TESTE_SENHA_PFX");
    return ok;
  }
  QString Pasta() const { return fPasta.path(); }
  QString Pfx() const { return fPasta.filePath(QStringLiteral("cert.pfx")); }
  QString CertPem() const { return fPasta.filePath(QStringLiteral("cert.pem")); }
  QString ChavePem() const { return fPasta.filePath(QStringLiteral("chave.pem")); }
  QByteArray PfxBytes() const
  {
    QFile f(Pfx());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

private:
  QTemporaryDir fPasta;
};

// The signatures of a stored document checked by an outside reader (the xmlsec1 tool) against
// the signer's certificate: every signed element of the kind (infNFe, infEvento, infInut) by its
// Id. Empty when they hold; the tool's words otherwise; "sem xmlsec1" when the tool is missing.
inline QString VerificarComXmlsec(const QString &arquivo, const QString &certPem, const QString &elemento)
{
  const QString xmlsec1 = QStandardPaths::findExecutable(QStringLiteral("xmlsec1"));
  if (xmlsec1.isEmpty())
    return QStringLiteral("sem xmlsec1");
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(xmlsec1, {QStringLiteral("--verify"), QStringLiteral("--id-attr:Id"),
                    QStringLiteral("http://www.portalfiscal.inf.br/nfe:") + elemento, QStringLiteral("--trusted-pem"),
                    certPem, arquivo});
  if (!p.waitForFinished(30000))
    return QStringLiteral("xmlsec1 não terminou");
  return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 ? QString()
                                                                      : QString::fromUtf8(p.readAll()).trimmed();
}

} // namespace apoionfe
