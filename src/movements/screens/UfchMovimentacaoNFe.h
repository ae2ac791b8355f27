#pragma once
// The record form of one item of the NF-e movement screen: product, quantities and prices, stock
// place and CFOP, the tax block and the tabs of vehicles, medicines, batches, serial numbers, fuel
// and export. A thin view over TItemNFe, which holds the rules.
#include "foundation/screens/UfchBase.h"
#include "movements/MovimentacaoNFeItem.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/ControlesEx.h"
#include "platform/ui/EditEx.h"

#include <QGroupBox>
#include <QHash>
#include <QTabWidget>
#include <QTableWidget>
#include <memory>

class TfchMovimentacaoNFe : public TfchBase
{
  Q_OBJECT
public:
  explicit TfchMovimentacaoNFe(QWidget *parent = nullptr);
  ~TfchMovimentacaoNFe() override;

  movimentos::TItemNFe &Modelo() { return *fModelo; }

  TEditEx *edtBuscaRapida;
  TDBEditEx *DBEdit1, *DBEdit11, *dbEdtQtde, *dbEdtValorUn, *DBEdit5, *DBEdit6, *DBEdit12, *DBEdit7, *DBEdit8;
  TDBEditEx *DBEdit9, *DBEdit10, *DBEditEx1, *DBEditEx2;
  TDBButtonEditEx *dbeNome;
  TComboBoxEx2 *cbEstoquePadraoEntrada, *cbCFOP;
  TComboBoxEx2 *cbOrigem, *cbCST_ICMS, *cbCST_IPI, *cbCST_PIS, *cbCST_COFINS;
  QGroupBox *lgGrade;
  TEditEx *edtQtdeTotal, *edtQtdeDistribuida;
  QTableWidget *vgGrade;
  QTabWidget *pcItem;
  QWidget *tsImpostos, *tsFcp, *tsInformacoes, *lgVeiculo, *lgMedicamentos, *lgLote, *lgNumSerie, *lgCombustiveis,
      *lgExportacao;
  TComboBoxEx2 *cbTipoOperacao, *cbTipoVeiculo, *cbEspecieVeiculo, *cbCombustivel, *cbTipoPintura, *cbCodCorDENATRAN;
  TComboBoxEx2 *cbTanque;
  QTableWidget *DBGridEx1;
  TDBMemoEx *DBMemo1;
  // The 27 tax boxes by name (dbepRedICMS ... dbevCOFINS).
  QHash<QString, TDBEditEx *> CaixasImposto;

  void BuscarProduto(const QString &texto, bool copiarBarras);
  void Salvar();

protected:
  void FormCreate() override;
  void FormShow() override;
  bool FormKeyDown(QKeyEvent *tecla, QWidget *foco) override;

private:
  TDBEditEx *Campo(QWidget *pai, QFormLayout *lyt, const char *nome, const QString &rotulo, const char *coluna);
  TComboBoxEx2 *Combo(const char *nome);
  void MontarImpostos();
  void MontarAbas();
  void PosicionarListas();
  void AplicarEditabilidade();
  void MudouCodigo(movimentos::TImpostoCst imposto, TComboBoxEx2 *lista);
  void MostrarAbas();
  void CarregarNumSeriesNaGrade();
  bool LerNumSeriesDaGrade();
  void CarregarGradeNaTela();
  void AtualizarDistribuida();
  void FocarPorNome(const QString &nome);
  bool Aberta(QWidget *aba) const;

  TDataSet *fItens = nullptr;
  TDataSet *fMov = nullptr;
  std::unique_ptr<movimentos::TItemNFe> fModelo;
  bool fCarregando = false;
};
