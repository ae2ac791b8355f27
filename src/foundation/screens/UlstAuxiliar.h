#pragma once
// The lookup list: a modal list over a statement the caller writes, with the mark "%%" where the
// operator's search goes. The operator types over the grid to narrow the rows (the search runs
// when typing pauses), sorts by clicking a header and confirms with Enter, a double click or
// "Ok e Sair"; the caller then reads the chosen row from zrqAuxiliar: the row the grid shows as
// chosen (with none highlighted, or no rows, the list does not close but by "Cancelar").
//
// The typed text never becomes SQL: every literal that holds the mark (or a bare mark) turns into
// a bound value, with the characters LIKE gives a meaning to (%, _ and \) escaped.
#include "platform/db/DataSet.h"
#include "platform/ui/ControlesEx.h"
#include "platform/ui/DBGridEx.h"
#include "platform/ui/EditEx.h"

#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>

// A remembered search, kept on the calling screen: text, sort fields and row number.
class TConsulta : public QObject
{
  Q_OBJECT
public:
  explicit TConsulta(QObject *parent) : QObject(parent) {}
  QString Texto;
  QString Campo;
  int Posicao = 0;
};

class TlstAuxiliar : public QDialog
{
  Q_OBJECT
public:
  // On the given connection; the owner is the calling screen. TelaCheia maximises the form.
  TlstAuxiliar(QWidget *AOwner, const QSqlDatabase &aConector, bool TelaCheia = false);
  // On the program's connection.
  explicit TlstAuxiliar(QWidget *AOwner, bool TelaCheia = false);
  ~TlstAuxiliar() override;

  // From now on a search of fewer than two characters shows no rows.
  void SetEmBranco();
  // Hides that field in every later opening.
  void SetOcultarCampo(const QString &Value);
  // Puts the text into the search box (typing disabled when Bloquear) and runs the first search.
  void SetFiltro(const QString &Value, bool Bloquear);
  // Takes the query's statement as the template when there is none yet; runs the first search.
  void Open();
  // The name under which this lookup's search is remembered.
  QString NomeConsulta() const { return sNomeConsulta; }

  TDataSet *zrqAuxiliar;
  TDBGridEx *grdAuxiliarDBTableView1;
  TDBMemoEx *DBMemo;
  TEditEx *edtConsulta;
  QTimer *Timer1;
  TCheckBoxEx *cbConsulta;
  QPushButton *BtnOk;
  QPushButton *BtnCancel;

  // Grid painters callers attach: rows of people in their classification's colours; products
  // without stock in red.
  static QStyledItemDelegate *ListaClassificacao(TDBGridEx *grade);
  static QStyledItemDelegate *ListaEstoqueZero(TDBGridEx *grade);

public slots:
  void done(int r) override;

protected:
  void showEvent(QShowEvent *e) override;
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  void Criar(QWidget *AOwner, const QSqlDatabase &aConector, bool TelaCheia);
  // The search; the first one limits the rows to 10 unless the statement has its own LIMIT.
  void Pesquisar(bool primeira);
  void TeclaNaGrade(QKeyEvent *tecla);
  void ClicarCabecalho(int coluna);
  void Falhou(const QString &rotina, const std::exception &e);

  QWidget *fDono = nullptr;
  QString sNomeConsulta;
  QString sFiltro;
  bool fFixo = false;
  QStringList fSQL;
  QStringList fOcultar;
  QStringList fTamanhoCampo;
  bool bEmBranco = false;
  QPointer<TConsulta> fConsulta;
};
