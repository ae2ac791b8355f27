/*
 * Edits one person through a form bound to the people dataset of the data module. The constructor
 * builds and binds the controls, FormCreate fills the lists and selects the stored codes, and
 * FormShow loads the balance and decides which tabs appear. Most fields write to the dataset by
 * themselves, but the combo boxes and the accountant box do not: BtnOkClick copies them into the
 * record around the validation, then calls the base form's save. Lookups by CNPJ, CPF and CEP
 * start when a field is left or a button is pressed, and put their answers into the same dataset.
 */
#include "registers/screens/UfchPessoas.h"

#include "core/Clock.h"
#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/ItensCodigo.h"
#include "foundation/ListaCodigoTexto.h"
#include "foundation/Registros.h"
#include "core/Texto.h"
#include "core/Validadores.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "platform/ui/UtilControles.h"
#include "registers/ConsultaCnpj.h"
#include "registers/PreenchimentoPessoa.h"
#include "registers/RegrasPessoas.h"

#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMainWindow>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>
#include <initializer_list>
#include <utility>

namespace {

const QString kClasseFchPessoas = QStringLiteral("TfchPessoas.");

// Creates a control, names it and binds it when both a dataset and a column are given. Passing
// null for both leaves it unbound, which the radio groups need so that their items exist before
// the binding. The object name matters beyond looks, because Focar finds controls by it.
template <class T>
T *NovoCampoPessoa(QWidget *pai, const char *nome, TDataSet *ds, const char *campo)
{
  auto *w = new T(pai);
  w->setObjectName(QString::fromLatin1(nome));
  if (ds && campo) {
    w->SetDataSet(ds);
    w->SetDataField(QString::fromLatin1(campo));
  }
  return w;
}

// A row of the form: its controls side by side, without margins.
QHBoxLayout *LinhaPessoa(QWidget *linha)
{
  auto *l = new QHBoxLayout(linha);
  l->setContentsMargins(0, 0, 0, 0);
  return l;
}

// Each control after its caption.
void RotuladosPessoa(QHBoxLayout *l, QWidget *linha,
                     std::initializer_list<std::pair<const char *, QWidget *>> controles)
{
  for (auto [rotulo, w] : controles) {
    l->addWidget(new QLabel(QString::fromUtf8(rotulo), linha));
    l->addWidget(w);
  }
}

TComboBoxEx2 *NovoComboPessoa(QWidget *pai, const char *nome)
{
  auto *c = new TComboBoxEx2(pai);
  c->setObjectName(QString::fromLatin1(nome));
  return c;
}

// On only when the stored text is "true", whatever its case and outer spaces: " True " is on,
// while "1" or "S" is off. A missing setting takes the default false and so is off.
bool ConfigLigadaFicha(const QSqlDatabase &c, const char *grupo, const char *chave)
{
  return GetConfig(QString::fromLatin1(grupo), QString::fromLatin1(chave), false, c).toString().trimmed().compare(
             QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// A read-only box that shows an "[id] name" pair.
void SomenteLeituraPessoa(TEditEx *e)
{
  e->SetReadOnlyEx(true);
  e->SetColorReadOnly(TEditEx::CorSomenteLeituraPadrao());
}

} // namespace

// The dataset belongs to the data module and is shared, so the form only keeps a pointer to it.
// Without a data module there is nothing to bind to, and the constructor throws before any field
// is made.
TfchPessoas::TfchPessoas(QWidget *parent) : TfchBase(parent)
{
  setWindowTitle(QStringLiteral("Ficha de Pessoas"));
  TDM1 *dm = TDM1::Instancia();
  if (!dm)
    throw Exception(QStringLiteral("TfchPessoas: o módulo de dados não foi criado."));
  TDataSet *ds = dm->zqPessoas;
  fPessoas = ds;
  PrepararConsultaPessoas(*ds);
  DBENumReg->SetDataSet(ds);
  DBENumReg->SetDataField(QStringLiteral("idPessoa"));

  // Kinds of person.
  auto *grupo = new QGroupBox(QStringLiteral("Grupo"), pnlDados);
  grupo->setObjectName(QStringLiteral("gbGrupo"));
  auto *lg = new QHBoxLayout(grupo);
  // Makes one checkbox for a kind of person. The outer lambda captures locals by reference and is
  // used only inside the constructor; the click handler captures just this, so it stays valid
  // afterwards. It listens to clicked and not to toggled, so a value arriving from the dataset
  // does not start it.
  const auto tipoPessoa = [&](const char *nome, const char *campo, const char *legenda) {
    auto *c = NovoCampoPessoa<TDBCheckBoxEx>(grupo, nome, ds, campo);
    c->setText(QString::fromUtf8(legenda));
    lg->addWidget(c);
    connect(c, &QCheckBox::clicked, this, [this] { Proteger([this] { dbcbClienteClick(); }); });
    return c;
  };
  dbcbCliente = tipoPessoa("dbcbCliente", "tpCliente", "Cliente");
  dbcbFornecedor = tipoPessoa("dbcbFornecedor", "tpFornecedor", "Fornecedor");
  dbcbTransportador = tipoPessoa("dbcbTransportador", "tpTransportador", "Transportador");
  dbcbFuncionario = tipoPessoa("dbcbFuncionario", "tpFuncionario", "Funcionário");
  dbcbCredenciada = tipoPessoa("dbcbCredenciada", "tpCredenciada", "Contador/Credenciado");
  dbcbFinanceira = tipoPessoa("dbcbFinanceira", "tpFinanceira", "Financeira");
  lytDados->addRow(grupo);

  auto *linha1 = new QWidget(pnlDados);
  auto *l1 = LinhaPessoa(linha1);
  cbStatus = NovoComboPessoa(linha1, "cbStatus");
  cbStatus->SetItems({QStringLiteral("[A] Ativo"), QStringLiteral("[I] Inativo"), QStringLiteral("[B] Baixada"),
                      QStringLiteral("[D] Desvinculada")});
  // Created unbound, given its two items, and then bound to tipo, so that a stored F or J has an
  // item to match.
  dbrgTipo = NovoCampoPessoa<TDBRadioGroupEx>(linha1, "dbrgTipo", nullptr, nullptr);
  dbrgTipo->setTitle(QStringLiteral("Tipo de Pessoa"));
  dbrgTipo->AddItem(QStringLiteral("Física"), QStringLiteral("F"));
  dbrgTipo->AddItem(QStringLiteral("Jurídica"), QStringLiteral("J"));
  dbrgTipo->SetDataSet(ds);
  dbrgTipo->SetDataField(QStringLiteral("tipo"));
  // Connected after the binding, so a change raised by the binding itself cannot reach
  // dbrgTipoChange while dbeCPFCNPJ does not exist yet.
  connect(dbrgTipo, &TRadioGroupEx::Change, this, [this] { Proteger([this] { dbrgTipoChange(); }); });
  dbeCPFCNPJ = NovoCampoPessoa<TDBMaskEditEx>(linha1, "dbeCPFCNPJ", ds, "cpfCnpj");
  dbeRGIE = NovoCampoPessoa<TDBEditEx>(linha1, "dbeRGIE", ds, "rgIe");
  dbeRGIE->setMaxLength(13);
  l1->addWidget(new QLabel(QStringLiteral("Status"), linha1));
  l1->addWidget(cbStatus);
  l1->addWidget(dbrgTipo);
  l1->addWidget(new QLabel(QStringLiteral("CPF / CNPJ"), linha1));
  l1->addWidget(dbeCPFCNPJ);
  l1->addWidget(new QLabel(QStringLiteral("RG / IE"), linha1));
  l1->addWidget(dbeRGIE);
  btnAtualizarDados = new QPushButton(QStringLiteral("Atualizar Dados Cadastrais"), linha1);
  btnAtualizarDados->setObjectName(QStringLiteral("btnAtualizarDados"));
  l1->addWidget(btnAtualizarDados);
  lytDados->addRow(linha1);
  connect(btnAtualizarDados, &QPushButton::clicked, this, [this] { Proteger([this] { btnAtualizarDadosClick(); }); });

  dbeRazaoSocial = NovoCampoPessoa<TDBEditEx>(pnlDados, "dbeRazaoSocial", ds, "razaoSocial");
  dbeNomeFantasia = NovoCampoPessoa<TDBEditEx>(pnlDados, "dbeNomeFantasia", ds, "nomeFantasia");
  lytDados->addRow(QStringLiteral("Razão Social"), dbeRazaoSocial);
  lytDados->addRow(QStringLiteral("Nome Fantasia"), dbeNomeFantasia);

  auto *linha2 = new QWidget(pnlDados);
  auto *l2 = LinhaPessoa(linha2);
  dbeFone = NovoCampoPessoa<TDBEditEx>(linha2, "dbeFone", ds, "tel");
  dbeFone->SetNumbersOnly(true);
  dbeFone->setMaxLength(10);
  dbeCelular = NovoCampoPessoa<TDBEditEx>(linha2, "dbeCelular", ds, "cel");
  dbeCelular->SetNumbersOnly(true);
  dbeCelular->setMaxLength(11);
  dbeCEP = NovoCampoPessoa<TDBMaskEditEx>(linha2, "dbeCEP", ds, "cep");
  // The dots and the dash are only shown. 12.345-678 on screen ends up in the column as 12345678,
  // through the FieldChanged handler at the end of this constructor.
  dbeCEP->SetEditMask(QStringLiteral("00.000-000;_"));
  Button1 = new QPushButton(QStringLiteral("Atualizar Endereço"), linha2);
  Button1->setObjectName(QStringLiteral("Button1"));
  connect(Button1, &QPushButton::clicked, this, [this] { Proteger([this] { Button1Click(); }); });
  RotuladosPessoa(l2, linha2, {{"Fone", dbeFone}, {"Celular", dbeCelular}, {"CEP", dbeCEP}});
  l2->addWidget(Button1);
  lytDados->addRow(linha2);

  auto *linha3 = new QWidget(pnlDados);
  auto *l3 = LinhaPessoa(linha3);
  dbePais = NovoCampoPessoa<TDBButtonEditEx>(linha3, "dbePais", ds, "pais");
  dbeUF = NovoCampoPessoa<TDBEditEx>(linha3, "dbeUF", ds, "uf");
  dbeCidade = NovoCampoPessoa<TDBButtonEditEx>(linha3, "dbeCidade", ds, "cidade");
  // The casts give the three pointers one common type, which the braced list needs. Typing is
  // blocked because country, state and city are taken from lists or lookups that also set the
  // matching codes.
  for (TEditEx *e : {static_cast<TEditEx *>(dbePais), static_cast<TEditEx *>(dbeUF), static_cast<TEditEx *>(dbeCidade)})
    SomenteLeituraPessoa(e);
  dbeUF->setMaximumWidth(50);
  connect(dbePais, &TButtonEditEx::ButtonClick, this, [this] { Proteger([this] { dbePaisPropertiesButtonClick(); }); });
  connect(dbeCidade, &TButtonEditEx::ButtonClick, this, [this] { Proteger([this] { dbeCidadePropertiesButtonClick(); }); });
  RotuladosPessoa(l3, linha3, {{"País", dbePais}, {"UF", dbeUF}, {"Cidade", dbeCidade}});
  lytDados->addRow(linha3);

  auto *linha4 = new QWidget(pnlDados);
  auto *l4 = LinhaPessoa(linha4);
  dbeBairro = NovoCampoPessoa<TDBEditEx>(linha4, "dbeBairro", ds, "bairro");
  dbeLogradouro = NovoCampoPessoa<TDBEditEx>(linha4, "dbeLogradouro", ds, "logradouro");
  dbeNumero = NovoCampoPessoa<TDBEditEx>(linha4, "dbeNumero", ds, "numero");
  dbeNumero->SetNumbersOnly(true);
  dbeNumero->setMaximumWidth(80);
  dbeComplemento = NovoCampoPessoa<TDBEditEx>(linha4, "dbeComplemento", ds, "complemento");
  RotuladosPessoa(l4, linha4,
                  {{"Bairro", dbeBairro}, {"Logradouro", dbeLogradouro}, {"Número", dbeNumero}, {"Complemento", dbeComplemento}});
  lytDados->addRow(linha4);

  dbeEmail = NovoCampoPessoa<TDBEditEx>(pnlDados, "dbeEmail", ds, "email");
  lytDados->addRow(QStringLiteral("E-Mail"), dbeEmail);
  edtCadastradoPor = new TEditEx(pnlDados);
  edtCadastradoPor->setObjectName(QStringLiteral("edtCadastradoPor"));
  SomenteLeituraPessoa(edtCadastradoPor);
  lytDados->addRow(QStringLiteral("Cadastrado Por"), edtCadastradoPor);
  dbmObs = NovoCampoPessoa<TDBMemoEx>(pnlDados, "dbmObs", ds, "obs");
  dbmObs->setMaximumHeight(60);
  lytDados->addRow(QStringLiteral("Observações"), dbmObs);

  // Tabs of the kinds.
  pcAbas = new QTabWidget(pnlDados);
  pcAbas->setObjectName(QStringLiteral("pcAbas"));
  lytDados->addRow(pcAbas);
  // Adds an empty page whose layout is filled in further down. AjustarAbas later finds each page
  // by its pointer, so the order here affects only how the tabs are shown.
  const auto aba = [&](const char *nome, const char *legenda) {
    auto *w = new QWidget(pcAbas);
    w->setObjectName(QString::fromLatin1(nome));
    pcAbas->addTab(w, QString::fromUtf8(legenda));
    return w;
  };
  tsCliente = aba("tsCliente", "Cliente");
  tsCreditos = aba("tsCreditos", "Créditos");
  tsTransportador = aba("tsTransportador", "Transportador");
  tsFuncionario = aba("tsFuncionario", "Funcionário");
  tsContador = aba("tsContador", "Contador / Credenciada");

  {
    auto *g = new QGridLayout(tsCliente);
    int n = 0;
    // Places caption and control as a pair, three pairs to a row, in a grid of six columns. The
    // fifth pair has n = 4, so its row is 4 / 3 = 1 and its column (4 % 3) * 2 = 2, with the
    // control in column 3.
    const auto par = [&](const char *rotulo, QWidget *w) {
      const int linha = n / 3, coluna = (n % 3) * 2;
      g->addWidget(new QLabel(QString::fromUtf8(rotulo), tsCliente), linha, coluna);
      g->addWidget(w, linha, coluna + 1);
      ++n;
    };
    dbeSuframa = NovoCampoPessoa<TDBEditEx>(tsCliente, "dbeSuframa", ds, "suframa");
    dbeSuframa->SetNumbersOnly(true);
    dbeLimiteCredito = NovoCampoPessoa<TDBEditEx>(tsCliente, "dbeLimiteCredito", ds, "limiteCredito");
    btnContador = new TButtonEditEx(tsCliente);
    btnContador->setObjectName(QStringLiteral("btnContador"));
    SomenteLeituraPessoa(btnContador);
    connect(btnContador, &TButtonEditEx::ButtonClick, this, [this] { Proteger([this] { btnContadorPropertiesButtonClick(); }); });
    dbeProfissao = NovoCampoPessoa<TDBEditEx>(tsCliente, "dbeProfissao", ds, "profissao");
    dbeProfissao->SetNoEspecialChar(true);
    dbeMae = NovoCampoPessoa<TDBEditEx>(tsCliente, "dbeMae", ds, "nomeMae");
    dbeMae->SetNoEspecialChar(true);
    dbeDtNascimento = NovoCampoPessoa<TDBEditEx>(tsCliente, "dbeDtNascimento", ds, "dtNascimento");
    cbClassificacao = NovoComboPessoa(tsCliente, "cbClassificacao");
    cbEstadoCivil = NovoComboPessoa(tsCliente, "cbEstadoCivil");
    cbDiaVencimento = NovoComboPessoa(tsCliente, "cbDiaVencimento");
    // Starts as a child of the customer page, but the layout of the contract group takes it over
    // when it is added there, so it appears and disappears with that group.
    cbFaixaPreco = NovoComboPessoa(tsCliente, "cbFaixaPreco");
    cbPlanoVenda = NovoComboPessoa(tsCliente, "cbPlanoVenda");
    cbRota = NovoComboPessoa(tsCliente, "cbRota");
    // The layout of lcPontos takes this box over in the same way, so hiding lcPontos hides the
    // caption and the box together.
    dbePontos = NovoCampoPessoa<TDBEditEx>(tsCliente, "dbePontos", ds, "PontosPorValorPago");
    dbeDesconto = NovoCampoPessoa<TDBEditEx>(tsCliente, "dbeDesconto", ds, "pDesconto");
    dbeDtCadastro = NovoCampoPessoa<TDBEditEx>(tsCliente, "dbeDtCadastro", ds, "dtCadastro");
    SomenteLeituraPessoa(dbeDtCadastro);
    par("SUFRAMA", dbeSuframa);
    par("Limite Crédito", dbeLimiteCredito);
    par("Contador / Credenciado", btnContador);
    par("Profissão", dbeProfissao);
    par("Mãe", dbeMae);
    par("Dt. Nascimento", dbeDtNascimento);
    par("Classificação", cbClassificacao);
    par("Estado Civil", cbEstadoCivil);
    par("DiaVencimento", cbDiaVencimento);
    par("Plano de Venda Padrão", cbPlanoVenda);
    par("Rota Entrega", cbRota);
    par("Desconto", dbeDesconto);
    par("Data de Cadastro", dbeDtCadastro);
    lcPontos = new QWidget(tsCliente);
    lcPontos->setObjectName(QStringLiteral("lcPontos"));
    auto *lp = new QHBoxLayout(lcPontos);
    lp->setContentsMargins(0, 0, 0, 0);
    lp->addWidget(new QLabel(QStringLiteral("Pontos por Valor Pago"), lcPontos));
    lp->addWidget(dbePontos);
    // The 13 pairs fill rows 0 to 4, so n / 3 + 1 gives row 5 for the points, and the contract
    // group below goes to row 6 across all six columns. Adding pairs moves both down without
    // further changes.
    g->addWidget(lcPontos, n / 3 + 1, 0, 1, 2);
    // The contract of a monthly customer.
    gbContrato = new QGroupBox(QStringLiteral("Contrato"), tsCliente);
    gbContrato->setObjectName(QStringLiteral("gbContrato"));
    auto *lc = new QHBoxLayout(gbContrato);
    lc->addWidget(new QLabel(QStringLiteral("Faixa de Preço"), gbContrato));
    lc->addWidget(cbFaixaPreco);
    // These controls are not kept in members; they work through their dataset binding and can be
    // reached by object name.
    const auto contrato = [&](const char *nome, const char *campo, const char *rotulo) {
      lc->addWidget(new QLabel(QString::fromUtf8(rotulo), gbContrato));
      lc->addWidget(NovoCampoPessoa<TDBEditEx>(gbContrato, nome, ds, campo));
    };
    contrato("dbeContrato", "contratoNumero", "Contrato");
    contrato("dbeValorContrato", "contratoValor", "Valor Contrato");
    contrato("dbeDtContrato", "contratoData", "Dt. Contrato");
    auto *plano = NovoCampoPessoa<TDBRadioGroupEx>(gbContrato, "dbrgPlano", nullptr, nullptr);
    plano->setTitle(QStringLiteral("Plano Mensalidade"));
    plano->AddItem(QStringLiteral("Mensal"), QStringLiteral("M"));
    plano->AddItem(QStringLiteral("Anual"), QStringLiteral("A"));
    plano->SetDataSet(ds);
    plano->SetDataField(QStringLiteral("tipoMensalidade"));
    lc->addWidget(plano);
    auto *adicional = NovoCampoPessoa<TDBCheckBoxEx>(gbContrato, "dbcbAdicional", ds, "adicional");
    adicional->setText(QStringLiteral("Tem Adicional"));
    lc->addWidget(adicional);
    g->addWidget(gbContrato, n / 3 + 2, 0, 1, 6);
  }
  {
    auto *v = new QVBoxLayout(tsCreditos);
    auto *h = new QHBoxLayout;
    lblCreditos = new QLabel(tsCreditos);
    lblCreditos->setObjectName(QStringLiteral("lblCreditos"));
    lblDebitos = new QLabel(tsCreditos);
    lblDebitos->setObjectName(QStringLiteral("lblDebitos"));
    lblSaldo = new QLabel(tsCreditos);
    lblSaldo->setObjectName(QStringLiteral("lblSaldo"));
    for (auto [rotulo, l] : {std::pair<const char *, QLabel *>{"Créditos:", lblCreditos}, {"Débitos:", lblDebitos}, {"Saldo:", lblSaldo}}) {
      h->addWidget(new QLabel(QString::fromUtf8(rotulo), tsCreditos));
      h->addWidget(l);
    }
    h->addStretch();
    v->addLayout(h);
    grdCreditos = new TDBGridEx(tsCreditos);
    grdCreditos->setObjectName(QStringLiteral("grdCreditos"));
    // The grid is for reading only. Its dataset is attached in FormShow, after FormCreate has
    // restricted it to this person.
    grdCreditos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdCreditos->DefinirColunas({{QStringLiteral("idDiferenca"), QStringLiteral("ID")},
                                 {QStringLiteral("idPessoa"), QStringLiteral("Cód. Pessoa")},
                                 {QStringLiteral("dtBase"), QStringLiteral("Data")},
                                 {QStringLiteral("tipo"), QStringLiteral("Tipo")},
                                 {QStringLiteral("vValor"), QStringLiteral("Valor"), 10, QStringLiteral("0.00")},
                                 {QStringLiteral("historico"), QStringLiteral("Histórico"), 40, {}, true}});
    v->addWidget(grdCreditos);
  }
  {
    auto *f = new QFormLayout(tsTransportador);
    dbePlaca = NovoCampoPessoa<TDBEditEx>(tsTransportador, "dbePlaca", ds, "placaVeiculo");
    // Accepts two shapes of plate, both with a space on each side of the dash: ABC - 1D23 and ABC
    // - 1234. The validator limits what is typed; text set by code is not filtered by it. The edit
    // owns the validator.
    dbePlaca->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("([a-zA-Z]{3}) - ([0-9]{1}[a-zA-Z]{1}[0-9]{2})|([a-zA-Z]{3}) - ([0-9]{4})")), dbePlaca));
    cbUFVeiculo = NovoComboPessoa(tsTransportador, "cbUFVeiculo");
    dbeRNTC = NovoCampoPessoa<TDBEditEx>(tsTransportador, "dbeRNTC", ds, "rntc");
    f->addRow(QStringLiteral("Placa"), dbePlaca);
    f->addRow(QStringLiteral("UF"), cbUFVeiculo);
    f->addRow(QStringLiteral("RNTC (ANTT)"), dbeRNTC);
  }
  {
    auto *f = new QFormLayout(tsFuncionario);
    dbcbVendedor = NovoCampoPessoa<TDBCheckBoxEx>(tsFuncionario, "dbcbVendedor", ds, "tpVendedor");
    dbcbVendedor->setText(QStringLiteral("Vendedor"));
    // Uses toggled, so the commission row also follows a value that comes from the dataset. The
    // lambda reads lcComissao when it runs, so the row may be created a few lines later.
    connect(dbcbVendedor, &QCheckBox::toggled, this, [this](bool v) { lcComissao->setVisible(v); });
    f->addRow(dbcbVendedor);
    f->addRow(QStringLiteral("Dt. Entrada"), NovoCampoPessoa<TDBEditEx>(tsFuncionario, "dbeDtAdmissao", ds, "dtAdmissao"));
    f->addRow(QStringLiteral("Dt. Nascimento"), NovoCampoPessoa<TDBEditEx>(tsFuncionario, "dbeDtNascimentoFunc", ds, "dtNascimento"));
    f->addRow(QStringLiteral("Dt. Saída"), NovoCampoPessoa<TDBEditEx>(tsFuncionario, "dbeDtSaida", ds, "dtSaida"));
    f->addRow(QStringLiteral("Profissão"), NovoCampoPessoa<TDBEditEx>(tsFuncionario, "dbeProfissaoFunc", ds, "profissao"));
    f->addRow(QStringLiteral("Salário Fixo"), NovoCampoPessoa<TDBEditEx>(tsFuncionario, "dbeSalario", ds, "salarioFixo"));
    lcComissao = new QWidget(tsFuncionario);
    lcComissao->setObjectName(QStringLiteral("lcComissao"));
    auto *lcv = new QHBoxLayout(lcComissao);
    lcv->setContentsMargins(0, 0, 0, 0);
    dbeComissao = NovoCampoPessoa<TDBEditEx>(lcComissao, "dbeComissao", ds, "comissaoVenda");
    lcv->addWidget(new QLabel(QStringLiteral("Comis. Venda"), lcComissao));
    lcv->addWidget(dbeComissao);
    f->addRow(lcComissao);
  }
  {
    auto *f = new QFormLayout(tsContador);
    dbeRepasse = NovoCampoPessoa<TDBEditEx>(tsContador, "dbeRepasse", ds, "vRepasse");
    f->addRow(QStringLiteral("Repasse Comissão 3"), dbeRepasse);
  }

  // The CNPJ lookup runs from the event loop once, 100 ms after it is asked for.
  timeConsultaCnpj = new QTimer(this);
  timeConsultaCnpj->setObjectName(QStringLiteral("timeConsultaCnpj"));
  // Starting the timer while it is waiting restarts it, so two requests in quick succession lead
  // to one lookup.
  timeConsultaCnpj->setSingleShot(true);
  timeConsultaCnpj->setInterval(100);
  connect(timeConsultaCnpj, &QTimer::timeout, this, [this] { Proteger([this] { timeConsultaCnpjTimer(); }); });

  // The masks show their literals; the columns keep the digits only, and the letters of an
  // alphanumeric CNPJ.
  connect(ds, &TDataSet::FieldChanged, this, [this](TField *f) {
    // Runs for changes from any source, typed or filled in by a lookup, so both columns keep one
    // format.
    if (f->FieldName() == QLatin1String("cpfCnpj"))
      SomenteDigitosNaColuna("cpfCnpj");
    else if (f->FieldName() == QLatin1String("cep"))
      SomenteDigitosNaColuna("cep");
  });
  // The form's own handler takes the click, because the unbound controls have to be copied before
  // the base class saves.
  BtnOk->SetOnClick([this] { BtnOkClick(); });
}

