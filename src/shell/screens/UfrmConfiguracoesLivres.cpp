/*
 * Builds a tabbed settings screen from the descriptor list ChavesConfiguracoesLivres() and moves
 * the values between its widgets and the model. A descriptor's Controle is both the object name of
 * the widget and the key in the model, and creating, showing and collecting meet through that
 * string. The constructor runs Criar and then FormCreate, which loads the model, fills the widgets
 * while fCarregando silences their handlers, and then applies the dependent rules once. BtnOkClick
 * stores the pending printer row, collects the widgets and saves the model, and a failure keeps
 * the screen open. The matrix printers bypass the model: their dataset posts rows to the table
 * configuracoes on its own, so cancelling the screen does not bring back rows already posted.
 */
#include "shell/screens/UfrmConfiguracoesLivres.h"

#include "data/EmpresaAtual.h"
#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/ItensCodigo.h"
#include "core/LogErro.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "platform/db/DataSet.h"
#include "platform/db/Transacao.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/ControlesEx.h"
#include "platform/ui/DBGridEx.h"
#include "platform/ui/EditEx.h"
#include "platform/ui/MDI.h"
#include "platform/ui/RegistroTelas.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kTituloConfigLivres = u"Configurações"_s;

// Buttons beside an editor: name, caption, hint.
struct TBotaoConfigLivre
{
  // Becomes the button's object name, by which Criar finds the button and connects its click.
  QString nome;
  QString legenda;
  QString dica;
};

// Gives the buttons that belong beside an editor. An editor without an entry yields an empty list,
// and ComBotoes then adds no wrapper. A new button also needs an entry in the table of actions in
// Criar, or its click does nothing.
QList<TBotaoConfigLivre> BotoesConfigLivre(const QString &controle)
{
  static const QHash<QString, QList<TBotaoConfigLivre>> botoes{
      {u"edtSchemas"_s, {{u"BitBtn1"_s, u"..."_s, {}}}},
      {u"edtCaminhoA1"_s, {{u"BitBtn5"_s, u"..."_s, {}}}},
      {u"edtNumeroSerieCertificado"_s, {{u"BitBtn3"_s, u"..."_s, {}}}},
      {u"edtArqConfigUniNFe"_s, {{u"btnArqConfigUniNFe"_s, u"..."_s, {}}}},
      {u"edtCaminhoUniDANFE"_s, {{u"btnCaminhoUniDANFE"_s, u"..."_s, {}}}},
      {u"edtCliente"_s, {{u"btnCliente"_s, u"..."_s, u"Lista de Clientes (C)"_s}}},
      {u"edtGrupoProdutos"_s,
       {{u"btnAdicionar"_s, u"Adicionar"_s, u"Adicionar um Registro"_s}, {u"btnRemover"_s, u"Remover"_s, u"Apagar um Registro"_s}}},
      {u"seOrdemImpressao"_s, {{u"btnResetar"_s, u"Resetar"_s, {}}}},
  };
  return botoes.value(controle);
}

// Turns a box caption into an object name. Captions outside the table get "gb" plus their ASCII
// letters and digits, so accented letters and spaces vanish: "Opções NFe" would become gbOpesNFe.
QString NomeCaixaConfigLivre(const QString &legenda)
{
  static const QHash<QString, QString> nomes{
      {u"Redirecionar Deliverys"_s, u"gbRedirecionarDeliverys"_s},
      {u"Redirecionar Cancelamentos"_s, u"gbRedirecionarCancelamentos"_s},
      {u"Período de cobrança do Couvert"_s, u"gbPeriodoCouvert"_s},
      {u"Tipo de emissão NFe / NFCe"_s, u"gbTipoEmissao"_s},
      {u"#Dias"_s, u"gbDias"_s},
  };
  QString nome = nomes.value(legenda);
  if (nome.isEmpty()) {
    nome = u"gb"_s;
    for (const QChar c : legenda)
      if (c.isLetterOrNumber() && c.unicode() < 128)
        nome += c;
  }
  return nome;
}

// The Qt lookup list, maximised, as the screen asks for it.
bool ListaAuxiliarConfigLivre(const QString &titulo, const QString &sql, QVariantMap &escolhido)
{
  TlstAuxiliar lista(QApplication::activeWindow(), true);
  lista.setWindowTitle(titulo);
  lista.zrqAuxiliar->SetSQL(sql);
  // A cancelled dialog, a closed query and an empty result all return false, and escolhido is left
  // as it came in.
  if (lista.exec() != QDialog::Accepted || !lista.zrqAuxiliar->Active() || lista.zrqAuxiliar->IsEmpty())
    return false;
  // Copies the current row keyed by field name, which is the alias in the SQL. Callers therefore
  // read the values under the aliases of their own query.
  for (int i = 0; i < lista.zrqAuxiliar->FieldCount(); ++i)
    escolhido.insert(lista.zrqAuxiliar->Fields(i).FieldName(), lista.zrqAuxiliar->Fields(i).Value());
  lista.zrqAuxiliar->Close();
  return true;
}

// Runs during static initialisation, before the application opens its first screen. The lookup is
// installed only where no provider is present, so one set earlier is kept, and the screen is
// registered under its class name for creation by name.
[[maybe_unused]] const bool ConfigLivresRegistrada = [] {
  if (!FontesConfig().ListaAuxiliar)
    FontesConfig().ListaAuxiliar = ListaAuxiliarConfigLivre;
  RegistrarTela(u"TfrmConfiguracoesLivres"_s, [](QWidget *pai) -> QWidget * { return new TfrmConfiguracoesLivres(pai); },
                [](QWidget *tela) {
                  // The window is adjusted only when the screen sits directly in an MDI subwindow;
                  // elsewhere it keeps its own geometry.
                  if (auto *sub = qobject_cast<QMdiSubWindow *>(tela->parentWidget())) {
                    sub->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                                        Qt::WindowTitleHint);
                    sub->adjustSize();
                    // Centres the subwindow after adjustSize has settled its size: an area 1200
                    // wide and a window 900 wide give x = 150.
                    if (QMdiArea *area = sub->mdiArea())
                      sub->move((area->width() - sub->width()) / 2, (area->height() - sub->height()) / 2);
                  }
                });
  return true;
}();

} // namespace

