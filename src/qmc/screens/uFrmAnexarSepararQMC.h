#pragma once
// "Anexar / Separar": the orders of the same kind that can be billed with this one, each marked
// when attached; saving attaches the marked ones and separates the others.
#include "qmc/DialogosItensQmc.h"
#include "qmc/screens/GradeItensQmc.h"

#include <QPushButton>

class TfrmAnexarSepararQMC : public TTelaItensQmc
{
  Q_OBJECT
public:
  explicit TfrmAnexarSepararQMC(QWidget *parent = nullptr);
  ~TfrmAnexarSepararQMC() override;

  void Execute(const std::shared_ptr<TQmcDto> &qmc);
  void btnBuscarClick();
  void BtnOkClick();

  const QList<itensqmc::TLinhaAnexar> &Linhas() const { return fLinhas; }

  QLabel *lblDescricao;
  QLabel *imgQmc;
  QPushButton *btnBuscar;
  QPushButton *BtnOk;
  QPushButton *btnSair;

protected:
  bool FormKeyDown(QKeyEvent *tecla, QWidget *foco) override;
  void AoMarcar(int linha, int coluna) override;
  QWidget *BotaoEnter() const override { return BtnOk; }

private:
  std::shared_ptr<TQmcDto> fQmc;
  std::unique_ptr<TListaQmcDto> fLstQmc;
  QList<itensqmc::TLinhaAnexar> fLinhas;
};
