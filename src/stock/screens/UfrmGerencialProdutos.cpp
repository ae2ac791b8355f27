/*
 * Applies one value at a time, or a recalculated sale price, to the products of a chosen group and
 * supplier. The tab builders create the controls and register in fLeitores, under each "Aplicar"
 * button's object name, a reader for that line's values. A click goes through Rodar to Aplicar,
 * which calls the reader and hands name and values to fGerencial, the object that holds the
 * current group and supplier. The calculation tab instead collects its ticked percentages into a
 * TRecalculo. Controls are found by object name throughout, so the names are part of the logic and
 * the tabs must exist before the lookups.
 */
#include "stock/screens/UfrmGerencialProdutos.h"

#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/ItensCodigo.h"
#include "core/LogErro.h"
#include "data/Csts.h"
#include "data/EmpresaAtual.h"
#include "foundation/ConsultaSQL.h"
#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/EditEx.h"
#include "stock/RegrasProduto.h"
#include "stock/screens/ListasProduto.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace uGerencialProdutos;

namespace {

// Digits and the comma only: no negative value can be typed.
TEditEx *CampoNumerico(const QString &nome, QWidget *pai)
{
  // The validator filters characters, not the form of the number: "1,2,3" or a lone comma still
  // gets through it. Code that needs a number therefore has to parse the text and deal with
  // failure.
  auto *e = new TEditEx(pai);
  e->setObjectName(nome);
  e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), e));
  e->setText(QStringLiteral("0"));
  return e;
}

TComboBoxEx2 *ListaCodigos(const QString &nome, const QStringList &itens, QWidget *pai, int indice = -1)
{
  auto *c = new TComboBoxEx2(pai);
  c->setObjectName(nome);
  c->SetItems(itens);
  c->SetItemIndex(indice);
  return c;
}

QString CodigoDaLista(const TComboBoxEx2 *c)
{
  // With nothing selected the result is a null string, so a reader can hand over an empty code; it
  // does not fall back to the first item.
  return c->currentIndex() < 0 ? QString() : ExtrairCodigo(c->currentText()).toString();
}

QLineEdit *CampoLeitura(const QString &nome, QWidget *pai)
{
  auto *e = new QLineEdit(pai);
  e->setObjectName(nome);
  e->setReadOnly(true);
  return e;
}

// "0" for an empty box: the typed value as a whole number in text.
QString NumeroInteiro(const QLineEdit *e)
{
  Currency c;
  if (!Currency::TryParse(e->text().trimmed().isEmpty() ? QStringLiteral("0") : e->text(), c))
    throw EConvertError(QStringLiteral("'") + e->text() + QStringLiteral("' não é um valor válido."));
  // Raw is the value multiplied by Scale, so this division drops the decimals without rounding:
  // "5,7" gives "5". Leading zeros go too, so "05" also gives "5".
  return QString::number(c.Raw() / Currency::Scale);
}

struct TLinhaAba
{
  int linha = 0;
  QGridLayout *grade = nullptr;
};

} // namespace

