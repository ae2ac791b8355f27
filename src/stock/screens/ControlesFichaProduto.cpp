/*
 * Builds the controls of the product form and binds many of them to the product dataset or to the
 * shared queries. MontarControles is the entry point: it keeps the dataset and queries in members,
 * has MontarGeral create the header, the tab widget and the price panel, then calls the methods
 * that build the pages and add them to lgAbas. The helpers before it give controls their parent,
 * object name and, where there is one, their dataset. No signal is connected here, and several
 * tables and lists start empty, so reactions and contents must come from the code that uses these
 * members.
 */
#include "stock/screens/ControlesFichaProduto.h"

#include "stock/BarrasProduto.h"
#include "stock/RegrasProduto.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

// A character passes only when the barcode rule and the base editor both accept it; the base is
// asked only about characters the barcode rule lets through.
bool TEditCodigoBarras::AceitaCaractere(QChar c)
{
  return uBarrasProduto::TeclaCodigoBarrasAceita(c) && TDBEditEx::AceitaCaractere(c);
}

namespace {

// Ties a new editor to one field of the dataset. A tamanho of 0 sets no length limit here, as for
// prices and percentages.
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

// The width limit counts characters: ". . ." has 5 and is capped at 40 pixels, and so is "Gerar",
// while "Editar" with 6 keeps its natural width.
QPushButton *BotaoProduto(QWidget *pai, const char *nome, const char *texto)
{
  auto *b = new QPushButton(QString::fromUtf8(texto), pai);
  b->setObjectName(QString::fromLatin1(nome));
  // The pick-list and picture buttons stay small beside their fields.
  if (b->text().size() <= 5)
    b->setMaximumWidth(40);
  return b;
}

// Takes no dataset, unlike EditorProduto and MarcaProduto: the list is not bound to a field, so
// its choice has to be moved to and from the record separately.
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

// A grid of rows over a shared query: read-only, whole rows selected, these columns.
TDBGridEx *GradeProduto(QWidget *pai, const char *nome, TDataSet *ds, const QList<TDBGridEx::TColuna> &colunas)
{
  auto *g = new TDBGridEx(pai);
  g->setObjectName(QString::fromLatin1(nome));
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->DefinirColunas(colunas);
  g->SetDataSet(ds);
  return g;
}

// The components' columns, on the composition and the kit tabs alike; the subtotal as the
// component's record form captions it.
const QList<TDBGridEx::TColuna> &ColunasComposicao()
{
  // Built once and returned by reference, so a column changed here changes in the composition grid
  // and the kit grid together.
  static const QList<TDBGridEx::TColuna> c{{QStringLiteral("idComponente"), QStringLiteral("ID")},
                                           {QStringLiteral("perda"), QStringLiteral("Perda")},
                                           {QStringLiteral("nome"), QStringLiteral("Nome"), 30, {}, true},
                                           {QStringLiteral("un"), QStringLiteral("UN")},
                                           {QStringLiteral("valCompra"), QStringLiteral("Val. Comp.")},
                                           {QStringLiteral("qtdeCalc"), QStringLiteral("Qtde.")},
                                           {QStringLiteral("subtotal"), QStringLiteral("Subtotal")}};
  return c;
}

// A row of buttons at the right of a tab's foot.
QHBoxLayout *BotoesProduto(std::initializer_list<QPushButton *> botoes)
{
  // The layout has no parent yet; the caller must hand it to addLayout, which takes ownership. The
  // stretch at index 0 pushes the buttons to the right.
  auto *h = new QHBoxLayout;
  h->addStretch();
  for (QPushButton *b : botoes)
    h->addWidget(b);
  return h;
}

// The composition's and the kit's foot: the total and the buttons of their rows, named by the tab
// ("lblTotalKit", "BtnAddKit", ...).
QHBoxLayout *RodapeComponentes(QWidget *aba, const char *tab, QLabel *&total, QPushButton *&adicionar, QPushButton *&editar,
                               QPushButton *&apagar)
{
  // The return type is spelled out so that the lambda hands back a finished QByteArray, not an
  // expression still pointing at its parts. Each temporary lives to the end of its statement, long
  // enough for constData(), because the name is copied into a QString. With "Composicao" as tab
  // the label becomes "lblTotalComposicao".
  const auto nome = [tab](const char *inicio) -> QByteArray { return QByteArray(inicio) + tab; };
  total = new QLabel(QStringLiteral("R$ 0,00"), aba);
  total->setObjectName(QString::fromLatin1(nome("lblTotal")));
  adicionar = BotaoProduto(aba, nome("BtnAdd").constData(), "Adicionar");
  editar = BotaoProduto(aba, nome("BtnEdit").constData(), "Editar");
  apagar = BotaoProduto(aba, nome("BtnDelete").constData(), "Apagar");
  auto *h = BotoesProduto({adicionar, editar, apagar});
  // Inserted ahead of the stretch that BotoesProduto put at index 0. The row ends up as caption,
  // total, stretch and three buttons, so the total stands at the left and the buttons at the
  // right.
  h->insertWidget(0, new QLabel(QStringLiteral("Custo Total:"), aba));
  h->insertWidget(1, total);
  return h;
}

} // namespace

