#pragma once
// "Ficha de Cheques": one cheque of the shared cheque query, with the account it pays picked
// among the open accounts of a type and the bank picked from the bank list.
#include "foundation/screens/UfchBase.h"

#include <QComboBox>

class TfchCheques : public TfchBase
{
  Q_OBJECT
public:
  explicit TfchCheques(QWidget *parent = nullptr);

  QComboBox *cbStatus, *cbTipo;
  TDBMaskEditEx *edtDtCadastro, *edtBomPara;
  TDBEditEx *edtIdConta, *edtHistorico, *edtCliente, *edtCodBanco, *edtNomeBanco;
  TDBEditEx *edtAgencia, *edtConta, *edtNumero, *edtValor, *edtCpf, *edtProprietario, *edtFone1, *edtFone2;
  TBotaoTela *btnConta, *btnBanco;

  void btnContaClick();
  void btnBancoClick();
  // The checks, the status of the choice, then the base's save.
  void Salvar();

protected:
  void NovoRegistro() override;

private:
  // Leaving CPF/CNPJ: empty or at least 11 characters without punctuation.
  void CpfExit();
  void Recusar(const QString &texto, int icone, QWidget *foco);
  TDataSet *fDs = nullptr;
};
