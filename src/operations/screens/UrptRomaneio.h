#pragma once
// The packing list of one movement: its party, document data and totals over one line per item.
// Adjustments, losses and transfers print portrait without the fiscal fields; every other note
// type prints landscape with them. Callers set sID and Modo and click BtnPrint.
#include "reports/screens/UrptSimples.h"

class QLineEdit;

class TrptRomaneio : public TrptSimples
{
  Q_OBJECT
public:
  explicit TrptRomaneio(const QSqlDatabase &conexao = ConexaoRelatorios());

  QString sID;
  QString sModo;
  QString sStatus;
  // The direction letter: "E" prints "ENTRADA", any other "SAÍDA".
  void SetModo(const QString &letra);

  // The filter panel: the movement picked in the lookup list.
  QLineEdit *edtNotaFiscal;
  QPushButton *Button1;
  void Button1Click();

  TDataSet zqDetalhe;
  TRelBanda &DetailBand1;
  TRelBanda *SubDetailItens = nullptr;

  void BtnPrintClick() override;

private:
  // Shows or hides the fiscal fields, the reason line, the page orientation and the title for
  // the movement's note type.
  void AjustarPorTipo(const QString &tpNota);
};

// Opens the packing list of the movement in a modal preview.
void MostrarRomaneio(qint64 idMovimentacao, const QString &modoMov);
