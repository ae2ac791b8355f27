#pragma once
// The CFOP record form: code, description, operation nature, whether it moves stock, and the
// CFOP's one tax rule. The IPI, PIS and COFINS lists and the nature lists follow the direction of
// the code; the rule is written with the CFOP in one unit of work.
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/ControlesEx.h"
#include "registers/screens/CadastrosSimples.h"
#include "stock/GrupoProdutos.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

class TfchCFOP : public TfchCadastro
{
  Q_OBJECT
public:
  explicit TfchCFOP(QWidget *parent = nullptr);

  TDBRadioGroupEx *rgEstoque;
  TComboBoxEx2 *cbNatOp;
  QGroupBox *gbImpostos;
  TComboBoxEx2 *cbOrigem, *cbCstICMS;
  QLabel *lblICMS;
  TEditEx *edtPRedICMS, *edtPICMS, *edtPAgrICMSST, *edtPRedICMSST, *edtPICMSST;
  TComboBoxEx2 *cbCstPIS, *cbNatContribuicaoEstPIS, *cbNatCreditoEstPIS;
  TEditEx *edtPPIS, *edtIdNatReceitaPIS, *edtNatReceitaPIS;
  QPushButton *btnNatReceitaPIS;
  TComboBoxEx2 *cbCstCOFINS, *cbNatContribuicaoEstCOFINS, *cbNatCreditoEstCOFINS;
  TEditEx *edtPCOFINS, *edtIdNatReceitaCOFINS, *edtNatReceitaCOFINS;
  QPushButton *btnNatReceitaCOFINS;
  TComboBoxEx2 *cbCstIPI;
  TEditEx *edtPIPI;
  QPushButton *btnApagarImposto;

  // Refills the tax lists by the direction of the code (also when it did not change).
  void PreencherListas();
  void SalvarCfop();
  void ApagarImposto();

protected:
  void FormCreate() override;
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  QString CodigoDigitado() const;
  QString Direcao() const;
  void AplicarIcms();
  void AplicarIpi();
  void AplicarPisCofins(bool pis);
  // The save's first three checks; false after the message and the focus.
  bool ChecarCabecalho();
  void CarregarRegra();
  void EscolherNaturezaReceita(bool pis);
  uGrupoProdutos::TAbaImpostos Valores() const;

  qint64 fIdRegra = 0;
  bool fTemRegra = false;
};
