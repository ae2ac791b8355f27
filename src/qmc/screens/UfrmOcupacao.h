#pragma once
// The occupation map: every table, card and delivery order as a tile on three tabs, the detail of
// the chosen order beside the tiles, and the actions on them (their work is done by the order
// dialogs and business objects; here they exist with their captions, rights and enabling rules).
#include "foundation/screens/BaseTela.h"
#include "qmc/AcoesQmc.h"
#include "qmc/EntregaDelivery.h"
#include "qmc/MapaOcupacao.h"
#include "qmc/screens/ControlesOcupacao.h"
#include "qmc/screens/PaineisOcupacao.h"
#include "qmc/screens/UfrmOcupacaoAcoes.h"
#include "qmc/ModeloOcupacao.h"

#include <QAction>
#include <QButtonGroup>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

class TfrmOcupacao : public TFormTela
{
  Q_OBJECT
public:
  explicit TfrmOcupacao(QWidget *parent = nullptr);
  ~TfrmOcupacao() override;

  // The map's state and operations, which this screen draws.
  ocupacao::TModeloOcupacao &Mapa() { return *fMapa; }
  // The lists, for the actions that take an order from them.
  ocupacao::TCarregadorOcupacao &Carregador() { return fMapa->Carregador(); }
  // The order the detail shows on the active tab (the list entry); null before any detail.
  std::shared_ptr<TQmcDto> QmcAtual() const { return fMapa->QmcAtual(); }
  // The tile row of the active tab's current tile; null when the tab shows no tile.
  const ocupacao::TLadrilho *LadrilhoAtual() const;
  ocupacao::TModeloLadrilhos *Modelo(int aba) const { return fMapa->Modelo(aba); }
  ocupacao::TFiltroLadrilhos *Filtro(int aba) const { return fMapa->Filtro(aba); }
  TGradeOcupacao *Grade(int aba) const { return fGrades[aba]; }

  bool bInserirRegistros = false;
  bool bAtualizarQmc = false;
  bool bEntregaRealizada = false;
  int indice = 0;
  ocupacao::TAcessoDelivery AcessoDelivery;
  int TipoDelivery = 2;

  // Reload of the active tab (activation, F5, tab change, after an action).
  void FormActivate();
  void SelecionarAba(int i);
  void Buscar();
  // The delivery kind buttons (tag 0 to 3).
  void sbComerAquiClick(int tag);
  // Detail of the current tile of each tab.
  void dbcgMesasClick();
  void dbcgCartoesClick();
  void dbcgDeliverysClick();
  void timerResumoTimer();
  // Each tick marks the chosen order for a reload and brings the active tab up to date when its
  // tiles changed in the database (orders of the terminals and of other stations).
  void timerInatividadeTimer();

