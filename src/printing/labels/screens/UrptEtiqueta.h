#pragma once
// "Impressão de etiquetas": the operator picks products by group, last change or search, sets how
// many labels of each, and prints them on the label printer of the stored model or on an A4 sheet.
#include "foundation/screens/BaseTela.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/ControlesEx.h"
#include "platform/ui/DBGridEx.h"
#include "platform/ui/DateEditEx.h"
#include "printing/labels/ImpressaoEtiquetas.h"

#include <QSqlDatabase>

class TrptEtiqueta : public TFormTela
{
  Q_OBJECT
public:
  explicit TrptEtiqueta(QWidget *parent = nullptr);
  TrptEtiqueta(QWidget *parent, const QSqlDatabase &conexao);
  ~TrptEtiqueta() override;

  TImpressaoEtiquetas &Impressao() { return fImpressao; }

  void cbGrupoChange();
  void cbSomenteAlteradosClick();
  void dbgProdutosDblClick();
  void BtnLocalizarClick();
  void btnAdicionarTodosClick();
  void btnRemoverTodosClick();
  void btnImprimirClick();
  void BitBtn1Click();
  // Delete on the print list: asks, then removes the focused row.
  void RemoverLinha();

  TComboBoxEx2 *cbGrupo;
  TCheckBoxEx *cbSomenteAlterados;
  TDateEditEx *dtpAlterado;
  QPushButton *BitBtn1;
  TDBGridEx *dbgProdutos;
  TDBGridEx *DBGridEx1;
  QPushButton *BtnLocalizar, *btnAdicionarTodos, *btnRemoverTodos, *btnImprimir, *btnSair;
  TRadioGroupEx *rgTipo;

protected:
  bool FormKeyDown(QKeyEvent *tecla, QWidget *foco) override;
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  TFiltroProdutosEtq Filtro() const;

  QSqlDatabase fConexao;
  TImpressaoEtiquetas fImpressao;
};
