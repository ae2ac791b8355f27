#include "stock/screens/UfchProdutos.h"

#include "data/EmpresaAtual.h"
#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "foundation/Imagens.h"
#include "core/Numeros.h"
#include "foundation/Registros.h"
#include "stock/BarrasProduto.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollArea>
#include <QVBoxLayout>

bool TEditCodigoBarras::AceitaCaractere(QChar c)
{
  return uBarrasProduto::TeclaCodigoBarrasAceita(c) && TDBEditEx::AceitaCaractere(c);
}

namespace {

TDBEditEx *EditorProduto(QWidget *pai, TDataSet *ds, const char *nome, const char *campo, int tamanho = 0)
{
  auto *e = new TDBEditEx(pai);
  e->setObjectName(QString::fromLatin1(nome));
  e->SetDataSet(ds);
  e->SetDataField(QString::fromLatin1(campo));
  if (tamanho > 0)
    e->setMaxLength(tamanho);
  return e;
}

TDBCheckBoxEx *MarcaProduto(QWidget *pai, TDataSet *ds, const char *nome, const char *campo, const char *texto)
{
  auto *c = new TDBCheckBoxEx(pai);
  c->setObjectName(QString::fromLatin1(nome));
  c->setText(QString::fromUtf8(texto));
  c->SetDataSet(ds);
  c->SetDataField(QString::fromLatin1(campo));
  return c;
}

QPushButton *BotaoProduto(QWidget *pai, const char *nome, const char *texto)
{
  auto *b = new QPushButton(QString::fromUtf8(texto), pai);
  b->setObjectName(QString::fromLatin1(nome));
  // The pick-list and picture buttons stay small beside their fields.
  if (b->text().size() <= 5)
    b->setMaximumWidth(40);
  return b;
}

TComboBoxEx2 *ComboProduto(QWidget *pai, const char *nome)
{
  auto *c = new TComboBoxEx2(pai);
  c->setObjectName(QString::fromLatin1(nome));
  c->SetAutoDrop(false);
  // Long code texts never widen the form: the list shows them when it opens.
  c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  c->setMinimumContentsLength(12);
  return c;
}

} // namespace

TfchProdutos::TfchProdutos(QWidget *parent) : TfchBase(parent)
{
  setWindowTitle(QStringLiteral("Ficha de Produtos"));
  TDM1 *dm = TDM1::Instancia();
  if (!dm)
    throw Exception(QStringLiteral("TfchProdutos: o módulo de dados não foi criado."));
  fDs = dm->zqProdutos;
  DBENumReg->SetDataSet(fDs);
  DBENumReg->SetDataField(QStringLiteral("idProduto"));
  MontarGeral();
  MontarAbas();
  BtnOk->SetOnClick([this] { BtnOkClickProduto(); });
}

TfchProdutos::~TfchProdutos() = default;

void TfchProdutos::MontarGeral()
{
  auto *corpo = new QHBoxLayout;
  auto *esquerda = new QVBoxLayout;
  auto *topo = new QGridLayout;
  rgStatus = ComboProduto(pnlDados, "rgStatus");
  rgStatus->SetItems({QStringLiteral("[A] Ativo"), QStringLiteral("[I] Inativo")});
  edtNome = EditorProduto(pnlDados, fDs, "edtNome", "nome", 50);
  edtGrupo = new TEditEx(pnlDados);
  edtGrupo->setObjectName(QStringLiteral("edtGrupo"));
  edtGrupo->SetReadOnlyEx(true);
  btnGrupo = BotaoProduto(pnlDados, "btnGrupo", ". . .");
  edtCodBarras = new TEditCodigoBarras(pnlDados);
  edtCodBarras->setObjectName(QStringLiteral("edtCodBarras"));
  edtCodBarras->SetDataSet(fDs);
  edtCodBarras->SetDataField(QStringLiteral("codBarras"));
  edtCodBarras->setMaxLength(20);
  btnGerarCodBarras = BotaoProduto(pnlDados, "btnGerarCodBarras", "Gerar");
  cbUnidade = ComboProduto(pnlDados, "cbUnidade");
  cbUnidade->SetItems(uRegrasProduto::Unidades());
  cbProducao = ComboProduto(pnlDados, "cbProducao");
  cbProducao->SetItems(uRegrasProduto::Producoes());
  cbTipoProduto = ComboProduto(pnlDados, "cbTipoProduto");
  cbTipoProduto->SetItems(uRegrasProduto::TiposProduto());
  edtValCompraGeral = EditorProduto(pnlDados, fDs, "edtValCompraGeral", "valCompra");
  edtValVendaGeral = EditorProduto(pnlDados, fDs, "edtValVendaGeral", "valVenda");
  int l = 0;
  const auto par = [&](const QString &rotulo, QWidget *w, int col, QWidget *extra = nullptr) {
    topo->addWidget(new QLabel(rotulo, pnlDados), l, col * 3);
    topo->addWidget(w, l, col * 3 + 1);
    if (extra)
      topo->addWidget(extra, l, col * 3 + 2);
  };
  par(QStringLiteral("Status"), rgStatus, 0);
  par(QStringLiteral("Nome"), edtNome, 1);
  ++l;
  par(QStringLiteral("Grupo"), edtGrupo, 0, btnGrupo);
  par(QStringLiteral("Cód. Barras"), edtCodBarras, 1, btnGerarCodBarras);
  ++l;
  par(QStringLiteral("Unidade"), cbUnidade, 0);
  par(QStringLiteral("Produção"), cbProducao, 1);
  ++l;
  par(QStringLiteral("Tipo Produto"), cbTipoProduto, 0);
  par(QStringLiteral("Val. Compra"), edtValCompraGeral, 1);
  ++l;
  par(QStringLiteral("Val. Venda"), edtValVendaGeral, 1);
  esquerda->addLayout(topo);
  lgAbas = new QTabWidget(pnlDados);
  lgAbas->setObjectName(QStringLiteral("lgAbas"));
  esquerda->addWidget(lgAbas, 1);
  corpo->addLayout(esquerda, 3);
  auto *direita = new QWidget(pnlDados);
  direita->setObjectName(QStringLiteral("pnlDireita"));
  MontarPreco(direita);
  corpo->addWidget(direita, 1);
  lytDados->addRow(corpo);

  connect(cbUnidade, &QComboBox::currentIndexChanged, this, [this] { Proteger([this] { AplicarUnidade(); }); });
  connect(cbProducao, &QComboBox::currentIndexChanged, this, [this] { Proteger([this] { AplicarProducao(); }); });
  connect(cbTipoProduto, &QComboBox::currentIndexChanged, this, [this] { Proteger([this] { AplicarProducao(); }); });
  connect(btnGrupo, &QPushButton::clicked, this, [this] { Proteger([this] { EscolherGrupo(); }); });
  connect(btnGerarCodBarras, &QPushButton::clicked, this, [this] { Proteger([this] { GerarCodigoBarras(); }); });
  connect(edtValVendaGeral, &TDBEditEx::editingFinished, this, [this] { Proteger([this] { SairPrecoVenda(); }); });
}