// Reduces a column to its significant characters. For a person, 123.456.789-00 becomes
// 12345678900; for a company, ab.12c.345/0001-67 becomes AB12C345000167. The choice depends on
// tipo as it stands at that moment, so tipo must be set before a CNPJ with letters is written, or
// its letters are lost.
void TfchPessoas::SomenteDigitosNaColuna(const char *campo)
{
  const QString nome = QString::fromLatin1(campo);
  // A company's CNPJ keeps its capital letters too (the alphanumeric CNPJ).
  const bool letras = nome == QLatin1String("cpfCnpj") && Campo("tipo") == QLatin1String("J");
  TDataSet *ds = Pessoas();
  TField &f = ds->FieldByName(nome);
  if (f.IsNull())
    return;
  QString digitos;
  if (letras) {
    for (const QChar c : f.AsString().toUpper())
      if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z'))
        digitos += c;
  } else {
    digitos = SomenteNumeros(f.AsString());
  }
  // Written only when something differs. If the write raises FieldChanged again, the second pass
  // finds equal text and stops. A field left with nothing but mask literals becomes NULL, not an
  // empty text.
  if (digitos != f.AsString())
    f.SetValue(digitos.isEmpty() ? QVariant() : QVariant(digitos));
}

QString TfchPessoas::Campo(const char *nome) const { return Pessoas()->FieldByName(QString::fromLatin1(nome)).AsString(); }

