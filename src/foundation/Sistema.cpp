#include "foundation/Sistema.h"

#include <QCoreApplication>
#include <QFileInfo>

QString GetInfoVersao(const QString &nome, const QString &arquivo)
{
  // The build stamps every program with the same two values; a file that does not exist has none.
  if (!arquivo.isEmpty() && !QFileInfo::exists(arquivo))
    return {};
  if (nome == QLatin1String("FileVersion"))
    return QStringLiteral(VZ_FILE_VERSION);
  if (nome == QLatin1String("COD"))
    return QStringLiteral(VZ_PRODUCT_CODE);
  return {};
}

QString GetVersaoArquivo(const QString &arquivo) { return GetInfoVersao(QStringLiteral("FileVersion"), arquivo); }
QString GetCOD(const QString &arquivo) { return GetInfoVersao(QStringLiteral("COD"), arquivo); }
QString VersaoPrograma() { return QStringLiteral(VZ_FILE_VERSION); }
QString CodigoProduto() { return QStringLiteral(VZ_PRODUCT_CODE); }
