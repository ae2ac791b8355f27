/*
 * Builds the settings form from a table of keys and moves their values between its controls and a
 * TConfiguracoesSuporte model. The constructor runs Criar, which makes a control for each key that
 * has a tab, and then FormShow, which loads the model, fills the controls and applies the rules
 * between them. Object names tie the parts together: values, labels, buttons and tabs are found by
 * name. Salvar copies the controls back into the model and closes the form only if the model
 * accepts them. fCarregando holds the rules back during loading, and fFechando stops the
 * destructor from closing the model again.
 */
#include "shell/screens/UfrmConfiguracoes.h"

#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/Instalacao.h"
#include "core/ItensCodigo.h"
#include "core/LogErro.h"
#include "core/Sistema.h"
#include "core/Texto.h"
#include "platform/db/DataSet.h"
#include "platform/db/Transacao.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/ControlesEx.h"
#include "platform/ui/DBGridEx.h"
#include "platform/ui/EditEx.h"
#include "platform/ui/MDI.h"
#include "shell/ConfigLivres.h"
#include "shell/ConfiguracoesSuporteAcoes.h"
#include "platform/ui/RegistroTelas.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kTituloSuporte = u"Configurações"_s;

// Folder buttons: target control, title, and whether the chosen folder gets the log file's name.
struct TPastaSuporte
{
  QString Botao;
  // Must equal the Controle name of a key, because BotaoAoLadoSuporte looks the button up by it.
  QString Alvo;
  QString Titulo;
};
// Used twice: Criar places the button beside its target through it, and CriarAcoes connects the
// click. EscolherPasta reads target and title from its own table, so a button added here needs an
// entry there too.
const QList<TPastaSuporte> &PastasSuporte()
{
  static const QList<TPastaSuporte> p{
      {u"btnAgardando"_s, u"dbeNfeAguardando"_s, u"Selecionar pasta para NFEs aguardando envio."_s},
      {u"btnEnviar"_s, u"dbeNfeEnviar"_s, u"Selecionar pasta para NFEs a enviar."_s},
      {u"btnEnviadas"_s, u"dbeNfeEnviadas"_s, u"Selecionar pasta para NFEs enviadas."_s},
      {u"btnRecusadas"_s, u"dbeNfeRecusadas"_s, u"Selecionar pasta para recusa de NFEs."_s},
      {u"btnRetorno"_s, u"dbeNfeRetorno"_s, u"Selecionar pasta retorno."_s},
      {u"btnPastaISS"_s, u"DBEditEx25"_s, u"Selecionar pasta de arquivos da NFSe."_s},
      {u"btnDiretorioXML"_s, u"edtDiretorioXML"_s, u"Selecionar pasta para XML do CFe."_s},
      {u"btnIntegradorInput"_s, u"edtIntegradorInput"_s, u"Selecionar pasta Input do Integrador."_s},
      {u"btnIntegradorOutput"_s, u"edtIntegradorOutput"_s, u"Selecionar pasta Output do Integrador."_s},
      {u"btnArqLog"_s, u"edtLog"_s, u"Selecionar pasta para gravação do arquivo de log."_s},
      {u"btnSelecionarCaminhoTef"_s, u"edtCaminhoComprovante"_s, u"Selecionar pasta do Comprovante de Operação do TEF."_s},
  };
  return p;
}

// Gives the name of the "..." button that belongs beside a control, or an empty string for a
// control without one. "DBEdit6" gives "btnCidade" from the fixed pairs, and "edtLog" gives
// "btnArqLog" from the folder list. The map is built on the first call and kept.
QString BotaoAoLadoSuporte(const QString &controle)
{
  static const QHash<QString, QString> botoes = [] {
    QHash<QString, QString> b{{u"DBEdit6"_s, u"btnCidade"_s}, {u"DBEditEx12"_s, u"btnContCidade"_s},
                              {u"DBEditEx3"_s, u"BitBtn9"_s}, {u"edtNomeDLL"_s, u"btnNomeDLL"_s}};
    for (const TPastaSuporte &p : PastasSuporte())
      b.insert(p.Alvo, p.Botao);
    return b;
  }();
  return botoes.value(controle);
}

// Without a TDM1 instance this gives an invalid connection and EmpresaSuporte gives null, so the
// default constructor itself never dereferences a null instance.
QSqlDatabase ConexaoSuporte() { return TDM1::Instancia() ? TDM1::Instancia()->FDConnection() : QSqlDatabase(); }
TDataSet *EmpresaSuporte() { return TDM1::Instancia() ? TDM1::Instancia()->zqEmpresa : nullptr; }

// The lambda runs during static initialisation, so the screen is registered by name before
// anything asks for it. The constant exists only for that side effect. The first function creates
// the form, the second arranges the window around it.
[[maybe_unused]] const bool ConfiguracoesSuporteRegistrada = [] {
  RegistrarTela(u"TfrmConfiguracoes"_s, [](QWidget *pai) -> QWidget * { return new TfrmConfiguracoes(pai); },
                [](QWidget *tela) {
                  // Only a form hosted in an MDI subwindow is adjusted; with any other parent this
                  // step does nothing.
                  if (auto *sub = qobject_cast<QMdiSubWindow *>(tela->parentWidget())) {
                    // No border icons, centred on the main form.
                    sub->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
                    // The size has to settle before the centring below, which uses the width and
                    // height. qMax keeps the window's top left corner inside a smaller area: 500
                    // wide with a 590 wide window gives -45, which becomes 0.
                    sub->adjustSize();
                    if (QMdiArea *area = sub->mdiArea())
                      sub->move(qMax(0, (area->width() - sub->width()) / 2), qMax(0, (area->height() - sub->height()) / 2));
                  }
                });
  return true;
}();

QString SqlCidadesSuporte()
{
  // The aliases are the keys under which EscolherCidade reads the chosen row, so renaming one here
  // means renaming it there. The "%%" patterns match any value that is not null.
  return u"SELECT uf AS UF, cidade AS Cidade, codCidade AS `Cod. Cidade`\n"
         "FROM cidades\n"
         "WHERE (uf LIKE \"%%\" OR cidade LIKE \"%%\" OR codCidade LIKE \"%%\")\n"
         "ORDER BY uf, cidade"_s;
}

// coluna becomes part of the SQL text as an alias, so it has to be a plain identifier.
// BitBtn9Click passes "ID" and btnCnaesAddClick passes "CNAE", and each reads the chosen row under
// that same name.
QString SqlCnaesSuporte(const QString &coluna)
{
  return u"SELECT idCnae AS "_s + coluna + u", descricao AS `Descrição`\n"
         "FROM cnaes\n"
         "WHERE (idCnae LIKE \"%%\" OR descricao LIKE \"%%\")\n"
         "ORDER BY idCnae"_s;
}

} // namespace

