#pragma once
// The record form of a sales plan: limits in percent, the payment types of the down payment and of
// the instalments, and the instalment schedule as day intervals separated by "\".
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/ControlesEx.h"
#include "registers/screens/CadastrosSimples.h"

class TfchPlanoVendas : public TfchCadastro
{
  Q_OBJECT
public:
  explicit TfchPlanoVendas(QWidget *parent = nullptr);

  TComboBoxEx2 *cbAtivo;
  TComboBoxEx2 *cbTipoPgEnt;
  TComboBoxEx2 *cbTipoPgPar;
  TDBEditEx *edtIntervalo;
  TSpinEditEx *seQtdeParcelas;
  TDBRadioGroupEx *rgBaixarEntrada;

  // The operator changed the count: the schedule becomes that many intervals of 30 days.
  void MudarQtdeParcelas(int parcelas);
  // The interval field was left: its text loses the stray "\" and the count follows it.
  void SairIntervalo();
  // The minimum entry was left: without an entry there is nothing to settle at once.
  void SairEntrada();

protected:
  bool Checar() override;
  void CopiarControles() override;
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  bool Editando() const;
  bool fCarregando = false;
};