// Moves the focus to the control with this object name. An empty or unknown name does nothing, so
// renaming a control that the validation refers to loses the focus move without any error.
void TfchPessoas::Focar(const QString &nome)
{
  if (nome.isEmpty())
    return;
  if (auto *w = findChild<QWidget *>(nome))
    SetFocusSeguro(w);
}

// Fills each combo box before selecting in it, because SetIndexByCode looks for the stored code
// among the items. It ends by calling dbrgTipoChange, so that the document field gets the mask for
// the loaded kind of person.
void TfchPessoas::FormCreate()
{
  TfchBase::FormCreate();
  TDataSet *ds = Pessoas();
  QSqlDatabase c = ds->Connection();
  cbUFVeiculo->SetItems(GetListaCodigoTexto(c, QStringLiteral("SELECT DISTINCT uf FROM cidades ORDER BY uf"), QStringLiteral("uf")));
  // The fallback is -1, unlike the other lists, which have a sensible first entry. While no state
  // is chosen, BtnOkClick stores NULL.
  cbUFVeiculo->SetIndexByCode(Campo("ufVeiculo"), -1);
  // The code is the text between the brackets. Solteiro and Separado begin with the same letter,
  // so they take two letters, So and Se, to stay apart.
  cbEstadoCivil->SetItems({QStringLiteral("[So] Solteiro"), QStringLiteral("[C] Casado"), QStringLiteral("[Se] Separado"),
                           QStringLiteral("[D] Divorciado"), QStringLiteral("[V] Viúvo")});
  cbEstadoCivil->SetIndexByCode(Campo("estadoCivil"), 0);
  cbClassificacao->SetItems(GetListaCodigoTexto(c, QStringLiteral("SELECT idClassificacao, descricao FROM classificacao ORDER BY idClassificacao"),
                                                QStringLiteral("idClassificacao"), QStringLiteral("descricao"), QStringLiteral("Nenhum")));
  cbClassificacao->SetIndexByCode(Campo("idClassificacao"), 0);
  // Only a new record gets today's date; an existing one keeps the date it was registered.
  if (State == TDataSetState::dsInsert)
    ds->FieldByName(QStringLiteral("dtCadastro")).SetValue(vz::Today());
  // Shows the accountant as "[id] name". BtnOkClick takes the id and the name back out of this
  // text, so the two must agree on the format.
  btnContador->setText(QStringLiteral("[") + Campo("idContador") + QStringLiteral("] ") + Campo("Contador"));
  // The position in the list is the day itself: "Sem" is at 0 and "05" at 5. That is why
  // diaVencimento is used directly as an index below and why BtnOkClick stores the index. The list
  // stops at 28, a day found in every month.
  QStringList dias{QStringLiteral("Sem")};
  for (int d = 1; d <= 28; ++d)
    dias << QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0'));
  cbDiaVencimento->SetItems(dias);
  cbDiaVencimento->SetItemIndex(int(ds->FieldByName(QStringLiteral("diaVencimento")).AsInteger()));
  cbFaixaPreco->SetItems(GetListaCodigoTexto(
      c, QStringLiteral("SELECT idFaixaPreco, CONCAT(descricao, ' - ', percentual) AS texto FROM faixa_preco ORDER BY idFaixaPreco"),
      QStringLiteral("idFaixaPreco"), QStringLiteral("texto"), QStringLiteral("Nenhum")));
  cbFaixaPreco->SetIndexByCode(Campo("idFaixaPreco"), 0);
  // The outer SELECT lets one ORDER BY cover both parts of the union, which puts the added row 0,
  // "Sem plano", before plans with positive ids.
  cbPlanoVenda->SetItems(GetListaCodigoTexto(
      c, QStringLiteral("SELECT * FROM (SELECT 0 AS idPlanoVenda, 'Sem plano' AS nome UNION ALL "
                        "SELECT idPlanoVenda, nome FROM plano_vendas) t ORDER BY idPlanoVenda"),
      QStringLiteral("idPlanoVenda"), QStringLiteral("nome")));
  // A record without a plan is treated as code 0 and so shows "Sem plano".
  cbPlanoVenda->SetIndexByCode(Campo("idPlanoVenda").isEmpty() ? QStringLiteral("0") : Campo("idPlanoVenda"), 0);
  TDM1 *dm = TDM1::Instancia();
  // The credits dataset is shared through the data module, so it is closed before its filter is
  // changed. The person's id goes in as a parameter and not as part of the SQL text.
  TDataSet *dif = dm->zqDiferenca;
  dif->Close();
  dif->SetParam(QStringLiteral("vzIdPessoaFicha"), ds->FieldByName(QStringLiteral("idPessoa")).AsInteger());
  SQLAddWhere(*dif, QStringLiteral("idPessoa = :vzIdPessoaFicha"), true);
  cbStatus->SetIndexByCode(Campo("status"), 0);
  cbRota->SetItems(GetListaCodigoTexto(c, QStringLiteral("SELECT idRota, nome FROM rotas ORDER BY idRota"), QStringLiteral("idRota"),
                                       QStringLiteral("nome"), QStringLiteral("Nenhum")));
  cbRota->SetIndexByCode(Campo("idRota"), 0);
  // The points row is shown only to those who use the loyalty card.
  lcPontos->setVisible(ConfigLigadaFicha(c, "CartaoFidelidade", "Ativado"));
  dbrgTipoChange();
}