TfrmConfiguracoes::TfrmConfiguracoes(QWidget *parent) : TfrmConfiguracoes(parent, ConexaoSuporte(), EmpresaSuporte()) {}

TfrmConfiguracoes::TfrmConfiguracoes(QWidget *parent, const QSqlDatabase &conexao, TDataSet *empresa)
    : QWidget(parent), fConexao(conexao), fModelo(std::make_unique<TConfiguracoesSuporte>(conexao, empresa))
{
  setObjectName(u"frmConfiguracoes"_s);
  setWindowTitle(kTituloSuporte);
  // close() is therefore also the end of the object: Qt deletes the form once it has closed, and
  // the handlers need no delete of their own.
  setAttribute(Qt::WA_DeleteOnClose);
  // FormShow fills controls by name, so Criar has to come first. Loading happens here, once per
  // form, and not when the window becomes visible.
  Criar();
  FormShow();
}

TfrmConfiguracoes::~TfrmConfiguracoes()
{
  // Reached with fFechando still false when the form is destroyed without a close event, for
  // example along with its parent. The model is closed here then, and exceptions are swallowed
  // because none may leave a destructor.
  if (!fFechando)
    try {
      fModelo->Fechar();
    } catch (...) {
    }
}

// ---- layout ----

void TfrmConfiguracoes::Criar()
{
  setMinimumSize(570, 635);
  auto *layout = new QVBoxLayout(this);
  pgcConfiguracoes = new QTabWidget(this);
  pgcConfiguracoes->setObjectName(u"pgcConfiguracoes"_s);
  layout->addWidget(pgcConfiguracoes, 1);
  // The program version decides whether the connection tab is offered.
  const bool conexao = MostrarAbaConexao(VersaoPrograma());
  for (const TAbaSuporte &aba : AbasSuporte()) {
    auto *pagina = new QWidget;
    pagina->setObjectName(aba.Nome);
    fAbas.insert(aba.Nome, pagina);
    if (aba.Nome == u"tsConexao" && !conexao) {
      // Built and kept, never shown: its values are still loaded and saved.
      pagina->setParent(this);
      pagina->hide();
      continue;
    }
    // The three inner pages enter fAbas under their own names, so a key whose Aba is "tsSATRede"
    // lands on the inner page just as it would on an outer one.
    if (aba.Nome == u"tsSAT") {
      auto *interno = new QTabWidget(pagina);
      interno->setObjectName(u"pgcSAT"_s);
      for (const auto &[nome, legenda] : {std::pair{u"tsSATDados"_s, u"Dados"_s}, std::pair{u"tsSATRede"_s, u"Rede"_s},
                                          std::pair{u"tsSATImpressao"_s, u"Impressão"_s}}) {
        auto *p = new QWidget;
        p->setObjectName(nome);
        fAbas.insert(nome, p);
        interno->addTab(p, legenda);
      }
      (new QVBoxLayout(pagina))->addWidget(interno);
    }
    // Long tabs scroll inside the form's fixed height.
    auto *rolagem = new QScrollArea;
    // Focar and the tab change handler find a tab by this "sb" name, so the prefix has to stay the
    // same in all three places.
    rolagem->setObjectName(u"sb"_s + aba.Nome);
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setWidget(pagina);
    pgcConfiguracoes->addTab(rolagem, aba.Legenda);
  }
  // tsSAT already has a layout holding its inner tabs, and a widget accepts only one. It therefore
  // has no entry in fFormularios, and keys have to name one of its inner pages.
  for (auto it = fAbas.cbegin(); it != fAbas.cend(); ++it)
    if (it.key() != u"tsSAT") {
      auto *form = new QFormLayout;
      fFormularios.insert(it.key(), form);
      auto *v = new QVBoxLayout(it.value());
      v->addLayout(form);
      v->addStretch(1);
    }
  // The table's order is the order of the rows on each tab. A key without a tab gets no control,
  // and its value stays in the model alone.
  for (const TChaveSuporte &c : ChavesSuporte()) {
    if (c.Aba.isEmpty())
      continue;
    QWidget *controle = CriarControle(c);
    QWidget *linha = controle;
    const QString botao = BotaoAoLadoSuporte(c.Controle);
    // A control with a companion button shares its row with it: both go into a borderless holder,
    // where the control takes the spare width.
    if (!botao.isEmpty()) {
      linha = new QWidget;
      auto *h = new QHBoxLayout(linha);
      h->setContentsMargins(0, 0, 0, 0);
      h->addWidget(controle, 1);
      auto *b = new QPushButton(u"..."_s, linha);
      b->setObjectName(botao);
      b->setMaximumWidth(32);
      h->addWidget(b);
    }
    QFormLayout *form = Destino(c);
    // Check boxes and radio groups carry their own caption, set in CriarControle, so a label would
    // show it twice.
    if (qobject_cast<QCheckBox *>(controle) || qobject_cast<TRadioGroupEx *>(controle))
      form->addRow(linha);
    else {
      auto *rotulo = new QLabel(c.Legenda);
      // rgEmissorNFeClick and AplicarTEF find labels by this "lbl" name.
      rotulo->setObjectName(u"lbl"_s + c.Controle);
      form->addRow(rotulo, linha);
    }
    // An explicit hide survives the showing of the tab, so the control stays out of sight until
    // code shows it. It still exists, so loading and saving treat it like the others.
    if (c.Oculto)
      controle->setVisible(false);
  }
  // Has to follow the loop above, since it looks up the controls and companion buttons by name to
  // connect them.
  CriarAcoes();
  // Covers the widgets that exist at this point. Salvar and Cancelar are made later and carry no
  // filter; key presses they leave unused travel up to keyPressEvent instead.
  for (QWidget *w : findChildren<QWidget *>())
    w->installEventFilter(this);
  pgcConfiguracoes->setCurrentIndex(0);

  auto *barra = new QHBoxLayout;
  barra->addStretch(1);
  BtnOk = new QPushButton(u"Salvar"_s, this);
  BtnOk->setObjectName(u"BtnOk"_s);
  BtnCancel = new QPushButton(u"Cancelar"_s, this);
  BtnCancel->setObjectName(u"BtnCancel"_s);
  barra->addWidget(BtnOk);
  barra->addWidget(BtnCancel);
  layout->addLayout(barra);
  connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
  connect(BtnCancel, &QPushButton::clicked, this, [this] { BtnCancelClick(); });
}

