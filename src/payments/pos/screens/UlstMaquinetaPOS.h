#pragma once
// "Lista de Maquinetas": the POS machine register over the data module's machine query; adding
// and editing open "Ficha de Maquineta" and load its financing party and fee grid.
#include "foundation/screens/UlstBase.h"

class TlstMaquinetaPOS : public TlstBase
{
  Q_OBJECT
public:
  explicit TlstMaquinetaPOS(QWidget *parent = nullptr);

  // "Busca": the lookup list over the machines; the chosen id is located in the list.
  void BtnLocalizarClick();

private:
  void ExecutarFicha();
};
