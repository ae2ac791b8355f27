#include "platform/nfe/LeitorTxtNFe.h"

#include "core/Exceptions.h"

#include <QHash>
#include <QRegularExpression>

namespace nfe {

namespace {

// The fields of each record kept here, in the layout's order, and how many of them a line must
// carry at least (later layout revisions appended fields; older files stop before them).
struct TRegistroTxt
{
  const char *registro;
  const char *campos;
  int minimo;
  // The tax group the record opens (empty: not a tax group).
  const char *grupo;
};

const TRegistroTxt kRegistros[] = {
    {"A", "versao|Id|pk_nItem", 2, ""},
    {"B", "cUF|cNF|natOp|mod|serie|nNF|dhEmi|dhSaiEnt|tpNF|idDest|cMunFG|tpImp|tpEmis|cDV|tpAmb|finNFe|indFinal|indPres|"
          "indIntermed|procEmi|verProc|dhCont|xJust", 22, ""},
    {"BA02", "refNFe", 1, ""},
    {"BA03", "cUF|AAMM|CNPJ|mod|serie|nNF", 6, ""},
    {"BA10", "cUF|AAMM|IE|mod|serie|nNF|refCTe", 6, ""},
    {"BA13", "CNPJ", 1, ""},
    {"BA14", "CPF", 1, ""},
    {"BA20", "mod|nECF|nCOO", 3, ""},
    {"C", "xNome|xFant|IE|IEST|IM|CNAE|CRT", 7, ""},
    {"C02", "CNPJ", 1, ""},
    {"C02A", "CPF", 1, ""},
    {"C05", "xLgr|nro|xCpl|xBairro|cMun|xMun|UF|CEP|cPais|xPais|fone", 11, ""},
    {"E", "xNome|indIEDest|IE|ISUF|IM|email", 6, ""},
    {"E02", "CNPJ", 1, ""},
    {"E03", "CPF", 1, ""},
    {"E03A", "idEstrangeiro", 1, ""},
    {"E05", "xLgr|nro|xCpl|xBairro|cMun|xMun|UF|CEP|cPais|xPais|fone", 11, ""},
    {"H", "nItem|infAdProd", 2, ""},
    {"I", "cProd|cEAN|xProd|NCM|cBenef|EXTIPI|CFOP|uCom|qCom|vUnCom|vProd|cEANTrib|uTrib|qTrib|vUnTrib|vFrete|vSeg|vDesc|"
          "vOutro|indTot|xPed|nItemPed|nFCI", 22, ""},
    {"I05C", "CEST|indEscala|CNPJFab|cBenef", 1, ""},
    {"I18", "nDI|dDI|xLocDesemb|UFDesemb|dDesemb|tpViaTransp|vAFRMM|tpIntermedio|CNPJ|UFTerceiro|cExportador", 11, ""},
    {"I25", "nAdicao|nSeqAdic|cFabricante|vDescDI|nDraw", 4, ""},
    {"JA", "tpOp|chassi|cCor|xCor|pot|cilin|pesoL|pesoB|nSerie|tpComb|nMotor|CMT|dist|anoMod|anoFab|tpPint|tpVeic|espVeic|"
           "VIN|condVeic|cMod|cCorDENATRAN|lota|tpRest", 24, ""},
    {"M", "vTotTrib", 1, ""},
    {"N02", "orig|CST|modBC|vBC|pICMS|vICMS|pFCP|vFCP", 6, "ICMS00"},
    {"N03", "orig|CST|modBC|vBC|pICMS|vICMS|vBCFCP|pFCP|vFCP|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST|vBCFCPST|pFCPST|"
            "vFCPST|vICMSSTDeson|motDesICMSST", 15, "ICMS10"},
    {"N04", "orig|CST|modBC|pRedBC|vBC|pICMS|vICMS|vBCFCP|pFCP|vFCP|vICMSDeson|motDesICMS|indDeduzDeson", 7, "ICMS20"},
    {"N05", "orig|CST|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST|vBCFCPST|pFCPST|vFCPST|vICMSDeson|motDesICMS|"
            "indDeduzDeson", 8, "ICMS30"},
    {"N06", "orig|CST|vICMSDeson|motDesICMS|indDeduzDeson", 2, "ICMS40"},
    {"N07", "orig|CST|modBC|pRedBC|vBC|pICMS|vICMSOp|pDif|vICMSDif|vICMS|vBCFCP|pFCP|vFCP|pFCPDif|vFCPDif|vFCPEfet", 2,
     "ICMS51"},
    {"N08", "orig|CST|vBCSTRet|pST|vICMSSTRet|vBCFCPSTRet|pFCPSTRet|vFCPSTRet|pRedBCEfet|vBCEfet|pICMSEfet|vICMSEfet|"
            "vICMSSubstituto", 2, "ICMS60"},
    {"N09", "orig|CST|modBC|pRedBC|vBC|pICMS|vICMS|vBCFCP|pFCP|vFCP|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST|vBCFCPST|"
            "pFCPST|vFCPST|vICMSDeson|motDesICMS|indDeduzDeson|vICMSSTDeson|motDesICMSST", 16, "ICMS70"},
    {"N10", "orig|CST|modBC|vBC|pRedBC|pICMS|vICMS|vBCFCP|pFCP|vFCP|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST|vBCFCPST|"
            "pFCPST|vFCPST|vICMSDeson|motDesICMS|indDeduzDeson|vICMSSTDeson|motDesICMSST", 2, "ICMS90"},
    {"N10A", "orig|CST|modBC|vBC|pRedBC|pICMS|vICMS|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST|pBCOp|UFST", 15,
     "ICMSPart"},
    {"N10B", "orig|CST|vBCSTRet|vICMSSTRet|vBCSTDest|vICMSSTDest|vBCFCPSTRet|pFCPSTRet|vFCPSTRet|pST|vICMSSubstituto|"
             "pRedBCEfet|vBCEfet|pICMSEfet|vICMSEfet", 6, "ICMSST"},
    {"N10C", "orig|CSOSN|pCredSN|vCredICMSSN", 4, "ICMSSN101"},
    {"N10D", "orig|CSOSN", 2, "ICMSSN102"},
    {"N10E", "orig|CSOSN|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST|vBCFCPST|pFCPST|vFCPST|pCredSN|vCredICMSSN", 13,
     "ICMSSN201"},
    {"N10F", "orig|CSOSN|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST|vBCFCPST|pFCPST|vFCPST", 8, "ICMSSN202"},
    {"N10G", "orig|CSOSN|vBCSTRet|pST|vICMSSTRet|vBCFCPSTRet|pFCPSTRet|vFCPSTRet|pRedBCEfet|vBCEfet|pICMSEfet|vICMSEfet|"
             "vICMSSubstituto", 2, "ICMSSN500"},
    {"N10H", "orig|CSOSN|modBC|vBC|pRedBC|pICMS|vICMS|modBCST|pMVAST|pRedBCST|vBCST|pICMSST|vICMSST|vBCFCPST|pFCPST|vFCPST|"
             "pCredSN|vCredICMSSN", 2, "ICMSSN900"},
    {"NA", "vBCUFDest|vBCFCPUFDest|pFCPUFDest|pICMSUFDest|pICMSInter|pICMSInterPart|vFCPUFDest|vICMSUFDest|vICMSUFRemet", 9,
     "ICMSUFDest"},
    {"O", "CNPJProd|cSelo|qSelo|cEnq", 4, ""},
    {"O07", "CST|vIPI", 2, "IPITrib"},
    {"O08", "CST", 1, "IPINT"},
    {"O10", "vBC|pIPI", 2, ""},
    {"O11", "qUnid|vUnid", 2, ""},
    {"P", "vBC|vDespAdu|vII|vIOF", 4, "II"},
    {"Q02", "CST|vBC|pPIS|vPIS", 4, "PISAliq"},
    {"Q03", "CST|qBCProd|vAliqProd|vPIS", 4, "PISQtde"},
    {"Q04", "CST", 1, "PISNT"},
    {"Q05", "CST|vPIS", 2, "PISOutr"},
    {"Q07", "vBC|pPIS", 2, ""},
    {"Q10", "qBCProd|vAliqProd", 2, ""},
    {"S02", "CST|vBC|pCOFINS|vCOFINS", 4, "COFINSAliq"},
    {"S03", "CST|qBCProd|vAliqProd|vCOFINS", 4, "COFINSQtde"},
    {"S04", "CST", 1, "COFINSNT"},
    {"S05", "CST|vCOFINS", 2, "COFINSOutr"},
    {"S07", "vBC|pCOFINS", 2, ""},
    {"S09", "qBCProd|vAliqProd", 2, ""},
    {"W02", "vBC|vICMS|vICMSDeson|vFCP|vBCST|vST|vFCPST|vFCPSTRet|vProd|vFrete|vSeg|vDesc|vII|vIPI|vIPIDevol|vPIS|vCOFINS|"
            "vOutro|vNF|vTotTrib|vFCPUFDest|vICMSUFDest|vICMSUFRemet", 19, ""},
    {"W04C", "vFCPUFDest", 1, ""},
    {"W04E", "vICMSUFDest", 1, ""},
    {"W04G", "vICMSUFRemet", 1, ""},
    {"X", "modFrete", 1, ""},
    {"X03", "xNome|IE|xEnder|xMun|UF", 5, ""},
    {"X04", "CNPJ", 1, ""},
    {"X05", "CPF", 1, ""},
    {"X18", "placa|UF|RNTC", 3, ""},
    {"X26", "qVol|esp|marca|nVol|pesoL|pesoB", 6, ""},
    {"Z", "infAdFisco|infCpl", 2, ""},
};

struct TFormato
{
  QStringList campos;
  int minimo = 0;
  QString grupo;
};

const QHash<QString, TFormato> &Formatos()
{
  static const QHash<QString, TFormato> formatos = [] {
    QHash<QString, TFormato> f;
    for (const TRegistroTxt &r : kRegistros)
      f.insert(QString::fromLatin1(r.registro),
               {QString::fromLatin1(r.campos).split(u'|'), r.minimo, QString::fromLatin1(r.grupo)});
    return f;
  }();
  return formatos;
}

// One line of the note: its record and its fields by name.
class TLinhaTxt
{
public:
  TLinhaTxt(QString registro, QHash<QString, QString> valores, int numero)
    : fRegistro(std::move(registro)), fValores(std::move(valores)), fNumero(numero)
  {
  }
  const QString &Registro() const { return fRegistro; }
  QString Texto(const char *campo) const { return fValores.value(QString::fromLatin1(campo)).trimmed(); }
  bool Tem(const char *campo) const { return !Texto(campo).isEmpty(); }

