#pragma once
// "Exportação para o Fortes - Leiaute 120": the accounting export of a period (first tab) and the
// inventory file of a date (second tab). The work is done by books/ExportacaoFortes.h.
#include "books/ExportacaoFortes.h"
#include "foundation/screens/BaseTela.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QTabWidget>
#include <QTextEdit>

class TButtonEditEx;
class TEditEx;
class TRadioGroupEx;
class TCheckListBoxEx;
class TDBGridEx;

class TfrmFortes : public TFormTela
{
  Q_OBJECT
public:
  explicit TfrmFortes(QWidget *parent = nullptr);

  // The program's edition, set before Execute.
  bool fQLNX = false;
  bool fVRZM = false;
  bool fWDRT = false;
  // Rows may be added to the inventory grid; its calculated fields are computed.
  bool bInsert() const { return fInventario.Inserir; }
  bool bCalc() const { return fInventario.Calcular; }

  // Prepares the screen; called once after creation.
  void Execute();

  QTabWidget *pgcFortes;
  QDateEdit *dtpInicio;
  QDateEdit *dtpFim;
  TEditEx *edtCodigo;
  TEditEx *edtEstabelecimento;
  QComboBox *cbCSTs;
  TButtonEditEx *edtLocal;
  TBotaoTela *BtnOK;
  TBotaoTela *BtnSair;
  QGroupBox *gbArquivos;
  QCheckBox *cbEntradasNF;
  QCheckBox *cbSaidasNF;
  QCheckBox *cbEntradaISS;
  QCheckBox *cbSaidaISS;
  QCheckBox *cbSaidasCF;
  QCheckBox *cbCTCs;
  QCheckBox *cbLMC;
  QGroupBox *gbDetalhamento;
  QCheckBox *cbProducao;
  QProgressBar *pbRegistros;
  QProgressBar *pbItens;
  QTextEdit *RichEdit1 = nullptr;

  QDateEdit *dtpFimIIV;
  TEditEx *edtCodigoIIV;
  TButtonEditEx *edtLocalIIV;
  TRadioGroupEx *rgMotivoIIV;
  QLabel *lblCST;
  TCheckListBoxEx *clbCST;
  QCheckBox *cbPrecoCusto;
  QCheckBox *cbUtilizarCSTCadastro;
  QCheckBox *cbSomenteAtivos;
  TBotaoTela *btnFiltrar;
  TDBGridEx *dbgInventario;
  QLabel *lblTotal;
  TBotaoTela *btnIIV;

  TDataSet &cdsInventario() { return fInventario.Tabela(); }
  // The mail port of the sending account (tests point it at their server).
  int PortaSmtp = 587;

  void BtnOkClick();
  void btnIIVClick();
  void btnFiltrarClick();
  // The log line under the caret opens its correction screen.
  void RichEdit1Click();
  void AjustarEstoqueInventario();
  // Where the last inventory file went (empty when none).
  QString ArquivoInventario() const { return fArquivoInventario; }

protected:
  void FormCreate() override;
  bool FormKeyDown(QKeyEvent *tecla, QWidget *foco) override;
  bool eventFilter(QObject *objeto, QEvent *evento) override;
  // While a run is on, closing waits for its end: the run may be inside a question box or waiting
  // on the upload, and the screen must outlive them both.
  void closeEvent(QCloseEvent *evento) override;

private:
  fortes::TEdicaoFortes Edicao() const;
  fortes::TEscolhasFortes Escolhas() const;
  void Parar(const QString &mensagem, QWidget *foco);
  void EscolherPasta(TButtonEditEx *edit);
  void MostrarLog(const fortes::TLogFortes &log);
  void AtualizarTotal();
  void cbSaidasNFPropertiesEditValueChanged();

  fortes::TInventarioFortes fInventario;
  QString fArquivoInventario;
  bool fExecutando = false;
  bool fFecharAoTerminar = false;
};
