#pragma once
// The captcha query of a company: shows the captcha image, takes the text the operator reads and
// collects the company data.
#include "platform/ui/EditEx.h"
#include "registers/ConsultaCnpj.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

class TfrmConsultaCnpj : public QDialog
{
  Q_OBJECT
public:
  TfrmConsultaCnpj(QWidget *parent, const QString &cnpj);

  QString fCnpj;
  TDadosCnpj fDados;

  QLabel *imgCaptcha;
  QLabel *lblAtualizarCaptcha;
  TEditEx *edtCaptcha;
  QPushButton *btnSalvar;
  QPushButton *btnSair;
  QTimer *tmrCaptcha;

  void CarregarCaptcha();
  void btnSalvarClick();

protected:
  void showEvent(QShowEvent *e) override;
  bool eventFilter(QObject *objeto, QEvent *evento) override;
};