void TfchProdutos::MontarPreco(QWidget *lado)
{
  auto *v = new QVBoxLayout(lado);
  Image = new QLabel(lado);
  Image->setObjectName(QStringLiteral("Image"));
  Image->setFixedSize(120, 140);
  Image->setFrameShape(QFrame::Box);
  Image->setScaledContents(true);
  BitBtn4 = BotaoProduto(lado, "BitBtn4", "+");
  BitBtn4->setToolTip(QStringLiteral("Adicionar Foto 3 x 4"));
  BitBtn5 = BotaoProduto(lado, "BitBtn5", "-");
  BitBtn5->setToolTip(QStringLiteral("Remover Foto 3 x 4"));
  auto *foto = new QHBoxLayout;
  foto->addWidget(Image);
  auto *fb = new QVBoxLayout;
  fb->addWidget(BitBtn4);
  fb->addWidget(BitBtn5);
  fb->addStretch();
  foto->addLayout(fb);
  v->addLayout(foto);

  auto *g = new QGroupBox(QStringLiteral("Cálculo do Preço de Venda"), lado);
  g->setObjectName(QStringLiteral("gbPreco"));
  auto *grade = new QGridLayout(g);
  grade->addWidget(new QLabel(QStringLiteral("Descrição"), g), 0, 0);
  grade->addWidget(new QLabel(QStringLiteral("Percent. %"), g), 0, 1);
  grade->addWidget(new QLabel(QStringLiteral("Valor $"), g), 0, 2);
  int l = 1;
  const auto linha = [&](const char *rotulo, TDBEditEx *editor, QLabel *valor) {
    grade->addWidget(new QLabel(QString::fromUtf8(rotulo), g), l, 0);
    if (editor)
      grade->addWidget(editor, l, valor ? 1 : 2);
    if (valor)
      grade->addWidget(valor, l, 2);
    ++l;
  };
  const auto valor = [g](const char *nome) {
    auto *q = new QLabel(QStringLiteral("0,000"), g);
    q->setObjectName(QString::fromLatin1(nome));
    q->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return q;
  };
  edtValCompra = EditorProduto(g, fDs, "edtValCompra", "valCompra");
  edtPDesconto = EditorProduto(g, fDs, "edtPDesconto", "pDescontoComp");
  edtPFrete = EditorProduto(g, fDs, "edtPFrete", "pFrete");
  edtPSeguro = EditorProduto(g, fDs, "edtPSeguro", "pSeguro");
  edtPOutrDesp = EditorProduto(g, fDs, "edtPOutrDesp", "pOutrDesp");
  edtPIPIEnt = EditorProduto(g, fDs, "edtPIPIEnt", "pIPIEnt");
  edtPAgregacao = EditorProduto(g, fDs, "edtPAgregacao", "pAgregacao");
  edtPImpCompra = EditorProduto(g, fDs, "edtPImpCompra", "pImpCompra");
  edtValAquisicao = EditorProduto(g, fDs, "edtValAquisicao", "valAquisicao");
  edtValAquisicao->SetReadOnlyEx(true);
  edtPCusto = EditorProduto(g, fDs, "edtPCusto", "pCusto");
  edtPLucro = EditorProduto(g, fDs, "edtPLucro", "pLucro");
  edtPComissao = EditorProduto(g, fDs, "edtPComissao", "pComissao");
  edtPImpVenda = EditorProduto(g, fDs, "edtPImpVenda", "pImpVenda");
  edtValVenda = EditorProduto(g, fDs, "edtValVenda", "valVenda");
  lblDesconto = valor("lblDesconto");
  lblFrete = valor("lblFrete");
  lblSeguro = valor("lblSeguro");
  lblOutrDesp = valor("lblOutrDesp");
  lblIPI = valor("lblIPI");
  lblAgregacao = valor("lblAgregacao");
  lblImpCompra = valor("lblImpCompra");
  lblCusto = valor("lblCusto");
  lblLucro = valor("lblLucro");
  lblComissao = valor("lblComissao");
  lblImpVenda = valor("lblImpVenda");
  lblLucroReal = valor("lblLucroReal");
  linha("Val. Compra", edtValCompra, nullptr);
  linha("- Desc. Compra", edtPDesconto, lblDesconto);
  linha("+ Frete", edtPFrete, lblFrete);
  linha("+ Seguro", edtPSeguro, lblSeguro);
  linha("+ Outras Despesas", edtPOutrDesp, lblOutrDesp);
  linha("+ IPI", edtPIPIEnt, lblIPI);
  linha("+Agregação", edtPAgregacao, lblAgregacao);
  linha("+ Imposto Compra", edtPImpCompra, lblImpCompra);
  linha("= Valor Aquisição", edtValAquisicao, nullptr);
  linha("+ Custo Empresa", edtPCusto, lblCusto);
  linha("+ Margem de Lucro", edtPLucro, lblLucro);
  linha("+ Comissão", edtPComissao, lblComissao);
  linha("+ Impostos Venda*", edtPImpVenda, lblImpVenda);
  linha("= Valor de Venda", edtValVenda, nullptr);
  linha("Lucro Real**", nullptr, lblLucroReal);
  auto *nota = new QLabel(QStringLiteral("* O imposto de venda é calculado sobre o valor de venda \nde forma inversa\n"
                                         "** O lucro real é igual ao valor de venda menos os \nimpostos \nde venda"),
                          g);
  nota->setObjectName(QStringLiteral("lblNotaPreco"));
  grade->addWidget(nota, l++, 0, 1, 3);
  btnCalcular = BotaoProduto(g, "btnCalcular", "Calcular");
  grade->addWidget(btnCalcular, l++, 0, 1, 3);
  v->addWidget(g);
  cbObterImpCompra = new QCheckBox(QStringLiteral("Obter impostos de compra apartir do cadastro"), lado);
  cbObterImpCompra->setObjectName(QStringLiteral("cbObterImpCompra"));
  cbObterImpVenda = new QCheckBox(QStringLiteral("Obter impostos de venda apartir do cadastro"), lado);
  cbObterImpVenda->setObjectName(QStringLiteral("cbObterImpVenda"));
  v->addWidget(cbObterImpCompra);
  v->addWidget(cbObterImpVenda);
  cxbDuplicarProduto = BotaoProduto(lado, "cxbDuplicarProduto", "Duplicar Produto");
  v->addWidget(cxbDuplicarProduto);
  v->addStretch();

  connect(btnCalcular, &QPushButton::clicked, this, [this] { Proteger([this] { Calcular(); }); });
  connect(edtValVenda, &TDBEditEx::editingFinished, this, [this] { Proteger([this] { SairPrecoVenda(); }); });
  connect(cbObterImpCompra, &QCheckBox::toggled, edtPImpCompra, [this](bool m) { edtPImpCompra->SetReadOnlyEx(m); });
  connect(cbObterImpVenda, &QCheckBox::toggled, edtPImpVenda, [this](bool m) { edtPImpVenda->SetReadOnlyEx(m); });
  connect(cxbDuplicarProduto, &QPushButton::clicked, this, [this] { Proteger([this] { DuplicarProduto(); }); });
  connect(BitBtn4, &QPushButton::clicked, this, [this] { Proteger([this] { AdicionarFoto(); }); });
  connect(BitBtn5, &QPushButton::clicked, this, [this] { Proteger([this] { RemoverFoto(); }); });
}

