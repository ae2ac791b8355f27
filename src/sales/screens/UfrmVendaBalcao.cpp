#include "sales/screens/UfrmVendaBalcao.h"

#include "data/EmpresaAtual.h"
#include "fiscal/sat/ConfigSAT.h"
#include "foundation/ConfigIni.h"
#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/LogErro.h"
#include "core/Numeros.h"
#include "foundation/OperadorLogado.h"
#include "foundation/ValoresProcesso.h"
#include "payments/ControleCaixa.h"
#include "platform/db/Transacao.h"
#include "platform/ui/MDI.h"
#include "data/qmc/DtoVenda.h"
#include "qmc/screens/UfrmSelecaoQmc.h"
#include "qmc/screens/UfrmVendaQmc.h"
#include "foundation/Balanca.h"
#include "sales/CancelamentoCupom.h"
#include "sales/FechamentoBalcao.h"
#include "core/Clock.h"
#include "sales/FuncoesAdmBalcao.h"
#include "sales/LancamentoBalcao.h"
#include "sales/ListasBalcao.h"
#include "sales/PagamentoBalcao.h"
#include "sales/screens/AbridorVendaBalcaoQt.h"
#include "sales/screens/UfrmEntradaManual.h"
#include "sales/screens/UfrmFinalizaVendaBalcao.h"
#include "stock/DtoProduto.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vendas {

// ---------------------------------------------------------------- TPanel

TPanel::TPanel(QWidget *parent) : QFrame(parent) {}

void TPanel::SetArrendondar(bool v)
{
  fArredondar = v;
  MakeRounded();
}

void TPanel::SetGradiente(bool v)
{
  fGradiente = v;
  if (v)
    setAutoFillBackground(false);
  update();
}

void TPanel::MakeRounded()
{
  if (!fArredondar)
    return;
  QPainterPath p;
  p.addRoundedRect(QRectF(rect()), 10, 10); // 20 x 20 corner ellipses
  setMask(QRegion(p.toFillPolygon().toPolygon()));
  update();
}

QColor TPanel::CorLinha(const QColor &c1, const QColor &c2, int y, int h)
{
  const auto canal = [&](int a, int b) {
    if (h <= 0)
      return a & 0xFF;
    // Rounded up, as the row's share of the difference; kept to 8 bits.
    const int num = y * (b - a);
    const int q = num >= 0 ? (num + h - 1) / h : -((-num) / h);
    return (a + q) & 0xFF;
  };
  return QColor(canal(c1.red(), c2.red()), canal(c1.green(), c2.green()), canal(c1.blue(), c2.blue()));
}

void TPanel::paintEvent(QPaintEvent *e)
{
  if (!fGradiente) {
    QFrame::paintEvent(e);
    return;
  }
  QPainter p(this);
  const int h = height();
  for (int y = 0; y < h; ++y) {
    p.setPen(CorLinha(fColor1, fColor2, y, h));
    p.drawLine(0, y, width(), y);
  }
}

void TPanel::resizeEvent(QResizeEvent *e)
{
  QFrame::resizeEvent(e);
  MakeRounded();
}

// ---------------------------------------------------------------- window

