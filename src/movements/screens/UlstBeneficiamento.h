/*
 * Declares the screen whose two date fields feed Filtrar and whose buttons act on the list it
 * holds.
 */
#pragma once
// "Lista de Beneficiamentos": the processing records of a period.
#include "data/ObjListDto.h"
#include "data/dto/Beneficiamentos.h"
#include "foundation/screens/UbaseLista.h"

#include <memory>

class TDateEditEx;

class TlstBeneficiamento : public TbaseLista
{
  Q_OBJECT
public:
  explicit TlstBeneficiamento(QWidget *parent = nullptr);

  void Filtrar();
  void BtnAddClick();
  void BtnEditClick();
  void BtnDeleteClick();

  // Returns a reference to the member, so copy the shared_ptr to keep the list alive beyond this
  // screen.
  const std::shared_ptr<TObjLstDto<TBeneficiamentosDto>> &Lista() const { return fLista; }

  TDateEditEx *dtpInicio;
  TDateEditEx *dtpFim;

private:
  std::shared_ptr<TObjLstDto<TBeneficiamentosDto>> fLista;
};
