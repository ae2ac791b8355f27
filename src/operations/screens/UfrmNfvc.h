#pragma once
// A paper consumer sales note of a numbered series: the operator picks the series, nature and CFOP,
// types the items as at a counter ("qty*code", code alone, Enter for a manual line, I to cancel an
// item, L to start over, F to save) and saves it issued or voided, one note after the other.
#include <QDialog>
#include <QSqlDatabase>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class TComboBoxEx2;
class TDataSet;
class TDateEditEx;
class TDBGridEx;

namespace movimentos {
class TItemMovimentacaoDto;
class TMovimentacaoBlo;
} // namespace movimentos

class TfrmNfvc : public QDialog
{
  Q_OBJECT
public:
  explicit TfrmNfvc(QWidget *parent = nullptr);
  ~TfrmNfvc() override;

  QSqlDatabase fConector;
  int fNumero = 0;

  TComboBoxEx2 *cbAifd;
  TComboBoxEx2 *cbNatOp;
  QLineEdit *edtNumero;
  TComboBoxEx2 *cbCancelado;
  TDateEditEx *dtpEmissao;
  TComboBoxEx2 *cbCfop;
  QLineEdit *edtLancamento;
  TDBGridEx *DBGridEx1;
  TDataSet *cdsItens;
  QLabel *labelTotal;
  QPushButton *BtnOk;
  QPushButton *btnLimpar;
  QPushButton *btnSair;

  // After fConector is set, before the form is shown.
  void Execute();
  // What Enter does with the entry text.
  void Lancar(const QString &texto);
  void NovaNFVC();
  void CancelarItem();
  void LancarManual();
  void btnLimparClick();
  void btnSairClick();
  void BtnOkClick();
  void cbNatOpChange();
  void cbAifdChange();

protected:
  bool eventFilter(QObject *objeto, QEvent *evento) override;
  void keyPressEvent(QKeyEvent *e) override;

private:
  void AdicionarPorCodigo(const QString &texto);
  void IncluirItem(std::unique_ptr<movimentos::TItemMovimentacaoDto> &item);
  void AtualizarTotal();
  void Proteger(const std::function<void()> &acao);

  std::unique_ptr<movimentos::TMovimentacaoBlo> bloMvimentcao;
};
