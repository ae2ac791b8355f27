#pragma once
// The chart of cash accounts: the list (summary accounts in bold) and the record form.
#include "platform/ui/ComboBoxEx2.h"
#include "registers/screens/CadastrosSimples.h"

class QStyledItemDelegate;

class TlstContasCaixa : public TlstCadastro
{
  Q_OBJECT
public:
  explicit TlstContasCaixa(QWidget *parent = nullptr);
};

class TfchContasCaixa : public TfchCadastro
{
  Q_OBJECT
public:
  explicit TfchContasCaixa(QWidget *parent = nullptr);

  TComboBoxEx2 *cbTipo;
  TComboBoxEx2 *cbTipoLancamento;
  TComboBoxEx2 *cbDrg;
  TComboBoxEx2 *cbDrgBase;
  TComboBoxEx2 *cbTransferencia;

protected:
  void CopiarControles() override;
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  void DrgChange();
};