namespace {
// Takes the data module's connection; without a data module the screen gets a default-constructed,
// invalid connection.
QSqlDatabase ConexaoConfigLivres() { return TDM1::Instancia() ? TDM1::Instancia()->FDConnection() : QSqlDatabase(); }
} // namespace

TfrmConfiguracoesLivres::TfrmConfiguracoesLivres(QWidget *parent) : TfrmConfiguracoesLivres(parent, ConexaoConfigLivres()) {}

TfrmConfiguracoesLivres::TfrmConfiguracoesLivres(QWidget *parent, const QSqlDatabase &conexao)
    : QWidget(parent), fConexao(conexao), fModelo(std::make_unique<TConfiguracoesLivres>(conexao))
{
  setObjectName(u"frmConfiguracoesLivres"_s);
  setWindowTitle(kTituloConfigLivres);
  Criar();
  // A loading error is caught here so that the object is still fully constructed and the user can
  // see the message and leave with Cancel.
  try {
    FormCreate();
  } catch (const std::exception &e) {
    // What could not be read is never saved over what is stored.
    fCarregando = false;
    BtnOk->setEnabled(false);
    EncerrarLeitura(fConexao);
    Erro(e);
  }
}

TfrmConfiguracoesLivres::~TfrmConfiguracoesLivres() = default;

// ---- layout ----

void TfrmConfiguracoesLivres::Criar()
{
  setFixedSize(888, 606);
  auto *layout = new QVBoxLayout(this);
  pgcConfiguracoes = new QTabWidget(this);
  pgcConfiguracoes->setObjectName(u"pgcConfiguracoes"_s);
  layout->addWidget(pgcConfiguracoes, 1);
  // These texts must equal the descriptors' Aba: CriarAba selects its fields by them, and
  // MostrarFalha finds the tab to open by the same text.
  for (const QString &aba : {u"Geral"_s, u"NFe"_s, u"Contas"_s, u"Vendas"_s, u"Estoque"_s, u"Email"_s, u"Restaurante"_s,
                             u"Delivery Web"_s})
    CriarAba(aba);
  // This tab is built by hand because its content is a grid over a dataset and not descriptor
  // fields. The page has no parent until addTab takes it over.
  auto *pagina = new QWidget;
  CriarImpressoras(pagina);
  pgcConfiguracoes->addTab(pagina, u"Impressoras Matriciais"_s);
  pgcConfiguracoes->setCurrentIndex(0);

  auto *barra = new QHBoxLayout;
  barra->addStretch(1);
  BtnOk = new QPushButton(u"Salvar"_s, this);
  BtnOk->setObjectName(u"BtnOk"_s);
  BtnOk->setToolTip(u"Salvar e Sair"_s);
  BtnCancel = new QPushButton(u"Cancelar"_s, this);
  BtnCancel->setObjectName(u"BtnCancel"_s);
  BtnCancel->setToolTip(u"Cancelar e Sair"_s);
  barra->addWidget(BtnOk);
  barra->addWidget(BtnCancel);
  layout->addLayout(barra);
  connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
  connect(BtnCancel, &QPushButton::clicked, this, [this] { BtnCancelClick(); });

  // Dependent controls.
  const auto clique = [this](const QString &nome, auto metodo) {
    // A check box that was not created is passed over silently. The toggled signal also fires when
    // code changes the box, which is why the handler is held back while values are being loaded.
    if (auto *c = findChild<QCheckBox *>(nome))
      connect(c, &QCheckBox::toggled, this, [this, metodo] {
        if (!fCarregando)
          (this->*metodo)();
      });
  };
  clique(u"cbControleDoCaixa"_s, &TfrmConfiguracoesLivres::cbControleDoCaixaClick);
  // The three boxes share one handler, which reads only cbBatimentoCaixa.
  for (const QString &n : {u"cbBatimentoCaixa"_s, u"cbPriorizarCredito"_s, u"cbOtimizarListaProdutos"_s})
    clique(n, &TfrmConfiguracoesLivres::cbBatimentoCaixaClick);
  clique(u"cbUsarUniDanfe"_s, &TfrmConfiguracoesLivres::cbUsarUniDanfeClick);
  for (const QString &n : {u"cbDomingo"_s, u"cbSegunda"_s, u"cbTerca"_s, u"cbQuarta"_s, u"cbQuinta"_s, u"cbSexta"_s,
                           u"cbSabado"_s, u"cbRedirecionarCancelamentos"_s})
    clique(n, &TfrmConfiguracoesLivres::cbDomingoClick);
  // This box is also in the list above, so one toggle runs cbDomingoClick first and then this
  // handler, in the order of connection.
  clique(u"cbRedirecionarCancelamentos"_s, &TfrmConfiguracoesLivres::cbRedirecionarCancelamentosPropertiesChange);
  clique(u"cbAtivaDeliveryWeb"_s, &TfrmConfiguracoesLivres::cbAtivaDeliveryWebClick);
  // Filling the combo changes its index as well, so the same loading guard is needed here.
  connect(Controle<TComboBoxEx2>(u"cbCouvert"_s), &QComboBox::currentIndexChanged, this, [this] {
    if (!fCarregando)
      cbCouvertChange();
  });
  // The names are copied into the lambda because the temporary list they come from is gone once
  // the loop ends, long before the signal fires.
  for (const auto &[fabricante, impressora] : {std::pair{u"cbFabricanteDelivery"_s, u"cbImpressoraDelivery"_s},
                                               std::pair{u"cbFabricanteCancelamento"_s, u"cbImpressoraCancelamento"_s}})
    connect(Controle<TComboBoxEx2>(fabricante), &QComboBox::currentIndexChanged, this, [this, f = fabricante, i = impressora] {
      if (!fCarregando)
        FabricanteMudou(f, i);
    });
  // The filter sees the mouse press before the box does, so eventFilter can show its notice before
  // the tick appears.
  Controle<QCheckBox>(u"cbPix"_s)->installEventFilter(this);

  // Links button names to methods. The names are those of BotoesConfigLivre, and a button that
  // does not exist is skipped.
  const QHash<QString, void (TfrmConfiguracoesLivres::*)()> acoes{
      {u"BitBtn1"_s, &TfrmConfiguracoesLivres::BitBtn1Click},
      {u"BitBtn5"_s, &TfrmConfiguracoesLivres::BitBtn5Click},
      {u"BitBtn3"_s, &TfrmConfiguracoesLivres::BitBtn3Click},
      {u"btnArqConfigUniNFe"_s, &TfrmConfiguracoesLivres::btnArqConfigUniNFeClick},
      {u"btnCaminhoUniDANFE"_s, &TfrmConfiguracoesLivres::btnCaminhoUniDANFEClick},
      {u"btnCliente"_s, &TfrmConfiguracoesLivres::btnClienteClick},
      {u"btnAdicionar"_s, &TfrmConfiguracoesLivres::btnAdicionarClick},
      {u"btnRemover"_s, &TfrmConfiguracoesLivres::btnRemoverClick},
      {u"btnResetar"_s, &TfrmConfiguracoesLivres::btnResetarClick},
  };
  for (auto it = acoes.cbegin(); it != acoes.cend(); ++it)
    if (auto *b = findChild<QPushButton *>(it.key()))
      connect(b, &QPushButton::clicked, this, [this, m = it.value()] { (this->*m)(); });
}

