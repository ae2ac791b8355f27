#pragma once
// The operation natures register: kind, description, the two yes/no choices and the observation
// the documents carry, with the placeholders it may hold.
#include "platform/ui/ControlesEx.h"
#include "registers/screens/CadastrosSimples.h"

#include <QListWidget>

class TfchNaturezaOperacao : public TfchCadastro
{
  Q_OBJECT
public:
  explicit TfchNaturezaOperacao(QWidget *parent = nullptr);

  TDBRadioGroupEx *rgTipo;
  TDBRadioGroupEx *rgAlteraProduto;
  TDBRadioGroupEx *rgTransferencia;
  TDBMemoEx *mmObs;
  QListWidget *lbCampos;

  // Inserts the placeholder where the memo's caret was when it last lost the focus (line and
  // column); at the end before any focus loss or when that point is past the text.
  void InserirCampo(const QString &campo);

protected:
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  int fLinha = -1;
  int fColuna = -1;
};
