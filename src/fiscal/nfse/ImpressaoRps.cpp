/*
 * Keeps a single print callback in a function-local static, created at first use, so registration
 * works even during static initialisation; a later registration replaces the earlier one.
 */
#include "fiscal/nfse/ImpressaoRps.h"

#include "core/Exceptions.h"

namespace nfse {

namespace {

TImpressaoRps &ImpressaoRegistrada()
{
  static TImpressaoRps impressao;
  return impressao;
}

} // namespace

void RegistrarImpressaoRps(TImpressaoRps impressao) { ImpressaoRegistrada() = std::move(impressao); }

void ImprimirRps(const QString &id, const QStringList &itens)
{
  if (!ImpressaoRegistrada())
    throw Exception(QStringLiteral("A impressão do RPS não está disponível."));
  ImpressaoRegistrada()(id, itens);
}

} // namespace nfse