TfrmGerencialProdutos::TfrmGerencialProdutos(QWidget *parent, const QSqlDatabase &conexao, const QString &idGrupo)
    : QDialog(parent), fConexao(conexao), fGerencial(conexao)
{
  setObjectName(QStringLiteral("TfrmGerencialProdutos"));
  setWindowTitle(TituloGerencialProdutos());
  auto *layout = new QVBoxLayout(this);
  auto *topo = new QGridLayout;
  cbbGrupo = new TComboBoxEx2(this);
  cbbGrupo->setObjectName(QStringLiteral("cbbGrupo"));
  // The group id is fetched along with the description because CodigoDaLista later takes the code
  // out of the item's text, and SetIndexByCode searches by it.
  cbbGrupo->SetItems(GetListaSQL(conexao, QStringLiteral("SELECT * FROM grupo_produtos ORDER BY descricao"),
                                 QStringLiteral("descricao"), QString(), QStringLiteral("idgrupoProduto")));
  cbbGrupo->SetItemIndex(-1);
  edtNome = CampoLeitura(QStringLiteral("edtNome"), this);
  edtNome->setText(QStringLiteral("[0] TODOS"));
  btnClentes = new QPushButton(QStringLiteral(". . ."), this);
  btnClentes->setObjectName(QStringLiteral("btnClentes"));
  topo->addWidget(new QLabel(QStringLiteral("Grupo:"), this), 0, 0);
  topo->addWidget(cbbGrupo, 0, 1, 1, 2);
  topo->addWidget(new QLabel(QStringLiteral("Fornecedor:"), this), 1, 0);
  topo->addWidget(edtNome, 1, 1);
  topo->addWidget(btnClentes, 1, 2);
  layout->addLayout(topo);

  // The tabs are built before anything below uses Controle, cbAcao or the two cbObterImp boxes,
  // because AbaCalculo and AbaImpostos are what create them.
  pgcPrincipal = new QTabWidget(this);
  pgcPrincipal->setObjectName(QStringLiteral("pgcPrincipal"));
  pgcPrincipal->addTab(AbaGeral(), QStringLiteral("Geral"));
  pgcPrincipal->addTab(AbaCalculo(), QStringLiteral("Cálculo do preço de venda"));
  pgcPrincipal->addTab(AbaImpostos(true), QStringLiteral("Impostos de entrada"));
  pgcPrincipal->addTab(AbaImpostos(false), QStringLiteral("Impostos de saída"));
  layout->addWidget(pgcPrincipal, 1);

  auto *rodape = new QHBoxLayout;
  rodape->addStretch();
  BtnCancel = new QPushButton(QStringLiteral("Sair"), this);
  BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
  rodape->addWidget(BtnCancel);
  layout->addLayout(rodape);
  connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // The picker runs inside Rodar, as do the other buttons that touch the database, so a failed
  // query ends in a message and the dialog stays open.
  connect(btnClentes, &QPushButton::clicked, this, [this] { Rodar([this] { btnClentesClick(); }); });

  // With CRT 3 the Simples rate has no use.
  const bool simples = Empresa().CRT != 3;
  Controle<QWidget>(QStringLiteral("EdtSN"))->setEnabled(simples);
  Controle<QWidget>(QStringLiteral("btnSN"))->setEnabled(simples);

  // A group given by the caller is preselected and locked. This happens before the signal below is
  // connected, so selecting it does not trigger a load, and the averages are read once, further
  // down. A blank id leaves the choice to the user.
  if (!idGrupo.trimmed().isEmpty()) {
    cbbGrupo->SetIndexByCode(idGrupo.trimmed(), -1);
    cbbGrupo->setEnabled(false);
    fGrupoFixo = true;
    fGerencial.SetGrupo(idGrupo);
  }
  connect(cbbGrupo, &QComboBox::currentIndexChanged, this, [this] {
    if (fGrupoFixo)
      return;
    // The group must be set first: Medias takes no argument and works from the state kept in
    // fGerencial.
    fGerencial.SetGrupo(CodigoDaLista(cbbGrupo));
    Rodar([this] { CarregarMedias(); });
  });
  const int acao = GetConfig(QStringLiteral("GerencialProdutos"), QStringLiteral("Acao"), 0, fConexao).toInt();
  // A stored value other than 0 or 1 leaves the list without a selection, so 2 becomes -1 and not
  // one of the two actions.
  cbAcao->SetItemIndex(acao == 0 || acao == 1 ? acao : -1);
  CarregarMedias();
  cbObterImpCompra->setChecked(ConfigVerdadeira(QStringLiteral("InfoGeral"), QStringLiteral("ObterImpCompra"), false, fConexao));
  cbObterImpVenda->setChecked(ConfigVerdadeira(QStringLiteral("InfoGeral"), QStringLiteral("ObterImpVenda"), false, fConexao));
  // Needed even after the two setChecked calls, since toggled is emitted only on a change. If both
  // settings are false no signal comes, and the percentage boxes would stay enabled beside
  // unticked check boxes.
  AplicarHabilitacao();
}

