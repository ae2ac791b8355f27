#pragma once
// Base of the report forms another screen fills and prints: no filter panel, no MDI child, never
// shown. The caller creates it, fills its labels and data, clicks BtnPrint in code and frees it;
// the click returns once the preview, which leaves the program usable, has been closed.
#include "reports/ModeloRelatorio.h"

#include <QWidget>

class QPushButton;

class TrptSimples : public QWidget
{
  Q_OBJECT
public:
  explicit TrptSimples(const QSqlDatabase &conexao = ConexaoRelatorios());

  static QSqlDatabase ConexaoRelatorios();

  QPushButton *BtnPrint;
  TModeloRelatorio Modelo;
  TDataSet &zqMestre;
  QString &FSQLBase;
  TRelatorio &QuickRep;
  TRelElemento &QRLabel2();
  TRelElemento &QRLNoPaginas();
  TRelElemento &QRLabelFiltro();

  // Keeps zqMestre's SQL in FSQLBase.
  void FormCreate();
  virtual void BtnPrintClick();
};
