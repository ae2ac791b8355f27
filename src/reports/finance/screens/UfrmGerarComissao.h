#pragma once
// "Gerar Comissão de Vendedor": a seller's commission entries up to a closing date with their
// totals, the closing into one payable account (TFechamentoComissao), the printed list and the
// earlier closings.
#include "finance/FechamentoComissao.h"
#include "foundation/screens/BaseTela.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DBGridEx.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

class TfrmGerarComissao : public TFormTela
{
  Q_OBJECT
public:
  explicit TfrmGerarComissao(QWidget *parent = nullptr);

  QDateEdit *dtpFechamento, *dtpVencimento;
  TBotaoTela *btnFechamentos;
  QComboBox *cbVendedor, *cbTipoPg, *cbContaCaixa, *cbCaixa;
  TDBGridEx *cxGrid1DBTableView1;
  TDataSet *zqLista;
  QLineEdit *edtAberto, *edtCredito, *edtDebito, *edtSaldo, *edtGerado, *edtTotal;
  TBotaoTela *BtnPrint, *BitBtn1, *BtnSair;

  const TTotaisComissao &Totais() const { return fTotais; }

  void Atualizar();
  void BitBtn1Click();
  void BtnPrintClick();
  void btnFechamentosClick();

protected:
  bool FormKeyDown(QKeyEvent *tecla, QWidget *foco) override;

private:
  // The data module's connection (the default one before it exists, so the screen still opens).
  QSqlDatabase fConexao;
  int IdVendedor() const;
  void Recusar(const QString &texto, int icone, QWidget *foco = nullptr);

  TTotaisComissao fTotais;
  bool fLigado = false;
};