// Lays out one line per product attribute: label, field, optional picker and "Aplicar" button. The
// local helpers keep the three parts of a line in step, namely the widget, the button and the
// reader stored under the button's name.
QWidget *TfrmGerencialProdutos::AbaGeral()
{
  auto *aba = new QWidget(this);
  auto *g = new QGridLayout(aba);
  int linha = 0;
  // Adds a line and moves the row counter on. It registers no reader, so whoever calls it directly
  // must insert one under the same name, or the click ends in the "Ação desconhecida" error from
  // Valores.
  const auto botao = [&](const QString &nome, QWidget *campo, const QString &legenda, QWidget *extra = nullptr) {
    g->addWidget(new QLabel(legenda, aba), linha, 0);
    g->addWidget(campo, linha, 1);
    if (extra)
      g->addWidget(extra, linha, 2);
    auto *b = new QPushButton(QStringLiteral("Aplicar"), aba);
    b->setObjectName(nome);
    g->addWidget(b, linha, 3);
    // The name is captured by value because the click comes after this method has returned, when
    // the references held by the helper are gone. The same name selects the reader and tells
    // fGerencial what to apply.
    connect(b, &QPushButton::clicked, this, [this, nome] { Rodar([this, nome] { Aplicar(nome); }); });
    ++linha;
  };
  const auto numero = [&](const QString &botaoNome, const QString &campo, const QString &legenda) {
    TEditEx *e = CampoNumerico(campo, aba);
    botao(botaoNome, e, legenda);
    // The reader keeps the widget pointer and fetches the text when called, so it returns what is
    // in the box at the click. The widget belongs to the tab, which belongs to the dialog.
    fLeitores.insert(botaoNome, [e] { return QVariantList{e->text()}; });
  };
  const auto lista = [&](const QString &botaoNome, const QString &campo, const QString &legenda, const QStringList &itens) {
    TComboBoxEx2 *c = ListaCodigos(campo, itens, aba);
    botao(botaoNome, c, legenda);
    fLeitores.insert(botaoNome, [c] { return QVariantList{CodigoDaLista(c)}; });
  };
  numero(QStringLiteral("btnValorCompra"), QStringLiteral("edtValorCompra"), QStringLiteral("% Valor Compra"));
  numero(QStringLiteral("btnValorVenda"), QStringLiteral("edtValorVenda"), QStringLiteral("% Valor Venda"));
  lista(QStringLiteral("btnIAT"), QStringLiteral("cbIAT"), QStringLiteral("I.A.T."),
        {QStringLiteral("[A] Arredondamento"), QStringLiteral("[T] Truncamento")});
  lista(QStringLiteral("btnProducao"), QStringLiteral("cbProducao"), QStringLiteral("Produção"),
        {QStringLiteral("[P] Própria"), QStringLiteral("[T] Terceiros")});
  numero(QStringLiteral("btnEstoqueMin"), QStringLiteral("edtEstoqueMinimo"), QStringLiteral("Estoq. Min"));
  lista(QStringLiteral("btnUnidade"), QStringLiteral("cbUnidade"), QStringLiteral("Unidade"), uRegrasProduto::Unidades());
  // Read-only, so the code comes from the picker. BitBtn1 fills the box and btnNcm applies it;
  // choosing a code changes no product yet.
  QLineEdit *ncm = CampoLeitura(QStringLiteral("edtNcm"), aba);
  auto *bNcm = new QPushButton(QStringLiteral(". . ."), aba);
  bNcm->setObjectName(QStringLiteral("BitBtn1"));
  botao(QStringLiteral("btnNcm"), ncm, QStringLiteral("NCM"), bNcm);
  fLeitores.insert(QStringLiteral("btnNcm"), [ncm] { return QVariantList{ncm->text()}; });
  QLineEdit *cest = CampoLeitura(QStringLiteral("edtCest"), aba);
  auto *bCest = new QPushButton(QStringLiteral(". . ."), aba);
  bCest->setObjectName(QStringLiteral("BitBtn4"));
  botao(QStringLiteral("btnCest"), cest, QStringLiteral("CEST"), bCest);
  fLeitores.insert(QStringLiteral("btnCest"), [cest] { return QVariantList{cest->text()}; });
  connect(bNcm, &QPushButton::clicked, this, [this] { Rodar([this] { EscolherNcm(); }); });
  connect(bCest, &QPushButton::clicked, this, [this] { Rodar([this] { EscolherCest(); }); });
  g->setRowStretch(linha, 1);
  return aba;
}