// Works in two passes: first it creates the tab's widgets and gathers lone controls and group
// boxes in itens, then it spreads them over two columns. The heights can only be weighed once the
// boxes hold their fields.
void TfrmConfiguracoesLivres::CriarAba(const QString &aba)
{
  // The items of the tab in the order of the list: lone controls and boxes.
  QList<QWidget *> itens;
  for (const TChaveConfig &c : ChavesConfiguracoesLivres()) {
    // A descriptor without a control name belongs to the model alone and gets no widget.
    if (c.Aba != aba || c.Controle.isEmpty())
      continue;
    QWidget *controle = CriarControle(c);
    QWidget *linha = ComBotoes(c, controle);
    // Check boxes and radio groups carry their own caption, and the tab widget shows page titles,
    // so these take a whole row without a label.
    const bool semLegenda = qobject_cast<QCheckBox *>(controle) || qobject_cast<TRadioGroupEx *>(controle) ||
                            qobject_cast<QTabWidget *>(controle);
    // The form can already exist for two reasons: an earlier field created the box, or Caixa is
    // the title of a page registered by CriarControle for pgCertificado. That descriptor must
    // therefore come before the fields of its pages. The map is shared by the tabs, so a caption
    // used again leads to the first box.
    if (QFormLayout *destino = fDestinos.value(c.Caixa)) {
      if (semLegenda)
        destino->addRow(linha);
      else
        destino->addRow(c.Legenda, linha);
      continue;
    }
    if (!c.Caixa.isEmpty()) {
      QGroupBox *caixa = fCaixas.value(c.Caixa);
      if (!caixa) {
        // A leading # marks a box without a title, while the full text stays its key: "#Dias"
        // gives an untitled box named gbDias.
        caixa = new QGroupBox(c.Caixa.startsWith(u'#') ? QString() : c.Caixa);
        caixa->setObjectName(NomeCaixaConfigLivre(c.Caixa));
        auto *form = new QFormLayout(caixa);
        // Box and form are registered under the same key. The dependent handlers later look the
        // box up in fCaixas by its exact caption.
        fCaixas.insert(c.Caixa, caixa);
        fDestinos.insert(c.Caixa, form);
        // The box takes the position of its first field; later fields join it there, even if lone
        // controls come between them in the list.
        itens << caixa;
      }
      QFormLayout *form = fDestinos.value(c.Caixa);
      if (semLegenda)
        form->addRow(linha);
      else
        form->addRow(c.Legenda, linha);
      continue;
    }
    if (semLegenda) {
      itens << linha;
    } else {
      // A lone control with a caption gets a small form of its own, so that label and editor move
      // into a column as one item.
      auto *par = new QWidget;
      auto *form = new QFormLayout(par);
      form->setContentsMargins(0, 0, 0, 0);
      form->addRow(c.Legenda, linha);
      itens << par;
    }
  }
  auto *conteudo = new QWidget;
  auto *colunas = new QHBoxLayout(conteudo);
  const int qtdeColunas = 2;
  int peso = 0;
  // Adds up the expected heights. The minimum of 1 keeps an item with an empty or invalid size
  // hint from adding nothing or a negative amount.
  for (QWidget *w : itens)
    peso += qMax(1, w->sizeHint().height());
  QVBoxLayout *coluna = nullptr;
  int acumulado = 0;
  int feitas = 0;
  for (QWidget *w : itens) {
    // A new column starts when the height placed so far reaches its share. With four items of 100,
    // peso is 400: the first item opens column one, the third finds 200 >= 400 * 1 / 2 and opens
    // column two, and the fourth stays there because feitas is already 2.
    if (!coluna || (acumulado >= peso * feitas / qtdeColunas && feitas < qtdeColunas)) {
      // The stretch at the end pushes the items of a finished column to the top; the last column
      // gets its own after the loop.
      if (coluna)
        coluna->addStretch(1);
      coluna = new QVBoxLayout;
      colunas->addLayout(coluna, 1);
      ++feitas;
    }
    coluna->addWidget(w);
    acumulado += qMax(1, w->sizeHint().height());
  }
  if (coluna)
    coluna->addStretch(1);
  auto *rolagem = new QScrollArea;
  rolagem->setWidgetResizable(true);
  rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  rolagem->setFrameShape(QFrame::NoFrame);
  rolagem->setWidget(conteudo);
  pgcConfiguracoes->addTab(rolagem, aba);
}

