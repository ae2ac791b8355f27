#include "core/Sistema.h"

#include "core/Exceptions.h"
#include "core/LogErro.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>
#include <QUrl>

// The build may pass the install prefix; CMake's own default otherwise.
#ifndef VZ_INSTALL_PREFIX
#define VZ_INSTALL_PREFIX "/usr/local"
#endif

QString GetInfoVersao(const QString &nome, const QString &arquivo)
{
  // The build stamps every program with the same two values; a file that does not exist has none.
  if (!arquivo.isEmpty() && !QFileInfo::exists(arquivo))
    return {};
  if (nome == QLatin1String("FileVersion"))
    return VersaoPrograma();
  if (nome == QLatin1String("COD"))
    return QStringLiteral(VZ_PRODUCT_CODE);
  return {};
}

QString GetVersaoArquivo(const QString &arquivo) { return GetInfoVersao(QStringLiteral("FileVersion"), arquivo); }
QString GetCOD(const QString &arquivo) { return GetInfoVersao(QStringLiteral("COD"), arquivo); }
namespace {
QString &VersaoFixada()
{
  static QString versao;
  return versao;
}
} // namespace

QString VersaoPrograma() { return VersaoFixada().isEmpty() ? QStringLiteral(VZ_FILE_VERSION) : VersaoFixada(); }
void SetVersaoProgramaParaTestes(const QString &versao) { VersaoFixada() = versao; }
QString CodigoProduto() { return QStringLiteral(VZ_PRODUCT_CODE); }

namespace {

// The first four parts of a dotted version; missing parts are empty and whatever follows a
// fourth point is ignored.
QStringList PartesVersao(const QString &versao)
{
  QStringList partes = versao.split(u'.');
  while (partes.size() < 4)
    partes << QString();
  return partes.mid(0, 4);
}

int ParteComoNumero(const QString &parte)
{
  bool ok = false;
  const int n = parte.trimmed().toInt(&ok, 10);
  if (!ok || parte.isEmpty() || parte.back().isSpace())
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(parte));
  return n;
}

} // namespace

int CompararVersao(const QString &a, const QString &b)
{
  if (a == b)
    return 0;
  const QStringList pa = PartesVersao(a);
  const QStringList pb = PartesVersao(b);
  for (int i = 0; i < 4; ++i) {
    if (pa[i] != pb[i])
      return ParteComoNumero(pa[i]) > ParteComoNumero(pb[i]) ? 1 : 2;
  }
  return 0;
}

QString GetPastaProgramFilesX86() { return QDir::cleanPath(QStringLiteral(VZ_INSTALL_PREFIX)).trimmed(); }

QString GetPastaProgramFiles() { return GetPastaProgramFilesX86(); }

void SelecionarNoExplorer(const QString &arquivo)
{
  // The file managers have no common way to select one file: open its folder.
  const QFileInfo info(arquivo);
  const QString pasta = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
  QDesktopServices::openUrl(QUrl::fromLocalFile(pasta));
}

void LiberarMemoria()
{
  try {
    if (QCoreApplication::instance())
      QCoreApplication::processEvents();
  } catch (...) {
  }
}

bool InstalarTraducaoQt()
{
  static QPointer<QTranslator> instalada;
  QCoreApplication *app = QCoreApplication::instance();
  if (!app)
    return false;
  if (instalada)
    return true;
  auto *traducao = new QTranslator(app);
  const QString pasta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (!traducao->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"), pasta)) {
    delete traducao;
    GravarLogErro(QStringLiteral("Traduções do Qt não encontradas em ") + pasta +
                  QStringLiteral(": os diálogos do Qt ficam em inglês. Instale o pacote qt6-translations-l10n."));
    return false;
  }
  QCoreApplication::installTranslator(traducao);
  instalada = traducao;
  return true;
}
