/*
 * Prints each active product whose tpManufatura is not 'T', with its components, a line of
 * component totals and a closing summary. Three datasets feed the bands: zqMestre gives the
 * products, zqDetalhe the components and cdsTotais one computed row per product, the last two
 * linked by idComposto to the product's idProduto. BtnPrintClick sets the product query and opens
 * zqDetalhe, then the base class takes over. SomarComponentes fills cdsTotais from the report's
 * AntesImprimir, because it needs the rows of both queries.
 */
#include "reports/screens/UrptComposicao.h"

#include "core/Exceptions.h"
#include "core/Numeros.h"
#include "core/Texto.h"
#include "platform/ui/UiAux.h"
#include "reports/EstoqueCalculado.h"
#include "reports/ListasRelatorio.h"
#include "reports/screens/EscolhaListaRelatorio.h"
#include "reports/screens/PeriodoRelatorio.h"

#include <QGridLayout>
#include <QHash>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Height of one printed line. The product band takes two of them.
constexpr double kLinhaComp = 5;

} // namespace

// The base class is constructed before the members, so zqMestre exists when zqDetalhe takes its
// connection.
TrptComposicao::TrptComposicao(QWidget *pai) : TrptFiltrado(pai), zqDetalhe(zqMestre.Connection())
{
  setWindowTitle(QStringLiteral("Composição"));
  setProperty("TopicoAjuda", 44);
  PanelForm->resize(460, 130);
  cbGrupo = new TComboBoxEx2(PanelForm);
  cbGrupo->setObjectName(QStringLiteral("cbGrupo"));
  cbGrupo->SetItems(ListaRelatorio(zqMestre.Connection(), QStringLiteral("SELECT idgrupoProduto, descricao FROM grupo_produtos ORDER BY idgrupoProduto"),
                                   QStringLiteral("idgrupoProduto"), QStringLiteral("descricao"), QStringLiteral("Todos")));
  cbGrupo->SetItemIndex(0);
  edtProduto = new TEditEx(PanelForm);
  edtProduto->setObjectName(QStringLiteral("edtProduto"));
  edtProduto->SetUpperCase(true);
  edtProduto->setReadOnly(true);
  // Read-only and disabled: the text changes only through EscolherProduto or a change of group.
  edtProduto->setEnabled(false);
  edtProduto->setText(QStringLiteral("TODOS"));
  BitBtn2 = new QPushButton(QStringLiteral("..."), PanelForm);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  auto *g = new QGridLayout;
  g->addWidget(new QLabel(QStringLiteral("Grupo de Produtos"), PanelForm), 0, 0);
  g->addWidget(cbGrupo, 0, 1, 1, 2);
  g->addWidget(new QLabel(QStringLiteral("Produto"), PanelForm), 1, 0);
  g->addWidget(edtProduto, 1, 1);
  g->addWidget(BitBtn2, 1, 2);
  static_cast<QVBoxLayout *>(PanelForm->layout())->insertLayout(0, g);
  // A product chosen under the old group may not belong to the new one, and BtnPrintClick joins
  // both conditions with AND, so the choice is dropped. The connection is made after
  // SetItemIndex(0), so the initial selection does not trigger it.
  connect(cbGrupo, &QComboBox::currentIndexChanged, this, [this] {
    edtProduto->setText(QStringLiteral("TODOS"));
    fIdProduto.clear();
  });
  connect(BitBtn2, &QPushButton::clicked, this, [this] {
    try {
      EscolherProduto();
    } catch (const std::exception &e) {
      vzui::FalhaNaTela(this, QStringLiteral("TrptComposicao.BitBtn2Click"), e);
    }
  });

  // The text ends inside the WHERE clause because BtnPrintClick appends further AND conditions and
  // the ORDER BY. LPAD pads the code to 13 digits, so product 25 prints as "0000000000025 - " and
  // its name.
  zqMestre.SetSQLLines({QStringLiteral("SELECT idProduto, CONCAT(LPAD(idProduto, 13, '0'), ' - ', nome) AS Produto, valAquisicao, valVenda"),
                        QStringLiteral("FROM produtos"), QStringLiteral("WHERE status = 'A' AND tpManufatura <> 'T'")});
  // A component listed twice in one composition shows once.
  zqDetalhe.SetSQLLines({QStringLiteral("SELECT c.idComposto, c.idComponente, CONCAT(LPAD(c.idComponente, 13, '0'), ' - ', p.nome) AS Produto,"),
                         QStringLiteral("  c.qtde, p.valAquisicao, p.idProduto, c.qtde * p.valAquisicao AS subTotal"),
                         QStringLiteral("FROM composicao AS c JOIN produtos AS p ON p.idProduto = c.idComponente"),
                         QStringLiteral("GROUP BY c.idComposto, Produto"), QStringLiteral("ORDER BY c.idComposto, Produto")});
  // The key is text because SomarComponentes writes the product code as a string. The total is
  // text too, as it is stored already formatted, while qtde holds a number of rows and not a sum
  // of quantities.
  cdsTotais.AddField(QStringLiteral("idComposto"), QMetaType::QString);
  cdsTotais.AddField(QStringLiteral("qtde"), QMetaType::Int);
  cdsTotais.AddField(QStringLiteral("total"), QMetaType::QString);
  cdsTotais.CreateDataSet();
  uPeriodoRelatorio::AbrirAuxiliar(zqAux, {QStringLiteral("QRLabelFiltro")});

  Modelo.FormaCabecalho = TFormaCabecalho::TituloModelo;
  Modelo.SetTitulo(QStringLiteral("Composição"));
  auto &cab = QuickRep.AdicionarBanda(TRelTipoBanda::CabecalhoColunas, QStringLiteral("ColumnHeader1"), kLinhaComp);
  TRelBanda &d = Modelo.DetailBand1;
  // The upper line holds the product's own values and the lower one the headings of the components
  // that follow.
  d.SetAltura(kLinhaComp * 2);
  // In both tables a non-empty mask marks a numeric column, which the loops below align to the
  // right.
  const struct
  {
    const char *titulo, *campo, *mascara;
    double x, l;
  } produto[] = {{"Produto", "Produto", "", 0, 120}, {"Val. Aquisição", "valAquisicao", "#,##0.00", 130, 30}, {"Val. Venda", "valVenda", "#,##0.00", 160, 30}},
    componente[] = {{"Componente", "Produto", "", 10, 110}, {"Quantidade", "qtde", "#,##0.000", 120, 25},
                    {"Val. Aquisição", "valAquisicao", "#,##0.00", 145, 25}, {"Sub.Total", "subTotal", "#,##0.00", 170, 25}};
  // zqDetalhe holds the components of all compositions at once; the link picks those whose
  // idComposto equals the current idProduto.
  auto &sub = QuickRep.AdicionarSubDetalhe(d, QStringLiteral("DetailBand2"), kLinhaComp, zqDetalhe, QStringLiteral("idProduto"),
                                           QStringLiteral("idComposto"));
  for (const auto &c : produto) {
    auto &h = cab.Rotulo(QStringLiteral("hdr") + QString::fromLatin1(c.campo), QRectF(c.x, 0, c.l, kLinhaComp), QString::fromUtf8(c.titulo));
    h.fonte.setBold(true);
    auto &v = d.Campo(QString::fromLatin1(c.campo), QRectF(c.x, 0, c.l, kLinhaComp), QString::fromLatin1(c.campo), QString::fromLatin1(c.mascara));
    if (*c.mascara)
      h.alinhamento = v.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
  }
  // The headings go into the lower line of the product band, the values into the component band.
  // The "hdrComp" and "comp" prefixes keep the names apart from the product's, since Produto and
  // valAquisicao occur in both tables.
  for (const auto &c : componente) {
    auto &h = d.Rotulo(QStringLiteral("hdrComp") + QString::fromLatin1(c.campo), QRectF(c.x, kLinhaComp, c.l, kLinhaComp), QString::fromUtf8(c.titulo));
    h.fonte.setBold(true);
    auto &v = sub.Campo(QStringLiteral("comp") + QString::fromLatin1(c.campo), QRectF(c.x, 0, c.l, kLinhaComp), QString::fromLatin1(c.campo),
                        QString::fromLatin1(c.mascara));
    if (*c.mascara)
      h.alinhamento = v.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
  }
  ZebrarBanda(d);
  ZebrarBanda(sub);
  // The closing line of every product, also of one without components.
  auto &totais = QuickRep.AdicionarSubDetalhe(d, QStringLiteral("DetailBand3"), kLinhaComp, cdsTotais, QStringLiteral("idProduto"),
                                              QStringLiteral("idComposto"));
  totais.Rotulo(QStringLiteral("lblQtdeComp"), QRectF(10, 0, 15, kLinhaComp), QStringLiteral("Qtde.:")).fonte.setBold(true);
  totais.Campo(QStringLiteral("qtdeComp"), QRectF(25, 0, 20, kLinhaComp), QStringLiteral("qtde"));
  totais.Rotulo(QStringLiteral("lblTotalComp"), QRectF(150, 0, 20, kLinhaComp), QStringLiteral("Total:")).fonte.setBold(true);
  auto &t = totais.Campo(QStringLiteral("totalComp"), QRectF(170, 0, 25, kLinhaComp), QStringLiteral("total"));
  t.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
  auto &sum = QuickRep.AdicionarBanda(TRelTipoBanda::Sumario, QStringLiteral("ReportSummary1"), kLinhaComp);
  sum.Rotulo(QStringLiteral("lblQtdeTotal"), QRectF(0, 0, 30, kLinhaComp), QStringLiteral("QTDE TOTAL:")).fonte.setBold(true);
  // This label and ValorTotal stay empty until the band's AntesImprimir writes the figures.
  sum.Rotulo(QStringLiteral("QtdeTotal"), QRectF(30, 0, 20, kLinhaComp), QString());
  sum.Rotulo(QStringLiteral("lblValorTotal"), QRectF(130, 0, 30, kLinhaComp), QStringLiteral("VALOR TOTAL:")).fonte.setBold(true);
  auto &vt = sum.Rotulo(QStringLiteral("ValorTotal"), QRectF(160, 0, 30, kLinhaComp), QString());
  vt.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
  sum.AntesImprimir = [this](TRelBanda &b, int) {
    // The sale values of the listed products, not the components' subtotals.
    Currency valor;
    // The rows are read by index, without stepping through zqMestre with First and Next.
    const int coluna = zqMestre.FieldByName(QStringLiteral("valVenda")).Index();
    for (int i = 0; i < zqMestre.RecordCount(); ++i) {
      Currency c;
      // A sale value that cannot be parsed adds nothing to the sum, but its product still counts
      // in QtdeTotal.
      if (Currency::TryParse(zqMestre.ValueAt(i, coluna).toString(), c))
        valor += c;
    }
    b.Elemento(QStringLiteral("QtdeTotal"))->texto = QString::number(zqMestre.RecordCount());
    b.Elemento(QStringLiteral("ValorTotal"))->texto = FormatarValor(valor, ffNumber, 2);
    return true;
  };
  // Assigning a new handler replaces the present one, so the old one is kept by value and called
  // first.
  const auto antes = QuickRep.AntesImprimir;
  QuickRep.AntesImprimir = [this, antes](TRelatorio &r) {
    if (antes)
      antes(r);
    SomarComponentes();
  };
  FormCreate();
}

