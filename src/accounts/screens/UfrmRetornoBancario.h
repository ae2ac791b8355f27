#pragma once
// "Baixa por retorno bancário": reads a bank's return file, shows each paid or rejected title with
// its account and settles the open ones in one go, the bank's fees booked as one expense.
#include "finance/RetornoBancario.h"
#include "foundation/screens/BaseTela.h"
#include "platform/db/DataSet.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/DBGridEx.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>

class TfrmRetornoBancario : public TFormTela
{
  Q_OBJECT
public:
  explicit TfrmRetornoBancario(QWidget *parent = nullptr);

  TComboBoxEx2 *cbTpPgto;
  QCheckBox *cbDataFixa;
  QDateEdit *dtpFim;
  QLineEdit *edtArquivo;
  QPushButton *BitBtn1;
  TDBGridEx *grdRetorno;
  TDataSet cdsRetorno;
  QLabel *lblQtde;
  QLineEdit *edtAberto, *edtConcluidas, *edtTotal, *edtCanceladas;
  TComboBoxEx2 *cbCaixa, *cbCaixaTaxa;
  QPushButton *btmBaixar, *btnImprimir, *btnMotivo, *BtnSair;

  const TLeituraRetorno &Leitura() const { return fLeitura; }
  // Reads the file as the ". . ." button does once a file was chosen.
  void LerArquivo(const QString &arquivo);
  void Baixar();
  void Imprimir();
  void Motivo();

protected:
  bool FormKeyDown(QKeyEvent *tecla, QWidget *foco) override;
  void FormClose() override;
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  void Mostrar();
  bool Recusar(const QString &texto, QWidget *foco);

  TLeituraRetorno fLeitura;
};
