#include "sped/BlocoC800.h"

#include "core/Texto.h"
#include "data/EmpresaAtual.h"

namespace efd {

namespace {

const char *const kSemNumeroSat = "O númeo de fabricação do MFE está em branco";

// The sale coupons of the period, cancelled ones too.
QString CuponsCFe() { return QStringLiteral("m.tpNota = 'CFe' AND m.modoMov = 'S' AND m.dtMovimentacao BETWEEN ? AND ? "); }

// The equipment serial as the coupon stores it, read as a number.
qint64 NumeroSat(const QString &numFabricacao) { return SomenteNumeros(numFabricacao).toLongLong(); }

QString ChaveEquipamentoDia(qint64 nrSat, const QDate &dia)
{
  return QString::number(nrSat) + u'|' + dia.toString(Qt::ISODate);
}

const char *const kSomasCFe = "SUM(COALESCE(i.qtde, 0) * COALESCE(i.valUn, 0) + COALESCE(i.valAcrecimo, 0) "
                              "- COALESCE(i.valDesconto, 0)) AS vlOpr, SUM(COALESCE(i.bcICMS, 0)) AS bc, "
                              "SUM(COALESCE(i.vICMS, 0)) AS icms ";

} // namespace

TBlocoC800::TBlocoC800(const QSqlDatabase &conector, const QDate &inicio, const QDate &fim)
    : TBaseEFD(conector), fDtInicio(inicio), fDtFim(fim)
{
}

TBlocoC800 &TBlocoC800::GerarCupons()
{
  GerarC800();
  GerarC850();
  for (const TC800 &r : fLstC800)
    append(r.GetRegistros());
  return *this;
}

TBlocoC800 &TBlocoC800::GerarEquipamentos()
{
  GerarC860();
  GerarC890();
  for (const TC860 &r : fLstC860)
    append(r.GetRegistros());
  return *this;
}

void TBlocoC800::GerarC800()
{
  Progresso(QStringLiteral("C800"));
  fLstC800.clear();
  QSqlQuery q = Consultar(QStringLiteral("SELECT m.idMovimentacao, m.stMov, m.numNF, m.dtMovimentacao, m.valPIS, "
                                         "m.valCOFINS, m.cpfCnpj, m.numFabricacao, m.chaveNFe, m.valDesconto, "
                                         "m.totalBruto, m.valOutrasDespesas FROM movimentacao m WHERE ") +
                              CuponsCFe() + QStringLiteral("ORDER BY m.dtMovimentacao, m.numNF, m.idMovimentacao"),
                          {fDtInicio, fDtFim});
  const TColunas c(q);
  while (q.next()) {
    const qint64 id = q.value(0).toLongLong();
    const QString serie = c.Texto("numFabricacao").trimmed();
    if (serie.isEmpty()) {
      AdicionarErro(QStringLiteral("C800"), QString::number(id), QString::fromUtf8(kSemNumeroSat));
      continue;
    }
    TC800 &r = fLstC800.emplace_back(id);
    r.CodSit = c.Texto("stMov") == u"E" ? 0 : 2;
    r.NumCfe = c.Valor("numNF").toLongLong();
    r.DtDoc = DataDe(c.Valor("dtMovimentacao"));
    r.VlPis = c.Moeda("valPIS");
    r.VlCofins = c.Moeda("valCOFINS");
    r.CnpjCpf = c.Texto("cpfCnpj");
    r.NrSat = NumeroSat(serie);
    r.ChvCfe = c.Texto("chaveNFe");
    r.VlDesc = c.Moeda("valDesconto");
    r.VlMerc = c.Moeda("totalBruto");
    r.VlOutDa = c.Moeda("valOutrasDespesas");
  }
}

void TBlocoC800::GerarC850()
{
  Progresso(QStringLiteral("C850"));
  QSqlQuery q = Consultar(QStringLiteral("SELECT i.idMovimentacao, i.cstICMS, i.codCfop, i.pICMS, ") +
                              QLatin1String(kSomasCFe) +
                              QStringLiteral("FROM itens i JOIN movimentacao m ON m.idMovimentacao = i.idMovimentacao "
                                             "WHERE ") +
                              CuponsCFe() +
                              QStringLiteral("GROUP BY i.idMovimentacao, i.cstICMS, i.codCfop, i.pICMS "
                                             "ORDER BY i.idMovimentacao, i.cstICMS, i.codCfop, i.pICMS"),
                          {fDtInicio, fDtFim});
  QHash<qint64, TC800 *> porId;
  for (TC800 &r : fLstC800)
    porId.insert(r.IdMovimentacao(), &r);
  const int crt = Empresa().CRT;
  const TColunas c(q);
  while (q.next()) {
    const qint64 id = q.value(0).toLongLong();
    TC800 *r = porId.value(id);
    if (!r)
      continue;
    TC850 &t = r->LstC850().emplace_back(id, crt);
    t.SetCstIcms(c.Texto("cstICMS"));
    t.SetCfop(c.Texto("codCfop"));
    t.SetAliqIcms(c.Moeda("pICMS"));
    t.VlOpr = c.Moeda("vlOpr");
    t.SetVlBcIcms(c.Moeda("bc"));
    t.SetVlIcms(c.Moeda("icms"));
  }
}

void TBlocoC800::GerarC860()
{
  Progresso(QStringLiteral("C860"));
  fLstC860.clear();
  QSqlQuery q = Consultar(QStringLiteral("SELECT m.numFabricacao, m.dtMovimentacao, MIN(m.numNF) AS ini, "
                                         "MAX(m.numNF) AS fim FROM movimentacao m WHERE ") +
                              CuponsCFe() +
                              QStringLiteral("GROUP BY m.numFabricacao, m.dtMovimentacao "
                                             "ORDER BY m.dtMovimentacao, m.numFabricacao"),
                          {fDtInicio, fDtFim});
  const TColunas c(q);
  while (q.next()) {
    const QDate dia = DataDe(c.Valor("dtMovimentacao"));
    const QString serie = c.Texto("numFabricacao").trimmed();
    if (serie.isEmpty()) {
      // A summary has no single document: the day names the group.
      AdicionarErro(QStringLiteral("C860"), dia.toString(kFormatoData), QString::fromUtf8(kSemNumeroSat));
      continue;
    }
    TC860 &r = fLstC860.emplace_back();
    r.NrSat = NumeroSat(serie);
    r.DtDoc = dia;
    r.DocIni = c.Valor("ini").toLongLong();
    r.DocFim = c.Valor("fim").toLongLong();
  }
}

void TBlocoC800::GerarC890()
{
  Progresso(QStringLiteral("C890"));
  QSqlQuery q = Consultar(QStringLiteral("SELECT m.numFabricacao, m.dtMovimentacao, i.cstICMS, i.codCfop, i.pICMS, ") +
                              QLatin1String(kSomasCFe) +
                              QStringLiteral("FROM itens i JOIN movimentacao m ON m.idMovimentacao = i.idMovimentacao "
                                             "WHERE ") +
                              CuponsCFe() +
                              QStringLiteral("GROUP BY m.numFabricacao, m.dtMovimentacao, i.cstICMS, i.codCfop, i.pICMS "
                                             "ORDER BY m.numFabricacao, m.dtMovimentacao, i.cstICMS, i.codCfop, i.pICMS"),
                          {fDtInicio, fDtFim});
  QHash<QString, TC860 *> porChave;
  for (TC860 &r : fLstC860)
    porChave.insert(ChaveEquipamentoDia(r.NrSat, r.DtDoc), &r);
  const TColunas c(q);
  while (q.next()) {
    const QString serie = c.Texto("numFabricacao").trimmed();
    if (serie.isEmpty())
      continue;
    TC860 *r = porChave.value(ChaveEquipamentoDia(NumeroSat(serie), DataDe(c.Valor("dtMovimentacao"))));
    if (!r)
      continue;
    TC890 &t = r->LstC890().emplace_back();
    t.SetCstIcms(c.Texto("cstICMS"));
    t.Cfop = c.Texto("codCfop");
    t.AliqIcms = c.Moeda("pICMS");
    t.VlOpr = c.Moeda("vlOpr");
    t.VlBcIcms = c.Moeda("bc");
    t.VlIcms = c.Moeda("icms");
  }
}

} // namespace efd