  // The actions of the tables and cards, and the customer and waiter choice of every tab
  // (TAcoesOcupacao); each runs its checks first.
  void actVenderMesaExecute() { fOperacoes->AcaoMesaCartao(acoesqmc::TAcaoQmc::Vender, 0); }
  void actVenderCartaoExecute() { fOperacoes->AcaoMesaCartao(acoesqmc::TAcaoQmc::Vender, 1); }
  void actPreviaMesaExecute() { fOperacoes->AcaoMesaCartao(acoesqmc::TAcaoQmc::Previa, 0); }
  void actPreviaCartaoExecute() { fOperacoes->AcaoMesaCartao(acoesqmc::TAcaoQmc::Previa, 1); }
  void actConferenciaMesaExecute() { fOperacoes->AcaoMesaCartao(acoesqmc::TAcaoQmc::Conferencia, 0); }
  void actConferenciaCartaoExecute() { fOperacoes->AcaoMesaCartao(acoesqmc::TAcaoQmc::Conferencia, 1); }
  void actFinalizarMesaExecute() { fOperacoes->AcaoMesaCartao(acoesqmc::TAcaoQmc::Finalizar, 0); }
  void actFinalizarCartaoExecute() { fOperacoes->AcaoMesaCartao(acoesqmc::TAcaoQmc::Finalizar, 1); }
  void actReimprimirMesaExecute() { fOperacoes->AcaoMesaCartao(acoesqmc::TAcaoQmc::Reimprimir, 0); }
  void actReimprimirCartaoExecute() { fOperacoes->AcaoMesaCartao(acoesqmc::TAcaoQmc::Reimprimir, 1); }
  void actTransferirMesaExecute() { fOperacoes->AcaoMesaCartao(acoesqmc::TAcaoQmc::Transferir, 0); }
  void actTransferirCartaoExecute() { fOperacoes->AcaoMesaCartao(acoesqmc::TAcaoQmc::Transferir, 1); }
  void actAnexarSepararMesaExecute() { fOperacoes->AcaoMesaCartao(acoesqmc::TAcaoQmc::AnexarSeparar, 0); }
  void actAnexarSepararCartaoExecute() { fOperacoes->AcaoMesaCartao(acoesqmc::TAcaoQmc::AnexarSeparar, 1); }
  void actCancelarItemMesaExecute() { fOperacoes->AcaoMesaCartao(acoesqmc::TAcaoQmc::CancelarItem, 0); }
  void actCancelarItemCartaoExecute() { fOperacoes->AcaoMesaCartao(acoesqmc::TAcaoQmc::CancelarItem, 1); }
  void actCancelarMesaExecute() { fOperacoes->AcaoMesaCartao(acoesqmc::TAcaoQmc::Cancelar, 0); }
  void actCancelarCartaoExecute() { fOperacoes->AcaoMesaCartao(acoesqmc::TAcaoQmc::Cancelar, 1); }
  void actSelecionarClienteMesaExecute() { fOperacoes->AcaoMesaCartao(acoesqmc::TAcaoQmc::SelecionarCliente, 0); }
  void actSelecionarClienteCartaoExecute() { fOperacoes->AcaoMesaCartao(acoesqmc::TAcaoQmc::SelecionarCliente, 1); }
  void actSelecionarClienteDeliveryExecute() { fOperacoes->AcaoMesaCartao(acoesqmc::TAcaoQmc::SelecionarCliente, 2); }
  void actSelecionarGarcomMesaExecute() { fOperacoes->AcaoMesaCartao(acoesqmc::TAcaoQmc::SelecionarGarcom, 0); }
  void actSelecionarGarcomCartaoExecute() { fOperacoes->AcaoMesaCartao(acoesqmc::TAcaoQmc::SelecionarGarcom, 1); }
  void actSelecionarGarcomDeliveryExecute() { fOperacoes->AcaoMesaCartao(acoesqmc::TAcaoQmc::SelecionarGarcom, 2); }

  // The delivery actions (TAcoesOcupacao): their checks first, then the dialog or the operation,
  // the commit and the reload.
  void actVenderDeliveryExecute() { fOperacoes->AcaoDelivery(entregadelivery::TAcaoDelivery::Vender); }
  void actPreviaDeliveryExecute() { fOperacoes->AcaoDelivery(entregadelivery::TAcaoDelivery::Previa); }
  void actConferenciaDeliveryExecute() { fOperacoes->AcaoDelivery(entregadelivery::TAcaoDelivery::Conferencia); }
  void actFinalizarDeliveryExecute() { fOperacoes->AcaoDelivery(entregadelivery::TAcaoDelivery::Finalizar); }
  void actReimprimirDeliveryExecute() { fOperacoes->AcaoDelivery(entregadelivery::TAcaoDelivery::Reimprimir); }
  void actTransferirDeliveryExecute() { fOperacoes->AcaoDelivery(entregadelivery::TAcaoDelivery::Transferir); }
  void actCancelarItemDeliveryExecute() { fOperacoes->AcaoDelivery(entregadelivery::TAcaoDelivery::CancelarItem); }
  void actCancelarDeliveryExecute() { fOperacoes->AcaoDelivery(entregadelivery::TAcaoDelivery::Cancelar); }
  void actAprovarDeliveryExecute() { fOperacoes->AcaoDelivery(entregadelivery::TAcaoDelivery::Aprovar); }
  void actRejeitarDeliveryExecute() { fOperacoes->AcaoDelivery(entregadelivery::TAcaoDelivery::Rejeitar); }
  void actEntregarDeliveryExecute() { fOperacoes->AcaoDelivery(entregadelivery::TAcaoDelivery::Entregar); }
  // "Fechar Deliverys": the closing screen with the delivery list, loaded first when the tab
  // was never shown.
  void btnFecharDeliveryClick() { fOperacoes->FecharDeliverys(); }

