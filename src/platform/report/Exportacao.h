#pragma once
// The save formats of a prepared report. Every file is written whole or not at all (QSaveFile);
// a failure raises EFileError with the file's name.
//
// The text, CSV, spreadsheet, XML, HTML and RTF forms carry the report's texts line by line (texts
// whose tops meet make one line, left to right). The vector format of the other systems' page
// pictures cannot be written here: PNG pages stand in for it.
#include <QString>
#include <QStringList>

class TRelatorio;

enum class TFormatoExportacao { PDF, CSV, Texto, XML, HTML, Excel, RTF, PNG };

// The save dialog's filter of every format, PDF first.
QStringList FiltrosExportacao();
TFormatoExportacao FormatoDoFiltro(const QString &filtro);

void ExportarPDF(const TRelatorio &r, const QString &arquivo);
// Text in code page 1252 with CR LF line ends, texts placed at their columns (2 mm a character).
void ExportarTexto(const TRelatorio &r, const QString &arquivo);
// The CSV, HTML and spreadsheet forms have one row per line and one column per left edge of the
// report's texts, so every cell stays in its column when the texts before it are empty.
// CSV: cells separated by ",", quoted when needed; UTF-8. Numbers of fields, sums, counts and filled
// labels go in one plain form whatever their mask ("1262.50", "-3.75", "0.00": "." before the mask's
// decimals, no thousands separator nor currency sign), as the spreadsheet holds them.
void ExportarCSV(const TRelatorio &r, const QString &arquivo);
// Numbers and dates of fields, sums, counts and filled labels go as numbers and dates with their
// mask as the cell's format.
void ExportarXLSX(const TRelatorio &r, const QString &arquivo);
void ExportarXML(const TRelatorio &r, const QString &arquivo);
// One table; a cell with no text is an empty <td>.
void ExportarHTML(const TRelatorio &r, const QString &arquivo);
void ExportarRTF(const TRelatorio &r, const QString &arquivo);
// One PNG per page: "name.png" for the first, "name-2.png" and on for the others.
QStringList ExportarPNG(const TRelatorio &r, const QString &arquivo, double dpi = 150);
void Exportar(const TRelatorio &r, TFormatoExportacao formato, const QString &arquivo);

// The texts of the text export, one entry per line, pages in order.
QStringList LinhasTexto(const TRelatorio &r);
