#pragma once
// Base of the cube screens: one query shown in a pivot grid the operator arranges by dragging
// fields between the filter, row, column and data areas, with named arrangements saved per cube in
// cd_relatorios, export to six file types and a printout of the grid.
//
// The cube's query runs on a connection of its own inside a read-only transaction that ends once
// the rows are read, and only a single SELECT is accepted: typed SQL can neither write nor commit
// the program's pending work. A descendant supplies the design-time SQL in its constructor (and its
// filters in lcFiltros), then calls FormCreate; a cube with filters overrides AbrirCubo.
#include "data/dto/CdRelatorios.h"
#include "reports/CuboPivo.h"

#include <QDateTime>
#include <QDialog>
#include <QListWidget>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QHBoxLayout;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class TComboBoxEx2;

// The filter record a saved report carries (written to `filtros` only).
struct TFiltrosCubo
{
  TFiltrosCubo();
  QDateTime fInicio;
  QDateTime fFim;
  int fIdRegional = 0;
  QString fRegional = QStringLiteral("Todas");
  int fIdLoja = 0;
  QString fLoja = QStringLiteral("Todas");
  // Dates in ISO 8601, UTC.
  QString ToJSON() const;
};

// One area of the pivot: its fields as buttons in a row, dragged out and dropped in.
class TAreaCuboLista : public QListWidget
{
  Q_OBJECT
public:
  static const QString TipoMime;
  TAreaCuboLista(TAreaCubo area, QWidget *pai);
  TAreaCubo Area() const { return m_area; }

signals:
  // A field was dropped here at that position.
  void CampoSolto(const QString &nome, TAreaCubo area, int posicao);
  void MenuPedido(const QString &nome, const QPoint &global);

protected:
  QStringList mimeTypes() const override;
  QMimeData *mimeData(const QList<QListWidgetItem *> &itens) const override;
  void dragEnterEvent(QDragEnterEvent *e) override;
  void dragMoveEvent(QDragMoveEvent *e) override;
  void dropEvent(QDropEvent *e) override;

private:
  TAreaCubo m_area;
};

// The SQL editor of a cube.
class TfrmCuboSql : public QDialog
{
  Q_OBJECT
public:
  explicit TfrmCuboSql(QWidget *pai);
  QPlainTextEdit *memoSql;
  QPushButton *btnSalvar;
  QPushButton *btnCancelar;
};

class TbaseFrmCubo : public QWidget
{
  Q_OBJECT
public:
  explicit TbaseFrmCubo(QWidget *pai = nullptr, const QSqlDatabase &conexao = QSqlDatabase());
  ~TbaseFrmCubo() override;

  // Creation: export types, the saved reports of the cube, the base SQL copy.
  void FormCreate();

  virtual void AbrirCubo();
  virtual void CriarCampos();

  void ListarRelatorios();
  void CarregarRelatorio();
  void AdicionarCampo(const QString &nome, const QString &caption);
  void Filtrar();
  void EditarSql();
  void Novo();
  void Salvar();
  void Apagar();
  void Exportar();
  void Imprimir();
  // The leaving questions; true when the screen may close.
  bool PodeSair();
  // The field header's menu: moving, value filter and, in the data area, "Sumario".
  QMenu *MenuCampo(const QString &nome, QWidget *pai);
  void EscolherSumario(QAction *item, const QString &nome);
  // A field dropped on an area (the drop of the field buttons comes here).
  void SoltarCampo(const QString &nome, TAreaCubo area, int posicao);

  QString Caption() const { return windowTitle(); }
  // The cube query's current SQL text.
  QString SqlCubo() const { return m_sql; }
  void SetSqlCubo(const QString &sql) { m_sql = sql; }
  void SetSqlCubo(const QStringList &linhas) { m_sql = linhas.join(u'\n'); }
  bool CuboAberto() const { return m_aberto; }
  QSqlDatabase Conexao() const { return m_conexao; }
  const std::vector<std::unique_ptr<TCdRelatoriosDto>> &Lista() const { return fLista; }

  QString sName;
  TFiltrosCubo fFiltros;
  bool fAtivarEdicaoSql = false;
  QStringList fSqlBase;

  TCuboPivo *pivotGrid;
  QTableView *grade;
  TAreaCuboLista *areas[4];
  TComboBoxEx2 *cbRelatorios;
  QPushButton *btnFiltrar;
  QPushButton *btnSql;
  QWidget *liEditarSql;
  QPushButton *btnNovo;
  QPushButton *btnSalvar;
  QPushButton *btnApagar;
  QPushButton *btnExportar;
  QPushButton *btnPrint;
  QPushButton *btnSair;
  // Where a cube with filters lays its filter controls.
  QWidget *lcFiltros;
  QHBoxLayout *lgFiltros;

protected:
  void SetAtivarEdicaoSql(bool valor) { fAtivarEdicaoSql = valor; }
  // Runs a SELECT on the cube's connection (values bound in order) and loads the rows into the
  // pivot, one recompute after they arrive; the read-only transaction ends whatever happens.
  void ExecutarCubo(const QString &sql, const QVariantList &valores = {});
  // A click whose failure reaches the screen's error report.
  void Ligar(QPushButton *botao, const QString &rotina, std::function<void()> acao);

  void keyPressEvent(QKeyEvent *e) override;
  void closeEvent(QCloseEvent *e) override;
  void showEvent(QShowEvent *e) override;

private:
  void MostrarAreas();
  void AplicarLarguras();
  void EscolherValores(const QString &nome);
  QSqlDatabase &ConexaoCubo();

  QSqlDatabase m_conexao;
  QSqlDatabase m_conexaoCubo;
  std::vector<std::unique_ptr<TCdRelatoriosDto>> fLista;
  QString m_sql;
  bool m_aberto = false;
  bool m_saindo = false;
  bool m_maximizada = false;
};

// The one-SELECT rule of the cube's query: comments and quoted texts aside, one statement, which
// begins with SELECT and writes no file. False (with the reason) otherwise.
bool ConsultaCuboAceita(const QString &sql, QString *motivo = nullptr);