// Creates the widget that fits the descriptor's form and names it after Controle. Limits, ranges
// and fixed items are set here; values, and the items that come from the model, follow in
// MostrarValores.
QWidget *TfrmConfiguracoesLivres::CriarControle(const TChaveConfig &c)
{
  QWidget *w = nullptr;
  switch (c.Forma) {
  case TFormaConfig::Booleano:
    w = new QCheckBox(c.Legenda);
    break;
  case TFormaConfig::Indice:
    // This index is chosen by page and not from a list: the number of the open page is the value
    // of the setting.
    if (c.Controle == u"pgCertificado") {
      auto *paginas = new QTabWidget;
      for (const QString &p : c.Itens) {
        auto *pagina = new QWidget;
        // Registers the form of the page under the page's title, so that CriarAba places the
        // fields whose Caixa has that title inside it.
        fDestinos.insert(p, new QFormLayout(pagina));
        paginas->addTab(pagina, p);
      }
      w = paginas;
    } else if (c.Lista) {
      auto *lista = new QComboBox;
      lista->addItems(c.Itens);
      w = lista;
    } else {
      auto *grupo = new TRadioGroupEx;
      grupo->setObjectName(c.Controle);
      grupo->setTitle(c.Legenda);
      for (const QString &item : c.Itens)
        grupo->AddItem(item);
      // The few items side by side.
      grupo->SetColunas(int(c.Itens.size()));
      w = grupo;
    }
    break;
  case TFormaConfig::Codigo:
  case TFormaConfig::CodigoInteiro:
    // Left empty here; the items come from the model when the values are shown.
    w = new TComboBoxEx2;
    break;
  case TFormaConfig::TextoLista:
    w = new QComboBox;
    break;
  case TFormaConfig::Inteiro: {
    auto *spin = new TSpinEditEx;
    // The range must be set before a value is. A spin box clamps what lies outside: with a range
    // of 1 to 10 a stored 15 is shown as 10, and 10 is then collected.
    spin->setRange(c.Minimo, c.Maximo);
    w = spin;
    break;
  }
  case TFormaConfig::Numero: {
    auto *e = new TEditNumericEx;
    // A size of 0 means that the descriptor sets no limit, and the edit keeps its default.
    if (c.Tamanho > 0)
      e->setMaxLength(c.Tamanho);
    w = e;
    break;
  }
  case TFormaConfig::Memo:
    // The memo gets no length limit here; ColetarValores cuts its text to Tamanho instead.
    w = new TMemoEx;
    break;
  case TFormaConfig::FracaoDia:
  case TFormaConfig::HoraTexto: {
    auto *hora = new QTimeEdit;
    hora->setDisplayFormat(u"HH:mm"_s);
    w = hora;
    break;
  }
  default: {
    auto *e = new TEditEx;
    // Text is upper case unless the descriptor asks to keep lower case, as paths or passwords may
    // need.
    e->SetUpperCase(!c.Minusculas);
    if (c.Tamanho > 0)
      e->setMaxLength(c.Tamanho);
    // Masks the display only. text() still returns the real characters, so showing and collecting
    // need no special case for these forms.
    if (c.Forma == TFormaConfig::Segredo || c.Forma == TFormaConfig::Cifrado)
      e->setEchoMode(QLineEdit::Password);
    if (c.Controle == u"edtWppAdm")
      e->SetNumbersOnly(true);
    // These two are filled through their lookup buttons, whose handlers use setText, which works
    // on a read-only edit. That keeps hand-typed text out of a value the buttons compose.
    if (c.Controle == u"edtCliente" || c.Controle == u"edtGrupoProdutos")
      e->SetReadOnlyEx(true);
    w = e;
    break;
  }
  }
  // The name is what findChild looks for in the rest of the screen. Without it the value would be
  // neither shown nor collected.
  w->setObjectName(c.Controle);
  return w;
}

// Puts the editor and its buttons in one row widget. The editor is then one level deeper, which
// does no harm because findChild searches the whole tree below the screen.
QWidget *TfrmConfiguracoesLivres::ComBotoes(const TChaveConfig &c, QWidget *controle)
{
  const QList<TBotaoConfigLivre> botoes = BotoesConfigLivre(c.Controle);
  if (botoes.isEmpty())
    return controle;
  auto *linha = new QWidget;
  auto *l = new QHBoxLayout(linha);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(controle, 1);
  for (const TBotaoConfigLivre &b : botoes) {
    auto *botao = new QPushButton(b.legenda);
    botao->setObjectName(b.nome);
    botao->setToolTip(b.dica);
    if (b.legenda == u"...")
      botao->setFixedWidth(28);
    l->addWidget(botao);
  }
  return linha;
}

// Sets up the printer grid over the rows of one group in the table configuracoes. Its rows are
// posted one by one through PostarImpressora, apart from the model's save.
void TfrmConfiguracoesLivres::CriarImpressoras(QWidget *pagina)
{
  fImpressoras = new TDataSet(fConexao, this);
  fImpressoras->setObjectName(u"Impressoras"_s);
  fImpressoras->SetSQL(u"SELECT grupo, chave, valor FROM configuracoes WHERE grupo = 'IMPRESSORAMATRICIAL'"_s);
  fImpressoras->SetUpdateTable(u"configuracoes"_s);
  // Both columns identify a row, since chave alone could also occur in another group of the same
  // table.
  fImpressoras->SetKeyFields({u"grupo"_s, u"chave"_s});
  fImpressoras->SetFieldDefVisible(u"grupo"_s, false);
  fImpressoras->SetFieldDefLabel(u"chave"_s, u"Impressora"_s);
  fImpressoras->SetFieldDefWidth(u"chave"_s, 40);
  fImpressoras->SetFieldDefLabel(u"valor"_s, u"Comunicação"_s);
  fImpressoras->SetFieldDefWidth(u"valor"_s, 60);
  // The group column is hidden, so the user could not fill it. Without this value a new row would
  // not belong to the group that the query selects.
  fImpressoras->OnNewRecord = [](TDataSet &ds) { ds.FieldByName(u"grupo"_s).SetValue(u"IMPRESSORAMATRICIAL"_s); };
  // Rows are checked before they are stored.
  fImpressoras->BeforePost = [](TDataSet &ds) {
    // Trimming makes a name of blanks count as empty. The exception stops the post, and
    // PostarImpressora shows its text and keeps the user on the row.
    if (ds.FieldByName(u"chave"_s).AsString().trimmed().isEmpty())
      throw Exception(u"Digite o nome da Impressora."_s);
    if (ds.FieldByName(u"valor"_s).AsString().trimmed().isEmpty())
      throw Exception(u"Digite o endereço da Impressora."_s);
  };
  DBGridEx1 = new TDBGridEx(pagina);
  DBGridEx1->setObjectName(u"DBGridEx1"_s);
  DBGridEx1->SetDataSet(fImpressoras);
  DBGridEx1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
  DBGridEx1->horizontalHeader()->setStretchLastSection(true);
  // The row is stored here when the grid leaves it, so that a refusal is shown, not thrown.
  disconnect(DBGridEx1->selectionModel(), &QItemSelectionModel::currentRowChanged, DBGridEx1, nullptr);
  // The connection belongs to the current selection model. A view that is given another model gets
  // a new selection model, and both the disconnect above and this connect would have to be
  // repeated.
  connect(DBGridEx1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex &atual) { ImpressoraMudouLinha(atual.row()); });
  // Lets eventFilter handle Delete, Insert, Down and Enter before the grid acts on them.
  DBGridEx1->installEventFilter(this);
  auto *l = new QVBoxLayout(pagina);
  l->addWidget(DBGridEx1);
}

