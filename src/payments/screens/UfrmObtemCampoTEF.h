#pragma once
// A field the card client asks the operator for: a heading and an edit. Field 500 (a password) is
// masked; decimal and cheque-reader fields take only digits and the decimal comma; a maximum length
// stops typing; a minimum length is checked on "&Confirmar". The typed text is never logged.
#include "payments/screens/MolduraTEF.h"
#include "payments/tef/TelasSiTef.h"

#include <QDialog>

class QLineEdit;

class TfrmObtemCampoTEF : public QDialog
{
  Q_OBJECT
public:
  enum { mrRetry = TMolduraTEF::mrRetry };
  explicit TfrmObtemCampoTEF(QWidget *parent = nullptr);

  int TamanhoMinimo = 0;
  int TamanhoMaximo = 0;
  int Operacao = 0; // fiscaldev::TTipoCampoTEF
  int TipoCampo = 0;

  void SetTitulo(const QString &titulo);
  void SetResposta(const QString &texto);
  QString Resposta() const;
  tef::TResultadoTela Resultado() const;

  static tef::TResultadoTela Executar(const QString &titulo, int tamanhoMinimo, int tamanhoMaximo, int operacao,
                                      int tipoCampo, QString &resposta);

  void accept() override;

protected:
  void showEvent(QShowEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;
  bool eventFilter(QObject *obj, QEvent *e) override;

private:
  QLineEdit *Edit1;
  TMolduraTEF fMoldura;
};
