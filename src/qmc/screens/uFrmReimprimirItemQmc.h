/*
 * Declares a marking dialog whose rows are filled by Execute, toggled through AoMarcar and handed
 * over for saving by btnReimprimirClick.
 */
#pragma once
// "Reimprimir item": the order's product items; the marked ones get a new kitchen ticket.
#include "qmc/DialogosItensQmc.h"
#include "qmc/screens/GradeItensQmc.h"

#include <QPushButton>

class TfrmReimprimirItemQmc : public TTelaItensQmc
{
  Q_OBJECT
public:
  explicit TfrmReimprimirItemQmc(QWidget *parent = nullptr);
  ~TfrmReimprimirItemQmc() override;

  void Execute(const std::shared_ptr<TQmcDto> &qmc);
  void btnReimprimirClick();

  const QList<itensqmc::TLinhaReimpressao> &Linhas() const { return fLinhas; }

  QLabel *lblDescricao;
  QPushButton *btnReimprimir;
  QPushButton *btnSair;

protected:
  void AoMarcar(int linha, int coluna) override;
  QWidget *BotaoEnter() const override { return btnReimprimir; }

private:
  // Null until Execute runs; btnReimprimirClick does nothing in that state.
  std::shared_ptr<TQmcDto> fQmc;
  QList<itensqmc::TLinhaReimpressao> fLinhas;
};
