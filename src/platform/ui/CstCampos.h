#pragma once
// Applies the tax-box editability of a CST to the boxes of a form.
#include <QList>
#include <QPair>
#include <QString>

class QWidget;

// For each (field index, widget): an edit box (anything with a "readOnly" property) becomes
// read-only when its field may not be edited; a button or any other widget is enabled or disabled.
void AplicarCamposCST(int aCodigo, const QList<QPair<int, QWidget *>> &aCampos,
                      const QString &aTipo, bool aDocExterno);
