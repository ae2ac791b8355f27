#include "platform/report/Exportacao.h"

#include "core/Cp1252.h"
#include "core/Currency.h"
#include "core/Exceptions.h"
#include "platform/report/Formatador.h"
#include "platform/report/Relatorio.h"

#include <QBuffer>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QXmlStreamWriter>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

constexpr double kMmPorColuna = 2.0;

void Gravar(const QString &arquivo, const QByteArray &dados)
{
  QSaveFile f(arquivo);
  if (!f.open(QIODevice::WriteOnly) || f.write(dados) != dados.size() || !f.commit())
    throw EFileError(QStringLiteral("Não foi possível gravar o arquivo ") + arquivo + QStringLiteral(": ") + f.errorString());
}

QString CampoCSV(QString c)
{
  if (c.contains(u',') || c.contains(u'"') || c.contains(u'\n') || c.contains(u'\r'))
    return u'"' + c.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
  return c;
}

// A number of a field, sum, count or filled label in the one plain form of the CSV, whatever the
// mask the page shows it with: "." before the decimals the mask shows, no thousands separator, no
// currency sign or other text, the minus in front, the leading zeros of a code ("000": 007). Empty
// for a value that is no number.
QString NumeroCSV(const QVariant &valor, const QString &mascara)
{
  const int tipo = valor.isValid() ? valor.metaType().id() : QMetaType::UnknownType;
  const bool moeda = tipo == qMetaTypeId<Currency>();
  const bool inteiro = tipo == QMetaType::Int || tipo == QMetaType::UInt || tipo == QMetaType::LongLong ||
                       tipo == QMetaType::ULongLong || tipo == QMetaType::Short || tipo == QMetaType::UShort;
  if (!moeda && !inteiro && tipo != QMetaType::Double && tipo != QMetaType::Float)
    return {};
  // The integer digits the mask always shows and the decimals it shows at most (-1: no mask).
  const TMascaraNumero m = LerMascaraNumero(mascara);
  const int inteiros = std::max(1, m.inteiros);
  const int decimais = m.digitos ? m.maxDecimais : -1;
  // A real number of a field: rounded to the mask's decimals as amounts are, where it fits them.
  const double real = moeda || inteiro ? 0.0 : valor.toDouble();
  QString texto;
  if (inteiro && decimais <= 0)
    texto = tipo == QMetaType::ULongLong ? QString::number(valor.toULongLong()) : QString::number(valor.toLongLong());
  else if (!moeda && !inteiro && (decimais < 0 || decimais > 4 || !std::isfinite(real) || std::fabs(real) >= 1e14))
    texto = QLocale::c().toString(real, 'f', decimais < 0 ? QLocale::FloatingPointShortest : decimais);
  else {
    const Currency c = moeda ? valor.value<Currency>() : inteiro ? Currency::FromInt(valor.toLongLong()) : Currency::FromDouble(real);
    texto = decimais < 0 ? c.ToString() : c.ToFixed(decimais);
  }
  const bool negativo = texto.startsWith(u'-');
  if (negativo)
    texto.remove(0, 1);
  const qsizetype ponto = texto.indexOf(u'.');
  const qsizetype digitos = ponto < 0 ? texto.size() : ponto;
  if (digitos < inteiros)
    texto.prepend(QString(inteiros - digitos, u'0'));
  return negativo ? u'-' + texto : texto;
}

// The report's lines as rows of one grid, with one column for every left edge of its texts: a cell
// stays under its header also when the texts before it on its line are empty. Texts of a line that
// share a left edge share the cell. Every row is as wide as the grid; where no text stands the cell
// is empty.
struct TGrade
{
  QList<long> bordas; // left edges in half millimetres, one per column, left to right
  QList<QList<TRelCelula>> linhas;
};

