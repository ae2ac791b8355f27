#pragma once
// "Item do Lançamento de Produção": one product made, its quantity and the place that receives it.
#include "data/ObjListDto.h"
#include "data/dto/Itens.h"
#include "foundation/screens/UbaseFicha.h"

#include <memory>

class TButtonEditEx;
class TComboBoxEx2;
class TEditEx;
class TEditNumericEx;

class TfchProducaoLancamento : public TbaseFicha
{
  Q_OBJECT
public:
  explicit TfchProducaoLancamento(QWidget *parent = nullptr);
  ~TfchProducaoLancamento() override;

  // aLista: the entry's lines; aDto: the line (a new one is taken over and handed to the list on
  // save). aAberto is not used.
  void Execute(std::shared_ptr<TObjLstDto<TItensDto>> aLista, TItensDto *aDto, bool aAberto);
  void BtnOkClick();
  void EscolherProduto();

  TEditEx *edtItem;
  TButtonEditEx *edtProduto;
  TEditNumericEx *edtQuantidade;
  TComboBoxEx2 *cbEstoque;

protected:
  bool FormKeyDown(QKeyEvent *tecla, QWidget *foco) override;

private:
  std::shared_ptr<TObjLstDto<TItensDto>> fLista;
  TItensDto *fDto = nullptr;
  std::unique_ptr<TItensDto> fNovo;
};