void TfchProdutos::MontarAbas()
{
  TDM1 *dm = TDM1::Instancia();
  const auto nova = [this](const char *nome) {
    auto *w = new QWidget(lgAbas);
    w->setObjectName(QString::fromLatin1(nome));
    return w;
  };
  // Geral.
  tabGeral = nova("tabGeral");
  auto *gg = new QGridLayout(tabGeral);
  edtMarca = new TEditEx(tabGeral);
  edtMarca->setObjectName(QStringLiteral("edtMarca"));
  edtMarca->SetReadOnlyEx(true);
  btnMarca = BotaoProduto(tabGeral, "btnMarca", ". . .");
  edtSimilar = new TEditEx(tabGeral);
  edtSimilar->setObjectName(QStringLiteral("edtSimilar"));
  edtSimilar->SetReadOnlyEx(true);
  btnSimilar = BotaoProduto(tabGeral, "btnSimilar", ". . .");
  lblNcm = new QLabel(QStringLiteral("NCM"), tabGeral);
  lblNcm->setObjectName(QStringLiteral("lblNcm"));
  lblCest = new QLabel(QStringLiteral("CEST"), tabGeral);
  lblCest->setObjectName(QStringLiteral("lblCest"));
  edtNcm = EditorProduto(tabGeral, fDs, "edtNcm", "ncm", 8);
  edtCest = EditorProduto(tabGeral, fDs, "edtCest", "cest", 7);
  btnNcm = BotaoProduto(tabGeral, "btnNcm", ". . .");
  btnCest = BotaoProduto(tabGeral, "btnCest", ". . .");
  edtLocalizacao = EditorProduto(tabGeral, fDs, "edtLocalizacao", "localizacao", 50);
  edtReferencia = EditorProduto(tabGeral, fDs, "edtReferencia", "referencia", 200);
  edtDescricao = EditorProduto(tabGeral, fDs, "edtDescricao", "descricao");
  edtEstoqueMin = EditorProduto(tabGeral, fDs, "edtEstoqueMin", "EstoqueMin");
  edtEstoqueMax = EditorProduto(tabGeral, fDs, "edtEstoqueMax", "EstoqueMax");
  edtPesoLiquido = EditorProduto(tabGeral, fDs, "edtPesoLiquido", "pesoLiquido");
  edtPesoBruto = EditorProduto(tabGeral, fDs, "edtPesoBruto", "pesoBruto");
  edtQtdeDiasVenc = EditorProduto(tabGeral, fDs, "edtQtdeDiasVenc", "qtdeDiasVenc");
  cbCargaBalanca = MarcaProduto(tabGeral, fDs, "cbCargaBalanca", "cargaBalanca", "Carga Balança");
  cbControleNumSerie = MarcaProduto(tabGeral, fDs, "cbControleNumSerie", "controleNumSerie", "Controle por numéro de série");
  dbcbTpOpcional = MarcaProduto(tabGeral, fDs, "dbcbTpOpcional", "tpOpcional", "Este produto é um opcional");
  cbCobrarTaxaServico = MarcaProduto(tabGeral, fDs, "cbCobrarTaxaServico", "cobrarTaxaServico", "Cobrar taxa de serviço");
  cbControleLote = MarcaProduto(tabGeral, fDs, "cbControleLote", "controleLote", "Controle por Lote");
  cbProducaoMista = MarcaProduto(tabGeral, fDs, "cbProducaoMista", "producaoMista", "Produção Mista");
  int l = 0;
  const auto par = [&](QWidget *rotulo, QWidget *w, int col, QWidget *extra = nullptr) {
    gg->addWidget(rotulo, l, col * 3);
    gg->addWidget(w, l, col * 3 + 1);
    if (extra)
      gg->addWidget(extra, l, col * 3 + 2);
  };
  const auto r = [this](const char *t) { return new QLabel(QString::fromUtf8(t), tabGeral); };
  par(r("Marca"), edtMarca, 0, btnMarca);
  par(r("Similar"), edtSimilar, 1, btnSimilar);
  ++l;
  par(lblNcm, edtNcm, 0, btnNcm);
  par(lblCest, edtCest, 1, btnCest);
  ++l;
  par(r("Localização"), edtLocalizacao, 0);
  par(r("Referência"), edtReferencia, 1);
  ++l;
  par(r("Descrição"), edtDescricao, 0);
  par(r("Prazo Validade"), edtQtdeDiasVenc, 1);
  ++l;
  par(r("Estoque Mín."), edtEstoqueMin, 0);
  par(r("Estoque Máx."), edtEstoqueMax, 1);
  ++l;
  par(r("Peso Líquido"), edtPesoLiquido, 0);
  par(r("Peso Bruto"), edtPesoBruto, 1);
  ++l;
  auto *marcas = new QGridLayout;
  int m = 0;
  for (QWidget *c : {static_cast<QWidget *>(cbCargaBalanca), static_cast<QWidget *>(cbControleNumSerie),
                     static_cast<QWidget *>(dbcbTpOpcional), static_cast<QWidget *>(cbCobrarTaxaServico),
                     static_cast<QWidget *>(cbControleLote), static_cast<QWidget *>(cbProducaoMista)}) {
    marcas->addWidget(c, m / 3, m % 3);
    ++m;
  }
  gg->addLayout(marcas, l++, 0, 1, 6);
  pnlCombustivel = new QWidget(tabGeral);
  pnlCombustivel->setObjectName(QStringLiteral("pnlCombustivel"));
  auto *comb = new QHBoxLayout(pnlCombustivel);
  edtANP = EditorProduto(pnlCombustivel, fDs, "edtANP", "comb_cProdANP", 9);
  btnANP = BotaoProduto(pnlCombustivel, "btnANP", ". . .");
  edtCODIF = EditorProduto(pnlCombustivel, fDs, "edtCODIF", "comb_CODIF", 21);
  edtPGLP = EditorProduto(pnlCombustivel, fDs, "edtPGLP", "comb_pGLP");
  edtPGNn = EditorProduto(pnlCombustivel, fDs, "edtPGNn", "comb_pGNn");
  edtPGNi = EditorProduto(pnlCombustivel, fDs, "edtPGNi", "comb_pGNi");
  for (const auto &[t, w] : {std::pair<const char *, QWidget *>{"Código ANP", edtANP}, {"", btnANP}, {"CODIF", edtCODIF}, {"% GLP", edtPGLP},
                             {"% GLNn", edtPGNn}, {"% GLNi", edtPGNi}}) {
    comb->addWidget(new QLabel(QString::fromUtf8(t), pnlCombustivel));
    comb->addWidget(w);
  }
  gg->addWidget(pnlCombustivel, l++, 0, 1, 6);
  gg->setRowStretch(l, 1);
  lgAbas->addTab(tabGeral, QStringLiteral("Geral"));

  // Taxes.
  tabImpEntrada = new TAbaImpostosTela(QStringLiteral("E"), lgAbas);
  tabImpEntrada->setObjectName(QStringLiteral("tabImpEntrada"));
  tabImpSaida = new TAbaImpostosTela(QStringLiteral("S"), lgAbas);
  tabImpSaida->setObjectName(QStringLiteral("tabImpSaida"));
  lblDecreto = new QLabel(QStringLiteral("% ST Decreto 29.560/08"), tabImpSaida);
  cbDecreto = ComboProduto(tabImpSaida, "cbDecreto");
  cbDecreto->SetItems({QStringLiteral("Sem"), QStringLiteral("[1] 1,00%"), QStringLiteral("[2] 2,50%"), QStringLiteral("[3] 4,00%"),
                       QStringLiteral("[4] 8,00%")});
  if (auto *gs = qobject_cast<QGridLayout *>(tabImpSaida->layout())) {
    gs->addWidget(lblDecreto, gs->rowCount(), 0);
    gs->addWidget(cbDecreto, gs->rowCount() - 1, 1);
  }
  lgAbas->addTab(tabImpEntrada, QStringLiteral("Imp. Entrada"));
  lgAbas->addTab(tabImpSaida, QStringLiteral("Imp. Saída"));

  // Tamanhos.
  tabTamanhos = nova("tabTamanhos");
  auto *vt = new QVBoxLayout(tabTamanhos);
  grdTamanhos = new QTableWidget(0, 5, tabTamanhos);
  grdTamanhos->setObjectName(QStringLiteral("grdTamanhos"));
  grdTamanhos->setHorizontalHeaderLabels({QStringLiteral("Existe"), QStringLiteral("Nome"), QStringLiteral("Valor Pizza"),
                                          QStringLiteral("Qtde. Fatias"), QStringLiteral("Valor Fatia")});
  btnGerarTamanhos = BotaoProduto(tabTamanhos, "btnGerarTamanhos", "Gerar");
  vt->addWidget(grdTamanhos, 1);
  vt->addWidget(btnGerarTamanhos, 0, Qt::AlignLeft);
  lgAbas->addTab(tabTamanhos, QStringLiteral("Tamanhos"));

  // Composição.
  tabComposicao = nova("tabComposicao");
  auto *vc = new QVBoxLayout(tabComposicao);
  auto *hc = new QHBoxLayout;
  cbTamanho = ComboProduto(tabComposicao, "cbTamanho");
  btnCopiar = BotaoProduto(tabComposicao, "btnCopiar", "Copiar");
  hc->addWidget(new QLabel(QStringLiteral("Tamanho"), tabComposicao));
  hc->addWidget(cbTamanho, 1);
  hc->addWidget(btnCopiar);
  vc->addLayout(hc);
  grdComposicao = new TDBGridEx(tabComposicao);
  grdComposicao->setObjectName(QStringLiteral("grdComposicao"));
  grdComposicao->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdComposicao->setSelectionBehavior(QAbstractItemView::SelectRows);
  vc->addWidget(grdComposicao, 1);
  auto *bc = new QHBoxLayout;
  lblTotalComposicao = new QLabel(QStringLiteral("R$ 0,00"), tabComposicao);
  lblTotalComposicao->setObjectName(QStringLiteral("lblTotalComposicao"));
  BtnAddComposicao = BotaoProduto(tabComposicao, "BtnAddComposicao", "Adicionar");
  BtnEditComposicao = BotaoProduto(tabComposicao, "BtnEditComposicao", "Editar");
  BtnDeleteComposicao = BotaoProduto(tabComposicao, "BtnDeleteComposicao", "Apagar");
  bc->addWidget(new QLabel(QStringLiteral("Custo Total:"), tabComposicao));
  bc->addWidget(lblTotalComposicao);
  bc->addStretch();
  for (QPushButton *b : {BtnAddComposicao, BtnEditComposicao, BtnDeleteComposicao})
    bc->addWidget(b);
  vc->addLayout(bc);
  lgAbas->addTab(tabComposicao, QStringLiteral("Composição"));

  // Grade.
  tabGrade = nova("tabGrade");
  auto *vg = new QVBoxLayout(tabGrade);
  vgGrade = new QTableWidget(2, 0, tabGrade);
  vgGrade->setObjectName(QStringLiteral("vgGrade"));
  vgGrade->setVerticalHeaderLabels({QStringLiteral("Nome"), QStringLiteral("Estoque")});
  vgGrade->setEditTriggers(QAbstractItemView::NoEditTriggers);
  vg->addWidget(vgGrade, 1);
  auto *bg = new QHBoxLayout;
  btnGradeAdd = BotaoProduto(tabGrade, "btnGradeAdd", "Adicionar");
  btnGradeEditar = BotaoProduto(tabGrade, "btnGradeEditar", "Editar");
  btnGradeApagar = BotaoProduto(tabGrade, "btnGradeApagar", "Apagar");
  btnGradeCopiar = BotaoProduto(tabGrade, "btnGradeCopiar", "Copiar");
  bg->addStretch();
  for (QPushButton *b : {btnGradeAdd, btnGradeEditar, btnGradeApagar, btnGradeCopiar})
    bg->addWidget(b);
  vg->addLayout(bg);
  lgAbas->addTab(tabGrade, QStringLiteral("Grade"));

  // Kit.
  tabKit = nova("tabKit");
  auto *vk = new QVBoxLayout(tabKit);
  grdKit = new TDBGridEx(tabKit);
  grdKit->setObjectName(QStringLiteral("grdKit"));
  grdKit->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdKit->setSelectionBehavior(QAbstractItemView::SelectRows);
  vk->addWidget(grdKit, 1);
  auto *bk = new QHBoxLayout;
  lblTotalKit = new QLabel(QStringLiteral("R$ 0,00"), tabKit);
  lblTotalKit->setObjectName(QStringLiteral("lblTotalKit"));
  BtnAddKit = BotaoProduto(tabKit, "BtnAddKit", "Adicionar");
  BtnEditKit = BotaoProduto(tabKit, "BtnEditKit", "Editar");
  BtnDeleteKit = BotaoProduto(tabKit, "BtnDeleteKit", "Apagar");
  bk->addWidget(new QLabel(QStringLiteral("Custo Total:"), tabKit));
  bk->addWidget(lblTotalKit);
  bk->addStretch();
  for (QPushButton *b : {BtnAddKit, BtnEditKit, BtnDeleteKit})
    bk->addWidget(b);
  vk->addLayout(bk);
  lgAbas->addTab(tabKit, QStringLiteral("Kit"));

  // Tabela de Preços.
  tabPrecos = nova("tabPrecos");
  auto *vp = new QVBoxLayout(tabPrecos);
  grdPrecos = new TDBGridEx(tabPrecos);
  grdPrecos->setObjectName(QStringLiteral("grdPrecos"));
  btnGerarTabelasPrecos = BotaoProduto(tabPrecos, "btnGerarTabelasPrecos", "Gerar Tabelas de Preços");
  vp->addWidget(grdPrecos, 1);
  vp->addWidget(btnGerarTabelasPrecos, 0, Qt::AlignLeft);
  lgAbas->addTab(tabPrecos, QStringLiteral("Tabela de Preços"));

  // Opcionais.
  tabOpcionais = nova("tabOpcionais");
  auto *vo = new QVBoxLayout(tabOpcionais);
  grdOpcionais = new QTableWidget(0, 3, tabOpcionais);
  grdOpcionais->setObjectName(QStringLiteral("grdOpcionais"));
  grdOpcionais->setHorizontalHeaderLabels({QStringLiteral("Selecionado"), QStringLiteral("ID"), QStringLiteral("Nome")});
  grdOpcionais->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdOpcionais->setSelectionBehavior(QAbstractItemView::SelectRows);
  vo->addWidget(grdOpcionais);
  lgAbas->addTab(tabOpcionais, QStringLiteral("Opcionais"));

  // Código de Barras.
  tabBarras = nova("tabBarras");
  auto *vb = new QVBoxLayout(tabBarras);
  grdBarras = new TDBGridEx(tabBarras);
  grdBarras->setObjectName(QStringLiteral("grdBarras"));
  grdBarras->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdBarras->setSelectionBehavior(QAbstractItemView::SelectRows);
  vb->addWidget(grdBarras, 1);
  auto *bb = new QHBoxLayout;
  BtnAddBarras = BotaoProduto(tabBarras, "BtnAddBarras", "Adicionar");
  BtnEditBarras = BotaoProduto(tabBarras, "BtnEditBarras", "Editar");
  BtnDeleteBarras = BotaoProduto(tabBarras, "BtnDeleteBarras", "Apagar");
  bb->addStretch();
  for (QPushButton *b : {BtnAddBarras, BtnEditBarras, BtnDeleteBarras})
    bb->addWidget(b);
  vb->addLayout(bb);
  lgAbas->addTab(tabBarras, QStringLiteral("Código de Barras"));

  // Imagens.
  tabImagens = nova("tabImagens");
  auto *vi = new QVBoxLayout(tabImagens);
  lstImagens = new QListWidget(tabImagens);
  lstImagens->setObjectName(QStringLiteral("lstImagens"));
  lstImagens->setViewMode(QListView::IconMode);
  lstImagens->setFlow(QListView::LeftToRight);
  lstImagens->setIconSize(QSize(160, 160));
  vi->addWidget(lstImagens, 1);
  auto *bi = new QHBoxLayout;
  btnImagemAdd = BotaoProduto(tabImagens, "btnImagemAdd", "Adicionar");
  btnImagemApagar = BotaoProduto(tabImagens, "btnImagemApagar", "Apagar");
  bi->addStretch();
  bi->addWidget(btnImagemAdd);
  bi->addWidget(btnImagemApagar);
  vi->addLayout(bi);
  lgAbas->addTab(tabImagens, QStringLiteral("Imagens"));

  if (dm) {
    grdComposicao->SetDataSet(dm->zqComposicao);
    grdKit->SetDataSet(dm->zqComposicao);
    grdPrecos->SetDataSet(dm->zqPrecos);
    grdBarras->SetDataSet(dm->zqProdutosBarras);
    dm->zqComposicao->SetFieldDefLabel(QStringLiteral("idComponente"), QStringLiteral("ID"));
    dm->zqComposicao->SetFieldDefLabel(QStringLiteral("nome"), QStringLiteral("Nome"));
    dm->zqComposicao->SetFieldDefLabel(QStringLiteral("un"), QStringLiteral("UN"));
    dm->zqComposicao->SetFieldDefLabel(QStringLiteral("valCompra"), QStringLiteral("Val. Comp."));
    dm->zqComposicao->SetFieldDefLabel(QStringLiteral("qtdeCalc"), QStringLiteral("Qtde."));
    dm->zqComposicao->SetFieldDefLabel(QStringLiteral("perda"), QStringLiteral("Perda"));
    dm->zqComposicao->SetFieldDefLabel(QStringLiteral("subtotal"), QStringLiteral("SubTotal"));
    for (const char *oculto : {"idComposicao", "idComposto", "idTamanho", "qtde"})
      dm->zqComposicao->SetFieldDefVisible(QString::fromLatin1(oculto), false);
    dm->zqPrecos->SetFieldDefLabel(QStringLiteral("nome"), QStringLiteral("Nome"));
    dm->zqPrecos->SetFieldDefLabel(QStringLiteral("valVenda"), QStringLiteral("Val. Venda"));
    for (const char *oculto : {"idPreco", "idTabelaPreco", "idProduto", "qtde"})
      dm->zqPrecos->SetFieldDefVisible(QString::fromLatin1(oculto), false);
    dm->zqProdutosBarras->SetFieldDefLabel(QStringLiteral("codBarras"), QStringLiteral("Cód. Barras"));
  }

  connect(btnGerarTamanhos, &QPushButton::clicked, this, [this] { Proteger([this] { GerarTamanhos(); }); });
  connect(grdTamanhos, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *it) {
    if (bInsert || !lstPT || !it)
      return;
    const int i = it->row();
    if (i < 0 || i >= lstPT->Count())
      return;
    if (it->column() == 0)
      lstPT->GetObject(i)->SetChecked(it->checkState() == Qt::Checked);
    else if (it->column() == 2) {
      lstPT->GetObject(i)->SetValorPizza(TextoParaValor(it->text()));
      MostrarValorFatia(i);
    }
    Proteger([this] { PreencherComboTamanho(); });
  });
  connect(grdOpcionais, &QTableWidget::cellClicked, this, [this](int linha, int coluna) {
    if (!lstOpcionais || linha < 0 || linha >= lstOpcionais->Count() || coluna != 0)
      return;
    auto *o = lstOpcionais->GetObject(linha);
    o->SetChecked(!o->Checked());
    grdOpcionais->item(linha, 0)->setCheckState(o->Checked() ? Qt::Checked : Qt::Unchecked);
  });
  connect(cbTamanho, &QComboBox::currentIndexChanged, this, [this] { Proteger([this] { FiltrarComposicao(); }); });
  connect(btnCopiar, &QPushButton::clicked, this, [this] { Proteger([this] { CopiarComposicao(); }); });
  for (QPushButton *b : {BtnAddComposicao, BtnAddKit})
    connect(b, &QPushButton::clicked, this, [this] { Proteger([this] { AdicionarComposicao(); }); });
  for (QPushButton *b : {BtnEditComposicao, BtnEditKit})
    connect(b, &QPushButton::clicked, this, [this] { Proteger([this] { EditarComposicao(); }); });
  for (QPushButton *b : {BtnDeleteComposicao, BtnDeleteKit})
    connect(b, &QPushButton::clicked, this, [this] { Proteger([this] { ApagarComposicao(); }); });
  for (TDBGridEx *g : {grdComposicao, grdKit})
    connect(g, &QAbstractItemView::doubleClicked, this, [this] { Proteger([this] { EditarComposicao(); }); });
  connect(btnGradeAdd, &QPushButton::clicked, this, [this] { Proteger([this] { AdicionarGrade(); }); });
  connect(btnGradeEditar, &QPushButton::clicked, this, [this] { Proteger([this] { EditarGrade(); }); });
  connect(btnGradeApagar, &QPushButton::clicked, this, [this] { Proteger([this] { ApagarGrade(); }); });
  connect(btnGradeCopiar, &QPushButton::clicked, this, [this] { Proteger([this] { CopiarGrade(); }); });
  connect(btnGerarTabelasPrecos, &QPushButton::clicked, this, [this] { Proteger([this] { GerarTabelasPrecos(); }); });
  connect(BtnAddBarras, &QPushButton::clicked, this, [this] { Proteger([this] { AdicionarBarras(); }); });
  connect(BtnEditBarras, &QPushButton::clicked, this, [this] { Proteger([this] { EditarBarras(); }); });
  connect(grdBarras, &QAbstractItemView::doubleClicked, this, [this] { Proteger([this] { EditarBarras(); }); });
  connect(BtnDeleteBarras, &QPushButton::clicked, this, [this] { Proteger([this] { ApagarBarras(); }); });
  connect(btnImagemAdd, &QPushButton::clicked, this, [this] { Proteger([this] { AdicionarImagemGaleria(); }); });
  connect(btnImagemApagar, &QPushButton::clicked, this, [this] { Proteger([this] { ApagarImagemGaleria(); }); });
  connect(dbcbTpOpcional, &QCheckBox::clicked, this, [this](bool marcado) {
    MostrarAba(tabOpcionais, QStringLiteral("Opcionais"), !marcado);
  });
  connect(btnNcm, &QPushButton::clicked, this, [this] {
    Proteger([this] { fTipoGrupo == QLatin1String("S") ? SelecionarCNAE() : SelecionarNCM(); });
  });
  connect(btnCest, &QPushButton::clicked, this, [this] {
    Proteger([this] { fTipoGrupo == QLatin1String("S") ? SelecionarCPS() : SelecionarCEST(); });
  });
  connect(btnANP, &QPushButton::clicked, this, [this] { Proteger([this] { SelecionarANP(); }); });
  connect(btnMarca, &QPushButton::clicked, this, [this] { Proteger([this] { EscolherMarca(); }); });
  connect(btnSimilar, &QPushButton::clicked, this, [this] { Proteger([this] { EscolherSimilar(); }); });
  connect(tabImpSaida, &TAbaImpostosTela::CfopPedido, this, [this] { Proteger([this] { SelecionarCfop(); }); });
  connect(tabImpSaida, &TAbaImpostosTela::NaturezaReceitaPedida, this,
          [this](bool pis) { Proteger([this, pis] { SelecionarNaturezaReceita(pis); }); });
  connect(edtNcm, &QLineEdit::textEdited, this, [this] {
    // Any change of the NCM empties the CEST.
    if (fTipoGrupo != QLatin1String("S") && (fDs->State() == TDataSetState::dsEdit || fDs->State() == TDataSetState::dsInsert))
      fDs->FieldByName(QStringLiteral("cest")).Clear();
  });
}

