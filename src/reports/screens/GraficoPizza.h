#pragma once
// What the pie-chart report screens share: a borderless MDI child with its filters on top, the pie
// of one total split among its largest parts, "Imprimir" (the chart on one landscape page) and
// "Sair"; Esc closes. A screen rebuilds its queries on every refresh; what a refresh raises reaches
// the operator as the program's errors do.
#include "foundation/screens/BaseTela.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DateEditEx.h"

#include <QSqlDatabase>
#include <QVariantMap>
#include <functional>
#include <optional>

class QChartView;
class QLineEdit;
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

  // "Período" on that row of the filters: two dates whose change, once shown, refreshes.
  void MontarPeriodo(TDateEditEx *&inicio, TDateEditEx *&fim, int linha);
  // The current month in the period, refreshed, and from now on each change of a date refreshes.
  void MesAtual(TDateEditEx *inicio, TDateEditEx *fim);
  // "Cidade" on that row: the read-only box with its text, "..." and "Limpar".
  void MontarCidade(QLineEdit *&caixa, const QString &nomeCaixa, const QString &texto, QPushButton *&escolher,
                    const QString &nomeEscolher, QPushButton *&limpar, int linha);
  struct TCidade
  {
    QString codigo, cidade, uf;
  };
  // The cities lookup; nothing when given up.
  std::optional<TCidade> EscolherCidade();
  // The click runs acao as the event handlers do.
  void Ligar(QPushButton *botao, std::function<void()> acao);

  // The top-ten refresh: both queries with the same values, the rows into dados, the chart after them.
  void AtualizarDezMais(const QString &sqlTop, const QString &sqlTotal, const QVariantMap &valores, TDataSet &dados,
                        const QString &campoId, const QString &campoValor, bool inteiro);
  // The rows of a top-ten refresh: the top rows (at most ten) into dados, then "Outros" with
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
