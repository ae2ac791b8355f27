#pragma once
// "Renegociação": the open accounts of one person in a period, marked by the operator and replaced
// by a new plan of an entry and instalments. The plan and the writing are TPlanoRenegociacao and
// TRenegociacao; the screen reads the fields, shows the plan and asks.
#include "finance/Renegociacao.h"
#include "foundation/screens/BaseTela.h"
#include "platform/db/DataSet.h"
#include "platform/ui/ControlesEx.h"
#include "platform/ui/DBGridEx.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

class TfrmRenegociacao : public TFormTela
{
  Q_OBJECT
public:
  explicit TfrmRenegociacao(QWidget *parent = nullptr);

  TRadioGroupEx *rgContas;
  QLabel *lblCliente;
  QLineEdit *edtCliente;
  TBotaoTela *btnCliente;
  QDateEdit *dtpInicio, *dtpFim;
  QLineEdit *edtDebitoTotal, *edtSubtotal;
  QComboBox *cbCaixa, *cbContasCaixa, *cbTipoPgEnt, *cbTipoPgPar, *cbEntrada;
  QLineEdit *edtpJuros, *edtvEntrada, *edtpEnttrada, *edtvDesconto, *edtpDesconto, *edtvAcrescimo, *edtpAcrescimo;
  QSpinBox *seQtdeParcelas;
  QLineEdit *edtValParcela, *edtInterParcelas, *edtTotalGeral;
  TDBGridEx *dbgContas;
  TDataSet *cdsContas;
  QAction *actMarcar, *actDesmarcar;
  TBotaoTela *btnRenegociar, *btnSair;

  const QString &sIdPessoa() const { return fIdPessoa; }
  Currency vSubtotal() const { return fPlano.Subtotal; }
  // Ids of the accounts the last renegotiation created.
  const QString &sContas() const { return fContas; }

  void btnClienteClick();
  void btnRenegociarClick();

protected:
  bool FormKeyDown(QKeyEvent *tecla, QWidget *foco) override;
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  // The data module's connection (the default one before it exists, so the screen still opens).
  QSqlDatabase fConexao;
  void rgContasClick();
  void cbEntradaChange();
  void seQtdeParcelasPropertiesChange();
  void edtInterParcelasExit();
  void Marcar(int valor);
  void CarregarContas();
  void SomarMarcadas();
  void CalcularPlano();
  void LimparCampos();
  void Avisar(const QString &texto, QWidget *foco);
  TTipoConta Tipo() const;

  QString fIdPessoa;
  int fDiaVencimento = 0;
  TPlanoRenegociacao fPlano;
  QString fContas;
  bool fCriado = false;
  bool fMudandoQtde = false;
};
