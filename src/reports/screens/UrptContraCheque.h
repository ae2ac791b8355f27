#pragma once
// "Contra Cheque": one salary receipt per employee for a chosen month; its lines are the employee's
// payable accounts due in that month (history, value and discount), at least ten lines a receipt.
#include "platform/ui/ComboBoxEx2.h"
#include "reports/screens/UrptFiltrado.h"

#include <QLineEdit>
#include <QPushButton>
#include <memory>

class TrptContraCheque : public TrptFiltrado
{
  Q_OBJECT
public:
  explicit TrptContraCheque(QWidget *pai = nullptr, const QSqlDatabase &conexao = ConexaoRelatorios());

  QLineEdit *edtPessoas;
  QPushButton *BitBtn1;
  TComboBoxEx2 *cbReferente;
  qint64 idPessoa = 0;
  // The receipt lines of every listed employee, by idPessoa.
  TDataSet cdsReceitasDespesas;

  void BtnPrintClick() override;
  void BitBtn1Click();
  // Twelve months from six before the current one; the third selected.
  void PreencherMeses();
  // The company's address line of the receipt header.
  static QString Endereco(const TEmpresa &empresa);

protected:
  void showEvent(QShowEvent *evento) override;

private:
  void MontarRelatorio();
  void AdicionarReceitasDespesas();
  // The receipt footer, printed once after each employee's lines.
  std::unique_ptr<TRelBanda> fRodape;
};
