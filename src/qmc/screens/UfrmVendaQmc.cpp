/*
 * Runs the entry window of an order: it copies what the operator types into fModelo, which holds
 * the entry state, the lines and the totals, and paints the widgets back from it. Execute opens an
 * order and adapts the window to its type. After that eventFilter turns Enter into the next step,
 * from waiter and customer to product, quantity and the Add button, and btnVenderClick finishes
 * the order. The Mostrar methods read fModelo without a check, so their callers test it first; it
 * stays null when there is no open connection.
 */
#include "qmc/screens/UfrmVendaQmc.h"

#include "core/Calculo.h"
#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "foundation/Imagens.h"
#include "core/Numeros.h"
#include "core/Texto.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "platform/db/Transacao.h"
#include "platform/ui/ControlesEx.h"
#include "platform/ui/MDI.h"
#include "data/qmc/DtoItem.h"
#include "data/qmc/DtoQmc.h"
#include "qmc/GerencialQmc.h"
#include "qmc/AcessoTelasQmc.h"
#include "qmc/screens/EditVendaQmc.h"
#include "qmc/screens/UfrmOpcionais.h"
#include "qmc/screens/UfrmSabores.h"
#include "qmc/screens/UfrmTamanhos.h"
#include "stock/DtoProduto.h"
#include "stock/DtoTamanho.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using pagamentoqmc::TCampoAjuste;
using vendaqmc::TTipoCliente;

