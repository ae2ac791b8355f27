#pragma once
// The register of pizza sizes (table `tamanho`): the list.
#include "foundation/screens/UlstBase.h"

class TlstTamanho : public TlstBase
{
  Q_OBJECT
public:
  explicit TlstTamanho(QWidget *parent = nullptr);

protected:
  void FormShow() override;
};
