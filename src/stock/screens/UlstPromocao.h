#pragma once
// The promotions register: the list of table promocao over the data module's shared query.
#include "foundation/screens/UlstBase.h"

class TlstPromocao : public TlstBase
{
  Q_OBJECT
public:
  explicit TlstPromocao(QWidget *parent = nullptr);
};
