#pragma once
// Editors of the service document screens, bound to a field of the shared dataset and named as the
// maintainers find them.
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/DateEditEx.h"
#include "platform/ui/EditEx.h"

#include <QFormLayout>

namespace nfse {

TDBEditEx *EditorServico(QFormLayout *f, TDataSet *ds, const char *nome, const char *campo, const QString &legenda,
                         int tamanho = 0);
TDBDateEditEx *DataServico(QFormLayout *f, TDataSet *ds, const char *nome, const char *campo, const QString &legenda);
TComboBoxEx2 *EscolhaServico(QFormLayout *f, const char *nome, const QString &legenda, const QStringList &itens);
// The combo shows the stored code, or the default position when the code is not listed.
void MostrarCodigo(TComboBoxEx2 *c, TDataSet *ds, const char *campo, int padrao);
// The code chosen, into the field.
void GuardarCodigo(TComboBoxEx2 *c, TDataSet *ds, const char *campo);

} // namespace nfse
