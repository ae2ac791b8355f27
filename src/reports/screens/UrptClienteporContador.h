#pragma once
// "Percentual de Clientes por Contador/Credenciada": how many persons of the register each
// accountant serves (the ten largest), against everyone else of the register.
#include "platform/ui/ControlesEx.h"
#include "reports/screens/GraficoPizza.h"
#include "reports/screens/UrptFiltrado.h"

#include <QLineEdit>

class TrptClienteporContador : public TrptGraficoPizza
{
  Q_OBJECT
public:
  explicit TrptClienteporContador(QWidget *pai = nullptr, const QSqlDatabase &conexao = TrptFiltrado::ConexaoRelatorios());

  QLineEdit *edtContador;
  QPushButton *btnContador;
  QPushButton *btnLimpar;
  TRadioGroupEx *rgMensalista;
  TDataSet cdsContadores;
  int nIdContador = 0;

  void AtualizarDados() override;
  void btnContadorClick();
  void btnLimparClick();

protected:
  void FormShow() override;
};