bool TfchProdutos::AbaVisivel(QWidget *aba) const { return lgAbas->indexOf(aba) >= 0 && lgAbas->isTabVisible(lgAbas->indexOf(aba)); }

void TfchProdutos::MostrarAba(QWidget *aba, const QString &, bool visivel)
{
  const int i = lgAbas->indexOf(aba);
  if (i >= 0)
    lgAbas->setTabVisible(i, visivel);
}

void TfchProdutos::FormCreate()
{
  TfchBase::FormCreate();
  const QSqlDatabase con = fDs->Connection();
  tabImpSaida->EdtSN->SetReadOnlyEx(Empresa().CRT == 3);
  cbObterImpCompra->setChecked(GetConfig(QStringLiteral("InfoGeral"), QStringLiteral("ObterImpCompra"), false, con).toBool());
  cbObterImpVenda->setChecked(GetConfig(QStringLiteral("InfoGeral"), QStringLiteral("ObterImpVenda"), false, con).toBool());
  CarregarProduto();
}

qint64 TfchProdutos::IdProduto() const
{
  const TField *f = fDs->FindField(QStringLiteral("idProduto"));
  return (!f || f->IsNull()) ? 0 : f->AsInteger();
}

QString TfchProdutos::Producao() const { return cbProducao->currentIndex() < 0 ? QString() : cbProducao->GetCode().toString(); }

