/*
 * Prints the computed stock of each selected product with its price and value, totalled by product
 * group and overall. The constructor builds the filter form, stores the start of the select list
 * and has MontarRelatorio set up the bands and their hooks. BtnPrintClick completes the statement
 * from the chosen filters, binds the values and calls the base class to print. While printing, the
 * detail band adds to fTotalGrupo and fTotalGeral, which the group footer and the summary then
 * show. These totals are therefore only meaningful in band order, after the reset at the start of
 * each run.
 */
#include "reports/screens/UrptEstoque.h"

#include "core/Currency.h"
#include "core/Numeros.h"
#include "reports/ListasRelatorio.h"
#include "platform/ui/UiAux.h"
#include "reports/EstoqueCalculado.h"
#include "reports/screens/EscolhaMarca.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Height of one text row, shared by the bands, so the two-row group header is twice this value.
constexpr double kLinhaPosicao = 5;

} // namespace

TrptEstoque::TrptEstoque(QWidget *pai) : TrptFiltrado(pai)
{
  setWindowTitle(QStringLiteral("Posição do Estoque"));
  setProperty("TopicoAjuda", 90);
  BtnCancel->setText(QStringLiteral("Sair"));
  PanelForm->resize(460, 300);
  const QSqlDatabase con = zqMestre.Connection();
  auto *g = new QGridLayout;
  ComboGrupo = new TComboBoxEx2(PanelForm);
  ComboGrupo->setObjectName(QStringLiteral("ComboGrupo"));
  cbEstoque = new TComboBoxEx2(PanelForm);
  cbEstoque->setObjectName(QStringLiteral("cbEstoque"));
  cbEstoque->SetItems(ListaRelatorio(con, QStringLiteral("SELECT idEstoque, descricao FROM estoque WHERE status = 'A' ORDER BY idEstoque"),
                                          QStringLiteral("idEstoque"), QStringLiteral("descricao"), QStringLiteral("Todos")));
  cbEstoque->SetItemIndex(0);
  cbTabelaPrecos = new TComboBoxEx2(PanelForm);
  cbTabelaPrecos->setObjectName(QStringLiteral("cbTabelaPrecos"));
  cbTabelaPrecos->SetItems(ListaRelatorio(con, QStringLiteral("SELECT idTabelaPreco, nome FROM tabela_precos ORDER BY idTabelaPreco"),
                                               QStringLiteral("idTabelaPreco"), QStringLiteral("nome"), QStringLiteral("Padrão")));
  cbTabelaPrecos->SetItemIndex(0);
  rgStatus = SituacaoProdutos();
  edtMarca = new QLineEdit(QStringLiteral("TODOS"), PanelForm);
  edtMarca->setObjectName(QStringLiteral("edtMarca"));
  edtMarca->setReadOnly(true);
  btnMarca = new QPushButton(QStringLiteral(". . ."), PanelForm);
  btnMarca->setObjectName(QStringLiteral("btnMarca"));
  cbExibirValores = new QCheckBox(QStringLiteral("Exibir valores"), PanelForm);
  cbExibirValores->setObjectName(QStringLiteral("cbExibirValores"));
  cbExibirValores->setChecked(true);
  g->addWidget(new QLabel(QStringLiteral("Grupo de Produtos"), PanelForm), 0, 0);
  g->addWidget(ComboGrupo, 0, 1, 1, 2);
  g->addWidget(new QLabel(QStringLiteral("Estoque"), PanelForm), 1, 0);
  g->addWidget(cbEstoque, 1, 1, 1, 2);
  g->addWidget(new QLabel(QStringLiteral("Tabela de preços"), PanelForm), 2, 0);
  g->addWidget(cbTabelaPrecos, 2, 1, 1, 2);
  g->addWidget(rgStatus, 3, 0, 1, 3);
  g->addWidget(new QLabel(QStringLiteral("Marca"), PanelForm), 4, 0);
  g->addWidget(edtMarca, 4, 1);
  g->addWidget(btnMarca, 4, 2);
  g->addWidget(cbExibirValores, 5, 0, 1, 3);
  // Index 0 places the filters above the base class's own content; the cast is unchecked and needs
  // PanelForm to have a QVBoxLayout.
  static_cast<QVBoxLayout *>(PanelForm->layout())->insertLayout(0, g);
  connect(btnMarca, &QPushButton::clicked, this, [this] {
    try {
      EscolherMarca();
    } catch (const std::exception &e) {
      vzui::FalhaNaTela(this, QStringLiteral("TrptEstoque.btnMarcaClick"), e);
    }
  });
  // Only the start of a select list: the aliases gp, p and pr are defined by the FROM and JOIN
  // clauses that BtnPrintClick appends. COALESCE takes the price of the chosen table and falls
  // back to the product's own, so 9.00 in the table wins over 10.00 on the product, and without a
  // table row 10.00 stands.
  zqMestre.SetSQLLines({QStringLiteral("SELECT gp.descricao AS grupo, p.idProduto, p.nome, p.un, p.EstoqueMin, "
                                       "COALESCE(pr.valVenda, p.valVenda) AS valVenda")});
  MontarRelatorio();
  FormCreate();
}