// MontarGeral must come first because it creates lgAbas, the parent of every page. The calls after
// it fix the tab order, from "Geral" to "Imagens", so moving a call moves its tab. A second run
// would build another set of controls and overwrite the member pointers.
void TControlesFichaProduto::MontarControles(QWidget *dados, QFormLayout *layout, TDataSet *produto,
                                             const TFichaProduto::TConsultas &consultas)
{
  fDs = produto;
  fConsultas = &consultas;
  MontarGeral(dados, layout);
  MontarAbaGeral();
  MontarAbasImpostos();
  MontarAbaTamanhos();
  MontarAbaComposicao();
  MontarAbaGrade();
  MontarAbaKit();
  MontarAbaPrecos();
  MontarAbaOpcionais();
  MontarAbaBarras();
  MontarAbaImagens();
  // The pointer refers to the caller's argument and serves only while the pages are built. The
  // grids stay attached to the datasets themselves, which must therefore outlive them.
  fConsultas = nullptr;
}

// Adds the whole body as a single row of the form layout: three parts of the width for the header
// and the tabs, one part for the panel that MontarPreco fills.
void TControlesFichaProduto::MontarGeral(QWidget *pnlDados, QFormLayout *lytDados)
{
  auto *corpo = new QHBoxLayout;
  auto *esquerda = new QVBoxLayout;
  auto *topo = new QGridLayout;
  rgStatus = ComboProduto(pnlDados, "rgStatus");
  rgStatus->SetItems({QStringLiteral("[A] Ativo"), QStringLiteral("[I] Inativo")});
  edtNome = EditorProduto(pnlDados, fDs, "edtNome", "nome", 50);
  // Not bound to fDs: a plain read-only box whose text has to be set by code whenever the record
  // changes. Brand and similar product in MontarAbaGeral are made the same way.
  edtGrupo = new TEditEx(pnlDados);
  edtGrupo->setObjectName(QStringLiteral("edtGrupo"));
  edtGrupo->SetReadOnlyEx(true);
  btnGrupo = BotaoProduto(pnlDados, "btnGrupo", ". . .");
  // Made by hand because EditorProduto creates a plain TDBEditEx, while this field needs the
  // character filter of TEditCodigoBarras. The binding steps are the same.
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
  // valCompra and valVenda each get a second editor in the price panel, bound to the same field of
  // the same dataset, so each pair edits one value.
  edtValCompraGeral = EditorProduto(pnlDados, fDs, "edtValCompraGeral", "valCompra");
  edtValVendaGeral = EditorProduto(pnlDados, fDs, "edtValVendaGeral", "valVenda");
  int l = 0;
  // Each col is a group of three grid columns for label, field and optional button: col 1 uses 3,
  // 4 and 5. l is read by reference, so both halves of a line share a row until ++l.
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
}