void TfchPessoas::FormShow()
{
  // The access control has disabled what the operator may not use before this runs.
  Credt = tsCreditos->isEnabled();
  // At this point Credt and Func hold only the access rights. Further down each is combined with
  // its checkbox, and AjustarAbas uses the result.
  Func = tsFuncionario->isEnabled();
  cbRota->setVisible(true);
  // Without a recorded user the box is left alone, so no empty brackets appear.
  if (!Pessoas()->FieldByName(QStringLiteral("idUsuario")).IsNull())
    edtCadastradoPor->setText(QStringLiteral("[") + Campo("idUsuario") + QStringLiteral("] ") + Campo("NomeExibicao"));
  grdCreditos->SetDataSet(TDM1::Instancia()->zqDiferenca);
  CarregarSaldo();
  Credt = Credt && dbcbCliente->isChecked();
  Func = Func && dbcbFuncionario->isChecked();
  AjustarAbas();
  // The contract group is for monthly customers only. Visibility is decided here, when the form
  // opens.
  gbContrato->setVisible(Campo("mensalista") == QLatin1String("S"));
  // Set here once, because toggled is not raised for a box whose state has not changed since it
  // was connected.
  lcComissao->setVisible(dbcbVendedor->isChecked());
}

// Closes the credits dataset before the base form closes. The data module is checked first because
// it may already be gone.
void TfchPessoas::FormClose()
{
  if (TDM1 *dm = TDM1::Instancia())
    dm->zqDiferenca->Close();
  TfchBase::FormClose();
}

