/*
 * Turns account types, statuses and origins into the short texts kept in the account rows, and
 * reads types and origins back. Reading ignores case and surrounding blanks and gives a default
 * member for unknown text instead of failing.
 */
#include "data/ConstantesFinanceiro.h"

namespace {
// Indexed by the ordinal of TTipoOrigem, so the order here must follow the enumeration: toVenda is
// 3 and gives "VEN".
const char *const LetrasOrigens[] = {"", "DNF", "MOV", "VEN", "SER", "CON", "OS"};
}

QString LetraTipoConta(TTipoConta tipo)
{
  return tipo == TTipoConta::tcDebito ? QStringLiteral("D") : QStringLiteral("C");
}

TTipoConta TipoContaDaLetra(const QString &letra)
{
  return letra.trimmed().toUpper() == u"D" ? TTipoConta::tcDebito : TTipoConta::tcCredito;
}

QString LetraStatusConta(TStatusConta status)
{
  switch (status) {
  case TStatusConta::scPago:
    return QStringLiteral("P");
  case TStatusConta::scCancelado:
    return QStringLiteral("C");
  case TStatusConta::scAberto:
    break;
  }
  return QStringLiteral("A");
}

QString LetrasOrigem(financeiro::TTipoOrigem origem)
{
  return QString::fromLatin1(LetrasOrigens[static_cast<int>(origem)]);
}

financeiro::TTipoOrigem OrigemDasLetras(const QString &letras)
{
  const QString l = letras.trimmed().toUpper();
  for (int i = 1; i < int(std::size(LetrasOrigens)); ++i)
    if (l == QLatin1String(LetrasOrigens[i]))
      return static_cast<financeiro::TTipoOrigem>(i);
  return financeiro::TTipoOrigem::toSem;
}

QString MarcadorRestoDe(qint64 idConta)
{
  // The closing blank ends the number: "RST:12 " does not match "RST:120 ".
  return QString::fromUtf16(MarcadorResto) + QString::number(idConta) + u' ';
}