void TControlesFichaProduto::MontarPreco(QWidget *lado)
{
  auto *v = new QVBoxLayout(lado);
  Image = new QLabel(lado);
  Image->setObjectName(QStringLiteral("Image"));
  Image->setFixedSize(120, 140);
  Image->setFrameShape(QFrame::Box);
  // Stretches the picture to the fixed 120 by 140 frame, whatever its own proportions.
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
  // The value label decides where the editor goes. With a label, the editor holds a percentage in
  // column 1 and the label shows the amount in column 2; without one, the editor itself holds an
  // amount and takes column 2. "Lucro Real**" passes no editor, which leaves column 1 empty.
  const auto linha = [&](const char *rotulo, TDBEditEx *editor, QLabel *valor) {
    grade->addWidget(new QLabel(QString::fromUtf8(rotulo), g), l, 0);
    if (editor)
      grade->addWidget(editor, l, valor ? 1 : 2);
    if (valor)
      grade->addWidget(valor, l, 2);
    ++l;
  };
  // Makes the amounts of the panel as labels bound to no field, so they read 0,000 until code
  // writes to them.
  const auto valor = [g](const char *nome) {
    auto *q = new QLabel(QStringLiteral("0,000"), g);
    q->setObjectName(QString::fromLatin1(nome));
    q->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return q;
  };
  // The editors are created in the order of the rows below, which matters because Qt's default tab
  // order follows creation.
  edtValCompra = EditorProduto(g, fDs, "edtValCompra", "valCompra");
  edtPDesconto = EditorProduto(g, fDs, "edtPDesconto", "pDescontoComp");
  edtPFrete = EditorProduto(g, fDs, "edtPFrete", "pFrete");
  edtPSeguro = EditorProduto(g, fDs, "edtPSeguro", "pSeguro");
  edtPOutrDesp = EditorProduto(g, fDs, "edtPOutrDesp", "pOutrDesp");
  edtPIPIEnt = EditorProduto(g, fDs, "edtPIPIEnt", "pIPIEnt");
  edtPAgregacao = EditorProduto(g, fDs, "edtPAgregacao", "pAgregacao");
  edtPImpCompra = EditorProduto(g, fDs, "edtPImpCompra", "pImpCompra");
  edtValAquisicao = EditorProduto(g, fDs, "edtValAquisicao", "valAquisicao");
  // Bound to valAquisicao but closed to typing, as the panel presents it as the result of the
  // purchase lines above it.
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
  // The fifteen lines fill rows 1 to 15, so the note lands on row 16 and the button on row 17,
  // each across all three columns. A line added above moves both down by itself.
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
  // Despite its prefix this is a push button, so there is no checked state to read.
  cxbDuplicarProduto = BotaoProduto(lado, "cxbDuplicarProduto", "Duplicar Produto");
  v->addWidget(cxbDuplicarProduto);
  v->addStretch();
}
// The page has lgAbas as its parent but is not a tab yet: each caller fills it and then passes it
// to addTab with a title.
QWidget *TControlesFichaProduto::NovaAba(const char *nome)
{
  auto *w = new QWidget(lgAbas);
  w->setObjectName(QString::fromLatin1(nome));
  return w;
}

