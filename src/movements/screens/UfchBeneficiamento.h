#pragma once
// "Ficha de Beneficiamentos": a raw product, its quantity and loss, and the processed products of
// its composition with the quantities obtained. The footer's colour shows the balance a moment
// after each change; saving checks the balance again on the values as they stand.
#include "data/ObjListDto.h"
#include "data/dto/Beneficiamentos.h"
#include "foundation/screens/UbaseFicha.h"
#include "movements/Beneficiamento.h"

#include <memory>

class QAction;
class QLabel;
class QTimer;
class QToolButton;
class TButtonEditEx;
class TComboBoxEx2;
class TDBGridEx;
class TDateEditEx;
class TEditEx;
class TEditNumericEx;

class TfchBeneficiamento : public TbaseFicha
{
  Q_OBJECT
public:
  explicit TfchBeneficiamento(QWidget *parent = nullptr);
  ~TfchBeneficiamento() override;

  void Execute(std::shared_ptr<TObjLstDto<TBeneficiamentosDto>> aLista, TBeneficiamentosDto *aDto);
  void BtnOkClick();
  void EscolherProduto();
  void CarregarComposicao();

  // 0: from the raw quantity to the processed ones; 1: the other way.
  int Sentido() const { return fSentido; }
  beneficiamento::TBalanco Estado() const { return fEstado; }
  QList<beneficiamento::TLinhaBeneficiada> Linhas() const;

  TEditEx *edtItem;
  TButtonEditEx *edtProduto;
  TEditNumericEx *edtQuantidade;
  TEditNumericEx *edtPerda;
  TDateEditEx *edtLancamento;
  QToolButton *btnSentido;
  QAction *actSentido;
  TDBGridEx *grdProdutos;
  QLabel *lblTotal;
  TComboBoxEx2 *cbEstoque;
  TDataSet *fdmProdutos;
  QTimer *TimerCalcular;

protected:
  bool FormKeyDown(QKeyEvent *tecla, QWidget *foco) override;

private:
  void BrutoAlterado();
  void LinhaGravada();
  void CalcularBalanco();
  void PintarRodape();
  void AlternarSentido();

  std::shared_ptr<TObjLstDto<TBeneficiamentosDto>> fLista;
  TBeneficiamentosDto *fDto = nullptr;
  std::unique_ptr<TBeneficiamentosDto> fNovo;
  bool fCalcular = false;
  int fSentido = 0;
  beneficiamento::TBalanco fEstado = beneficiamento::TBalanco::Abaixo;
};