  QTabWidget *PageControl1;
  QWidget *tsMesas;
  QWidget *tsCartoes;
  QWidget *tsDeliverys;
  TGradeOcupacao *dbcgMesas;
  TGradeOcupacao *dbcgCartoes;
  TGradeOcupacao *dbcgDeliverys;
  QMenu *pmMesas;
  QMenu *pmCartao;
  QMenu *pmDeliverys;
  QToolButton *sbComerAqui;
  QToolButton *sbParaLevar;
  QToolButton *sbEntregar;
  QToolButton *sbPedidoWeb;
  QButtonGroup *grupoTipoDelivery;
  QPushButton *btnFecharDelivery;
  QPushButton *btnMensagem;
  QPushButton *btnLocalizar;
  QPushButton *btnBuscar;
  QPushButton *btnSair;
  QTimer *timerResumo;
  QTimer *timerInatividade;

  // Detail panels of the tables and cards (the same controls, each tab its own) and of the
  // deliveries.
  TDetalheMesaOcupacao DetalheMesas;
  TDetalheMesaOcupacao DetalheCartoes;
  TDetalheDeliveryOcupacao DetalheDelivery;

  // The actions, by component name ("actVenderMesa").
  QAction *Acao(const QString &nome) const;

  // What the actions draw after their work: the row of the tab's current tile (-1: none), the
  // detail of the current tile, and the detail panels drawn from an order.
  int LinhaAtual(int aba) const;
  void MostrarMesaCartao(int aba);
  void PreencherMesaCartao(int aba, const TQmcDto &q);
  void PreencherDelivery(const TQmcDto &q, bool temLinha);
  // Popup items of the deliveries in menu order (separators included).
  QList<QAction *> ItensDeliverys() const { return pmDeliverys->actions(); }

protected:
  void FormCreate() override;
  void FormShow() override;
  bool FormKeyDown(QKeyEvent *tecla, QWidget *foco) override;
  void FormClose() override;
  void resizeEvent(QResizeEvent *e) override;
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  QWidget *CriarAba(int aba, const QString &sufixo);
  void CriarAcoes();
  QMenu *CriarMenu(const QString &nome, const QString &sufixo, const QString &categoria);
  void Carregar(int aba);
  void AjustarGrades();
  void AcoesDeliveryAtual();
  void ConferenciaMesaAtual(int aba);
  int AbaAtiva() const;
  void Primeira(int aba);
  void AtualizarSeMudou();
  void TabMudou();

  QSqlDatabase fConexao;
  std::unique_ptr<ocupacao::TModeloOcupacao> fMapa;
  std::unique_ptr<TAcoesOcupacao> fOperacoes;
  TGradeOcupacao *fGrades[3];
  QHash<QString, QAction *> fAcoes;
  QHash<QString, TItemMenuOcupacao *> fItens;
  QHash<QString, TBotaoAcaoOcupacao *> fBotoes;
  QAction *fSeparadorEntregar = nullptr;
  bool fCarregando = false;
  bool fRecarregarDepois = false;
  // The tile the timer's reload goes back to (empty: the first one).
  QString fManterCodigo;
};