// ---- loading ----

void TfrmConfiguracoesLivres::FormCreate()
{
  // Raised while the widgets are filled. Otherwise showing a manufacturer would run
  // FabricanteMudou, which clears the printer list and with it the stored choice.
  fCarregando = true;
  fModelo->Carregar();
  MostrarValores();
  fCarregando = false;
  // The dependent controls once, after the values they depend on.
  cbControleDoCaixaClick();
  // Must follow cbControleDoCaixaClick, because it asks whether that call has hidden
  // cbBatimentoCaixa.
  cbBatimentoCaixaClick();
  cbUsarUniDanfeClick();
  cbCouvertChange();
  cbDomingoClick();
  for (const auto &[fabricante, impressora] : {std::pair{u"cbFabricanteDelivery"_s, u"cbImpressoraDelivery"_s},
                                               std::pair{u"cbFabricanteCancelamento"_s, u"cbImpressoraCancelamento"_s}}) {
    auto *lista = Controle<TComboBoxEx2>(fabricante);
    // Only the enabled state is set here. Calling FabricanteMudou instead would refill the list
    // and lose the printer just shown.
    const int codigo = TConfiguracoesLivres::CodigoFabricante(lista->currentText());
    Controle<QComboBox>(impressora)->setEnabled(codigo == 2 || codigo == 6);
  }
  // Comes after the loop because it also sets the enabled state of cbImpressoraCancelamento, and
  // the last call decides.
  cbRedirecionarCancelamentosPropertiesChange();
  cbAtivaDeliveryWebClick();
  // The UniNFe file only for emitter 1; the emission type and its reason also for the station's
  // own emitter (0), which issues the off-line NFC-e itself.
  const bool uniNFe = fModelo->EmissorNFe() == 1;
  // With emitter 0 the file stays closed while emission type and reason are open; with 1 all of
  // them are open; with another value all are closed.
  const bool tipoEmissao = uniNFe || fModelo->EmissorNFe() == 0;
  Controle<TEditEx>(u"edtArqConfigUniNFe"_s)->SetReadOnlyEx(!uniNFe);
  Controle<TEditEx>(u"edtMotivoContingencia"_s)->SetReadOnlyEx(!tipoEmissao);
  Controle<QPushButton>(u"btnArqConfigUniNFe"_s)->setEnabled(uniNFe);
  Controle<TComboBoxEx2>(u"cbTipoEmissao"_s)->setEnabled(tipoEmissao);
  // Opened last. If the query fails, the constructor's handler disables BtnOk although the other
  // tabs are already filled.
  fImpressoras->Open();
}

// Writes the model's values into the widgets by trying one widget class after another. A
// descriptor whose widget is not found passes through the casts without effect.
void TfrmConfiguracoesLivres::MostrarValores()
{
  const TConfiguracoesLivres &m = *fModelo;
  for (const TChaveConfig &c : ChavesConfiguracoesLivres()) {
    if (c.Controle.isEmpty())
      continue;
    QWidget *w = findChild<QWidget *>(c.Controle);
    const QVariant v = m.Valor(c.Controle);
    // This test must stay before the one for QComboBox: a TComboBoxEx2 is a QComboBox too and
    // would otherwise be handled without its items.
    if (auto *x = qobject_cast<TComboBoxEx2 *>(w)) {
      // The items go in before the index, since an index has no meaning in an empty list.
      x->SetItems(m.Itens(c.Controle));
      x->SetItemIndex(v.toInt());
    } else if (auto *x = qobject_cast<QComboBox *>(w)) {
      if (c.Forma == TFormaConfig::TextoLista) {
        x->clear();
        x->addItems(m.Itens(c.Controle));
        // A stored text that is not among the items gives -1, so nothing is selected. Upper and
        // lower case must match.
        x->setCurrentIndex(x->findText(v.toString(), Qt::MatchExactly | Qt::MatchCaseSensitive));
      } else {
        x->setCurrentIndex(v.toInt());
      }
    } else if (auto *x = qobject_cast<QCheckBox *>(w)) {
      x->setChecked(v.toBool());
    } else if (auto *x = qobject_cast<TRadioGroupEx *>(w)) {
      x->SetItemIndex(v.toInt());
    } else if (auto *x = qobject_cast<QTabWidget *>(w)) {
      // Keeps the page inside the existing ones: with two pages a stored 5 opens page 1, and -1
      // opens page 0.
      x->setCurrentIndex(qBound(0, v.toInt(), x->count() - 1));
    } else if (auto *x = qobject_cast<QSpinBox *>(w)) {
      x->setValue(v.toInt());
    } else if (auto *x = qobject_cast<QTimeEdit *>(w)) {
      x->setTime(v.toTime());
    } else if (auto *x = qobject_cast<QPlainTextEdit *>(w)) {
      x->setPlainText(v.toString());
    } else if (auto *x = qobject_cast<QLineEdit *>(w)) {
      x->setText(v.toString());
    }
  }
}

