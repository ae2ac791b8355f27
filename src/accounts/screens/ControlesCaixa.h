#pragma once
// What the cash screens share: code pick lists and the "[code] text" fields they read.
#include "core/Currency.h"
#include "platform/ui/ComboBoxEx2.h"

#include <QString>
#include <QStringList>

namespace caixatela {

TComboBoxEx2 *Combo(QWidget *pai, const QString &nome, const QStringList &itens);
// The code of the chosen entry; empty without one.
QString Codigo(const TComboBoxEx2 *cb);
// The code between the brackets of "[code] text"; empty when the text has none.
QString CodigoTexto(const QString &texto);
// The text after the code.
QString SemCodigo(const QString &texto);
// "1.234,50".
QString Moeda(Currency v);

} // namespace caixatela