// Returns the layout that takes a key's row: the tab's own form, or that of the group box the key
// names. The box is created when its first key arrives, so it stands at that key's place in the
// tab, and later keys with the same title join it.
QFormLayout *TfrmConfiguracoes::Destino(const TChaveSuporte &c)
{
  QFormLayout *form = fFormularios.value(c.Aba);
  if (c.Caixa.isEmpty())
    return form;
  // The tab is part of the cache key, so boxes with the same title on two tabs stay separate.
  // Plain tab names share the same map.
  const QString chave = c.Aba + u'|' + c.Caixa;
  if (QFormLayout *f = fFormularios.value(chave))
    return f;
  auto *caixa = new QGroupBox(c.Caixa);
  // Only ASCII letters and digits of the title go into the object name: "Wi-Fi" becomes "gbWiFi"
  // and "Saída" would become "gbSada". The dependency rules look boxes up by these names, so
  // changing a title can break them.
  QString nome = u"gb"_s;
  for (const QChar ch : c.Caixa)
    if (ch.isLetterOrNumber() && ch.unicode() < 128)
      nome += ch;
  // The rule above would turn this sentence into one very long name, so a short one replaces it.
  if (c.Caixa == u"Informar impostos de saída manualmente para:")
    nome = u"gbImpostosSaida"_s;
  caixa->setObjectName(nome);
  auto *f = new QFormLayout(caixa);
  fFormularios.insert(chave, f);
  form->addRow(caixa);
  return f;
}

// The widget type chosen here decides how MostrarValor and LerControle convert the value, so the
// three have to change together. The widget is returned without a parent; the layout that receives
// it supplies one.
QWidget *TfrmConfiguracoes::CriarControle(const TChaveSuporte &c)
{
  QWidget *w = nullptr;
  switch (c.Forma) {
  case TFormaSuporte::Booleano:
  case TFormaSuporte::SN:
    // A yes or no key with its own item texts is shown as a list instead of a check box. For
    // Booleano, item 0 stands for false and item 1 for true.
    if (!c.Itens.isEmpty()) {
      auto *cb = new TComboBoxEx2;
      cb->SetItems(c.Itens);
      w = cb;
    } else {
      w = new QCheckBox(c.Legenda);
    }
    break;
  case TFormaSuporte::Indice:
    // The "rg" prefix of the control's name, not a field of the key, selects a radio group over a
    // list.
    if (c.Controle.startsWith(u"rg")) {
      auto *rg = new TRadioGroupEx;
      rg->setTitle(c.Legenda);
      for (const QString &i : c.Itens)
        rg->AddItem(i);
      w = rg;
    } else {
      auto *cb = new TComboBoxEx2;
      cb->SetItems(c.Itens);
      w = cb;
    }
    break;
  case TFormaSuporte::Inteiro: {
    auto *se = new QSpinBox;
    // QSpinBox clamps what it is given, so a stored number outside the range is shown, and later
    // collected, as the nearest limit: with 0 to 50, a stored 80 becomes 50.
    se->setRange(c.Minimo, c.Maximo);
    w = se;
    break;
  }
  case TFormaSuporte::Codigo:
  case TFormaSuporte::ItemTexto: {
    auto *cb = new TComboBoxEx2;
    cb->SetItems(c.Itens);
    // The port list can also be typed into.
    cb->setEditable(c.Controle == u"cbPorta");
    w = cb;
    break;
  }
  default: {
    auto *e = new TEditEx;
    // Upper case is left off for keys marked Minusculas and for those with an input mask, which
    // sets its own rules for each character.
    e->SetUpperCase(!c.Minusculas && c.Mascara.isEmpty());
    if (c.Mascarado)
      e->setEchoMode(QLineEdit::Password);
    e->setReadOnly(c.SomenteLeitura);
    if (!c.Mascara.isEmpty())
      e->setInputMask(c.Mascara);
    // Restricts typing to digits and dots. Text set by code, as MostrarValor does, is not checked.
    // The box owns the validator.
    if (c.Controle == u"edtVersaoEnt")
      e->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9.]*"_s), e));
    w = e;
  }
  }
  // This name is the only link between the control and its key, and every later lookup depends on
  // it.
  w->setObjectName(c.Controle);
  // "%1" in a hint stands for the installation file's path. arg() is called only when the marker
  // is there, because Qt logs a warning when there is nothing to replace.
  if (!c.Dica.isEmpty())
    w->setToolTip(c.Dica.contains(u"%1"_s) ? c.Dica.arg(ArquivoInstalacao()) : c.Dica);
  return w;
}