// The counterpart of MostrarValores and bound to the same order of casts. It reads hidden and
// disabled widgets as well, so switching an option off does not erase the settings that depend on
// it.
void TfrmConfiguracoesLivres::ColetarValores()
{
  TConfiguracoesLivres &m = *fModelo;
  for (const TChaveConfig &c : ChavesConfiguracoesLivres()) {
    if (c.Controle.isEmpty())
      continue;
    QWidget *w = findChild<QWidget *>(c.Controle);
    if (auto *x = qobject_cast<TComboBoxEx2 *>(w)) {
      // The items go along because the value is just a position in them.
      m.SetItens(c.Controle, x->Items());
      m.SetValor(c.Controle, x->ItemIndex());
    } else if (auto *x = qobject_cast<QComboBox *>(w)) {
      if (c.Forma == TFormaConfig::TextoLista)
        m.SetValor(c.Controle, x->currentText());
      else
        m.SetValor(c.Controle, x->currentIndex());
    } else if (auto *x = qobject_cast<QCheckBox *>(w)) {
      m.SetValor(c.Controle, x->isChecked());
    } else if (auto *x = qobject_cast<TRadioGroupEx *>(w)) {
      m.SetValor(c.Controle, x->ItemIndex());
    } else if (auto *x = qobject_cast<QTabWidget *>(w)) {
      m.SetValor(c.Controle, x->currentIndex());
    } else if (auto *x = qobject_cast<QSpinBox *>(w)) {
      m.SetValor(c.Controle, x->value());
    } else if (auto *x = qobject_cast<QTimeEdit *>(w)) {
      m.SetValor(c.Controle, x->time());
    } else if (auto *x = qobject_cast<QPlainTextEdit *>(w)) {
      // Cuts the memo to its limit: with Tamanho 100 a text of 130 characters is collected as its
      // first 100. A size of 0 keeps the whole text.
      m.SetValor(c.Controle, c.Tamanho > 0 ? x->toPlainText().left(c.Tamanho) : x->toPlainText());
    } else if (auto *x = qobject_cast<QLineEdit *>(w)) {
      m.SetValor(c.Controle, x->text());
    }
  }
}

// ---- dependent controls ----

void TfrmConfiguracoesLivres::cbControleDoCaixaClick()
{
  const bool controle = Controle<QCheckBox>(u"cbControleDoCaixa"_s)->isChecked();
  Controle<QCheckBox>(u"cbBatimentoCaixa"_s)->setVisible(controle);
  // The reason field needs both options. cbBatimentoCaixa keeps its tick while hidden, so the tick
  // alone is not enough.
  Controle<QCheckBox>(u"cbInformarMotivoDiferenca"_s)
      ->setVisible(controle && Controle<QCheckBox>(u"cbBatimentoCaixa"_s)->isChecked());
}

void TfrmConfiguracoesLivres::cbBatimentoCaixaClick()
{
  auto *batimento = Controle<QCheckBox>(u"cbBatimentoCaixa"_s);
  // isHidden tells whether the box was hidden explicitly. isVisible would be false during
  // FormCreate and on a tab in the background too, and the reason field would then disappear by
  // mistake.
  Controle<QCheckBox>(u"cbInformarMotivoDiferenca"_s)->setVisible(batimento->isChecked() && !batimento->isHidden());
}

void TfrmConfiguracoesLivres::cbUsarUniDanfeClick()
{
  const bool usar = Controle<QCheckBox>(u"cbUsarUniDanfe"_s)->isChecked();
  // Read-only keeps the path readable while the option is off; it is still collected and saved.
  Controle<TEditEx>(u"edtCaminhoUniDANFE"_s)->SetReadOnlyEx(!usar);
  Controle<QPushButton>(u"btnCaminhoUniDANFE"_s)->setEnabled(usar);
}

void TfrmConfiguracoesLivres::cbCouvertChange()
{
  // The box is found by the exact caption in the descriptors, so changing that text there requires
  // the same change here. The first item (0) and no selection (-1) both hide it.
  fCaixas.value(u"Período de cobrança do Couvert"_s)->setVisible(Controle<TComboBoxEx2>(u"cbCouvert"_s)->currentIndex() > 0);
}

void TfrmConfiguracoesLivres::cbDomingoClick()
{
  // One ticked day is enough to enable the box; with no day ticked it is disabled and its fields
  // keep their values.
  bool algum = false;
  for (const QString &n : {u"cbDomingo"_s, u"cbSegunda"_s, u"cbTerca"_s, u"cbQuarta"_s, u"cbQuinta"_s, u"cbSexta"_s,
                           u"cbSabado"_s})
    algum = algum || Controle<QCheckBox>(n)->isChecked();
  fCaixas.value(u"Redirecionar Deliverys"_s)->setEnabled(algum);
}

// Runs when the user changes a manufacturer. The printer list is replaced and the earlier printer
// choice is dropped, which is why loading must not come through here. Only codes 2 and 6 allow a
// printer to be chosen.
void TfrmConfiguracoesLivres::FabricanteMudou(const QString &fabricante, const QString &impressora)
{
  const int codigo = TConfiguracoesLivres::CodigoFabricante(Controle<TComboBoxEx2>(fabricante)->currentText());
  auto *lista = Controle<QComboBox>(impressora);
  lista->setEnabled(codigo == 2 || codigo == 6);
  lista->clear();
  lista->addItems(TConfiguracoesLivres::ImpressorasDe(codigo));
}

void TfrmConfiguracoesLivres::cbRedirecionarCancelamentosPropertiesChange()
{
  const bool ligado = Controle<QCheckBox>(u"cbRedirecionarCancelamentos"_s)->isChecked();
  for (const QString &n : {u"cbFabricanteCancelamento"_s, u"cbImpressoraCancelamento"_s, u"edtIPImpressaoCancelamento"_s})
    findChild<QWidget *>(n)->setEnabled(ligado);
}

void TfrmConfiguracoesLivres::cbAtivaDeliveryWebClick()
{
  const bool ativo = Controle<QCheckBox>(u"cbAtivaDeliveryWeb"_s)->isChecked();
  for (const QString &n : {u"cbMaquinaDelivery"_s, u"edtChave2Me"_s, u"edtCredencialIfood"_s, u"edtSenhaShIfood"_s,
                           u"edtUsuarioIfood"_s, u"edtSenhaIfood"_s})
    findChild<QWidget *>(n)->setEnabled(ativo);
}

// ---- pickers ----

