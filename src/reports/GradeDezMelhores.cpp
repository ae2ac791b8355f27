#include "reports/GradeDezMelhores.h"

#include "core/Exceptions.h"
#include "platform/report/PlanilhaXls.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QXmlStreamWriter>

#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

namespace {

struct TCelulaGrade
{
  QString texto;
  bool numero = false;
  double valor = 0;
};

// The visible fields, titled as the grid titles them, and each row's cells: numbers as numbers.
struct TGradeLida
{
  QStringList titulos;
  QList<QList<TCelulaGrade>> linhas;
};

TGradeLida LerGrade(const TDataSet &d)
{
  TGradeLida g;
  QList<int> campos;
  for (int i = 0; i < d.FieldCount(); ++i)
    if (d.Fields(i).Visible()) {
      campos << i;
      const QString rotulo = d.Fields(i).DisplayLabel();
      g.titulos << (rotulo.isEmpty() ? d.Fields(i).FieldName() : rotulo);
    }
  // The texts as the grid shows them; the numbers as they are held.
  for (int r = 0; r < d.rowCount(); ++r) {
    QList<TCelulaGrade> l;
    for (const int i : campos) {
      const QModelIndex idx = d.index(r, i);
      const QVariant v = d.data(idx, Qt::EditRole);
      TCelulaGrade c;
      c.texto = d.data(idx, Qt::DisplayRole).toString();
      Currency valor;
      if (d.Fields(i).IsNumeric() && !v.isNull() && Currency::TryParse(v.toString(), valor)) {
        c.numero = true;
        c.valor = valor.ToDouble();
      }
      l << c;
    }
    g.linhas << l;
  }
  return g;
}

void GravarArquivoGrade(const QString &arquivo, const QByteArray &dados)
{
  QSaveFile f(arquivo);
  if (!f.open(QIODevice::WriteOnly) || f.write(dados) != dados.size() || !f.commit())
    throw EFileError(u"Não foi possível gravar o arquivo "_s + arquivo + u": "_s + f.errorString());
}

QByteArray TextoGrade(const TGradeLida &g)
{
  // Tab between cells, CR LF after each line: what a spreadsheet reads back by columns.
  QString t = g.titulos.join(u'\t') + u"\r\n"_s;
  for (const auto &l : g.linhas) {
    QStringList c;
    for (const TCelulaGrade &x : l)
      c << QString(x.texto).replace(u'\t', u' ').replace(u'\r', u' ').replace(u'\n', u' ');
    t += c.join(u'\t') + u"\r\n"_s;
  }
  return t.toUtf8();
}

QByteArray HtmlGrade(const TGradeLida &g)
{
  QString h = u"<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"></head><body>\n<table border=\"1\">\n<tr>"_s;
  for (const QString &t : g.titulos)
    h += u"<th>"_s + t.toHtmlEscaped() + u"</th>"_s;
  h += u"</tr>\n"_s;
  for (const auto &l : g.linhas) {
    h += u"<tr>"_s;
    for (const TCelulaGrade &c : l)
      h += (c.numero ? u"<td align=\"right\">"_s : u"<td>"_s) + c.texto.toHtmlEscaped() + u"</td>"_s;
    h += u"</tr>\n"_s;
  }
  return (h + u"</table>\n</body></html>\n"_s).toUtf8();
}

QByteArray XmlGrade(const TGradeLida &g)
{
  QByteArray dados;
  QXmlStreamWriter x(&dados);
  x.setAutoFormatting(true);
  x.writeStartDocument();
  x.writeStartElement(u"planilha"_s);
  for (const auto &l : g.linhas) {
    x.writeStartElement(u"linha"_s);
    for (int i = 0; i < l.size(); ++i) {
      x.writeStartElement(u"celula"_s);
      x.writeAttribute(u"coluna"_s, g.titulos.value(i));
      x.writeCharacters(l.at(i).texto);
      x.writeEndElement();
    }
    x.writeEndElement();
  }
  x.writeEndElement();
  x.writeEndDocument();
  return dados;
}

QByteArray XlsxGrade(const TGradeLida &g, const QString &arquivo)
{
  // The library writes to a path of its own: a temporary file, then copied whole.
  QTemporaryDir pasta;
  if (!pasta.isValid())
    throw EFileError(u"Não foi possível criar a pasta temporária da planilha."_s);
  const QByteArray caminho = QFile::encodeName(pasta.filePath(u"grade.xlsx"_s));
  lxw_workbook *livro = workbook_new(caminho.constData());
  if (!livro)
    throw EFileError(u"Não foi possível criar a planilha "_s + arquivo);
  lxw_worksheet *folha = workbook_add_worksheet(livro, nullptr);
  for (int c = 0; c < g.titulos.size(); ++c)
    worksheet_write_string(folha, 0, lxw_col_t(c), g.titulos.at(c).toUtf8().constData(), nullptr);
  lxw_row_t linha = 1;
  for (const auto &l : g.linhas) {
    for (int c = 0; c < l.size(); ++c) {
      if (l.at(c).numero)
        worksheet_write_number(folha, linha, lxw_col_t(c), l.at(c).valor, nullptr);
      else
        worksheet_write_string(folha, linha, lxw_col_t(c), l.at(c).texto.toUtf8().constData(), nullptr);
    }
    ++linha;
  }
  if (workbook_close(livro) != LXW_NO_ERROR)
    throw EFileError(u"Não foi possível gravar a planilha "_s + arquivo);
  QFile f(QFile::decodeName(caminho));
  if (!f.open(QIODevice::ReadOnly))
    throw EFileError(u"Não foi possível ler a planilha "_s + arquivo);
  return f.readAll();
}

} // namespace

QStringList ExtensoesGradeDezMelhores()
{
  return {u".xls"_s, u".xlsx"_s, u".html"_s, u".txt"_s, u".xml"_s};
}

void ExportarGradeDezMelhores(const TDataSet &dados, const QString &arquivo)
{
  const QString ext = u'.' + QFileInfo(arquivo).suffix().toLower();
  if (!ExtensoesGradeDezMelhores().contains(ext))
    throw EFileError(u"Tipo de arquivo não suportado na exportação: "_s + arquivo);
  const TGradeLida g = LerGrade(dados);
  if (ext == u".xls"_s) {
    QList<QVariantList> celulas;
    QVariantList titulos;
    for (const QString &t : g.titulos)
      titulos << t;
    celulas << titulos;
    for (const QList<TCelulaGrade> &l : g.linhas) {
      QVariantList linha;
      for (const TCelulaGrade &c : l)
        linha << (c.numero ? QVariant(c.valor) : QVariant(c.texto));
      celulas << linha;
    }
    GravarPlanilhaXls(arquivo, celulas);
  } else if (ext == u".xlsx"_s)
    GravarArquivoGrade(arquivo, XlsxGrade(g, arquivo));
  else if (ext == u".html"_s)
    GravarArquivoGrade(arquivo, HtmlGrade(g));
  else if (ext == u".txt"_s)
    GravarArquivoGrade(arquivo, TextoGrade(g));
  else
    GravarArquivoGrade(arquivo, XmlGrade(g));
}