// Adds the widgets that the key table does not describe, then connects buttons and rules by object
// name. The tabs tsNFSe, tsNFe and TabSheet3 have to exist, since their layouts are used without a
// test.
void TfrmConfiguracoes::CriarAcoes()
{
  // Secondary CNAEs.
  auto *caixa = new QGroupBox(u"CNAEs secundários"_s);
  caixa->setObjectName(u"gbCnaes"_s);
  auto *v = new QVBoxLayout(caixa);
  // Owned by the form. tsNFSeShow and the two buttons below refill it from the comma-free view of
  // the model: the list itself lives in the model under cnaeSecundarios.
  fCnaes = new TDataSet(fConexao, this);
  fCnaes->setObjectName(u"zrqCnaes"_s);
  fGradeCnaes = new TDBGridEx(caixa);
  fGradeCnaes->setObjectName(u"grdCnaes"_s);
  fGradeCnaes->SetDataSet(fCnaes);
  // The grid only displays: rows change through Adicionar and Remover, which update the list in
  // the model first and then the dataset.
  fGradeCnaes->setEditTriggers(QAbstractItemView::NoEditTriggers);
  v->addWidget(fGradeCnaes);
  auto *h = new QHBoxLayout;
  for (const auto &[nome, legenda] : {std::pair{u"btnCnaesAdd"_s, u"Adicionar"_s}, std::pair{u"btnCnaesDelete"_s, u"Remover"_s}}) {
    auto *b = new QPushButton(legenda, caixa);
    b->setObjectName(nome);
    h->addWidget(b);
  }
  v->addLayout(h);
  fFormularios.value(u"tsNFSe"_s)->addRow(caixa);
  auto *importar = new QPushButton(u"Importar Configurações do UniNFe"_s);
  importar->setObjectName(u"btnImportarConfigUniNfe"_s);
  fFormularios.value(u"tsNFe"_s)->addRow(importar);
  for (const auto &[nome, legenda] : {std::pair{u"btnLimpeza"_s, u"Limpeza de Versão"_s},
                                      std::pair{u"cxButton1"_s, u"Recalc. de Estoque"_s},
                                      std::pair{u"cxButton2"_s, u"Rec. de M Estoque"_s}}) {
    auto *b = new QPushButton(legenda);
    b->setObjectName(nome);
    fFormularios.value(u"TabSheet3"_s)->addRow(b);
  }

  // Pairs each button with its handler. A name that finds no button is skipped without a message,
  // so a renamed button simply stops responding.
  const QList<std::pair<QString, void (TfrmConfiguracoes::*)()>> acoes{
      {u"btnCidade"_s, &TfrmConfiguracoes::btnCidadeClick},
      {u"btnContCidade"_s, &TfrmConfiguracoes::btnContCidadeClick},
      {u"BitBtn9"_s, &TfrmConfiguracoes::BitBtn9Click},
      {u"btnCnaesAdd"_s, &TfrmConfiguracoes::btnCnaesAddClick},
      {u"btnCnaesDelete"_s, &TfrmConfiguracoes::btnCnaesDeleteClick},
      {u"btnNomeDLL"_s, &TfrmConfiguracoes::btnNomeDLLClick},
      {u"btnImportarConfigUniNfe"_s, &TfrmConfiguracoes::btnImportarConfigUniNfeClick},
      {u"btnLimpeza"_s, &TfrmConfiguracoes::btnLimpezaClick},
      {u"cxButton1"_s, &TfrmConfiguracoes::cxButton1Click},
      {u"cxButton2"_s, &TfrmConfiguracoes::cxButton2Click},
  };
  // The lambda takes its own copy of the pointer, because the list is gone by the time a click
  // arrives.
  for (const auto &[nome, metodo] : acoes)
    if (auto *b = findChild<QPushButton *>(nome))
      connect(b, &QPushButton::clicked, this, [this, m = metodo] { (this->*m)(); });
  for (const TPastaSuporte &p : PastasSuporte())
    if (auto *b = findChild<QPushButton *>(p.Botao))
      connect(b, &QPushButton::clicked, this, [this, n = p.Botao] { EscolherPasta(n); });

  // Connects a control's change signal to a rule, choosing the signal by widget type. Filling the
  // controls also fires these signals, so the rule is held back while fCarregando is true;
  // FormShow then runs the rules itself, once the values are in place.
  const auto regra = [this](const QString &nome, void (TfrmConfiguracoes::*metodo)()) {
    QWidget *w = findChild<QWidget *>(nome);
    const auto chamar = [this, metodo] {
      if (!fCarregando)
        (this->*metodo)();
    };
    if (auto *cb = qobject_cast<QCheckBox *>(w))
      connect(cb, &QCheckBox::toggled, this, chamar);
    else if (auto *co = qobject_cast<QComboBox *>(w))
      connect(co, &QComboBox::currentIndexChanged, this, chamar);
    else if (auto *rg = qobject_cast<TRadioGroupEx *>(w))
      connect(rg, &TRadioGroupEx::Change, this, chamar);
  };
  regra(u"rgEmissorNFe"_s, &TfrmConfiguracoes::rgEmissorNFeClick);
  regra(u"cbCRT"_s, &TfrmConfiguracoes::cbCRTChange);
  regra(u"cbNFCe"_s, &TfrmConfiguracoes::cbNFCeClick);
  regra(u"cbFabricante"_s, &TfrmConfiguracoes::cbFabricanteChange);
  regra(u"cbTef"_s, &TfrmConfiguracoes::AplicarTEF);
  regra(u"rgTEF"_s, &TfrmConfiguracoes::AplicarTEF);
  regra(u"rgRedeTipoInter"_s, &TfrmConfiguracoes::AplicarRede);
  regra(u"rgRedeTipoLan"_s, &TfrmConfiguracoes::AplicarRede);
  regra(u"cbRedeProxy"_s, &TfrmConfiguracoes::AplicarRede);
  regra(u"cbEstoqueProducao"_s, &TfrmConfiguracoes::cbEstoqueProducaoClick);
  // The page in the tab widget is the scroll area, not the tab's own widget, so the comparison
  // uses the "sb" name. The NFSe tab is refreshed each time the user turns to it, as its content
  // depends on the city chosen elsewhere.
  connect(pgcConfiguracoes, &QTabWidget::currentChanged, this, [this](int i) {
    if (!fCarregando && pgcConfiguracoes->widget(i) == findChild<QScrollArea *>(u"sbtsNFSe"_s))
      tsNFSeShow();
  });
}

// ---- values ----

void TfrmConfiguracoes::FormShow()
{
  // Without this, a rule could act on half-filled controls: cbCRTChange, for one, clears cbLucro
  // whenever the code in cbCRT is not 3.
  fCarregando = true;
  try {
    fModelo->Carregar();
    MostrarValores();
  } catch (const std::exception &e) {
    // What could not be read is never saved over what is stored.
    fCarregando = false;
    // The form stays open with Cancelar working. The return below also skips the rules, which
    // would otherwise act on controls that were never filled.
    BtnOk->setEnabled(false);
    EncerrarLeitura(fConexao);
    Erro(u"TfrmConfiguracoes.FormShow"_s, e);
    return;
  }
  // Has to be cleared before the rules run: cbFabricanteChange then keeps the printer that
  // MostrarValor has already selected.
  fCarregando = false;
  rgEmissorNFeClick();
  cbCRTChange();
  cbNFCeClick();
  cbFabricanteChange();
  AplicarTEF();
  AplicarRede();
  cbEstoqueProducaoClick();
}

// Puts one model value into its control, converting by widget type first and by the key's Forma
// for lists. LerControle is its inverse, and both test the types in the same order.
void TfrmConfiguracoes::MostrarValor(const TChaveSuporte &c)
{
  QWidget *w = findChild<QWidget *>(c.Controle);
  if (!w)
    return;
  const QVariant v = fModelo->Valor(c.Controle);
  if (auto *cb = qobject_cast<QCheckBox *>(w))
    cb->setChecked(v.toBool());
  else if (auto *rg = qobject_cast<TRadioGroupEx *>(w))
    rg->SetItemIndex(v.toInt());
  else if (auto *se = qobject_cast<QSpinBox *>(w))
    se->setValue(v.toInt());
  else if (auto *co = qobject_cast<TComboBoxEx2 *>(w)) {
    // The model's list can differ from the one given when the control was made, so it is refilled
    // before the selection; the indexes below refer to the new list.
    const QStringList itens = fModelo->Itens(c.Controle);
    if (co->Items() != itens)
      co->SetItems(itens);
    // A Codigo value is matched against the code of each item. An empty value or an unknown code
    // leaves nothing selected, as does an ItemTexto value that is not in the list.
    if (c.Forma == TFormaSuporte::Codigo)
      co->setCurrentIndex(v.toString().isEmpty() ? -1 : IndexOfCodigo(itens, v.toString(), -1));
    else if (c.Forma == TFormaSuporte::ItemTexto)
      co->setCurrentIndex(itens.indexOf(v.toString()));
    else if (c.Forma == TFormaSuporte::Booleano)
      co->setCurrentIndex(v.toBool() ? 1 : 0);
    else
      co->setCurrentIndex(v.toInt());
  } else if (auto *e = qobject_cast<QLineEdit *>(w))
    e->setText(v.toString());
}