QString TfchProdutos::TipoProd() const
{
  return cbTipoProduto->currentIndex() < 1 ? QString() : cbTipoProduto->GetCode().toString();
}

void TfchProdutos::EditarSeNavegando()
{
  if (fDs->State() == TDataSetState::dsBrowse)
    fDs->Edit();
}

uGrupoProdutos::TAbaImpostos TfchProdutos::AbaDoProduto(bool entrada) const
{
  const auto t = [this](const char *c) { return fDs->FieldByName(QString::fromLatin1(c)).AsString(); };
  const auto v = [this](const char *c) { return uCadastroProduto::Valor(*fDs, QString::fromLatin1(c)); };
  const int crt = Empresa().CRT;
  uGrupoProdutos::TAbaImpostos a;
  if (entrada) {
    a.Origem = t("origemEnt");
    a.CodigoIcms = uRegrasProduto::CodigoCstIcms(t("cstICMSEnt"), crt);
    a.PRedICMS = v("pRedICMSEnt");
    a.PICMS = v("pICMSEnt");
    a.PAgrICMSST = v("pAgrICMSSTEnt");
    a.PRedICMSST = v("pRedICMSSTEnt");
    a.PICMSST = v("pICMSSTEnt");
    a.CstPIS = t("cstPISEnt");
    a.PPIS = v("pPISEnt");
    a.CstCOFINS = t("cstCOFINSEnt");
    a.PCOFINS = v("pCOFINSEnt");
    a.CstIPI = t("cstIPIEnt");
    a.PIPI = v("pIPIEnt");
  } else {
    a.Origem = t("origem");
    a.CodigoIcms = uRegrasProduto::CodigoCstIcms(t("cstICMS"), crt);
    a.PRedICMS = v("pRedICMS");
    a.PICMS = v("pICMS");
    a.PAgrICMSST = v("pAgrICMSST");
    a.PRedICMSST = v("pRedICMSST");
    a.PICMSST = v("pICMSST");
    a.CstPIS = t("cstPIS");
    a.PPIS = v("pPIS");
    a.CstCOFINS = t("cstCOFINS");
    a.PCOFINS = v("pCOFINS");
    a.CstIPI = t("cstIPI");
    a.PIPI = v("pIPI");
    a.IdNatReceitaPIS = int(fDs->FieldByName(QStringLiteral("idNatReceitaPIS")).AsInteger());
    a.NatReceitaPIS = t("natReceitaPIS");
    a.IdNatReceitaCOFINS = int(fDs->FieldByName(QStringLiteral("idNatReceitaCOFINS")).AsInteger());
    a.NatReceitaCOFINS = t("natReceitaCOFINS");
    a.CfopCupom = t("codCfop");
  }
  a.NatComtribuicaoEstPIS = t("natComtribuicaoEstPIS");
  a.NatComtribuicaoEstCOFINS = t("natComtribuicaoEstCOFINS");
  a.NatCreditoEstPIS = t("natCreditoEstPIS");
  a.NatCreditoEstCOFINS = t("natCreditoEstCOFINS");
  return a;
}

