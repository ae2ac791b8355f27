#pragma once
// "Relatório de Clientes por Classificação": customers with classification, accountant, phones and
// city, optionally with the full address, filtered by classification, accountant, city, monthly
// customers and birthday month.
#include "platform/ui/ComboBoxEx2.h"
#include "reports/screens/UrptFiltrado.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

class TrptClienteClassificacao : public TrptFiltrado
{
  Q_OBJECT
public:
  explicit TrptClienteClassificacao(QWidget *pai = nullptr, const QSqlDatabase &conexao = ConexaoRelatorios());

  QLineEdit *edtClassificacao;
  QPushButton *BitBtn1;
  QPushButton *Button1;
  QCheckBox *cbCliente;
  TComboBoxEx2 *cbContador;
  QLineEdit *edtUF;
  QLineEdit *edtCidade;
  QPushButton *BitBtn2;
  QCheckBox *cbMensalistas;
  QCheckBox *cbEndereco;
  QCheckBox *cbAniversario;
  TComboBoxEx2 *cbMesAniversario;

  QString IdClassificacao() const { return fIdClassificacao; }
  int CodCidade() const { return fCodCidade; }

  void BitBtn1Click();
  void BitBtn2Click();
  void Button1Click();
  void cbAniversarioClick();
  void BtnPrintClick() override;

private:
  void MontarRelatorio();
  void Preparar();
  QString fIdClassificacao;
  int fCodCidade = 0;
  bool fRowCinza = false;
};