void TfrmConfiguracoes::MostrarValores()
{
  for (const TChaveSuporte &c : ChavesSuporte())
    MostrarValor(c);
}

QVariant TfrmConfiguracoes::LerControle(const TChaveSuporte &c) const
{
  QWidget *w = findChild<QWidget *>(c.Controle);
  // A key without a control gives back what the model already holds, so writing the result there
  // changes nothing.
  if (!w)
    return fModelo->Valor(c.Controle);
  if (auto *cb = qobject_cast<QCheckBox *>(w))
    return cb->isChecked();
  if (auto *rg = qobject_cast<TRadioGroupEx *>(w))
    return rg->ItemIndex();
  if (auto *se = qobject_cast<QSpinBox *>(w))
    return se->value();
  if (auto *co = qobject_cast<QComboBox *>(w)) {
    // No selection reads as an empty string, which MostrarValor shows as no selection again, so an
    // untouched empty list keeps its value.
    if (c.Forma == TFormaSuporte::Codigo)
      return co->currentIndex() < 0 ? QString() : GetCodigo(co->currentText());
    if (c.Forma == TFormaSuporte::ItemTexto)
      return co->currentText();
    // No selection, index -1, counts as false.
    if (c.Forma == TFormaSuporte::Booleano)
      return co->currentIndex() == 1;
    return co->currentIndex();
  }
  // "12.345-678" is read as "12345678". An empty masked box still holds its separators, and these
  // go too, so it reads as an empty string.
  if (auto *e = qobject_cast<QLineEdit *>(w)) {
    // Masked boxes give the text without the mask's characters.
    if (!e->inputMask().isEmpty())
      return QString(e->text()).remove(QRegularExpression(u"[^0-9A-Za-z]"_s));
    return e->text();
  }
  return fModelo->Valor(c.Controle);
}

void TfrmConfiguracoes::ColetarValores()
{
  // Keys without a tab or with Loja Nenhuma are left as they are in the model; the rest are
  // overwritten from the screen, including hidden and disabled controls.
  for (const TChaveSuporte &c : ChavesSuporte())
    if (!c.Aba.isEmpty() && c.Loja != TLojaSuporte::Nenhuma)
      fModelo->SetValor(c.Controle, LerControle(c));
}

// ---- save and close ----

void TfrmConfiguracoes::Focar(const TFalhaSuporte &f)
{
  // The tab comes to the front before the focus moves, so the user sees the field that was
  // refused.
  if (auto *rolagem = findChild<QScrollArea *>(u"sb"_s + f.Aba))
    pgcConfiguracoes->setCurrentWidget(rolagem);
  // A field switched off by a rule cannot take the focus, so in that case only the tab changes.
  if (QWidget *w = findChild<QWidget *>(f.Controle))
    if (w->isEnabled())
      w->setFocus();
}

void TfrmConfiguracoes::BtnOkClick()
{
  // Takes the focus from the field being edited, so whatever it does on losing the focus is done
  // before its value is collected.
  BtnOk->setFocus();
  try {
    ColetarValores();
    // A failure returned by the model names the field to correct, and the form stays open on it.
    // An exception is reported and also leaves the form open. Only a save without either reaches
    // close().
    if (const std::optional<TFalhaSuporte> falha = fModelo->Salvar(windowTitle())) {
      Focar(*falha);
      return;
    }
  } catch (const std::exception &e) {
    Erro(u"TfrmConfiguracoes.BtnOkClick"_s, e);
    return;
  }
  close();
}

void TfrmConfiguracoes::BtnCancelClick() { close(); }

void TfrmConfiguracoes::closeEvent(QCloseEvent *evento)
{
  // Set before the call, so the destructor does not try again even if Fechar throws.
  fFechando = true;
  try {
    fModelo->Fechar();
  } catch (const std::exception &e) {
    // A failure here is reported but does not keep the window open.
    Erro(u"TfrmConfiguracoes.FormClose"_s, e);
  }
  // The MDI frame is a separate window and would stay behind empty if only the form closed.
  if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
    sub->close();
  evento->accept();
}

void TfrmConfiguracoes::Erro(const QString &rotina, const std::exception &e)
{
  // The application's own exceptions carry their text in Message(); for others, what() is read as
  // UTF-8. The handlers catch and report here because Qt does not support exceptions passing
  // through its event loop. The log entry is written before the message box waits for the user.
  const auto *ex = dynamic_cast<const Exception *>(&e);
  const QString texto = ex ? ex->Message() : QString::fromUtf8(e.what());
  GravarLogErro(rotina + u": "_s + texto);
  Mensagem(texto, windowTitle(), MB_ICONERROR);
}

bool TfrmConfiguracoes::RevelarOpcao(QKeyEvent *evento)
{
  // Shift alone with the letter I (key code 73; 105 is its lower case).
  if (evento->key() != Qt::Key_I || evento->modifiers() != Qt::ShiftModifier)
    return false;
  // The option is only ever shown here, not hidden again, so pressing the keys twice has no
  // further effect.
  if (auto *cb = Controle<QCheckBox>(u"cbEmitirSomenteImprimirVenda"_s))
    cb->setVisible(true);
  return true;
}

void TfrmConfiguracoes::keyPressEvent(QKeyEvent *evento)
{
  // The revealing key stops here; others go on to QWidget and from there to the parent.
  if (!RevelarOpcao(evento))
    QWidget::keyPressEvent(evento);
}

bool TfrmConfiguracoes::eventFilter(QObject *objeto, QEvent *evento)
{
  // The form sees every key first; the control still gets it.
  if (evento->type() == QEvent::KeyPress)
    RevelarOpcao(static_cast<QKeyEvent *>(evento));
  return QWidget::eventFilter(objeto, evento);
}

// ---- actions: lookups, pickers, the UniNFe import, the repairs ----