TGrade Grade(const TRelatorio &r)
{
  QList<QList<TRelCelula>> origem;
  for (int i = 0; i < r.PageCount(); ++i)
    origem << r.LinhasCelulas(i);
  std::map<long, qsizetype> colunas;
  for (const auto &l : origem)
    for (const TRelCelula &c : l)
      colunas.emplace(std::lround(c.x * 2), 0);
  TGrade g;
  for (auto &[x, coluna] : colunas) {
    coluna = g.bordas.size();
    g.bordas << x;
  }
  for (const auto &l : origem) {
    QList<TRelCelula> linha(g.bordas.size());
    QList<bool> ocupada(g.bordas.size(), false);
    for (const TRelCelula &c : l) {
      const qsizetype k = colunas.at(std::lround(c.x * 2));
      if (!ocupada[k]) {
        linha[k] = c;
        ocupada[k] = true;
      } else {
        linha[k].texto += u' ' + c.texto;
        linha[k].valor = QVariant();
      }
    }
    g.linhas << linha;
  }
  return g;
}

// Width of a spreadsheet character in millimetres of the page, for the columns' widths.
constexpr double kMmPorCaractereXlsx = 1.9;

QString Literal(const QString &texto)
{
  return texto.isEmpty() ? QString() : u'"' + QString(texto).remove(u'"') + u'"';
}

// The spreadsheet's number format of a report mask (see Formatador.h): the literal texts quoted, the
// minutes "n" as "m"; an empty code leaves the cell's format general.
QString FormatoPlanilha(const QString &mascara, bool data)
{
  if (data) {
    QString codigo;
    QString literal;
    for (const QChar c : mascara.isEmpty() ? QStringLiteral("dd/mm/yyyy") : mascara) {
      if (QStringLiteral("dmyhns/:- ").contains(c.toLower())) {
        codigo += Literal(literal);
        literal.clear();
        codigo += c.toLower() == u'n' ? QChar(u'm') : c.toLower();
      } else
        literal += c;
    }
    return codigo + Literal(literal);
  }
  if (mascara == QStringLiteral("%2.2m"))
    return QStringLiteral("\"R$ \"#,##0.00");
  qsizetype inicio = 0;
  while (inicio < mascara.size() && mascara[inicio] != u'#' && mascara[inicio] != u'0')
    ++inicio;
  if (inicio == mascara.size())
    return {};
  qsizetype fim = inicio;
  while (fim < mascara.size() && QStringLiteral("#0,.").contains(mascara[fim]))
    ++fim;
  return Literal(mascara.left(inicio)) + mascara.mid(inicio, fim - inicio) + Literal(mascara.mid(fim));
}

} // namespace

QStringList FiltrosExportacao()
{
  return {QStringLiteral("PDF (*.pdf)"), QStringLiteral("CSV (*.csv)"), QStringLiteral("Texto (*.txt)"),
          QStringLiteral("XML (*.xml)"), QStringLiteral("HTML (*.html)"), QStringLiteral("Excel (*.xlsx)"),
          QStringLiteral("RTF (*.rtf)"), QStringLiteral("Imagens PNG (*.png)")};
}

TFormatoExportacao FormatoDoFiltro(const QString &filtro)
{
  const int i = int(FiltrosExportacao().indexOf(filtro));
  return i < 0 ? TFormatoExportacao::PDF : TFormatoExportacao(i);
}

void ExportarPDF(const TRelatorio &r, const QString &arquivo)
{
  QByteArray dados;
  {
    QBuffer buffer(&dados);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setResolution(300);
    pdf.setTitle(r.Titulo());
    pdf.setPageLayout(QPageLayout(QPageSize(r.PapelQt()),
                                  r.Orientacao(), QMarginsF()));
    QPainter p(&pdf);
    for (int i = 0; i < r.PageCount(); ++i) {
      if (i > 0)
        pdf.newPage();
      r.PintarPagina(i, p);
    }
  }
  Gravar(arquivo, dados);
}

QStringList LinhasTexto(const TRelatorio &r)
{
  QStringList saida;
  for (int i = 0; i < r.PageCount(); ++i)
    for (const auto &linha : r.LinhasPosicionadas(i)) {
      QString s;
      for (const auto &[x, texto] : linha) {
        const qsizetype coluna = std::max<qsizetype>(0, qsizetype(x / kMmPorColuna + 0.5));
        if (s.size() < coluna)
          s += QString(coluna - s.size(), u' ');
        else if (!s.isEmpty())
          s += u' ';
        s += texto;
      }
      saida << s;
    }
  return saida;
}