void TfrmConfiguracoesLivres::BitBtn1Click()
{
  auto *edt = Controle<TEditEx>(u"edtSchemas"_s);
  const QString pasta = FontesConfig().EscolherPasta(u"Selecionar pasta de Schemas."_s, edt->text());
  if (pasta.isEmpty())
    return;
  // The stored folder ends in exactly the slash it needs: "/opt/schemas" becomes "/opt/schemas/",
  // and a path that already ends in one is not changed.
  edt->setText(pasta.endsWith(u'/') ? pasta : pasta + u'/');
}

void TfrmConfiguracoesLivres::BitBtn5Click()
{
  auto *edt = Controle<TEditEx>(u"edtCaminhoA1"_s);
  // The dialog starts in the folder of the present file, so "/cert/a.pfx" opens "/cert".
  const QString arquivo = FontesConfig().EscolherArquivo(u"Selecione o Certificado"_s, QFileInfo(edt->text()).path(),
                                                          u"Arquivos PFX (*.pfx);;Todos os Arquivos (*)"_s);
  if (!arquivo.isEmpty())
    edt->setText(arquivo);
}

void TfrmConfiguracoesLivres::btnCaminhoUniDANFEClick()
{
  auto *edt = Controle<TEditEx>(u"edtCaminhoUniDANFE"_s);
  const QString arquivo = FontesConfig().EscolherArquivo(u"Selecione o Exe do UniDANFE"_s, QFileInfo(edt->text()).path(),
                                                          u"Todos os Arquivos (*)"_s);
  if (!arquivo.isEmpty())
    edt->setText(arquivo);
}

void TfrmConfiguracoesLivres::btnArqConfigUniNFeClick()
{
  auto *edt = Controle<TEditEx>(u"edtArqConfigUniNFe"_s);
  const QString arquivo = FontesConfig().EscolherArquivo(u"Arquivo de configuração do UNI NFe"_s,
                                                          QFileInfo(edt->text()).path(), u"UniNfeConfig (UniNfeConfig.xml)"_s);
  if (arquivo.isEmpty())
    return;
  // The company's CNPJ is reduced to its digits, because it may be stored with punctuation that a
  // path does not contain.
  QString cnpj;
  for (const QChar c : Empresa().CNPJ)
    if (c.isDigit())
      cnpj += c;
  // The digits are looked for in the whole path, not inside the file. An empty CNPJ must be
  // refused separately, since every string contains the empty string and any file would pass.
  if (cnpj.isEmpty() || !arquivo.contains(cnpj)) {
    Mensagem(u"O arquivo selecionado não pertence a esta empresa."_s, windowTitle(), MB_ICONINFORMATION);
    return;
  }
  edt->setText(arquivo);
}

void TfrmConfiguracoesLivres::BitBtn3Click()
{
  try {
    const TReturnString r = FontesConfig().SelecionarCertificado(fConexao);
    // A number is accepted only without an error. Otherwise the message is shown if there is one,
    // and a result with neither, such as an empty selection, changes nothing.
    if (!r.HasError && !r.Value.isEmpty())
      Controle<TEditEx>(u"edtNumeroSerieCertificado"_s)->setText(r.Value);
    else if (!r.Mensage.isEmpty())
      Mensagem(r.Mensage, windowTitle(), MB_ICONINFORMATION);
  } catch (const std::exception &e) {
    Erro(e);
  }
}

void TfrmConfiguracoesLivres::btnClienteClick()
{
  Controle<QPushButton>(u"btnCliente"_s)->setFocus();
  QVariantMap linha;
  const bool escolheu = FontesConfig().ListaAuxiliar &&
                        FontesConfig().ListaAuxiliar(u"Lista auxiliar de Clientes"_s, SqlListaClientesConfig(), linha);
  // Builds the text as the ID in brackets followed by the name, for example "[12] NAME". The ID
  // therefore travels inside the edit's text.
  if (escolheu)
    Controle<TEditEx>(u"edtCliente"_s)
        ->setText(u'[' + linha.value(u"ID"_s).toString() + u"] "_s + linha.value(u"RazaoSocial"_s).toString());
}

void TfrmConfiguracoesLivres::btnAdicionarClick()
{
  auto *edt = Controle<TEditEx>(u"edtGrupoProdutos"_s);
  QVariantMap linha;
  const bool escolheu =
      FontesConfig().ListaAuxiliar && FontesConfig().ListaAuxiliar(u"Lista auxiliar de Grupos de Produtos"_s,
                                                                   SqlListaGruposConfig(edt->text(), false), linha);
  if (!escolheu)
    return;
  try {
    // A refused group arrives as EParamError before setText runs, so the edit keeps its list. It
    // is shown as information and not logged, being a matter of input and not a failure.
    edt->setText(AdicionarGrupoProdutos(edt->text(), linha.value(u"Id. Grupo Prod."_s).toInt()));
  } catch (const EParamError &e) {
    Mensagem(e.Message(), windowTitle(), MB_ICONINFORMATION);
  }
}

void TfrmConfiguracoesLivres::btnRemoverClick()
{
  auto *edt = Controle<TEditEx>(u"edtGrupoProdutos"_s);
  QVariantMap linha;
  const bool escolheu =
      FontesConfig().ListaAuxiliar && FontesConfig().ListaAuxiliar(u"Lista auxiliar de Grupos de Produtos"_s,
                                                                   SqlListaGruposConfig(edt->text(), true), linha);
  // The edit is rewritten only after a row was chosen; the change becomes permanent with the save.
  if (escolheu)
    edt->setText(RemoverGrupoProdutos(edt->text(), IdGrupoTexto(linha.value(u"Id. Grupo Prod."_s).toInt())));
}

// Puts 1 into the field and nothing else; the value is stored when the screen is saved.
void TfrmConfiguracoesLivres::btnResetarClick() { Controle<TSpinEditEx>(u"seOrdemImpressao"_s)->setValue(1); }

// ---- save and close ----

void TfrmConfiguracoesLivres::MostrarFalha(const TFalhaConfig &f)
{
  // Opens the tab first, so that the field is on the visible page when it receives the focus
  // below.
  for (int i = 0; i < pgcConfiguracoes->count(); ++i)
    if (pgcConfiguracoes->tabText(i) == f.Aba)
      pgcConfiguracoes->setCurrentIndex(i);
  if (QWidget *w = findChild<QWidget *>(f.Controle))
    w->setFocus();
}

