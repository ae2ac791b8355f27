/*
 * Lets the operator revise the cost and price make-up of each product of a purchase entry and save
 * them together. Abrir reads the items into fItens, and the boxes below the grid show the item at
 * fAtual. Carregar copies that item into the boxes and Preparar copies them back, so Preparar has
 * to run before fAtual changes or the values are used. Calcular works on one item through
 * TFormacaoPreco, forward from the costs or backward from the sale price. Nothing reaches the
 * database until BtnOkClick calls GravarPrecos. fCarregando marks changes made by the code, so the
 * signals they raise are ignored.
 */
#include "stock/screens/UfrmManutencaoPreco.h"

#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/Numeros.h"
#include "foundation/DM1.h"
#include "platform/db/DataSet.h"
#include "platform/ui/MDI.h"
#include "stock/CadastroProduto.h"
#include "stock/screens/UfrmManutencaoSimilares.h"
#include "stock/screens/UfrmManutencaoTabelas.h"

#include <QCheckBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace uManutencaoPreco;

namespace {

const QString kTituloManutencao = QStringLiteral("Manutenção de Preços");

// The values are the grid's column numbers, so their order has to match the header labels set in
// the constructor, and the table's 8 columns have to cover them all.
enum ColunaManutencao
{
  colMpPrecos,
  colMpSimilares,
  colMpId,
  colMpNome,
  colMpAquisicao,
  colMpMargem,
  colMpVenda,
  colMpUltimaCompra
};

// Valor3 gives plain text for the boxes, which Preparar reads back as numbers. Dinheiro3 adds the
// currency sign and serves only the grid cells, which are never parsed.
QString Valor3(Currency v) { return FormatarValor(v, ffFixed, 3); }
QString Dinheiro3(Currency v) { return QStringLiteral("R$ ") + FormatarValor(v, ffNumber, 3); }

// The product row TFormacaoPreco works on: the item's product with the entry's price as its
// purchase price and the invoice's rates as the sale rates.
const char *const kCamposFormacao[] = {"valCompra", "pDescontoComp", "pFrete", "pSeguro", "pOutrDesp", "pIPIEnt", "pAgregacao",
                                       "pImpCompra", "valAquisicao", "pCusto", "pLucro", "pComissao", "pImpVenda", "valVenda",
                                       "pSN", "pICMS", "pIPI", "pCOFINS", "pPIS", "pICMSEnt", "pCOFINSEnt", "pPISEnt", "custo"};

} // namespace