bool TfrmConfiguracoes::ListaAuxiliar(const QString &titulo, const QString &sql, QVariantMap &escolhido)
{
  // The picker is a function supplied through FontesConfig. If none is set the result is false,
  // which callers treat like a cancelled choice.
  return FontesConfig().ListaAuxiliar && FontesConfig().ListaAuxiliar(titulo, sql, escolhido);
}

void TfrmConfiguracoes::EscolherCidade(const QString &valor, const QString &uf, const QString &cidade,
                                       const QString &rotina)
{
  try {
    QVariantMap linha;
    if (!ListaAuxiliar(u"Lista auxiliar de Cidades"_s, SqlCidadesSuporte(), linha))
      return;
    // The code goes straight into the model, while state and city go into their boxes and reach it
    // when Salvar collects them. A cancelled lookup has returned above and changes none of the
    // three.
    fModelo->SetValor(valor, linha.value(u"Cod. Cidade"_s).toString());
    Controle<TEditEx>(uf)->setText(linha.value(u"UF"_s).toString());
    Controle<TEditEx>(cidade)->setText(linha.value(u"Cidade"_s).toString());
  } catch (const std::exception &e) {
    Erro(rotina, e);
  }
}

void TfrmConfiguracoes::btnCidadeClick()
{
  // tsNFSeShow later reads this codCidade to build its tax list, so a new city takes effect there
  // the next time that tab is shown.
  EscolherCidade(u"codCidade"_s, u"DBEdit5"_s, u"DBEdit6"_s, u"TfrmConfiguracoes.btnCidadeClick"_s);
}

void TfrmConfiguracoes::btnContCidadeClick()
{
  EscolherCidade(u"contadorCodCidade"_s, u"DBEditEx13"_s, u"DBEditEx12"_s, u"TfrmConfiguracoes.btnContCidadeClick"_s);
}

void TfrmConfiguracoes::BitBtn9Click()
{
  try {
    QVariantMap linha;
    if (ListaAuxiliar(u"Lista auxiliar de CNAEs"_s, SqlCnaesSuporte(u"ID"_s), linha))
      Controle<TEditEx>(u"DBEditEx3"_s)->setText(linha.value(u"ID"_s).toString());
  } catch (const std::exception &e) {
    Erro(u"TfrmConfiguracoes.BitBtn9Click"_s, e);
  }
}

void TfrmConfiguracoes::btnCnaesAddClick()
{
  try {
    QVariantMap linha;
    if (!ListaAuxiliar(u"Lista auxiliar de CNAEs"_s, SqlCnaesSuporte(u"CNAE"_s), linha))
      return;
    const QString lista = fModelo->Valor(u"cnaeSecundarios"_s).toString();
    const QString nova = AdicionarCnaeSecundario(lista, linha.value(u"CNAE"_s).toString());
    // An unchanged list means there was nothing to add, so neither the model nor the grid is
    // touched.
    if (nova == lista)
      return;
    fModelo->SetValor(u"cnaeSecundarios"_s, nova);
    AtualizarCnaes(*fCnaes, nova);
  } catch (const std::exception &e) {
    Erro(u"TfrmConfiguracoes.btnCnaesAddClick"_s, e);
  }
}

void TfrmConfiguracoes::btnCnaesDeleteClick()
{
  try {
    // Without an open dataset and a row there is nothing to remove, so the question is not asked.
    if (!fCnaes->Active() || fCnaes->IsEmpty())
      return;
    if (Mensagem(u"Deseja remover o CNAE selecionado?"_s, u"CNAEs secundários"_s, MB_YESNO | MB_ICONQUESTION) != IDYES)
      return;
    // The code comes from the grid's current row, while the list it is removed from comes from the
    // model. The dataset is then rebuilt from the new list, so the two keep agreeing.
    const QString nova = RemoverCnaeSecundario(fModelo->Valor(u"cnaeSecundarios"_s).toString(),
                                               fCnaes->FieldByName(u"CNAE"_s).AsString());
    fModelo->SetValor(u"cnaeSecundarios"_s, nova);
    AtualizarCnaes(*fCnaes, nova);
  } catch (const std::exception &e) {
    Erro(u"TfrmConfiguracoes.btnCnaesDeleteClick"_s, e);
  }
}

void TfrmConfiguracoes::tsNFSeShow()
{
  try {
    auto *iss = Controle<TComboBoxEx2>(u"cbTributacaoISS"_s);
    // Read before the list is cleared, as clearing loses the selection. With nothing selected, the
    // model's value is used instead.
    const QString atual = iss->currentIndex() >= 0 ? GetCodigo(iss->currentText()) : fModelo->Valor(u"cbTributacaoISS"_s).toString();
    const QStringList itens = ItensTributacaoISS(InteiroSuporte(fModelo->Valor(u"codCidade"_s).toString(), 0));
    // Cleared and filled again: showing the tab twice never doubles the list.
    iss->Clear();
    iss->SetItems(itens);
    // The model gets the same list, so that a later MostrarValor does not put the previous one
    // back.
    fModelo->SetItens(u"cbTributacaoISS"_s, itens);
    // The choice is kept by code, not by position, since the new city's list may be ordered
    // differently. A code that is no longer offered falls back to the first item.
    iss->setCurrentIndex(qMax(0, IndexOfCodigo(itens, atual, 0)));
    AtualizarCnaes(*fCnaes, fModelo->Valor(u"cnaeSecundarios"_s).toString());
  } catch (const std::exception &e) {
    Erro(u"TfrmConfiguracoes.tsNFSeShow"_s, e);
  }
}

