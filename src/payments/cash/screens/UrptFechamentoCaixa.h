#pragma once
// "Fechamento do Caixa": picks a closed shift, previews and prints its cash report on A4 pages,
// or sends it to the administrator's WhatsApp (PDF uploaded, link opened).
#include "payments/cash/FechamentoCaixaEnvio.h"

#include <QDateTime>
#include <QWidget>

class QLineEdit;
class QPushButton;

class TrptFechamentoCaixa : public QWidget
{
  Q_OBJECT
public:
  explicit TrptFechamentoCaixa(QWidget *parent = nullptr);

  // The file upload the sending uses (the program's file-server upload by default).
  static void SetEnviarArquivo(TFechamentoCaixaEnvio::TEnviarArquivo enviar);

  // Sends the report of the last shift of that box (the counter sale, after a closing).
  void EnviaWhatsApp(const QString &Caixa);
  // The chosen shift, as the lookup sets it.
  void SetTurno(int id, int idCaixa, const QString &caixa, const QDateTime &fechamento);

  void BitBtn2Click();
  void BtnPrintClick();
  void btnWhatsAppClick();

  QString descricao;
  QDateTime data;

protected:
  void keyPressEvent(QKeyEvent *e) override;

private:
  TFechamentoCaixaEnvio Envio() const;

  QLineEdit *edtCaixa;
  QPushButton *BitBtn2;
  QPushButton *BtnPrint;
  QPushButton *BtnCancel;
  QPushButton *btnWhatsApp;
};
