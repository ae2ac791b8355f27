#pragma once
// The payment booklet form: never shown. The caller creates it, sets TipoOrigem and IdOrigem (and
// the notes of QRMemo3 when it has them) and presses BtnPrint; the click returns once the preview
// has closed.
#include "data/ConstantesFinanceiro.h"
#include "platform/db/DataSet.h"

#include <QSqlDatabase>
#include <QWidget>

class QPushButton;

class TrptCarneBloqueto : public QWidget
{
  Q_OBJECT
public:
  explicit TrptCarneBloqueto(const QSqlDatabase &conexao = ConexaoPadrao());

  static QSqlDatabase ConexaoPadrao();

  financeiro::TTipoOrigem TipoOrigem() const { return ftpOrigem; }
  void SetTipoOrigem(financeiro::TTipoOrigem v) { ftpOrigem = v; }
  QString IdOrigem() const { return fIdOrigem; }
  void SetIdOrigem(const QString &v) { fIdOrigem = v; }
  QString SQLBase() const { return fSQLBase; }
  // The company stub's notes; empty shows "Observações".
  QString QRMemo3;

  QPushButton *BtnPrint;
  TDataSet zqMestre;

  void BtnPrintClick();

private:
  financeiro::TTipoOrigem ftpOrigem = financeiro::TTipoOrigem::toVenda;
  QString fIdOrigem;
  QString fSQLBase;
};
