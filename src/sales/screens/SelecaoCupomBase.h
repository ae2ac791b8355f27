#pragma once
// What the two coupon pickers share: the query over the issued movements kept as a template, the
// grid of whole rows, "OK" and "Cancelar", Enter and Esc, and OK that refuses an empty list.
#include "sales/SelecaoCupons.h"

#include <QDialog>
#include <QSqlDatabase>

class QPushButton;
class QTableView;
class QVBoxLayout;
class TDataSet;

namespace vendas {

class TfrmSelecaoCupomBase : public QDialog
{
  Q_OBJECT
public:
  explicit TfrmSelecaoCupomBase(QWidget *parent = nullptr);

  void SetConector(const QSqlDatabase &c) { fConector = c; }
  void SetTipoEmissao(TTipoEmissaoDocumento t) { fTipoEmissao = t; }
  QString Chave() const { return fChave; }
  QString Data() const { return fData; }
  TDataSet *Consulta() const { return qryCupons; }
  QTableView *Grade() const { return cxGrid1; }

  void BtnOkClick();

protected:
  void keyPressEvent(QKeyEvent *e) override;
  // Opens the query with the template and the conditions; the labels and formats of the columns.
  void Abrir(const TConsultaCupons &consulta);
  // The notice of OK on an empty list.
  virtual QString MensagemVazia() const = 0;

  QSqlDatabase fConector;
  TTipoEmissaoDocumento fTipoEmissao = TTipoEmissaoDocumento::NFCe;
  QString fSQL;
  QString fChave, fData;
  TDataSet *qryCupons = nullptr;
  QTableView *cxGrid1;
  QPushButton *BtnOk, *BtnCancelar;
  QVBoxLayout *fLayout;
  // The caption of the date column.
  QString fRotuloData = QStringLiteral("Dt. Emissão");
  bool fMostrarData = true;
};

} // namespace vendas
