#include "sped/BlocoC300.h"

#include <utility>

namespace efd {

namespace {

// The value of the goods of an item, to the cent within the row, with its additions.
const char *const kValOperacaoC3 = "ROUND(COALESCE(i.qtde, 0) * COALESCE(i.valUn, 0), 2) + COALESCE(i.valAcrecimo, 0) "
                                   "+ COALESCE(i.valFrete, 0) + COALESCE(i.valSeguro, 0) "
                                   "+ COALESCE(i.valOutrasDespesas, 0)";

QString NotasNvc() { return QStringLiteral("m.tpNota = 'NVC' AND m.modoMov = 'S' "); }

// The items of one summary group: its day, series and run of numbers.
QString FiltroGrupoC300()
{
  return NotasNvc() + QStringLiteral("AND m.stMov = 'E' AND i.cancelado = 'N' AND m.dtMovimentacao = ? "
                                     "AND m.serie = ? AND m.numNF BETWEEN ? AND ? ");
}

QVariantList ValoresGrupoC300(const TC300 &g) { return {g.DtDoc, QString(g.Ser + g.Sub), g.NumDocIni, g.NumDocFin}; }

QString ChaveC320(const QString &cst, const QString &cfop, Currency aliq)
{
  return cst + u'|' + cfop + u'|' + QString::number(aliq.Raw());
}

} // namespace

TBlocoC300::TBlocoC300(const QSqlDatabase &conector, const QDate &inicio, const QDate &fim)
    : TBaseEFD(conector), fDtInicio(inicio), fDtFim(fim)
{
}

TBlocoC300 &TBlocoC300::GerarResumos()
{
  GerarC300();
  GerarC310();
  GerarC320();
  GerarC321();
  for (const TC300 &r : fLstC300)
    append(r.GetRegistros());
  return *this;
}

TBlocoC300 &TBlocoC300::GerarNotas()
{
  GerarC350();
  return *this;
}

void TBlocoC300::GerarC300()
{
  Progresso(QStringLiteral("C300"));
  fLstC300.clear();
  QSqlQuery q = Consultar(QStringLiteral("SELECT LEFT(COALESCE(m.serie, ''), 1) AS ser, "
                                         "SUBSTRING(COALESCE(m.serie, ''), 2, 9) AS sub, m.numNF, m.dtMovimentacao, "
                                         "m.valPIS, m.valCOFINS FROM movimentacao m WHERE ") +
                              NotasNvc() + QStringLiteral("AND m.stMov = 'E' AND m.dtMovimentacao BETWEEN ? AND ? ORDER BY m.numNF"),
                          {fDtInicio, fDtFim});
  const TColunas c(q);
  QString anterior;
  while (q.next()) {
    const QDate dia = DataDe(c.Valor("dtMovimentacao"));
    const QString chave = c.Texto("ser") + c.Texto("sub") + dia.toString(QStringLiteral("dd/MM/yyyy"));
    if (chave != anterior) {
      anterior = chave;
      TC300 &g = fLstC300.emplace_back();
      g.Ser = c.Texto("ser");
      g.Sub = c.Texto("sub");
      g.NumDocIni = c.Valor("numNF").toLongLong();
      g.DtDoc = dia;
    }
    TC300 &g = fLstC300.back();
    g.NumDocFin = c.Valor("numNF").toLongLong();
    g.VlPis += c.Moeda("valPIS");
    g.VlCofins += c.Moeda("valCOFINS");
  }
}

void TBlocoC300::GerarC310()
{
  Progresso(QStringLiteral("C310"));
  QSqlQuery q = Consultar(QStringLiteral("SELECT m.dtMovimentacao, m.numNF FROM movimentacao m WHERE ") + NotasNvc() +
                              QStringLiteral("AND m.stMov = 'C' AND m.dtMovimentacao BETWEEN ? AND ? ORDER BY m.numNF"),
                          {fDtInicio, fDtFim});
  QList<std::pair<QDate, qint64>> canceladas;
  while (q.next())
    canceladas.append({DataDe(q.value(0)), q.value(1).toLongLong()});
  // Every group of a day gets all the notes cancelled that day, whatever their series.
  for (TC300 &g : fLstC300)
    for (const auto &[dia, numero] : canceladas)
      if (dia == g.DtDoc)
        g.LstC310().push_back(TC310{numero});
}

void TBlocoC300::GerarC320()
{
  Progresso(QStringLiteral("C320"));
  const QString sql = QStringLiteral("SELECT i.cstICMS, i.codCfop, i.pICMS, SUM(") + QLatin1String(kValOperacaoC3) +
                      QStringLiteral(") AS vlOpr, SUM(ROUND(COALESCE(i.bcICMS, 0) * COALESCE(i.pRedICMS, 0) / 100, 2)) "
                                     "AS vlRedBc FROM itens i JOIN movimentacao m ON m.idMovimentacao = i.idMovimentacao "
                                     "WHERE ") +
                      FiltroGrupoC300() + QStringLiteral("GROUP BY i.cstICMS, i.pICMS, i.codCfop "
                                                         "ORDER BY i.cstICMS, i.codCfop, i.pICMS");
  for (TC300 &g : fLstC300) {
    QSqlQuery q = Consultar(sql, ValoresGrupoC300(g));
    const TColunas c(q);
    while (q.next()) {
      TC320 &r = g.LstC320().emplace_back();
      r.CstArmazenado = c.Texto("cstICMS");
      r.SetCstIcms(r.CstArmazenado);
      r.Cfop = c.Texto("codCfop");
      r.AliqIcms = c.Moeda("pICMS");
      r.VlOpr = c.Moeda("vlOpr");
      r.VlRedBc = c.Moeda("vlRedBc");
    }
  }
}

void TBlocoC300::GerarC321()
{
  Progresso(QStringLiteral("C321"));
  // One read per group for all its CST totals, shared out on the CST as stored.
  const QString sql =
      QStringLiteral("SELECT i.cstICMS, i.codCfop, i.pICMS, i.idProduto, MAX(p.un) AS un, SUM(COALESCE(i.qtde, 0)) AS qtd, "
                     "SUM(") +
      QLatin1String(kValOperacaoC3) +
      QStringLiteral(" - COALESCE(i.valDesconto, 0)) AS vlItem, SUM(COALESCE(i.valDesconto, 0)) AS vlDesc, "
                     "SUM(COALESCE(i.bcICMS, 0)) AS bc, SUM(COALESCE(i.vICMS, 0)) AS icms, "
                     "SUM(COALESCE(i.vPIS, 0)) AS pis, SUM(COALESCE(i.vCOFINS, 0)) AS cofins "
                     "FROM itens i JOIN movimentacao m ON m.idMovimentacao = i.idMovimentacao "
                     "LEFT JOIN produtos p ON p.idProduto = i.idProduto WHERE ") +
      FiltroGrupoC300() + QStringLiteral("GROUP BY i.cstICMS, i.pICMS, i.codCfop, i.idProduto ORDER BY i.idProduto");
  for (TC300 &g : fLstC300) {
    QHash<QString, TC320 *> porChave;
    for (TC320 &r : g.LstC320())
      porChave.insert(ChaveC320(r.CstArmazenado, r.Cfop, r.AliqIcms), &r);
    QSqlQuery q = Consultar(sql, ValoresGrupoC300(g));
    const TColunas c(q);
    while (q.next()) {
      TC320 *r = porChave.value(ChaveC320(c.Texto("cstICMS"), c.Texto("codCfop"), c.Moeda("pICMS")));
      if (!r)
        continue;
      TC321 &p = r->LstC321().emplace_back();
      p.CodItem = c.Texto("idProduto");
      p.Qtd = c.Moeda("qtd");
      p.Unid = c.Texto("un");
      p.VlItem = c.Moeda("vlItem");
      p.VlDesc = c.Moeda("vlDesc");
      p.VlBcIcms = c.Moeda("bc");
      p.VlIcms = c.Moeda("icms");
      p.VlPis = c.Moeda("pis");
      p.VlCofins = c.Moeda("cofins");
    }
  }
}

void TBlocoC300::GerarC350()
{
  Progresso(QStringLiteral("C350"));
  QSqlQuery q = Consultar(
      QStringLiteral("SELECT m.idMovimentacao, LEFT(COALESCE(m.serie, ''), 1) AS ser, "
                     "SUBSTRING(COALESCE(m.serie, ''), 2, 9) AS sub, m.numNF, m.dtMovimentacao, m.cpfCnpj, "
                     "SUM(ROUND(COALESCE(i.qtde, 0) * COALESCE(i.valUn, 0), 2)) AS valBruto, SUM(") +
          QLatin1String(kValOperacaoC3) +
          QStringLiteral(" - COALESCE(i.valDesconto, 0)) AS valLiquido, SUM(COALESCE(i.valDesconto, 0)) AS valDesconto, "
                         "SUM(COALESCE(i.vPIS, 0)) AS vPis, SUM(COALESCE(i.vCOFINS, 0)) AS vCofins "
                         "FROM itens i JOIN movimentacao m ON m.idMovimentacao = i.idMovimentacao WHERE ") +
          NotasNvc() +
          QStringLiteral("AND m.stMov = 'E' AND i.cancelado = 'N' AND m.dtMovimentacao BETWEEN ? AND ? "
                         "GROUP BY m.idMovimentacao ORDER BY m.numNF, m.idMovimentacao"),
      {fDtInicio, fDtFim});
  const TColunas c(q);
  while (q.next()) {
    const qint64 id = q.value(0).toLongLong();
    append(QStringLiteral("|C350|") + GetStrEFD(c.Texto("ser")) + GetStrEFD(c.Texto("sub")) +
           GetStrEFD(c.Valor("numNF").toLongLong()) + GetStrEFD(DataDe(c.Valor("dtMovimentacao")), kFormatoData) +
           GetStrEFD(c.Texto("cpfCnpj")) + GetStrEFD(c.Moeda("valBruto"), 2) + GetStrEFD(c.Moeda("valLiquido"), 2) +
           GetStrEFD(c.Moeda("valDesconto"), 2) + GetStrEFD(c.Moeda("vPis"), 2) + GetStrEFD(c.Moeda("vCofins"), 2) +
           QStringLiteral("|"));
    GerarC370(id);
    GerarC390(id);
  }
}

void TBlocoC300::GerarC370(qint64 idMovimentacao)
{
  // Cancelled items too: the note lists what was rung up.
  QSqlQuery q = Consultar(QStringLiteral("SELECT i.idItem, i.idProduto, i.qtde, p.un, ") + QLatin1String(kValOperacaoC3) +
                              QStringLiteral(" - COALESCE(i.valDesconto, 0) AS valLiquido, i.valDesconto FROM itens i "
                                             "LEFT JOIN produtos p ON p.idProduto = i.idProduto "
                                             "WHERE i.idMovimentacao = ? ORDER BY i.idItem, i.idMovimentacaoItem"),
                          {idMovimentacao});
  const TColunas c(q);
  while (q.next())
    append(QStringLiteral("|C370|") + GetStrEFD(c.Texto("idItem")) + GetStrEFD(c.Texto("idProduto")) +
           GetStrEFD(c.Moeda("qtde"), 3) + GetStrEFD(c.Texto("un")) + GetStrEFD(c.Moeda("valLiquido"), 2) +
           GetStrEFD(c.Moeda("valDesconto"), 2));
}

void TBlocoC300::GerarC390(qint64 idMovimentacao)
{
  QSqlQuery q = Consultar(
      QStringLiteral("SELECT i.cstICMS, i.codCfop, i.pICMS, SUM(") + QLatin1String(kValOperacaoC3) +
          QStringLiteral(") AS valOpr, SUM(COALESCE(i.bcICMS, 0)) AS bc, SUM(COALESCE(i.vICMS, 0)) AS icms, "
                         "SUM(ROUND(COALESCE(i.bcICMS, 0) * COALESCE(i.pRedICMS, 0) / 100, 2)) AS valRed FROM itens i "
                         "WHERE i.idMovimentacao = ? GROUP BY i.cstICMS, i.pICMS, i.codCfop "
                         "ORDER BY i.cstICMS, i.codCfop, i.pICMS"),
      {idMovimentacao});
  const TColunas c(q);
  while (q.next())
    append(QStringLiteral("|C390|") + GetStrEFD(c.Texto("cstICMS")) + GetStrEFD(c.Texto("codCfop")) +
           GetStrEFD(c.Moeda("pICMS"), 2) + GetStrEFD(c.Moeda("valOpr"), 2) + GetStrEFD(c.Moeda("bc"), 2) +
           GetStrEFD(c.Moeda("icms"), 2) + GetStrEFD(c.Moeda("valRed"), 2) + QStringLiteral("|"));
}

} // namespace efd
