#pragma once
// The register of tables, cards and the delivery record (table `qmc`): the list, filtered by type.
#include "foundation/screens/UlstBase.h"

#include <QComboBox>

class TlstQmc : public TlstBase
{
  Q_OBJECT
public:
  explicit TlstQmc(QWidget *parent = nullptr);

  QComboBox *cbTipo;
  // "Todos" lists every row; "Mesa" and "Conta" the types 0 and 1.
  void cbTipoChange();

protected:
  void FormShow() override;
};
