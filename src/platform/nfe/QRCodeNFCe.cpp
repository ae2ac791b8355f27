#include "platform/nfe/QRCodeNFCe.h"

#include "core/Exceptions.h"
#include "platform/nfe/EscritorNFe.h"

#include <QCryptographicHash>
#include <QHash>

namespace nfe {

namespace {

struct TEnderecosQR
{
  QString qrProducao, qrHomologacao, chaveProducao, chaveHomologacao;
};

// The addresses of every UF for the NFC-e's QR code and its key query (urlChave), production and
// homologation, as the national NFC-e portal and each UF's own page publish them: check them there
// when a UF changes its service.
const QHash<QString, TEnderecosQR> &Tabela()
{
  static const QHash<QString, TEnderecosQR> t = {
      {"AC", {"http://www.sefaznet.ac.gov.br/nfce/qrcode",
              "http://hml.sefaznet.ac.gov.br/nfce/qrcode",
              "www.sefaznet.ac.gov.br/nfce/consulta", "www.sefaznet.ac.gov.br/nfce/consulta"}},
      {"AL", {"http://nfce.sefaz.al.gov.br/QRCode/consultarNFCe.jsp",
              "http://nfce.sefaz.al.gov.br/QRCode/consultarNFCe.jsp",
              "www.sefaz.al.gov.br/nfce/consulta", "www.sefaz.al.gov.br/nfce/consulta"}},
      {"AM", {"http://sistemas.sefaz.am.gov.br/nfceweb/consultarNFCe.jsp",
              "http://homnfce.sefaz.am.gov.br/nfceweb/consultarNFCe.jsp",
              "www.sefaz.am.gov.br/nfce/consulta", "www.sefaz.am.gov.br/nfce/consulta"}},
      {"AP", {"https://www.sefaz.ap.gov.br/nfce/nfcep.php",
              "https://www.sefaz.ap.gov.br/nfcehml/nfce.php",
              "www.sefaz.ap.gov.br/nfce/consulta", "www.sefaz.ap.gov.br/nfce/consulta"}},
      {"BA", {"http://nfe.sefaz.ba.gov.br/servicos/nfce/qrcode.aspx",
              "http://hnfe.sefaz.ba.gov.br/servicos/nfce/qrcode.aspx",
              "http://www.sefaz.ba.gov.br/nfce/consulta", "http://hinternet.sefaz.ba.gov.br/nfce/consulta"}},
      {"CE", {"http://nfce.sefaz.ce.gov.br/pages/ShowNFCe.html",
              "http://nfceh.sefaz.ce.gov.br/pages/ShowNFCe.html",
              "www.sefaz.ce.gov.br/nfce/consulta", "www.sefaz.ce.gov.br/nfce/consulta"}},
      {"DF", {"http://www.fazenda.df.gov.br/nfce/qrcode",
              "http://www.fazenda.df.gov.br/nfce/qrcode",
              "www.fazenda.df.gov.br/nfce/consulta", "www.fazenda.df.gov.br/nfce/consulta"}},
      {"ES", {"https://app.sefaz.es.gov.br/ConsultaNFCe/qrcode.aspx",
              "https://homologacao.sefaz.es.gov.br/ConsultaNFCe/qrcode.aspx",
              "www.sefaz.es.gov.br/nfce/consulta", "www.sefaz.es.gov.br/nfce/consulta"}},
      {"GO", {"http://nfe.sefaz.go.gov.br/nfeweb/sites/nfce/danfeNFCe",
              "http://homolog.sefaz.go.gov.br/nfeweb/sites/nfce/danfeNFCe",
              "www.sefaz.go.gov.br/nfce/consulta", "www.sefaz.go.gov.br/nfce/consulta"}},
      {"MA", {"http://www.nfce.sefaz.ma.gov.br/portal/consultarNFCe.jsp",
              "http://www.hom.nfce.sefaz.ma.gov.br/portal/consultarNFCe.jsp",
              "www.sefaz.ma.gov.br/nfce/consulta", "www.sefaz.ma.gov.br/nfce/consulta"}},
      {"MG", {"https://portalsped.fazenda.mg.gov.br/portalnfce/sistema/qrcode.xhtml",
              "https://hportalsped.fazenda.mg.gov.br/portalnfce/sistema/qrcode.xhtml",
              "https://portalsped.fazenda.mg.gov.br/portalnfce", "https://hportalsped.fazenda.mg.gov.br/portalnfce"}},
      {"MS", {"http://www.dfe.ms.gov.br/nfce/qrcode",
              "http://www.dfe.ms.gov.br/nfce/qrcode",
              "http://www.dfe.ms.gov.br/nfce/consulta", "http://www.dfe.ms.gov.br/nfce/consulta"}},
      {"MT", {"http://www.sefaz.mt.gov.br/nfce/consultanfce",
              "http://homologacao.sefaz.mt.gov.br/nfce/consultanfce",
              "http://www.sefaz.mt.gov.br/nfce/consultanfce", "http://homologacao.sefaz.mt.gov.br/nfce/consultanfce"}},
      {"PA", {"https://appnfc.sefa.pa.gov.br/portal/view/consultas/nfce/nfceForm.seam",
              "https://appnfc.sefa.pa.gov.br/portal-homologacao/view/consultas/nfce/nfceForm.seam",
              "www.sefa.pa.gov.br/nfce/consulta", "www.sefa.pa.gov.br/nfce/consulta"}},
      {"PB", {"http://www.receita.pb.gov.br/nfce",
              "http://www.receita.pb.gov.br/nfcehom",
              "www.receita.pb.gov.br/nfce/consulta", "www.receita.pb.gov.br/nfcehom"}},
      {"PE", {"http://nfce.sefaz.pe.gov.br/nfce/consulta",
              "http://nfcehomolog.sefaz.pe.gov.br/nfce/consulta",
              "nfce.sefaz.pe.gov.br/nfce/consulta", "nfce.sefaz.pe.gov.br/nfce/consulta"}},
      {"PI", {"http://www.sefaz.pi.gov.br/nfce/qrcode",
              "http://www.sefaz.pi.gov.br/nfce/qrcode",
              "www.sefaz.pi.gov.br/nfce/consulta", "www.sefaz.pi.gov.br/nfce/consulta"}},
      {"PR", {"http://www.fazenda.pr.gov.br/nfce/qrcode",
              "http://www.fazenda.pr.gov.br/nfce/qrcode",
              "http://www.fazenda.pr.gov.br/nfce/consulta", "http://www.fazenda.pr.gov.br/nfce/consulta"}},
      {"RJ", {"https://consultadfe.fazenda.rj.gov.br/consultaNFCe/QRCode",
              "https://consultadfe.fazenda.rj.gov.br/consultaNFCe/QRCode",
              "www.fazenda.rj.gov.br/nfce/consulta", "www.fazenda.rj.gov.br/nfce/consulta"}},
      {"RN", {"http://nfce.set.rn.gov.br/consultarNFCe.aspx",
              "http://hom.nfce.set.rn.gov.br/consultarNFCe.aspx",
              "www.set.rn.gov.br/nfce/consulta", "www.set.rn.gov.br/nfce/consulta"}},
      {"RO", {"http://www.nfce.sefin.ro.gov.br/consultanfce/consulta.jsp",
              "http://www.nfce.sefin.ro.gov.br/consultanfce/consulta.jsp",
              "www.sefin.ro.gov.br/nfce/consulta", "www.sefin.ro.gov.br/nfce/consulta"}},
      {"RR", {"https://www.sefaz.rr.gov.br/nfce/servlet/qrcode",
              "http://200.174.88.103:8080/nfce/servlet/qrcode",
              "www.sefaz.rr.gov.br/nfce/consulta", "www.sefaz.rr.gov.br/nfce/consulta"}},
      {"RS", {"https://www.sefaz.rs.gov.br/NFCE/NFCE-COM.aspx",
              "https://www.sefaz.rs.gov.br/NFCE/NFCE-COM.aspx",
              "www.sefaz.rs.gov.br/nfce/consulta", "www.sefaz.rs.gov.br/nfce/consulta"}},
      {"SC", {"https://sat.sef.sc.gov.br/nfce/consulta",
              "https://hom.sat.sef.sc.gov.br/nfce/consulta",
              "https://sat.sef.sc.gov.br/nfce/consulta", "https://hom.sat.sef.sc.gov.br/nfce/consulta"}},
      {"SE", {"http://www.nfce.se.gov.br/nfce/qrcode",
              "http://www.hom.nfe.se.gov.br/nfce/qrcode",
              "http://www.nfce.se.gov.br/nfce/consulta", "http://www.hom.nfe.se.gov.br/nfce/consulta"}},
      {"SP", {"https://www.nfce.fazenda.sp.gov.br/NFCeConsultaPublica/Paginas/ConsultaQRCode.aspx",
              "https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica/Paginas/ConsultaQRCode.aspx",
              "https://www.nfce.fazenda.sp.gov.br/NFCeConsultaPublica", "https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica"}},
      {"TO", {"http://www.sefaz.to.gov.br/nfce/qrcode",
              "http://homologacao.sefaz.to.gov.br/nfce/qrcode",
              "www.sefaz.to.gov.br/nfce/consulta", "http://homologacao.sefaz.to.gov.br/nfce/consulta.jsf"}},
  };
  return t;
}

const TEnderecosQR &Enderecos(const QString &uf)
{
  const auto it = Tabela().constFind(uf.toUpper());
  if (it == Tabela().constEnd())
    throw EParamError(QStringLiteral("Endereço de consulta da NFC-e não cadastrado para a UF ") + uf.toUpper() +
                      QStringLiteral("."));
  return it.value();
}

QString Sha1Hex(const QString &texto)
{
  return QString::fromLatin1(QCryptographicHash::hash(texto.toUtf8(), QCryptographicHash::Sha1).toHex().toUpper());
}

QString Hex(const QString &texto)
{
  return QString::fromLatin1(texto.toUtf8().toHex());
}

QString SemZerosAEsquerda(const QString &texto)
{
  QString s = texto.trimmed();
  while (s.size() > 1 && s.startsWith(u'0'))
    s.remove(0, 1);
  return s;
}

} // namespace

QString UrlQRCode(const QString &uf, int tpAmb)
{
  const TEnderecosQR &e = Enderecos(uf);
  return tpAmb == 1 ? e.qrProducao : e.qrHomologacao;
}

QString UrlConsultaChave(const QString &uf, int tpAmb)
{
  const TEnderecosQR &e = Enderecos(uf);
  return tpAmb == 1 ? e.chaveProducao : e.chaveHomologacao;
}

QString QRCodeNFCe(const TNFe &nfe, const QString &uf, const QString &idToken, const QString &csc,
                   const QString &digestValue, bool versao100)
{
  const QString url = UrlQRCode(uf, nfe.ide.tpAmb);
  const QString chave = nfe.Chave();
  const QString amb = QString::number(nfe.ide.tpAmb);
  if (versao100) {
    QString cDest;
    if (nfe.dest)
      cDest = !nfe.dest->CNPJ.isEmpty() ? nfe.dest->CNPJ : !nfe.dest->CPF.isEmpty() ? nfe.dest->CPF : nfe.dest->idEstrangeiro;
    QString p = QStringLiteral("chNFe=") + chave + QStringLiteral("&nVersao=100&tpAmb=") + amb;
    if (!cDest.isEmpty())
      p += QStringLiteral("&cDest=") + cDest;
    p += QStringLiteral("&dhEmi=") + Hex(DataHoraUTC(nfe.ide.dhEmi)) + QStringLiteral("&vNF=") +
         Decimal(nfe.total.vNF, 2) + QStringLiteral("&vICMS=") + Decimal(nfe.total.vICMS, 2) + QStringLiteral("&digVal=") +
         Hex(digestValue) + QStringLiteral("&cIdToken=") + idToken.trimmed().rightJustified(6, u'0');
    return url + u'?' + p + QStringLiteral("&cHashQRCode=") + Sha1Hex(p + csc);
  }
  const QString token = SemZerosAEsquerda(idToken);
  QString p;
  if (nfe.ide.tpEmis == 9)
    p = chave + QStringLiteral("|2|") + amb + u'|' + nfe.ide.dhEmi.toString(QStringLiteral("dd")) + u'|' +
        Decimal(nfe.total.vNF, 2) + u'|' + Hex(digestValue) + u'|' + token;
  else
    p = chave + QStringLiteral("|2|") + amb + u'|' + token;
  return url + QStringLiteral("?p=") + p + u'|' + Sha1Hex(p + csc);
}

} // namespace nfe
