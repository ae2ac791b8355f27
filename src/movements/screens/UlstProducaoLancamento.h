#pragma once
// "Lista de Lançamento de Produção": the production entries of a period and situation.
#include "data/ObjListDto.h"
#include "data/dto/Movimentacao.h"
#include "foundation/screens/UbaseLista.h"

#include <memory>

class TComboBoxEx2;
class TDateEditEx;

class TlstProducaoLancamento : public TbaseLista
{
  Q_OBJECT
public:
  explicit TlstProducaoLancamento(QWidget *parent = nullptr);

  void Filtrar();
  void BtnAddClick();
  void BtnEditClick();
  void BtnDeleteClick();

  const std::shared_ptr<TObjLstDto<TMovimentacaoDto>> &Lista() const { return fLista; }

  TDateEditEx *dtpInicio;
  TDateEditEx *dtpFim;
  TComboBoxEx2 *cbSituacao;

private:
  std::shared_ptr<TObjLstDto<TMovimentacaoDto>> fLista;
};