void TControlesFichaProduto::MontarAbaGeral()
{
  tabGeral = NovaAba("tabGeral");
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
  // Like par in MontarGeral, but it takes a ready label, because lblNcm and lblCest are members
  // made beforehand while the other captions come from r.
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
    // Three boxes to a row: the fifth, with m = 4, goes to row 4 / 3 = 1 and column 4 % 3 = 1.
    marcas->addWidget(c, m / 3, m % 3);
    ++m;
  }
  gg->addLayout(marcas, l++, 0, 1, 6);
  // The fuel fields share a panel of their own, so they can be shown or hidden as one.
  pnlCombustivel = new QWidget(tabGeral);
  pnlCombustivel->setObjectName(QStringLiteral("pnlCombustivel"));
  auto *comb = new QHBoxLayout(pnlCombustivel);
  edtANP = EditorProduto(pnlCombustivel, fDs, "edtANP", "comb_cProdANP", 9);
  btnANP = BotaoProduto(pnlCombustivel, "btnANP", ". . .");
  edtCODIF = EditorProduto(pnlCombustivel, fDs, "edtCODIF", "comb_CODIF", 21);
  edtPGLP = EditorProduto(pnlCombustivel, fDs, "edtPGLP", "comb_pGLP");
  edtPGNn = EditorProduto(pnlCombustivel, fDs, "edtPGNn", "comb_pGNn");
  edtPGNi = EditorProduto(pnlCombustivel, fDs, "edtPGNi", "comb_pGNi");
  // Only the first pair names its type; the other braces are converted to it. btnANP gets an empty
  // caption so that it fits the same loop as the captioned fields.
  for (const auto &[t, w] : {std::pair<const char *, QWidget *>{"Código ANP", edtANP}, {"", btnANP}, {"CODIF", edtCODIF}, {"% GLP", edtPGLP},
                             {"% GLNn", edtPGNn}, {"% GLNi", edtPGNi}}) {
    comb->addWidget(new QLabel(QString::fromUtf8(t), pnlCombustivel));
    comb->addWidget(w);
  }
  gg->addWidget(pnlCombustivel, l++, 0, 1, 6);
  // l is 8 here, one past the fuel panel, so this empty row takes the spare height.
  gg->setRowStretch(l, 1);
  lgAbas->addTab(tabGeral, QStringLiteral("Geral"));
}

void TControlesFichaProduto::MontarAbasImpostos()
{
  // Not made by NovaAba, since these pages are TAbaImpostosTela objects that build their own
  // contents and take their side from "E" or "S".
  tabImpEntrada = new TAbaImpostosTela(QStringLiteral("E"), lgAbas);
  tabImpEntrada->setObjectName(QStringLiteral("tabImpEntrada"));
  tabImpSaida = new TAbaImpostosTela(QStringLiteral("S"), lgAbas);
  tabImpSaida->setObjectName(QStringLiteral("tabImpSaida"));
  lblDecreto = new QLabel(QStringLiteral("% ST Decreto 29.560/08"), tabImpSaida);
  cbDecreto = ComboProduto(tabImpSaida, "cbDecreto");
  // The number in brackets equals the item's position: "Sem" is at 0 and "[4] 8,00%" at 4.
  cbDecreto->SetItems({QStringLiteral("Sem"), QStringLiteral("[1] 1,00%"), QStringLiteral("[2] 2,50%"), QStringLiteral("[3] 4,00%"),
                       QStringLiteral("[4] 8,00%")});
  // Appends a line to the grid the exit tab built for itself. That grid counts 12 rows, 0 to 11
  // with its stretch row, so the label goes to row 12. This raises the count to 13, and rowCount()
  // - 1 puts the list on the same row 12. With another kind of layout the cast would give null and
  // neither control would be placed.
  if (auto *gs = qobject_cast<QGridLayout *>(tabImpSaida->layout())) {
    gs->addWidget(lblDecreto, gs->rowCount(), 0);
    gs->addWidget(cbDecreto, gs->rowCount() - 1, 1);
  }
  lgAbas->addTab(tabImpEntrada, QStringLiteral("Imp. Entrada"));
  lgAbas->addTab(tabImpSaida, QStringLiteral("Imp. Saída"));
}

