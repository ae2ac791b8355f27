#pragma once
// "Agenda": the pre-orders on a weekly grid (seven days side by side) and a daily grid (half-hour
// slots), the period between "Anterior" and "Próximo", the colour legend, and the actions on the
// selected pre-order from the grids' popup menu. The range, the grids and the actions live in
// TAgendaQmc; every activation reads the pre-orders again.
#include "foundation/screens/BaseTela.h"
#include "qmc/AgendaQmc.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <functional>
#include <memory>

// The deliverer choice the agenda asks before an order goes out: the chosen person's id, or 0 when
// cancelled. Without one installed the "Entregar" dialog is shown; tests install a scripted one.
// Installing returns what was installed.
using TEscolherEntregadorAgenda = std::function<int32_t(QWidget *pai)>;
TEscolherEntregadorAgenda InstalarEntregadorAgenda(TEscolherEntregadorAgenda escolher);

class TfrmAgendaZelm : public TFormTela
{
  Q_OBJECT
public:
  explicit TfrmAgendaZelm(QWidget *parent = nullptr);
  ~TfrmAgendaZelm() override;

  // Null when the program has no database connection.
  TAgendaQmc *Agenda() const { return fAgenda.get(); }

  // Reads the pre-orders again and rebuilds the grids and the period label.
  void FormActivate();

  void actVenderEncomendaExecute() { Acao(TAcaoAgenda::Vender); }
  void actFinalizarEncomendaExecute() { Acao(TAcaoAgenda::Finalizar); }
  void actConferenciaEncomendaExecute() { Acao(TAcaoAgenda::Conferencia); }
  void actEntregarEncomendaExecute() { Acao(TAcaoAgenda::Entregar); }
  void actCancelarItemEncomendaExecute() { Acao(TAcaoAgenda::CancelarItem); }
  void actCancelarEncomendaExecute() { Acao(TAcaoAgenda::CancelarEncomenda); }
  void actReimprimirEncomendaExecute() { Acao(TAcaoAgenda::ReimprimirItem); }
  void btnReImprimirClick();
  void btnAnteriorClick();
  void btnProximoClick();
  void liAgendaSemanalCaptionClick();
  void lgAgendaDiariaCaptionClick();

  QPushButton *btnAnterior;
  QLabel *lLegenda;
  QPushButton *btnProximo;
  QTabWidget *pcAgenda;
  QWidget *liAgendaSemanal;
  QWidget *lgAgendaDiaria;
  QTableView *grdSemanal;
  QTableView *grdDiaria;
  QPushButton *btnReImprimir;
  QPushButton *btnEncomenda;
  QPushButton *btnSair;
  QMenu *pmAgenda;
  QAction *actVenderEncomenda;
  QAction *actFinalizarEncomenda;
  QAction *actConferenciaEncomenda;
  QAction *actEntregarEncomenda;
  QAction *actCancelarItemEncomenda;
  QAction *actCancelarEncomenda;
  QAction *actReimprimirEncomenda;

protected:
  void FormCreate() override;
  void FormShow() override;
  bool FormKeyDown(QKeyEvent *tecla, QWidget *foco) override;

private:
  void Acao(TAcaoAgenda acao);
  TTelasAgenda Telas();
  QTableView *CriarGrade(const QString &nome, QAbstractItemModel *modelo);
  void Navegar(bool proximo);
  // After a rebuild: the period label, the six-line rows and the focus kept on its cell.
  void Mostrar();
  void SeguirSelecao();

  std::unique_ptr<TAgendaQmc> fAgenda;
  TModeloAgendaSemanal fSemanalVazio;
  TModeloAgendaDiaria fDiariaVazia;
  int fLinhaSemanal = 0;
  int fColunaSemanal = 0;
  int fLinhaDiaria = 0;
};