namespace {

const QColor kCorBloqueada(215, 228, 242);
const QColor kCorPainel(229, 237, 240);

QLineEdit *Edit(QWidget *pai, const QString &nome, const QString &dica, int max)
{
  auto *e = new QLineEdit(pai);
  e->setObjectName(nome);
  e->setPlaceholderText(dica);
  e->setToolTip(dica);
  if (max > 0)
    e->setMaxLength(max);
  return e;
}

QPushButton *Botao(QWidget *pai, const QString &nome, const QString &texto, const QString &dica)
{
  auto *b = new QPushButton(texto, pai);
  b->setObjectName(nome);
  b->setToolTip(dica);
  b->setFixedSize(65, 65);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

TPanel *Painel(QWidget *pai, const QString &nome, const QString &titulo, QWidget *conteudo)
{
  auto *p = new TPanel(pai);
  p->setObjectName(nome);
  auto *l = new QVBoxLayout(p);
  l->setContentsMargins(8, 4, 8, 4);
  if (!titulo.isEmpty()) {
    auto *t = new QLabel(titulo, p);
    t->setObjectName(nome + u"Titulo"_s);
    l->addWidget(t);
  }
  if (conteudo)
    l->addWidget(conteudo);
  return p;
}

QLabel *Rotulo(QWidget *pai, const QString &nome, const QString &texto)
{
  auto *l = new QLabel(texto, pai);
  l->setObjectName(nome);
  return l;
}

// The program's connection; none while the data module is not up (the window still opens).
QSqlDatabase ConexaoBalcao()
{
  try {
    return TConnectionFactory::GetInstance();
  } catch (const std::exception &) {
    return QSqlDatabase();
  }
}

bool ConfigVerdadeira(const QString &grupo, const QString &chave)
{
  return GetConfig(grupo, chave, u"False"_s, ConexaoBalcao()).toString().compare(u"True"_s, Qt::CaseInsensitive) == 0;
}

// The button bar: each button, its function key and its command letters in the code field run one
// handler.
struct TComandoBalcao
{
  QPushButton *TfrmVendaBalcao::*Botao;
  const char16_t *Nome, *Texto, *Dica;
  int Tecla;
  const char16_t *Letras;
  void (TfrmVendaBalcao::*Handler)();
};

using T = TfrmVendaBalcao;
const TComandoBalcao kComandosBalcao[] = {
    {&T::btnFinalizarVenda, u"btnFinalizarVenda", u"Finalizar", u"F6 Finalizar Venda", Qt::Key_F6, u"F0",
     &T::FinalizarVenda},
    {&T::BtnCacelaItem, u"BtnCacelaItem", u"Can Item", u"F7 Cancelar Item", Qt::Key_F7, u"I", &T::CancelarItem},
    {&T::BtnCancel, u"BtnCancel", u"Can Venda", u"F8 Cancelar Venda", Qt::Key_F8, u"C", &T::CancelarVenda},
    {&T::btnCliente, u"btnCliente", u"Clientes", u"F5 Selecionar Cliente", Qt::Key_F5, u"", &T::SelecionarCliente},
    {&T::btnLocalizar, u"btnLocalizar", u"Produtos", u"F3 Selecionar Produto", Qt::Key_F3, u"P", &T::LocalizarProduto},
    {&T::btnVendas, u"btnVendas", u"Vendas", u"F4 Selecionar Venda", Qt::Key_F4, u"V", &T::AssumirVendaQmc},
    {&T::btnTabelaPreco, u"btnTabelaPreco", u"Tab. Preço", u"F2 Selecionar Tabela de Preço", Qt::Key_F2, u"",
     &T::MostrarTabelasPreco},
    {&T::btnFuncoesADM, u"btnFuncoesADM", u"ADM", u"F9 Funções ADM", Qt::Key_F9, u"A", &T::MostrarFuncoesAdm},
    {&T::btnTEF, u"btnTEF", u"TEF", u"F10 TEF", Qt::Key_F10, u"", &T::MostrarFuncoesTEF},
    {&T::btnGravar, u"btnGravar", u"Gravar", u"F11 Gravar", Qt::Key_F11, u"G", &T::GravarVenda},
    {&T::BtnFechar, u"BtnFechar", u"Sair", u"Sair", Qt::Key_Escape, u"", &T::Sair},
};

const TComandoBalcao *ComandoBalcao(int tecla, const QString &letra)
{
  for (const TComandoBalcao &c : kComandosBalcao)
    if (letra.isEmpty() ? c.Tecla == tecla : letra.size() == 1 && QString::fromUtf16(c.Letras).contains(letra))
      return &c;
  return nullptr;
}

} // namespace

TfrmVendaBalcao::TfrmVendaBalcao(QWidget *parent) : QWidget(parent)
{
  setObjectName(u"frmVendaBalcao"_s);
  // The form registry knows the screen by its class name without the namespace.
  setProperty("vzClasse", u"TfrmVendaBalcao"_s);
  setWindowTitle(u"Venda Balcão"_s);
  Criar();
}

TfrmVendaBalcao::~TfrmVendaBalcao()
{
  if (BalancaACBr)
    BalancaACBr->Desconectar();
}

template <class F>
void TfrmVendaBalcao::Tratar(F &&f)
{
  try {
    f();
  } catch (const std::exception &e) {
    const QString m = ExceptionMessage(e);
    GravarLogErro(windowTitle() + u": "_s + m);
    MensagemDoLog(m, windowTitle(), MB_ICONERROR);
  }
  AtualizarTela();
}

void TfrmVendaBalcao::Criar()
{
  QSqlDatabase con = ConexaoBalcao();
  try {
    fVenda = std::make_unique<TVenda>(con, TModoVenda::VendaBalcao);
  } catch (const std::exception &e) {
    // Without the database the window opens empty; the opener hands over the sale.
    GravarLogErro(windowTitle() + u": "_s + ExceptionMessage(e));
  }
  fLancamento = std::make_unique<TLancamentoBalcao>(con, fVenda.get(), windowTitle());

  imgFundo = new QLabel(this);
  imgFundo->setObjectName(u"imgFundo"_s);
  imgFundo->setAlignment(Qt::AlignCenter);

  // Customer band.
  panelGeral = new TPanel(this);
  panelGeral->setObjectName(u"panelGeral"_s);
  edtCpfCnpj = Edit(panelGeral, u"edtCpfCnpj"_s, u"CPF/CNPJ"_s, 14);
  edtNome = Edit(panelGeral, u"edtNome"_s, u"Nome"_s, 45);
  edtCidade = Edit(panelGeral, u"edtCidade"_s, u"Cidade"_s, 0);
  edtUF = Edit(panelGeral, u"edtUF"_s, u"UF"_s, 0);
  btnCidade = new QPushButton(u"..."_s, panelGeral);
  btnCidade->setObjectName(u"btnCidade"_s);
  EdtBairro = Edit(panelGeral, u"EdtBairro"_s, u"Bairro"_s, 30);
  edtLogradouro = Edit(panelGeral, u"edtLogradouro"_s, u"Logradouro"_s, 40);
  edtNumero = Edit(panelGeral, u"edtNumero"_s, u"Núm."_s, 5);
  edtVale = Edit(panelGeral, u"edtVale"_s, u"Vale N°"_s, 30);
  edtObservacao = Edit(panelGeral, u"edtObservacao"_s, u"Observação"_s, 30);
  for (QLineEdit *e : {edtCidade, edtUF}) {
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setStyleSheet(u"background: rgb(215, 228, 242)"_s);
  }
  auto *cli = new QGridLayout(panelGeral);
  cli->addWidget(edtNome, 0, 0, 1, 3);
  cli->addWidget(edtCpfCnpj, 0, 3);
  cli->addWidget(edtCidade, 1, 0);
  cli->addWidget(edtUF, 1, 1);
  cli->addWidget(btnCidade, 1, 2);
  cli->addWidget(EdtBairro, 1, 3);
  cli->addWidget(edtLogradouro, 2, 0, 1, 2);
  cli->addWidget(edtNumero, 2, 2);
  cli->addWidget(edtVale, 2, 3);
  cli->addWidget(edtObservacao, 3, 0, 1, 4);

  // Entry panels.
  edtLancamento = Edit(this, u"edtLancamento"_s, QString(), 0);
  edtQtde = Edit(this, u"edtQtde"_s, QString(), 7);
  lbValorUn = Rotulo(this, u"lbValorUn"_s, u"0,00"_s);
  lbTotalItem = Rotulo(this, u"lbTotalItem"_s, u"0,00"_s);
  lbProduto = Rotulo(this, u"lbProduto"_s, QString());
  lbProduto->setAlignment(Qt::AlignCenter);
  lblAviso = Rotulo(this, u"lblAviso"_s, QString());
  panelCodigo = Painel(this, u"panelCodigo"_s, u"CÓDIGO"_s, edtLancamento);
  panelQtde = Painel(this, u"panelQtde"_s, u"QUANTIDADE"_s, edtQtde);
  panelValorUn = Painel(this, u"panelValorUn"_s, u"VALOR UN"_s, lbValorUn);
  panelTotalItem = Painel(this, u"panelTotalItem"_s, u"TOTAL DO ITEM"_s, lbTotalItem);
  panelNomeProduto = Painel(this, u"panelNomeProduto"_s, u"PRODUTO"_s, lbProduto);
  panelAviso = Painel(this, u"panelAviso"_s, u"AVISOS"_s, lblAviso);

  dbcgItens = new QTableWidget(0, 7, this);
  dbcgItens->setObjectName(u"dbcgItens"_s);
  dbcgItens->setHorizontalHeaderLabels(
      {u"ITEM"_s, u"Produto"_s, u"Qtde. Unid."_s, u"Valor Un."_s, u"Acréscimo"_s, u"Desconto"_s, u"Total Item"_s});
  dbcgItens->setEditTriggers(QAbstractItemView::NoEditTriggers);
  dbcgItens->setSelectionBehavior(QAbstractItemView::SelectRows);
  dbcgItens->verticalHeader()->setDefaultSectionSize(32);
  dbcgItens->verticalHeader()->hide();
  dbcgItens->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  dbcgItens->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  dbcgItens->setFocusPolicy(Qt::NoFocus);
  connect(dbcgItens, &QAbstractItemView::clicked, this, &TfrmVendaBalcao::DevolverFoco);
  panelItens = Painel(this, u"panelItens"_s, QString(), dbcgItens);

  LabelSubTotal = Rotulo(this, u"LabelSubTotal"_s, u"0,00"_s);
  LabelTaxaServico = Rotulo(this, u"LabelTaxaServico"_s, u"0,00"_s);
  labelPgtoAntecipado = Rotulo(this, u"labelPgtoAntecipado"_s, u"0,00"_s);
  LabelTotal = Rotulo(this, u"LabelTotal"_s, u"0,00"_s);
  panelSubTotal = Painel(this, u"panelSubTotal"_s, u"SUBTOTAL"_s, LabelSubTotal);
  panelTaxa = Painel(this, u"panelTaxa"_s, u"TAXAS"_s, LabelTaxaServico);
  lblTaxaCaption = panelTaxa->findChild<QLabel *>(u"panelTaxaTitulo"_s);
  panelPgAntecipado = Painel(this, u"panelPgAntecipado"_s, u"PGTO. ANTECIPADO"_s, labelPgtoAntecipado);
  panelTotal = Painel(this, u"panelTotal"_s, u"TOTAL"_s, LabelTotal);

  for (TPanel *p : {panelNomeProduto, panelAviso, panelSubTotal, panelTaxa, panelPgAntecipado}) {
    p->SetColor1(QColor(4, 96, 187));
    p->SetColor2(QColor(0, 35, 100));
    p->SetGradiente(true);
    p->SetArrendondar(true);
    p->setStyleSheet(u"QLabel { color: white; font-weight: bold; }"_s);
  }
  panelTotal->SetColor1(QColor(111, 211, 50));
  panelTotal->SetColor2(QColor(44, 119, 1));
  panelTotal->SetGradiente(true);
  panelTotal->SetArrendondar(true);
  panelTotal->setStyleSheet(u"QLabel { color: white; font-weight: bold; font-size: 20pt; }"_s);
  for (TPanel *p : {panelCodigo, panelQtde, panelValorUn, panelTotalItem, panelItens}) {
    p->setAutoFillBackground(true);
    QPalette pal = p->palette();
    pal.setColor(QPalette::Window, kCorPainel);
    p->setPalette(pal);
    p->SetArrendondar(true);
  }
  panelSubTotal->hide();
  panelTaxa->hide();
  panelPgAntecipado->hide();

  // Button bar.
  for (const TComandoBalcao &c : kComandosBalcao)
    this->*c.Botao = Botao(this, QString::fromUtf16(c.Nome), QString::fromUtf16(c.Texto), QString::fromUtf16(c.Dica));
  auto *barra = new QVBoxLayout;
  for (const auto &linha : {QList<QPushButton *>{btnFinalizarVenda, BtnCacelaItem, BtnCancel},
                            QList<QPushButton *>{btnCliente, btnLocalizar, btnVendas},
                            QList<QPushButton *>{btnTabelaPreco, btnFuncoesADM, btnTEF},
                            QList<QPushButton *>{btnGravar, BtnFechar}}) {
    auto *h = new QHBoxLayout;
    h->addStretch();
    for (QPushButton *b : linha)
      h->addWidget(b);
    h->addStretch();
    barra->addLayout(h);
  }

  pTabelaPreco = new QMenu(this);
  pTabelaPreco->setObjectName(u"pTabelaPreco"_s);
  pFuncoesADM = new QMenu(this);
  pFuncoesADM->setObjectName(u"pFuncoesADM"_s);
  pTef = new QMenu(this);
  pTef->setObjectName(u"pTef"_s);
  timerCertificado = new QTimer(this);
  timerCertificado->setObjectName(u"timerCertificado"_s);
  timerCertificado->setInterval(500);
  timerCertificado->setSingleShot(true);
  connect(timerCertificado, &QTimer::timeout, this, &TfrmVendaBalcao::VerificarServicoNFe);
  timerContingencia = new QTimer(this);
  timerContingencia->setObjectName(u"timerContingencia"_s);
  // Once a minute; the tests' wait scale shortens it, never below a tenth of a second.
  timerContingencia->setInterval(qMax(100, int(60000 * vz::WaitScale())));
  connect(timerContingencia, &QTimer::timeout, this, &TfrmVendaBalcao::EnviarContingencia);

  // Layout: customer band on top; entry and items on the left; product, notices, buttons and
  // totals on the right.
  auto *entrada = new QHBoxLayout;
  for (TPanel *p : {panelCodigo, panelQtde, panelValorUn, panelTotalItem})
    entrada->addWidget(p);
  auto *esquerda = new QVBoxLayout;
  esquerda->addLayout(entrada);
  esquerda->addWidget(panelItens, 1);
  auto *direita = new QVBoxLayout;
  direita->addWidget(panelNomeProduto);
  direita->addWidget(panelAviso);
  direita->addLayout(barra);
  direita->addStretch();
  for (TPanel *p : {panelSubTotal, panelTaxa, panelPgAntecipado, panelTotal})
    direita->addWidget(p);
  auto *corpo = new QHBoxLayout;
  corpo->addLayout(esquerda, 3);
  corpo->addLayout(direita, 2);
  auto *raiz = new QVBoxLayout(this);
  raiz->addWidget(panelGeral);
  raiz->addLayout(corpo, 1);
  imgFundo->lower();

  // SAT, fiscal document and settings.
  try {
    LerConfiguracoes();
  } catch (const std::exception &e) {
    GravarLogErro(windowTitle() + u": "_s + ExceptionMessage(e));
  }
  EncerrarLeitura(con);
  try {
    ConectarBalanca();
  } catch (const std::exception &e) {
    GravarLogErro(windowTitle() + u": "_s + ExceptionMessage(e));
  }
  Ligar();
}

void TfrmVendaBalcao::LerConfiguracoes()
{
  int equipamento = 0;
  try {
    equipamento = sat::TConfigSATBlo::GetInstance()->fSat.EquipamentoSAT();
  } catch (const std::exception &e) {
    GravarLogErro(ExceptionMessage(e));
  }
  bMFE = vendas::EquipamentoMFe(equipamento, Empresa().UF);
  TipoEmissao = TTipoEmissaoDocumento::dNaoFiscal;
  if (equipamento != 0)
    TipoEmissao = TTipoEmissaoDocumento::CFe;
  if (ConfigVerdadeira(u"NFCe"_s, u"ativado"_s))
    TipoEmissao = TTipoEmissaoDocumento::NFCe;
  fLancamento->TipoEmissao = TipoEmissao;

  // Price tables.
  fLancamento->Carregar();
  btnTabelaPreco->setVisible(fLancamento->BotaoTabelaPreco());
  const QStringList tabelas = fLancamento->TabelasPreco();
  for (int i = 0; i < tabelas.size(); ++i) {
    QAction *a = pTabelaPreco->addAction(tabelas.at(i));
    a->setCheckable(true);
    a->setChecked(i == fLancamento->TabelaPadrao());
    connect(a, &QAction::triggered, this, [this, i] {
      fLancamento->SelecionarTabelaPreco(i);
      const auto acoes = pTabelaPreco->actions();
      for (int j = 0; j < acoes.size(); ++j)
        acoes.at(j)->setChecked(j == i);
    });
  }

  // The ADM and TEF menus: which items show is the administrative functions' rule.
  const bool fiscal = TipoEmissao != TTipoEmissaoDocumento::dNaoFiscal;
  const bool controleCaixa = ConfigVerdadeira(u"InfoGeral"_s, u"ControleDoCaixa"_s);
  for (const TItemMenuAdm &i : TFuncoesAdmBalcao::Itens()) {
    QAction *a = (i.Menu == TMenuAdm::ADM ? pFuncoesADM : pTef)->addAction(i.Texto);
    a->setObjectName(i.Nome);
    a->setVisible(TFuncoesAdmBalcao::ItemVisivel(i, fiscal, controleCaixa));
    connect(a, &QAction::triggered, this, [this, f = i.Funcao] { ExecutarFuncaoAdm(f); });
  }
  btnFuncoesADM->setVisible(TFuncoesAdmBalcao::BotaoAdmVisivel(fiscal, controleCaixa));
  btnTEF->setVisible(TFuncoesAdmBalcao::TEFDisponivel());
  btnFinalizarVenda->setEnabled(!TConfigIni::GetInstance()->BloquearFinalizacao());
}

void TfrmVendaBalcao::ConectarBalanca()
{
  BalancaACBr = TBalancaACBr::GetInstance(true);
  fLancamento->Balanca = BalancaACBr;
  if (BalancaACBr->GetSituacao() != tsNaoConfigurado) {
    try {
      BalancaACBr->Conectar();
    } catch (const std::exception &e) {
      GravarLogErro(ExceptionMessage(e));
    }
  }
}

void TfrmVendaBalcao::Ligar()
{
  // The customer and grid lists: the lookup list the order screen shows too.
  fLancamento->EscolherCliente = [this](const QString &sql) {
    return TfrmVendaQmc::EscolherNaLista()(this, {u"Lista auxiliar de Cliente"_s, sql, {}, {}}, QString());
  };
  fLancamento->EscolherGrade = [this](int64_t idProduto) -> std::optional<std::pair<int64_t, QString>> {
    if (idProduto <= 0) {
      Mensagem(u"Informe a ID do produto"_s, windowTitle(), MB_ICONINFORMATION);
      return std::nullopt;
    }
    const auto linha = TfrmVendaQmc::EscolherNaLista()(this, ListaGradesBalcao(idProduto), QString());
    return linha ? std::optional(GradeEscolhida(*linha)) : std::nullopt;
  };
  fLancamento->AoIniciarVenda = [this] {
    TFuncoesAdmBalcao::ApagarTransacoesTEF();
    AtualizarAviso();
  };

  // Signals.
  connect(edtLancamento, &QLineEdit::returnPressed, this, &TfrmVendaBalcao::ConfirmarCodigo);
  connect(edtQtde, &QLineEdit::returnPressed, this, &TfrmVendaBalcao::ConfirmarQuantidade);
  connect(edtQtde, &QLineEdit::textEdited, this, [this](const QString &t) {
    fLancamento->QuantidadeAlterada(t);
    lbTotalItem->setText(fLancamento->TotalItemTexto);
  });
  for (const TComandoBalcao &c : kComandosBalcao)
    connect(this->*c.Botao, &QPushButton::clicked, this, c.Handler);
  connect(btnCidade, &QPushButton::clicked, this, &TfrmVendaBalcao::SelecionarCidade);

  for (QLineEdit *e : {edtLancamento, edtQtde, edtNome, edtCpfCnpj, edtCidade, edtUF, EdtBairro, edtLogradouro,
                       edtNumero, edtVale, edtObservacao})
    e->installEventFilter(this);
  for (QLineEdit *e : {edtNome, edtCpfCnpj, EdtBairro, edtLogradouro, edtNumero, edtVale, edtObservacao})
    connect(e, &QLineEdit::textEdited, e, [e](const QString &t) {
      const int c = e->cursorPosition();
      e->setText(t.toUpper());
      e->setCursorPosition(c);
    });

  BloquearCamposCliente(true);
  AtualizarTela();
}

void TfrmVendaBalcao::SetVenda(std::unique_ptr<TVenda> venda)
{
  if (!venda)
    return;
  QSqlDatabase con = ConexaoBalcao();
  fVenda = std::move(venda);
  auto novo = std::make_unique<TLancamentoBalcao>(con, fVenda.get(), windowTitle());
  novo->TipoEmissao = TipoEmissao;
  novo->Balanca = BalancaACBr;
  novo->EscolherCliente = fLancamento->EscolherCliente;
  novo->EscolherGrade = fLancamento->EscolherGrade;
  novo->AoIniciarVenda = fLancamento->AoIniciarVenda;
  novo->Carregar();
  novo->SelecionarTabelaPreco(fLancamento->TabelaPadrao());
  fLancamento = std::move(novo);
  AtualizarTela();
}

bool TfrmVendaBalcao::BotaoUtil(QPushButton *b) const { return b->isEnabled() && !b->isHidden(); }

void TfrmVendaBalcao::BloquearCamposCliente(bool bloquear)
{
  fLancamento->BloquearCamposCliente(bloquear);
  for (QLineEdit *e : {edtNome, edtCpfCnpj, EdtBairro, edtLogradouro, edtNumero}) {
    e->setReadOnly(bloquear);
    e->setFocusPolicy(bloquear ? Qt::NoFocus : Qt::StrongFocus);
    e->setFrame(!bloquear);
    e->setStyleSheet(bloquear ? u"background: rgb(215, 228, 242)"_s : QString());
  }
  btnCidade->setEnabled(!bloquear);
}

void TfrmVendaBalcao::AtualizarAviso()
{
  lblAviso->setText(fLancamento->VendaAberta() ? u"VENDA"_s : TFuncoesAdmBalcao::AvisoCaixa(ConexaoBalcao()));
}

void TfrmVendaBalcao::AtualizarTotais()
{
  if (!fVenda)
    return;
  LabelSubTotal->setText(fLancamento->SubTotalTexto());
  LabelTaxaServico->setText(FormatarValor(fValorTaxa, ffNumber, 2));
  labelPgtoAntecipado->setText(FormatarValor(fVenda->GetDados()->GetTotalPagoAntecipado(), ffNumber, 2));
  LabelTotal->setText(fLancamento->TotalTexto(fValorTaxa));
}

void TfrmVendaBalcao::AtualizarTela()
{
  const auto &linhas = fLancamento->Linhas();
  dbcgItens->setRowCount(int(linhas.size()));
  for (int r = 0; r < linhas.size(); ++r) {
    const TLinhaItemBalcao &l = linhas.at(r);
    const QStringList textos{l.Item,
                             l.Nome,
                             FormatarValor(l.Qtde, ffNumber, 3),
                             FormatarValor(l.ValorUn, ffNumber, 2),
                             FormatarValor(l.VAcrescimo, ffNumber, 2),
                             FormatarValor(l.VDesconto, ffNumber, 2),
                             FormatarValor(l.Total, ffNumber, 2)};
    for (int c = 0; c < textos.size(); ++c) {
      auto *it = new QTableWidgetItem(textos.at(c));
      QFont f = it->font();
      f.setStrikeOut(l.Cancelado);
      it->setFont(f);
      dbcgItens->setItem(r, c, it);
    }
  }
  edtLancamento->setText(fLancamento->CodigoTexto);
  edtQtde->setText(fLancamento->QuantidadeTexto);
  lbProduto->setText(fLancamento->NomeProduto);
  lbValorUn->setText(fLancamento->ValorUnTexto);
  lbTotalItem->setText(fLancamento->TotalItemTexto);
  const TCamposCliente &c = fLancamento->Cliente;
  edtNome->setText(c.Nome);
  edtCpfCnpj->setText(c.CpfCnpj);
  edtCidade->setText(c.Cidade);
  edtUF->setText(c.UF);
  EdtBairro->setText(c.Bairro);
  edtLogradouro->setText(c.Logradouro);
  edtNumero->setText(c.Numero);
  if (fLancamento->CamposClienteBloqueados() != edtNome->isReadOnly())
    BloquearCamposCliente(fLancamento->CamposClienteBloqueados());
  AtualizarTotais();
  AtualizarAviso();
}

void TfrmVendaBalcao::NovaVenda(bool limparVenda)
{
  fLancamento->NovaVenda(limparVenda);
  edtVale->clear();
  edtObservacao->clear();
  TFuncoesAdmBalcao::DesfazerTransacoesTEF();
  BloquearCamposCliente(true);
  AtualizarTela();
  edtLancamento->setFocus();
}

void TfrmVendaBalcao::AbrirVenda(int64_t idVenda, bool VRZM, bool PagamentoParcial)
{
  try {
    fVRZM = VRZM;
    fPagamentoParcial = PagamentoParcial;
    fLancamento->AbrirVenda(idVenda, PagamentoParcial);
    edtObservacao->setText(fLancamento->Cliente.Observacao);
    edtVale->setText(fLancamento->Cliente.Vale);
    panelSubTotal->setVisible(VRZM);
    panelTaxa->setVisible(VRZM);
    panelPgAntecipado->setVisible(PagamentoParcial);
    if (lblTaxaCaption)
      lblTaxaCaption->setText(fDelivery ? u"TAXA DE ENTREGA"_s : u"TAXAS"_s);
    TFuncoesAdmBalcao::ApagarTransacoesTEF();
    BloquearCamposCliente(false);
    if (fAutoFechar)
      btnGravar->hide();
    AtualizarTela();
  } catch (const std::exception &e) {
    const QString m = ExceptionMessage(e);
    throw Exception(m.startsWith(u"AbrirVenda."_s) ? m : u"AbrirVenda."_s + m);
  }
}

// ---------------------------------------------------------------- keys and handlers

void TfrmVendaBalcao::ConfirmarCodigo()
{
  Tratar([this] {
    const QString texto = edtLancamento->text().trimmed().toUpper();
    if (!texto.startsWith(u'E'))
      fLancamento->CodigoTexto.clear();
    fLancamento->QuantidadeTexto = edtQtde->text();
    if (fLancamento->Produto()) {
      fLancamento->QuantidadeTexto.clear();
    }
    fLancamento->LimparProduto();
    if (const TComandoBalcao *c = texto.isEmpty() ? nullptr : ComandoBalcao(0, texto))
      (this->*c->Handler)();
    else if (texto.startsWith(u'E')) {
      fLancamento->CodigoTexto.clear();
      fLancamento->SelecionarCliente(texto.mid(1));
    } else if (texto.isEmpty())
      LancarManual();
    else if (fLancamento->LancarCodigo(texto) && fLancamento->Produto())
      QTimer::singleShot(0, edtQtde, [this] { edtQtde->setFocus(); edtQtde->selectAll(); });
  });
}

void TfrmVendaBalcao::ConfirmarQuantidade()
{
  Tratar([this] {
    fLancamento->QuantidadeTexto = edtQtde->text();
    if (!fLancamento->Produto()) {
      fLancamento->ConfirmarQuantidade();
      edtLancamento->setFocus();
      return;
    }
    if (fLancamento->ConfirmarQuantidade())
      edtLancamento->setFocus();
  });
}

void TfrmVendaBalcao::LancarManual()
{
  if (!fVenda || !fLancamento->VerificarCaixa || !fLancamento->VerificarCaixa())
    return;
  TfrmEntradaManual dlg(this);
  dlg.SetConector(ConexaoBalcao());
  dlg.SetVenda(fVenda->GetVendaBlo());
  dlg.SetTabelaPreco(QString::number(fLancamento->TabelaPrecoVenda()));
  dlg.SetTipoEmissao(TipoEmissao);
  dlg.SetAlterarValor(true);
  if (dlg.exec() != QDialog::Accepted)
    return;
  // Taken over before the dialog goes away.
  auto produto = dlg.Modelo().TomarProduto();
  if (produto)
    fLancamento->AdicionarManual(*produto, dlg.Modelo().ValorAcrecimo, dlg.Modelo().ValorDesconto);
}

void TfrmVendaBalcao::MostrarTabelasPreco()
{
  if (!BotaoUtil(btnTabelaPreco))
    return;
  pTabelaPreco->popup(btnTabelaPreco->mapToGlobal(QPoint(0, btnTabelaPreco->height())));
}

void TfrmVendaBalcao::LocalizarProduto()
{
  Tratar([this] {
    QString t = edtLancamento->text();
    if (!t.contains(u'*') && t.size() > 1)
      edtLancamento->setText(t + u'*');
    if (fLancamento->LocalizarProduto()) {
      edtLancamento->setFocus();
    }
  });
}

void TfrmVendaBalcao::SelecionarCliente()
{
  if (!BotaoUtil(btnCliente))
    return;
  Tratar([this] { fLancamento->SelecionarCliente(QString()); });
  edtLancamento->setFocus();
}

void TfrmVendaBalcao::SelecionarCidade()
{
  if (!btnCidade->isEnabled() || !fVenda)
    return;
  Tratar([this] {
    if (const auto linha = TfrmVendaQmc::EscolherNaLista()(this, ListaCidadesBalcao(Empresa().UF), QString())) {
      TomarCidade(*fVenda, fLancamento->Cliente, *linha);
      EdtBairro->setFocus();
    } else {
      edtNome->setFocus();
    }
  });
}

void TfrmVendaBalcao::CancelarItem()
{
  if (!BotaoUtil(BtnCacelaItem))
    return;
  Tratar([this] { fLancamento->CancelarItem(); });
}

void TfrmVendaBalcao::Sair()
{
  if (fVenda && fVenda->GetDados()->Itens().Count() > 0 && fIdQmc == 0) {
    Mensagem(u"Existe uma venda em aberto. Finalize a venda ou cancele antes de sair."_s, windowTitle(),
             MB_ICONINFORMATION);
    return;
  }
  fPodeFechar = true;
  if (auto *sub = qobject_cast<QWidget *>(parentWidget()); sub && sub->inherits("QMdiSubWindow"))
    sub->close();
  else
    close();
}

TFechamentoBalcao &TfrmVendaBalcao::Fechamento()
{
  if (!fFechamento) {
    fFechamento = std::make_unique<TFechamentoBalcao>(ConexaoBalcao(), windowTitle());
    fFechamento->MostrarPagamento = [this](TPagamentoBalcao &modelo) {
      TfrmFinalizaVendaBalcao dlg(modelo, this);
      return dlg.exec() == QDialog::Accepted;
    };
    fFechamento->PrepararPagamento = [this](TPagamentoBalcao &modelo) { InstalarDialogosPagamento(modelo, this); };
    fFechamento->NovaVenda = [this](bool limpar) { NovaVenda(limpar); };
    fFechamento->Foco = [this](const QString &campo) {
      if (auto *w = findChild<QWidget *>(campo))
        w->setFocus();
    };
    fFechamento->Fechar = [this] { Sair(); };
    fFechamento->AtualizarTotais = [this] { AtualizarTotais(); };
    fFechamento->MostrarVenda = [this] { AtualizarTela(); };
  }
  // The fields typed on the screen, as the closing reads them.
  TCamposCliente &c = fLancamento->Cliente;
  if (!fLancamento->CamposClienteBloqueados()) {
    c.Nome = edtNome->text();
    c.CpfCnpj = edtCpfCnpj->text();
    c.Bairro = EdtBairro->text();
    c.Logradouro = edtLogradouro->text();
    c.Numero = edtNumero->text();
  }
  c.Vale = edtVale->text();
  c.Observacao = edtObservacao->text();
  TFechamentoBalcao &f = *fFechamento;
  f.Venda = fVenda.get();
  f.Lancamento = fLancamento.get();
  f.IdEntregador = fIdEntregador;
  f.Delivery = fDelivery;
  f.ValorTaxa = fValorTaxa;
  f.PercentTaxa = fPercentTaxa;
  f.TaxaServico = bTaxaServico;
  f.TipoComissao = fTipoComissao;
  f.MFe = bMFE;
  f.IdQmc = fIdQmc;
  f.AutoFechar = fAutoFechar;
  f.TipoEmissao = TipoEmissao;
  return f;
}

void TfrmVendaBalcao::FinalizarVenda()
{
  if (!BotaoUtil(btnFinalizarVenda) || !fVenda)
    return;
  Tratar([this] {
    TFechamentoBalcao &f = Fechamento();
    f.Finalizar();
    TipoEmissao = f.TipoConfigurado();
  });
}
void TfrmVendaBalcao::CancelarVenda()
{
  if (!BotaoUtil(BtnCancel) || !fVenda)
    return;
  // On an empty sale F8 cancels an earlier fiscal coupon.
  const bool vazia = fVenda->GetDados()->IdVenda() == 0 && fVenda->GetDados()->Itens().Count() == 0;
  Tratar([this, vazia] { vazia ? Cancelamento().CancelarCupomAnterior() : Fechamento().CancelarVendaAtual(); });
}
void TfrmVendaBalcao::GravarVenda()
{
  if (!BotaoUtil(btnGravar) || !fVenda)
    return;
  Tratar([this] { Fechamento().Gravar(); });
}
void TfrmVendaBalcao::AssumirVendaQmc()
{
  if (!BotaoUtil(btnVendas))
    return;
  Tratar([this] {
    // A sale of the screen's own that may not be left is never replaced: refused before any order
    // is closed.
    if (fVenda && fVenda->GetDados()->Itens().Count() > 0 && fIdQmc == 0)
      throw Exception(u"Existe uma venda em andamento na Venda Balcão. Finalize-a ou cancele-a antes."_s);
    TfrmSelecaoQmc selecao(ConexaoBalcao(), this);
    if (selecao.exec() != QDialog::Accepted)
      return;
    EntregarVendaBalcao(*this, selecaoqmc::AberturaSelecao(selecao.Parametros(), ConexaoBalcao()));
  });
}
void TfrmVendaBalcao::MostrarFuncoesAdm()
{
  if (!BotaoUtil(btnFuncoesADM))
    return;
  pFuncoesADM->popup(btnFuncoesADM->mapToGlobal(QPoint(0, btnFuncoesADM->height())));
}
void TfrmVendaBalcao::MostrarFuncoesTEF()
{
  if (!BotaoUtil(btnTEF))
    return;
  pTef->popup(btnTEF->mapToGlobal(QPoint(0, btnTEF->height())));
}

// ---------------------------------------------------------------- ADM and TEF functions

TFuncoesAdmBalcao &TfrmVendaBalcao::FuncoesAdm()
{
  if (!fFuncoesAdm) {
    fFuncoesAdm = std::make_unique<TFuncoesAdmBalcao>(ConexaoBalcao(), windowTitle());
    fFuncoesAdm->AtualizarAviso = [this] { AtualizarAviso(); };
  }
  fFuncoesAdm->Venda = fVenda.get();
  return *fFuncoesAdm;
}

TCancelamentoCupom &TfrmVendaBalcao::Cancelamento()
{
  if (!fCancelamento) {
    fCancelamento = std::make_unique<TCancelamentoCupom>(ConexaoBalcao(), windowTitle());
    fCancelamento->NovaVenda = [this](bool limpar) { NovaVenda(limpar); };
  }
  fCancelamento->Venda = fVenda.get();
  fCancelamento->TipoEmissao = TipoEmissao;
  return *fCancelamento;
}

void TfrmVendaBalcao::ExecutarFuncaoAdm(TFuncaoAdm funcao)
{
  switch (funcao) {
  case TFuncaoAdm::ReimprimirTEF:
  case TFuncaoAdm::ResgatePremio:
  case TFuncaoAdm::CancelarTEF:
    // Only with the TEF button shown; the driver shows its own messages.
    if (!btnTEF->isHidden())
      FuncoesAdm().Executar(funcao);
    return;
  case TFuncaoAdm::ReimprimirVenda: Tratar([this] { Cancelamento().ReimprimirCupom(); }); return;
  default: Tratar([this, funcao] { FuncoesAdm().Executar(funcao); }); return;
  }
}

void TfrmVendaBalcao::VerificarServicoNFe()
{
  timerCertificado->stop();
  // Once per screen, whatever shows it again. A screen closed before the check came due asks
  // nothing: its answer would reach an operator already elsewhere (shown again, it checks then).
  if (fServicoVerificado || !isVisible())
    return;
  fServicoVerificado = true;
  try {
    FuncoesAdm().VerificarServicoNFe();
  } catch (...) {
    // The check never stops the screen.
  }
}

void TfrmVendaBalcao::EnviarContingencia()
{
  // Only while the counter is open between sales, with no window waiting on the operator, and
  // never inside itself (the request keeps the event loop turning).
  if (fEnviandoContingencia || !isVisible() || !fVenda || fVenda->GetDados()->IdVenda() != 0
      || fVenda->GetDados()->Itens().Count() > 0 || QApplication::activeModalWidget())
    return;
  QPointer<TfrmVendaBalcao> vivo(this);
  fEnviandoContingencia = true;
  timerContingencia->stop();
  try {
    FuncoesAdm().EnviarContingencia();
  } catch (...) {
    // The notes wait for the next try; the sale never stops for them.
  }
  if (!vivo)
    return;
  fEnviandoContingencia = false;
  timerContingencia->start();
}

void TfrmVendaBalcao::keyPressEvent(QKeyEvent *e)
{
  // Alt+F4 does nothing while the screen is open (the window keeps it to itself).
  if (e->key() == Qt::Key_F4 && (e->modifiers() & Qt::AltModifier)) {
    e->accept();
    return;
  }
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    if (focusWidget() != edtLancamento && focusWidget() != edtQtde)
      edtLancamento->setFocus();
  } else if (const TComandoBalcao *c = ComandoBalcao(e->key(), QString())) {
    (this->*c->Handler)();
  } else {
    QWidget::keyPressEvent(e);
    return;
  }
  e->accept();
}

