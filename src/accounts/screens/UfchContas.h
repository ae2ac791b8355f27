#pragma once
// The record form of one account over the shared accounts dataset: plain editing, moving the due
// date with its charges recalculated, and no save over a change another station made meanwhile.
// Beside it the add-on lines of a receivable (description, quantity, unit value, total).
#include "foundation/screens/UfchBase.h"
#include "foundation/screens/UlstBase.h"
#include "platform/ui/ControlesEx.h"
#include "platform/ui/DateEditEx.h"
#include "platform/ui/EditEx.h"

#include <QComboBox>
#include <QPushButton>

class TfchContas : public TfchBase
{
  Q_OBJECT
public:
  explicit TfchContas(QWidget *parent = nullptr);

  void btnRecalcularValorClick();

  TDBEditEx *dbeNome, *dbeTpOrigem, *dbeIdOrigem, *dbeHistorico, *dbeDtExtorno, *dbeMotivoExtorno;
  TDBEditEx *dbeDtCancelamento, *dbeMotivoCancelamento, *dbeCentroCusto, *dbeParcela, *dbeQtdeParcelas, *dbeValor;
  TDBEditEx *dbeDesconto, *dbeMulta, *dbeJuros, *dbeTaxa, *dbeDtBaixa, *dbeValBaixa, *dbeBancoBoleto, *dbeDtAlteracao;
  TDBDateEditEx *dbeDtLancamento, *dbeDtVencimento, *dbeDtPrevisao;
  TDBMemoEx *dbmObs;
  TButtonEditEx *edtContaCaixa;
  QComboBox *cbTipoPg, *cbCaixa;
  TBotaoTela *btnCliente, *btnCentroCusto, *btnRecalcularValor;

protected:
  void FormCreate() override;
  void FormShow() override;
  void NovoRegistro() override;

private:
  bool VerificarAlteracao();
  void Salvar();
  bool Recusar(const QString &mensagem, QWidget *foco);
  void btnClienteClick();
  void btnCentroCustoClick();
  void edtContaCaixaPropertiesButtonClick();
  bool Editando() const;

  TDataSet *fDs = nullptr;
};

class TlstDescriminacao : public TlstBase
{
  Q_OBJECT
public:
  explicit TlstDescriminacao(QWidget *parent = nullptr);

protected:
  void FormShow() override;
};

class TfchDescriminacao : public TfchBase
{
  Q_OBJECT
public:
  explicit TfchDescriminacao(QWidget *parent = nullptr);

  TDBEditEx *dbeNome, *dbeQtde, *dbeValUn, *dbeTotal;

  // The number the next new line of the current account receives.
  static int ProximoItem();

protected:
  void NovoRegistro() override;

private:
  void CalcularTotal();
  void Salvar();
  int ProximoDoBanco() const;

  TDataSet *fDs = nullptr;
};
