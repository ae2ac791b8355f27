#pragma once
// "Pagamento PIX": the code of a payment line as a QR image; the operator confirms with Enter that
// the money arrived or gives up with Esc (static and dynamic alike). The result is false unless
// Enter was pressed.
#include <QDialog>
#include <QSqlDatabase>

class QLabel;
class QWidget;

namespace vendas {
class TFormaPgtoDto;
}

class TfrmPix : public QDialog
{
  Q_OBJECT
public:
  explicit TfrmPix(QWidget *parent = nullptr);

  // Builds the code (errors of the dynamic request reach the caller before the window opens),
  // shows the window modally and returns whether the payment was confirmed.
  static bool Execute(const vendas::TFormaPgtoDto &FormaPgto);
  static bool Execute(const vendas::TFormaPgtoDto &FormaPgto, const QSqlDatabase &conector);

  // Loads the image and the texts for the line; the window is not shown.
  void Preparar(const vendas::TFormaPgtoDto &FormaPgto, const QSqlDatabase &conector);
  bool Pago() const { return pago; }

  QLabel *qrCode;
  QLabel *lblAviso;
  QWidget *pnlAtalhos;

protected:
  void keyPressEvent(QKeyEvent *e) override;
  void showEvent(QShowEvent *e) override;

private:
  const vendas::TFormaPgtoDto *TipoPg = nullptr;
  bool pago = false;
};
