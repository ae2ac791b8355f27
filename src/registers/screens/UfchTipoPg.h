#pragma once
// The record form of a payment type: code, description, instalments, the fiscal payment code and,
// for PIX, the receiving key of the static QR code.
#include "platform/ui/ComboBoxEx2.h"
#include "registers/screens/CadastrosSimples.h"

#include <QGroupBox>

class TfchTipoPg : public TfchCadastro
{
  Q_OBJECT
public:
  explicit TfchTipoPg(QWidget *parent = nullptr);

  TDBEditEx *dbeCodigo;
  TDBEditEx *dbeDescricao;
  TComboBoxEx2 *cbParcelado;
  TComboBoxEx2 *cbPagNFCe;
  QGroupBox *gbPix;
  TComboBoxEx2 *cbTpPix;
  TDBEditEx *dbeChavePix;
  TComboBoxEx2 *cbTipoChave;

  void MudarPagamento();
  void MudarTipoPix();
  // Digits only for a CPF/CNPJ or telephone key.
  void MudarTipoChave();

protected:
  bool Checar() override;
  void CopiarControles() override;
  void FormShow() override;
};
