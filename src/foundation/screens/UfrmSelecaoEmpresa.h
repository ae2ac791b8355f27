#pragma once
#include "foundation/SelecaoEmpresa.h"

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <exception>
#include <memory>

// "Seleção de Empresa": picks the configuration file of the company to work for.
class TfrmSelecaoEmpresa : public QDialog
{
  Q_OBJECT
public:
  explicit TfrmSelecaoEmpresa(QWidget *parent = nullptr);
  ~TfrmSelecaoEmpresa() override;

  // The chosen file: the text of the list.
  QString Escolha() const { return cbEmpresas->currentText(); }

  QComboBox *cbEmpresas;
  QPushButton *btnGerar;
  QPushButton *btnSair;
  QTimer *TimerFechaForm;

public slots:
  void btnGerarClick();

protected:
  void showEvent(QShowEvent *event) override;

private:
  // Shows and logs an error of a handler; an exception must not leave a Qt event handler.
  void Falhou(const QString &rotina, const std::exception &e);

  QString sModulo;
  std::unique_ptr<TSelecaoEmpresa> fSelecao;
};
