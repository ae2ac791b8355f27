#pragma once
// "Relatório de vendas por dia": for one month the quantity or value sold of every product, one
// column per day of the month or per day of the week, with the sum of each column; weekday boxes
// hide the days of chosen weekdays.
#include "core/Currency.h"
#include "foundation/screens/BaseTela.h"
#include "platform/db/DataSet.h"
#include "reports/screens/UrptFiltrado.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/ControlesEx.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTableView>
#include <QTableWidget>

class TrptVendasPorDia : public TFormTela
{
  Q_OBJECT
public:
  explicit TrptVendasPorDia(QWidget *pai = nullptr, const QSqlDatabase &conexao = TrptFiltrado::ConexaoRelatorios());

  QLineEdit *meMes;
  TComboBoxEx2 *cbGrupo;
  TRadioGroupEx *rgAgrupar;
  TRadioGroupEx *rgExibir;
  QGroupBox *gbDiasDaSemana;
  QCheckBox *cbTodos;
  // Sunday first; their tags are 1 to 7.
  QCheckBox *cbDias[7];
  QPushButton *btnFiltrar;
  QPushButton *btnImprimir;
  QPushButton *btnSair;
  QTableView *cxGrid1;
  // The footer: the sum of every day column under it.
  QTableWidget *tvRodape;
  TDataSet fdmVendas;
  bool bNotExec = false;

  void btnFiltrarClick();
  void AtualizarDados();
  void rgAgruparClick();
  void DiaClick(QCheckBox *caixa);
  void cbTodosClick();
  void AtualizarTodos();
  void btnImprimirClick();

  // The column of day field d (1 to 31): its caption, tag and whether it is shown.
  QString Legenda(int d) const { return fLegendas.value(d - 1); }
  int Tag(int d) const { return fTags.value(d - 1); }
  bool Visivel(int d) const;
  // The footer's sum of day field d.
  QString Rodape(int d) const;

protected:
  bool FormKeyDown(QKeyEvent *tecla, QWidget *foco) override;

private:
  void MostrarColuna(int coluna, bool visivel);
  void SomarRodape();
  QSqlDatabase fConexao;
  QStringList fLegendas;
  QList<int> fTags;
};
