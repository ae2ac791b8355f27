#pragma once
// The brands register: the list of table marcas over the data module's shared query.
#include "foundation/screens/UlstBase.h"

class TlstMarcas : public TlstBase
{
  Q_OBJECT
public:
  explicit TlstMarcas(QWidget *parent = nullptr);
};