void TfrmConfiguracoes::EscolherPasta(const QString &botao)
{
  try {
    QString alvo, titulo;
    static const QHash<QString, std::pair<QString, QString>> pastas{
        {u"btnAgardando"_s, {u"dbeNfeAguardando"_s, u"Selecionar pasta para NFEs aguardando envio."_s}},
        {u"btnEnviar"_s, {u"dbeNfeEnviar"_s, u"Selecionar pasta para NFEs a enviar."_s}},
        {u"btnEnviadas"_s, {u"dbeNfeEnviadas"_s, u"Selecionar pasta para NFEs enviadas."_s}},
        {u"btnRecusadas"_s, {u"dbeNfeRecusadas"_s, u"Selecionar pasta para recusa de NFEs."_s}},
        {u"btnRetorno"_s, {u"dbeNfeRetorno"_s, u"Selecionar pasta retorno."_s}},
        {u"btnPastaISS"_s, {u"DBEditEx25"_s, u"Selecionar pasta de arquivos da NFSe."_s}},
        {u"btnDiretorioXML"_s, {u"edtDiretorioXML"_s, u"Selecionar pasta para XML do CFe."_s}},
        {u"btnIntegradorInput"_s, {u"edtIntegradorInput"_s, u"Selecionar pasta Input do Integrador."_s}},
        {u"btnIntegradorOutput"_s, {u"edtIntegradorOutput"_s, u"Selecionar pasta Output do Integrador."_s}},
        {u"btnArqLog"_s, {u"edtLog"_s, u"Selecionar pasta para gravação do arquivo de log."_s}},
        {u"btnSelecionarCaminhoTef"_s, {u"edtCaminhoComprovante"_s, u"Selecionar pasta do Comprovante de Operação do TEF."_s}},
    };
    const auto par = pastas.value(botao);
    alvo = par.first;
    titulo = par.second;
    auto *caixa = Controle<QLineEdit>(alvo);
    // Without a target box or a folder picker the click does nothing.
    if (!caixa || !FontesConfig().EscolherPasta)
      return;
    const QString pasta = FontesConfig().EscolherPasta(titulo, caixa->text());
    // An empty result means that no folder was chosen, and the box keeps its text.
    if (pasta.isEmpty())
      return;
    // The log box holds a file path, so the fixed file name follows the folder. The TEF folder is
    // stored exactly as picked, and the remaining ones go through PastaComBarra.
    if (botao == u"btnArqLog")
      caixa->setText(PastaComBarra(pasta) + u"Sat.txt"_s);
    else if (botao == u"btnSelecionarCaminhoTef")
      caixa->setText(pasta);
    else
      caixa->setText(PastaComBarra(pasta));
  } catch (const std::exception &e) {
    // Builds the routine name for the log from the button: "btnEnviar" gives
    // "TfrmConfiguracoes.btnEnviarClick". The log folder button is recorded under a different
    // name.
    Erro(botao == u"btnArqLog" ? u"TfrmConfiguracoes.BitBtn3Click"_s : u"TfrmConfiguracoes."_s + botao + u"Click"_s, e);
  }
}

void TfrmConfiguracoes::btnNomeDLLClick()
{
  try {
    if (!FontesConfig().EscolherArquivo)
      return;
    auto *caixa = Controle<QLineEdit>(u"edtNomeDLL"_s);
    const QString arquivo = FontesConfig().EscolherArquivo(u"DLL do SAT"_s, caixa->text(), u"SAT (*.so)"_s);
    if (!arquivo.isEmpty())
      caixa->setText(arquivo);
  } catch (const std::exception &e) {
    Erro(u"TfrmConfiguracoes.BitBtn2Click"_s, e);
  }
}

void TfrmConfiguracoes::btnImportarConfigUniNfeClick()
{
  try {
    if (!FontesConfig().EscolherArquivo)
      return;
    const QString arquivo = FontesConfig().EscolherArquivo(u"Arquivo de configuração do UNI NFe"_s, QString(),
                                                           u"UniNfeConfig (UniNfeConfig.xml)"_s);
    if (arquivo.isEmpty())
      return;
    // The CNPJ is taken from the box and not from the model, so one typed but not yet saved is the
    // one used.
    const TImportacaoUniNFe r = ImportarUniNFe(arquivo, RemoverCaracteresEspeciais(Controle<QLineEdit>(u"dbEdtCNPJ"_s)->text(), true));
    // An import that reports an error ends here, before any folder is changed.
    if (!r.Erro.isEmpty()) {
      Mensagem(r.Erro, windowTitle(), MB_ICONINFORMATION);
      return;
    }
    Controle<QLineEdit>(u"dbeNfeAguardando"_s)->setText(r.Aguardando);
    // This folder goes straight into the model; the others fill their boxes and are collected by
    // Salvar.
    fModelo->SetValor(u"arquivadas"_s, r.Arquivadas);
    Controle<QLineEdit>(u"dbeNfeEnviar"_s)->setText(r.Enviar);
    Controle<QLineEdit>(u"dbeNfeEnviadas"_s)->setText(r.Enviadas);
    Controle<QLineEdit>(u"dbeNfeRetorno"_s)->setText(r.Retorno);
    Controle<QLineEdit>(u"dbeNfeRecusadas"_s)->setText(r.Recusadas);
    Controle<QLineEdit>(u"edtFormatoSubPastas"_s)->setText(r.FormatoSubPastas);
  } catch (const std::exception &e) {
    Erro(u"TfrmConfiguracoes.btnImportarConfigUniNfeClick"_s, e);
  }
}

void TfrmConfiguracoes::btnLimpezaClick()
{
  try {
    // Only an explicit Yes continues, since the other terminals have to be closed first.
    if (Mensagem(u"Para fazer esse procedimento é necessario fechar todos os terminais (outras máquinas que utilizam o "
                 "sistema).\rDeseja continuar?"_s,
                 windowTitle(), MB_YESNO | MB_ICONQUESTION) != IDYES)
      return;
    LimparVersao(fConexao);
  } catch (const std::exception &e) {
    Erro(u"TfrmConfiguracoes.btnLimpezaClick"_s, e);
  }
}

void TfrmConfiguracoes::cxButton1Click()
{
  try {
    // Works on the connection at once, apart from Salvar, so Cancelar does not take it back. The
    // message appears only if no exception was thrown.
    RecalcularEstoque(fConexao);
    Mensagem(u"Estoque Recalculado."_s, windowTitle(), MB_ICONINFORMATION);
  } catch (const std::exception &e) {
    Erro(u"TfrmConfiguracoes.cxButton1Click"_s, e);
  }
}

void TfrmConfiguracoes::cxButton2Click()
{
  try {
    RecalcularEstoqueMultiplo(fConexao);
    Mensagem(u"Estoque Recalculado."_s, windowTitle(), MB_ICONINFORMATION);
  } catch (const std::exception &e) {
    Erro(u"TfrmConfiguracoes.cxButton2Click"_s, e);
  }
}

// ---- dependent controls ----

