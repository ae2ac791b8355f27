#pragma once
// The product groups register: the list of table grupo_produtos over the data module's shared query.
#include "foundation/screens/UlstBase.h"

class TlstGrupoProdutos : public TlstBase
{
  Q_OBJECT
public:
  explicit TlstGrupoProdutos(QWidget *parent = nullptr);

  TBotaoTela *Button1;

  void BtnLocalizarClick();

protected:
  void FormShow() override;
};
