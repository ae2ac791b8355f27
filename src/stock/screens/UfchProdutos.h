#pragma once
// "Ficha de Produtos": the record form of one product over the shared products query. A general
// area, the tabs (general data, entry and exit taxes, sizes, composition, grades, kit, price
// tables, options, barcodes, pictures) and, on the right, the picture and the price formation.
// The rules live in stock/RegrasProduto, stock/CadastroProduto and stock/BarrasProduto.
#include "foundation/screens/UfchBase.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/ControlesEx.h"
#include "platform/ui/DBGridEx.h"
#include "data/qmc/DtoItem.h"
#include "stock/CadastroProduto.h"
#include "stock/DtoProdutosTamanho.h"
#include "stock/GrupoProdutos.h"
#include "stock/RegrasProduto.h"
#include "stock/screens/AbaImpostosTela.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <memory>
#include <optional>

// The barcode editors refuse the punctuation a scanner never sends.
class TEditCodigoBarras : public TDBEditEx
{
  Q_OBJECT
public:
  using TDBEditEx::TDBEditEx;

protected:
  bool AceitaCaractere(QChar c) override;
};

class TfchProdutos : public TfchBase
{
  Q_OBJECT
public:
  explicit TfchProdutos(QWidget *parent = nullptr);
  ~TfchProdutos() override;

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

  // Operations of the form.
  void CarregarProduto();
  void ConfigurarTipoGrupo();
  // The checks; on failure the message is shown (information, form caption), the tab and control
  // brought forward, and the result says why.
  TReturnBoolean Validar();
  void BtnOkClickProduto();
  void AplicarUnidade();
  void AplicarProducao();
  void EscolherGrupo();
  void ImpostosDoGrupo(int idGrupo);
  void ZerarAliquotasBloqueadas();
  void GerarCodigoBarras();
  // The fiscal and register pick lists of the general area and the tax tabs.
  void SelecionarNCM();
  void SelecionarCEST();
  // Fills campo from the column of the row chosen in a code list.
  void PreencherDaLista(const QString &titulo, const QStringList &linhas, const QString &coluna, const QString &campo);
  void SelecionarCNAE();
  void SelecionarCPS();
  void SelecionarANP();
  void SelecionarCfop();
  void SelecionarNaturezaReceita(bool pis);
  void EscolherMarca();
  void EscolherSimilar();
  void Calcular();
  void SairPrecoVenda();
  void GerarTabelasPrecos();
  void DuplicarProduto();
  // Sizes, options, grades.
  void CarregarTamanhos();
  void GerarTamanhos();
  void CarregarOpcionais();
  void CarregarGrades();
  void AdicionarGrade();
  void EditarGrade();
  void ApagarGrade();
  void CopiarGrade();
  // Composition and kit.
  void PreencherComboTamanho();
  void FiltrarComposicao();
  void CalcularTotalComposicao();
  void AdicionarComposicao();
  // The component form for the composition row being added or edited.
  void AbrirFichaComposicao();
  void EditarComposicao();
  void ApagarComposicao();
  void CopiarComposicao();
  // Extra barcodes and pictures.
  void AdicionarBarras();
  void EditarBarras();
  void ApagarBarras();
  void AdicionarFoto();
  void RemoverFoto();
  void AdicionarImagemGaleria();
  void ApagarImagemGaleria();
  void CarregarImagens();

  const uCadastroProduto::TListaGrades &Grades() const { return fListaGrade; }
  uDtoProdutosTamanho::TListaProdutosTamanhoDto *Tamanhos() const { return lstPT.get(); }
  TListaOpcionaisDto *Opcionais() const { return lstOpcionais.get(); }
  // The group's kind letter of the product shown.
  const QString &TipoGrupo() const { return fTipoGrupo; }

protected:
  void FormCreate() override;
  bool FormKeyDown(QKeyEvent *tecla, QWidget *foco) override;
  void FormClose() override;
  void changeEvent(QEvent *e) override;

private:
  void MontarGeral();
  void MontarAbas();
  void MontarPreco(QWidget *lado);
  void MostrarResultadosPreco(const uCadastroProduto::TFormacaoPreco &f);
  void MostrarGrades();
  void MostrarTamanhos();
  // The slice price of the size in that row: its pizza price over its slices.
  void MostrarValorFatia(int linha);
  uGrupoProdutos::TAbaImpostos AbaDoProduto(bool entrada) const;
  void GravarAbasNoProduto();
  void EditarSeNavegando();
  QString Producao() const;
  QString TipoProd() const;
  qint64 IdProduto() const;
  bool AbaVisivel(QWidget *aba) const;
  void MostrarAba(QWidget *aba, const QString &titulo, bool visivel);
  void IrPara(const QString &aba, const QString &controle);

  TDataSet *fDs;
  QString fTipoGrupo;
  uCadastroProduto::TListaGrades fListaGrade;
  std::unique_ptr<uDtoProdutosTamanho::TListaProdutosTamanhoDto> lstPT;
  std::unique_ptr<TListaOpcionaisDto> lstOpcionais;
  // The marks of the size grid taken by "Gerar", by row position.
  std::optional<QList<bool>> cdsTemp;
  std::shared_ptr<TImpostosDto> dtoEntrada, dtoSaida;
  bool bCalcTotalComposicao = false;
  bool bInsert = false;
  bool fOpcionaisVisivel = true;
  QString fValVendaAoEntrar;
  QList<qint64> fIdsImagens;
};