// The three totals come from SaldoPessoa, not from adding up the rows of the grid.
void TfchPessoas::CarregarSaldo()
{
  const TSaldoPessoa s = SaldoPessoa(Pessoas()->Connection(), Campo("idPessoa"));
  lblCreditos->setText(TextoSaldo(s.Creditos));
  lblDebitos->setText(TextoSaldo(s.Debitos));
  lblSaldo->setText(TextoSaldo(s.Saldo));
}

// Shows the tabs that match the ticked kinds. Credits and employee also need Credt and Func, so
// callers must update those two first. Supplier and finance company have no tab: a person who is
// only one of these sees no tab area at all.
void TfchPessoas::AjustarAbas()
{
  const bool cliente = dbcbCliente->isChecked();
  const bool transp = dbcbTransportador->isChecked();
  const bool func = dbcbFuncionario->isChecked();
  const bool contador = dbcbCredenciada->isChecked();
  pcAbas->setVisible(cliente || transp || func || contador);
  pcAbas->setTabVisible(pcAbas->indexOf(tsCliente), cliente);
  pcAbas->setTabVisible(pcAbas->indexOf(tsCreditos), cliente && Credt);
  pcAbas->setTabVisible(pcAbas->indexOf(tsTransportador), transp);
  pcAbas->setTabVisible(pcAbas->indexOf(tsFuncionario), func && Func);
  pcAbas->setTabVisible(pcAbas->indexOf(tsContador), contador);
  // Opens the first visible page in this order. For a customer who is also an employee, that is
  // the customer page. Credits is not listed, because it is visible only together with the
  // customer page, which comes first.
  for (QWidget *w : {tsCliente, tsTransportador, tsFuncionario, tsContador}) {
    if (pcAbas->isTabVisible(pcAbas->indexOf(w))) {
      pcAbas->setCurrentWidget(w);
      break;
    }
  }
  // Covers the case that the first test lets through: a person who is only an employee, with the
  // employee page not allowed. The area was made visible above, but no tab is left in it.
  bool alguma = false;
  for (int i = 0; i < pcAbas->count(); ++i)
    alguma = alguma || pcAbas->isTabVisible(i);
  if (!alguma)
    pcAbas->setVisible(false);
}

