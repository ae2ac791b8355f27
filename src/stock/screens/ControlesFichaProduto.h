#pragma once
// The controls of "Ficha de Produtos" and their layout: the general area, one builder per tab (in the
// tabs' order) and, on the right, the picture and the price formation. The form wires them to its
// actions; the data-aware ones are bound to the product query.
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/ControlesEx.h"
#include "platform/ui/DBGridEx.h"
#include "stock/FichaProduto.h"
#include "stock/screens/AbaImpostosTela.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QTableWidget>

class QFormLayout;

// The barcode editors refuse the punctuation a scanner never sends.
class TEditCodigoBarras : public TDBEditEx
{
  Q_OBJECT
public:
  using TDBEditEx::TDBEditEx;

protected:
  bool AceitaCaractere(QChar c) override;
};

struct TControlesFichaProduto
{
  // General area.
  TComboBoxEx2 *rgStatus;
  TDBEditEx *edtNome;
  TEditEx *edtGrupo;
  QPushButton *btnGrupo;
  TEditCodigoBarras *edtCodBarras;
  QPushButton *btnGerarCodBarras;
  TComboBoxEx2 *cbUnidade, *cbProducao, *cbTipoProduto;
  TDBEditEx *edtValCompraGeral, *edtValVendaGeral;
  QTabWidget *lgAbas;
  QWidget *tabGeral, *tabTamanhos, *tabComposicao, *tabGrade, *tabKit, *tabPrecos, *tabOpcionais, *tabBarras, *tabImagens;
  TAbaImpostosTela *tabImpEntrada, *tabImpSaida;
  // Geral tab.
  TEditEx *edtMarca, *edtSimilar;
  QPushButton *btnMarca, *btnSimilar;
  QLabel *lblNcm, *lblCest;
  TDBEditEx *edtNcm, *edtCest;
  QPushButton *btnNcm, *btnCest;
  TDBEditEx *edtLocalizacao, *edtReferencia, *edtDescricao, *edtEstoqueMin, *edtEstoqueMax, *edtPesoLiquido, *edtPesoBruto,
      *edtQtdeDiasVenc;
  TDBCheckBoxEx *cbCargaBalanca, *cbControleNumSerie, *dbcbTpOpcional, *cbCobrarTaxaServico, *cbControleLote, *cbProducaoMista;
  QWidget *pnlCombustivel;
  TDBEditEx *edtANP, *edtCODIF, *edtPGLP, *edtPGNn, *edtPGNi;
  QPushButton *btnANP;
  TComboBoxEx2 *cbDecreto;
  QLabel *lblDecreto;
  // Tamanhos.
  QTableWidget *grdTamanhos;
  QPushButton *btnGerarTamanhos;
  // Composição and Kit.
  TComboBoxEx2 *cbTamanho;
  TDBGridEx *grdComposicao, *grdKit;
  QLabel *lblTotalComposicao, *lblTotalKit;
  QPushButton *BtnAddComposicao, *BtnEditComposicao, *BtnDeleteComposicao, *btnCopiar;
  QPushButton *BtnAddKit, *BtnEditKit, *BtnDeleteKit;
  // Grade.
  QTableWidget *vgGrade;
  QPushButton *btnGradeAdd, *btnGradeEditar, *btnGradeApagar, *btnGradeCopiar;
  // Tabela de Preços.
  TDBGridEx *grdPrecos;
  QPushButton *btnGerarTabelasPrecos;
  // Opcionais.
  QTableWidget *grdOpcionais;
  // Código de Barras.
  TDBGridEx *grdBarras;
  QPushButton *BtnAddBarras, *BtnEditBarras, *BtnDeleteBarras;
  // Imagens.
  QListWidget *lstImagens;
  QPushButton *btnImagemAdd, *btnImagemApagar;
  // Right side: picture and price formation.
  QLabel *Image;
  QPushButton *BitBtn4, *BitBtn5;
  QCheckBox *cbObterImpCompra, *cbObterImpVenda;
  TDBEditEx *edtValCompra, *edtPDesconto, *edtPFrete, *edtPSeguro, *edtPOutrDesp, *edtPIPIEnt, *edtPAgregacao, *edtPImpCompra,
      *edtValAquisicao, *edtPCusto, *edtPLucro, *edtPComissao, *edtPImpVenda, *edtValVenda;
  QLabel *lblDesconto, *lblFrete, *lblSeguro, *lblOutrDesp, *lblIPI, *lblAgregacao, *lblImpCompra, *lblCusto, *lblLucro,
      *lblComissao, *lblImpVenda, *lblLucroReal;
  QPushButton *btnCalcular, *cxbDuplicarProduto;


protected:
  // Builds every control into the form's data panel, bound to the product query and the detail
  // queries of the model.
  void MontarControles(QWidget *dados, QFormLayout *layout, TDataSet *produto, const TFichaProduto::TConsultas &consultas);

  TDataSet *fDs = nullptr;

private:
  void MontarGeral(QWidget *pnlDados, QFormLayout *lytDados);
  void MontarPreco(QWidget *lado);
  QWidget *NovaAba(const char *nome);
  void MontarAbaGeral();
  void MontarAbasImpostos();
  void MontarAbaTamanhos();
  void MontarAbaComposicao();
  void MontarAbaGrade();
  void MontarAbaKit();
  void MontarAbaPrecos();
  void MontarAbaOpcionais();
  void MontarAbaBarras();
  void MontarAbaImagens();

  const TFichaProduto::TConsultas *fConsultas = nullptr;
};