void ExportarTexto(const TRelatorio &r, const QString &arquivo)
{
  QByteArray dados;
  for (const QString &l : LinhasTexto(r))
    dados += ParaCp1252(l) + "\r\n";
  Gravar(arquivo, dados);
}

void ExportarCSV(const TRelatorio &r, const QString &arquivo)
{
  QString texto;
  for (const QList<TRelCelula> &l : Grade(r).linhas) {
    QStringList celulas;
    for (const TRelCelula &c : l) {
      const QString numero = NumeroCSV(c.valor, c.mascara);
      celulas << CampoCSV(numero.isEmpty() ? c.texto : numero);
    }
    texto += celulas.join(u',') + QStringLiteral("\r\n");
  }
  Gravar(arquivo, texto.toUtf8());
}

void ExportarXLSX(const TRelatorio &r, const QString &arquivo)
{
  // The library writes to a path of its own: a temporary file beside nothing, then copied whole.
  QTemporaryDir pasta;
  if (!pasta.isValid())
    throw EFileError(QStringLiteral("Não foi possível criar a pasta temporária da planilha."));
  const TGrade grade = Grade(r);
  const QByteArray caminho = QFile::encodeName(pasta.filePath(QStringLiteral("relatorio.xlsx")));
  lxw_workbook *livro = workbook_new(caminho.constData());
  if (!livro)
    throw EFileError(QStringLiteral("Não foi possível criar a planilha ") + arquivo);
  lxw_worksheet *folha = workbook_add_worksheet(livro, nullptr);
  for (qsizetype k = 0; k < grade.bordas.size(); ++k) {
    const double mm = k + 1 == grade.bordas.size() ? 30.0 : (grade.bordas[k + 1] - grade.bordas[k]) / 2.0;
    const auto coluna = lxw_col_t(k);
    worksheet_set_column(folha, coluna, coluna, std::max(2.0, mm / kMmPorCaractereXlsx), nullptr);
  }
  QHash<QString, lxw_format *> formatos;
  auto formato = [&](const QString &mascara, bool data) -> lxw_format * {
    const QString codigo = FormatoPlanilha(mascara, data);
    if (codigo.isEmpty())
      return nullptr;
    lxw_format *&f = formatos[codigo];
    if (!f) {
      f = workbook_add_format(livro);
      format_set_num_format(f, codigo.toUtf8().constData());
    }
    return f;
  };
  lxw_row_t linha = 0;
  for (const auto &l : grade.linhas) {
    for (qsizetype k = 0; k < l.size(); ++k) {
      const TRelCelula &c = l[k];
      if (c.texto.isEmpty() && !c.valor.isValid())
        continue;
      const auto coluna = lxw_col_t(k);
      const int tipo = c.valor.isValid() ? c.valor.metaType().id() : QMetaType::UnknownType;
      if (tipo == QMetaType::QDate || tipo == QMetaType::QDateTime) {
        const QDateTime dt = tipo == QMetaType::QDate ? c.valor.toDate().startOfDay() : c.valor.toDateTime();
        lxw_datetime d{dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(), dt.time().minute(),
                       dt.time().second() + dt.time().msec() / 1000.0};
        worksheet_write_datetime(folha, linha, coluna, &d, formato(c.mascara, true));
      } else if (tipo == qMetaTypeId<Currency>())
        worksheet_write_number(folha, linha, coluna, c.valor.value<Currency>().ToDouble(), formato(c.mascara, false));
      else if (tipo != QMetaType::UnknownType && c.valor.canConvert<double>() && tipo != QMetaType::QString)
        worksheet_write_number(folha, linha, coluna, c.valor.toDouble(), formato(c.mascara, false));
      else
        worksheet_write_string(folha, linha, coluna, c.texto.toUtf8().constData(), nullptr);
    }
    ++linha;
  }
  if (workbook_close(livro) != LXW_NO_ERROR)
    throw EFileError(QStringLiteral("Não foi possível gravar a planilha ") + arquivo);
  QFile f(QFile::decodeName(caminho));
  if (!f.open(QIODevice::ReadOnly))
    throw EFileError(QStringLiteral("Não foi possível ler a planilha ") + arquivo);
  Gravar(arquivo, f.readAll());
}

