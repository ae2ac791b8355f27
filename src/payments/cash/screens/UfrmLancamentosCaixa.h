#pragma once
// The three posting screens of the cash register: "Sangria", "Suprimento" and "Lançamento de
// Despesas". Each is a thin view over its form model (FormsLancamentos.h), which checks, posts
// and commits. Enter presses OK, Esc presses Cancelar.
#include "payments/cash/FormsLancamentos.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;

// Modal results: 14 the whole balance withdrawn, 1 a part, 2 cancelled.
class TfrmSangria : public QDialog
{
  Q_OBJECT
public:
  TfrmSangria(TControleCaixa &controle, int caixaEstacao, int operadorLogado, QWidget *parent = nullptr);

  Currency ValorTotal() const { return fForm.ValorTotal(); }
  void SetValorTotal(Currency v) { fForm.SetValorTotal(v); }
  bool FechamentoCaixa() const { return fForm.FechamentoCaixa(); }
  void SetFechamentoCaixa(bool v) { fForm.SetFechamentoCaixa(v); }
  TSangriaForm &Form() { return fForm; }

  void BtnOkClick();
  void reject() override { done(2); }

protected:
  void showEvent(QShowEvent *e) override;

private:
  void TipoAlterado(int indice);

  TSangriaForm fForm;
  QComboBox *cbOperador;
  QComboBox *cbTipoSangria;
  QLineEdit *edtValor;
  QPushButton *BtnOk;
  QPushButton *BtnCancelar;
  bool fAberto = false;
};

class TfrmSuprimento : public QDialog
{
  Q_OBJECT
public:
  TfrmSuprimento(TControleCaixa &controle, int caixaEstacao, int operadorLogado, QWidget *parent = nullptr);
  void BtnOkClick();

protected:
  void showEvent(QShowEvent *e) override;

private:
  TSuprimentoForm fForm;
  QComboBox *cbOperador;
  QComboBox *cbTipoSuprimento;
  QLineEdit *edtValor;
  QPushButton *BtnOk;
  QPushButton *BtnCancelar;
};

class TfrmLancaDespesa : public QDialog
{
  Q_OBJECT
public:
  TfrmLancaDespesa(TControleCaixa &controle, int caixaEstacao, int operadorLogado, const QString &nomeOperador,
                   QWidget *parent = nullptr);
  void BtnOkClick();
  void BtnPesquisarClick();

protected:
  void showEvent(QShowEvent *e) override;

private:
  TDespesaForm fForm;
  QLineEdit *edtValor;
  QComboBox *cbTipoDespesa;
  QLineEdit *edtDescricao;
  QLineEdit *edtContaCaixa;
  QPushButton *BtnPesquisar;
  QPushButton *BtnOk;
  QPushButton *BtnCancelar;
};