void TControlesFichaProduto::MontarAbaTamanhos()
{
  tabTamanhos = NovaAba("tabTamanhos");
  auto *vt = new QVBoxLayout(tabTamanhos);
  // Starts with headings and no rows. Cell editing stays at Qt's default, unlike the tables of the
  // "Grade" and "Opcionais" tabs.
  grdTamanhos = new QTableWidget(0, 5, tabTamanhos);
  grdTamanhos->setObjectName(QStringLiteral("grdTamanhos"));
  grdTamanhos->setHorizontalHeaderLabels({QStringLiteral("Existe"), QStringLiteral("Nome"), QStringLiteral("Valor Pizza"),
                                          QStringLiteral("Qtde. Fatias"), QStringLiteral("Valor Fatia")});
  btnGerarTamanhos = BotaoProduto(tabTamanhos, "btnGerarTamanhos", "Gerar");
  vt->addWidget(grdTamanhos, 1);
  vt->addWidget(btnGerarTamanhos, 0, Qt::AlignLeft);
  lgAbas->addTab(tabTamanhos, QStringLiteral("Tamanhos"));
}

void TControlesFichaProduto::MontarAbaComposicao()
{
  TDataSet &composicao = fConsultas->Composicao;
  tabComposicao = NovaAba("tabComposicao");
  auto *vc = new QVBoxLayout(tabComposicao);
  auto *hc = new QHBoxLayout;
  cbTamanho = ComboProduto(tabComposicao, "cbTamanho");
  btnCopiar = BotaoProduto(tabComposicao, "btnCopiar", "Copiar");
  hc->addWidget(new QLabel(QStringLiteral("Tamanho"), tabComposicao));
  hc->addWidget(cbTamanho, 1);
  hc->addWidget(btnCopiar);
  vc->addLayout(hc);
  // The kit tab binds its own grid to this same Composicao dataset, so both show the same rows.
  // The totals are two separate labels, and each needs its own update.
  grdComposicao = GradeProduto(tabComposicao, "grdComposicao", &composicao, ColunasComposicao());
  vc->addWidget(grdComposicao, 1);
  vc->addLayout(RodapeComponentes(tabComposicao, "Composicao", lblTotalComposicao, BtnAddComposicao, BtnEditComposicao,
                                  BtnDeleteComposicao));
  lgAbas->addTab(tabComposicao, QStringLiteral("Composição"));
}

void TControlesFichaProduto::MontarAbaGrade()
{
  tabGrade = NovaAba("tabGrade");
  auto *vg = new QVBoxLayout(tabGrade);
  // Laid on its side: two fixed rows, name and stock, and no columns yet. Code that fills it adds
  // a column, not a row, for each item.
  vgGrade = new QTableWidget(2, 0, tabGrade);
  vgGrade->setObjectName(QStringLiteral("vgGrade"));
  vgGrade->setVerticalHeaderLabels({QStringLiteral("Nome"), QStringLiteral("Estoque")});
  vgGrade->setEditTriggers(QAbstractItemView::NoEditTriggers);
  vg->addWidget(vgGrade, 1);
  btnGradeAdd = BotaoProduto(tabGrade, "btnGradeAdd", "Adicionar");
  btnGradeEditar = BotaoProduto(tabGrade, "btnGradeEditar", "Editar");
  btnGradeApagar = BotaoProduto(tabGrade, "btnGradeApagar", "Apagar");
  btnGradeCopiar = BotaoProduto(tabGrade, "btnGradeCopiar", "Copiar");
  vg->addLayout(BotoesProduto({btnGradeAdd, btnGradeEditar, btnGradeApagar, btnGradeCopiar}));
  lgAbas->addTab(tabGrade, QStringLiteral("Grade"));
}

void TControlesFichaProduto::MontarAbaKit()
{
  tabKit = NovaAba("tabKit");
  auto *vk = new QVBoxLayout(tabKit);
  // Reads fConsultas, so it can run only inside MontarControles, before the pointer is cleared.
  grdKit = GradeProduto(tabKit, "grdKit", &fConsultas->Composicao, ColunasComposicao());
  vk->addWidget(grdKit, 1);
  vk->addLayout(RodapeComponentes(tabKit, "Kit", lblTotalKit, BtnAddKit, BtnEditKit, BtnDeleteKit));
  lgAbas->addTab(tabKit, QStringLiteral("Kit"));
}