void ExportarXML(const TRelatorio &r, const QString &arquivo)
{
  QByteArray dados;
  QXmlStreamWriter x(&dados);
  x.setAutoFormatting(true);
  x.writeStartDocument();
  x.writeStartElement(QStringLiteral("relatorio"));
  x.writeAttribute(QStringLiteral("titulo"), r.Titulo());
  for (int i = 0; i < r.PageCount(); ++i) {
    x.writeStartElement(QStringLiteral("pagina"));
    x.writeAttribute(QStringLiteral("numero"), QString::number(i + 1));
    for (const QStringList &l : r.Linhas(i)) {
      x.writeStartElement(QStringLiteral("linha"));
      for (const QString &c : l)
        x.writeTextElement(QStringLiteral("celula"), c);
      x.writeEndElement();
    }
    x.writeEndElement();
  }
  x.writeEndElement();
  x.writeEndDocument();
  Gravar(arquivo, dados);
}

void ExportarHTML(const TRelatorio &r, const QString &arquivo)
{
  QString h = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>") + r.Titulo().toHtmlEscaped() +
              QStringLiteral("</title></head><body>\n<table>\n");
  for (const QList<TRelCelula> &l : Grade(r).linhas) {
    h += QStringLiteral("<tr>");
    for (const TRelCelula &c : l)
      h += QStringLiteral("<td>") + c.texto.toHtmlEscaped() + QStringLiteral("</td>");
    h += QStringLiteral("</tr>\n");
  }
  h += QStringLiteral("</table>\n</body></html>\n");
  Gravar(arquivo, h.toUtf8());
}

void ExportarRTF(const TRelatorio &r, const QString &arquivo)
{
  QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fmodern Courier New;}}\\f0\\fs18\r\n";
  for (const QString &l : LinhasTexto(r)) {
    for (const char c : ParaCp1252(l)) {
      const auto u = uchar(c);
      if (c == '\\' || c == '{' || c == '}')
        rtf += '\\' + QByteArray(1, c);
      else if (u >= 0x80)
        rtf += "\\'" + QByteArray::number(u, 16).rightJustified(2, '0');
      else
        rtf += c;
    }
    rtf += "\\par\r\n";
  }
  rtf += "}\r\n";
  Gravar(arquivo, rtf);
}

QStringList ExportarPNG(const TRelatorio &r, const QString &arquivo, double dpi)
{
  QStringList arquivos;
  const QFileInfo info(arquivo);
  for (int i = 0; i < r.PageCount(); ++i) {
    const QString nome = i == 0 ? arquivo
                                : info.dir().filePath(info.completeBaseName() + u'-' + QString::number(i + 1) + QStringLiteral(".png"));
    QByteArray dados;
    QBuffer buffer(&dados);
    buffer.open(QIODevice::WriteOnly);
    r.ImagemPagina(i, dpi).save(&buffer, "PNG");
    Gravar(nome, dados);
    arquivos << nome;
  }
  return arquivos;
}

void Exportar(const TRelatorio &r, TFormatoExportacao formato, const QString &arquivo)
{
  switch (formato) {
  case TFormatoExportacao::PDF: ExportarPDF(r, arquivo); break;
  case TFormatoExportacao::CSV: ExportarCSV(r, arquivo); break;
  case TFormatoExportacao::Texto: ExportarTexto(r, arquivo); break;
  case TFormatoExportacao::XML: ExportarXML(r, arquivo); break;
  case TFormatoExportacao::HTML: ExportarHTML(r, arquivo); break;
  case TFormatoExportacao::Excel: ExportarXLSX(r, arquivo); break;
  case TFormatoExportacao::RTF: ExportarRTF(r, arquivo); break;
  case TFormatoExportacao::PNG: ExportarPNG(r, arquivo); break;
  }
}
