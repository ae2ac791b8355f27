#pragma once
// "Ficha do Produto USO/CONSUMO": one item of a request; a product sold by the unit takes whole
// quantities only.
#include "foundation/screens/UfchBase.h"

class QRadioButton;

class TfchSolicitacao : public TfchBase
{
  Q_OBJECT
public:
  explicit TfchSolicitacao(QWidget *parent = nullptr);

  TBotaoTela *btnProduto;
  TDBEditEx *dbeIdProduto;
  TEditEx *edtNome;
  TDBEditEx *dbeQtde;
  TEditEx *edtUn;
  TDBEditEx *dbeNumSerie;
  QRadioButton *rbSim;
  QRadioButton *rbNao;

protected:
  void FormCreate() override;
  void NovoRegistro() override;
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  void btnProdutoClick();
  void Salvar();
};