// Builds a check box and a percentage box for each price component, plus the action and the two
// options for taking taxes from the product record. The pairs are named "cb" and "edt" plus the
// same ending, which AplicarHabilitacao and btnCalcularClick depend on.
QWidget *TfrmGerencialProdutos::AbaCalculo()
{
  auto *aba = new QWidget(this);
  auto *h = new QHBoxLayout(aba);
  auto *g = new QGridLayout;
  // The order is shared with the name tables in CarregarMedias and btnCalcularClick, where the
  // position is the index into the averages and into percentuais. Moving an entry in one table
  // alone would attach a percentage to the wrong component: Frete is index 1 in all three.
  static const char *const nomes[pcQuantidade][2] = {
      {"DescontoCompra", "- Desc. Compra"}, {"Frete", "+ Frete"}, {"Seguro", "+ Seguro"},
      {"OutrasDespesas", "+ Outras Despesas"}, {"IPI", "+ IPI"}, {"Agregacao", "+ Agregação"},
      {"ImpostosCompra", "+ Imposto Compra"}, {"CustoEmpresa", "+ Custo Empresa"}, {"MargemLucro", "+ Margem de Lucro"},
      {"Comissao", "+ Comissão"}, {"ImpostosVenda", "+ Impostos Venda*"}};
  for (int i = 0; i < pcQuantidade; ++i) {
    // The captions need fromUtf8 because they hold accented letters; the object names are plain
    // ASCII, so QLatin1String is enough for them.
    auto *cb = new QCheckBox(QString::fromUtf8(nomes[i][1]), aba);
    cb->setObjectName(QStringLiteral("cb") + QLatin1String(nomes[i][0]));
    TEditEx *e = CampoNumerico(QStringLiteral("edt") + QLatin1String(nomes[i][0]), aba);
    g->addWidget(cb, i, 0);
    g->addWidget(e, i, 1);
    connect(cb, &QCheckBox::toggled, this, [this] { AplicarHabilitacao(); });
  }
  g->addWidget(new QLabel(QStringLiteral("Ação"), aba), pcQuantidade, 0);
  cbAcao = ListaCodigos(QStringLiteral("cbAcao"), {QStringLiteral("[0] Somar"), QStringLiteral("[1] Substituir")}, aba);
  g->addWidget(cbAcao, pcQuantidade, 1);
  cbObterImpCompra = new QCheckBox(QStringLiteral("Obter impostos de compra apartir do cadastro"), aba);
  cbObterImpCompra->setObjectName(QStringLiteral("cbObterImpCompra"));
  cbObterImpVenda = new QCheckBox(QStringLiteral("Obter impostos de venda apartir do cadastro"), aba);
  cbObterImpVenda->setObjectName(QStringLiteral("cbObterImpVenda"));
  g->addWidget(cbObterImpCompra, pcQuantidade + 1, 0, 1, 2);
  g->addWidget(cbObterImpVenda, pcQuantidade + 2, 0, 1, 2);
  btnCalcular = new QPushButton(QStringLiteral("Calcular"), aba);
  btnCalcular->setObjectName(QStringLiteral("btnCalcular"));
  g->addWidget(btnCalcular, pcQuantidade + 3, 1);
  connect(cbObterImpCompra, &QCheckBox::toggled, this, [this] { AplicarHabilitacao(); });
  connect(cbObterImpVenda, &QCheckBox::toggled, this, [this] { AplicarHabilitacao(); });
  connect(btnCalcular, &QPushButton::clicked, this, [this] { Rodar([this] { btnCalcularClick(); }); });
  h->addLayout(g);
  auto *nota = new QPlainTextEdit(aba);
  nota->setObjectName(QStringLiteral("Memo1"));
  nota->setReadOnly(true);
  nota->setPlainText(QStringLiteral(
      "* O imposto de venda é calculado sobre o valor de venda de forma inversa.\n\n"
      "Os percentuais exibidos inicialmente são a média aritmética dos produtos do grupo.\n\n"
      "Os percentuais habilitados substituem ou somam aos valores dos produtos e alteram o valor de venda."));
  h->addWidget(nota, 1);
  return aba;
}

