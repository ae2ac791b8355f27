#pragma once
// "Lançamento de contas": posts by hand an optional entry and a series of equal instalments for
// one person, into a cash account and a cash box, and commits them together.
#include "finance/Lancamento.h"
#include "platform/ui/ControlesEx.h"
#include "platform/ui/DateEditEx.h"
#include "platform/ui/EditEx.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSqlDatabase>
#include <functional>
#include <memory>

class TfrmLancaContas : public QDialog
{
  Q_OBJECT
public:
  explicit TfrmLancaContas(QWidget *parent = nullptr);
  TfrmLancaContas(QWidget *parent, const QSqlDatabase &conexao);
  ~TfrmLancaContas() override;

  // For a caller that already knows the person and the amount.
  void SetConfig(int IdPessoa, const QString &Nome, const QString &historico, Currency Valor, TTipoConta Tipo,
                 bool ValorFixo, bool PermitirParcelas);

  QLabel *LDtBase;
  TDateEditEx *dtpBase;
  TEditEx *edtHistorico, *edtValorPar, *edtEntrada;
  QComboBox *cbTipoPg, *cbCaixa;
  TButtonEditEx *edtContaCaixa;
  TEditEx *edtCodPessoa, *edtNomePessoa, *edtCentroCusto;
  QPushButton *btnPessoa, *btnCentroCusto;
  TSpinEditEx *seQtdeParcelas, *seIntervalo;
  QPushButton *BtnOk, *BtnCancel;

protected:
  void keyPressEvent(QKeyEvent *e) override;

private:
  void Preparar();
  void btnPessoaClick();
  void btnCentroCustoClick();
  void edtEntradaChange();
  void SairValor(TEditEx *edt);
  void BtnOkClick();
  bool Recusar(const QString &mensagem, QWidget *foco);
  void Proteger(const std::function<void()> &acao);

  QSqlDatabase fConexao;
  std::unique_ptr<TLancamento> Contas;
  int diaVencimento = 0;
  bool fLancado = false;
};