TfrmManutencaoPreco::TfrmManutencaoPreco(QWidget *parent) : TTelaSairSemSalvar(parent)
{
  setObjectName(QStringLiteral("TfrmManutencaoPreco"));
  setWindowTitle(kTituloManutencao);
  auto *layout = new QVBoxLayout(this);
  cxGrid1 = new QTableWidget(0, 8, this);
  cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
  cxGrid1->setHorizontalHeaderLabels({QStringLiteral("Preços"), QStringLiteral("Similares"), QStringLiteral("ID"),
                                      QStringLiteral("Nome"), QStringLiteral("Valor de Aquisição"), QStringLiteral("Margem de Lucro"),
                                      QStringLiteral("Valor de Venda"), QStringLiteral("Valor da Última Compra")});
  cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  cxGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  cxGrid1->horizontalHeader()->setSectionResizeMode(colMpNome, QHeaderView::Stretch);
  layout->addWidget(cxGrid1, 1);

  auto *baixo = new QHBoxLayout;
  auto *painel = new QGridLayout;
  painel->addWidget(new QLabel(QStringLiteral("Cálculo do Preço de Venda"), this), 0, 0, 1, 3);
  // Makes one right-aligned box. Editable ones accept 0 to 9999999,999 with three decimals in the
  // Brazilian format and no exponent; the others are read-only and show results.
  auto caixa = [this](const char *nome, bool editavel) {
    auto *e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(!editavel);
    e->setAlignment(Qt::AlignRight);
    if (editavel) {
      auto *v = new QDoubleValidator(0, 9999999.999, 3, e);
      v->setNotation(QDoubleValidator::StandardNotation);
      v->setLocale(LocaleBR());
      e->setValidator(v);
    }
    return e;
  };
  int linha = 1;
  // Adds one line to the calculation panel, starting at row 1 because the title takes row 0. A
  // null box leaves its cell empty: the purchase price has no result next to it, and the real
  // profit has no input.
  auto passo = [&](const QString &rotulo, QLineEdit *editavel, QLineEdit *valor) {
    painel->addWidget(new QLabel(rotulo, this), linha, 0);
    if (editavel)
      painel->addWidget(editavel, linha, 1);
    if (valor)
      painel->addWidget(valor, linha, 2);
    ++linha;
  };
  edtValCompra = caixa("edtValCompra", true);
  // The purchase price is read as typed: a text that is no amount stops the calculation.
  edtValCompra->setValidator(nullptr);
  edtDesconto = caixa("edtDesconto", true);
  edtDescontoVal = caixa("edtDescontoVal", false);
  edtFrete = caixa("edtFrete", true);
  edtFreteVal = caixa("edtFreteVal", false);
  edtSeguro = caixa("edtSeguro", true);
  edtSeguroVal = caixa("edtSeguroVal", false);
  edtOutrasDesp = caixa("edtOutrasDesp", true);
  edtOutrasDespVal = caixa("edtOutrasDespVal", false);
  edtIPI = caixa("edtIPI", true);
  edtIPIVal = caixa("edtIPIVal", false);
  edtAgregacao = caixa("edtAgregacao", true);
  edtAgregacaoVal = caixa("edtAgregacaoVal", false);
  edtImpCompra = caixa("edtImpCompra", true);
  edtImpCompraVal = caixa("edtImpCompraVal", false);
  edtValAquisicao = caixa("edtValAquisicao", true);
  edtCusto = caixa("edtCusto", true);
  edtCustoVal = caixa("edtCustoVal", false);
  edtLucro = caixa("edtLucro", true);
  edtLucroVal = caixa("edtLucroVal", false);
  edtComissao = caixa("edtComissao", true);
  edtComissaoVal = caixa("edtComissaoVal", false);
  edtImpVenda = caixa("edtImpVenda", true);
  edtImpVendaVal = caixa("edtImpVendaVal", false);
  edtValVenda = caixa("edtValVenda", true);
  edtLucroReal = caixa("edtLucroReal", false);
  passo(QStringLiteral("Val. Compra"), edtValCompra, nullptr);
  passo(QStringLiteral("- Desc. Compra"), edtDesconto, edtDescontoVal);
  passo(QStringLiteral("+ Frete"), edtFrete, edtFreteVal);
  passo(QStringLiteral("+ Seguro"), edtSeguro, edtSeguroVal);
  passo(QStringLiteral("+ Outras Despesas"), edtOutrasDesp, edtOutrasDespVal);
  passo(QStringLiteral("+ IPI"), edtIPI, edtIPIVal);
  passo(QStringLiteral("+ Agregação"), edtAgregacao, edtAgregacaoVal);
  passo(QStringLiteral("+ Imposto Compra"), edtImpCompra, edtImpCompraVal);
  passo(QStringLiteral("= Valor Aquisição"), edtValAquisicao, nullptr);
  passo(QStringLiteral("+ Custo Empresa"), edtCusto, edtCustoVal);
  passo(QStringLiteral("+ Margem de Lucro"), edtLucro, edtLucroVal);
  passo(QStringLiteral("+ Comissão"), edtComissao, edtComissaoVal);
  passo(QStringLiteral("+ Impostos Venda*"), edtImpVenda, edtImpVendaVal);
  passo(QStringLiteral("= Valor de Venda"), edtValVenda, nullptr);
  passo(QStringLiteral("Lucro Real**"), nullptr, edtLucroReal);
  baixo->addLayout(painel);

  auto *lado = new QVBoxLayout;
  auto *nota = new QPlainTextEdit(this);
  nota->setObjectName(QStringLiteral("Memo1"));
  nota->setReadOnly(true);
  nota->setPlainText(QStringLiteral("* O imposto de venda é calculado sobre o valor de venda\nde forma inversa\n"
                                    "** O lucro real é igual ao valor de venda menos os\nimpostos\nde venda"));
  lado->addWidget(nota);
  cbObterImpCompra = new QCheckBox(QStringLiteral("Obter impostos de compra a partir do cadastro"), this);
  cbObterImpCompra->setObjectName(QStringLiteral("cbObterImpCompra"));
  cbObterImpVenda = new QCheckBox(QStringLiteral("Obter impostos de venda a partir do cadastro"), this);
  cbObterImpVenda->setObjectName(QStringLiteral("cbObterImpVenda"));
  lado->addWidget(cbObterImpCompra);
  lado->addWidget(cbObterImpVenda);
  btnCalcular = new QPushButton(QStringLiteral("Calcular"), this);
  btnCalcular->setObjectName(QStringLiteral("btnCalcular"));
  lado->addWidget(btnCalcular);
  lado->addStretch(1);
  lado->addLayout(Botoes(QStringLiteral("Cancelar")));
  baixo->addLayout(lado, 1);
  layout->addLayout(baixo);

  // The list of similar products belongs to the data module when that exists; otherwise the screen
  // makes its own with the same four fields. SimilaresClick appends to it and BtnOkClick reads its
  // marks, so it has to be open from here until FormClose.
  if (TDM1 *dm = TDM1::Instancia(); dm && dm->cdsManutencaoSimilares) {
    fSimilares = dm->cdsManutencaoSimilares;
  } else {
    fSimilares = new TDataSet(this);
    fSimilares->AddField(QStringLiteral("ID"), QMetaType::Int);
    fSimilares->AddField(QStringLiteral("descricao"), QMetaType::QString);
    fSimilares->AddField(QStringLiteral("Atualizar"), QMetaType::Bool);
    fSimilares->AddField(QStringLiteral("idSimilar"), QMetaType::Int);
  }
  fSimilares->Close();
  fSimilares->CreateDataSet();
  fSimilares->Open();

  // Only a move to another row matters; a change of column within the row keeps the same product.
  // While fCarregando is set, the move was made by the code and loading the row is already under
  // way.
  connect(cxGrid1, &QTableWidget::currentCellChanged, this, [this](int linha, int, int anterior, int) {
    if (!fCarregando && linha != anterior)
      Proteger([this, linha] { Selecionar(linha); });
  });
  connect(cxGrid1, &QTableWidget::cellClicked, this, [this](int linha, int coluna) {
    Proteger([this, linha, coluna] {
      // Any click on the grid clears the calculated amounts, which stay blank until the next
      // calculation. A click outside the first two columns then just moves the current cell to the
      // similars column of that row.
      LimparResultados();
      if (coluna == colMpPrecos)
        PrecosClick(linha);
      else if (coluna == colMpSimilares)
        SimilaresClick(linha);
      else
        cxGrid1->setCurrentCell(linha, colMpSimilares);
    });
  });
  connect(btnCalcular, &QPushButton::clicked, this, [this] { Proteger([this] { btnCalcularClick(); }); });
  connect(edtValVenda, &QLineEdit::editingFinished, this, [this] {
    // isModified is true only after the operator has typed, so passing through the box does not
    // recalculate. Carregar clears the flag at the end of a calculation, so when Enter and the
    // later loss of focus both raise this signal, the price is worked back only once.
    if (!fCarregando && edtValVenda->isModified())
      Proteger([this] { CalcularInverso(); });
  });
  // Opens on the entry that is current in the data module. Without an open, non-empty entry
  // dataset, the grid stays empty.
  if (TDM1 *dm = TDM1::Instancia(); dm && dm->zqMovimentacao && dm->zqMovimentacao->Active() && !dm->zqMovimentacao->IsEmpty())
    Abrir(dm->zqMovimentacao->FieldByName(QStringLiteral("idMovimentacao")).AsInteger());
}

