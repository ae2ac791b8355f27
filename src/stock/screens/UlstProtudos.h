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
  // Rows are read a window at a time: the first window on opening, more as the grid scrolls to
  // its end. True while the query holds only part of the filtered products.
  bool TemMais() const { return fTemMais; }
  void AmpliarJanela();
  // Rows the list reads at first, and how many more each time the grid reaches its end.
  static constexpr int JanelaLista = 500;

protected:
  void FormShow() override;
  bool FormKeyDown(QKeyEvent *tecla, QWidget *foco) override;

private:
  void PreencherGrupos();
  QString StatusEscolhido() const;
  // The window and the ordering go into the query's ordering lines; 0 reads every row.
  void AplicarJanela();
  void Reabrir();
  // Locates the product, reading the rest of the list when it lies beyond the window.
  bool LocalizarProduto(qint64 id);
  bool fSuspenderGrupo = false;
  int fLimite = JanelaLista;
  QString fOrdem;
  bool fTemMais = false;
};
