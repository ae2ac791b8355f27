#pragma once
// The RPS print the service screens ask for: the report form stands higher up than the screens and
// registers itself here.
#include <QString>
#include <QStringList>
#include <functional>

namespace nfse {

// Prints the RPS of service document id: of the items numbered in itens, or of all when empty.
using TImpressaoRps = std::function<void(const QString &id, const QStringList &itens)>;
void RegistrarImpressaoRps(TImpressaoRps impressao);
// Raises an Exception when no print form was registered.
void ImprimirRps(const QString &id, const QStringList &itens = {});

} // namespace nfse
