#pragma once
// The Qt preview of reports: maximised, zoomed to the page width, with page navigation, find, the
// print dialog and save in every export format.
#include "platform/report/Visualizador.h"

#include <QDialog>

class QLabel;
class QPrinter;
class QLineEdit;
class QScrollArea;
class TRelatorio;

class TfrmVisualizador : public QDialog
{
  Q_OBJECT
public:
  TfrmVisualizador(TRelatorio &relatorio, QWidget *pai = nullptr);

  int PaginaAtual() const { return m_pagina; }
  void IrPara(int pagina);
  // Zoom as the page width in pixels; 0 fits the page to the window's width.
  void SetZoom(double pixelsLargura);
  // Goes to the next page (from the current one, round) holding the text; false when none does.
  bool Procurar(const QString &texto);
  void Imprimir();
  void Salvar();

protected:
  void resizeEvent(QResizeEvent *e) override;

private:
  void Mostrar();
  TRelatorio &m_relatorio;
  int m_pagina = 0;
  double m_zoom = 0;
  QScrollArea *m_area;
  QLabel *m_imagem;
  QLabel *m_posicao;
  QLineEdit *m_procurar;
};

class TVisualizadorQt final : public IVisualizador
{
public:
  void Visualizar(TRelatorio &relatorio, bool modal) override;
};

// The printer takes the report's paper and orientation, borderless: the report keeps its own margins.
void PrepararImpressora(const TRelatorio &relatorio, QPrinter &impressora);
// Paints the pages the printer's range asks for (all of them unless a range was chosen).
void ImprimirRelatorio(const TRelatorio &relatorio, QPrinter &impressora);

// Installs the Qt preview as the program's preview service.
void InstalarVisualizadorQt();