void TfchProdutos::CarregarProduto()
{
  TDM1 *dm = TDM1::Instancia();
  const QSqlDatabase con = fDs->Connection();
  const bool novo = fDs->State() == TDataSetState::dsInsert;
  const auto t = [this](const char *c) { return fDs->FieldByName(QString::fromLatin1(c)).AsString(); };
  rgStatus->SetIndexByCode(t("status").isEmpty() ? QStringLiteral("A") : t("status"), 0);
  edtGrupo->setText(t("grupo"));
  fTipoGrupo = t("tipo");
  edtMarca->setText(t("marca"));
  edtSimilar->setText(t("similar"));
  cbUnidade->blockSignals(true);
  cbUnidade->SetIndexByCode(t("un"), 47);
  cbUnidade->blockSignals(false);
  if (fDs->State() != TDataSetState::dsBrowse)
    AplicarUnidade();
  cbProducao->blockSignals(true);
  cbTipoProduto->blockSignals(true);
  cbProducao->SetIndexByCode(t("tpManufatura"), 1);
  cbTipoProduto->SetIndexByCode(t("tipoProd"), 0);
  cbProducao->blockSignals(false);
  cbTipoProduto->blockSignals(false);
  AplicarProducao();
  tabImpEntrada->PreencherListas();
  tabImpSaida->PreencherListas();
  tabImpEntrada->Carregar(AbaDoProduto(true));
  tabImpSaida->Carregar(AbaDoProduto(false));
  tabImpSaida->EdtSN->setText(FormatarValor(uCadastroProduto::Valor(*fDs, QStringLiteral("pSN")), ffFixed, 2));
  if (tabImpSaida->edtExIpi)
    tabImpSaida->edtExIpi->setText(t("exIPI"));
  ConfigurarTipoGrupo();
  if (!novo && fDs->State() != TDataSetState::dsInactive) {
    const QImage img = GetImagem(t("idProduto"), false, con);
    if (!img.isNull())
      Image->setPixmap(QPixmap::fromImage(img));
    CarregarImagens();
  }
  const bool decreto = Empresa().Decreto29560;
  lblDecreto->setVisible(decreto);
  cbDecreto->setVisible(decreto);
  cbDecreto->SetItemIndex(decreto ? int(fDs->FieldByName(QStringLiteral("decreto29560")).AsInteger()) : 0);
  if (dm && dm->zqProdutosBarras->Active() == false && IdProduto() > 0)
    dm->zqProdutosBarras->Open();
  if (TipoProd() == QLatin1String("7"))
    CarregarGrades();
  fOpcionaisVisivel = t("tpOpcional") != QLatin1String("S");
  MostrarAba(tabOpcionais, QStringLiteral("Opcionais"), fOpcionaisVisivel);
  if (fOpcionaisVisivel)
    CarregarOpcionais();
  if (novo)
    fDs->FieldByName(QStringLiteral("cobrarTaxaServico")).SetValue(QStringLiteral("S"));
  grdTamanhos->setRowCount(0);
  if (!novo)
    CarregarTamanhos();
  if (dm) {
    dm->zqPrecos->SetParam(QStringLiteral("vzIdProdutoPrecos"), IdProduto());
    SQLAddWhere(*dm->zqPrecos, QStringLiteral("p.idProduto = :vzIdProdutoPrecos"), true);
    if (!dm->zqPrecos->Active())
      dm->zqPrecos->Open();
    if (IdProduto() > 0) {
      PreencherComboTamanho();
      FiltrarComposicao();
    } else {
      SQLAddWhere(*dm->zqComposicao, QStringLiteral("(1=2)"), true);
      if (!dm->zqComposicao->Active())
        dm->zqComposicao->Open();
    }
  }
  fValVendaAoEntrar = edtValVendaGeral->text();
}