namespace {

// A failure of the factory becomes a default QSqlDatabase, which is not open. The constructor can
// then still build the window and simply goes without a model.
QSqlDatabase ConexaoVendaQmc()
{
  try {
    return TConnectionFactory::GetInstance();
  } catch (const std::exception &) {
    return QSqlDatabase();
  }
}


// Changes the colour only; MostrarEntrada enables or disables the widget separately, with the same
// flag.
void PintarVendaQmc(QWidget *w, bool editavel)
{
  QPalette p = w->palette();
  p.setColor(QPalette::Base, editavel ? QColor(Qt::white) : TEditEx::CorSomenteLeituraPadrao());
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

// Returns its argument, so a widget can be created, named and assigned in one expression. The
// names matter at run time: Execute finds labels by them.
template <typename T> T *NomearQmc(T *w, const QString &nome)
{
  w->setObjectName(nome);
  return w;
}

} // namespace

// Returns a reference to a static function object, so assigning to it replaces how dialogs are run
// for every instance of the window. AdicionarPizza runs its size, flavour and options dialogs
// through it and looks only at the returned result code.
std::function<int(QDialog *)> &TfrmVendaQmc::ExibirModal()
{
  static std::function<int(QDialog *)> exibir = [](QDialog *d) { return d->exec(); };
  return exibir;
}

// Replaceable in the same way as ExibirModal. The result is the chosen row as field name and
// value, or nullopt when the operator gives up; callers read it by names such as "ID" and "Nome".
std::function<std::optional<QVariantMap>(QWidget *, const vendaqmc::TConsultaLista &, const QString &)> &
TfrmVendaQmc::EscolherNaLista()
{
  static std::function<std::optional<QVariantMap>(QWidget *, const vendaqmc::TConsultaLista &, const QString &)> escolher =
      [](QWidget *pai, const vendaqmc::TConsultaLista &l, const QString &filtro) -> std::optional<QVariantMap> {
    TlstAuxiliar lista(pai, ConexaoVendaQmc());
    lista.setWindowTitle(l.Titulo);
    lista.zrqAuxiliar->SetSQL(l.Sql);
    for (auto it = l.Parametros.cbegin(); it != l.Parametros.cend(); ++it)
      lista.zrqAuxiliar->SetParam(it.key(), it.value());
    for (const QString &c : l.Ocultar)
      lista.SetOcultarCampo(c);
    if (!filtro.isEmpty())
      lista.SetFiltro(filtro, false);
    std::optional<QVariantMap> r;
    // Acceptance alone is not enough: a query that is closed or has no rows has no current row to
    // copy, and ends like a cancel.
    if (lista.exec() == QDialog::Accepted && lista.zrqAuxiliar->Active() && !lista.zrqAuxiliar->IsEmpty()) {
      // The row is copied into a map while the query is still open, since both the query and the
      // dialog are gone when the caller uses it.
      QVariantMap linha;
      for (int i = 0; i < lista.zrqAuxiliar->FieldCount(); ++i)
        linha.insert(lista.zrqAuxiliar->Fields(i).FieldName(), lista.zrqAuxiliar->Fields(i).Value());
      r = linha;
    }
    lista.zrqAuxiliar->Close();
    return r;
  };
  return escolher;
}

// The widgets are built first because DefinirModelo already writes to rgFoco. Each failure below
// is reported and the window still opens, if need be without a model.
TfrmVendaQmc::TfrmVendaQmc(QWidget *parent) : QWidget(parent), fConexao(ConexaoVendaQmc())
{
  setObjectName(u"frmVendaQmc"_s);
  setWindowTitle(u"Venda QMC"_s);
  Criar();
  // When BalancaEstacao throws, this stays null and the model is created with the null pointer, so
  // a scale problem does not prevent selling.
  std::unique_ptr<vendaqmc::IBalancaQmc> balanca;
  try {
    balanca = vendaqmc::BalancaEstacao();
  } catch (const std::exception &e) {
    Refusar(ExceptionMessage(e), MB_ICONINFORMATION);
  }
  if (fConexao.isOpen()) {
    try {
      DefinirModelo(std::make_unique<vendaqmc::TLancamentoQmc>(fConexao, windowTitle(),
                                                               vendaqmc::CatalogoEstoque(fConexao), std::move(balanca)));
    } catch (const std::exception &e) {
      Refusar(ExceptionMessage(e), MB_ICONINFORMATION);
    }
  }
  // Hidden until MostrarEntrada shows it according to the model's BalancaVisivel.
  liBalanca->hide();
}

TfrmVendaQmc::~TfrmVendaQmc() = default;

// Takes ownership of the model and replaces the previous one. Null is allowed and leaves a window
// whose handlers return early.
void TfrmVendaQmc::DefinirModelo(std::unique_ptr<vendaqmc::TLancamentoQmc> modelo)
{
  fModelo = std::move(modelo);
  if (!fModelo)
    return;
  rgFoco->SetItemIndex(fModelo->Foco);
  // Repaints the entry boxes from the model when it signals a scale reading. The captured window
  // owns the model that holds this callback.
  fModelo->AoLerBalanca = [this] { MostrarEntrada(); };
}

// Runs once, from the constructor, before there is a model. That is why the handlers connected
// here test fModelo when they fire instead of capturing the model.
void TfrmVendaQmc::Criar()
{
  // With leitura the box is read-only and also refuses the focus, so Tab passes over it.
  auto caixa = [this](const QString &nome, bool leitura = false) {
    auto *e = NomearQmc(new TEditEx(this), nome);
    if (leitura) {
      e->SetReadOnlyEx(true);
      e->setFocusPolicy(Qt::NoFocus);
    }
    return e;
  };
  // Builds the number boxes. The model decides which characters they take, and without a model
  // they take all. Leaving the box reaches CampoSaiu through editingFinished, while Enter reaches
  // it through eventFilter.
  auto valor = [this](const QString &nome) {
    auto *e = NomearQmc(new TEditFiltroQmc(this), nome);
    e->setAlignment(Qt::AlignRight);
    e->Filtro = [this](QChar c) { return !fModelo || fModelo->CaractereAceito(false, c); };
    e->installEventFilter(this);
    connect(e, &QLineEdit::editingFinished, this, [this, e] { CampoSaiu(e); });
    return e;
  };
  auto botao = [this](const QString &texto, const QString &nome) {
    auto *b = NomearQmc(new QPushButton(texto, this), nome);
    // Enter presses the button that has the focus, as Space does: the entry boxes' Enter leads here.
    b->setAutoDefault(true);
    return b;
  };

  lblQmc = new QLabel(u"QMC"_s, this);
  edtQmc = caixa(u"edtQmc"_s, true);
  lblGarcom = new QLabel(u"Garçom"_s, this);
  edtGarcom = NomearQmc(new TEditFiltroQmc(this), u"edtGarcom"_s);
  edtGarcom->Filtro = [](QChar c) { return c.isDigit() || c == u'\b'; };
  edtGarcom->installEventFilter(this);
  btnGarcom = botao(u"..."_s, u"btnGarcom"_s);
  edtCliente = caixa(u"edtCliente"_s);
  edtCliente->installEventFilter(this);
  btnCliente = botao(u"..."_s, u"btnCliente"_s);
  btnCliente->setToolTip(u"Selecionar Cliente"_s);
  btnNovoCliente = botao(u"Novo"_s, u"btnNovoCliente"_s);

  gbDelivery = NomearQmc(new QGroupBox(this), u"gbDelivery"_s);
  edtRota = NomearQmc(new TEditFiltroQmc(gbDelivery), u"edtRota"_s);
  edtRota->Filtro = [](QChar c) { return c.isDigit() || c == u'\b'; };
  edtRota->installEventFilter(this);
  btnRota = botao(u"..."_s, u"btnRota"_s);
  edtTelefone = caixa(u"edtTelefone"_s);
  edtTelefone->setMaxLength(13);
  edtCelular = caixa(u"edtCelular"_s);
  edtCelular->setMaxLength(13);
  edtBairro = caixa(u"edtBairro"_s);
  edtBairro->setMaxLength(30);
  edtLogradouro = caixa(u"edtLogradouro"_s);
  edtLogradouro->setMaxLength(40);
  edtNumero = caixa(u"edtNumero"_s);
  edtNumero->setMaxLength(5);
  edtComplemento = caixa(u"edtComplemento"_s);
  edtComplemento->setMaxLength(100);
  btnSalvarAlterar = botao(u"Alterar"_s, u"btnSalvarAlterar"_s);
  auto *gd = new QGridLayout(gbDelivery);
  // Puts the label in coluna and the widget in coluna + 1, so callers advance two columns at a
  // time: "Celular" with column 4 has its box in column 5.
  auto rotulo = [&](const QString &t, QWidget *w, int linha, int coluna) {
    gd->addWidget(new QLabel(t, gbDelivery), linha, coluna);
    gd->addWidget(w, linha, coluna + 1);
  };
  // Box and button share one grid cell through this layout, which is why the route does not go
  // through rotulo.
  auto *rota = new QHBoxLayout;
  rota->addWidget(edtRota);
  rota->addWidget(btnRota);
  gd->addWidget(new QLabel(u"Rota"_s, gbDelivery), 0, 0);
  gd->addLayout(rota, 0, 1);
  rotulo(u"Telefone"_s, edtTelefone, 0, 2);
  rotulo(u"Celular"_s, edtCelular, 0, 4);
  rotulo(u"Bairro"_s, edtBairro, 1, 0);
  rotulo(u"Logradouro"_s, edtLogradouro, 1, 2);
  rotulo(u"Numero"_s, edtNumero, 1, 4);
  rotulo(u"Complemento"_s, edtComplemento, 2, 0);
  gd->addWidget(btnSalvarAlterar, 2, 5);

  liData = new QWidget(this);
  edtData = NomearQmc(new QDateEdit(liData), u"edtData"_s);
  edtData->setCalendarPopup(true);
  edtData->setDisplayFormat(u"dd/MM/yyyy"_s);
  edtHora = NomearQmc(new QTimeEdit(liData), u"edtHora"_s);
  edtHora->setDisplayFormat(u"HH:mm"_s);
  auto *ld = new QHBoxLayout(liData);
  ld->setContentsMargins(0, 0, 0, 0);
  ld->addWidget(new QLabel(u"Data"_s, liData));
  ld->addWidget(edtData);
  ld->addWidget(new QLabel(u"Hora"_s, liData));
  ld->addWidget(edtHora);

  edtProduto = caixa(u"edtProduto"_s);
  edtProduto->installEventFilter(this);
  btnProduto = botao(u"..."_s, u"btnProduto"_s);
  edtUnid = caixa(u"edtUnid"_s, true);
  edtQtde = valor(u"edtQtde"_s);
  edtpAcrescimo = valor(u"edtpAcrescimo"_s);
  edtpDesconto = valor(u"edtpDesconto"_s);
  edtValUn = caixa(u"edtValUn"_s, true);
  edtValUn->setAlignment(Qt::AlignRight);
  edtTotal = valor(u"edtTotal"_s);
  // Replaces the filter that valor installed, so the total box does not ask the model which
  // characters it takes.
  edtTotal->Filtro = CaractereValorQmc;
  edtvAcrescimo = valor(u"edtvAcrescimo"_s);
  edtvDesconto = valor(u"edtvDesconto"_s);
  cbVinculo = NomearQmc(new QComboBox(this), u"cbVinculo"_s);
  mObs = NomearQmc(new QPlainTextEdit(this), u"mObs"_s);
  mObs->setMaximumHeight(48);
  rgFoco = NomearQmc(new TRadioGroupEx(this), u"rgFoco"_s);
  rgFoco->setTitle(u"Tipo de foco"_s);
  rgFoco->AddItem(u"Fixo em Qtde"_s);
  rgFoco->AddItem(u"Dinâmico"_s);
  // Only a starting value: DefinirModelo selects the model's own Foco later.
  rgFoco->SetItemIndex(0);
  connect(rgFoco, &TRadioGroupEx::Change, this, [this] {
    if (fModelo)
      fModelo->Foco = rgFoco->ItemIndex();
  });
  clbOpcionais = NomearQmc(new TCheckListBoxEx(this), u"clbOpcionais"_s);
  clbOpcionais->setMaximumHeight(90);
  clbOpcionais->installEventFilter(this);
  // A tick by the operator goes to the model by row number, so the list must keep the order of
  // NomesOpcionais(). Only the unit value and the total are read back; the other entry boxes are
  // left as they are.
  connect(clbOpcionais, &QListWidget::itemChanged, this, [this](QListWidgetItem *i) {
    if (!fModelo)
      return;
    fModelo->MarcarOpcional(clbOpcionais->row(i), i->checkState() == Qt::Checked);
    edtValUn->setText(fModelo->ValUn);
    edtTotal->setText(fModelo->Total);
  });
  Image1 = NomearQmc(new QLabel(this), u"Image1"_s);
  Image1->setFixedSize(110, 90);
  Image1->setScaledContents(true);
  liBalanca = new QWidget(this);
  lblBalanca = NomearQmc(new QLabel(liBalanca), u"lblBalanca"_s);
  lblBalanca->setStyleSheet(u"color: red; font-weight: bold"_s);
  auto *lb = new QHBoxLayout(liBalanca);
  lb->setContentsMargins(0, 0, 0, 0);
  lb->addWidget(lblBalanca);
  btnAdicionar = botao(u"Adicionar"_s, u"btnAdicionar"_s);
  btnRemover = botao(u"Remover"_s, u"btnRemover"_s);

  // Column 0 holds a combo box per row and the other seven hold text. The order of the headings
  // must match the list of values in MostrarLinhas.
  DBGrid1 = NomearQmc(new QTableWidget(0, 8, this), u"DBGrid1"_s);
  DBGrid1->setHorizontalHeaderLabels(
      {u"Vínculo"_s, u"Nome"_s, u"Qtde"_s, u"ValUn"_s, u"V. Desc"_s, u"V. Acresc"_s, u"Opcionais"_s, u"Subtotal"_s});
  DBGrid1->setAlternatingRowColors(true);
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  DBGrid1->verticalHeader()->hide();

  edtSubTotal = caixa(u"edtSubTotal"_s, true);
  edtTaxaEntrega = caixa(u"edtTaxaEntrega"_s, true);
  edtTotalGeral = caixa(u"edtTotalGeral"_s, true);
  for (TEditEx *e : {edtSubTotal, edtTaxaEntrega, edtTotalGeral})
    e->setAlignment(Qt::AlignRight);
  btnVender = botao(u"Vender"_s, u"btnVender"_s);
  BtnCancel = botao(u"Cancelar"_s, u"BtnCancel"_s);
  cbCobrarTaxaServico = NomearQmc(new QCheckBox(u"Incluir na Taxa de Servico?"_s, this), u"cbCobrarTaxaServico"_s);
  cbCobrarTaxaServico->setChecked(true);

  // Layout, top to bottom.
  auto *topo = new QHBoxLayout;
  topo->addWidget(lblQmc);
  topo->addWidget(edtQmc);
  topo->addWidget(lblGarcom);
  topo->addWidget(edtGarcom, 1);
  topo->addWidget(btnGarcom);
  topo->addWidget(new QLabel(u"Cliente"_s, this));
  topo->addWidget(edtCliente, 2);
  topo->addWidget(btnCliente);
  topo->addWidget(btnNovoCliente);
  topo->addWidget(liData);

  auto *produto = new QGridLayout;
  // Puts the label in linha and the widget one row below, so callers use rows 0 and 2. The label
  // is named "lbl" plus the widget's name, for example "lbledtpDesconto", and Execute finds it by
  // that name to hide it, so the widget must be named before this call.
  auto campo = [&](const QString &t, QWidget *w, int linha, int coluna, int largura = 1) {
    produto->addWidget(NomearQmc(new QLabel(t, this), u"lbl"_s + w->objectName()), linha, coluna);
    produto->addWidget(w, linha + 1, coluna, 1, largura);
  };
  auto *prod = new QHBoxLayout;
  prod->addWidget(edtProduto, 1);
  prod->addWidget(btnProduto);
  produto->addWidget(new QLabel(u"Produto"_s, this), 0, 0);
  // Spans columns 0 to 2, so the first field beside it starts in column 3.
  produto->addLayout(prod, 1, 0, 1, 3);
  campo(u"Unid"_s, edtUnid, 0, 3);
  campo(u"Qtde"_s, edtQtde, 0, 4);
  campo(u"Acrés %"_s, edtpAcrescimo, 0, 5);
  campo(u"Desc %"_s, edtpDesconto, 0, 6);
  campo(u"Val. UN"_s, edtValUn, 2, 0);
  campo(u"Total"_s, edtTotal, 2, 1);
  campo(u"Acrés $"_s, edtvAcrescimo, 2, 2);
  campo(u"Desc. $"_s, edtvDesconto, 2, 3);
  campo(u"Vínculo"_s, cbVinculo, 2, 4);
  campo(u"Obs."_s, mObs, 2, 5, 2);
  auto *bloco = new QHBoxLayout;
  bloco->addLayout(produto, 1);
  bloco->addWidget(rgFoco);
  auto *opc = new QVBoxLayout;
  opc->addWidget(new QLabel(u"Opcionais"_s, this));
  opc->addWidget(clbOpcionais);
  bloco->addLayout(opc);
  bloco->addWidget(Image1);

  auto *acoes = new QHBoxLayout;
  acoes->addWidget(liBalanca, 1);
  acoes->addWidget(btnAdicionar);
  acoes->addWidget(btnRemover);

  liSubTotal = new QWidget(this);
  auto *lst = new QHBoxLayout(liSubTotal);
  lst->setContentsMargins(0, 0, 0, 0);
  lst->addWidget(new QLabel(u"Subtotal"_s, liSubTotal));
  lst->addWidget(edtSubTotal);
  lst->addWidget(new QLabel(u"Taxa de Entrega"_s, liSubTotal));
  lst->addWidget(edtTaxaEntrega);
  auto *rodape = new QHBoxLayout;
  rodape->addWidget(cbCobrarTaxaServico);
  rodape->addStretch();
  rodape->addWidget(liSubTotal);
  rodape->addWidget(new QLabel(u"Total"_s, this));
  rodape->addWidget(edtTotalGeral);
  rodape->addWidget(btnVender);
  rodape->addWidget(BtnCancel);

  auto *l = new QVBoxLayout(this);
  l->addLayout(topo);
  l->addWidget(gbDelivery);
  l->addLayout(bloco);
  l->addLayout(acoes);
  l->addWidget(DBGrid1, 1);
  l->addLayout(rodape);

  connect(btnProduto, &QPushButton::clicked, this, [this] { SelecionarProduto(QString()); });
  connect(btnAdicionar, &QPushButton::clicked, this, &TfrmVendaQmc::btnAdicionarClick);
  connect(btnRemover, &QPushButton::clicked, this, &TfrmVendaQmc::btnRemoverClick);
  connect(btnVender, &QPushButton::clicked, this, &TfrmVendaQmc::btnVenderClick);
  connect(BtnCancel, &QPushButton::clicked, this, &QWidget::close);
  connect(btnGarcom, &QPushButton::clicked, this, [this] { SelecionarGarcom(QString()); });
  connect(btnCliente, &QPushButton::clicked, this, [this] { SelecionarCliente(QString()); });
  connect(btnNovoCliente, &QPushButton::clicked, this, &TfrmVendaQmc::btnNovoClienteClick);
  connect(btnSalvarAlterar, &QPushButton::clicked, this, &TfrmVendaQmc::btnSalvarAlterarClick);
  connect(btnRota, &QPushButton::clicked, this, [this] { SelecionarRota(QString()); });
  // Fires for the operator's choice; MostrarEntrada blocks the signal while it fills the combo box
  // itself.
  connect(cbVinculo, &QComboBox::currentTextChanged, this, [this](const QString &t) {
    if (fModelo)
      fModelo->VinculoAtual = t;
  });
  // The address starts locked; a new customer or an edit unlocks it.
  HabilitarEndereco(false);
}

void TfrmVendaQmc::Refusar(const QString &texto, int icone) { Mensagem(texto, windowTitle(), icone); }

// A null or disabled widget is ignored and the focus stays where it is. Callers therefore run
// MostrarEntrada first when it is what enables the target.
void TfrmVendaQmc::Focar(QWidget *w)
{
  if (w && w->isEnabled())
    w->setFocus();
}

// Opens the order in the model and then sets visibility, locks, labels and focus from its type and
// contents. A null order or a missing model does nothing. An exception is shown to the operator
// and skips the remaining steps.
void TfrmVendaQmc::Execute(std::shared_ptr<TQmcDto> qmc)
{
  if (!fModelo || !qmc)
    return;
  try {
    fEdicaoCliente.Escolhido();
    // Set before Abrir so that the model already knows about the scheduling while it opens the
    // order.
    fModelo->Agendamento = fAgendamento;
    fModelo->Abrir(qmc);
    const bool delivery = fModelo->Delivery();
    const bool entregar = fModelo->Entregar();
    liData->setVisible(fAgendamento);
    gbDelivery->setVisible(entregar);
    // Surcharge and discount are shown for deliveries only. Their labels are separate widgets,
    // found by the name that campo gave them in Criar, and must be hidden along with the boxes.
    for (QWidget *w : {edtpAcrescimo, edtpDesconto, edtvAcrescimo, edtvDesconto}) {
      w->setVisible(delivery);
      if (auto *rotulo = findChild<QLabel *>(u"lbl"_s + w->objectName()))
        rotulo->setVisible(delivery);
    }
    // The value 1, also passed as the default, keeps the check box hidden. Any other value shows
    // it for orders that are not deliveries; text that is no number becomes 0 and counts as such.
    const int calcular = GetConfig(u"VRZM"_s, u"CalcularTaxaServico"_s, 1, fConexao).toString().toInt();
    cbCobrarTaxaServico->setVisible(calcular != 1 && !delivery);
    // Decided in steps, where a later one wins: a known waiter leads to the product unless it is a
    // delivery, an order that already has a sale id leads there for every type, and the waiter box
    // is the fallback. The focus itself is set at the end, after Mostrar has enabled the boxes.
    QWidget *foco = nullptr;
    // The order already has its seller, so the waiter is shown and locked.
    if (fModelo->IdVendedor > 0) {
      edtGarcom->setText(QString::number(qmc->Atendente().Idpessoa()) + u" - "_s + qmc->Atendente().Razaosocial());
      edtGarcom->SetReadOnlyEx(true);
      edtGarcom->setEnabled(false);
      btnGarcom->setEnabled(false);
      if (!delivery)
        foco = edtProduto;
    }
    // Without an id there is only a free name to show.
    if (qmc->Cliente().Idpessoa() <= 0) {
      edtCliente->setText(qmc->Cliente().Razaosocial());
    } else {
      MostrarCliente();
      // Passing the id as text makes SelecionarRota look the route up without opening the list,
      // which also brings its fee into the totals.
      if (entregar && qmc->Cliente().Idrota() > 0)
        SelecionarRota(QString::number(qmc->Cliente().Idrota()));
    }
    // An order that already has a sale id keeps its customer. Other methods test
    // btnCliente->isEnabled() before they enable the New button again, so this lock lasts.
    if (qmc->IdVenda() > 0) {
      for (QWidget *w : {static_cast<QWidget *>(edtCliente), static_cast<QWidget *>(btnCliente),
                         static_cast<QWidget *>(btnNovoCliente)})
        w->setEnabled(false);
      edtCliente->SetReadOnlyEx(true);
      foco = edtProduto;
    }
    if (!foco)
      foco = edtGarcom;
    switch (qmc->Tipo()) {
    case tpMesa:
      lblQmc->setText(u"Mesa"_s);
      break;
    case tpCartao:
      lblQmc->setText(u"Conta"_s);
      break;
    case tpDelivery:
      lblQmc->setText(u"Delivery"_s);
      lblGarcom->setText(u"Atendente"_s);
      break;
    default:
      break;
    }
    edtQmc->setText(qmc->Descricao());
    // Outside deliveries Tab and click pass over the customer widgets, so the operator goes
    // straight on to the products.
    for (QWidget *w : {static_cast<QWidget *>(edtCliente), static_cast<QWidget *>(btnCliente),
                       static_cast<QWidget *>(btnNovoCliente)})
      w->setFocusPolicy(delivery ? Qt::StrongFocus : Qt::NoFocus);
    liSubTotal->setVisible(entregar);
    Mostrar();
    // Mostrar has just filled these three; they are blanked so that a newly opened order shows no
    // totals until the next MostrarTotais.
    edtSubTotal->clear();
    edtTaxaEntrega->clear();
    edtTotalGeral->clear();
    Focar(foco);
  } catch (const std::exception &e) {
    Refusar(ExceptionMessage(e), MB_ICONINFORMATION);
  }
}

void TfrmVendaQmc::showEvent(QShowEvent *e)
{
  QWidget::showEvent(e);
  MaximizarAoAtivar(this);
}

void TfrmVendaQmc::Mostrar()
{
  MostrarEntrada();
  MostrarLinhas();
  MostrarTotais();
}

// Copies the model into the entry panel, never the other way. The state Fechada locks the product
// box, Detalhe opens the quantity, adjustments, note and options, and any other state leaves only
// the product open. The model must exist.
void TfrmVendaQmc::MostrarEntrada()
{
  const vendaqmc::TLancamentoQmc &m = *fModelo;
  const bool produto = m.Estado() != vendaqmc::TEstadoEntrada::Fechada;
  const bool detalhe = m.Estado() == vendaqmc::TEstadoEntrada::Detalhe;
  edtProduto->setEnabled(produto);
  btnProduto->setEnabled(produto);
  PintarVendaQmc(edtProduto, produto);
  for (QWidget *w : {static_cast<QWidget *>(edtQtde), static_cast<QWidget *>(edtpAcrescimo),
                     static_cast<QWidget *>(edtpDesconto), static_cast<QWidget *>(edtvAcrescimo),
                     static_cast<QWidget *>(edtvDesconto), static_cast<QWidget *>(mObs),
                     static_cast<QWidget *>(clbOpcionais)}) {
    w->setEnabled(detalhe);
    PintarVendaQmc(w, detalhe);
  }
  // Text being typed in the product box is kept, for instance when a scale reading triggers the
  // repaint. Once the entry is in Detalhe the product is settled and the model's text replaces it.
  if (!edtProduto->hasFocus() || detalhe)
    edtProduto->setText(m.ProdutoTexto);
  edtUnid->setText(m.Unid);
  edtQtde->setText(m.Qtde);
  edtpAcrescimo->setText(m.Ajustes.pAcrescimo);
  edtpDesconto->setText(m.Ajustes.pDesconto);
  edtvAcrescimo->setText(m.Ajustes.vAcrescimo);
  edtvDesconto->setText(m.Ajustes.vDesconto);
  edtValUn->setText(m.ValUn);
  edtTotal->setText(m.Total);
  edtTotal->SetReadOnlyEx(!m.TotalEditavel);
  edtTotal->setFocusPolicy(m.TotalEditavel ? Qt::StrongFocus : Qt::NoFocus);
  // Compared first because setPlainText resets the cursor and the undo history even when the text
  // is the same.
  if (mObs->toPlainText() != m.Obs)
    mObs->setPlainText(m.Obs);
  liBalanca->setVisible(m.BalancaVisivel);
  lblBalanca->setText(m.BalancaTexto);
  // Refilled only when the names differ, so a repaint for the same product leaves the ticks alone.
  // The blocker keeps the refill from reaching the model through itemChanged as if the operator
  // had ticked something.
  if (clbOpcionais->GetItems() != m.NomesOpcionais()) {
    const QSignalBlocker b(clbOpcionais);
    clbOpcionais->SetItems(m.NomesOpcionais());
  }
  clbOpcionais->setFocusPolicy(clbOpcionais->count() > 0 ? Qt::StrongFocus : Qt::NoFocus);
  {
    // Without the blocker, clear() would emit an empty text, the handler from Criar would store it
    // as VinculoAtual, and the setCurrentText below would select that instead of the model's
    // choice.
    const QSignalBlocker b(cbVinculo);
    if (cbVinculo->count() != m.Vinculos().size()) {
      cbVinculo->clear();
      cbVinculo->addItems(m.Vinculos());
    }
    cbVinculo->setCurrentText(m.VinculoAtual);
  }
  // This only removes the picture; SelecionarProduto is what loads one.
  if (!m.Produto())
    Image1->clear();
}

// Rebuilds the whole grid. Row r shows line r of the model, and both btnRemoverClick and the combo
// boxes rely on that when they pass a row number back, so the grid must not be sorted on its own.
void TfrmVendaQmc::MostrarLinhas()
{
  const auto &linhas = fModelo->Linhas();
  DBGrid1->setRowCount(int(linhas.size()));
  auto texto = [](Currency c) { return FormatarValor(c, ffNumber, 2); };
  for (int r = 0; r < linhas.size(); ++r) {
    const vendaqmc::TLinhaGradeQmc &l = linhas.at(r);
    auto *vinculo = new QComboBox(DBGrid1);
    vinculo->addItems(fModelo->Vinculos());
    // Padded to two digits to match the entries of Vinculos(): 3 becomes "03". It is set before
    // the connect below, so showing the line does not write to the model.
    vinculo->setCurrentText(QString::number(l.Vinculo).rightJustified(2, u'0'));
    // Captures the row number, not the line. That holds because adding and removing are followed
    // by this method, which gives each row a new combo box; setCellWidget disposes of the old one.
    // The text "03" goes back as 3.
    connect(vinculo, &QComboBox::currentTextChanged, this,
            [this, r](const QString &t) { fModelo->DefinirVinculoLinha(r, int16_t(t.toInt())); });
    DBGrid1->setCellWidget(r, 0, vinculo);
    const QStringList valores{l.Nome,          FormatarValor(l.Qtde, ffNumber, 3), texto(l.ValUn), texto(l.vDesconto),
                              texto(l.vAcrescimo), texto(l.Opcionais),              texto(l.Subtotal())};
    // Value c goes into column c + 1, as column 0 belongs to the combo box. The name, value 0,
    // keeps its left alignment and the numbers are set to the right.
    for (int c = 0; c < valores.size(); ++c) {
      auto *i = new QTableWidgetItem(valores.at(c));
      if (c > 0)
        i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      DBGrid1->setItem(r, c + 1, i);
    }
  }
}

void TfrmVendaQmc::MostrarTotais()
{
  edtSubTotal->setText(fModelo->SubTotalTexto);
  edtTaxaEntrega->setText(fModelo->TaxaEntregaTexto);
  edtTotalGeral->setText(fModelo->TotalGeralTexto);
}

// The model does the search; btnProduto calls this with an empty text. On refusal nothing is
// repainted and the typed text is selected, so the next key replaces it.
void TfrmVendaQmc::SelecionarProduto(const QString &texto)
{
  if (!fModelo)
    return;
  if (!fModelo->SelecionarProduto(texto)) {
    edtProduto->selectAll();
    return;
  }
  cbCobrarTaxaServico->setChecked(fModelo->CobrarTaxaServico);
  MostrarEntrada();
  // The picture is looked up by product id. A null image clears the label, otherwise the previous
  // product's picture would remain.
  if (const auto *p = fModelo->Produto()) {
    const QImage img = GetImagem(QString::number(p->ID()), false, fConexao);
    if (img.isNull())
      Image1->clear();
    else
      Image1->setPixmap(QPixmap::fromImage(img));
  }
  // Has to come after MostrarEntrada, which enables the target box; Focar ignores a disabled one.
  switch (fModelo->FocoSugerido) {
  case vendaqmc::TFocoEntrada::Total:
    Focar(edtTotal);
    break;
  case vendaqmc::TFocoEntrada::Qtde:
    Focar(edtQtde);
    edtQtde->selectAll();
    break;
  case vendaqmc::TFocoEntrada::Produto:
    Focar(edtProduto);
    break;
  }
}

// Hands one edited box to the model and repaints what the model recalculated. It can run twice for
// one edit, on Enter and again when the box loses the focus, so each branch returns when the text
// equals what the model already has. After an exception the repaint is skipped and the typed text
// stays visible.
void TfrmVendaQmc::CampoSaiu(TEditFiltroQmc *caixa)
{
  if (!fModelo || !fModelo->Produto())
    return;
  vendaqmc::TLancamentoQmc &m = *fModelo;
  try {
    if (caixa == edtQtde) {
      if (caixa->text() == m.Qtde)
        return;
      m.Qtde = caixa->text();
      m.QtdeAlterada();
    } else if (caixa == edtTotal) {
      // A read-only total is the model's own result and is not taken back as input.
      if (caixa->text() == m.Total || caixa->isReadOnly())
        return;
      m.Total = caixa->text();
      m.TotalAlterado();
    } else {
      // A box not tested here counts as edtvDesconto, so a further box built with valor needs a
      // branch of its own.
      const TCampoAjuste campo = caixa == edtpAcrescimo  ? TCampoAjuste::pAcrescimo
                                 : caixa == edtpDesconto ? TCampoAjuste::pDesconto
                                 : caixa == edtvAcrescimo ? TCampoAjuste::vAcrescimo
                                                          : TCampoAjuste::vDesconto;
      // A reference into m.Ajustes: the assignment below changes the model itself, and
      // AjusteAlterado is then told which of the four fields was typed.
      QString &texto = m.Ajustes.Campo(campo);
      if (caixa->text() == texto)
        return;
      texto = caixa->text();
      m.AjusteAlterado(campo);
    }
  } catch (const std::exception &e) {
    Refusar(ExceptionMessage(e), MB_ICONERROR);
    return;
  }
  MostrarEntrada();
}

// The note and the service-charge box have no change handler, so their values are handed to the
// model here, just before Adicionar. If it returns false or throws, the entry stays on screen for
// correction; on success the focus returns to the product for the next item.
void TfrmVendaQmc::btnAdicionarClick()
{
  if (!fModelo)
    return;
  fModelo->Obs = mObs->toPlainText();
  fModelo->CobrarTaxaServico = cbCobrarTaxaServico->isChecked();
  fModelo->Foco = rgFoco->ItemIndex();
  try {
    if (!fModelo->Adicionar())
      return;
  } catch (const std::exception &e) {
    Refusar(ExceptionMessage(e), MB_ICONERROR);
    return;
  }
  Mostrar();
  Focar(edtProduto);
}

void TfrmVendaQmc::btnRemoverClick()
{
  if (!fModelo || DBGrid1->rowCount() == 0)
    return;
  // currentRow() is -1 when no row is current; the first line is then the one removed.
  const int linha = DBGrid1->currentRow() < 0 ? 0 : DBGrid1->currentRow();
  if (fModelo->Remover(linha)) {
    // Only the lines and totals are repainted, so a product being entered at the same time is not
    // disturbed.
    MostrarLinhas();
    MostrarTotais();
  }
}

// Runs three kinds of dialog in turn: one size, its flavours, then the options of each flavour.
// The pizza reaches the model only if all of them are accepted. A cancel at any point falls
// through to the common end, where the entry is cleared just as after success.
void TfrmVendaQmc::AdicionarPizza(bool cobrarTaxa)
{
  if (!fModelo)
    return;
  try {
    auto tamanhos = GerencialQmc::GetTamanhos();
    if (tamanhos && !tamanhos->IsEmpty()) {
      TfrmTamanhos dlgTamanho(this, std::move(tamanhos));
      if (ExibirModal()(&dlgTamanho) == QDialog::Accepted) {
        // A copy, used by both following dialogs and by the model.
        const uDtoTamanho::TTamanhoDto tamanho = dlgTamanho.Tamanho();
        TfrmSabores dlgSabores(this, fConexao);
        dlgSabores.Execute(tamanho);
        if (ExibirModal()(&dlgSabores) == QDialog::Accepted) {
          auto sabores = dlgSabores.SaboresSelecionados();
          TfrmOpcionais dlgOpcionais(this, fModelo->Catalogo());
          Currency opcionais;
          // A missing or empty selection makes this false, which also keeps the loop condition
          // from reaching a null list.
          bool completo = sabores && !sabores->IsEmpty();
          // One options dialog is reused for each flavour, and its value is read after acceptance.
          // With options of 2.00 on the first flavour and 3.50 on the second, opcionais ends at
          // 5.50. Cancelling one flavour ends the loop and drops the whole pizza.
          for (qsizetype i = 0; completo && i < sabores->Count(); ++i) {
            dlgOpcionais.Execute(*sabores->GetObject(i), tamanho);
            if (ExibirModal()(&dlgOpcionais) != QDialog::Accepted)
              completo = false;
            else
              opcionais += sabores->GetObject(i)->ValorOpcionais();
          }
          // The flavours move to the model here; the list must not be used afterwards.
          if (completo)
            fModelo->AdicionarPizza(tamanho, std::move(sabores), dlgSabores.ValorPizza(), opcionais, cobrarTaxa);
        }
      }
    }
  } catch (const std::exception &e) {
    EncerrarLeitura(fConexao);
    Refusar(ExceptionMessage(e), MB_ICONINFORMATION);
  }
  // Reached after success, cancel and error alike, so the product box is ready for the next entry.
  fModelo->LimparProduto();
  Mostrar();
  Focar(edtProduto);
}

// The product box is also a command line. The text is trimmed and put in upper case before Comando
// classifies it, so a command works in either case, and whatever is no command is searched as a
// product.
void TfrmVendaQmc::ProdutoEnter()
{
  const QString texto = edtProduto->text().trimmed().toUpper();
  switch (vendaqmc::TLancamentoQmc::Comando(texto)) {
  case vendaqmc::TComandoEntrada::Vender:
    btnVenderClick();
    break;
  case vendaqmc::TComandoEntrada::Pizza:
    AdicionarPizza(cbCobrarTaxaServico->isChecked());
    break;
  case vendaqmc::TComandoEntrada::Produto:
    SelecionarProduto(texto);
    break;
  }
}

// Gathers the header fields that have no handler of their own, then lets the model sell. A refusal
// keeps the window open and repaints it.
void TfrmVendaQmc::btnVenderClick()
{
  if (!fModelo)
    return;
  vendaqmc::TLancamentoQmc &m = *fModelo;
  // A free name counts only while no registered customer is set; with an id, the box shows "id -
  // name", which is not a name to store.
  m.ClienteTexto = fModelo->Qmc().Cliente().Idpessoa() > 0 ? QString() : edtCliente->text();
  m.RotaTexto = edtRota->text();
  m.Agendamento = fAgendamento;
  m.DataAgendada = edtData->date();
  // Rebuilt from hour and minute to drop the seconds the box does not display: 19:30:45 becomes
  // 19:30:00.
  m.HoraAgendada = QTime(edtHora->time().hour(), edtHora->time().minute());
  // The payment question is passed as a callback, so the model decides if and when to ask it, and
  // receives the answer as a bool.
  const bool vendido = m.Vender([this](TPagamentoDelivery &p) { return PerguntarPagamentoDelivery(this, p); });
  if (vendido) {
    // closeEvent gives the window up for deletion, so nothing may use it after this call.
    close();
    return;
  }
  Mostrar();
  if (fAgendamento && !m.Itens().IsEmpty())
    Focar(edtData);
}

// Handles Enter for the installed boxes and returns true, which keeps the key from the box and its
// parents. Other keys and events go on as usual.
bool TfrmVendaQmc::eventFilter(QObject *o, QEvent *e)
{
  if (e->type() == QEvent::KeyPress) {
    const int k = static_cast<QKeyEvent *>(e)->key();
    const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
    if (enter && o == edtProduto) {
      ProdutoEnter();
      return true;
    }
    if (enter && o == edtGarcom) {
      SelecionarGarcom(edtGarcom->text());
      return true;
    }
    if (enter && o == edtCliente) {
      ClienteEnter();
      return true;
    }
    if (enter && o == edtRota) {
      SelecionarRota(edtRota->text());
      return true;
    }
    if (enter && (o == edtQtde || o == edtTotal || o == edtpAcrescimo || o == edtpDesconto || o == edtvAcrescimo ||
                  o == edtvDesconto)) {
      // The value goes to the model before the focus moves on. The cast holds because all six
      // boxes were made by valor as TEditFiltroQmc. With options the focus goes to their list,
      // otherwise to the Add button, where a second Enter adds the item.
      CampoSaiu(static_cast<TEditFiltroQmc *>(o));
      Focar(clbOpcionais->count() > 0 ? static_cast<QWidget *>(clbOpcionais) : btnAdicionar);
      return true;
    }
    if (enter && o == clbOpcionais) {
      Focar(btnAdicionar);
      return true;
    }
  }
  return QWidget::eventFilter(o, e);
}

// Receives keys that the focused child left unused. F4 and F6 do the same as the pizza and sell
// commands typed in the product box.
void TfrmVendaQmc::keyPressEvent(QKeyEvent *e)
{
  switch (e->key()) {
  case Qt::Key_Escape:
    close();
    return;
  case Qt::Key_F4:
    AdicionarPizza(cbCobrarTaxaServico->isChecked());
    return;
  case Qt::Key_F6:
    btnVenderClick();
    return;
  default:
    QWidget::keyPressEvent(e);
  }
}

// Closing is not refused or questioned. A product still being entered is cleared first, then the
// window is given to the MDI area for removal. Without one, deleteLater postpones the deletion
// until this handler has returned.
void TfrmVendaQmc::closeEvent(QCloseEvent *e)
{
  e->accept();
  if (fModelo)
    fModelo->LimparProduto();
  if (MDI())
    MDI()->ApagaForm(this);
  else
    deleteLater();
}

// --- waiter, customer, route ---

// The row whose id the typed digits give, or, without digits, the operator's choice in the list.
std::optional<QVariantMap> TfrmVendaQmc::EscolherPorId(const vendaqmc::TConsultaLista &lista, const QString &texto)
{
  const QString digitos = SomenteNumeros(texto);
  const qlonglong id = digitos.toLongLong();
  // Text without digits, a plain zero and a number too large for the type all give 0 and open the
  // list.
  if (id == 0)
    return EscolherNaLista()(this, lista, QString());
  std::optional<QVariantMap> escolhido;
  // The search may return several rows; only the one whose ID equals the typed number counts.
  // Typing 5 never selects 15, and no match gives nullopt without opening the list.
  for (const QVariantMap &linha : vendaqmc::ExecutarLista(fConexao, lista, digitos))
    if (linha.value(u"ID"_s).toLongLong() == id)
      escolhido = linha;
  return escolhido;
}

// Sets the seller from a typed id or from the list. Without a valid choice the product entry is
// locked, so items cannot be entered without a waiter. With one, the commission goes to the model
// along with the id, and the focus moves to the product, or to the customer for a delivery.
void TfrmVendaQmc::SelecionarGarcom(const QString &texto)
{
  if (!fModelo)
    return;
  try {
    const std::optional<QVariantMap> escolhido = EscolherPorId(vendaqmc::ListaGarcons(), texto);
    if (!escolhido) {
      fModelo->HabilitarProduto(false, false);
      MostrarEntrada();
      edtGarcom->selectAll();
      return;
    }
    edtGarcom->setText(escolhido->value(u"ID"_s).toString() + u" - "_s + escolhido->value(u"Nome"_s).toString());
    fModelo->DefinirVendedor(escolhido->value(u"ID"_s).toInt(),
                             LerMoedaSql(escolhido->value(u"comissaoVenda"_s)));
    MostrarEntrada();
    Focar(fModelo->Delivery() ? static_cast<QWidget *>(edtCliente) : edtProduto);
  } catch (const std::exception &e) {
    Refusar(ExceptionMessage(e), MB_ICONINFORMATION);
  }
}

// Decides whether the text is a registered customer or a free name. When the order is to be
// delivered it is always searched. Otherwise "12" is searched as an id, an empty box opens the
// list, and a text such as "Ana" stays as a free name and opens the product entry.
void TfrmVendaQmc::ClienteEnter()
{
  if (!fModelo)
    return;
  const QString texto = edtCliente->text().trimmed();
  bool inteiro = false;
  const int n = texto.toInt(&inteiro);
  if (!fModelo->Entregar() && inteiro && n > 0)
    SelecionarCliente(texto);
  else if (texto.isEmpty() || fModelo->Entregar())
    SelecionarCliente(texto);
  else {
    // A free name on a table, a card or a delivery not to be delivered.
    fModelo->HabilitarProduto(true, false);
    MostrarEntrada();
    Focar(edtProduto);
  }
}

// Shows the customer held by the open order, which must have one set. The address boxes are filled
// for deliveries only, as their group serves no other type.
void TfrmVendaQmc::MostrarCliente()
{
  const TPessoaDto &c = fModelo->Qmc().Cliente();
  edtCliente->setText(QString::number(c.Idpessoa()) + u" - "_s + c.Razaosocial());
  if (fModelo->Delivery()) {
    edtTelefone->setText(c.Tel());
    edtCelular->setText(c.Cel());
    edtBairro->setText(c.Bairro());
    edtLogradouro->setText(c.Logradouro());
    edtNumero->setText(c.Numero());
    edtComplemento->setText(c.Complemento());
  }
}

// Finds a registered customer, puts it on the order and decides whether products may be entered.
// When the direct search gives no clear result the choice is made in the list; giving up there
// leaves the order's customer unchanged.
void TfrmVendaQmc::SelecionarCliente(const QString &texto)
{
  if (!fModelo)
    return;
  try {
    const vendaqmc::TConsultaLista lista = vendaqmc::ListaClientes(texto);
    std::optional<QVariantMap> escolhido;
    bool buscado = false;
    // For a delivery the number of hits decides: none starts a new customer, exactly one is taken
    // without asking, and more open the list filtered by the typed text.
    if (fModelo->Delivery() && !texto.trimmed().isEmpty()) {
      const QList<QVariantMap> linhas = vendaqmc::ExecutarLista(fConexao, lista, texto.trimmed(), 2);
      if (linhas.isEmpty()) {
        btnNovoClienteClick();
        return;
      }
      if (linhas.size() == 1)
        escolhido = linhas.first();
      buscado = linhas.size() == 1;
    } else if (!fModelo->Delivery() && texto.trimmed().toInt() > 0) {
      // Outside deliveries only an exact id is taken. If there is none, the list opens without a
      // filter.
      for (const QVariantMap &linha : vendaqmc::ExecutarLista(fConexao, lista, texto.trimmed()))
        if (linha.value(u"ID"_s).toInt() == texto.trimmed().toInt())
          escolhido = linha;
      buscado = escolhido.has_value();
    }
    if (!buscado)
      escolhido = EscolherNaLista()(this, lista, fModelo->Delivery() ? texto.trimmed() : QString());
    if (!escolhido) {
      edtCliente->selectAll();
      return;
    }
    HabilitarEndereco(false);
    fEdicaoCliente.Escolhido();
    btnSalvarAlterar->setText(u"Alterar"_s);
    // Follows btnCliente, so the button stays locked where Execute locked the customer.
    btnNovoCliente->setEnabled(btnCliente->isEnabled());
    TPessoaDto &cliente = fModelo->Qmc().Cliente();
    // Only the id is set; the name, address and route used below are read back from the customer
    // object.
    cliente.SetIdpessoa(escolhido->value(u"ID"_s).toInt());
    MostrarCliente();
    edtCliente->selectAll();
    if (!fModelo->Entregar()) {
      fModelo->HabilitarProduto(true, false);
      MostrarEntrada();
      Focar(edtProduto);
    } else if (cliente.Idrota() > 0) {
      edtRota->setText(QString::number(cliente.Idrota()) + u" - "_s + cliente.Nomerota());
      fModelo->HabilitarProduto(true, false);
      MostrarEntrada();
      Focar(edtProduto);
    } else {
      // An order to be delivered needs a route. The product entry is locked and the customer goes
      // into editing, whose Editando step puts the focus on the route button.
      edtRota->clear();
      Refusar(u"Cliente sem rota cadastrada.\rPor favor selecione uma Rota cadastrada"_s, MB_ICONERROR);
      fModelo->HabilitarProduto(false, false);
      MostrarEntrada();
      btnSalvarAlterarClick();
    }
  } catch (const std::exception &e) {
    EncerrarLeitura(fConexao);
    Refusar(u"Erro em BtnClientClick:\r"_s + ExceptionMessage(e), MB_ICONINFORMATION);
  }
}

// Starts a new customer, on request or when a delivery search finds nobody. The button is disabled
// meanwhile; a successful save or the choice of an existing customer enables it again.
void TfrmVendaQmc::btnNovoClienteClick()
{
  if (!fModelo)
    return;
  btnNovoCliente->setEnabled(false);
  HabilitarEndereco(true);
  // Reads the typed search text before the boxes are changed and returns the name and mobile
  // number to start from.
  const vendaqmc::TCamposCliente novo = fEdicaoCliente.Novo(fModelo->Qmc().Cliente(), edtCliente->text());
  for (TEditEx *e : {static_cast<TEditEx *>(edtRota), edtTelefone, edtCelular, edtBairro, edtLogradouro, edtNumero,
                     edtComplemento})
    e->clear();
  edtCliente->setText(novo.Nome);
  edtCelular->setText(novo.Celular);
  btnSalvarAlterar->setText(u"Salvar"_s);
  Focar(novo.Nome.isEmpty() ? static_cast<QWidget *>(edtCliente) : btnRota);
}

// Takes the text exactly as it stands in the boxes; SalvarAlterar judges it and names the field it
// rejects.
vendaqmc::TCamposCliente TfrmVendaQmc::CamposCliente() const
{
  vendaqmc::TCamposCliente c;
  c.Nome = edtCliente->text();
  c.Rota = edtRota->text();
  c.Telefone = edtTelefone->text();
  c.Celular = edtCelular->text();
  c.Bairro = edtBairro->text();
  c.Logradouro = edtLogradouro->text();
  c.Numero = edtNumero->text();
  c.Complemento = edtComplemento->text();
  return c;
}

// One button serves two phases, and fEdicaoCliente knows which one is running: the first click
// unlocks the address, the next one saves it. Only the Gravado step leaves the switch for the
// common end, which locks the address again; the other steps return and keep the boxes as they
// are.
void TfrmVendaQmc::btnSalvarAlterarClick()
{
  if (!fModelo)
    return;
  TPessoaDto &cliente = fModelo->Qmc().Cliente();
  try {
    using TPasso = vendaqmc::TEdicaoClienteQmc::TPasso;
    const vendaqmc::TEdicaoClienteQmc::TResultado r =
        fEdicaoCliente.SalvarAlterar(fConexao, cliente, CamposCliente(), windowTitle());
    switch (r.Passo) {
    case TPasso::SemCliente:
      Refusar(u"Selecione um cliente para alterar o cadastro."_s, MB_ICONERROR);
      return;
    case TPasso::Editando:
      HabilitarEndereco(true);
      // The box shows "12 - Ana"; the digits are removed so that the id is not edited and saved as
      // part of the name.
      edtCliente->setText(RemoverNumeros(edtCliente->text(), true).trimmed());
      btnSalvarAlterar->setText(u"Salvar"_s);
      if (cliente.Idrota() <= 0)
        Focar(btnRota);
      return;
    case TPasso::Invalido:
      if (r.Campo) {
        switch (*r.Campo) {
        case vendaqmc::TCampoCliente::Nome:
          Focar(edtCliente);
          break;
        case vendaqmc::TCampoCliente::Rota:
          // A route is picked from the register, so a rejected one opens the list instead of
          // receiving the focus.
          SelecionarRota(QString());
          break;
        case vendaqmc::TCampoCliente::Bairro:
          Focar(edtBairro);
          break;
        case vendaqmc::TCampoCliente::Logradouro:
          Focar(edtLogradouro);
          break;
        case vendaqmc::TCampoCliente::Numero:
          Focar(edtNumero);
          break;
        }
      }
      return;
    case TPasso::Gravado:
      break;
    }
  } catch (const std::exception &e) {
    EncerrarLeitura(fConexao);
    Refusar(u"Erro ao Editar/Cadastrar Cliente: \r"_s + ExceptionMessage(e), MB_ICONINFORMATION);
    return;
  }
  if (fModelo->Delivery())
    fModelo->HabilitarProduto(true, false);
  MostrarEntrada();
  Focar(edtProduto);
  // Undoes what btnNovoClienteClick and the Editando step changed. The box shows the id again,
  // which a new customer has only after saving.
  btnNovoCliente->setEnabled(btnCliente->isEnabled());
  edtCliente->setText(QString::number(cliente.Idpessoa()) + u" - "_s + cliente.Razaosocial());
  HabilitarEndereco(false);
  btnSalvarAlterar->setText(u"Alterar"_s);
}

// Sets the route from a typed id, or from the list when the text is empty. Only the fee goes to
// the customer object here. The route itself travels as the text of edtRota, which btnVenderClick
// and CamposCliente read, so its "id - name" form matters.
void TfrmVendaQmc::SelecionarRota(const QString &texto)
{
  if (!fModelo)
    return;
  try {
    const std::optional<QVariantMap> escolhido = EscolherPorId(vendaqmc::ListaRotas(), texto);
    if (!escolhido) {
      edtRota->selectAll();
      return;
    }
    edtRota->setText(escolhido->value(u"ID"_s).toString() + u" - "_s + escolhido->value(u"Nome"_s).toString());
    fModelo->Qmc().Cliente().SetTaxarota(LerMoedaSql(escolhido->value(u"Taxa"_s)));
    // While the customer is being edited, the focus continues to the phone and the product entry
    // stays as it was; otherwise the route was the last thing needed and products may be entered.
    if (fEdicaoCliente.Editando()) {
      Focar(edtTelefone);
    } else {
      fModelo->HabilitarProduto(true, false);
      MostrarEntrada();
      Focar(edtProduto);
    }
    // The route's fee is part of the totals, so they are recalculated after it is set.
    fModelo->CalcularTotais();
    MostrarTotais();
  } catch (const std::exception &e) {
    EncerrarLeitura(fConexao);
    Refusar(ExceptionMessage(e), MB_ICONINFORMATION);
  }
}

// Locks by read-only instead of disabling. The focus policy changes too, otherwise Tab would still
// stop at each locked box. The Alterar button is left out, since it is what starts an edit while
// the address is locked.
void TfrmVendaQmc::HabilitarEndereco(bool b)
{
  for (TEditEx *e : {static_cast<TEditEx *>(edtRota), edtTelefone, edtCelular, edtBairro, edtLogradouro, edtNumero,
                     edtComplemento}) {
    e->SetReadOnlyEx(!b);
    e->setFocusPolicy(b ? Qt::StrongFocus : Qt::NoFocus);
  }
  btnRota->setEnabled(b);
  btnRota->setFocusPolicy(b ? Qt::StrongFocus : Qt::NoFocus);
}
