#pragma once
// What the two report bases share without widgets: the master query with its SQL as designed, the
// report layout with the company header, title, page count and filter line, and the print action.
//
// Two header forms: the page-header company block (five centred lines and the logo on every page,
// with the title band under it) or the title block printed once at the top of the report, whose
// separators stay when a value is missing, with "Página N de M", date and time on every page.
#include "data/Empresa.h"
#include "platform/db/DataSet.h"
#include "platform/report/Relatorio.h"

#include <QSqlDatabase>
#include <QStringList>
#include <functional>

enum class TFormaCabecalho { BlocoEmpresa, TituloModelo };

// The company the report headers show; the program sets it once the company is read.
const TEmpresa &EmpresaRelatorios();
void SetEmpresaRelatorios(const TEmpresa &empresa);

// The five lines of the page-header company block.
QStringList LinhasEmpresa(const TEmpresa &e);
// The five lines of the title block.
QStringList LinhasTituloEmpresa(const TEmpresa &e);
// "Imagens/logo.bmp" in the program folder; a null image when there is none.
QImage LogoEmpresa();
// Light grey (238) on odd lines, white on the others.
void ZebrarBanda(TRelBanda &banda);

class TModeloRelatorio
{
public:
  // nomeTitulo: the name of the title label of the page-header form ("QRLTitulo" or "QRLabel2").
  explicit TModeloRelatorio(const QSqlDatabase &conexao, const QString &nomeTitulo = QStringLiteral("QRLTitulo"));

  TDataSet zqMestre;
  // The SQL of zqMestre as designed; each print restores it before adding the filters.
  QString FSQLBase;
  TRelatorio QuickRep;
  TFormaCabecalho FormaCabecalho = TFormaCabecalho::BlocoEmpresa;

  // Layout: "PageHeaderBand1" (qriLogo, qrmEmpresa) with child "ChildBand2" (QRLTitulo, QRSysData1,
  // QRSysData2, QRLNoPaginas, QRLabelFiltro) and "DetailBand1" over zqMestre; the title form adds
  // "ReportTitle1" (Picture1, nomeEmpresa, logradouroNumero, bairro, cidadeUF, emailTelefone) and
  // "PageHeader1" (nomeRelatorio, Memo1, Date, Time).
  TRelBanda &PageHeaderBand1;
  TRelBanda &ChildBand2;
  TRelBanda &ReportTitle1;
  TRelBanda &PageHeader1;
  TRelBanda &DetailBand1;
  TRelElemento &Texto(const QString &nome);

  void SetTitulo(const QString &titulo);
  void SetFiltro(const QString &filtro);

  // Fills the header of the chosen form; runs before every run of the layout.
  void QuickRepBeforePrint();

  // Opens the data; with no row shows "Não existe dados para exibir." and gives false; otherwise
  // counts the pages, writes "de " and the count into QRLNoPaginas and shows the preview. Errors
  // come out as "Erro ao Imprimir Relatório " + caption + "." + CR + message.
  bool Imprimir(const QString &caption, bool modal);
  // Runs just before the preview opens (the screens put the normal cursor back there).
  std::function<void()> AntesVisualizar;

private:
  QString m_nomeTitulo;
};
