#pragma once
// The list of service documents, of exits or of entries as the menu chose, in a week's period and
// a situation; sent documents in blue, received in green, cancelled struck out.
#include "foundation/screens/UlstBase.h"
#include "platform/ui/ComboBoxEx2.h"

#include <QDateEdit>

class TlstServicos : public TlstBase
{
  Q_OBJECT
public:
  explicit TlstServicos(QWidget *parent = nullptr);

  // Exits (true) or entries, read from the menu's choice when the list is created.
  bool Saida() const { return fSaida; }

  // The period runs from the first day's start to the last day's 23:59:59.999.
  QDateEdit *dtpInicio;
  QDateEdit *dtpFim;
  TComboBoxEx2 *cbSituacao;

protected:
  void FormShow() override;

private:
  void Filtrar();
  void ImprimirServico();

  bool fSaida = false;
};
