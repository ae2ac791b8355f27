#pragma once
// List screen over a shared dataset: a read-only grid of the query's rows and the buttons to add,
// edit, delete, print, search and leave. Adicionar and Editar open the record form `Ficha` on the
// same dataset.
#include "foundation/screens/BaseTela.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DBGridEx.h"

#include <QHBoxLayout>
#include <QVariantMap>
#include <QVBoxLayout>

class TlstBase : public TFormTela
{
  Q_OBJECT
public:
  explicit TlstBase(QWidget *parent = nullptr);

  // Record form opened by Adicionar and Editar.
  TClasseForm Ficha;
  // Report form of the list (set by descendants).
  TClasseForm Relatorio;
  // The listed dataset; taken from the grid when a descendant does not set it.
  TDataSet *FDQMestre = nullptr;

  // Above the grid, for the descendants' filters.
  QWidget *pnlFiltros;
  QWidget *cxGrid1;
  TDBGridEx *cxGrid1DBTableView1;
  QWidget *lcBotoes;
  TBotaoTela *BtnPrint;
  TBotaoTela *BtnLocalizar;
  TBotaoTela *BtnAdd;
  TBotaoTela *BtnDelete;
  TBotaoTela *BtnEdit;
  TBotaoTela *BtnOk;

  void BtnAddClick();
  void BtnEditClick();
  void BtnDeleteClick();
  void BtnPrintClick();
  void BtnOkClick();
  void ChamaFicha();

protected:
  // "Buscar" of the registers: the lookup list "Busca" over the statement (its '%%' literals take
  // the operator's words); the first column of the picked row is located, whole and ignoring case,
  // in the list's first field. Positions the list, never filters it. False when nothing was picked.
  // parametros: values of the statement's ":name" placeholders.
  bool BuscarRegistro(const QStringList &sql, const QVariantMap &parametros = {});
  // The list's columns in their order, with their captions, widths and formats; every other field
  // of the dataset stays out of the grid.
  void DefinirColunas(const QList<TDBGridEx::TColuna> &colunas);

  void FormCreate() override;
  void FormShow() override;
  bool FormKeyDown(QKeyEvent *tecla, QWidget *foco) override;
  void FormClose() override;
};
