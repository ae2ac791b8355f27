#pragma once
// The layer rule of src/: folders in the order src/README.md declares, each including only
// itself and folders below it.
#include <QString>
#include <QStringList>

namespace camadas {

// The folders of the "order" block of the README, bottom first; empty when there is none.
QStringList LerOrdem(const QString &readme);

// Every include of src/ and apps/ under raiz that runs against the order, as
// "file:line: folder -> included folder (text)", and every folder of src/ missing from it.
QStringList Infracoes(const QString &raiz, const QStringList &ordem);

} // namespace camadas