// Works in two passes: it groups the component rows by idComposto, then writes one row per product
// of zqMestre. Rows 7/2.50, 7/4.00 and 9/1.00 give product 7 a count of 2 and a total of 6.50, and
// product 9 a count of 1 and 1.00.
void TrptComposicao::SomarComponentes()
{
  QHash<QString, QPair<int, Currency>> porProduto;
  if (zqDetalhe.Active()) {
    const int composto = zqDetalhe.FieldByName(QStringLiteral("idComposto")).Index();
    const int subTotal = zqDetalhe.FieldByName(QStringLiteral("subTotal")).Index();
    for (int i = 0; i < zqDetalhe.RecordCount(); ++i) {
      auto &s = porProduto[zqDetalhe.ValueAt(i, composto).toString()];
      Currency c;
      // Counted before the subtotal is parsed, so a component without a usable subtotal still
      // appears in the count.
      ++s.first;
      if (Currency::TryParse(zqDetalhe.ValueAt(i, subTotal).toString(), c))
        s.second += c;
    }
  }
  // The rows of the previous print must go first, or each product would get a second totals line.
  while (!cdsTotais.IsEmpty()) {
    cdsTotais.First();
    cdsTotais.Delete();
  }
  const int id = zqMestre.FieldByName(QStringLiteral("idProduto")).Index();
  for (int i = 0; i < zqMestre.RecordCount(); ++i) {
    const QString produto = zqMestre.ValueAt(i, id).toString();
    // value() returns a default pair for a product without components, so that product still gets
    // a row, with a count of 0.
    const auto s = porProduto.value(produto);
    cdsTotais.Append();
    cdsTotais.FieldByName(QStringLiteral("idComposto")).SetValue(produto);
    cdsTotais.FieldByName(QStringLiteral("qtde")).SetValue(s.first);
    cdsTotais.FieldByName(QStringLiteral("total")).SetValue(FormatarValor(s.second, ffNumber, 2));
    cdsTotais.Post();
  }
}

