#pragma once
// One purchase order with its items: header, payment terms and carrier; saving it as "Finalizado"
// books its entry movement and, when asked, its accounts payable, all in one commit.
#include "foundation/screens/UfmdMestreDetalhe.h"

class TComboBoxEx2;
class TDBDateEditEx;
class TDBMemoEx;
class TDBRadioGroupEx;
class TSpinEditEx;

class TfmdCompras : public TfmdMestreDetalhe
{
  Q_OBJECT
public:
  explicit TfmdCompras(QWidget *parent = nullptr);

  // True once the operator asked for accounts payable on a valid finalisation.
  bool bGerarContas = false;

  TDBButtonEditEx *edtFornecedor;
  TDBEditEx *edtEndereco;
  TDBEditEx *edtTel;
  TDBEditEx *edtCel;
  TDBEditEx *edtEmail;
  TDBDateEditEx *edtDtEmissao;
  TDBEditEx *edtHrEmissao;
  TDBRadioGroupEx *rgStatus;
  TDBEditEx *edtPrazo;
  TDBButtonEditEx *edtTransportador;
  TComboBoxEx2 *cbFrete;
  TComboBoxEx2 *cbNatDestino;
  TComboBoxEx2 *cbEstoqueDestino;
  TComboBoxEx2 *cbCaixa;
  TComboBoxEx2 *cbContasCaixa;
  TComboBoxEx2 *cbEntrada;
  TComboBoxEx2 *cbTipoPgEnt;
  TComboBoxEx2 *cbTipoPgPar;
  TDBEditEx *edtSubtotal;
  TDBEditEx *edtFrete;
  TDBEditEx *edtTotal;
  TDBEditEx *edtVEntrada;
  TDBEditEx *edtVParcela;
  TSpinEditEx *seQtdeParcelas;
  TEditEx *edtIntervalo;
  TDBMemoEx *mmObs;

  // True when a check failed.
  bool ValidarCompra();
  void AtualizarTotaisCompra();
  int ContarParcelas();

  void SalvarCompraClick();
  void AdicionarItemClick();
  void ApagarItemClick();
  void BuscarItemClick();
  void FornecedorClick();
  void TransportadorClick();

protected:
  void FormCreate() override;
  void FormShow() override;
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  void EntradaChange();
  void QtdeParcelasChange();
  bool SomenteLeitura() const;
  void Editar();
};
