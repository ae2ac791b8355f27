#pragma once
// "Transferência de Estoque": the lines of products to move from the origin place (chosen on the
// places list) to a destination place, saved as an exit and an entry that commit together.
#include "foundation/screens/BaseTela.h"
#include "operations/TransferenciaEstoque.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/DBGridEx.h"

class TDataSet;

class TfrmTransferenciaEstoque : public TFormTela
{
  Q_OBJECT
public:
  explicit TfrmTransferenciaEstoque(QWidget *parent = nullptr);

  int fIdEstoque = 0;
  QString sUuid;

  TComboBoxEx2 *cbEstoqueOrigem;
  TComboBoxEx2 *cbNatOrigem;
  TComboBoxEx2 *cbEstoqueDestino;
  TComboBoxEx2 *cbNatDestino;
  TDBGridEx *DBGrid1;
  TBotaoTela *BitBtn1; // "Adicionar"
  TBotaoTela *BitBtn3; // "Editar"
  TBotaoTela *BitBtn2; // "Remover"
  TBotaoTela *BtnOk;   // "Gravar"
  TBotaoTela *BtnCancel;
  TDataSet *cdsTransferencia;

  // The empty line table and the four lists.
  void Execute();
  void BitBtn1Click();
  void BitBtn3Click();
  void BitBtn2Click();
  void BtnOkClick();

protected:
  bool FormKeyDown(QKeyEvent *tecla, QWidget *foco) override;
  void FormClose() override;

private:
  // Opens the line form over a line; true when the operator saved it.
  bool EditarLinha(TLinhaTransferenciaEstoque &linha, bool nova);
  void GravarLinha(const TLinhaTransferenciaEstoque &linha);
  TTransferencia Montar() const;
};
