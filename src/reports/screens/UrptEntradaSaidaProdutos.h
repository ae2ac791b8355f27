#pragma once
// "Entrada e Saída de Produtos": per product, grouped by product group, the stock balance at the
// start of a period, what entered and left during it and the balance at its end, computed from the
// movements themselves; optionally for one location and one kind of movement.
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/ControlesEx.h"
#include "platform/ui/DateEditEx.h"
#include "platform/ui/EditEx.h"
#include "reports/screens/UrptFiltrado.h"

#include <QPushButton>

class TrptEntradaSaidaProdutos : public TrptFiltrado
{
  Q_OBJECT
public:
  explicit TrptEntradaSaidaProdutos(QWidget *pai = nullptr);

  TComboBoxEx2 *cbEstoque;
  TEditEx *edtGrupoProdutos, *edtProdutos;
  QPushButton *btnGrupoProdutos, *btnProdutos;
  TRadioGroupEx *rgStatus, *rgTipo;
  TDateEditEx *dpInicio, *dpFim;

  // The note types of a "Tipo" item; empty for "Todos".
  static QStringList TiposNota(int tipo);
  // The master statement with its values, as the print runs it.
  static QString SqlMestre(const QDateTime &inicio, const QDateTime &fim, int idEstoque, int tipo, int idGrupo, qint64 idProduto,
                           const QString &status, QVariantMap &valores);

  void BtnPrintClick() override;
  void EscolherGrupo();
  void EscolherProduto();

private:
  QString fIdGrupo;
};