// Serves all the kind checkboxes, not just the customer one. It works out both flags again from
// the ticks and the enabled state of the pages, so ticking a kind never reveals a page that the
// access control has disabled.
void TfchPessoas::dbcbClienteClick()
{
  Credt = dbcbCliente->isChecked() && tsCreditos->isEnabled();
  Func = dbcbFuncionario->isChecked() && tsFuncionario->isEnabled();
  AjustarAbas();
}

// Brings the tipo column and the document mask into line with the radio group. Outside edit and
// insert it does nothing, because it may write to the record. Any index other than 0, including no
// choice at all, counts as a company.
void TfchPessoas::dbrgTipoChange()
{
  TDataSet *ds = Pessoas();
  if (!ds || (ds->State() != TDataSetState::dsEdit && ds->State() != TDataSetState::dsInsert))
    return;
  const bool fisica = dbrgTipo->ItemIndex() == 0;
  const QString tipo = fisica ? QStringLiteral("F") : QStringLiteral("J");
  // Written only when different, so opening a record does not change a tipo that already agrees.
  if (Campo("tipo") != tipo)
    ds->FieldByName(QStringLiteral("tipo")).SetValue(tipo);
  // A CNPJ may carry capital letters in its first twelve places (valid from July 2026).
  dbeCPFCNPJ->SetEditMask(fisica ? QStringLiteral("000.000.000-00;_") : QStringLiteral(">NN.NNN.NNN/NNNN-00;_"));
  // The length without mask literals: 3 + 3 + 3 + 2 = 11 for a person and 2 + 3 + 3 + 4 + 2 = 14
  // for a company.
  dbeCPFCNPJ->setProperty("comprimento", fisica ? 11 : 14);
  // The text is set again from the column, so that the stored characters are laid out under the
  // new mask.
  dbeCPFCNPJ->setText(Campo("cpfCnpj"));
}

// Reports at most one problem per call: ValidarPessoa returns the first failure with its message,
// its icon and the object name of the control to go to. The settings are read again on every call,
// so a changed rule applies to the next save.
bool TfchPessoas::ValidarCampos()
{
  QSqlDatabase c = Pessoas()->Connection();
  const std::optional<TFalhaPessoa> falha = ValidarPessoa(*Pessoas(), LerConfigPessoas(c), c);
  if (!falha)
    return true;
  Mensagem(falha->Mensagem, windowTitle(), falha->Icone);
  if (falha->Passo == 14) {
    // Only where the customer tab is on view.
    if (pcAbas->isVisible() && pcAbas->isTabVisible(pcAbas->indexOf(tsCliente))) {
      // The page has to be the current one before a control on it can take the focus.
      pcAbas->setCurrentWidget(tsCliente);
      Focar(falha->Foco);
    }
  } else {
    Focar(falha->Foco);
  }
  return false;
}

