#pragma once
// "Ajuste por tabela de preços": the bulk actions on one price table, for every product or for
// the products of one group.
#include "foundation/screens/BaseTela.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/EditEx.h"
#include "stock/GerencialTabelaPrecos.h"

#include <QDialog>
#include <QLabel>

class TfrmGerencialTabelaPrecos : public QDialog
{
  Q_OBJECT
public:
  TfrmGerencialTabelaPrecos(QWidget *parent, const QSqlDatabase &conexao, int idTabela, const QString &nome);

  QLabel *lblTabela;
  TComboBoxEx2 *cbGrupo;
  QPushButton *BtnGerar;
  QPushButton *BtnValorPadrao;
  QPushButton *BtnImportar;
  TEditNumericEx *edtMargem;
  QPushButton *BtnAplicarMargem;
  TEditEx *edtQtde;
  QPushButton *BtnAplicarQtde;
  QPushButton *BtnSair;

  // The group of the choice; 0 for "- Todos".
  int IdGrupo() const;
  void BtnGerarClick();
  void BtnImportarClick();
  // Leaving the margin box: a refused value is reset to 0 with its message.
  bool ConferirMargem();

private:
  void Rodar(const std::function<void()> &acao);
  uGerencialTabelaPrecos::TGerencialTabelaPrecos fGerencial;
  QSqlDatabase fConexao;
};
