/*
 * Ties the kind of a referenced document to its row. The list text carries the kind in brackets,
 * TipoDaReferencia reads it back as a number, and PrepararReferencia stores that number and blanks
 * what belongs to other kinds. Nothing here posts the row.
 */
#include "movements/MovimentacaoNFeReferenciada.h"

namespace movimentos {

QStringList TiposReferencia()
{
  return {QStringLiteral("[1] NF-e"), QStringLiteral("[2] NF (NF1, NFVC)"), QStringLiteral("[3] CF"),
          QStringLiteral("[4] NFC-e"), QStringLiteral("[5] CF-e")};
}

// The test `f <= a` covers both a missing "]" and one standing before "[". Text between the
// brackets that is not a number also ends as 0, through toInt.
int TipoDaReferencia(const QString &item)
{
  const qsizetype a = item.indexOf(QLatin1Char('['));
  const qsizetype f = item.indexOf(QLatin1Char(']'));
  if (a < 0 || f <= a)
    return 0;
  return item.mid(a + 1, f - a - 1).toInt();
}

QString RotuloChave(int tipo)
{
  switch (tipo) {
  case 1: return QStringLiteral("NF-e");
  case 4: return QStringLiteral("NFC-e");
  case 5: return QStringLiteral("CF-e");
  default: return QString();
  }
}

void PrepararReferencia(TDataSet &ref, const TDataSet &movimentacao, int tipo, const QString &cUF)
{
  if (ref.FieldByName(QStringLiteral("idMovimentacao")).IsNull())
    ref.FieldByName(QStringLiteral("idMovimentacao")).SetValue(movimentacao.FieldByName(QStringLiteral("idMovimentacao")).Value());
  ref.FieldByName(QStringLiteral("tipo")).SetAsInteger(tipo);
  if (cUF.isEmpty())
    ref.FieldByName(QStringLiteral("cUF")).Clear();
  else
    ref.FieldByName(QStringLiteral("cUF")).SetAsString(cUF);
  // Runs after cUF was written, so the state survives for kind 2 alone; the other lists clear it
  // again.
  QStringList limpar;
  if (tipo == 2)
    limpar = {QStringLiteral("refNFe"), QStringLiteral("nECF"), QStringLiteral("nCOO")};
  else if (tipo == 3)
    limpar = {QStringLiteral("refNFe"), QStringLiteral("cUF"), QStringLiteral("dtEmissao"), QStringLiteral("CNPJ"),
              QStringLiteral("serie"), QStringLiteral("nNF")};
  else
    limpar = {QStringLiteral("cUF"), QStringLiteral("dtEmissao"), QStringLiteral("CNPJ"), QStringLiteral("modelo"),
              QStringLiteral("serie"), QStringLiteral("nNF"), QStringLiteral("nECF"), QStringLiteral("nCOO")};
  for (const QString &c : limpar)
    ref.FieldByName(c).Clear();
}

} // namespace movimentos
