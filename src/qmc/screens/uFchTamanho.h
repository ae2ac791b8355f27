#pragma once
// The record of one pizza size: name, slices (1 to 99) and the largest number of flavours (1 to 6,
// stored as the chosen position + 1).
#include "foundation/screens/UfchBase.h"
#include "platform/ui/ControlesEx.h"

#include <QComboBox>

class TfchTamanho : public TfchBase
{
  Q_OBJECT
public:
  explicit TfchTamanho(QWidget *parent = nullptr);

  TDBEditEx *edtNome;
  TSpinEditEx *speFatias;
  QComboBox *cbSabores;

  void BtnOkClick();

protected:
  void FormCreate() override;
};