// The order matters. The record is put into edit state, the focus leaves the field being typed in,
// and the unbound values written first are those set before ValidarCampos reads the record. The
// remaining ones follow only after it passes. When validation fails, the values already copied
// stay in the open record and nothing is saved.
void TfchPessoas::BtnOkClick()
{
  TDataSet *ds = Pessoas();
  if (!ds)
    return;
  EditarPessoa(*ds);
  SetFocusSeguro(BtnOk);
  const auto definir = [ds](const char *campo, const QVariant &v) { ds->FieldByName(QString::fromLatin1(campo)).SetValue(v); };
  const QString uf = cbUFVeiculo->ItemIndex() >= 0 ? cbUFVeiculo->GetCode().toString() : QString();
  definir("ufVeiculo", uf.isEmpty() ? QVariant() : QVariant(uf));
  definir("estadoCivil", cbEstadoCivil->GetCode().toString());
  // The index is the day. No selection gives -1, which is stored as 0, the same as "Sem".
  definir("diaVencimento", std::max(0, cbDiaVencimento->ItemIndex()));
  // A code that is not a number converts to 0, which is "Sem plano".
  definir("idPlanoVenda", cbPlanoVenda->GetCode().toString().toInt());
  if (!ValidarCampos())
    return;
  bool ok = false;
  const int classificacao = cbClassificacao->GetCode().toString().toInt(&ok);
  // The same idea for the class: whatever does not convert to a number is stored as 0.
  definir("idClassificacao", ok ? classificacao : 0);
  // Takes the "[id] name" text apart. In "[12] Central" the bracket closes at 3, so the id is the
  // two characters from position 1, 12, and the name is the rest without its leading space. "[0]
  // Nenhum" and "[] " both give 0, and then id and name are set to NULL together.
  const QString contador = btnContador->text();
  const int fim = contador.indexOf(u']');
  const int idContador = contador.startsWith(u'[') && fim > 0 ? contador.mid(1, fim - 1).trimmed().toInt() : 0;
  if (idContador > 0) {
    definir("idContador", idContador);
    definir("Contador", contador.mid(fim + 1).trimmed());
  } else {
    definir("idContador", QVariant());
    definir("Contador", QVariant());
  }
  // Entry 0 is "Nenhum", so only an index above 0 is a real price range; otherwise NULL is stored.
  const QString faixa = cbFaixaPreco->ItemIndex() > 0 ? cbFaixaPreco->GetCode().toString() : QString();
  definir("idFaixaPreco", faixa.isEmpty() ? QVariant() : QVariant(faixa.toInt()));
  // The salesperson box sits on the employee page, which is hidden for anyone who is not an
  // employee. Clearing the flag here keeps an old tick from staying on where nobody can see it.
  if (!dbcbFuncionario->isChecked())
    definir("tpVendedor", QStringLiteral("N"));
  definir("status", cbStatus->GetCode().toString());
  definir("idRota", cbRota->GetCode().toString().toInt());
  // Comes last, because the base form saves what the record holds by now.
  TfchBase::BtnOkClick();
}

bool TfchPessoas::eventFilter(QObject *objeto, QEvent *evento)
{
  if (objeto == dbeMae && evento->type() == QEvent::KeyPress) {
    // A typed digit is swallowed, so it never reaches the mother's name field. Other keys pass on
    // to the base filter.
    const QString t = static_cast<QKeyEvent *>(evento)->text();
    if (t.size() == 1 && t.at(0).isDigit())
      return true;
  }
  // The filter sees the event before the control does. The handlers are queued with a zero timer
  // so that the control finishes leaving first; they read the columns, and they may move the focus
  // or open a message box, which should not happen inside a focus event.
  if (evento->type() == QEvent::FocusOut) {
    if (objeto == dbeCPFCNPJ)
      QTimer::singleShot(0, this, [this] { Proteger([this] { dbeCPFCNPJExit(); }); });
    else if (objeto == dbeCEP)
      QTimer::singleShot(0, this, [this] { Proteger([this] { dbeCEPExit(); }); });
  }
  return TfchBase::eventFilter(objeto, evento);
}

// ------------------------------------------------------------------ lookups

void TfchPessoas::dbeCPFCNPJExit()
{
  // The call was queued, so the dataset may have been closed in the meantime.
  TDataSet *ds = Pessoas();
  if (!ds || !ds->Active())
    return;
  const QString tipo = Campo("tipo");
  const QString doc = Campo("cpfCnpj");
  // Starts by itself only while the company name is empty, so leaving the field never replaces
  // data that is already filled in. An invalid CNPJ asks for nothing.
  if (tipo == QLatin1String("J") && Campo("razaoSocial").isEmpty() && CNPJValido(doc)) {
    // The lookup is optional: without its address the form says so in the status line and the
    // operator goes on typing where he was, no box taking his keys.
    if (EnderecoServicoCnpj().isEmpty()) {
      if (auto *janela = qobject_cast<QMainWindow *>(window()))
        janela->statusBar()->showMessage(QStringLiteral("Consulta de CNPJ não configurada: os dados da empresa não foram buscados."));
    } else {
      timeConsultaCnpj->start();
    }
  }
  // The CPF lookup has the same conditions and must also be switched on in the settings. It runs
  // at once, without the timer.
  if (ConfigLigadaFicha(ds->Connection(), "InfoGeral", "UsarBuscaCpf") && tipo == QLatin1String("F") &&
      Campo("razaoSocial").isEmpty() && CPFValido(doc))
    ConsultarCPF();
}

// The lookup on request. Unlike the one on leaving the field, it also runs when the name is filled
// in, but then asks first, since the answer may replace data. It applies to companies with a valid
// CNPJ only, and uses the same timer, so both ways end in timeConsultaCnpjTimer.
void TfchPessoas::btnAtualizarDadosClick()
{
  if (Campo("tipo") != QLatin1String("J")) {
    Mensagem(QStringLiteral("Recurso disponível apenas para Pessoas juridicas"), windowTitle(), MB_ICONINFORMATION);
    return;
  }
  if (!CNPJValido(Campo("cpfCnpj"))) {
    Mensagem(QStringLiteral("CNPJ inválido."), windowTitle(), MB_ICONERROR);
    if (dbeCPFCNPJ->isVisible() && dbeCPFCNPJ->isEnabled())
      SetFocusSeguro(dbeCPFCNPJ);
    return;
  }
  const QString nome = Campo("razaoSocial");
  if (!nome.isEmpty() &&
      Mensagem(QStringLiteral("Deseja atualizar os dados cadastrais de ") + nome + QStringLiteral("?"), windowTitle(),
               MB_YESNO | MB_ICONQUESTION, true) == IDNO)
    return;
  timeConsultaCnpj->start();
}

// Fetches the company's data and puts it into the record. The CNPJ is read from the column when
// the timer fires, not when the lookup was asked for, so a correction made in between is used.
void TfchPessoas::timeConsultaCnpjTimer()
{
  QApplication::setOverrideCursor(Qt::WaitCursor);
  timeConsultaCnpj->stop();
  try {
    TDataSet *ds = Pessoas();
    TConsultaCNPJ consulta(ds->Connection());
    consulta.SetCNPJ(Campo("cpfCnpj"));
    TReturnConsultaCnpj r;
    consulta.GetDados(r);
    // The normal cursor comes back before a message box can open.
    QApplication::restoreOverrideCursor();
    if (r.HasError) {
      Mensagem(r.Mensage, windowTitle(), MB_ICONERROR);
      // After a failed lookup the operator goes on by hand from the next field.
      SetFocusSeguro(dbeRGIE);
      return;
    }
    AplicarDadosCnpj(*ds, r.Value);
  } catch (...) {
    // Override cursors are stacked, so an exception must not leave the wait cursor behind. It is
    // thrown on to the Proteger call around the timer handler.
    QApplication::restoreOverrideCursor();
    throw;
  }
}

