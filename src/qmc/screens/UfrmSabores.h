#pragma once
// "Sabores": the slices of the chosen size shared out over its flavours, checked as each row is
// posted, with the summary and the price; OK returns the chosen flavours and the pizza price.
#include "qmc/PizzaQmc.h"

#include <QDialog>
#include <QSqlDatabase>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

class TfrmSabores : public QDialog
{
  Q_OBJECT
public:
  TfrmSabores(QWidget *parent, const QSqlDatabase &conexao);
  ~TfrmSabores() override;
  // Loads the flavours of the size; EParamError for a size without id.
  void Execute(const uDtoTamanho::TTamanhoDto &tamanho);
  // After OK: the chosen flavours (taken over by the caller) and the pizza's price.
  std::unique_ptr<TListaSaboresDto> SaboresSelecionados() { return std::move(fSelecionados); }
  Currency ValorPizza() const { return fValorPizza; }
  pizzaqmc::TDistribuicaoSabores *Distribuicao() const { return fDistribuicao.get(); }

  QLabel *lblTitulo;
  QTableWidget *DBGridEx1;
  QPlainTextEdit *mResumo;
  QPushButton *BtnOk;
  QPushButton *BtnCancel;
  QPushButton *btnBuscar;

protected:
  void keyPressEvent(QKeyEvent *e) override;

private:
  void Postar(int linha);
  void Buscar();
  void btnOkClick();

  QSqlDatabase fConexao;
  std::unique_ptr<pizzaqmc::TDistribuicaoSabores> fDistribuicao;
  std::unique_ptr<TListaSaboresDto> fSelecionados;
  Currency fValorPizza;
  bool bPreenchendo = false;
};
