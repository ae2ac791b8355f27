#include "sped/BlocoK.h"

#include "core/Calculo.h"
#include "core/Dialogos.h"
#include "platform/db/ComandosPreparados.h"
#include "platform/db/Transacao.h"
#include "sped/SaldoEstoque.h"

namespace efd {

namespace {

const char *const kProducoesEmitidas = "m.stMov = 'E' AND m.tpNota = 'PRO' AND m.modoMov = 'E' "
                                       "AND m.dtMovimentacao BETWEEN ? AND ? ";

// The codes of the list as numbers only, comma-separated: the list is bound, never spliced.
QString CodigosK200(const QString &ids)
{
  QStringList r;
  for (const QString &p : ids.split(u',', Qt::SkipEmptyParts)) {
    bool ok = false;
    const qint64 n = p.trimmed().toLongLong(&ok);
    if (ok)
      r << QString::number(n);
  }
  return r.join(u',');
}

} // namespace

void TBlocoK::ConferirMontagens()
{
  QSqlQuery n = Consultar(QStringLiteral("SELECT COUNT(*) FROM movimentacao WHERE tpNota = 'PRO' AND stMov = 'M' "
                                         "AND dtMovimentacao BETWEEN ? AND ?"),
                          {fDataInicio, fDataFim});
  if (!n.next() || n.value(0).toLongLong() == 0)
    return;
  const QString texto = QStringLiteral("Foi identificado que existe PRODUÇÕES que estão em MONTANDO. \r"
                                       "Essas produções causaram erros na importação do arquivo no contador.\r\r"
                                       "Deseja que o sistema altere a situação automaticamente para EMITIDO?");
  if (Mensagem(texto, QStringLiteral("AVISO!"), MB_YESNO | MB_ICONQUESTION, true) != IDYES)
    return;
  // Committed at once: the stock triggers issue the productions, and what follows reads them so.
  TTransacao t(Conector());
  ExecutarPreparado(Conector(),
                    QStringLiteral("UPDATE movimentacao SET stMov = 'E' WHERE tpNota = 'PRO' AND stMov = 'M' "
                                   "AND dtMovimentacao BETWEEN ? AND ?"),
                    {fDataInicio, fDataFim}, false);
  t.commit();
}

TBlocoK &TBlocoK::GetStrings()
{
  Reiniciar();
  ConferirMontagens();
  QSqlQuery n = Consultar(QStringLiteral("SELECT COUNT(*) FROM movimentacao m WHERE ") +
                              QLatin1String(kProducoesEmitidas),
                          {fDataInicio, fDataFim});
  const bool producoes = n.next() && n.value(0).toLongLong() > 0;
  append(QStringLiteral("|K001|") + GetStrEFD(producoes ? QStringLiteral("0") : QStringLiteral("1")));
  if (producoes) {
    // From layout 017 the block's data open with the kind of layout: the full one, K230 and K235
    // being written.
    if (VersaoLeiaute(fDataInicio) >= 17)
      append(QStringLiteral("|K010|1|"));
    append(QStringLiteral("|K100|") + GetStrEFD(fDataInicio, kFormatoData) + GetStrEFD(fDataFim, kFormatoData));
    GerarK200();
    GerarK230();
  }
  FecharBloco(QStringLiteral("K990"), 2);
  return *this;
}

void TBlocoK::GerarK200()
{
  const QString codigos = CodigosK200(fIds);
  if (codigos.isEmpty()) {
    AdicionarErro(QStringLiteral("K200"), QString(), QStringLiteral("Informe as IDs dos produtos no registro 0200"));
    return;
  }
  QSqlQuery m = Consultar(QStringLiteral("SELECT valor FROM configuracoes WHERE grupo = 'ESTOQUE' "
                                         "AND chave = 'MODULO_PRODUCAO'"));
  // Without the production module nothing is counted on hand.
  if (!m.next() || m.value(0).toString() == u"N")
    return;
  QVariantList valores = ValoresSaldoNaData(fDataFim);
  valores << codigos;
  QSqlQuery q = Consultar(QStringLiteral("SELECT s.idProduto, s.saldo FROM (") + SqlSaldoNaData() +
                              QStringLiteral(") s JOIN produtos p ON p.idProduto = s.idProduto "
                                             "JOIN grupo_produtos g ON g.idgrupoProduto = p.idgrupoProduto "
                                             "WHERE FIND_IN_SET(s.idProduto, ?) > 0 "
                                             "AND g.SubTipo IN ('00', '01', '02', '03', '04', '05', '06', '10') "
                                             "ORDER BY s.idProduto"),
                          valores);
  while (q.next())
    append(QStringLiteral("|K200|") + GetStrEFD(fDataFim, kFormatoData) + GetStrEFD(q.value(0).toLongLong()) +
           GetStrEFD(LerMoedaSql(q.value(1)), 3) + QStringLiteral("0||"));
}

void TBlocoK::GerarK230()
{
  QSqlQuery q = Consultar(QStringLiteral("SELECT i.idProduto, SUM(i.qtde) AS qtde FROM itens i "
                                         "JOIN movimentacao m ON m.idMovimentacao = i.idMovimentacao "
                                         "JOIN produtos p ON p.idProduto = i.idProduto WHERE ") +
                              QLatin1String(kProducoesEmitidas) +
                              QStringLiteral("AND p.tpManufatura = 'P' GROUP BY i.idProduto HAVING SUM(i.qtde) > 0 "
                                             "ORDER BY i.idProduto"),
                          {fDataInicio, fDataFim});
  while (q.next()) {
    const qint64 id = q.value(0).toLongLong();
    append(QStringLiteral("|K230||||") + GetStrEFD(id) + GetStrEFD(LerMoedaSql(q.value(1)), 4));
    GerarK235(id);
  }
}

void TBlocoK::GerarK235(qint64 idProduto)
{
  QSqlQuery q = Consultar(QStringLiteral("SELECT ic.idProduto, SUM(ic.qtde) AS qtde, MAX(m.dtMovimentacao) AS dia "
                                         "FROM itens_composicao ic JOIN itens i ON i.idMovimentacao = ic.idMovimentacao "
                                         "AND i.idMovimentacaoItem = ic.idMovimentacaoItem "
                                         "JOIN movimentacao m ON m.idMovimentacao = i.idMovimentacao WHERE ") +
                              QLatin1String(kProducoesEmitidas) +
                              QStringLiteral("AND i.idProduto = ? GROUP BY ic.idProduto HAVING SUM(ic.qtde) > 0 "
                                             "ORDER BY ic.idProduto"),
                          {fDataInicio, fDataFim, idProduto});
  while (q.next())
    append(QStringLiteral("|K235|") + GetStrEFD(DataDe(q.value(2)), kFormatoData) + GetStrEFD(q.value(0).toLongLong()) +
           GetStrEFD(LerMoedaSql(q.value(1)), 4) + QStringLiteral("|"));
}

} // namespace efd