void TfchProdutos::ConfigurarTipoGrupo()
{
  const bool servico = fTipoGrupo == QLatin1String("S");
  const bool editando = fDs->State() == TDataSetState::dsEdit || fDs->State() == TDataSetState::dsInsert;
  lblNcm->setText(servico ? QStringLiteral("CNAE") : QStringLiteral("NCM"));
  lblCest->setText(servico ? QStringLiteral("CPS") : QStringLiteral("CEST"));
  edtNcm->SetDataField(servico ? QStringLiteral("idCnae") : QStringLiteral("ncm"));
  edtCest->SetDataField(servico ? QStringLiteral("codServico") : QStringLiteral("cest"));
  if (editando) {
    const QStringList limpar = servico ? QStringList{QStringLiteral("ncm"), QStringLiteral("cest")}
                                       : QStringList{QStringLiteral("idCnae"), QStringLiteral("codServico")};
    for (const QString &c : limpar)
      if (!fDs->FieldByName(c).IsNull())
        fDs->FieldByName(c).Clear();
  }
  if (auto *g = qobject_cast<QGridLayout *>(tabImpSaida->layout()))
    for (int i = 0; i < g->count(); ++i)
      if (auto *rot = qobject_cast<QLabel *>(g->itemAt(i)->widget());
          rot && (rot->text() == QLatin1String("S. Nacional") || rot->text() == QLatin1String("Aliq. ISS")))
        rot->setText(servico ? QStringLiteral("Aliq. ISS") : QStringLiteral("S. Nacional"));
  const bool combustivel = uRegrasProduto::CombustivelVisivel(fTipoGrupo);
  pnlCombustivel->setVisible(combustivel);
  if (!combustivel && editando)
    for (const char *c : {"comb_cProdANP", "comb_CODIF"})
      if (!fDs->FieldByName(QString::fromLatin1(c)).IsNull())
        fDs->FieldByName(QString::fromLatin1(c)).Clear();
}

