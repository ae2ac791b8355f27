#pragma once
// Base of the filtered report screens: a small fixed window holding a panel of filter controls with
// "Imprimir" and "Cancelar"; printing builds the master query from the filters and shows the report
// in a modal preview. Enter anywhere in the screen prints and Esc closes it; neither key is eaten.
//
// A descendant puts its filters on PanelForm (or makes lcRelatorio visible and fills lgFiltros),
// gives zqMestre its SQL as designed, lays its fields on DetailBand1, and then calls FormCreate.
// Its BtnPrintClick restores zqMestre's SQL from FSQLBase, adds the filters and calls the base's.
#include "reports/ModeloRelatorio.h"

#include <QWidget>

class QFrame;
class QHBoxLayout;
class QPushButton;
class TRadioGroupEx;

// The busy cursor of a print; the normal one comes back once, at the latest when it leaves the scope.
class TCursorEspera
{
public:
  TCursorEspera();
  ~TCursorEspera() { Restaurar(); }
  TCursorEspera(const TCursorEspera &) = delete;
  TCursorEspera &operator=(const TCursorEspera &) = delete;
  void Restaurar();

private:
  bool m_ativo = true;
};

class TrptFiltrado : public QWidget
{
  Q_OBJECT
public:
  explicit TrptFiltrado(QWidget *pai = nullptr, const QSqlDatabase &conexao = ConexaoRelatorios());
  ~TrptFiltrado() override;

  // The data module's connection (the default one before it exists).
  static QSqlDatabase ConexaoRelatorios();

  QFrame *PanelForm;
  QFrame *PanelBottom;
  QPushButton *BtnPrint;
  QPushButton *BtnCancel;
  QWidget *lcRelatorio;
  QHBoxLayout *lgFiltros;

  TModeloRelatorio Modelo;
  TDataSet &zqMestre;
  QString &FSQLBase;
  TRelatorio &QuickRep;
  TRelElemento &QRLTitulo();
  TRelElemento &QRLNoPaginas();
  TRelElemento &QRLabelFiltro();

  // Sizes the window to the panel (+15 × +40 px, fixed) and keeps zqMestre's SQL in FSQLBase.
  void FormCreate();
  virtual void BtnPrintClick();
  void BtnCancelClick();

protected:
  // The products' "Situação" on PanelForm: "Ativo" (A, chosen), "Inativo" (I) and "Todos" (none).
  TRadioGroupEx *SituacaoProdutos();
  bool eventFilter(QObject *objeto, QEvent *evento) override;
  void closeEvent(QCloseEvent *evento) override;
};
