#pragma once
// "Transferência de Produtos": the operator filters the active products, collects some in a list
// and moves them all to a destination group in one unit of work.
#include "foundation/screens/BaseTela.h"
#include "platform/db/DataSet.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/DBGridEx.h"
#include "platform/ui/EditEx.h"

#include <QAction>
#include <QTimer>

class TfrmGrupoProdutos : public TFormTela
{
  Q_OBJECT
public:
  explicit TfrmGrupoProdutos(QWidget *parent = nullptr);

  TComboBoxEx2 *cbGrupoOrigem;
  TEditEx *edtConsulta;
  TDBGridEx *dbgProdutos;
  TComboBoxEx2 *cbGrupoDestino;
  TDBGridEx *dbgLista;
  QAction *actAdicionar, *actRemover, *actAdicionarTodos, *actRemoverTodos;
  TBotaoTela *BitBtn1;
  TBotaoTela *btnSair;
  QTimer *Timer1;
  TDataSet *zqProdutos;
  TDataSet *cdsLista;

  // The search text and origin group applied to the product query.
  void AplicarFiltro();
  void Adicionar();
  void AdicionarTodos();
  void Remover();
  void RemoverTodos();
  void Transferir();

protected:
  bool FormKeyDown(QKeyEvent *tecla, QWidget *foco) override;
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  void PreencherGrupos();
  QString fUltimaBusca;
};
