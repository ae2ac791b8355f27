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

#include "support/LeituraTabelas.h"

namespace vztest {

// The cells of the first sheet read back by an outside reader (openpyxl), row by row and column by
// column, empty cells as "": "s:text" for texts, "n:30.5|format" for numbers and
// "d:2026-12-28T10:00:00|format" for dates. Trailing empty cells of a row are left out. Fails with
// the reader's message; `ausente` is set when the reader is not installed.
inline QList<QStringList> LerXlsxOpenpyxl(const QString &arquivo, bool *ausente = nullptr)
{
  static const char *script = R"PY(
import sys, json, datetime
try:
    import openpyxl
except ImportError:
    sys.exit(3)
s = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
r = []
for l in s.iter_rows():
    cs = []
    for c in l:
        v = c.value
        if v is None:
            cs.append('')
        elif isinstance(v, (datetime.datetime, datetime.date)):
            cs.append('d:' + v.isoformat() + '|' + c.number_format)
        elif isinstance(v, (int, float)):
            cs.append('n:' + ('%.4f' % v).rstrip('0').rstrip('.') + '|' + c.number_format)
        else:
            cs.append('s:' + str(v))
    while cs and cs[-1] == '':
        cs.pop()
    r.append(cs)
print(json.dumps(r))
)PY";
  int codigo = 0;
  const QList<QStringList> linhas = LerComPython(script, arquivo, &codigo);
  if (ausente)
    *ausente = codigo == 3;
  return linhas;
}

} // namespace vztest