// Builds the purchase tab or the sales tab. The ICMS lines are common to both and differ by the
// suffix in lado, so "btnIcms" becomes btnIcmsEntrada or btnIcmsSaida; the remaining lines are
// separate for each side.
QWidget *TfrmGerencialProdutos::AbaImpostos(bool entrada)
{
  using movimentos::TCst;
  auto *aba = new QWidget(this);
  auto *g = new QGridLayout(aba);
  int linha = 0;
  const QString lado = entrada ? QStringLiteral("Entrada") : QStringLiteral("Saida");
  const auto botao = [&](const QString &nome, const QString &legenda, QList<QWidget *> campos) {
    g->addWidget(new QLabel(legenda, aba), linha, 0);
    // Fields fill the columns from 1 on and the "Aplicar" button sits in column 4, which leaves
    // room for three fields. The revenue nature lines use all three.
    int col = 1;
    for (QWidget *c : campos)
      g->addWidget(c, linha, col++);
    auto *b = new QPushButton(QStringLiteral("Aplicar"), aba);
    b->setObjectName(nome);
    g->addWidget(b, linha, 4);
    connect(b, &QPushButton::clicked, this, [this, nome] { Rodar([this, nome] { Aplicar(nome); }); });
    ++linha;
  };
  const auto numero = [&](const QString &botaoNome, const QString &campo, const QString &legenda) {
    TEditEx *e = CampoNumerico(campo, aba);
    botao(botaoNome, legenda, {e});
    fLeitores.insert(botaoNome, [e] { return QVariantList{e->text()}; });
    return e;
  };
  const auto lista = [&](const QString &botaoNome, const QString &campo, const QString &legenda, const QStringList &itens) {
    TComboBoxEx2 *c = ListaCodigos(campo, itens, aba);
    botao(botaoNome, legenda, {c});
    fLeitores.insert(botaoNome, [c] { return QVariantList{CodigoDaLista(c)}; });
    return c;
  };
  // The origin has no button of its own: its code goes out with the ICMS one. It starts on the
  // first item, while the other lists start with no selection.
  g->addWidget(new QLabel(QStringLiteral("Origem"), aba), linha, 0);
  TComboBoxEx2 *origem = ListaCodigos(entrada ? QStringLiteral("cbOrigemEntrada") : QStringLiteral("cbOrigemSaída"),
                                      TCst::Origem(), aba, 0);
  g->addWidget(origem, linha++, 1, 1, 3);
  TComboBoxEx2 *icms = ListaCodigos(QStringLiteral("cbCstIcms") + lado, TCst::Icms(), aba);
  const QString bIcms = QStringLiteral("btnCstIcms") + lado;
  botao(bIcms, Empresa().CRT == 3 ? QStringLiteral("CST ICMS") : QStringLiteral("CSOSN"), {icms});
  // One value is made from two lists, with CodigoIcms combining them according to the company's
  // CRT. The CRT is read again at the click, whereas the caption was fixed when the tab was built.
  fLeitores.insert(bIcms, [origem, icms] {
    return QVariantList{CodigoIcms(Empresa().CRT, CodigoDaLista(origem), CodigoDaLista(icms))};
  });
  numero(QStringLiteral("btnReducao") + lado, QStringLiteral("edtReducao") + lado, QStringLiteral("% Redução"));
  numero(QStringLiteral("btnIcms") + lado, QStringLiteral("edtIcms") + lado, QStringLiteral("% ICMS"));
  numero(QStringLiteral("btnReducaoSt") + lado, QStringLiteral("edtReducaoSt") + lado, QStringLiteral("% Redução ST"));
  numero(QStringLiteral("btnAgregacaoSt") + lado, QStringLiteral("edtAgregacaoSt") + lado, QStringLiteral("% Agregação ST"));
  numero(QStringLiteral("btnIcmsSt") + lado, QStringLiteral("edtIcmsSt") + lado, QStringLiteral("% ICMS ST"));
  if (entrada) {
    lista(QStringLiteral("btnCstPisEntrada"), QStringLiteral("cbCstPisEntrada"), QStringLiteral("CST PIS"), TCst::PisCofinsEntrada());
    numero(QStringLiteral("btnPisEntrada"), QStringLiteral("edtPisEntrada"), QStringLiteral("% PIS"));
    lista(QStringLiteral("btnNAtContribuicaoEstPIS"), QStringLiteral("cbNatContribuicaoEstPIS"),
          QStringLiteral("Nat. Contribuição PIS"), TCst::CodContribuicao());
    lista(QStringLiteral("btnCstCofinsEntrada"), QStringLiteral("cbCstCofinsEntrada"), QStringLiteral("CST COFINS"),
          TCst::PisCofinsEntrada());
    numero(QStringLiteral("btnCofinsEntrada"), QStringLiteral("edtCofinsEntrada"), QStringLiteral("% COFINS"));
    lista(QStringLiteral("btnNatContribuicaoCOFINS"), QStringLiteral("cbNatContribuicaoEstCOFINS"),
          QStringLiteral("Nat. Contribuição COFINS"), TCst::CodContribuicao());
    lista(QStringLiteral("btnCstIpiEntrada"), QStringLiteral("cbCstIpiEntrada"), QStringLiteral("CST IPI"), TCst::IpiEntrada());
    numero(QStringLiteral("btnIpiEntrada"), QStringLiteral("edtCstIpiEntrada"), QStringLiteral("% IPI"));
  } else {
    numero(QStringLiteral("btnSN"), QStringLiteral("EdtSN"), QStringLiteral("Simples Nacional"));
    lista(QStringLiteral("btnCstPis"), QStringLiteral("cbCstPisSaida"), QStringLiteral("CST PIS"), TCst::PisCofinsSaida());
    numero(QStringLiteral("btnPisSaida"), QStringLiteral("edtPisSaida"), QStringLiteral("% PIS"));
    // The PIS code and rate lines were added just above, and the COFINS ones are added inside the
    // second pass. That keeps the rows grouped by tax: the four PIS lines first, then the four
    // COFINS lines.
    for (const bool pis : {true, false}) {
      const QString t = pis ? QStringLiteral("PIS") : QStringLiteral("COFINS");
      QLineEdit *cod = CampoLeitura(QStringLiteral("edtCodFiscal") + t, aba);
      QLineEdit *nat = CampoLeitura(QStringLiteral("edtNatReceita") + t, aba);
      auto *b = new QPushButton(QStringLiteral(". . ."), aba);
      b->setObjectName(QStringLiteral("btn") + t);
      // The picker button is btnPIS or btnCOFINS, distinct from the "Aplicar" button in bRec. The
      // flag is copied so that each button keeps its own tax after the loop.
      connect(b, &QPushButton::clicked, this, [this, pis] { Rodar([this, pis] { EscolherNatureza(pis); }); });
      if (!pis) {
        lista(QStringLiteral("btnCstCofinsSaida"), QStringLiteral("cbCstCofinsSaida"), QStringLiteral("CST COFINS"),
              TCst::PisCofinsSaida());
        numero(QStringLiteral("btnCofinsSaida"), QStringLiteral("edtCofinsSaida"), QStringLiteral("% COFINS"));
      }
      const QString bRec = pis ? QStringLiteral("btnPisRecSaida") : QStringLiteral("btnCofinsRecSaida");
      botao(bRec, QStringLiteral("Nat. Receita ") + t, {cod, nat, b});
      // This reader returns two values, fiscal code first and revenue nature second, so the order
      // matters to whoever consumes the list.
      fLeitores.insert(bRec, [cod, nat] { return QVariantList{cod->text(), nat->text()}; });
      lista(pis ? QStringLiteral("btnNatCreditoEstPIS") : QStringLiteral("btnNatCreditoEstCOFINS"),
            QStringLiteral("cbNatCreditoEst") + t, QStringLiteral("Nat. Crédito ") + t, TCst::TipoCredito());
    }
    lista(QStringLiteral("btnCstIpiSaida"), QStringLiteral("cbCstIpiSaida"), QStringLiteral("CST IPI"), TCst::IpiSaida());
    numero(QStringLiteral("btnIpiSaida"), QStringLiteral("edtIpiSaida"), QStringLiteral("% IPI"));
    TEditEx *ex = CampoNumerico(QStringLiteral("edtExIpi"), aba);
    ex->setMaxLength(2);
    botao(QStringLiteral("btnExIpi"), QStringLiteral("Ex. IPI"), {ex});
    // The value goes out as a whole number: an empty box gives "0" and "07" gives "7". Text that
    // cannot be parsed throws here, before anything is applied.
    fLeitores.insert(QStringLiteral("btnExIpi"), [ex] { return QVariantList{NumeroInteiro(ex)}; });
    QLineEdit *cfop = CampoLeitura(QStringLiteral("edtCFOP"), aba);
    auto *bCfop = new QPushButton(QStringLiteral(". . ."), aba);
    bCfop->setObjectName(QStringLiteral("btnCfop"));
    connect(bCfop, &QPushButton::clicked, this, [this] { Rodar([this] { EscolherCfop(); }); });
    botao(QStringLiteral("btnCFOPSaida"), QStringLiteral("CFOP"), {cfop, bCfop});
    fLeitores.insert(QStringLiteral("btnCFOPSaida"), [cfop] {
      // An empty box stays an empty string here; NumeroInteiro alone would turn it into "0", a
      // code that nobody chose.
      return QVariantList{cfop->text().trimmed().isEmpty() ? QString() : NumeroInteiro(cfop)};
    });
  }
  g->setRowStretch(linha, 1);
  return aba;
}

