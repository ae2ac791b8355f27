#pragma once
// The NCM record form: code, description, the four tax-burden percentages and the NCM's entry and
// exit tax rules. The exit tab is not shown: a loaded exit rule is written back as it was.
#include "registers/screens/CadastrosSimples.h"
#include "stock/screens/AbaImpostosTela.h"

#include <QTabWidget>

class TfchNCM : public TfchCadastro
{
  Q_OBJECT
public:
  explicit TfchNCM(QWidget *parent = nullptr);

  QTabWidget *lgImpostos;
  TAbaImpostosTela *lgImpEnt;
  TAbaImpostosTela *lgImpSai;

  void SalvarNcm();

protected:
  void FormCreate() override;

private:
  void CarregarRegras();

  qint64 fIdEntrada = 0;
  qint64 fIdSaida = 0;
};
