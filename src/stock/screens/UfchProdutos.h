#pragma once
// "Ficha de Produtos": the record form of one product over the shared products query. A general
// area, the tabs (general data, entry and exit taxes, sizes, composition, grades, kit, price
// tables, options, barcodes, pictures) and, on the right, the picture and the price formation
// (their layout is ControlesFichaProduto's). A thin view over the form model stock/FichaProduto,
// which holds the state and the rules; the form asks the operator and shows the answers.
#include "data/qmc/DtoItem.h"
#include "foundation/screens/UfchBase.h"
#include "stock/DtoProdutosTamanho.h"
#include "stock/FichaProduto.h"
#include "stock/screens/ControlesFichaProduto.h"

#include <memory>

class TfchProdutos : public TfchBase, public TControlesFichaProduto
{
  Q_OBJECT
public:
  explicit TfchProdutos(QWidget *parent = nullptr);
  ~TfchProdutos() override;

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

  TFichaProduto &Modelo() const { return *fModelo; }
  const uCadastroProduto::TListaGrades &Grades() const { return fModelo->Grades(); }
  uDtoProdutosTamanho::TListaProdutosTamanhoDto *Tamanhos() const { return fModelo->Tamanhos(); }
  TListaOpcionaisDto *Opcionais() const { return fModelo->Opcionais(); }
  // The group's kind letter of the product shown.
  const QString &TipoGrupo() const { return fModelo->TipoGrupo(); }

protected:
  void FormCreate() override;
  bool FormKeyDown(QKeyEvent *tecla, QWidget *foco) override;
  void FormClose() override;
  void changeEvent(QEvent *e) override;

private:
  // The controls to the actions, the general area and the price panel first, then tab by tab.
  void LigarGeral();
  void LigarAbas();
  void MostrarResultadosPreco(const uCadastroProduto::TFormacaoPreco &f);
  void MostrarGrades();
  void MostrarTamanhos();
  // The slice price of the size in that row: its pizza price over its slices.
  void MostrarValorFatia(int linha);
  TFichaProduto::TAbasImpostos AbasNaTela() const;
  void GravarAbasNoProduto();
  void CarregarAbas(const TFichaProduto::TAbasImpostos &abas, bool entrada, bool saida);
  void EditarSeNavegando();
  QString Producao() const;
  QString TipoProd() const;
  int TamanhoEscolhido() const;
  qint64 IdProduto() const;
  bool AbaVisivel(QWidget *aba) const;
  void MostrarAba(QWidget *aba, const QString &titulo, bool visivel);
  void IrPara(const QString &aba, const QString &controle);

  std::unique_ptr<TFichaProduto> fModelo;
  // The grids are being filled: their change signals are not the operator's.
  bool bInsert = false;
  QString fValVendaAoEntrar;
};
