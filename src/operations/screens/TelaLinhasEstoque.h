#pragma once
// What the adjustment and loss screens share: the operator and the day, the grid of lines typed in
// the line dialog, the keys (Enter saves, Esc leaves, Delete removes, keypad + adds, F2 edits) and
// the save that writes the movements in one unit of work and shows each packing list afterwards.
#include "foundation/screens/BaseTela.h"
#include "operations/AjusteEstoque.h"
#include "platform/ui/DBGridEx.h"

class QLabel;
class TDataSet;
class TfrmAjusteItem;

class TfrmLinhasEstoque : public TFormTela
{
  Q_OBJECT
public:
  explicit TfrmLinhasEstoque(QWidget *parent = nullptr);

  QList<TLinhaAjuste> Linhas;

  QLabel *lblOperador;
  QLabel *lblData;
  TDBGridEx *cxGrid1;
  TDataSet *cdsItens;
  TBotaoTela *BtnAdd;
  TBotaoTela *BtnEdit;
  TBotaoTela *BtnDelete;
  TBotaoTela *BtnPrint;
  TBotaoTela *BtnLocalizar;
  TBotaoTela *BtnCancel;
  TBotaoTela *BtnOk;

  void BtnAddClick();
  void BtnEditClick();
  void BtnDeleteClick();
  void BtnCancelClick();
  void BtnOkClick();

protected:
  virtual TTipoItem Tipo() const = 0;
  // The grid's fields, declared once.
  virtual void DefinirCampos(TDataSet &ds) = 0;
  virtual void MostrarLinha(TDataSet &ds, const TLinhaAjuste &l) = 0;
  // A dialog over an existing line, its setters in the screen's order.
  virtual void CarregarDialogo(TfrmAjusteItem &d, const TLinhaAjuste &l) = 0;
  virtual QList<TMovimentoGravado> Gravar(TDM1 &dm) = 0;

  void FormCreate() override;
  bool FormKeyDown(QKeyEvent *tecla, QWidget *foco) override;

private:
  void AtualizarGrade(int atual);
  int LinhaAtual() const;
};