  [[noreturn]] void Recusar(const QString &motivo) const
  {
    throw EParamError(QStringLiteral("Linha %1 (%2): %3").arg(fNumero).arg(fRegistro, motivo));
  }
  Currency Valor(const char *campo) const
  {
    try {
      return NumeroTxtNFe(Texto(campo));
    } catch (const EParamError &) {
      Recusar(QStringLiteral("%1 não é um número").arg(QString::fromLatin1(campo)));
    }
  }
  std::optional<Currency> Opcional(const char *campo) const
  {
    if (!Tem(campo))
      return std::nullopt;
    return Valor(campo);
  }
  int Inteiro(const char *campo, int padrao = 0) const
  {
    const QString t = Texto(campo);
    if (t.isEmpty())
      return padrao;
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok)
      Recusar(QStringLiteral("%1 não é um número inteiro").arg(QString::fromLatin1(campo)));
    return n;
  }
  QDate Data(const char *campo) const
  {
    const QString t = Texto(campo);
    if (t.isEmpty())
      return {};
    const QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
      Recusar(QStringLiteral("%1 não é uma data").arg(QString::fromLatin1(campo)));
    return d;
  }
  // The date and the time as written: the offset to UTC is not applied.
  QDateTime DataHora(const char *campo) const
  {
    const QString t = Texto(campo);
    if (t.isEmpty())
      return {};
    const QDate d = Data(campo);
    QTime h(0, 0);
    if (t.size() > 10) {
      h = QTime::fromString(t.mid(11, 8), QStringLiteral("HH:mm:ss"));
      if (t.at(10) != u'T' || !h.isValid())
        Recusar(QStringLiteral("%1 não é uma data e hora").arg(QString::fromLatin1(campo)));
    }
    return QDateTime(d, h);
  }
  // The line's values as the layout's tags of a tax group, those left empty out.
  QList<TCampo> Campos(const QStringList &nomes) const
  {
    QList<TCampo> c;
    for (const QString &n : nomes) {
      const QString v = fValores.value(n).trimmed();
      if (!v.isEmpty())
        c.append({n, v});
    }
    return c;
  }