void TfrmConfiguracoes::rgEmissorNFeClick()
{
  // Index 0 frees the NFC-e token fields and locks the waiting and sending folders; 1 opens all
  // three folders, the subfolder format and the UniNFe import; 2 opens only the waiting and
  // sending folders and relabels the first as "XML Temporário".
  const int emissor = Controle<TRadioGroupEx>(u"rgEmissorNFe"_s)->ItemIndex();
  const bool proprio = emissor == 0;
  const bool uni = emissor == 1;
  // A locked box becomes read-only rather than disabled, so its text can still be selected and
  // copied. Its folder button is switched off with it, since EscolherPasta would write to the box
  // regardless.
  const auto caixa = [this](const QString &nome, bool editavel, const QString &botao) {
    Controle<QLineEdit>(nome)->setReadOnly(!editavel);
    if (auto *b = Controle<QPushButton>(botao))
      b->setEnabled(editavel);
  };
  caixa(u"dbeNfeAguardando"_s, !proprio, u"btnAgardando"_s);
  caixa(u"dbeNfeEnviar"_s, !proprio, u"btnEnviar"_s);
  caixa(u"dbeNfeRecusadas"_s, uni, u"btnRecusadas"_s);
  Controle<QWidget>(u"edtFormatoSubPastas"_s)->setEnabled(uni);
  Controle<QWidget>(u"btnImportarConfigUniNfe"_s)->setEnabled(uni);
  Controle<QLineEdit>(u"dbeNFCeIdToken"_s)->setReadOnly(!proprio);
  Controle<QLineEdit>(u"dbeNFCeCSC"_s)->setReadOnly(!proprio);
  Controle<QLabel>(u"lbldbeNfeAguardando"_s)->setText(emissor == 2 ? u"XML Temporário"_s : u"Aguardando"_s);
  auto *ajustar = Controle<QCheckBox>(u"cbAjustarAguardar"_s);
  ajustar->setEnabled(proprio);
  for (const QString &n : {u"seAguardarConsulta"_s, u"seTentativaEmissao"_s, u"seIntervaloEmissao"_s, u"seTimeOut"_s})
    Controle<QWidget>(n)->setEnabled(ajustar->isEnabled());
  Controle<QWidget>(u"cbSSLType"_s)->setEnabled(proprio);
}

void TfrmConfiguracoes::cbCRTChange()
{
  auto *crt = Controle<TComboBoxEx2>(u"cbCRT"_s);
  auto *lucro = Controle<TComboBoxEx2>(u"cbLucro"_s);
  // Only code 3 allows a choice in cbLucro. Any other code, or none, clears it, and returning to 3
  // does not bring the earlier choice back.
  const bool normal = crt->currentIndex() >= 0 && GetCodigo(crt->currentText()) == u"3";
  if (!normal)
    lucro->setCurrentIndex(-1);
  lucro->setEnabled(normal);
}

void TfrmConfiguracoes::cbNFCeClick()
{
  // Disabling the box disables the fields inside it, but they keep their values and are still
  // collected.
  Controle<QWidget>(u"gbNFCe"_s)->setEnabled(Controle<QCheckBox>(u"cbNFCe"_s)->isChecked());
}

void TfrmConfiguracoes::cbFabricanteChange()
{
  auto *fabricante = Controle<TComboBoxEx2>(u"cbFabricante"_s);
  // With no manufacturer selected, the rules for code 3 apply.
  const int codigo = InteiroSuporte(fabricante->currentIndex() >= 0 ? GetCodigo(fabricante->currentText()) : QString(), 3);
  const TRegraFabricante r = RegraFabricante(codigo);
  Controle<QWidget>(u"cbPorta"_s)->setEnabled(r.Porta);
  auto *impressora = Controle<TComboBoxEx2>(u"cbImpressora"_s);
  // Read before Clear, so the printer stays selected if the new manufacturer's list has the same
  // name; otherwise nothing is selected.
  const QString atual = impressora->currentText();
  const QStringList nomes = TConfiguracoesSuporte::ImpressorasDe(codigo);
  impressora->Clear();
  impressora->SetItems(nomes);
  impressora->setCurrentIndex(nomes.indexOf(fCarregando ? fModelo->Valor(u"cbImpressora"_s).toString() : atual));
  impressora->setEnabled(r.Impressora);
  Controle<QWidget>(u"cbBaudRate"_s)->setEnabled(r.Baud);
  auto *previa = Controle<QCheckBox>(u"cbPreVisualizarImpressao"_s);
  // A disabled check box is still collected by Salvar, so it is unticked as well.
  if (!r.PreVisualizar)
    previa->setChecked(false);
  previa->setEnabled(r.PreVisualizar);
  Controle<QWidget>(u"seLogoKC1"_s)->setEnabled(r.KeyCodes);
  Controle<QWidget>(u"seLogoKC2"_s)->setEnabled(r.KeyCodes);
}

void TfrmConfiguracoes::AplicarTEF()
{
  // With cbTef off everything here is hidden. With it on, type 0 shows gbDPOS, type 1 shows
  // gbSITEF, and another index shows neither. Hidden fields keep their values.
  const bool ativo = Controle<QCheckBox>(u"cbTef"_s)->isChecked();
  const int tipo = Controle<TRadioGroupEx>(u"rgTEF"_s)->ItemIndex();
  Controle<QWidget>(u"rgTEF"_s)->setVisible(ativo);
  Controle<QWidget>(u"gbDPOS"_s)->setVisible(ativo && tipo == 0);
  Controle<QWidget>(u"gbSITEF"_s)->setVisible(ativo && tipo == 1);
  Controle<QWidget>(u"edtChaveRequisicaoTEF"_s)->setVisible(ativo);
  Controle<QWidget>(u"lbledtChaveRequisicaoTEF"_s)->setVisible(ativo);
}

void TfrmConfiguracoes::AplicarRede()
{
  Controle<QWidget>(u"gbWiFi"_s)->setVisible(Controle<TRadioGroupEx>(u"rgRedeTipoInter"_s)->ItemIndex() == 1);
  // Index 1 shows the PPPoE box and 2 the fixed IP box; with 0 both are hidden.
  const int lan = Controle<TRadioGroupEx>(u"rgRedeTipoLan"_s)->ItemIndex();
  Controle<QWidget>(u"gbPPPoE"_s)->setVisible(lan == 1);
  Controle<QWidget>(u"gbIPFixo"_s)->setVisible(lan == 2);
  // The first item means no proxy, so it and an empty selection both lock the four proxy fields.
  const bool proxy = Controle<TComboBoxEx2>(u"cbRedeProxy"_s)->currentIndex() > 0;
  for (const QString &n : {u"edtRedeProxyIP"_s, u"seRedeProxyPorta"_s, u"edtRedeProxyUser"_s, u"edtRedeProxySenha"_s})
    Controle<QWidget>(n)->setEnabled(proxy);
}

void TfrmConfiguracoes::cbEstoqueProducaoClick()
{
  const bool calcular = Controle<QCheckBox>(u"cbEstoqueProducao"_s)->isChecked();
  auto *modulo = Controle<QCheckBox>(u"cbModuloProducao"_s);
  // The module option is unticked before it is hidden, so it cannot be saved as on while the user
  // is unable to see it.
  if (!calcular)
    modulo->setChecked(false);
  modulo->setVisible(calcular);
}