void TrptEstoque::showEvent(QShowEvent *evento)
{
  // Rebuilt on every show, back to "Todos".
  QStringList grupos = ListaRelatorio(zqMestre.Connection(),
      QStringLiteral("SELECT LPAD(idgrupoProduto, 3, '0') AS codigo, descricao FROM grupo_produtos ORDER BY descricao"),
      QStringLiteral("codigo"), QStringLiteral("descricao"), QStringLiteral("Todos"));
  grupos[0] = QStringLiteral("Todos");
  ComboGrupo->SetItems(grupos);
  ComboGrupo->SetItemIndex(0);
  TrptFiltrado::showEvent(evento);
}

// Called once from the constructor. The lambdas it installs run later, during printing, and read
// the current row of zqMestre and the state of the form at that moment.
void TrptEstoque::MontarRelatorio()
{
  Modelo.SetTitulo(QStringLiteral("Posição do Estoque"));
  // The last height is for the group footer, which is used further down through cab.Rodape.
  auto &cab = QuickRep.AdicionarGrupo(QStringLiteral("GroupHeader1"), [](TDataSet &d) { return d.FieldByName(QStringLiteral("grupo")).AsString(); },
                                      kLinhaPosicao * 2, kLinhaPosicao);
  cab.ManterJunto = true;
  cab.RepetirNovaPagina = true;
  cab.Rotulo(QStringLiteral("lblGrupo"), QRectF(0, 0, 20, kLinhaPosicao), QStringLiteral("Grupo:")).fonte.setBold(true);
  cab.Campo(QStringLiteral("grupo"), QRectF(20, 0, 120, kLinhaPosicao), QStringLiteral("grupo"));
  const struct
  {
    const char *titulo, *campo, *mascara;
    double x, l;
  } colunas[] = {{"ID", "idProduto", "", 0, 20},          {"Nome", "nome", "", 20, 90},
                 {"Unid.", "un", "", 110, 12},           {"Estoq. Min", "EstoqueMin", "0.00#,###", 122, 25},
                 {"Estoq. Atual", "estoque", "0.00#,###", 147, 25}, {"Val.Venda", "valVenda", "#,##0.00", 172, 25},
                 {"SubTotal", "", "", 197, 30}};
  for (const auto &c : colunas) {
    cab.Rotulo(QStringLiteral("hdr") + QString::fromLatin1(c.campo), QRectF(c.x, kLinhaPosicao, c.l, kLinhaPosicao), QString::fromUtf8(c.titulo))
        .fonte.setBold(true);
    // "SubTotal" has no field, so it gets only a heading here; its detail cell is the label added
    // after the loop and filled for each row.
    if (*c.campo)
      Modelo.DetailBand1.Campo(QString::fromLatin1(c.campo), QRectF(c.x, 0, c.l, kLinhaPosicao), QString::fromLatin1(c.campo),
                               QString::fromLatin1(c.mascara));
  }
  Modelo.DetailBand1.Rotulo(QStringLiteral("subTotal"), QRectF(197, 0, 30, kLinhaPosicao), QString());
  Modelo.DetailBand1.AntesImprimir = [this](TRelBanda &b, int linha) {
    // The value always matches the price shown; the totals add the values as printed, to the cent.
    const Currency sub = (MoedaCampo(zqMestre.FieldByName(QStringLiteral("estoque"))) *
                          MoedaCampo(zqMestre.FieldByName(QStringLiteral("valVenda"))))
                             .Arredondado(2, TModoArredondamento::MeioAcima);
    fTotalGrupo += sub;
    fTotalGeral += sub;
    b.Elemento(QStringLiteral("subTotal"))->texto = FormatarValor(sub, ffNumber, 2);
    b.fundo = linha % 2 == 1 ? QColor(0xEE, 0xEE, 0xEE) : QColor(Qt::white);
    return true;
  };
  TRelBanda &rod = *cab.Rodape;
  rod.Rotulo(QStringLiteral("lblTotalGrupo"), QRectF(147, 0, 50, kLinhaPosicao), QStringLiteral("Total do Grupo:")).fonte.setBold(true);
  rod.Rotulo(QStringLiteral("TotalGrupo"), QRectF(197, 0, 30, kLinhaPosicao), QString());
  // Cleared right after being shown, so the next group starts from zero; fTotalGeral is left to
  // run on to the summary.
  rod.AntesImprimir = [this](TRelBanda &b, int) {
    b.Elemento(QStringLiteral("TotalGrupo"))->texto = FormatarValor(fTotalGrupo, ffNumber, 2);
    fTotalGrupo = Currency();
    return true;
  };
  auto &sum = QuickRep.AdicionarBanda(TRelTipoBanda::Sumario, QStringLiteral("ReportSummary1"), kLinhaPosicao);
  sum.Rotulo(QStringLiteral("lblTotalGeral"), QRectF(147, 0, 50, kLinhaPosicao), QStringLiteral("Total Geral:")).fonte.setBold(true);
  sum.Rotulo(QStringLiteral("TotalGeral"), QRectF(197, 0, 30, kLinhaPosicao), QString());
  sum.AntesImprimir = [this](TRelBanda &b, int) {
    b.Elemento(QStringLiteral("TotalGeral"))->texto = FormatarValor(fTotalGeral, ffNumber, 2);
    return true;
  };
  // The earlier hook is kept and run first, since assigning a new one would otherwise drop it.
  const auto antes = QuickRep.AntesImprimir;
  QuickRep.AntesImprimir = [this, antes](TRelatorio &r) {
    if (antes)
      antes(r);
    // Needed for repeated printing: fTotalGeral is cleared nowhere else, so a second run would
    // start from the total of the first.
    fTotalGrupo = fTotalGeral = Currency();
    // Without values: portrait, the current stock where the minimum stood, no price, value or totals.
    const bool valores = cbExibirValores->isChecked();
    r.SetOrientacao(valores ? QPageLayout::Landscape : QPageLayout::Portrait);
    for (const char *nome : {"hdrvalVenda", "valVenda", "subTotal", "lblTotalGrupo", "TotalGrupo", "lblTotalGeral", "TotalGeral",
                             "hdrestoque", "estoque"})
      if (TRelElemento *e = r.Elemento(QString::fromLatin1(nome)))
        e->visivel = valores;
    // The element keeps its name and position and only changes the field it reads. Both states are
    // assigned on every run, so ticking the box again restores the minimum stock.
    if (TRelElemento *e = r.Elemento(QStringLiteral("EstoqueMin")))
      e->campo = valores ? QStringLiteral("EstoqueMin") : QStringLiteral("estoque");
    if (TRelElemento *e = r.Elemento(QStringLiteral("hdrEstoqueMin")))
      e->texto = valores ? QStringLiteral("Estoq. Min") : QStringLiteral("Estoq Atual");
  };
}

