#pragma once
// "Carcelar item": the order's items with the quantity to cancel, asked per item; cancelling makes
// a partial return or cancels the whole item.
#include "qmc/DialogosItensQmc.h"
#include "qmc/screens/GradeItensQmc.h"

#include <QPushButton>

class TfrmCancelarItemQmc : public TTelaItensQmc
{
  Q_OBJECT
public:
  explicit TfrmCancelarItemQmc(QWidget *parent = nullptr);
  ~TfrmCancelarItemQmc() override;

  void Execute(const std::shared_ptr<TQmcDto> &qmc);
  void InformarQuantidade();
  void BtnCancelClick();

  const QList<itensqmc::TLinhaCancelamento> &Linhas() const { return fLinhas; }

  QLabel *lblDescricao;
  QPushButton *BtnCancel;
  QPushButton *btnSair;

protected:
  void AoMarcar(int linha, int coluna) override;
  QWidget *BotaoEnter() const override { return BtnCancel; }

private:
  std::shared_ptr<TQmcDto> fQmc;
  QList<itensqmc::TLinhaCancelamento> fLinhas;
};