void TfchPessoas::ConsultarCPF()
{
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // A CNPJ lookup still waiting is dropped, since the document is now being treated as a CPF.
  timeConsultaCnpj->stop();
  TConsultaCPF consulta;
  consulta.SetCPF(Campo("cpfCnpj"));
  TReturnCustom<TDadosCPF> r;
  consulta.GetDados(r);
  QApplication::restoreOverrideCursor();
  if (r.HasError) {
    Mensagem(r.Mensage, windowTitle(), MB_ICONERROR);
    SetFocusSeguro(dbeRGIE);
    return;
  }
  AplicarDadosCpf(*Pessoas(), r.Value);
}

// Looks up a CEP and fills in the address. In silent mode a missing configuration ends it quietly;
// otherwise the search goes ahead and its errors reach the caller.
void TfchPessoas::AplicarEndereco(const QString &cep, bool silencioso)
{
  if (silencioso && !ConsultaCepConfigurada())
    return;
  const QList<TEnderecoCep> enderecos = BuscarEnderecosCep(cep);
  // The focus goes to the house number, which a CEP does not determine, and only if an address was
  // applied.
  if (AplicarEnderecosCep(*Pessoas(), enderecos))
    SetFocusSeguro(dbeNumero);
}

// Runs only while the city code is empty, so a city already chosen is not replaced by leaving the
// field. An empty CEP asks for nothing.
void TfchPessoas::dbeCEPExit()
{
  if (!Pessoas() || !Pessoas()->Active() || !Campo("codCidade").isEmpty() || Campo("cep").isEmpty())
    return;
  try {
    AplicarEndereco(Campo("cep"), true);
  } catch (const std::exception &) {
    // The silent lookup on leaving the field says nothing.
  }
}

void TfchPessoas::Button1Click()
{
  // Reads the box and not the column, and removes the mask: 12.345-678 gives 12345678, and an
  // untouched mask gives an empty text, which is refused below.
  const QString cep = SomenteNumeros(dbeCEP->text());
  if (cep.isEmpty()) {
    Mensagem(QStringLiteral("Por favor, insira um CEP para continuar."), windowTitle(), MB_ICONERROR);
    return;
  }
  // Not silent, so a failure is passed on to Proteger and is not swallowed as in dbeCEPExit.
  AplicarEndereco(cep, false);
}

// Lets the operator choose a city from the table and copies three columns into the record. They
// are read by position, 0 for the state, 1 for the city and 2 for its code, so the order of the
// SELECT must not change alone.
void TfchPessoas::dbeCidadePropertiesButtonClick()
{
  TlstAuxiliar lista(this, Pessoas()->Connection());
  lista.setWindowTitle(QStringLiteral("Lista auxiliar de Cidades"));
  lista.zrqAuxiliar->SetSQLLines({QStringLiteral("SELECT uf AS UF, cidade AS Cidade, codCidade AS `Cod. Cidade`"),
                                  QStringLiteral("FROM cidades"), QStringLiteral("WHERE uf LIKE '%%' OR cidade LIKE '%%'"),
                                  QStringLiteral("ORDER BY uf, cidade")});
  lista.Open();
  if (lista.exec() != QDialog::Accepted || lista.zrqAuxiliar->IsEmpty())
    return;
  TDataSet *ds = Pessoas();
  // The record must be in edit state before its fields are written. Nothing is written, and no
  // edit begins, when the list is cancelled or empty.
  EditarPessoa(*ds);
  // Code, state and name are written together, so they describe the same city. With the code
  // filled in, dbeCEPExit no longer searches by itself.
  ds->FieldByName(QStringLiteral("codCidade")).SetValue(lista.zrqAuxiliar->Fields(2).AsString());
  ds->FieldByName(QStringLiteral("uf")).SetValue(lista.zrqAuxiliar->Fields(0).AsString());
  ds->FieldByName(QStringLiteral("cidade")).SetValue(lista.zrqAuxiliar->Fields(1).AsString());
}

void TfchPessoas::dbePaisPropertiesButtonClick()
{
  TlstAuxiliar lista(this, Pessoas()->Connection());
  lista.setWindowTitle(QStringLiteral("Lista auxiliar de Paises"));
  lista.zrqAuxiliar->SetSQLLines({QStringLiteral("SELECT pais AS `País`, codPais AS `Cod. País`"), QStringLiteral("FROM paises"),
                                  QStringLiteral("WHERE pais LIKE '%%' OR codPais LIKE '%%'"), QStringLiteral("ORDER BY pais")});
  lista.Open();
  if (lista.exec() != QDialog::Accepted || lista.zrqAuxiliar->IsEmpty())
    return;
  // AplicarPais takes the code first and then the name, the reverse of the SELECT, hence positions
  // 1 and 0.
  AplicarPais(*Pessoas(), lista.zrqAuxiliar->Fields(1).AsString(), lista.zrqAuxiliar->Fields(0).AsString());
}

// Chooses the accountant among people marked as accredited. Only the text of the box changes here;
// the idContador and Contador columns are written by BtnOkClick, so the choice has no effect on
// the record until then.
void TfchPessoas::btnContadorPropertiesButtonClick()
{
  TlstAuxiliar lista(this, Pessoas()->Connection());
  lista.setWindowTitle(QStringLiteral("Lista auxiliar de Contador"));
  // The added row 0, "Nenhum", is how the operator removes the accountant: it shows as "[0]
  // Nenhum", which the save turns into NULL. The union is wrapped as a table so that WHERE and
  // ORDER BY apply to this row too.
  lista.zrqAuxiliar->SetSQLLines({QStringLiteral("SELECT * FROM (SELECT 0 AS ID, 'Nenhum' AS Nome UNION ALL"),
                                  QStringLiteral("SELECT idPessoa, razaoSocial FROM pessoas WHERE tpCredenciada = 'S') t"),
                                  QStringLiteral("WHERE ID LIKE '%%' OR Nome LIKE '%%'"), QStringLiteral("ORDER BY ID")});
  lista.Open();
  if (lista.exec() != QDialog::Accepted || lista.zrqAuxiliar->IsEmpty())
    return;
  btnContador->setText(QStringLiteral("[") + lista.zrqAuxiliar->Fields(0).AsString() + QStringLiteral("] ") +
                       lista.zrqAuxiliar->Fields(1).AsString());
}
