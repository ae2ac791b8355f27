#pragma once
// The occupation map: every table, card and delivery order as a tile on three tabs, the detail of
// the chosen order beside the tiles, and the actions on them (their work is done by the order
// dialogs and business objects; here they exist with their captions, rights and enabling rules).
#include "foundation/screens/BaseTela.h"
#include "qmc/AcoesQmc.h"
#include "qmc/EntregaDelivery.h"
#include "qmc/MapaOcupacao.h"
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

// A button that shows an action: its caption, enabled state and visibility follow the action, and a
// click triggers it. The action can be swapped (the delivery buttons of a web order).
class TBotaoAcaoOcupacao : public QToolButton
{
  Q_OBJECT
public:
  TBotaoAcaoOcupacao(const QString &nome, QAction *acao, QWidget *parent);
  QAction *Acao() const { return fAcao; }
  void SetAcao(QAction *acao);

private:
  void Seguir();
  QPointer<QAction> fAcao;
  QMetaObject::Connection fLigacao;
};

// A popup item with its own caption that runs an action and follows its enabled state and
// visibility.
class TItemMenuOcupacao : public QAction
{
  Q_OBJECT
public:
  TItemMenuOcupacao(const QString &legenda, QAction *acao, QObject *parent);
  QAction *Alvo() const { return fAlvo; }
  void SetAlvo(QAction *acao);

private:
  void Seguir();
  QPointer<QAction> fAlvo;
  QMetaObject::Connection fLigacao;
};

// The tile grid of one tab: tiles in a grid that fills the panel; a right click makes the tile
// under the pointer current before its popup opens with the first item highlighted.
class TGradeOcupacao : public QListView
{
  Q_OBJECT
public:
  explicit TGradeOcupacao(QWidget *parent);
  QMenu *Menu = nullptr;
  std::function<void()> AoClicarDireito;
  std::function<void()> AoSoltarSeta;
  // Opens the popup at the current tile (Enter).
  void AbrirMenu(const QPoint &global);
  QPoint PosicaoMenu() const;

protected:
  void contextMenuEvent(QContextMenuEvent *e) override;
  void keyReleaseEvent(QKeyEvent *e) override;
  // No jump to a tile by typing its text: the letters have their own meaning on the map.
  void keyboardSearch(const QString &) override {}
};

