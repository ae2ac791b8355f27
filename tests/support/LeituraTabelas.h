#pragma once
// The cells of a CSV file or of the tables of an HTML file, row by row, read back by outside readers
// (Python's csv module and its HTML parser), so that a test does not read a file with the rules that
// wrote it. Empty cells are "", every cell of a row kept. Fails with the reader's message.
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QList>
#include <QProcess>
#include <QStringList>

namespace vztest {

// The rows a reader script prints as JSON for the file given as its argument; `codigo` gets the
// script's exit code.
inline QList<QStringList> LerComPython(const char *script, const QString &arquivo, int *codigo = nullptr)
{
  // The system's interpreter carries the distribution's modules.
  const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                : QStringLiteral("python3");
  QProcess py;
  py.start(python, {QStringLiteral("-c"), QString::fromUtf8(script), arquivo});
  py.waitForFinished(60000);
  if (codigo)
    *codigo = py.exitCode();
  QList<QStringList> linhas;
  if (py.exitStatus() != QProcess::NormalExit || py.exitCode() != 0) {
    qWarning("%s", py.readAllStandardError().constData());
    return linhas;
  }
  for (const QJsonValue &l : QJsonDocument::fromJson(py.readAllStandardOutput()).array()) {
    QStringList celulas;
    for (const QJsonValue &c : l.toArray())
      celulas << c.toString();
    linhas << celulas;
  }
  return linhas;
}

inline QList<QStringList> LerCsvPython(const QString &arquivo)
{
  return LerComPython(R"PY(
import sys, csv, json
with open(sys.argv[1], newline='', encoding='utf-8') as f:
    print(json.dumps([l for l in csv.reader(f)]))
)PY",
                      arquivo);
}

inline QList<QStringList> LerHtmlPython(const QString &arquivo)
{
  return LerComPython(R"PY(
import sys, json
from html.parser import HTMLParser
class Leitor(HTMLParser):
    def __init__(self):
        super().__init__()
        self.linhas, self.celula = [], None
    def handle_starttag(self, tag, attrs):
        if tag == 'tr':
            self.linhas.append([])
        elif tag == 'td':
            self.celula = ''
    def handle_endtag(self, tag):
        if tag == 'td':
            self.linhas[-1].append(self.celula)
            self.celula = None
    def handle_data(self, data):
        if self.celula is not None:
            self.celula += data
l = Leitor()
with open(sys.argv[1], encoding='utf-8') as f:
    l.feed(f.read())
print(json.dumps(l.linhas))
)PY",
                      arquivo);
}

} // namespace vztest
