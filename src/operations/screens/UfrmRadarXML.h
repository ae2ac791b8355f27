#pragma once
// The NF-e documents other companies issued to this one, as the distribution service lists them:
// the recipient's answers (confirm, not recognised, not performed), the download of one and its
// import as a movement; and the daily check that sends the awareness event for the pending ones.
#include "operations/RadarNFe.h"
#include "operations/screens/EscolhasImportacao.h"
#include "platform/nfe/LeitorNFe.h"

#include <QDialog>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;
class TComboBoxEx2;
class TDataSet;
class TDBGridEx;
class TfrmFornecedorProduto;

namespace emissaonfe {
class TEmissorNFe;
enum class TTipoManifestacao;
} // namespace emissaonfe

class TfrmRadarXML : public QDialog
{
  Q_OBJECT
public:
  explicit TfrmRadarXML(QWidget *parent = nullptr);

  // Fetches, fills and shows the screen modally.
  void Execute();
  // The daily check: the window is not shown.
  void VerificarNotas();
  // Fetches new summaries (interactive: with the status window and the service check first).
  void ConsultarDistribuicao(bool interativo);
  // The rows of the last three months.
  void Preencher();

  void btnConfirmarClick();
  void btnRejeitarClick();
  void btnOperacaoNaoRealizadaClick();
  void btnImportarXMLClick();
  void btnImportarClick();
  void BtnCancelClick();

  // Shows the linking window modally: true when it closed with "Gravar". Tests answer it themselves.
  std::function<bool(TfrmFornecedorProduto &)> ExecutarVinculo;

  emissaonfe::TEmissorNFe *emissorNFe = nullptr;
  TDataSet *fdmNotas;
  TDBGridEx *grid;
  QStackedWidget *paginas;
  QWidget *lgRadar;
  QWidget *lgDownload;
  QPushButton *btnConfirmar;
  QPushButton *btnRejeitar;
  QPushButton *btnImportarXML;
  QPushButton *btnOperacaoNaoRealizada;
  QPushButton *BtnOk;
  QLabel *labelMsg;
  TComboBoxEx2 *cbImpCadastro;
  TComboBoxEx2 *cbNatop;
  TComboBoxEx2 *cbCFOP;
  TComboBoxEx2 *cbCaixa;
  TComboBoxEx2 *cbFormaPgto;
  TComboBoxEx2 *cbContasCaixa;
  QPushButton *btnImportar;
  QPushButton *BtnCancel;
  // The downloaded document on the download page.
  std::optional<nfe::TNFeLida> fDownload;

protected:
  void keyPressEvent(QKeyEvent *evento) override;
  void showEvent(QShowEvent *evento) override;

private:
  TCombosImportacao Combos() const;
  // False when the service reported an error (shown).
  bool ServicoDisponivel();
  void Manifestar(emissaonfe::TTipoManifestacao tipo, const QString &pergunta, const QString &sucesso, const QString &falha,
                  const QString &excecao, const QString &justificativa);
  void LimparDownload();
  void Proteger(const std::function<void()> &acao);
  bool fPreenchido = false;
};
