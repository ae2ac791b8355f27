#pragma once
// The record form of one product group: description, category, kind and fiscal subtype, kitchen
// printer, online menu flag, supplier lead time, the image, and the group's entry and exit tax
// rules, saved with the group in one unit of work.
#include "foundation/screens/UfchBase.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/ControlesEx.h"
#include "stock/screens/AbaImpostosTela.h"

#include <QLabel>
#include <QTabWidget>

class TfchGrupoProdutos : public TfchBase
{
  Q_OBJECT
public:
  explicit TfchGrupoProdutos(QWidget *parent = nullptr);

  TDBEditEx *DBEditEx1;
  TEditEx *DBEditEx2;
  QPushButton *btn1;
  TComboBoxEx2 *cbTipo, *cbSubTipo, *cbRestaurante, *cbFabricante, *cbImpressora;
  TDBEditEx *dbeComissaoVenda, *dbePrazo, *dbeIpImpressao;
  TCheckBoxEx *cbCardapio;
  QTabWidget *lgImpostos;
  TAbaImpostosTela *lgImpEnt;
  TAbaImpostosTela *lgImpSai;
  QLabel *Image;
  QPushButton *BitBtn4, *BitBtn5;

  void Salvar();
  void CarregarRegras();
  void MudarTipo();
  void MudarFabricante();
  void EscolherCategoria();
  void EscolherNaturezaReceita(bool pis);
  void EscolherCfop();
  void AdicionarImagem();
  void RemoverImagem();

protected:
  void FormCreate() override;

private:
  TDataSet *fDs;
};