bool TfrmVendaBalcao::eventFilter(QObject *o, QEvent *e)
{
  if (e->type() == QEvent::FocusIn)
    fEdtFocusControl = qobject_cast<QWidget *>(o);
  if (e->type() == QEvent::KeyPress) {
    auto *k = static_cast<QKeyEvent *>(e);
    const QString t = k->text();
    if (k->key() == Qt::Key_F4 && (k->modifiers() & Qt::AltModifier)) {
      k->accept();
      return true;
    }
    if (!t.isEmpty() && t.at(0).isPrint()) {
      const QChar c = t.at(0);
      bool aceito = true;
      if (o == edtLancamento)
        aceito = TLancamentoBalcao::CaractereCodigoAceito(c);
      else if (o == edtQtde)
        aceito = fLancamento->CaractereQuantidadeAceito(c);
      else if (o == edtCpfCnpj)
        aceito = c.isDigit() || c == u',';
      else if (o == edtNumero)
        aceito = c.isDigit() || c == u'-';
      if (!aceito)
        return true;
    }
  }
  return QWidget::eventFilter(o, e);
}

void TfrmVendaBalcao::DevolverFoco()
{
  if (fEdtFocusControl && fEdtFocusControl->isEnabled())
    fEdtFocusControl->setFocus();
}

