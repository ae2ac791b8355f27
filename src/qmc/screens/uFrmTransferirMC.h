#pragma once
// The item transfer screen ("Transferir"): the origin's items with the quantity to move, the
// destination chosen from a lookup by clicking its panel (or Enter on it), and the transfer. The
// rules live in TTransferenciaQmc; here the rows, the lookups and the dialogs.
#include "qmc/TransferenciaQmc.h"
#include "qmc/screens/GradeItensQmc.h"

#include <QFrame>
#include <QPushButton>

class TfrmTransferirMC : public TTelaItensQmc
{
  Q_OBJECT
public:
  explicit TfrmTransferirMC(QWidget *parent = nullptr);
  ~TfrmTransferirMC() override;

  // Takes the origin, fills the rows and opens the destination choice.
  void Execute(const std::shared_ptr<TQmcDto> &qmc);
  void imgQmcDestinoClick();
  void btnTransferirClick();
  void btnSairClick() { close(); }

  TTransferenciaQmc &Transferencia() { return *fTransferencia; }

  QLabel *lblOrigem;
  QLabel *imgQmcOrigem;
  QFrame *panelDestino;
  QLabel *lblDestino;
  QLabel *imgQmcDestino;
  QPushButton *btnTransferir;
  QPushButton *btnSair;

protected:
  bool FormKeyDown(QKeyEvent *tecla, QWidget *foco) override;
  bool eventFilter(QObject *objeto, QEvent *evento) override;
  void AoMarcar(int linha, int coluna) override;
  QWidget *BotaoEnter() const override { return btnTransferir; }

private:
  std::optional<int32_t> Lista(const QString &titulo, const QString &sql);
  void MostrarFocoDestino(bool foco);

  std::unique_ptr<TTransferenciaQmc> fTransferencia;
};
