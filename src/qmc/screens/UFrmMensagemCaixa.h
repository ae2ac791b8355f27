#pragma once
// Messages from the cashier to the waiters: one row of `mensagem_caixa` per checked waiter, and the
// list of the messages written, filtered by period, waiter and read state. Reading a message out
// and marking it read belongs to a client outside the system.
#include "platform/ui/ControlesEx.h"
#include "platform/ui/DBGridEx.h"
#include "platform/ui/DateEditEx.h"
#include "platform/ui/EditEx.h"

#include <QDialog>
#include <QPushButton>

class TDataSet;

class TfrmMensagemCaixa : public QDialog
{
  Q_OBJECT
public:
  explicit TfrmMensagemCaixa(QWidget *parent = nullptr);
  ~TfrmMensagemCaixa() override;

  void FormShow();
  void BtnAddClick();
  void BitBtn1Click();
  void rgSituacaoClick();
  void btnSairClick();
  // Applies the filter bar to the list.
  void Filtrar();

  TCheckListBoxEx *clbGarcons;
  TMemoEx *memMensagem;
  TDateEditEx *edtDataInicial;
  TDateEditEx *edtDataFinal;
  TEditEx *edtPessoas;
  QPushButton *BitBtn1;
  TRadioGroupEx *rgSituacao;
  TDBGridEx *DBGridEx1;
  QPushButton *BtnAdd;
  QPushButton *btnSair;

protected:
  void showEvent(QShowEvent *e) override;
  void done(int r) override;

private:
  // Runs a handler: an error goes to the error log and to the operator.
  void Proteger(const std::function<void()> &acao);
  TDataSet *fLista = nullptr;
  bool fMostrada = false;
};