// Cancelling keeps the previous brand. Number and text are stored together because BtnPrintClick
// tests the text and binds the number.
void TrptEstoque::EscolherMarca()
{
  if (const auto m = uEscolhaMarca::Escolher(this)) {
    fIdMarca = m->first;
    edtMarca->setText(m->second);
  }
}

// Rebuilds the whole statement from FSQLBase on every print, so filters of an earlier run do not
// pile up.
void TrptEstoque::BtnPrintClick()
{
  TFiltroEstoqueCalculado f;
  f.SomenteGrupoNaoServico = true;
  f.IdEstoque = cbEstoque->currentIndex() > 0 ? cbEstoque->GetCode().toInt() : 0;
  QVariantMap valores;
  // "Padrão" has no code: the empty text matches no table row and the product's own price stands.
  valores.insert(QStringLiteral("tabela"), cbTabelaPrecos->currentIndex() > 0 ? cbTabelaPrecos->GetCode().toString() : QString());
  // The price table is tested in the ON clause, not in WHERE, so products without a price in that
  // table stay in the report. WHERE (1=1) lets every optional filter start with AND, whichever of
  // them are present.
  QString sql = FSQLBase + QStringLiteral(", ") + ExpressaoEstoqueCalculado(f, valores) +
                QStringLiteral(" AS estoque\nFROM produtos AS p\nLEFT JOIN grupo_produtos AS gp ON gp.idgrupoProduto = p.idgrupoProduto\n"
                               "LEFT JOIN precos AS pr ON pr.idProduto = p.idProduto AND pr.idTabelaPreco = :tabela\nWHERE (1=1)");
  // The group codes are padded with zeros, and toInt turns "007" back into 7 for the comparison
  // with the numeric key.
  if (ComboGrupo->currentIndex() > 0) {
    sql += QStringLiteral("  AND p.idgrupoProduto = :grupo");
    valores.insert(QStringLiteral("grupo"), ComboGrupo->GetCode().toInt());
  }
  if (edtMarca->text() != QLatin1String("TODOS")) {
    sql += QStringLiteral("  AND p.idMarca = :marca");
    valores.insert(QStringLiteral("marca"), fIdMarca);
  }
  // The third option gives an empty status and no condition, so active and inactive products are
  // both listed.
  const QString status = rgStatus->ItemIndex() == 0 ? QStringLiteral("A") : rgStatus->ItemIndex() == 1 ? QStringLiteral("I") : QString();
  if (!status.isEmpty()) {
    sql += QStringLiteral("  AND p.status = :status");
    valores.insert(QStringLiteral("status"), status);
  }
  // The group header takes its key from grupo, so rows must arrive sorted by it or a group would
  // be printed in several pieces with partial totals.
  sql += QStringLiteral("\nORDER BY grupo, nome");
  zqMestre.Close();
  zqMestre.SetSQL(sql);
  for (auto it = valores.cbegin(); it != valores.cend(); ++it)
    zqMestre.SetParam(it.key(), it.value());
  // The printout names the place whose stock it shows, or says it is every place's.
  Modelo.SetFiltro(QStringLiteral("Situação dos Produtos: ") +
                   (rgStatus->ItemIndex() == 0 ? QStringLiteral("Ativo") : rgStatus->ItemIndex() == 1 ? QStringLiteral("Inativo") : QStringLiteral("Todos")) +
                   QStringLiteral("   Estoque: ") + (f.IdEstoque > 0 ? cbEstoque->currentText() : QStringLiteral("Todos")));
  TrptFiltrado::BtnPrintClick();
}
