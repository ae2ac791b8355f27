/*
 * Declares a master-detail form that exposes its widgets as public pointers and keeps the note's
 * rules in three separate model objects. The form owns the header, totals and validation models,
 * while the datasets it works on are held as raw pointers. Public methods cover the steps an
 * operator takes, such as choosing the nature, adding items, generating instalments and saving.
 * The lifecycle hooks and the widget builders stay protected or private.
 */
#pragma once
// The NF-e movement screen: header, person, carrier and volumes, the items grid, totals,
// complementary texts, instalments, correction letter, referenced documents, import and export
// data. Entry or exit by ModoMovTela. A view over the header, totals and checks models.
#include "foundation/screens/UfmdMestreDetalhe.h"
#include "movements/MovimentacaoNFeCabecalho.h"
#include "movements/MovimentacaoNFeTotais.h"
#include "movements/MovimentacaoNFeValidacao.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/ControlesEx.h"
#include "platform/ui/EditEx.h"

#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>
#include <memory>

class TfmdMovimentacaoNFe : public TfmdMestreDetalhe
{
  Q_OBJECT
public:
  explicit TfmdMovimentacaoNFe(QWidget *parent = nullptr);
  ~TfmdMovimentacaoNFe() override;

  // These widget pointers have no initialiser, so they hold indeterminate values until the
  // implementation assigns them. None may be read before that.
  TComboBoxEx2 *cbNatop, *cbDocProprio, *cbSituacao, *cbFinalidade, *cbFrete;
  TDBEditEx *dbeEspecie, *dbeSerie, *dbeAIDF, *dbeNumNF, *dbeDtEmissao, *DBEDtMovi, *DBEditEx5, *dbeMotivoCancelamento;
  TDBEditEx *dbeChaveNFe, *DBEditEx4, *dbEdtCompra;
  QPushButton *btnAIDF;
  QLabel *lblDtMovi;
  QGroupBox *gbPessoa, *gbTransportador;
  TDBButtonEditEx *dbeNome, *dbeTransportador, *DBEditEx13;
  TDBEditEx *DBEditEx20, *dbeRgIe, *dbeEndereco, *dbeNumero, *DBEditEx10, *dbeBairro, *DBEditEx12, *dbeCEP, *DBEditEx14,
      *DBEditEx6, *dbeEmail;
  TDBEditEx *dbeCpfCnpjTransp, *dbeVolQtde, *dbeVolEspecie, *dbeVolMarca, *dbeVolNumeracao, *dbeVolPesoBruto,
      *dbeVolPesoLiquido;
  QTabWidget *pcNota;
  QWidget *tsValores, *tsInformacoes, *tsParcelamento, *tsCartaCorrecao, *tsReferenciadas, *tsImportacao, *tsExportacao;
  TComboBoxEx2 *cbSomaICMSST, *cbEntrada, *cbFormaPgto, *cbCaixa, *cbContasCaixa, *cbUfDesembaracao, *cbViaTransporte,
      *cbFormaImportacao, *cbUfSaida;
  QSpinBox *seParcelas, *seIntervaloDias;
  QPushButton *btnGerarPercelas, *btnNFRefAdd, *btnNFRefEdit, *btnNFRefDelete;
  TDBGridEx *dbgContas, *dbgNFRef;
  TDataSet *zqContas;
  // "Calc. Prec. Venda": the price maintenance of the items' products; enabled only with items.
  TBotaoTela *btnCalcPrecVenda;

  // Both accessors dereference a unique_ptr that starts empty, so they may be called only once the
  // models exist. The references they return die with the form.
  movimentos::TCabecalhoNFe &Cabecalho() { return *fCabecalho; }
  movimentos::TTotaisNFe &Totais() { return *fTotais; }
  movimentos::TEscolhasNota Escolhas() const;
  bool ValidarNota();
  void NatopChange();
  void NatopExit();
  void ChaveExit();
  void BuscarPessoa();
  void AdicionarItem();
  void AdicionarReferencia();
  void EditarReferencia();
  void ApagarReferencia();
  void GerarParcelas();
  void Salvar();
  void AtualizarAbas();
  void CalcPrecVendaClick();

protected:
  void FormCreate() override;
  void FormShow() override;
  void FormClose() override;
  // Qt calls this only for objects on which this form was installed as event filter. Returning
  // true stops the event from reaching its target.
  bool eventFilter(QObject *alvo, QEvent *evento) override;

private:
  TDBEditEx *Campo(QWidget *pai, QFormLayout *lyt, const char *nome, const QString &rotulo, const char *coluna);
  TComboBoxEx2 *Combo(QWidget *pai, const char *nome);
  void MontarCabecalho();
  void MontarAbas();
  void Situacao();
  void DocProprio();
  void Frete();
  void AbrirContas();
  void FocarPorNome(const QString &nome);

  TDataSet *fMov = nullptr;
  TDataSet *fItens = nullptr;
  TDataSet *fRef = nullptr;
  // Members are destroyed in reverse order of declaration, so the validation model goes first and
  // the header last. Keep that in mind before reordering them.
  std::unique_ptr<movimentos::TCabecalhoNFe> fCabecalho;
  std::unique_ptr<movimentos::TTotaisNFe> fTotais;
  std::unique_ptr<movimentos::TValidacaoNFe> fValidacao;
  // Starts at -1, the index a Qt combo reports when nothing is selected, so it cannot be confused
  // with the first entry at 0.
  int fIndiceNatureza = -1;
  bool fAbrindo = true;
  bool fTotaisAoAtivar = false;
};
