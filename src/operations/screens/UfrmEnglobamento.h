#pragma once
// Groups issued consumer coupons of a period into one NF-e being assembled: the operator filters by
// period, customer and product, marks the coupons, picks an exit nature and generates the note.
#include "foundation/screens/BaseTela.h"

class QLineEdit;
class QPushButton;
class TComboBoxEx2;
class TDataSet;
class TDateEditEx;
class TDBGridEx;

class TfrmEmglobamento : public TFormTela
{
  Q_OBJECT
public:
  explicit TfrmEmglobamento(QWidget *parent = nullptr);

  TDateEditEx *dtpInicio;
  TDateEditEx *dtpFim;
  QLineEdit *edtNomePessoa;
  QPushButton *btnSolicitante;
  QLineEdit *edtNomeProdutos;
  QPushButton *btnProduto;
  QPushButton *btnLimpar;
  TDBGridEx *dbgCupons;
  TDBGridEx *dbgSolicitacaoItens;
  QLineEdit *edtMovimentacao;
  TComboBoxEx2 *cbNatop;
  TBotaoTela *btnGerarNota;
  TBotaoTela *BtnSair;
  TDataSet *zqCupons;
  TDataSet *zqItens;

  QString sIdPessoa;
  QString sIdProduto;

  void btnLimparClick();
  void AtualizarCupons();
  void CarregarItens();
  void Incluir();
  void Remover();
  void Alternar();
  void btnSolicitanteClick();
  void btnProdutoClick();
  void btnGerarNotaClick();

protected:
  void FormCreate() override;
  bool FormKeyDown(QKeyEvent *tecla, QWidget *foco) override;

private:
  qint64 CupomAtual() const;
};
