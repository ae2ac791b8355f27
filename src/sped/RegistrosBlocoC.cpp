#include "sped/RegistrosBlocoC.h"

#include "core/Texto.h"
#include "platform/nfe/ChaveNFe.h"

namespace efd {

namespace {

using B = TBaseEFD;

QString Valor2(Currency v) { return B::GetStrEFD(v, 2); }

// A currency value's shortest text with the decimal comma: "100", "100,5".
QString TextoSimples(Currency v) { return B::GetStrEFD(QVariant(v.ToString().replace(u'.', u','))); }

} // namespace

QString CstPreenchido(const QString &cst) { return cst.rightJustified(3, u'0'); }

QString TC321::GetRegistro() const
{
  return QStringLiteral("|C321|") + B::GetStrEFD(CodItem) + B::GetStrEFD(Qtd, 3) + B::GetStrEFD(Unid) + Valor2(VlItem) +
         Valor2(VlDesc) + Valor2(VlBcIcms) + Valor2(VlIcms) + Valor2(VlPis) + Valor2(VlCofins);
}

void TC320::Clear()
{
  fCstIcms.clear();
  Cfop.clear();
  AliqIcms = VlOpr = VlRedBc = Currency();
  CodObs.clear();
  CstArmazenado.clear();
  fLstC321.clear();
}

Currency TC320::VlBcIcms() const
{
  Currency s;
  for (const TC321 &r : fLstC321)
    s += r.VlBcIcms;
  return s;
}

Currency TC320::VlIcms() const
{
  Currency s;
  for (const TC321 &r : fLstC321)
    s += r.VlIcms;
  return s;
}

Currency TC320::GetTotalItens() const
{
  Currency s;
  for (const TC321 &r : fLstC321)
    s += r.VlItem;
  return s;
}

QStringList TC320::GetRegistros() const
{
  QStringList l{QStringLiteral("|C320|") + B::GetStrEFD(fCstIcms) + B::GetStrEFD(Cfop) + Valor2(AliqIcms) +
                Valor2(VlOpr) + TextoSimples(VlBcIcms()) + Valor2(VlIcms()) + Valor2(VlRedBc) + B::GetStrEFD(CodObs)};
  for (const TC321 &r : fLstC321)
    l << r.GetRegistro();
  return l;
}

void TC300::Clear()
{
  CodMod = QStringLiteral("02");
  Ser.clear();
  Sub.clear();
  NumDocIni = NumDocFin = 0;
  DtDoc = QDate();
  VlPis = VlCofins = Currency();
  CodCta.clear();
  fLstC310.clear();
  fLstC320.clear();
}

Currency TC300::VlDoc() const
{
  Currency s;
  for (const TC320 &r : fLstC320)
    s += r.GetTotalItens();
  return s;
}

QStringList TC300::GetRegistros() const
{
  QStringList l{QStringLiteral("|C300|") + B::GetStrEFD(CodMod) + B::GetStrEFD(Ser) + B::GetStrEFD(Sub) +
                B::GetStrEFD(NumDocIni) + B::GetStrEFD(NumDocFin) + B::GetStrEFD(DtDoc, kFormatoData) +
                Valor2(VlDoc()) + Valor2(VlPis) + Valor2(VlCofins) + B::GetStrEFD(CodCta)};
  for (const TC310 &r : fLstC310)
    l << QStringLiteral("|C310|") + B::GetStrEFD(r.NumDocCanc);
  for (const TC320 &r : fLstC320)
    l << r.GetRegistros();
  return l;
}

void TC850::SetAliqIcms(Currency aliq)
{
  const QString cst = fCstIcms.mid(1, 2);
  const bool semAliquota = cst == u"40" || cst == u"41" || cst == u"50" || cst == u"60";
  fAliqIcms = fCrt == 3 && semAliquota ? Currency() : aliq;
}

QString TC850::GetRegistro() const
{
  return QStringLiteral("|C850|") + B::GetStrEFD(fCstIcms) + B::GetStrEFD(fCfop) + Valor2(fAliqIcms) + Valor2(VlOpr) +
         Valor2(fVlBcIcms) + Valor2(fVlIcms) + B::GetStrEFD(CodObs, !CodObs.isEmpty());
}

void TC800::Clear()
{
  fCodMod = QStringLiteral("59");
  CodSit = 0;
  NumCfe = 0;
  DtDoc = QDate();
  VlPis = VlCofins = VlDesc = VlMerc = VlOutDa = VlPisSt = VlCofinsSt = Currency();
  CnpjCpf.clear();
  NrSat = 0;
  ChvCfe.clear();
  fLstC850.clear();
}

Currency TC800::VlCfe() const
{
  Currency s;
  for (const TC850 &r : fLstC850)
    s += r.VlOpr;
  return s;
}

Currency TC800::VlIcms() const
{
  Currency s;
  for (const TC850 &r : fLstC850)
    s += r.VlIcms();
  return s;
}

QStringList TC800::GetRegistros() const
{
  const bool r = CodSit == 0;
  const auto v = [r](Currency c) { return B::GetStrEFD(c, 2, r); };
  QStringList l{QStringLiteral("|C800|") + B::GetStrEFD(fCodMod) +
                B::GetStrEFD(QString::number(CodSit).rightJustified(2, u'0')) + B::GetStrEFD(NumCfe) +
                B::GetStrEFD(DtDoc, kFormatoData, r) + v(VlCfe()) + v(VlPis) + v(VlCofins) +
                B::GetStrEFD(RemoverCaracteresEspeciais(CnpjCpf, false), r) +
                B::GetStrEFD(QString::number(NrSat).rightJustified(9, u'0')) + B::GetStrEFD(TValidaChaveNFe(ChvCfe).ChaveNFe()) +
                v(VlDesc) + v(VlMerc) + v(VlOutDa) + v(VlIcms()) + v(VlPisSt) + v(VlCofinsSt)};
  if (CodSit != 2 && CodSit != 3)
    for (const TC850 &c : fLstC850)
      l << c.GetRegistro();
  return l;
}

QString TC890::GetRegistro() const
{
  return QStringLiteral("|C890|") + B::GetStrEFD(fCstIcms) + B::GetStrEFD(Cfop) + Valor2(AliqIcms) + Valor2(VlOpr) +
         Valor2(VlBcIcms) + Valor2(VlIcms) + B::GetStrEFD(CodObs);
}

void TC860::Clear()
{
  fCodMod = QStringLiteral("59");
  NrSat = 0;
  DtDoc = QDate();
  DocIni = DocFim = 0;
  fLstC890.clear();
}

QStringList TC860::GetRegistros() const
{
  QStringList l{QStringLiteral("|C860|") + B::GetStrEFD(fCodMod) + B::GetStrEFD(NrSat) +
                B::GetStrEFD(DtDoc, kFormatoData) + B::GetStrEFD(DocIni) + B::GetStrEFD(DocFim)};
  for (const TC890 &r : fLstC890)
    l << r.GetRegistro();
  return l;
}

} // namespace efd