// For unexpected exceptions: the text is logged and then shown. Refusals of user input go through
// Mensagem or MostrarFalha instead and leave no log entry here.
void TfrmConfiguracoesLivres::Erro(const std::exception &e)
{
  const QString texto = ExceptionMessage(e);
  GravarLogErro(texto);
  MensagemDoLog(texto, windowTitle(), MB_ICONERROR);
}

void TfrmConfiguracoesLivres::BtnOkClick()
{
  try {
    // The open printer row comes first: if it is refused, the model has not been touched and the
    // user stays on the screen.
    if (!PostarImpressora())
      return;
    ColetarValores();
    // An empty optional means saved. A failure names the tab and the control to return to.
    if (const std::optional<TFalhaConfig> falha = fModelo->Salvar(windowTitle())) {
      // After a conflict the widgets are filled again from the model, replacing what the user had
      // entered. The guard keeps the handlers from reacting to this refill, as in FormCreate.
      if (falha->Conflito) {
        fCarregando = true;
        MostrarValores();
        fCarregando = false;
      }
      MostrarFalha(*falha);
      return;
    }
  } catch (const std::exception &e) {
    Erro(e);
    return;
  }
  close();
  // Closing the inner widget alone would leave its empty frame in the MDI area, so the subwindow
  // is closed too.
  if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
    sub->close();
}

void TfrmConfiguracoesLivres::BtnCancelClick()
{
  // Drops a row still being edited before the dataset is closed, so that a half-filled row is not
  // stored. Rows posted earlier stay.
  if (fImpressoras->State() == TDataSetState::dsEdit || fImpressoras->State() == TDataSetState::dsInsert)
    fImpressoras->Cancel();
  fImpressoras->Close();
  close();
  if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
    sub->close();
}

// ---- matrix printers ----

bool TfrmConfiguracoesLivres::PostarImpressora()
{
  // With no row in edit or insert there is nothing to store, which counts as success so that
  // callers can go on.
  if (fImpressoras->State() != TDataSetState::dsEdit && fImpressoras->State() != TDataSetState::dsInsert)
    return true;
  try {
    fImpressoras->Post();
    return true;
  } catch (const std::exception &e) {
    // Save can be pressed from another tab, so the printers page is brought to the front before
    // the refusal is shown. The false result tells the caller to stop.
    pgcConfiguracoes->setCurrentWidget(DBGridEx1->parentWidget());
    Mensagem(ExceptionMessage(e), windowTitle(), MB_ICONERROR);
    return false;
  }
}

void TfrmConfiguracoesLivres::ExcluirImpressora()
{
  if (!fImpressoras->Active() || fImpressoras->IsEmpty())
    return;
  try {
    // The row is deleted at once, without a question and without waiting for the save.
    fImpressoras->Delete();
  } catch (const std::exception &e) {
    Erro(e);
  }
}

void TfrmConfiguracoesLivres::ImpressoraMudouLinha(int linha)
{
  // Grid rows count from 0 and RecNo from 1, so row 2 is record 3. A move to the record that is
  // already current, or to no row, is ignored.
  if (linha < 0 || linha + 1 == fImpressoras->RecNo())
    return;
  // The position is kept before posting, as it is needed to return to the row if the post is
  // refused.
  const int atual = fImpressoras->RecNo();
  if (!PostarImpressora()) {
    // Back to the row that was refused.
    QSignalBlocker bloqueio(DBGridEx1->selectionModel());
    // Record 3 goes back to row 2. The signals are blocked meanwhile, or this selection would call
    // the slot again and repeat the refused post.
    DBGridEx1->selectRow(atual - 1);
    return;
  }
  // The number of records is checked after the post, because the target row may no longer exist by
  // then.
  if (linha < fImpressoras->RecordCount())
    fImpressoras->SetRecNo(linha + 1);
}

// Handles the keys of the printer grid and the mouse press on cbPix. Returning true consumes the
// event; the rest goes on to the base class.
bool TfrmConfiguracoesLivres::eventFilter(QObject *objeto, QEvent *evento)
{
  if (objeto == DBGridEx1 && evento->type() == QEvent::KeyPress) {
    auto *tecla = static_cast<QKeyEvent *>(evento);
    if (tecla->key() == Qt::Key_Delete) {
      ExcluirImpressora();
      return true;
    }
    // Down opens a new row only from the last record or in an empty list: with 4 records it does
    // so at RecNo 4, while at 3 the key goes to the grid and moves the selection.
    const bool ultima = fImpressoras->IsEmpty() || fImpressoras->RecNo() == fImpressoras->RecordCount();
    if (tecla->key() == Qt::Key_Insert || (tecla->key() == Qt::Key_Down && ultima)) {
      // The current row must be stored before a new one is opened. If it is refused, the key is
      // still consumed and the user remains on that row.
      if (PostarImpressora()) {
        fImpressoras->Append();
        // Places the cursor in column 1, chave, since column 0 is the hidden grupo. RecNo is
        // lowered by 1 to get the grid row.
        DBGridEx1->setCurrentIndex(fImpressoras->index(fImpressoras->RecNo() - 1, 1));
      }
      return true;
    }
    // An open cell editor takes its own keys; Enter reaching the grid stores the row.
    if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
      PostarImpressora();
      return true;
    }
  }
  if (objeto == findChild<QCheckBox *>(u"cbPix"_s) && evento->type() == QEvent::MouseButtonPress) {
    auto *pix = static_cast<QCheckBox *>(objeto);
    // Only switching the option on needs the notice; a press on a ticked box goes on to Qt and
    // unticks it as usual.
    if (!pix->isChecked()) {
      Mensagem(u"Para esta configuração funcionar é necessário configurar a forma de pagamento PIX com suas informações."
               "\rCadastro > Tipo de PG"_s,
               windowTitle(), MB_ICONINFORMATION);
      // The tick is set by hand and the press is consumed. If the press also went on to the box,
      // the normal click could toggle it back.
      pix->setChecked(true);
      return true;
    }
  }
  return QWidget::eventFilter(objeto, evento);
}
