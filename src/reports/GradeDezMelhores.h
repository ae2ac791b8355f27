#pragma once
// The ten-best-customers grid written to a file: every row with the grid's column titles, in the
// form the file's extension names (".xls", ".xlsx", ".html", ".txt", ".xml"). The file is written whole or
// not at all; a failure or an extension of no known form raises EFileError.
#include "platform/db/DataSet.h"

#include <QString>
#include <QStringList>

// The extensions written here, with their dot.
QStringList ExtensoesGradeDezMelhores();
void ExportarGradeDezMelhores(const TDataSet &dados, const QString &arquivo);