// Paints one tile: the state picture, the code in a 16-pixel font, the value, and the attached
// codes (tables, cards) or the time and the customer (deliveries).
class TDelegadoOcupacao : public QStyledItemDelegate
{
  Q_OBJECT
public:
  TDelegadoOcupacao(const QList<QImage> &imagens, ocupacao::TModeloLadrilhos *modelo, QSortFilterProxyModel *filtro,
                    QListView *grade, bool delivery, QObject *parent);
  void paint(QPainter *p, const QStyleOptionViewItem &opcao, const QModelIndex &index) const override;
  QSize sizeHint(const QStyleOptionViewItem &opcao, const QModelIndex &index) const override;

private:
  const QList<QImage> &fImagens;
  ocupacao::TModeloLadrilhos *fModelo;
  QSortFilterProxyModel *fFiltro;
  QListView *fGrade;
  bool fDelivery;
};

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
  // (UfrmOcupacaoAcoes.cpp); each runs its checks first.
  void actVenderMesaExecute() { AcaoMesaCartao(acoesqmc::TAcaoQmc::Vender, 0); }
  void actVenderCartaoExecute() { AcaoMesaCartao(acoesqmc::TAcaoQmc::Vender, 1); }
  void actPreviaMesaExecute() { AcaoMesaCartao(acoesqmc::TAcaoQmc::Previa, 0); }
  void actPreviaCartaoExecute() { AcaoMesaCartao(acoesqmc::TAcaoQmc::Previa, 1); }
  void actConferenciaMesaExecute() { AcaoMesaCartao(acoesqmc::TAcaoQmc::Conferencia, 0); }
  void actConferenciaCartaoExecute() { AcaoMesaCartao(acoesqmc::TAcaoQmc::Conferencia, 1); }
  void actFinalizarMesaExecute() { AcaoMesaCartao(acoesqmc::TAcaoQmc::Finalizar, 0); }
  void actFinalizarCartaoExecute() { AcaoMesaCartao(acoesqmc::TAcaoQmc::Finalizar, 1); }
  void actReimprimirMesaExecute() { AcaoMesaCartao(acoesqmc::TAcaoQmc::Reimprimir, 0); }
  void actReimprimirCartaoExecute() { AcaoMesaCartao(acoesqmc::TAcaoQmc::Reimprimir, 1); }
  void actTransferirMesaExecute() { AcaoMesaCartao(acoesqmc::TAcaoQmc::Transferir, 0); }
  void actTransferirCartaoExecute() { AcaoMesaCartao(acoesqmc::TAcaoQmc::Transferir, 1); }
  void actAnexarSepararMesaExecute() { AcaoMesaCartao(acoesqmc::TAcaoQmc::AnexarSeparar, 0); }
  void actAnexarSepararCartaoExecute() { AcaoMesaCartao(acoesqmc::TAcaoQmc::AnexarSeparar, 1); }
  void actCancelarItemMesaExecute() { AcaoMesaCartao(acoesqmc::TAcaoQmc::CancelarItem, 0); }
  void actCancelarItemCartaoExecute() { AcaoMesaCartao(acoesqmc::TAcaoQmc::CancelarItem, 1); }
  void actCancelarMesaExecute() { AcaoMesaCartao(acoesqmc::TAcaoQmc::Cancelar, 0); }
  void actCancelarCartaoExecute() { AcaoMesaCartao(acoesqmc::TAcaoQmc::Cancelar, 1); }
  void actSelecionarClienteMesaExecute() { AcaoMesaCartao(acoesqmc::TAcaoQmc::SelecionarCliente, 0); }
  void actSelecionarClienteCartaoExecute() { AcaoMesaCartao(acoesqmc::TAcaoQmc::SelecionarCliente, 1); }
  void actSelecionarClienteDeliveryExecute() { AcaoMesaCartao(acoesqmc::TAcaoQmc::SelecionarCliente, 2); }
  void actSelecionarGarcomMesaExecute() { AcaoMesaCartao(acoesqmc::TAcaoQmc::SelecionarGarcom, 0); }
  void actSelecionarGarcomCartaoExecute() { AcaoMesaCartao(acoesqmc::TAcaoQmc::SelecionarGarcom, 1); }
  void actSelecionarGarcomDeliveryExecute() { AcaoMesaCartao(acoesqmc::TAcaoQmc::SelecionarGarcom, 2); }

  // The delivery actions (UfrmOcupacaoAcoes.cpp): their checks first, then the dialog or the
  // operation, the commit and the reload.
  void actVenderDeliveryExecute() { AcaoDelivery(entregadelivery::TAcaoDelivery::Vender); }
  void actPreviaDeliveryExecute() { AcaoDelivery(entregadelivery::TAcaoDelivery::Previa); }
  void actConferenciaDeliveryExecute() { AcaoDelivery(entregadelivery::TAcaoDelivery::Conferencia); }
  void actFinalizarDeliveryExecute() { AcaoDelivery(entregadelivery::TAcaoDelivery::Finalizar); }
  void actReimprimirDeliveryExecute() { AcaoDelivery(entregadelivery::TAcaoDelivery::Reimprimir); }
  void actTransferirDeliveryExecute() { AcaoDelivery(entregadelivery::TAcaoDelivery::Transferir); }
  void actCancelarItemDeliveryExecute() { AcaoDelivery(entregadelivery::TAcaoDelivery::CancelarItem); }
  void actCancelarDeliveryExecute() { AcaoDelivery(entregadelivery::TAcaoDelivery::Cancelar); }
  void actAprovarDeliveryExecute() { AcaoDelivery(entregadelivery::TAcaoDelivery::Aprovar); }
  void actRejeitarDeliveryExecute() { AcaoDelivery(entregadelivery::TAcaoDelivery::Rejeitar); }
  void actEntregarDeliveryExecute() { AcaoDelivery(entregadelivery::TAcaoDelivery::Entregar); }
  // "Fechar Deliverys": the closing screen with the delivery list, loaded first when the tab
  // was never shown.
  void btnFecharDeliveryClick();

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

  // Detail panel of the tables and cards (the same controls, each tab its own).
  struct TDetalheMesa
  {
    QLabel *lCodigo, *lGarcom, *lCliente, *lCel, *lAbertura;
    QLabel *lSubTotal, *lTaxaServico, *lDesconto, *lPgtoPar, *l1Pessoa;
    QPlainTextEdit *memo;
  };
  TDetalheMesa DetalheMesas;
  TDetalheMesa DetalheCartoes;
  struct TDetalheDelivery
  {
    QLabel *lDelivery, *lGarcom, *lCliente, *lRota, *lEndereco, *lTelefone, *lEntregador, *lTipoDeliveryWeb, *lObs,
        *lAbertura;
    QLabel *lleSubTotal, *lleDesconto, *lleTaxaEntrega, *lleTotal;
    QWidget *liGarcom, *lgDados, *liEntregador, *liTipoDeliveryWeb, *liObs, *lgSubTotal, *liTaxaEntrega;
    QPlainTextEdit *memo;
  };
  TDetalheDelivery DetalheDelivery;

  // The actions, by component name ("actVenderMesa").
  QAction *Acao(const QString &nome) const;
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
  QWidget *CriarDetalheMesa(TDetalheMesa &d, const QString &sufixo, const QString &rotulo);
  QWidget *CriarDetalheDelivery();
  void CriarAcoes();
  QMenu *CriarMenu(const QString &nome, const QString &sufixo, const QString &categoria);
  void Carregar(int aba);
  void MostrarMesaCartao(int aba);
  // The detail panels drawn from an order.
  void PreencherMesaCartao(int aba, const TQmcDto &q);
  void PreencherDelivery(const TQmcDto &q, bool temLinha);
  void AjustarGrades();
  void AcoesDeliveryAtual();
  void ConferenciaMesaAtual(int aba);
  int LinhaAtual(int aba) const;
  int AbaAtiva() const;
  void Primeira(int aba);
  void AtualizarSeMudou();
  void TabMudou();
  // UfrmOcupacaoAcoes.cpp: the actions bound to their handlers, one handler for all of them, the
  // register check and the release password.
  void LigarAcoesMesaCartao();
  void AcaoMesaCartao(acoesqmc::TAcaoQmc acao, int aba);
  void ExecutarAcao(acoesqmc::TAcaoQmc acao, int aba, const std::shared_ptr<TQmcDto> &qmc);
  bool CaixaAberto(int operador);
  void SelecionarPessoa(bool garcom, int aba, TQmcDto &qmc);
  void CancelarQmc(int aba, TQmcDto &qmc);
  void FinalizarQmc(TQmcDto &qmc);
  void AcaoDelivery(entregadelivery::TAcaoDelivery acao);
  void ExecutarAcaoDelivery(entregadelivery::TAcaoDelivery acao, const std::shared_ptr<TQmcDto> &qmc);
  // The deliverer dialog, then the order sent out, committed and the map reloaded; sets
  // bEntregaRealizada.
  void EntregarDelivery(const std::shared_ptr<TQmcDto> &qmc);

  QSqlDatabase fConexao;
  std::unique_ptr<ocupacao::TModeloOcupacao> fMapa;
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
