#pragma once
// A workbook in the Excel 97-2003 form (BIFF8 inside a compound file): one sheet of texts and
// numbers, no formats. Numeric cells (int, double) become numbers, every other value its text (cut
// at 255 characters, the limit of the format's text cell);
// invalid values leave the cell empty. Written whole or not at all; beyond 65,536 rows or 256
// columns, or any failure, raises EFileError with the file's name.
#include <QList>
#include <QString>
#include <QVariant>

// Whether values of this type id are written as numbers (the integer and floating types).
bool TipoNumericoPlanilha(int tipo);

void GravarPlanilhaXls(const QString &arquivo, const QList<QVariantList> &celulas,
                       const QString &planilha = QStringLiteral("Plan1"));
