#include "sped/BlocoE.h"

#include "core/Calculo.h"
#include "data/EmpresaAtual.h"

namespace efd {

TBlocoE &TBlocoE::GetStrings()
{
  Reiniciar();
  Progresso(QStringLiteral("E001"));
  AbrirBloco(QStringLiteral("E001"));
  Progresso(QStringLiteral("E100"));
  append(QStringLiteral("|E100|") + GetStrEFD(fDataInicio, kFormatoData) + GetStrEFD(fDataFim, kFormatoData));
  Progresso(QStringLiteral("E110"));
  GerarE110();
  Progresso(QStringLiteral("E200"));
  const QString ufEmpresa = Empresa().UF;
  GerarE200(ufEmpresa);
  QSqlQuery q = Consultar(QStringLiteral("SELECT m.uf FROM movimentacao m WHERE m.modoMov <> '-' "
                                         "AND m.dtMovimentacao BETWEEN ? AND ? AND m.valICMSST > 0 AND m.uf <> ? "
                                         "GROUP BY m.uf"),
                          {fDataInicio, fDataFim, ufEmpresa});
  QStringList ufs;
  while (q.next())
    ufs << q.value(0).toString();
  for (const QString &uf : ufs)
    GerarE200(uf);
  Progresso(QStringLiteral("E990"));
  FecharBloco(QStringLiteral("E990"), 2);
  return *this;
}

Currency TBlocoE::Soma(const QString &sql, const QVariantList &valores) const
{
  QSqlQuery q = Consultar(sql, valores);
  return q.next() ? LerMoedaSql(q.value(0)) : Currency();
}

void TBlocoE::GerarE110()
{
  // The analytic registers of block C: CFOP in the third field, VL_ICMS in the seventh.
  static const QStringList kAnaliticos{QStringLiteral("C190"), QStringLiteral("C320"), QStringLiteral("C390"),
                                       QStringLiteral("C490"), QStringLiteral("C590"), QStringLiteral("C850"),
                                       QStringLiteral("C890")};
  Currency d, c;
  for (const QString &linha : fLinhasC ? *fLinhasC : QStringList()) {
    // Only the analytic registers are taken apart.
    const qsizetype inicio = linha.indexOf(u'|') + 1;
    if (inicio == 0)
      continue;
    const qsizetype fim = linha.indexOf(u'|', inicio);
    if (!kAnaliticos.contains(QStringView(linha).mid(inicio, fim < 0 ? -1 : fim - inicio)))
      continue;
    const QStringList campos = linha.split(u'|');
    if (campos.size() < 9 || !kAnaliticos.contains(campos.at(1)))
      continue;
    const QString cfop = campos.at(3);
    Currency icms;
    if (!Currency::TryParse(campos.at(7), icms))
      icms = Currency();
    const QChar grupo = cfop.isEmpty() ? QChar() : cfop.at(0);
    if (cfop == u"1605" || (cfop != u"5605" && (grupo == u'5' || grupo == u'6' || grupo == u'7')))
      d += icms;
    else if (cfop == u"5605" || grupo == u'1' || grupo == u'2' || grupo == u'3')
      c += icms;
  }
  const Currency saldo = d - c;
  const Currency apurado = saldo > Currency() ? saldo : Currency();
  const Currency credor = saldo > Currency() ? Currency() : saldo;
  const QString zero = GetStrEFD(Currency(), 2);
  append(QStringLiteral("|E110|") + GetStrEFD(d, 2) + zero + zero + zero + GetStrEFD(c, 2) + zero + zero + zero +
         zero + GetStrEFD(apurado, 2) + zero + GetStrEFD(apurado, 2) + GetStrEFD(credor.Abs(), 2) + zero);
  // E116 lists what is due: its amounts add up to VL_ICMS_RECOLHER plus DEB_ESP, so a period with
  // nothing to pay has none.
  if (apurado > Currency())
    GerarE116(apurado);
}

QDate TBlocoE::Vencimento(const QDate &data, int dia)
{
  if (dia < 1 || !data.isValid())
    return {};
  QDate mes(data.year(), data.month(), 1);
  if (data.day() >= dia)
    mes = mes.addMonths(1);
  return QDate(mes.year(), mes.month(), std::min(dia, mes.daysInMonth()));
}

void TBlocoE::GerarE116(Currency apurado)
{
  QSqlQuery q = Consultar(QStringLiteral("SELECT m.dtMovimentacao FROM itens i "
                                         "JOIN movimentacao m ON m.idMovimentacao = i.idMovimentacao "
                                         "WHERE i.vICMS > 0 AND i.bcICMS > 0 AND i.cancelado = 'N' "
                                         "AND m.modoMov = 'S' AND m.stMov = 'E' AND m.tpNota <> 'VB' "
                                         "AND m.dtMovimentacao BETWEEN ? AND ? "
                                         "ORDER BY m.dtMovimentacao LIMIT 1"),
                          {fDataInicio, fDataFim});
  if (!q.next())
    return;
  const QDate saida = q.value(0).toDate();
  const TEmpresa &e = Empresa();
  const QDate vencimento = Vencimento(saida, e.DiaPagamentoICMS);
  if (!vencimento.isValid()) {
    AdicionarErro(QStringLiteral("E116"), QString(), QStringLiteral("Informe o dia de pagamento do ICMS"));
    return;
  }
  const QString receita = e.CodigoReceita.isEmpty() ? QStringLiteral("1210") : e.CodigoReceita;
  append(QStringLiteral("|E116|000|") + GetStrEFD(apurado, 2) + GetStrEFD(vencimento, kFormatoData) +
         GetStrEFD(receita) + QStringLiteral("||||") + GetStrEFD(saida, QStringLiteral("MMyyyy")));
}

void TBlocoE::GerarE200(const QString &uf)
{
  append(QStringLiteral("|E200|") + GetStrEFD(uf) + GetStrEFD(fDataInicio, kFormatoData) +
         GetStrEFD(fDataFim, kFormatoData));
  Currency creditos = Soma(QStringLiteral("SELECT COALESCE(SUM(i.vICMSST), 0) FROM itens i "
                                          "JOIN movimentacao m ON m.idMovimentacao = i.idMovimentacao "
                                          "WHERE m.modoMov <> '-' AND m.tpNota = 'NFe' AND m.stMov = 'E' "
                                          "AND m.uf = ? AND m.dtMovimentacao BETWEEN ? AND ? "
                                          "AND i.bcICMSST > 0 AND i.vICMSST > 0 AND LEFT(i.codCfop, 1) IN ('1', '2') "
                                          "AND CAST(i.codCfop AS UNSIGNED) IN (1603, 2603)"),
                           {uf, fDataInicio, fDataFim});
  if (fLstC190)
    for (const TC190 &t : *fLstC190)
      if (t.Uf == uf)
        creditos += t.ValIcmsSt;
  const Currency retido = Soma(QStringLiteral("SELECT COALESCE(SUM(i.vICMSST), 0) FROM itens i "
                                              "JOIN movimentacao m ON m.idMovimentacao = i.idMovimentacao "
                                              "WHERE m.modoMov = 'S' AND m.tpNota = 'NFe' AND m.stMov = 'E' "
                                              "AND m.uf = ? AND m.dtMovimentacao BETWEEN ? AND ?"),
                               {uf, fDataInicio, fDataFim});
  const Currency k = retido - creditos;
  const Currency transportar = k < Currency() ? k.Abs() : Currency();
  const QString zero = GetStrEFD(Currency(), 2);
  append(QStringLiteral("|E210|") + GetStrEFD(retido > Currency() ? QStringLiteral("1") : QStringLiteral("0")) + zero +
         zero + zero + GetStrEFD(creditos, 2) + zero + GetStrEFD(retido, 2) + zero + zero + zero + zero + zero +
         GetStrEFD(transportar, 2) + zero);
}

} // namespace efd
