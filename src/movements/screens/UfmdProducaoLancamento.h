#pragma once
// "Ficha de Lançamento de Produção": the entry's date, responsible operator and situation over its
// lines. Leaving "Montando" locks the date, the responsible and adding or deleting lines.
#include "data/ObjListDto.h"
#include "data/dto/Itens.h"
#include "data/dto/Movimentacao.h"
#include "foundation/screens/UbaseMestreDetalhe.h"

#include <memory>

class TButtonEditEx;
class TComboBoxEx2;
class TDateEditEx;

class TfmdProducaoLancamento : public TbaseMestreDetalhe
{
  Q_OBJECT
public:
  explicit TfmdProducaoLancamento(QWidget *parent = nullptr);
  ~TfmdProducaoLancamento() override;

  // aLista: the list screen's entries; aDto: the entry (a new one is taken over and handed to the
  // list once saved).
  void Execute(std::shared_ptr<TObjLstDto<TMovimentacaoDto>> aLista, TMovimentacaoDto *aDto);
  void BtnAddClick();
  void BtnEditClick();
  void BtnDeleteClick();
  void BtnOkClick();
  void EscolherResponsavel();

  const std::shared_ptr<TObjLstDto<TItensDto>> &Itens() const { return fItens; }

  TDateEditEx *edtData;
  TButtonEditEx *edtResponsavel;
  TComboBoxEx2 *cbSituacao;

private:
  void AbrirItem(TItensDto *aItem);

  std::shared_ptr<TObjLstDto<TMovimentacaoDto>> fLista;
  TMovimentacaoDto *fDto = nullptr;
  std::unique_ptr<TMovimentacaoDto> fNovo;
  std::shared_ptr<TObjLstDto<TItensDto>> fItens;
};