void TfrmVendaBalcao::mousePressEvent(QMouseEvent *e)
{
  QWidget::mousePressEvent(e);
  DevolverFoco();
}

void TfrmVendaBalcao::showEvent(QShowEvent *e)
{
  QWidget::showEvent(e);
  MaximizarAoAtivar(this);
  btnGravar->setVisible(btnGravar->isEnabled() && !fAutoFechar);
  AtualizarAviso();
  timerCertificado->start();
  if (!timerContingencia->isActive())
    timerContingencia->start();
  edtLancamento->setFocus();
}

void TfrmVendaBalcao::resizeEvent(QResizeEvent *e)
{
  QWidget::resizeEvent(e);
  imgFundo->setGeometry(rect());
  for (TPanel *p : {panelCodigo, panelQtde, panelValorUn, panelTotalItem, panelItens, panelNomeProduto, panelAviso,
                    panelSubTotal, panelTaxa, panelPgAntecipado, panelTotal})
    p->MakeRounded();
}

void TfrmVendaBalcao::closeEvent(QCloseEvent *e)
{
  if (!fPodeFechar && fVenda && fVenda->GetDados()->Itens().Count() > 0 && fIdQmc == 0) {
    Mensagem(u"Existe uma venda em aberto. Finalize a venda ou cancele antes de sair."_s, windowTitle(),
             MB_ICONINFORMATION);
    e->ignore();
    return;
  }
  if (fMenuContas)
    fMenuContas->setShortcut(QKeySequence(Qt::Key_F11));
  if (BalancaACBr)
    BalancaACBr->Desconectar();
  ::VendaAberta = false;
  e->accept();
}

} // namespace vendas
