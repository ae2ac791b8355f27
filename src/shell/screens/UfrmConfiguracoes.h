#pragma once
// The support settings screen: thirteen tabs built from the descriptor list of
// ConfiguracoesSuporte.h; the model holds the values, the checks and the save; the screen shows
// them, keeps the dependent controls and runs the lookups, pickers, the UniNFe import and the
// repair actions of the tab "Ajuste BD".
#include "shell/ConfiguracoesSuporte.h"

#include <QHash>
#include <QSqlDatabase>
#include <QWidget>
#include <memory>

class QTabWidget;
class QPushButton;
class QFormLayout;
class TDataSet;
class TDBGridEx;
class QKeyEvent;

class TfrmConfiguracoes : public QWidget
{
  Q_OBJECT
public:
  // On the data module's connection and company dataset.
  explicit TfrmConfiguracoes(QWidget *parent = nullptr);
  TfrmConfiguracoes(QWidget *parent, const QSqlDatabase &conexao, TDataSet *empresa);
  ~TfrmConfiguracoes() override;

  TConfiguracoesSuporte &Modelo() { return *fModelo; }
  template <class T> T *Controle(const QString &nome) const { return findChild<T *>(nome); }
  TDataSet *zrqCnaes() const { return fCnaes; }

  QTabWidget *pgcConfiguracoes = nullptr;
  QPushButton *BtnOk = nullptr;
  QPushButton *BtnCancel = nullptr;

  // Handlers (the tests call them as the controls do).
  void BtnOkClick();
  void BtnCancelClick();
  void btnCidadeClick();
  void btnContCidadeClick();
  void BitBtn9Click();
  void btnCnaesAddClick();
  void btnCnaesDeleteClick();
  void tsNFSeShow();
  void EscolherPasta(const QString &botao);
  void btnNomeDLLClick();
  void btnImportarConfigUniNfeClick();
  void btnLimpezaClick();
  void cxButton1Click();
  void cxButton2Click();
  // Dependent rules.
  void rgEmissorNFeClick();
  void cbCRTChange();
  void cbNFCeClick();
  void cbFabricanteChange();
  void AplicarTEF();
  void AplicarRede();
  void cbEstoqueProducaoClick();

protected:
  void keyPressEvent(QKeyEvent *evento) override;
  void closeEvent(QCloseEvent *evento) override;
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  void Criar();
  QWidget *CriarControle(const TChaveSuporte &c);
  QFormLayout *Destino(const TChaveSuporte &c);
  void CriarAcoes();
  void FormShow();
  void MostrarValores();
  void ColetarValores();
  void MostrarValor(const TChaveSuporte &c);
  QVariant LerControle(const TChaveSuporte &c) const;
  void Focar(const TFalhaSuporte &f);
  bool RevelarOpcao(QKeyEvent *evento);
  void Erro(const QString &rotina, const std::exception &e);
  bool ListaAuxiliar(const QString &titulo, const QString &sql, QVariantMap &escolhido);
  // The city lookup: its code into the value, its state and name into the two edit boxes.
  void EscolherCidade(const QString &valor, const QString &uf, const QString &cidade, const QString &rotina);

  QSqlDatabase fConexao;
  std::unique_ptr<TConfiguracoesSuporte> fModelo;
  QHash<QString, QWidget *> fAbas;
  QHash<QString, QFormLayout *> fFormularios;
  TDataSet *fCnaes = nullptr;
  TDBGridEx *fGradeCnaes = nullptr;
  bool fCarregando = false;
  bool fFechando = false;
};
