#pragma once
// "NFSe": one tab per exchange with the municipality (granted numbers, the RPS batch, the returned
// NFS-e) with their counters, the status line and the progress of the running job.
#include "fiscal/nfse/ControleNfse.h"
#include "foundation/screens/BaseTela.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <memory>

class TfrmNfse : public TFormTela
{
  Q_OBJECT
public:
  explicit TfrmNfse(QWidget *parent = nullptr);
  nfse::TControleNfse &Controle() { return *fControle; }

  QTabWidget *pgcNfse;
  QWidget *tsObter;
  QWidget *tsGravar;
  QWidget *tsConciliar;
  QLineEdit *edtArquivoRps;
  TBotaoTela *btnArquivoRps;
  QLabel *lAtual;
  QLabel *lImportada;
  TBotaoTela *btnObter;
  QLineEdit *edtPastaLote;
  TBotaoTela *btnPastaLote;
  QLabel *lGravados;
  TBotaoTela *btnGravar;
  TBotaoTela *BitBtn1;
  QLineEdit *edtArquivoNfse;
  TBotaoTela *btnArquivoNfse;
  QLabel *lConciliada;
  QLabel *lPendente;
  TBotaoTela *btnConciliar;
  QLabel *labelProgresso;
  QProgressBar *pbPrograsso;
  TBotaoTela *BtnSair;

protected:
  bool FormKeyDown(QKeyEvent *tecla, QWidget *foco) override;

private:
  void MostrarAba(int indice);
  void AtualizarAtual();
  void AtualizarPendente();
  void btnObterClick();
  void btnGravarClick();
  void btnConciliarClick();

  std::unique_ptr<nfse::TControleNfse> fControle;
};
