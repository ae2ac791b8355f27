#pragma once
// The pivot grid saved as it stands, cell by cell: header rows, label columns and the summed
// values as numbers. The six types of the cube's export dialog, in its order.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

enum class TTipoExportacaoCubo { Xls = 1, Xlsx, Html, Texto, Xml, Csv };

// The dialog's filters, in type order ("Excel 97-2003 (*.xls)", ...).
QStringList FiltrosExportacaoCubo();
// The file name with its extension replaced by the type's.
QString ArquivoExportacaoCubo(const QString &arquivo, TTipoExportacaoCubo tipo);
// Writes the cells; the file whole or not at all, EFileError on failure.
void ExportarCelulasCubo(const QList<QVariantList> &celulas, TTipoExportacaoCubo tipo, const QString &arquivo,
                         const QString &titulo);
