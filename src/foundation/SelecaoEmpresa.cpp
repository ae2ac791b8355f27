#include "foundation/SelecaoEmpresa.h"

#include "core/IniFile.h"

#include <QDir>

namespace {

QString ArquivoEmpresaIni(const QString &pasta) { return pasta + QStringLiteral("empresa.ini"); }

} // namespace

TSelecaoEmpresa::TSelecaoEmpresa(const QString &sModulo, const QString &pasta) : fModulo(sModulo), fPasta(pasta)
{
  const QDir dir(pasta);
  for (const QString &padrao : {QString(sModulo + QStringLiteral("*.cfg")), QString(sModulo + QStringLiteral("*.cfgx"))}) {
    const QStringList nomes = dir.entryList({padrao}, QDir::Files, QDir::Name);
    for (const QString &nome : nomes)
      // The name filter ignores letter case; the product code prefix and extension do not.
      if (nome.startsWith(sModulo) && (nome.endsWith(QLatin1String(".cfg")) || nome.endsWith(QLatin1String(".cfgx"))))
        fArquivos << dir.filePath(nome);
  }
}

QString TSelecaoEmpresa::ArquivoLembrado() const
{
  return TIniFile(ArquivoEmpresaIni(fPasta)).ReadString(fModulo, QStringLiteral("arquivo"), QString());
}

int TSelecaoEmpresa::IndiceInicial() const
{
  const int i = static_cast<int>(fArquivos.indexOf(ArquivoLembrado()));
  if (i >= 0)
    return i;
  return fArquivos.size() == 1 ? 0 : -1;
}

void TSelecaoEmpresa::Gravar(const QString &arquivo) const
{
  TIniFile ini(ArquivoEmpresaIni(fPasta));
  ini.WriteString(fModulo, QStringLiteral("arquivo"), arquivo);
  ini.Gravar();
}