// The order is a contract: Carregar and Preparar pair these 14 boxes by position with their own
// arrays. Index 8, for example, is edtValAquisicao here and valAquisicao in both. A box added or
// moved here has to be added or moved there too.
QList<QLineEdit *> TfrmManutencaoPreco::Editaveis() const
{
  return {edtValCompra, edtDesconto, edtFrete,  edtSeguro,  edtOutrasDesp, edtIPI,      edtAgregacao,
          edtImpCompra, edtValAquisicao, edtCusto, edtLucro, edtComissao,   edtImpVenda, edtValVenda};
}

// Calcular fills these 12 boxes by position from its array of results, so both have to keep the
// same order and length.
QList<QLineEdit *> TfrmManutencaoPreco::Resultados() const
{
  return {edtDescontoVal, edtFreteVal,  edtSeguroVal,   edtOutrasDespVal, edtIPIVal,      edtAgregacaoVal,
          edtImpCompraVal, edtCustoVal, edtLucroVal,    edtComissaoVal,   edtImpVendaVal, edtLucroReal};
}

// Replaces the items and fills the grid. fCarregando stays set meanwhile, because a row change
// reaching Selecionar would make Preparar store the boxes, still holding the previous entry's
// values, in one of the new items. With no items fAtual is -1, and Carregar then clears the boxes.
void TfrmManutencaoPreco::Abrir(qint64 idMovimentacao)
{
  TDM1 *dm = TDM1::Instancia();
  fItens = LerItens(dm ? dm->FDConnection() : TConnectionFactory::GetInstance(), idMovimentacao);
  fCarregando = true;
  cxGrid1->setRowCount(int(fItens.size()));
  for (int r = 0; r < fItens.size(); ++r) {
    // Cells are created only where missing, since rows kept from an earlier entry still have
    // theirs. MostrarLinha relies on this: it writes to the cells without testing for null.
    for (int c = 0; c < cxGrid1->columnCount(); ++c)
      if (!cxGrid1->item(r, c))
        cxGrid1->setItem(r, c, new QTableWidgetItem);
    cxGrid1->item(r, colMpPrecos)->setText(QStringLiteral("Preços"));
    cxGrid1->item(r, colMpSimilares)->setText(QStringLiteral("Similares"));
    MostrarLinha(r);
  }
  fAtual = fItens.isEmpty() ? -1 : 0;
  if (fAtual >= 0)
    cxGrid1->setCurrentCell(0, colMpId);
  fCarregando = false;
  Carregar();
}

