#pragma once
// The purchase orders of a period and situation; finalised ones in green and never deleted. Its
// record screen is the order with its items, its print the order print.
#include "foundation/screens/UlstBase.h"

class TComboBoxEx2;
class TDateEditEx;

class TlstCompras : public TlstBase
{
  Q_OBJECT
public:
  explicit TlstCompras(QWidget *parent = nullptr);

  TDateEditEx *dtpInicio;
  TDateEditEx *dtpFim;
  TComboBoxEx2 *cbStatus;

  void Filtrar();
  void BtnDeleteCompraClick();
  void BtnPrintCompraClick();
  void BtnLocalizarClick();

protected:
  void FormShow() override;
};
