#pragma once
// "SPED": the period, the files to generate (EFD, SINTEGRA), the origin of the tax codes and the
// inventory of block H; "Gerar" runs the generation, upload and e-mail to the accountant.
#include "foundation/screens/BaseTela.h"
#include "sped/GeracaoSped.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>

class TfrmSped : public TFormTela
{
  Q_OBJECT
public:
  explicit TfrmSped(QWidget *parent = nullptr);

  // The fiscal printer and fuel book data go to the files; the menu turns both off.
  bool GravarDadosECF = true;
  bool GravarDadosLMC = true;

  QCalendarWidget *mcInicio;
  QCalendarWidget *mcFim;
  QGroupBox *GroupBox1;
  QCheckBox *cbEfd;
  QCheckBox *cbSintegra;
  QComboBox *cbCSTs;
  QCheckBox *cbGerarInventario;
  QDateEdit *dtpInventario;
  TBotaoTela *btnGerar;
  TBotaoTela *btnSair;

  // The choices as the run takes them.
  TEscolhasSped Escolhas() const;

protected:
  void FormCreate() override;
  bool FormKeyDown(QKeyEvent *tecla, QWidget *foco) override;

private:
  void mcFimClick();
  void btnGerarClick();
};
