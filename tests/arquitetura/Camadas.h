#pragma once
// The layer rule of src/: folders in the order src/README.md declares, each including only
// itself and folders below it, and of those only what the README's "may use" column names; and the
// split of the two libraries: no file of vz_core includes one of vz_ui (a screens/ folder at any
// depth, or platform/ui), since vz_core never links Widgets.
#include <QHash>
#include <QString>
#include <QStringList>

namespace camadas {

// What src/README.md declares.
struct TRegras
{
  QStringList Ordem;                   // the "order" block, bottom first
  QHash<QString, QStringList> PodeUsar; // per folder of the table, the folders it may include besides itself
  QStringList Erros;                   // what the table says that the check cannot follow
};

// The folders of the "order" block of the README, bottom first; empty when there is none.
QStringList LerOrdem(const QString &readme);

// The order block and the table. A "may use" cell is a list of folders of the order ("platform"
// stands for each platform/ folder), "the folders above", "everything", or a note on Qt modules
// ("Qt Core and Gui only"), which names no folder.
TRegras LerRegras(const QString &readme);

// The README's errors, then every include of src/ and apps/ under raiz that runs against the rules,
// as "file:line: folder -> included folder (text)" (against the order),
// "file:line: folder -> included folder (text): not in its \"may use\"" (allowed by the order, not
// by the table) and "file:line: vz_core -> vz_ui (text)", and every folder of src/ missing from the
// order. Both "..." and <...> includes count; a "..." include resolves beside the file first, as
// the compiler does.
QStringList Infracoes(const QString &raiz, const TRegras &regras);

} // namespace camadas
