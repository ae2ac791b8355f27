#pragma once
// Return of goods sold: the issued exit documents of a period (and customer), the returnable
// lines of the chosen one with the quantity given back, and "Gerar", which books the return NF-e,
// the commission debit, the customer credit and the returned quantities together.
#include "foundation/screens/BaseTela.h"
#include "operations/Devolucao.h"
#include "platform/ui/DBGridEx.h"

class QLineEdit;
class QPushButton;
class TComboBoxEx2;
class TDataSet;
class TDateEditEx;

class TfrmDevolucao : public TFormTela
{
  Q_OBJECT
public:
  explicit TfrmDevolucao(QWidget *parent = nullptr);

  TDateEditEx *dtpInicio;
  TDateEditEx *dtpFim;
  QLineEdit *edtCliente;
  QPushButton *btnSolicitante;
  QPushButton *btnLimpar;
  QPushButton *btnFiltrar;
  TDBGridEx *cxGridMov;
  TDBGridEx *cxGridItens;
  TComboBoxEx2 *cbNatOp;
  TComboBoxEx2 *cbEstoque;
  TBotaoTela *BtnLocalizar;
  TBotaoTela *btnGerar;
  TBotaoTela *BtnSair;
  TDataSet *zqMovimentacao;
  TDataSet *cdsItens;
  qint64 idCliente = 0;
  QList<devolucao::TLinhaDevolucao> Linhas;

  void btnSolicitanteClick();
  void btnLimparClick();
  void btnFiltrarClick();
  void BtnLocalizarClick();
  void btnGerarClick();
  void CarregarItens();
  void CarregarDocumentos();

protected:
  void FormCreate() override;
  void FormShow() override;
  bool FormKeyDown(QKeyEvent *tecla, QWidget *foco) override;
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  // Posts a pending line edit; false when the line check refused it.
  bool GravarLinha();
  bool fAtivada = false;
};