// Copies one item into its grid row. The last column shows valUn, the same value the purchase
// price box edits, so a price typed there appears in that column after a calculation.
void TfrmManutencaoPreco::MostrarLinha(int linha)
{
  const TItemPreco &i = fItens.at(linha);
  cxGrid1->item(linha, colMpId)->setText(QString::number(i.idProduto));
  cxGrid1->item(linha, colMpNome)->setText(i.nome.toUpper());
  cxGrid1->item(linha, colMpAquisicao)->setText(Dinheiro3(i.produto.valAquisicao));
  cxGrid1->item(linha, colMpMargem)->setText(FormatarValor(i.produto.pLucro, ffFixed, 2) + QStringLiteral("%"));
  cxGrid1->item(linha, colMpVenda)->setText(Dinheiro3(i.produto.valVenda));
  cxGrid1->item(linha, colMpUltimaCompra)->setText(Dinheiro3(i.valUn));
}

// Makes another row the current item. The same row or one out of range is ignored, so PrecosClick
// and SimilaresClick can call it without checking whether the row changed.
void TfrmManutencaoPreco::Selecionar(int linha)
{
  if (linha == fAtual || linha < 0 || linha >= fItens.size())
    return;
  // What was typed on the row left stays with it.
  if (fAtual >= 0)
    Preparar();
  // Changed only after Preparar, which writes to the item at fAtual: the other way round, the old
  // row's values would land in the new item. If Preparar throws on a bad amount, fAtual still
  // points to the row being edited.
  fAtual = linha;
  fCarregando = true;
  // When the call does not come from a move in the grid, the grid is brought to the row.
  // fCarregando keeps that move from calling this method again.
  if (cxGrid1->currentRow() != linha)
    cxGrid1->setCurrentCell(linha, colMpId);
  fCarregando = false;
  Carregar();
}

