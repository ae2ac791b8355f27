#pragma once
// What the tax reports by CST and CFOP share without widgets: the PIS/COFINS code lists they offer,
// the value of a movement item, and the description of an ICMS CST or CSOSN.
#include <QString>
#include <QStringList>

namespace uTributacao {

// "[S] Saída": the exit PIS/COFINS codes; "[E] Entrada": the entry ones.
const QStringList &CstsPisCofinsSaida();
const QStringList &CstsPisCofinsEntrada();

// SQL of one item's value: quantity × unit price rounded to 2 decimals (truncated for kind "C"),
// plus freight, insurance and other costs (alias `i`).
QString ValorItemSql();

// " - Tributada integralmente" and the like by the code's integer value (origin 0 reads as the bare
// CST); empty for a code not in the table or not a number.
QString DescricaoCst(const QString &cst);

} // namespace uTributacao
