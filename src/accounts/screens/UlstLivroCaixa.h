#pragma once
// The cash book: the list of one cash-box entry, payment type and period with its four totals,
// and the record form of one row typed by hand.
#include "finance/LivroCaixa.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/ControlesEx.h"
#include "platform/ui/DateEditEx.h"
#include "registers/screens/CadastrosSimples.h"

#include <QLabel>
#include <QLineEdit>

class TlstLivroCaixa : public TlstCadastro
{
  Q_OBJECT
public:
  explicit TlstLivroCaixa(QWidget *parent = nullptr);

  // The cash flow sets these and presses Filtrar.
  TComboBoxEx2 *cbCaixa;
  TComboBoxEx2 *cbFormaPgto;
  TDateEditEx *edtInicio;
  TDateEditEx *edtFim;
  QPushButton *btnFiltrar;
  QLineEdit *edtSaldoAnterior;
  QLineEdit *edtCredito;
  QLineEdit *edtDebito;
  QLineEdit *edtSaldoGeral;
  TBotaoTela *btnTransferencia;

  void Filtrar();
  TSelecaoLivroCaixa Selecao() const;

protected:
  void FormShow() override;
  bool PodeApagar() override;

private:
  void AplicarFiltro();
  // What the totals' boxes show, for the printed movement.
  TTotaisLivroCaixa fTotais;
  void CalcularTotais();
  void Buscar();
  void Imprimir();
  void Transferencia();
  bool SemOperador();
  bool fCalcular = false;
};

class TfchLivroCaixa : public TfchCadastro
{
  Q_OBJECT
public:
  explicit TfchLivroCaixa(QWidget *parent = nullptr);

  TDBRadioGroupEx *rgTipo;
  QLineEdit *edtContaCaixa;
  QPushButton *btnContaCaixa;
  TComboBoxEx2 *cbCaixa;
  TComboBoxEx2 *cbTipoPg;
  TDateEditEx *edtDtLancamento;

protected:
  bool Checar() override;
  void CopiarControles() override;
  void NovoRegistro() override;

private:
  void EscolherContaCaixa();
  bool Editando() const;
};