void TfchProdutos::AplicarUnidade()
{
  const QString un = cbUnidade->currentIndex() < 0 ? QString() : cbUnidade->GetCode().toString();
  const uRegrasProduto::TRegraUnidade r =
      uRegrasProduto::AplicarUnidade(un, uCadastroProduto::Valor(*fDs, QStringLiteral("pesoLiquido")));
  cbCargaBalanca->setEnabled(r.CargaBalancaHabilitada);
  if (r.MarcarCargaBalanca) {
    EditarSeNavegando();
    fDs->FieldByName(QStringLiteral("cargaBalanca")).SetValue(QStringLiteral("S"));
    if (r.PesoLiquido != uCadastroProduto::Valor(*fDs, QStringLiteral("pesoLiquido")))
      uCadastroProduto::SetValor(*fDs, QStringLiteral("pesoLiquido"), r.PesoLiquido);
  }
}

void TfchProdutos::AplicarProducao()
{
  const uRegrasProduto::TAbasProduto a = uRegrasProduto::AbasProducao(Producao(), TipoProd());
  MostrarAba(tabKit, QStringLiteral("Kit"), a.Kit);
  MostrarAba(tabComposicao, QStringLiteral("Composição"), a.Composicao);
  MostrarAba(tabGrade, QStringLiteral("Grade"), a.Grade);
  cbProducaoMista->setVisible(a.ProducaoMista);
  if (TDM1 *dm = TDM1::Instancia())
    if (TField *perda = dm->zqComposicao->FindField(QStringLiteral("perda")))
      perda->SetVisible(a.PerdaVisivel);
}

void TfchProdutos::changeEvent(QEvent *e)
{
  TfchBase::changeEvent(e);
  // Activation recomputes the composition total: a component saved in its own form shows here.
  if (e->type() == QEvent::ActivationChange && isActiveWindow())
    Proteger([this] { CalcularTotalComposicao(); });
}

bool TfchProdutos::FormKeyDown(QKeyEvent *tecla, QWidget *foco)
{
  // The grids of the sizes, options, prices and grades take their own keys.
  for (QWidget *g : {static_cast<QWidget *>(grdTamanhos), static_cast<QWidget *>(grdOpcionais),
                     static_cast<QWidget *>(grdPrecos), static_cast<QWidget *>(vgGrade)})
    if (foco == g || (g && g->isAncestorOf(foco)))
      return false;
  return TfchBase::FormKeyDown(tecla, foco);
}

void TfchProdutos::FormClose()
{
  if (TDM1 *dm = TDM1::Instancia()) {
    for (TDataSet *d : {dm->zqPrecos, dm->zqComposicao}) {
      if (d->State() == TDataSetState::dsEdit || d->State() == TDataSetState::dsInsert)
        d->Cancel();
      SQLLimparFiltros(*d);
    }
    dm->zqProdutosBarras->Close();
  }
  TfchBase::FormClose();
}