// Common boundary for the screen's actions: an exception derived from std::exception is logged and
// shown, and does not travel on into Qt's event loop. The action has unwound by then, so its scope
// guards have already restored the cursor and the enabled state when the message opens.
void TfrmGerencialProdutos::Rodar(const std::function<void()> &acao)
{
  try {
    acao();
  } catch (const std::exception &e) {
    const QString texto = ExceptionMessage(e);
    GravarLogErro(texto);
    MensagemDoLog(texto, windowTitle(), MB_ICONERROR);
  }
}

QVariantList TfrmGerencialProdutos::Valores(const QString &botao) const
{
  const auto leitor = fLeitores.constFind(botao);
  // Reached when a button has no registered reader, for example after its name was changed in one
  // place only. Failing here keeps an unknown name from reaching fGerencial.
  if (leitor == fLeitores.cend())
    throw EParamError(QStringLiteral("Ação desconhecida: ") + botao);
  return (*leitor)();
}

void TfrmGerencialProdutos::Aplicar(const QString &botao)
{
  // Read before the cursor changes, so a value that cannot be converted is reported without the
  // screen having entered the waiting state.
  const QVariantList valores = Valores(botao);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The guard restores the cursor on the error path as well, where a plain call after Aplicar
  // would be skipped.
  const auto fim = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
  fGerencial.Aplicar(botao, valores);
}

void TfrmGerencialProdutos::CarregarMedias()
{
  const QList<Currency> medias = fGerencial.Medias();
  // Same order as the list returned by Medias; the index is the only link between an average and
  // its box.
  static const char *const campos[pcQuantidade] = {"edtDescontoCompra", "edtFrete",          "edtSeguro",
                                                   "edtOutrasDespesas", "edtIPI",            "edtAgregacao",
                                                   "edtImpostosCompra", "edtCustoEmpresa",   "edtMargemLucro",
                                                   "edtComissao",       "edtImpostosVenda"};
  // ToFixed writes a point, and the boxes accept digits and commas, so 12.5 is shown as "12,50".
  // If the list is shorter than the table, value(i) supplies a default Currency and does not read
  // past the end.
  for (int i = 0; i < pcQuantidade; ++i)
    Controle<QLineEdit>(QLatin1String(campos[i]))->setText(medias.value(i).ToFixed(2).replace(u'.', u','));
}

