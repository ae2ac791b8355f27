#pragma once
// The people register: the list of the shared people dataset, filtered by kind and type, with the
// search over its main columns, the supplier's products, sorting by header and classification
// colours.
#include "foundation/screens/UlstBase.h"
#include "platform/ui/ComboBoxEx2.h"

class TlstPessoas : public TlstBase
{
  Q_OBJECT
public:
  explicit TlstPessoas(QWidget *parent = nullptr);

  TComboBoxEx2 *cbGrupos;
  TComboBoxEx2 *cbTipo;
  TBotaoTela *BitBtn1;

  void cbGruposChange();
  void BtnLocalizarClick();
  void BitBtn1Click();
  void cxGrid1DBTableView1ColumnHeaderClick(int coluna);

protected:
  void FormShow() override;
};
