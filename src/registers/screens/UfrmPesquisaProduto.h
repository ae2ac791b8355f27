#pragma once
// "Pesquisa de Produtos": the operator types over the grid to find active products, sees their price
// in a price table and per size, and simulates a sale under a sales plan within its limits, which
// the release password lifts.
#include "foundation/screens/BaseTela.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "platform/db/DataSet.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/ControlesEx.h"
#include "platform/ui/DBGridEx.h"
#include "platform/ui/EditEx.h"
#include "registers/PesquisaProduto.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <memory>

class TfrmPesquisaProduto : public TFormTela
{
  Q_OBJECT
public:
  explicit TfrmPesquisaProduto(QWidget *parent = nullptr);
  ~TfrmPesquisaProduto() override;

  QSqlDatabase fConector;
  void Execute();

  TDBGridEx *DBGrid1;
  TDataSet *qryProdutos;
  TEditEx *edtConsulta;
  QLabel *lblProduto, *lblPreco;
  TComboBoxEx2 *cbTabelaPreco;
  QLabel *Image1;
  TCheckBoxEx *cbImagem;
  TComboBoxEx2 *cbPlanoVendas;
  TEditEx *edtQtde;
  QLabel *lblEntMin, *lblDescMax, *lblAcrescMax;
  TEditEx *edtEnt, *edtpEnt, *edtDesc, *edtpDesc, *edtAcresc, *edtpAcresc;
  QLabel *lblQParc, *lblValParc;
  QLabel *lblCustoTotal;
  TEditEx *edtCustoTotal;
  TEditEx *edtTotalGeral;
  TCheckBoxEx *cbConsulta;
  TBotaoTela *BtnCancel;
  QTimer *Timer1;

  // The search: the statement for the price table, the typed text, the timer off, the simulation.
  void Timer1Timer();
  void Calcular();
  void ZerarDescontos();
  void Descontos();
  void Acrescimos();
  void Entradas();
  // A key typed over the grid: the search text and the typing timer.
  void TeclaNaGrade(QKeyEvent *tecla);

  int IdTabela() const { return idTabela; }
  QString Filtro() const { return sFiltro; }
  bool DescontoLiberado() const { return DescontoMenor; }
  bool EntradaLiberada() const { return EntradaMenor; }
  // The search memory kept on the main window for the program's run.
  TConsulta *Memoria() const { return fMemoria; }

protected:
  bool FormKeyDown(QKeyEvent *tecla, QWidget *foco) override;
  void FormClose() override;
  void closeEvent(QCloseEvent *evento) override;
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  void MontarConsulta();
  void AplicarBusca();
  void PlanoContas();
  void MostrarImagemProduto();
  void SairCaixa(QObject *caixa);
  QString NomeTela() const;
  Currency BaseAtual() const;

  QStringList FSQL;
  QString sFiltro;
  int idTabela = 0;
  std::unique_ptr<uDtoTamanho::TListaTamamhosDto> LstTamanhos;
  bool DescontoMenor = false;
  bool AcrescimoMaior = false;
  bool EntradaMenor = false;
  pesquisaproduto::TPlanoSimulacao fPlano;
  Currency fTotal;
  bool fSair = false;
  bool fExecutado = false;
  QPointer<TConsulta> fMemoria;
};