void TrptComposicao::EscolherProduto()
{
  QVariantMap valores;
  QStringList sql{QStringLiteral("SELECT idProduto AS ID, nome AS Produto, referencia AS `Referência` FROM produtos"),
                  QStringLiteral("WHERE status = 'A' AND tpManufatura <> 'T'")};
  if (cbGrupo->currentIndex() > 0) {
    sql << QStringLiteral("AND idgrupoProduto = :grupo");
    valores.insert(QStringLiteral("grupo"), cbGrupo->GetCode().toInt());
  }
  // The parentheses hold the ORs together. Without them a match on nome or referencia would get
  // past the status, tpManufatura and group conditions.
  sql << QStringLiteral("AND (idProduto LIKE '%%' OR nome LIKE '%%' OR referencia LIKE '%%')");
  const auto e = uEscolhaLista::Escolher(this, zqMestre.Connection(), QStringLiteral("Lista auxiliar de Produtos"), sql, QStringLiteral("ID"),
                                         QStringLiteral("Produto"), valores);
  if (!e)
    return;
  fIdProduto = e->Id;
  edtProduto->setText(e->Rotulo().toUpper());
}

void TrptComposicao::BtnPrintClick()
{
  TCursorEspera cursor;
  zqMestre.Close();
  zqDetalhe.Close();
  // Each print starts from the base text, so conditions from an earlier print do not pile up.
  QString sql = FSQLBase;
  if (cbGrupo->currentIndex() > 0) {
    sql += QStringLiteral("\n  AND idgrupoProduto= :grupo");
    zqMestre.SetParam(QStringLiteral("grupo"), cbGrupo->GetCode().toInt());
  }
  if (edtProduto->text() != QLatin1String("TODOS")) {
    sql += QStringLiteral("\n AND idProduto = :produto");
    zqMestre.SetParam(QStringLiteral("produto"), fIdProduto.toLongLong());
  }
  // The ORDER BY can only be added here, after the optional conditions. With both filters set, the
  // text ends in the group condition, the product condition and then "ORDER BY nome".
  zqMestre.SetSQL(sql + QStringLiteral("\nORDER BY nome"));
  const QString filtro = QStringLiteral("Grupo de Produtos: ") + cbGrupo->currentText() + QStringLiteral(" - Produto: ") + edtProduto->text();
  zqAux.FieldByName(QStringLiteral("QRLabelFiltro")).SetValue(Esquerda(filtro, 200));
  Modelo.SetFiltro(Esquerda(filtro, 200));
  QuickRep.SetTitulo(windowTitle());
  try {
    // The query has no product filter. Components of products not in the list are read as well,
    // but SomarComponentes writes totals only for the rows of zqMestre.
    zqDetalhe.Open();
  } catch (const std::exception &e) {
    // The wait cursor is taken off before the error box opens, and the return below keeps the
    // report from printing without its components.
    cursor.Restaurar();
    vzui::FalhaNaTela(this, QStringLiteral("TrptComposicao.BtnPrintClick"),
                      Exception(QStringLiteral("Erro ao Imprimir Relatório ") + windowTitle() + u'.' + u'\r' + ExceptionMessage(e)));
    return;
  }
  cursor.Restaurar();
  TrptFiltrado::BtnPrintClick();
}
