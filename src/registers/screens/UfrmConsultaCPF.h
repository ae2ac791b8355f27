#pragma once
// The captcha query of a private person: the captcha image (kept in a temporary folder), the birth
// date and the captcha text, then the person data.
#include "platform/ui/EditEx.h"
#include "registers/ConsultaCnpj.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

class TfrmConsultaCPF : public QDialog
{
  Q_OBJECT
public:
  TfrmConsultaCPF(QWidget *parent, const QString &cpf);

  QString fCpf;
  TDadosCPF fDados;

  QLabel *imgCaptcha;
  QLabel *lblAtualizarCaptcha;
  TEditEx *edtDataNascimento;
  TEditEx *edtCaptcha;
  QPushButton *btnConsultar;
  QPushButton *btnCancelar;

  void CarregarCaptcha();
  void btnConsultarClick();
  // Where the last captcha image was written.
  QString ArquivoCaptcha() const;

protected:
  void showEvent(QShowEvent *e) override;
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  QTemporaryDir fPasta;
  bool fMostrado = false;
};