// Shows the current item in the boxes and clears the results, which belong to an earlier
// calculation. The first box takes the entry's valUn, not the product's valCompra.
void TfrmManutencaoPreco::Carregar()
{
  fCarregando = true;
  LimparResultados();
  if (fAtual < 0) {
    for (QLineEdit *e : Editaveis())
      e->clear();
  } else {
    const TItemPreco &i = fItens.at(fAtual);
    const Currency valores[] = {i.valUn,          i.produto.pDescontoComp, i.produto.pFrete,       i.produto.pSeguro,
                                i.produto.pOutrDesp, i.produto.pIPIEnt,   i.produto.pAgregacao,   i.produto.pImpCompra,
                                i.produto.valAquisicao, i.produto.pCusto, i.produto.pLucro,       i.produto.pComissao,
                                i.produto.pImpVenda,  i.produto.valVenda};
    const QList<QLineEdit *> caixas = Editaveis();
    for (int c = 0; c < caixas.size(); ++c) {
      caixas[c]->setText(Valor3(valores[c]));
      caixas[c]->setModified(false);
    }
  }
  fCarregando = false;
}

void TfrmManutencaoPreco::LimparResultados()
{
  for (QLineEdit *e : Resultados())
    e->clear();
}

// Stores the boxes in the current item, in two passes. If the freight box holds a text LerValor
// rejects, the exception comes before the second pass and even the purchase price read earlier is
// not stored. A blank box is rewritten as zero and stored as zero.
void TfrmManutencaoPreco::Preparar()
{
  if (fAtual < 0)
    return;
  TItemPreco &i = fItens[fAtual];
  Currency *destino[] = {&i.valUn,           &i.produto.pDescontoComp, &i.produto.pFrete,     &i.produto.pSeguro,
                         &i.produto.pOutrDesp, &i.produto.pIPIEnt,     &i.produto.pAgregacao, &i.produto.pImpCompra,
                         &i.produto.valAquisicao, &i.produto.pCusto,   &i.produto.pLucro,     &i.produto.pComissao,
                         &i.produto.pImpVenda, &i.produto.valVenda};
  const QList<QLineEdit *> caixas = Editaveis();
  // Every box is read before anything changes: a bad one leaves the row as it was.
  Currency lidos[14];
  for (int c = 0; c < caixas.size(); ++c) {
    if (caixas[c]->text().trimmed().isEmpty()) {
      caixas[c]->setText(Valor3(Currency()));
      lidos[c] = Currency();
    } else {
      lidos[c] = LerValor(caixas[c]->text());
    }
  }
  for (int c = 0; c < caixas.size(); ++c)
    *destino[c] = lidos[c];
}

