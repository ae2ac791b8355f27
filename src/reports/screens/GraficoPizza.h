#pragma once
// What the pie-chart report screens share: a borderless MDI child with its filters on top, the pie
// of one total split among its largest parts, "Imprimir" (the chart on one landscape page) and
// "Sair"; Esc closes. A screen rebuilds its queries on every refresh; what a refresh raises reaches
// the operator as the program's errors do.
#include "foundation/screens/BaseTela.h"
#include "platform/db/DataSet.h"

#include <QSqlDatabase>
#include <QVariantMap>
#include <optional>

class QChartView;
class QGridLayout;
class QHBoxLayout;
class QPieSeries;
class QPushButton;

class TrptGraficoPizza : public TFormTela
{
  Q_OBJECT
public:
  TrptGraficoPizza(QWidget *pai, const QSqlDatabase &conexao);

  QChartView *DBChart1;
  QPieSeries *Series1;
  QPushButton *BtnPrint;
  QPushButton *BtnOk;

  QSqlDatabase Conexao() const { return fCon; }
  // The slices as shown: label and value, in order.
  QList<QPair<QString, double>> Fatias() const;

  virtual void AtualizarDados() = 0;
  virtual void BtnPrintClick();
  // Runs a refresh as the event handlers do: a failure is shown, never raised.
  void Atualizar();

protected:
  // The filter controls go here, over the chart.
  QGridLayout *PanelFiltros;
  QWidget *AreaGrafico;
  // "Imprimir" and "Sair", right-aligned.
  QHBoxLayout *PanelBotoes;
  void SetTituloGrafico(const QString &titulo);
  // The chart follows the rows of the dataset: a slice per row, named by "nome", sized by campoValor.
  void MostrarLinhas(TDataSet &dados, const QString &campoValor);
  void AdicionarFatia(const QString &nome, double valor, const QColor &cor = {});
  void LimparFatias();
  // Asks "Deseja Imprimir o Gráfico" and, unless the answer is No, prints it.
  void PerguntarImprimirGrafico();

  // Steps 4 to 6 of the top-ten refresh: the top rows (at most ten) into dados, then "Outros" with
  // the total less what they add up to, even when that is 0.
  static void PreencherDezMaisOutros(TDataSet &top, TDataSet &total, TDataSet &dados, const QString &campoId,
                                     const QString &campoValor, bool inteiro);
  // The lookup list (maximised) over sql; the chosen row's campos, or nothing when given up.
  std::optional<QVariantMap> Escolher(const QString &titulo, const QString &sql, const QStringList &campos);

  bool FormKeyDown(QKeyEvent *tecla, QWidget *foco) override;

private:
  void Rotular();
  QSqlDatabase fCon;
};

// The cities lookup of the chart screens: "UF", "Cidade", "Cod. Cidade".
QString SqlListaCidades();