  // Every value of a tax group is a number but the state of the tax due.
  void ConferirValores(const QList<TCampo> &campos) const
  {
    for (const TCampo &c : campos)
      if (c.tag != QLatin1String("UFST")) {
        try {
          NumeroTxtNFe(c.valor);
        } catch (const EParamError &) {
          Recusar(c.tag + QStringLiteral(" não é um número"));
        }
      }
  }

private:
  QString fRegistro;
  QHash<QString, QString> fValores;
  int fNumero;
};

std::optional<TLinhaTxt> Decompor(const QString &bruta, int numero)
{
  const QString linha = bruta.trimmed();
  const qsizetype barra = linha.indexOf(u'|');
  if (barra <= 0 || !linha.endsWith(u'|'))
    throw EParamError(QStringLiteral("Linha %1: registro sem o separador \"|\" ao fim").arg(numero));
  const QString registro = linha.left(barra).toUpper();
  const auto f = Formatos().constFind(registro);
  if (f == Formatos().constEnd())
    return std::nullopt;
  QStringList valores = linha.mid(barra + 1).split(u'|');
  valores.removeLast(); // after the closing separator
  const TFormato &formato = *f;
  QStringList nomes = formato.campos;
  // Files without the 2020 intermediary indicator and without the benefit code of the item.
  if (registro == QLatin1String("B") && valores.size() == nomes.size() - 1)
    nomes.removeAt(nomes.indexOf(QStringLiteral("indIntermed")));
  else if (registro == QLatin1String("I") && valores.size() == nomes.size() - 1)
    nomes.removeAt(nomes.indexOf(QStringLiteral("cBenef")));
  if (valores.size() < formato.minimo || valores.size() > nomes.size())
    throw EParamError(QStringLiteral("Linha %1 (%2): %3 campos, esperados de %4 a %5")
                          .arg(numero)
                          .arg(registro)
                          .arg(valores.size())
                          .arg(formato.minimo)
                          .arg(nomes.size()));
  QHash<QString, QString> porNome;
  for (qsizetype i = 0; i < valores.size(); ++i)
    porNome.insert(nomes.at(i), valores.at(i));
  return TLinhaTxt(registro, std::move(porNome), numero);
}

TEndereco EnderecoTxt(const TLinhaTxt &l)
{
  TEndereco e;
  e.xLgr = l.Texto("xLgr");
  e.nro = l.Texto("nro");
  e.xCpl = l.Texto("xCpl");
  e.xBairro = l.Texto("xBairro");
  e.cMun = l.Texto("cMun");
  e.xMun = l.Texto("xMun");
  e.UF = l.Texto("UF");
  e.CEP = l.Texto("CEP");
  e.cPais = l.Texto("cPais");
  e.xPais = l.Texto("xPais");
  e.fone = l.Texto("fone");
  return e;
}

class TLeitura
{
public:
  TNFe Ler(const QStringList &linhas)
  {
    int numero = 0;
    for (const QString &bruta : linhas) {
      ++numero;
      if (bruta.trimmed().isEmpty())
        continue;
      // The file's header ("NOTA FISCAL|1|", "NOTAFISCAL|1|").
      if (numero == 1 && bruta.trimmed().toUpper().startsWith(QLatin1String("NOTA")))
        continue;
      const std::optional<TLinhaTxt> l = Decompor(bruta, numero);
      if (l)
        Registro(*l);
    }
    if (!fTemA || !fTemB)
      throw EParamError(QStringLiteral("Nota sem os registros A e B"));
    const QString chave = fNFe.Chave();
    static const QRegularExpression digitos(QStringLiteral("^\\d{44}$"));
    if (!digitos.match(chave).hasMatch())
      throw EParamError(QStringLiteral("Chave de acesso inválida: ") + fNFe.Id);
    return fNFe;
  }

private:
  TDet &Item(const TLinhaTxt &l)
  {
    if (fNFe.det.isEmpty())
      l.Recusar(QStringLiteral("registro de item antes do registro H"));
    return fNFe.det.last();
  }
  TDest &Dest(const TLinhaTxt &l)
  {
    if (!fNFe.dest)
      l.Recusar(QStringLiteral("destinatário antes do registro E"));
    return *fNFe.dest;
  }
  TNFRef &Ref(const TLinhaTxt &l)
  {
    if (fNFe.ide.NFref.isEmpty())
      l.Recusar(QStringLiteral("emitente da nota referenciada antes do registro BA10"));
    return fNFe.ide.NFref.last();
  }
  TGrupoImposto &Grupo(TImposto &i, const QString &grupo)
  {
    if (grupo.startsWith(QLatin1String("ICMSUFDest")))
      return i.ICMSUFDest;
    if (grupo.startsWith(QLatin1String("ICMS")))
      return i.ICMS;
    if (grupo.startsWith(QLatin1String("IPI")))
      return i.IPI;
    if (grupo.startsWith(QLatin1String("PIS")))
      return i.PIS;
    if (grupo.startsWith(QLatin1String("COFINS")))
      return i.COFINS;
    return i.II;
  }