void TfrmGerencialProdutos::AplicarHabilitacao()
{
  // When the taxes are to come from the product record, the matching percentage is locked. This
  // must precede the loop, which looks at the enabled state of these two check boxes.
  Controle<QCheckBox>(QStringLiteral("cbImpostosCompra"))->setEnabled(!cbObterImpCompra->isChecked());
  Controle<QCheckBox>(QStringLiteral("cbImpostosVenda"))->setEnabled(!cbObterImpVenda->isChecked());
  // Each percentage box follows its check box through the shared name ending: for cbFrete, mid(2)
  // gives "Frete" and the box is edtFrete. It is enabled only if the check box is both ticked and
  // enabled, so a ticked cbImpostosCompra that has been locked still locks edtImpostosCompra. The
  // two option boxes are left out because they have no percentage.
  for (QCheckBox *cb : findChildren<QCheckBox *>()) {
    if (!cb->objectName().startsWith(QStringLiteral("cb")) || cb == cbObterImpCompra || cb == cbObterImpVenda)
      continue;
    if (auto *e = Controle<QLineEdit>(QStringLiteral("edt") + cb->objectName().mid(2)))
      e->setEnabled(cb->isChecked() && cb->isEnabled());
  }
}

void TfrmGerencialProdutos::btnCalcularClick()
{
  static const char *const nomes[pcQuantidade] = {"DescontoCompra", "Frete",        "Seguro",      "OutrasDespesas",
                                                  "IPI",            "Agregacao",    "ImpostosCompra", "CustoEmpresa",
                                                  "MargemLucro",    "Comissao",     "ImpostosVenda"};
  TRecalculo r;
  for (int i = 0; i < pcQuantidade; ++i) {
    // An unticked component is skipped, leaving percentuais[i] as TRecalculo initialises it. The
    // tick alone decides, not the enabled state, so a locked but ticked tax percentage is passed
    // on together with the option that locked it.
    if (!Controle<QCheckBox>(QStringLiteral("cb") + QLatin1String(nomes[i]))->isChecked())
      continue;
    const QString texto = Controle<QLineEdit>(QStringLiteral("edt") + QLatin1String(nomes[i]))->text();
    Currency v;
    // An empty box counts as 0, while text such as "1,2,3" that fails to parse stops the whole
    // calculation. All percentages are read before Recalcular is called, so one bad entry means
    // that no product is touched.
    if (!Currency::TryParse(texto.trimmed().isEmpty() ? QStringLiteral("0") : texto, v))
      throw EConvertError(QStringLiteral("'") + texto + QStringLiteral("' não é um valor válido."));
    r.percentuais[i] = v;
  }
  // The position is the action: 0 adds to the products' percentages and 1 replaces them. With
  // nothing selected, -1 is passed on.
  r.acao = cbAcao->currentIndex();
  r.obterImpCompra = cbObterImpCompra->isChecked();
  r.obterImpVenda = cbObterImpVenda->isChecked();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // No second run starts while one is going on.
  setEnabled(false);
  // Runs on success and on an exception alike; without it a failed calculation would leave the
  // dialog disabled under a wait cursor.
  const auto fim = qScopeGuard([this] {
    setEnabled(true);
    QApplication::restoreOverrideCursor();
  });
  // The callback lets Qt handle pending events, such as repaints, during the calculation. This is
  // why the dialog has to be disabled first: a click processed here could otherwise enter this
  // method again.
  fGerencial.Recalcular(r, *TDM1::Instancia()->zqProdutos, [] { QCoreApplication::processEvents(); });
}

void TfrmGerencialProdutos::EscolherFornecedor(qint64 id, const QString &razaoSocial)
{
  // Changes the supplier that later operations work with and shows it as "[12] Name". The
  // percentages on the calculation tab are not reloaded, which happens on a change of group.
  fGerencial.SetFornecedor(id);
  edtNome->setText(u'[' + QString::number(id) + QStringLiteral("] ") + razaoSocial);
}