// Stores the boxes, puts the item in a one-row dataset in memory and lets TFormacaoPreco work on
// that row. With inverso the typed sale price is the starting point; without it the price comes
// from the costs. The outcome is copied to the item, the boxes and the grid row, but not to the
// database.
void TfrmManutencaoPreco::Calcular(bool inverso)
{
  if (fAtual < 0)
    return;
  Preparar();
  TItemPreco &i = fItens[fAtual];
  TDataSet linha;
  for (const char *c : kCamposFormacao)
    linha.AddField(QString::fromLatin1(c), QMetaType::Double);
  linha.CreateDataSet();
  linha.Open();
  linha.Append();
  // Paired by position with the 23 names of kCamposFormacao: valUn goes in as valCompra, the first
  // 14 follow the boxes, and the item's tax rates and cost close the list. A value out of place
  // would go into another field without any error.
  const Currency valores[] = {i.valUn,       i.produto.pDescontoComp, i.produto.pFrete,    i.produto.pSeguro, i.produto.pOutrDesp,
                              i.produto.pIPIEnt, i.produto.pAgregacao, i.produto.pImpCompra, i.produto.valAquisicao,
                              i.produto.pCusto,  i.produto.pLucro,     i.produto.pComissao,  i.produto.pImpVenda,
                              i.produto.valVenda, i.pSN, i.pICMS, i.pIPI, i.pCOFINS, i.pPIS, i.pICMSEnt, i.pCOFINSEnt,
                              i.pPISEnt, i.custo};
  for (int c = 0; c < int(std::size(kCamposFormacao)); ++c)
    uCadastroProduto::SetValor(linha, QString::fromLatin1(kCamposFormacao[c]), valores[c]);
  uCadastroProduto::TFormacaoPreco formacao(linha, cbObterImpCompra->isChecked(), cbObterImpVenda->isChecked());
  if (inverso)
    formacao.CalcularDoPreco();
  else
    formacao.Calcular();
  fCalc = formacao.Calculadora();
  fLucroReal = formacao.LucroReal();
  using uCadastroProduto::Valor;
  // Only these fields are taken back. The other percentages were already stored in the item by
  // Preparar, and valUn keeps the price as typed, while valCompra receives the one from the
  // calculated row.
  i.produto.pImpVenda = Valor(linha, QStringLiteral("pImpVenda"));
  i.produto.pImpCompra = Valor(linha, QStringLiteral("pImpCompra"));
  i.produto.valCompra = Valor(linha, QStringLiteral("valCompra"));
  i.produto.valAquisicao = Valor(linha, QStringLiteral("valAquisicao"));
  i.custo = Valor(linha, QStringLiteral("custo"));
  i.produto.valVenda = Valor(linha, QStringLiteral("valVenda"));
  i.produto.pLucro = Valor(linha, QStringLiteral("pLucro"));
  // Comes before the results are written, because it clears their boxes as part of loading the
  // item.
  Carregar();
  const Currency mostrados[] = {fCalc.DescontoVal(), fCalc.FreteVal(),   fCalc.SeguroVal(),   fCalc.OutrasDespVal(),
                                fCalc.IPIVal(),      fCalc.AgregacaoVal(), fCalc.ImpCompraVal(), fCalc.CustoVal(),
                                fCalc.LucroVal(),    fCalc.ComissaoVal(), fCalc.ImpVendaVal(), fLucroReal};
  const QList<QLineEdit *> caixas = Resultados();
  for (int c = 0; c < caixas.size(); ++c)
    caixas[c]->setText(Valor3(mostrados[c]));
  MostrarLinha(fAtual);
}

void TfrmManutencaoPreco::btnCalcularClick() { Calcular(false); }

void TfrmManutencaoPreco::CalcularInverso() { Calcular(true); }

// Opens the price tables of the clicked product, after making its row current so that typed values
// are kept. A product without a price table gets a message and no screen.
void TfrmManutencaoPreco::PrecosClick(int linha)
{
  if (linha < 0 || linha >= fItens.size())
    return;
  Selecionar(linha);
  const qint64 produto = fItens.at(linha).idProduto;
  TDM1 *dm = TDM1::Instancia();
  if (!TemTabelaPreco(dm ? dm->FDConnection() : TConnectionFactory::GetInstance(), produto)) {
    Mensagem(QStringLiteral("Este produto não possui tabela de preços."), kTituloManutencao, MB_ICONERROR);
    return;
  }
  if (!MDI())
    return;
  // A price-table screen already open keeps its own product and edits.
  const bool aberta = MDI()->FindForm<TfrmManutencaoTabelas>();
  if (auto *t = qobject_cast<TfrmManutencaoTabelas *>(MDI()->CriaForm<TfrmManutencaoTabelas>()); t && !aberta)
    t->Abrir(produto);
}