  void Registro(const TLinhaTxt &l)
  {
    const QString &r = l.Registro();
    const TFormato formato = Formatos().value(r);
    if (!formato.grupo.isEmpty()) {
      TImposto &imp = Item(l).imposto;
      TGrupoImposto &g = Grupo(imp, formato.grupo);
      const QList<TCampo> cabecalho = g.cabecalho;
      g = TGrupoImposto();
      g.grupo = formato.grupo;
      g.campos = l.Campos(formato.campos);
      l.ConferirValores(g.campos);
      g.cabecalho = cabecalho;
      return;
    }
    if (r == QLatin1String("A")) {
      if (fTemA)
        l.Recusar(QStringLiteral("segundo registro A na mesma nota"));
      fTemA = true;
      fNFe.Id = l.Texto("Id");
      return;
    }
    if (r == QLatin1String("B")) {
      fTemB = true;
      TIde &ide = fNFe.ide;
      ide.cUF = l.Inteiro("cUF");
      ide.cNF = l.Texto("cNF");
      ide.natOp = l.Texto("natOp");
      ide.mod = l.Inteiro("mod", 55) == 65 ? TModeloDF::NFCe : TModeloDF::NFe;
      ide.serie = l.Inteiro("serie");
      ide.nNF = l.Inteiro("nNF");
      ide.dhEmi = l.DataHora("dhEmi");
      ide.dhSaiEnt = l.DataHora("dhSaiEnt");
      ide.tpNF = l.Inteiro("tpNF", 1);
      ide.idDest = l.Inteiro("idDest", 1);
      ide.cMunFG = l.Texto("cMunFG");
      ide.tpImp = l.Inteiro("tpImp", 1);
      ide.tpEmis = l.Inteiro("tpEmis", 1);
      ide.cDV = l.Inteiro("cDV");
      ide.tpAmb = l.Inteiro("tpAmb", 2);
      ide.finNFe = l.Inteiro("finNFe", 1);
      ide.indFinal = l.Inteiro("indFinal");
      ide.indPres = l.Inteiro("indPres", 1);
      if (l.Tem("indIntermed"))
        ide.indIntermed = l.Inteiro("indIntermed");
      ide.procEmi = l.Inteiro("procEmi");
      ide.verProc = l.Texto("verProc");
      ide.dhCont = l.DataHora("dhCont");
      ide.xJust = l.Texto("xJust");
      return;
    }
    if (r == QLatin1String("BA02")) {
      TNFRef ref;
      ref.refNFe = l.Texto("refNFe");
      fNFe.ide.NFref.append(ref);
      return;
    }
    if (r == QLatin1String("BA03") || r == QLatin1String("BA10")) {
      TNFRef ref;
      ref.refNF.cUF = l.Texto("cUF");
      ref.refNF.AAMM = l.Texto("AAMM");
      ref.refNF.CNPJ = l.Texto("CNPJ");
      ref.refNF.IE = l.Texto("IE");
      ref.refNF.mod = l.Texto("mod");
      ref.refNF.serie = l.Texto("serie");
      ref.refNF.nNF = l.Texto("nNF");
      ref.refNF.produtor = r == QLatin1String("BA10");
      fNFe.ide.NFref.append(ref);
      return;
    }
    if (r == QLatin1String("BA13")) {
      Ref(l).refNF.CNPJ = l.Texto("CNPJ");
      return;
    }
    if (r == QLatin1String("BA14")) {
      Ref(l).refNF.CPF = l.Texto("CPF");
      return;
    }
    if (r == QLatin1String("BA20")) {
      TNFRef ref;
      ref.refECF.mod = l.Texto("mod");
      ref.refECF.nECF = l.Texto("nECF");
      ref.refECF.nCOO = l.Texto("nCOO");
      fNFe.ide.NFref.append(ref);
      return;
    }
    if (r == QLatin1String("C")) {
      TEmit &e = fNFe.emitente;
      e.xNome = l.Texto("xNome");
      e.xFant = l.Texto("xFant");
      e.IE = l.Texto("IE");
      e.IEST = l.Texto("IEST");
      e.IM = l.Texto("IM");
      e.CNAE = l.Texto("CNAE");
      e.CRT = l.Inteiro("CRT", 1);
      return;
    }
    if (r == QLatin1String("C02")) {
      fNFe.emitente.CNPJ = l.Texto("CNPJ");
      return;
    }
    if (r == QLatin1String("C02A")) {
      fNFe.emitente.CPF = l.Texto("CPF");
      return;
    }
    if (r == QLatin1String("C05")) {
      fNFe.emitente.enderEmit = EnderecoTxt(l);
      return;
    }
    if (r == QLatin1String("E")) {
      TDest d;
      d.xNome = l.Texto("xNome");
      d.indIEDest = l.Inteiro("indIEDest", 9);
      d.IE = l.Texto("IE");
      d.ISUF = l.Texto("ISUF");
      d.IM = l.Texto("IM");
      d.email = l.Texto("email");
      fNFe.dest = d;
      return;
    }
    if (r == QLatin1String("E02")) {
      Dest(l).CNPJ = l.Texto("CNPJ");
      return;
    }
    if (r == QLatin1String("E03")) {
      Dest(l).CPF = l.Texto("CPF");
      return;
    }
    if (r == QLatin1String("E03A")) {
      Dest(l).idEstrangeiro = l.Texto("idEstrangeiro");
      return;
    }
    if (r == QLatin1String("E05")) {
      Dest(l).enderDest = EnderecoTxt(l);
      return;
    }
    if (r == QLatin1String("H")) {
      TDet d;
      d.nItem = l.Inteiro("nItem", int(fNFe.det.size()) + 1);
      d.infAdProd = l.Texto("infAdProd");
      fNFe.det.append(d);
      return;
    }
    if (r == QLatin1String("I")) {
      TProd &p = Item(l).prod;
      p.cProd = l.Texto("cProd");
      p.cEAN = l.Texto("cEAN");
      p.xProd = l.Texto("xProd");
      p.NCM = l.Texto("NCM");
      p.CFOP = l.Texto("CFOP");
      p.uCom = l.Texto("uCom");
      p.qCom = l.Valor("qCom");
      p.vUnCom = l.Valor("vUnCom");
      p.vProd = l.Valor("vProd");
      p.cEANTrib = l.Texto("cEANTrib");
      p.uTrib = l.Texto("uTrib");
      p.qTrib = l.Valor("qTrib");
      p.vUnTrib = l.Valor("vUnTrib");
      p.vFrete = l.Opcional("vFrete");
      p.vSeg = l.Opcional("vSeg");
      p.vDesc = l.Opcional("vDesc");
      p.vOutro = l.Opcional("vOutro");
      p.indTot = l.Inteiro("indTot", 1);
      p.xPed = l.Texto("xPed");
      p.nItemPed = l.Texto("nItemPed");
      return;
    }
    if (r == QLatin1String("I05C")) {
      Item(l).prod.CEST = l.Texto("CEST");
      return;
    }
    if (r == QLatin1String("I18")) {
      TDI di;
      di.nDI = l.Texto("nDI");
      di.dDI = l.Data("dDI");
      di.xLocDesemb = l.Texto("xLocDesemb");
      di.UFDesemb = l.Texto("UFDesemb");
      di.dDesemb = l.Data("dDesemb");
      di.tpViaTransp = l.Inteiro("tpViaTransp", 1);
      di.vAFRMM = l.Opcional("vAFRMM");
      di.tpIntermedio = l.Inteiro("tpIntermedio", 1);
      di.CNPJ = l.Texto("CNPJ");
      di.UFTerceiro = l.Texto("UFTerceiro");
      di.cExportador = l.Texto("cExportador");
      Item(l).prod.DI.append(di);
      return;
    }
    if (r == QLatin1String("I25")) {
      TProd &p = Item(l).prod;
      if (p.DI.isEmpty())
        l.Recusar(QStringLiteral("adição antes da declaração de importação"));
      TAdicao a;
      a.nAdicao = l.Texto("nAdicao");
      a.nSeqAdic = l.Texto("nSeqAdic");
      a.cFabricante = l.Texto("cFabricante");
      a.vDescDI = l.Opcional("vDescDI");
      p.DI.last().adi.append(a);
      return;
    }
    if (r == QLatin1String("JA")) {
      TVeicProd v;
      QString *campos[] = {&v.tpOp, &v.chassi, &v.cCor, &v.xCor, &v.pot, &v.cilin, &v.pesoL, &v.pesoB,
                           &v.nSerie, &v.tpComb, &v.nMotor, &v.CMT, &v.dist, &v.anoMod, &v.anoFab, &v.tpPint,
                           &v.tpVeic, &v.espVeic, &v.VIN, &v.condVeic, &v.cMod, &v.cCorDENATRAN, &v.lota, &v.tpRest};
      const QStringList nomes = Formatos().value(r).campos;
      for (qsizetype i = 0; i < nomes.size(); ++i)
        *campos[i] = l.Texto(nomes.at(i).toLatin1().constData());
      Item(l).prod.veicProd = v;
      return;
    }
    if (r == QLatin1String("M")) {
      Item(l).imposto.vTotTrib = l.Opcional("vTotTrib");
      return;
    }
    if (r == QLatin1String("O")) {
      TGrupoImposto &ipi = Item(l).imposto.IPI;
      ipi.cabecalho = l.Campos(Formatos().value(r).campos);
      return;
    }
    if (r == QLatin1String("O10") || r == QLatin1String("O11") || r == QLatin1String("Q07") || r == QLatin1String("Q10") ||
        r == QLatin1String("S07") || r == QLatin1String("S09")) {
      // The base of the situation group just opened.
      TImposto &imp = Item(l).imposto;
      TGrupoImposto &g = r.startsWith(u'O') ? imp.IPI : r.startsWith(u'Q') ? imp.PIS : imp.COFINS;
      if (g.Vazio())
        l.Recusar(QStringLiteral("base do imposto antes da sua situação"));
      const QList<TCampo> base = l.Campos(Formatos().value(r).campos);
      l.ConferirValores(base);
      g.campos.append(base);
      return;
    }
    if (r == QLatin1String("W02")) {
      TICMSTot &t = fNFe.total;
      t.vBC = l.Valor("vBC");
      t.vICMS = l.Valor("vICMS");
      t.vICMSDeson = l.Valor("vICMSDeson");
      t.vFCP = l.Valor("vFCP");
      t.vBCST = l.Valor("vBCST");
      t.vST = l.Valor("vST");
      t.vFCPST = l.Valor("vFCPST");
      t.vFCPSTRet = l.Valor("vFCPSTRet");
      t.vProd = l.Valor("vProd");
      t.vFrete = l.Valor("vFrete");
      t.vSeg = l.Valor("vSeg");
      t.vDesc = l.Valor("vDesc");
      t.vII = l.Valor("vII");
      t.vIPI = l.Valor("vIPI");
      t.vIPIDevol = l.Valor("vIPIDevol");
      t.vPIS = l.Valor("vPIS");
      t.vCOFINS = l.Valor("vCOFINS");
      t.vOutro = l.Valor("vOutro");
      t.vNF = l.Valor("vNF");
      t.vTotTrib = l.Opcional("vTotTrib");
      if (l.Tem("vFCPUFDest"))
        t.vFCPUFDest = l.Valor("vFCPUFDest");
      if (l.Tem("vICMSUFDest"))
        t.vICMSUFDest = l.Valor("vICMSUFDest");
      if (l.Tem("vICMSUFRemet"))
        t.vICMSUFRemet = l.Valor("vICMSUFRemet");
      return;
    }
    if (r == QLatin1String("W04C")) {
      fNFe.total.vFCPUFDest = l.Valor("vFCPUFDest");
      return;
    }
    if (r == QLatin1String("W04E")) {
      fNFe.total.vICMSUFDest = l.Valor("vICMSUFDest");
      return;
    }
    if (r == QLatin1String("W04G")) {
      fNFe.total.vICMSUFRemet = l.Valor("vICMSUFRemet");
      return;
    }
    if (r == QLatin1String("X")) {
      fNFe.transp.modFrete = l.Inteiro("modFrete", 9);
      return;
    }
    if (r == QLatin1String("X03")) {
      TTransp::TTransporta &t = fNFe.transp.transporta;
      t.xNome = l.Texto("xNome");
      t.IE = l.Texto("IE");
      t.xEnder = l.Texto("xEnder");
      t.xMun = l.Texto("xMun");
      t.UF = l.Texto("UF");
      return;
    }
    if (r == QLatin1String("X04")) {
      fNFe.transp.transporta.CNPJ = l.Texto("CNPJ");
      return;
    }
    if (r == QLatin1String("X05")) {
      fNFe.transp.transporta.CPF = l.Texto("CPF");
      return;
    }
    if (r == QLatin1String("X18")) {
      fNFe.transp.veicTransp = TTransp::TVeiculo{l.Texto("placa"), l.Texto("UF"), l.Texto("RNTC")};
      return;
    }
    if (r == QLatin1String("X26")) {
      TVol v;
      if (l.Tem("qVol"))
        v.qVol = l.Inteiro("qVol");
      v.esp = l.Texto("esp");
      v.marca = l.Texto("marca");
      v.nVol = l.Texto("nVol");
      v.pesoL = l.Opcional("pesoL");
      v.pesoB = l.Opcional("pesoB");
      fNFe.transp.vol.append(v);
      return;
    }
    if (r == QLatin1String("Z")) {
      fNFe.infAdic.infAdFisco = l.Texto("infAdFisco");
      fNFe.infAdic.infCpl = l.Texto("infCpl");
      return;
    }
  }

  TNFe fNFe;
  bool fTemA = false;
  bool fTemB = false;
};

} // namespace

Currency NumeroTxtNFe(const QString &texto)
{
  const QString t = texto.trimmed();
  if (t.isEmpty())
    return Currency();
  static const QRegularExpression numero(QStringLiteral("^(-?)(\\d{1,15})(?:\\.(\\d{1,10}))?$"));
  const QRegularExpressionMatch m = numero.match(t);
  if (!m.hasMatch())
    throw EParamError(QStringLiteral("Número inválido: ") + t);
  const QString decimais = m.captured(3);
  __int128 n = m.captured(2).toLongLong();
  __int128 d = 1;
  for (const QChar c : decimais) {
    n = n * 10 + c.digitValue();
    d *= 10;
  }
  if (!m.captured(1).isEmpty())
    n = -n;
  return Currency::FromRatio(n * Currency::Scale, d);
}

TNFe LerTxtNFe(const QStringList &linhas)
{
  return TLeitura().Ler(linhas);
}

} // namespace nfe