void TfrmGerencialProdutos::btnClentesClick()
{
  const auto c = uListasProduto::Escolher(this, fConexao, QStringLiteral("Lista auxiliar de Fornecedores"),
      {QStringLiteral("SELECT * FROM (SELECT 0 AS ID, '' AS Tipo, 'Todos' AS `Razão Social`, '' AS `Nome Fantasia`, "
                      "'' AS `CPF / CNPJ`, '' AS `RG / IE`, '' AS UF, '' AS Cidade, '' AS `Cod. Cidade`, '' AS Bairro, "
                      "'' AS Logradouro, '' AS `Número`, '' AS Complemento, '' AS cep, '' AS Telefone, '' AS `e-mail`, "
                      "'' AS codPais UNION ALL SELECT p.idPessoa, p.tipo, p.razaoSocial, p.nomeFantasia, p.cpfCnpj, p.rgIe, "
                      "c.uf, c.cidade, p.codCidade, p.bairro, p.logradouro, p.numero, p.complemento, p.cep, p.tel, p.email, "
                      "c.codPais FROM pessoas p LEFT JOIN cidades c ON c.codCidade = p.codCidade WHERE p.tpFornecedor = 'S') f"),
       QStringLiteral("WHERE (f.ID LIKE '%%' OR f.Tipo LIKE '%%' OR f.`Razão Social` LIKE '%%' OR f.`Nome Fantasia` LIKE '%%' "
                      "OR f.`CPF / CNPJ` LIKE '%%' OR f.`RG / IE` LIKE '%%' OR f.UF LIKE '%%' OR f.Cidade LIKE '%%' "
                      "OR f.`Cod. Cidade` LIKE '%%' OR f.Bairro LIKE '%%' OR f.Logradouro LIKE '%%' OR f.`Número` LIKE '%%' "
                      "OR f.Complemento LIKE '%%' OR f.cep LIKE '%%' OR f.Telefone LIKE '%%' OR f.`e-mail` LIKE '%%')"),
       QStringLiteral("ORDER BY f.ID")},
      1);
  // An empty result means that nothing was picked, and the current supplier stays. The column
  // names read here must match the aliases in the query.
  if (c)
    EscolherFornecedor(c->value(QStringLiteral("ID")).toLongLong(), c->value(QStringLiteral("Razão Social")).toString());
}

void TfrmGerencialProdutos::EscolherNcm()
{
  // Offers just the codes marked as in force (vigente = 'S'). The choice fills the box; the
  // products change when btnNcm is clicked.
  const auto n = uListasProduto::Escolher(this, fConexao, QStringLiteral("Lista auxiliar de NCM"),
      {QStringLiteral("SELECT codNcm AS NCM, descricao AS `Descrição`, pInternacional AS `% Imp. Internacional`, pNacional AS "
                      "`% Imp. Nacional`, pEstadual AS `% Imp. Estadual`, pMunicipal AS `% Imp. Municipal`"),
       QStringLiteral("FROM ncm"), QStringLiteral("WHERE vigente = 'S' AND (codncm LIKE '%%' OR descricao LIKE '%%')"),
       QStringLiteral("ORDER BY codNcm")},
      2);
  if (n)
    Controle<QLineEdit>(QStringLiteral("edtNcm"))->setText(n->value(QStringLiteral("NCM")).toString());
}

void TfrmGerencialProdutos::EscolherCest()
{
  // The CEST list is looked up for an NCM, taken from the box on this screen and not from the
  // products. If the box is empty, the user is told so and the focus goes to the NCM line.
  const QString ncm = Controle<QLineEdit>(QStringLiteral("edtNcm"))->text().trimmed();
  if (ncm.isEmpty()) {
    Mensagem(QStringLiteral("Selecione o NCM referência para o CEST."), windowTitle(), MB_ICONINFORMATION);
    Controle<QWidget>(QStringLiteral("btnNcm"))->setFocus();
    return;
  }
  const auto c = uListasProduto::EscolherCest(this, fConexao, ncm);
  if (c)
    Controle<QLineEdit>(QStringLiteral("edtCest"))->setText(c->value(QStringLiteral("CEST")).toString());
}

void TfrmGerencialProdutos::EscolherCfop()
{
  const auto c = uListasProduto::EscolherCfopSaida(this, fConexao);
  // The box changes only when a row was picked, so closing the list keeps the earlier CFOP.
  if (c)
    Controle<QLineEdit>(QStringLiteral("edtCFOP"))->setText(c->value(QStringLiteral("CFOP")).toString());
}

void TfrmGerencialProdutos::EscolherNatureza(bool pis)
{
  // The list depends on the CST selected for the same tax on this tab. With no CST selected an
  // empty code is passed.
  const QString cst = CodigoDaLista(Controle<TComboBoxEx2>(pis ? QStringLiteral("cbCstPisSaida") : QStringLiteral("cbCstCofinsSaida")));
  const auto c = uListasProduto::EscolherNaturezaReceita(this, fConexao, cst);
  if (!c)
    return;
  // The suffix is the one used when AbaImpostos named the boxes, so PIS fills edtCodFiscalPIS and
  // edtNatReceitaPIS. Both are written from the same row, which keeps the pair consistent for the
  // reader that sends them together.
  const QString t = pis ? QStringLiteral("PIS") : QStringLiteral("COFINS");
  Controle<QLineEdit>(QStringLiteral("edtCodFiscal") + t)->setText(c->value(QStringLiteral("Cód. Fiscal")).toString());
  Controle<QLineEdit>(QStringLiteral("edtNatReceita") + t)->setText(c->value(QStringLiteral("Cód. Natureza da Receita")).toString());
}
