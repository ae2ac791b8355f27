#pragma once
// The cells of the first sheet of an XLSX file, row by row, read back through the zip archive:
// shared strings as their texts, numbers as written.
#include <QFile>
#include <QList>
#include <QStringList>
#include <QXmlStreamReader>

#include <zip.h>

namespace vztest {

inline QList<QStringList> LerXlsx(const QString &arquivo)
{
  int erro = 0;
  zip_t *z = zip_open(QFile::encodeName(arquivo).constData(), ZIP_RDONLY, &erro);
  if (!z)
    return {};
  auto ler = [z](const char *nome) {
    QByteArray dados;
    zip_stat_t st;
    if (zip_stat(z, nome, 0, &st) != 0)
      return dados;
    zip_file_t *f = zip_fopen(z, nome, 0);
    dados.resize(qsizetype(st.size));
    zip_fread(f, dados.data(), st.size);
    zip_fclose(f);
    return dados;
  };
  QStringList compartilhados;
  QXmlStreamReader ss(ler("xl/sharedStrings.xml"));
  while (!ss.atEnd())
    if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == QStringLiteral("t"))
      compartilhados << ss.readElementText();
  QList<QStringList> linhas;
  QXmlStreamReader x(ler("xl/worksheets/sheet1.xml"));
  QString tipo;
  while (!x.atEnd()) {
    x.readNext();
    if (!x.isStartElement())
      continue;
    if (x.name() == QStringLiteral("row"))
      linhas << QStringList();
    else if (x.name() == QStringLiteral("c"))
      tipo = x.attributes().value(QStringLiteral("t")).toString();
    else if (x.name() == QStringLiteral("v")) {
      const QString v = x.readElementText();
      linhas.last() << (tipo == QStringLiteral("s") ? compartilhados.value(v.toInt()) : v);
    }
  }
  zip_close(z);
  return linhas;
}

} // namespace vztest
