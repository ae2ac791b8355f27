#pragma once
// The free settings screen: nine tabs over the keys of ConfigLivres.h, built from the descriptor
// list; the model holds the values and the rules of the save, the screen the dependent controls,
// the pickers and the matrix printers (rows of group "IMPRESSORAMATRICIAL", each post committed
// at once).
#include "shell/ConfigLivres.h"

#include <QHash>
#include <QSqlDatabase>
#include <QWidget>
#include <memory>

class QTabWidget;
class QPushButton;
class QGroupBox;
class QFormLayout;
class TDataSet;
class TDBGridEx;

class TfrmConfiguracoesLivres : public QWidget
{
  Q_OBJECT
public:
  // On the data module's connection.
  explicit TfrmConfiguracoesLivres(QWidget *parent = nullptr);
  TfrmConfiguracoesLivres(QWidget *parent, const QSqlDatabase &conexao);
  ~TfrmConfiguracoesLivres() override;

  TConfiguracoesLivres &Modelo() { return *fModelo; }
  TDataSet *Impressoras() const { return fImpressoras; }
  // The control of that name (objectName).
  template <class T> T *Controle(const QString &nome) const { return findChild<T *>(nome); }

  QTabWidget *pgcConfiguracoes = nullptr;
  TDBGridEx *DBGridEx1 = nullptr;
  QPushButton *BtnOk = nullptr;
  QPushButton *BtnCancel = nullptr;

  // Handlers (the tests call them as the buttons do).
  void BtnOkClick();
  void BtnCancelClick();
  void BitBtn1Click();
  void BitBtn5Click();
  void BitBtn3Click();
  void btnArqConfigUniNFeClick();
  void btnCaminhoUniDANFEClick();
  void btnClienteClick();
  void btnAdicionarClick();
  void btnRemoverClick();
  void btnResetarClick();
  // Stores the printer row being edited (checks first); false when refused.
  bool PostarImpressora();
  void ExcluirImpressora();

protected:
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  void Criar();
  void CriarAba(const QString &aba);
  QWidget *CriarControle(const TChaveConfig &c);
  QWidget *ComBotoes(const TChaveConfig &c, QWidget *controle);
  void CriarImpressoras(QWidget *pagina);
  void FormCreate();
  void MostrarValores();
  void ColetarValores();
  void MostrarFalha(const TFalhaConfig &f);
  void Erro(const std::exception &e);

  // Dependent controls.
  void cbControleDoCaixaClick();
  void cbBatimentoCaixaClick();
  void cbUsarUniDanfeClick();
  void cbCouvertChange();
  void cbDomingoClick();
  void FabricanteMudou(const QString &fabricante, const QString &impressora);
  void cbRedirecionarCancelamentosPropertiesChange();
  void cbAtivaDeliveryWebClick();
  void ImpressoraMudouLinha(int linha);

  QSqlDatabase fConexao;
  std::unique_ptr<TConfiguracoesLivres> fModelo;
  TDataSet *fImpressoras = nullptr;
  QHash<QString, QGroupBox *> fCaixas;
  QHash<QString, QFormLayout *> fDestinos;
  bool fCarregando = false;
};