void TControlesFichaProduto::MontarAbaPrecos()
{
  TDataSet &precos = fConsultas->Precos;
  tabPrecos = NovaAba("tabPrecos");
  auto *vp = new QVBoxLayout(tabPrecos);
  // Not made by GradeProduto, which would switch off the edit triggers and select whole rows; here
  // both stay at the grid's own defaults.
  grdPrecos = new TDBGridEx(tabPrecos);
  grdPrecos->setObjectName(QStringLiteral("grdPrecos"));
  grdPrecos->DefinirColunas({{QStringLiteral("nome"), QStringLiteral("Nome"), 30, {}, true},
                             {QStringLiteral("valVenda"), QStringLiteral("Val. Venda")}});
  grdPrecos->SetDataSet(&precos);
  btnGerarTabelasPrecos = BotaoProduto(tabPrecos, "btnGerarTabelasPrecos", "Gerar Tabelas de Preços");
  vp->addWidget(grdPrecos, 1);
  vp->addWidget(btnGerarTabelasPrecos, 0, Qt::AlignLeft);
  lgAbas->addTab(tabPrecos, QStringLiteral("Tabela de Preços"));
}

void TControlesFichaProduto::MontarAbaOpcionais()
{
  tabOpcionais = NovaAba("tabOpcionais");
  auto *vo = new QVBoxLayout(tabOpcionais);
  grdOpcionais = new QTableWidget(0, 3, tabOpcionais);
  grdOpcionais->setObjectName(QStringLiteral("grdOpcionais"));
  grdOpcionais->setHorizontalHeaderLabels({QStringLiteral("Selecionado"), QStringLiteral("ID"), QStringLiteral("Nome")});
  // Cells cannot be opened for typing, and a click selects the whole row, so the selection stands
  // for an option and not for one of its cells.
  grdOpcionais->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdOpcionais->setSelectionBehavior(QAbstractItemView::SelectRows);
  vo->addWidget(grdOpcionais);
  lgAbas->addTab(tabOpcionais, QStringLiteral("Opcionais"));
}

void TControlesFichaProduto::MontarAbaBarras()
{
  TDataSet &barras = fConsultas->Barras;
  tabBarras = NovaAba("tabBarras");
  auto *vb = new QVBoxLayout(tabBarras);
  // These barcodes are rows of the Barras query, apart from the codBarras field of the product
  // itself, which edtCodBarras edits.
  grdBarras = GradeProduto(tabBarras, "grdBarras", &barras, {{QStringLiteral("codBarras"), QStringLiteral("Cód. Barras"), 0, {}, true}});
  vb->addWidget(grdBarras, 1);
  BtnAddBarras = BotaoProduto(tabBarras, "BtnAddBarras", "Adicionar");
  BtnEditBarras = BotaoProduto(tabBarras, "BtnEditBarras", "Editar");
  BtnDeleteBarras = BotaoProduto(tabBarras, "BtnDeleteBarras", "Apagar");
  vb->addLayout(BotoesProduto({BtnAddBarras, BtnEditBarras, BtnDeleteBarras}));
  lgAbas->addTab(tabBarras, QStringLiteral("Código de Barras"));
}

void TControlesFichaProduto::MontarAbaImagens()
{
  tabImagens = NovaAba("tabImagens");
  auto *vi = new QVBoxLayout(tabImagens);
  lstImagens = new QListWidget(tabImagens);
  lstImagens->setObjectName(QStringLiteral("lstImagens"));
  lstImagens->setViewMode(QListView::IconMode);
  lstImagens->setFlow(QListView::LeftToRight);
  // This is an upper limit: an icon from a smaller picture is not enlarged to fill it.
  lstImagens->setIconSize(QSize(160, 160));
  vi->addWidget(lstImagens, 1);
  btnImagemAdd = BotaoProduto(tabImagens, "btnImagemAdd", "Adicionar");
  btnImagemApagar = BotaoProduto(tabImagens, "btnImagemApagar", "Apagar");
  vi->addLayout(BotoesProduto({btnImagemAdd, btnImagemApagar}));
  lgAbas->addTab(tabImagens, QStringLiteral("Imagens"));
}
