#include "reports/ExportacaoCubo.h"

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

struct TTipoCubo
{
  QString Nome;
  QString Mascara;
};

const QList<TTipoCubo> &TiposCubo()
{
  static const QList<TTipoCubo> tipos{{u"Excel 97-2003"_s, u"*.xls"_s}, {u"Excel"_s, u"*.xlsx"_s},
                                      {u"Pagina Web"_s, u"*.html"_s},   {u"Texto"_s, u"*.txt"_s},
                                      {u"XML"_s, u"*.xml"_s},           {u"CSV"_s, u"*.csv"_s}};
  return tipos;
}

bool CelulaNumerica(const QVariant &v) { return TipoNumericoPlanilha(v.typeId()); }

// Numbers in the plain form every reader takes back exactly.
QString TextoCelula(const QVariant &v)
{
  if (!v.isValid() || v.isNull())
    return {};
  if (CelulaNumerica(v))
    return QString::number(v.toDouble(), 'g', 15);
  return v.toString();
}

void GravarCubo(const QString &arquivo, const QByteArray &dados)
{
  QSaveFile f(arquivo);
  if (!f.open(QIODevice::WriteOnly) || f.write(dados) != dados.size() || !f.commit())
    throw EFileError(u"Não foi possível gravar o arquivo "_s + arquivo + u": "_s + f.errorString());
}

QString CampoSeparado(QString c, QChar separador)
{
  if (c.contains(separador) || c.contains(u'"') || c.contains(u'\n') || c.contains(u'\r'))
    return u'"' + c.replace(u"\""_s, u"\"\""_s) + u'"';
  return c;
}

void ExportarXlsxCubo(const QList<QVariantList> &celulas, const QString &arquivo)
{
  // The library writes to a path of its own: a scratch file, then copied whole.
  QTemporaryDir pasta;
  if (!pasta.isValid())
    throw EFileError(u"Não foi possível criar a pasta temporária da planilha."_s);
  const QByteArray caminho = QFile::encodeName(pasta.filePath(u"cubo.xlsx"_s));
  lxw_workbook *livro = workbook_new(caminho.constData());
  if (!livro)
    throw EFileError(u"Não foi possível criar a planilha "_s + arquivo);
  lxw_worksheet *folha = workbook_add_worksheet(livro, nullptr);
  for (int l = 0; l < celulas.size(); ++l)
    for (int c = 0; c < celulas[l].size(); ++c) {
      const QVariant &v = celulas[l][c];
      if (!v.isValid() || v.isNull())
        continue;
      if (CelulaNumerica(v))
        worksheet_write_number(folha, lxw_row_t(l), lxw_col_t(c), v.toDouble(), nullptr);
      else
        worksheet_write_string(folha, lxw_row_t(l), lxw_col_t(c), v.toString().toUtf8().constData(), nullptr);
    }
  if (workbook_close(livro) != LXW_NO_ERROR)
    throw EFileError(u"Não foi possível gravar a planilha "_s + arquivo);
  QFile f(QFile::decodeName(caminho));
  if (!f.open(QIODevice::ReadOnly))
    throw EFileError(u"Não foi possível ler a planilha "_s + arquivo);
  GravarCubo(arquivo, f.readAll());
}

QByteArray HtmlCubo(const QList<QVariantList> &celulas, const QString &titulo)
{
  QByteArray dados;
  QXmlStreamWriter x(&dados);
  x.writeDTD(u"<!DOCTYPE html>"_s);
  x.writeStartElement(u"html"_s);
  x.writeStartElement(u"head"_s);
  x.writeEmptyElement(u"meta"_s);
  x.writeAttribute(u"charset"_s, u"utf-8"_s);
  x.writeTextElement(u"title"_s, titulo);
  x.writeEndElement();
  x.writeStartElement(u"body"_s);
  x.writeStartElement(u"table"_s);
  x.writeAttribute(u"border"_s, u"1"_s);
  for (const QVariantList &l : celulas) {
    x.writeStartElement(u"tr"_s);
    for (const QVariant &v : l) {
      x.writeStartElement(u"td"_s);
      if (CelulaNumerica(v))
        x.writeAttribute(u"align"_s, u"right"_s);
      x.writeCharacters(TextoCelula(v));
      x.writeEndElement();
    }
    x.writeEndElement();
  }
  x.writeEndElement();
  x.writeEndElement();
  x.writeEndElement();
  return dados;
}

QByteArray XmlCubo(const QList<QVariantList> &celulas, const QString &titulo)
{
  QByteArray dados;
  QXmlStreamWriter x(&dados);
  x.setAutoFormatting(true);
  x.writeStartDocument();
  x.writeStartElement(u"cubo"_s);
  x.writeAttribute(u"titulo"_s, titulo);
  for (const QVariantList &l : celulas) {
    x.writeStartElement(u"linha"_s);
    for (const QVariant &v : l) {
      x.writeStartElement(u"celula"_s);
      if (CelulaNumerica(v))
        x.writeAttribute(u"tipo"_s, u"numero"_s);
      x.writeCharacters(TextoCelula(v));
      x.writeEndElement();
    }
    x.writeEndElement();
  }
  x.writeEndElement();
  x.writeEndDocument();
  return dados;
}

} // namespace

QStringList FiltrosExportacaoCubo()
{
  QStringList r;
  for (const TTipoCubo &t : TiposCubo())
    r << t.Nome + u" ("_s + t.Mascara + u')';
  return r;
}

QString ArquivoExportacaoCubo(const QString &arquivo, TTipoExportacaoCubo tipo)
{
  const QString ext = TiposCubo().value(int(tipo) - 1).Mascara.mid(1);
  const QFileInfo fi(arquivo);
  const QString base = fi.suffix().isEmpty() ? arquivo : arquivo.left(arquivo.size() - fi.suffix().size() - 1);
  return base + ext;
}

void ExportarCelulasCubo(const QList<QVariantList> &celulas, TTipoExportacaoCubo tipo, const QString &arquivo,
                         const QString &titulo)
{
  switch (tipo) {
  case TTipoExportacaoCubo::Xls:
    GravarPlanilhaXls(arquivo, celulas);
    return;
  case TTipoExportacaoCubo::Xlsx:
    ExportarXlsxCubo(celulas, arquivo);
    return;
  case TTipoExportacaoCubo::Html:
    GravarCubo(arquivo, HtmlCubo(celulas, titulo));
    return;
  case TTipoExportacaoCubo::Xml:
    GravarCubo(arquivo, XmlCubo(celulas, titulo));
    return;
  case TTipoExportacaoCubo::Texto:
  case TTipoExportacaoCubo::Csv: {
    const QChar sep = tipo == TTipoExportacaoCubo::Csv ? u',' : u'\t';
    QString texto;
    for (const QVariantList &l : celulas) {
      QStringList campos;
      for (const QVariant &v : l)
        campos << CampoSeparado(TextoCelula(v), sep);
      texto += campos.join(sep) + u"\r\n"_s;
    }
    GravarCubo(arquivo, texto.toUtf8());
    return;
  }
  }
  throw EParamError(u"Tipo de exportação inválido."_s);
}
