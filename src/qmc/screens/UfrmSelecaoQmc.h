#pragma once
// "Semeção de Mesa / Cartão": the counter sale's modal choice of an occupied table, card or
// delivery. OK closes the chosen order (without opening another counter sale) and leaves the
// closing's values in fParametros for the caller. A thin view over TSelecaoQmc.
#include "qmc/SelecaoQmc.h"

#include <QDialog>
#include <QPushButton>
#include <QTabWidget>
#include <memory>

class TGradeOcupacao;
namespace ocupacao {
class TModeloLadrilhos;
}

class TfrmSelecaoQmc : public QDialog
{
  Q_OBJECT
public:
  explicit TfrmSelecaoQmc(QWidget *parent = nullptr);
  TfrmSelecaoQmc(const QSqlDatabase &conexao, QWidget *parent);
  ~TfrmSelecaoQmc() override;

  // Shown from the screen registry: on OK the chosen order goes to the counter sale through the
  // installed opener.
  static void Executar(QWidget *pai);

  // The values of the closing that completed; what the caller reads after OK.
  const TParametros &Parametros() const { return fSelecao->Parametros(); }
  selecaoqmc::TSelecaoQmc &Selecao() { return *fSelecao; }

  // Loads the active page (shown, page changed, after a refusal).
  void FormActivate();
  void SelecionarAba(int aba);
  void btnBuscarClick();
  void BtnOkClick();
  int AbaAtiva() const;
  // The current row of the active page; -1 without rows.
  int LinhaAtual() const;
  void SetLinhaAtual(int linha);

  bool bInserirRegistros = false;

  QTabWidget *PageControl1;
  QWidget *tsMesas;
  QWidget *tsCartoes;
  QWidget *tsDeliverys;
  TGradeOcupacao *dbcgMesas;
  TGradeOcupacao *dbcgCartoes;
  TGradeOcupacao *dbcgDeliverys;
  QPushButton *btnBuscar;
  QPushButton *BtnOk;
  QPushButton *btnSair;

protected:
  void showEvent(QShowEvent *e) override;
  void resizeEvent(QResizeEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;
  bool eventFilter(QObject *o, QEvent *e) override;

private:
  void Criar();
  void Mostrar(int aba);
  void AjustarGrades();
  bool Tecla(QKeyEvent *e);
  template <class F>
  void Proteger(F &&f);

  std::unique_ptr<selecaoqmc::TSelecaoQmc> fSelecao;
  TGradeOcupacao *fGrades[3] = {nullptr, nullptr, nullptr};
  ocupacao::TModeloLadrilhos *fModelos[3] = {nullptr, nullptr, nullptr};
  QWidget *fAbas[3] = {nullptr, nullptr, nullptr};
  bool fMudandoAba = false;
};
