#pragma once
// The product list: the products of the shared products query filtered by group and status, the
// search by barcode or free text, rows below the minimum stock in red, sorting by a header click,
// and the record form and the transfer between groups.
#include "foundation/screens/UlstBase.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/EditEx.h"

class TlstProtudos : public TlstBase
{
  Q_OBJECT
public:
  explicit TlstProtudos(QWidget *parent = nullptr);

  TComboBoxEx2 *cbGrupo;
  TComboBoxEx2 *cbStatus;
  TEditEx *edtBuscaCod;
  TBotaoTela *btnFornecedor, *btnCompras, *btnTransferencia, *btnAjusteGrupo;

  // Applies the group and status filter and reopens the query.
  void Filtrar();
  void BuscarCodigoBarras();
  void BtnLocalizarClick();
  void OrdenarPorColuna(int coluna);
  // The row's stock is below its minimum (drawn in red).
  bool LinhaVermelha(int linha) const;

protected:
  void FormShow() override;
  bool FormKeyDown(QKeyEvent *tecla, QWidget *foco) override;

private:
  void PreencherGrupos();
  QString StatusEscolhido() const;
  bool fSuspenderGrupo = false;
};
