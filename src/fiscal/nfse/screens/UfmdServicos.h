#pragma once
// "Ficha de Serviços": one service document with its items; items that have an RPS number are
// only cancelled, with a reason.
#include "foundation/screens/UfmdMestreDetalhe.h"
#include "platform/ui/ComboBoxEx2.h"

// The number the next new item of the open document receives.
extern int gProximoItemServico;

class TfmdServicos : public TfmdMestreDetalhe
{
  Q_OBJECT
public:
  explicit TfmdServicos(QWidget *parent = nullptr);

  TBotaoTela *btnCliente;
  TEditEx *edtCliente;
  TBotaoTela *btnCidade;
  TEditEx *edtCidade;
  TComboBoxEx2 *cbEspecie;
  TComboBoxEx2 *cbFContinuo;
  TComboBoxEx2 *cbIssRetido;
  TComboBoxEx2 *cbCancelado;

  void CarregarEspecies();

protected:
  void FormCreate() override;

private:
  bool ValidarServico();
  int ProximoItem() const;
  void btnClienteClick();
  void btnCidadeClick();
  void ItemNovo();
  void ApagarItem();
  void Salvar();
  void ImprimirItem();
  QString IdServico() const;

  bool fSaida = false;
};