// Adds the similars of the clicked product to fSimilares and opens the screen where they are
// marked. The list grows over several products, so marks made for one remain when another is
// opened. An idSimilar of 0 means the product has none.
void TfrmManutencaoPreco::SimilaresClick(int linha)
{
  if (linha < 0 || linha >= fItens.size())
    return;
  Selecionar(linha);
  const TItemPreco &i = fItens.at(linha);
  if (i.idSimilar == 0) {
    Mensagem(QStringLiteral("Este produto não possui similares."), kTituloManutencao, MB_ICONERROR);
    return;
  }
  TDM1 *dm = TDM1::Instancia();
  for (const TSimilar &s : uManutencaoPreco::Similares(dm ? dm->FDConnection() : TConnectionFactory::GetInstance(), i.idSimilar,
                                                       i.idProduto)) {
    // A product already listed is skipped, which preserves its mark: if the operator unticked it,
    // clicking the same row again does not tick it back. New ones start ticked.
    if (fSimilares->Locate(QStringLiteral("ID"), s.id))
      continue;
    fSimilares->Append();
    fSimilares->FieldByName(QStringLiteral("ID")).SetValue(s.id);
    fSimilares->FieldByName(QStringLiteral("descricao")).SetValue(s.descricao);
    fSimilares->FieldByName(QStringLiteral("Atualizar")).SetAsBoolean(true);
    fSimilares->FieldByName(QStringLiteral("idSimilar")).SetValue(i.idSimilar);
    fSimilares->Post();
  }
  if (!MDI())
    return;
  if (auto *t = qobject_cast<TfrmManutencaoSimilares *>(MDI()->CriaForm<TfrmManutencaoSimilares>()))
    t->Abrir(fSimilares, i.idSimilar);
}

// Saves the items in one call after confirmation. Preparar runs first, so values typed in the
// current row are saved even if they were not calculated. If GravarPrecos throws, close is not
// reached and the screen stays open with the edits.
void TfrmManutencaoPreco::BtnOkClick()
{
  Preparar();
  if (fItens.isEmpty()) {
    Mensagem(QStringLiteral("Não existe nenhum registro para ser calculado."), kTituloManutencao, MB_ICONERROR);
    return;
  }
  if (Mensagem(QStringLiteral("Deseja gravar as alterações dos registros?"), kTituloManutencao, MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  QSet<qint64> excluidos;
  // Record numbers start at 1. Only the unticked similars are collected: with 7 ticked and 8
  // unticked, the set is {8}. Similars that were never opened in SimilaresClick are not in the
  // list, so they are not in this set either.
  for (int r = 1; r <= fSimilares->RecordCount(); ++r) {
    fSimilares->SetRecNo(r);
    if (!fSimilares->FieldByName(QStringLiteral("Atualizar")).AsBoolean())
      excluidos.insert(fSimilares->FieldByName(QStringLiteral("ID")).AsInteger());
  }
  TDM1 *dm = TDM1::Instancia();
  GravarPrecos(dm ? dm->FDConnection() : TConnectionFactory::GetInstance(), fItens, excluidos);
  close();
}

// Rereads the entry's items if that dataset is open, so it shows what was saved, and then closes
// what this screen shared. fSimilares is closed last, after the screen that writes to it.
void TfrmManutencaoPreco::FormClose()
{
  if (TDM1 *dm = TDM1::Instancia(); dm && dm->zqItens && dm->zqItens->Active())
    dm->zqItens->Refresh();
  // The marks' screen writes into this screen's list.
  if (MDI())
    if (QWidget *similares = MDI()->FindForm(QStringLiteral("TfrmManutencaoSimilares")))
      similares->close();
  fSimilares->Close();
}
