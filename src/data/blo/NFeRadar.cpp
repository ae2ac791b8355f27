/*
 * Keeps the summaries of table `nfe_radar`: lists them by issue date, answers the pending ones,
 * records summaries and checks whether a movement holds a key. RegistrarResumo stores new rows as
 * 'P' and UpdateStatus writes only over rows that are still 'P', so a stored answer is not
 * replaced. The writes and the key check run inside ResultadoBlo, and what their lambda returns
 * becomes the answer.
 */
#include "data/blo/NFeRadar.h"

#include "core/Calculo.h"
#include "core/Exceptions.h"

#include <QSqlQuery>
#include <functional>

namespace {

// A null field or an invalid moment is bound as NULL; any other moment is converted to the
// station's local time first.
QVariant MomentoResumo(const TDateTimeField &f)
{
  return f.IsNull() || !f.Value().isValid() ? QVariant() : QVariant(f.Value().toLocalTime());
}

QVariant TextoResumo(const TStringField &f) { return f.IsNull() ? QVariant() : QVariant(f.Value()); }


} // namespace

TComandoSql TNFeRadarBlo::LinhasSelectPrazo(bool Pendente, const QDate &hoje) const
{
  QStringList sql = GetDefaultSelect();
  // MySQL falls back to the last day when the month is shorter: 31 May 2023 gives 28 February
  // 2023. Rows with a null dhEmi do not match.
  sql << QStringLiteral("WHERE") << QStringLiteral("  (dhEmi >= DATE_ADD(?, INTERVAL - 3 MONTH))");
  QVariantList valores{hoje};
  if (Pendente)
    sql << QStringLiteral("  AND situacao = 'P'");
  sql << QStringLiteral("ORDER BY idNFeRadar");
  return {sql, valores};
}

TReturnObjLstDto<TNFeRadarDto> TNFeRadarBlo::SelectPrazo(bool Pendente, const QDate &hoje)
{
  return GetList(LinhasSelectPrazo(Pendente, hoje));
}

TReturnBoolean TNFeRadarBlo::UpdateStatus(TObjLstDto<TNFeRadarDto> &Lst, const QString &Status)
{
  return ResultadoBlo([&] {
    for (qsizetype i = 0; i < Lst.Count(); ++i) {
      TNFeRadarDto *dto = Lst[i];
      // An empty Status leaves the values alone, so that call saves just the rows already changed
      // in memory.
      if (dto->Situacao.Value() == u"P" && !Status.isEmpty())
        dto->Situacao.SetValue(Status);
      if (dto->State() != TState::Update)
        continue;
      // The condition on 'P' is checked against the stored row, not the one in memory. If another
      // station has answered meanwhile, the statement changes no row and the loop goes on.
      ExecutarLinhas({{QStringLiteral("UPDATE nfe_radar SET situacao = ?"), QStringLiteral("WHERE idNFeRadar = ?"),
                       QStringLiteral("  AND situacao = 'P'")},
                      {dto->Situacao.Value(), qint64(dto->IdNFeRadar.Value())}});
      // Reached only when the statement did not raise, so a row that failed keeps its Update
      // state.
      dto->SetState(TState::Ready);
    }
    return true;
  });
}

TReturnBoolean TNFeRadarBlo::VerificarNota(const QString &Chave)
{
  // Movements are searched by bare digits: "NFe3519 0912" is looked up as "35190912".
  QString digitos;
  for (const QChar c : Chave)
    if (c.isDigit())
      digitos += c;
  return ResultadoBlo([&] {
    const auto q = ExecutarLinhas({{QStringLiteral("SELECT COUNT(*) AS qtde"), QStringLiteral("FROM movimentacao"),
                                    QStringLiteral("WHERE chaveNFe= ?")},
                                   {digitos}});
    return q->next() && q->value(0).toLongLong() > 0;
  });
}

TReturnBoolean TNFeRadarBlo::RegistrarResumo(const TNFeRadarDto &aResumo)
{
  return ResultadoBlo([&] {
    // One value list serves both statements below, so its order must fit the SET list and the
    // INSERT columns alike. The key stays last: it is the WHERE value of the update and the
    // eleventh column of the insert.
    const QVariantList resumo{TextoResumo(aResumo.CNPJCPF), TextoResumo(aResumo.XNome), TextoResumo(aResumo.IE),
                              MomentoResumo(aResumo.DhEmi), aResumo.TpNF.Value(),
                              MoedaSql(aResumo.VNF.Value()), TextoResumo(aResumo.DigVal),
                              MomentoResumo(aResumo.DhRecbto), TextoResumo(aResumo.NProt), aResumo.CSitDFe.Value(),
                              aResumo.ChDFe.Value()};
    ExecutarLinhas({{QStringLiteral("UPDATE nfe_radar SET CNPJCPF = ?, xNome = ?, IE = ?, dhEmi = ?, tpNF = ?, vNF = ?,"),
                     QStringLiteral("  digVal = ?, dhRecbto = ?, nProt = ?, cSitDFe = ?"), QStringLiteral("WHERE chDFe = ?")},
                    resumo});
    // The row is counted because MySQL can report no affected rows for an update that finds the
    // row but changes no value.
    const auto existe = ExecutarLinhas({{QStringLiteral("SELECT COUNT(*) FROM nfe_radar WHERE chDFe = ?")}, {aResumo.ChDFe.Value()}});
    const bool conhecida = existe->next() && existe->value(0).toLongLong() > 0;
    // Releases the result set before the next statement runs on the connection.
    existe->finish();
    if (!conhecida)
      ExecutarLinhas({{QStringLiteral("INSERT INTO nfe_radar (CNPJCPF, xNome, IE, dhEmi, tpNF, vNF, digVal, dhRecbto, nProt,"),
                       QStringLiteral("  cSitDFe, chDFe, situacao) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'P')")},
                      resumo});
    return true;
  });
}
