/*
 * Lists products with their computed stock and values them at the purchase price. The constructor
 * fills the filter controls, sets a select list that has no FROM yet and lays out the bands, then
 * calls FormCreate to save that text. BtnPrintClick completes the query from the saved text and
 * the filters, binds the collected values and lets the base class print. During the print, the
 * band hooks share totalGrupo and totalGeral: detail lines add to them, the group footer shows and
 * clears the first, and the summary shows the second.
 */
#include "reports/screens/UrptInventario.h"

#include "core/Clock.h"
#include "core/ItensCodigo.h"
#include "core/Numeros.h"
#include "data/Csts.h"
#include "data/EmpresaAtual.h"
#include "reports/ListasRelatorio.h"
#include "platform/ui/UiAux.h"
#include "reports/EstoqueCalculado.h"
#include "reports/screens/EscolhaMarca.h"

#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

namespace {

constexpr double kLinhaInventario = 5;

// Returns the codes of the ticked entries in list order, or an empty list when nothing is ticked.
QStringList MarcadosInventario(const TCheckListBoxEx *l)
{
  QStringList codigos;
  for (int i = 0; i < l->count(); ++i)
    if (l->Checked(i))
      codigos << GetCodigo(l->item(i)->text());
  return codigos;
}

} // namespace

TrptInventario::TrptInventario(QWidget *pai) : TrptFiltrado(pai)
{
  setWindowTitle(QStringLiteral("Inventário do Estoque"));
  setProperty("TopicoAjuda", 90);
  BtnCancel->setText(QStringLiteral("Sair"));
  PanelForm->resize(620, 420);
  const QSqlDatabase con = zqMestre.Connection();
  auto *g = new QGridLayout;
  cbGrupo = new TComboBoxEx2(PanelForm);
  cbGrupo->setObjectName(QStringLiteral("cbGrupo"));
  cbGrupo->SetItems(ListaRelatorio(con, QStringLiteral("SELECT idgrupoProduto, descricao FROM grupo_produtos ORDER BY idgrupoProduto"),
                                        QStringLiteral("idgrupoProduto"), QStringLiteral("descricao"), QStringLiteral("Todos")));
  cbGrupo->SetItemIndex(0);
  cbStatus = new TComboBoxEx2(PanelForm);
  cbStatus->setObjectName(QStringLiteral("cbStatus"));
  cbStatus->SetItems({QStringLiteral("[A] Ativo"), QStringLiteral("[I] Inativo"), QStringLiteral("Todos")});
  cbStatus->SetItemIndex(0);
  clbCST = new TCheckListBoxEx(PanelForm);
  clbCST->setObjectName(QStringLiteral("clbCST"));
  clbCST->SetItems(movimentos::TCst::Icms());
  cbUtilizarCSTCadastro = new QCheckBox(QStringLiteral("Utilizar CST do Cadastro"), PanelForm);
  cbUtilizarCSTCadastro->setObjectName(QStringLiteral("cbUtilizarCSTCadastro"));
  cbUtilizarCSTCadastro->setChecked(true);
  clbCfopEntrada = new TCheckListBoxEx(PanelForm);
  clbCfopEntrada->setObjectName(QStringLiteral("clbCfopEntrada"));
  // The code number splits the two lists: 1102 is offered among the entries and 5102 among the
  // exits. Codes without an idNatOp appear in neither.
  clbCfopEntrada->SetItems(ListaRelatorio(con,
      QStringLiteral("SELECT codCfop, descricao FROM cfops WHERE codCfop < 4000 AND idNatOp IS NOT NULL ORDER BY codCfop"),
      QStringLiteral("codCfop"), QStringLiteral("descricao")));
  clbCfopSaida = new TCheckListBoxEx(PanelForm);
  clbCfopSaida->setObjectName(QStringLiteral("clbCfopSaida"));
  clbCfopSaida->SetItems(ListaRelatorio(con,
      QStringLiteral("SELECT codCfop, descricao FROM cfops WHERE codCfop > 4000 AND idNatOp IS NOT NULL ORDER BY codCfop"),
      QStringLiteral("codCfop"), QStringLiteral("descricao")));
  dpFim = new TDateEditEx(PanelForm);
  dpFim->setObjectName(QStringLiteral("dpFim"));
  dpFim->SetExibirHora(true);
  // The default moment is 00:00 of today, not the current time; the field shows the time so that
  // the user can choose a later one.
  dpFim->SetDate(QDateTime(vz::Today(), QTime(0, 0)));
  edtMarca = new QLineEdit(QStringLiteral("TODOS"), PanelForm);
  edtMarca->setObjectName(QStringLiteral("edtMarca"));
  edtMarca->setReadOnly(true);
  btnMarca = new QPushButton(QStringLiteral(". . ."), PanelForm);
  btnMarca->setObjectName(QStringLiteral("btnMarca"));
  g->addWidget(new QLabel(QStringLiteral("Grupo de Produtos"), PanelForm), 0, 0);
  g->addWidget(cbGrupo, 0, 1, 1, 2);
  g->addWidget(new QLabel(QStringLiteral("Status"), PanelForm), 1, 0);
  g->addWidget(cbStatus, 1, 1);
  g->addWidget(new QLabel(QStringLiteral("Data"), PanelForm), 1, 2);
  g->addWidget(dpFim, 1, 3);
  // The caption follows the same CRT test that BtnPrintClick uses to compare the codes.
  g->addWidget(new QLabel(Empresa().CRT == 3 ? QStringLiteral("CST") : QStringLiteral("CSOSN"), PanelForm), 2, 0);
  g->addWidget(clbCST, 3, 0);
  g->addWidget(cbUtilizarCSTCadastro, 4, 0);
  g->addWidget(new QLabel(QStringLiteral("CFOP Entrada"), PanelForm), 2, 1);
  g->addWidget(clbCfopEntrada, 3, 1, 2, 1);
  g->addWidget(new QLabel(QStringLiteral("CFOP Saída"), PanelForm), 2, 2);
  g->addWidget(clbCfopSaida, 3, 2, 2, 2);
  g->addWidget(new QLabel(QStringLiteral("Marca"), PanelForm), 5, 0);
  g->addWidget(edtMarca, 5, 1, 1, 2);
  g->addWidget(btnMarca, 5, 3);
  // Index 0 puts the filters above the stretch and the button bar that the base constructor has
  // already added. The cast relies on the base giving PanelForm a QVBoxLayout.
  static_cast<QVBoxLayout *>(PanelForm->layout())->insertLayout(0, g);
  connect(btnMarca, &QPushButton::clicked, this, [this] {
    try {
      EscolherMarca();
    } catch (const std::exception &e) {
      vzui::FalhaNaTela(this, QStringLiteral("TrptInventario.btnMarcaClick"), e);
    }
  });
  // The text stops before FROM on purpose: BtnPrintClick appends the stock expression as one more
  // column and then the tables. It must be set before FormCreate, which saves it in FSQLBase.
  zqMestre.SetSQLLines({QStringLiteral("SELECT gp.descricao AS grupo, p.idProduto, p.nome, p.un, p.valCompra")});
  MontarRelatorio();
  FormCreate();
}

void TrptInventario::MontarRelatorio()
{
  Modelo.SetTitulo(QStringLiteral("Inventário do Estoque"));
  QuickRep.SetOrientacao(QPageLayout::Landscape);
  // Rows are grouped by the group's description, not its id, so the query has to sort by grupo
  // first to keep the rows of a group together. The header is two lines high: the group name, then
  // the column captions.
  auto &cab = QuickRep.AdicionarGrupo(QStringLiteral("QRGroup1"), [](TDataSet &d) { return d.FieldByName(QStringLiteral("grupo")).AsString(); },
                                      kLinhaInventario * 2, kLinhaInventario);
  cab.Rotulo(QStringLiteral("lblGrupo"), QRectF(0, 0, 20, kLinhaInventario), QStringLiteral("Grupo:")).fonte.setBold(true);
  cab.Campo(QStringLiteral("grupo"), QRectF(20, 0, 120, kLinhaInventario), QStringLiteral("grupo"));
  // Each column starts where the one before ends, for example 25 + 110 = 135 for "Unid.". The
  // subtotal and both totals are placed at 210 by hand below, so moving the last column means
  // moving them too. An empty campo gives a caption without a bound field.
  const struct
  {
    const char *titulo, *campo, *mascara;
    double x, l;
  } colunas[] = {{"Código", "idProduto", "", 0, 25},        {"Nome", "nome", "", 25, 110},
                 {"Unid.", "un", "", 135, 15},               {"Estoq. Atual", "estoqueCalc", "0.00#,##", 150, 30},
                 {"Val. Compra", "valCompra", "0.000#,###", 180, 30}, {"Subtotal", "", "", 210, 40}};
  for (const auto &c : colunas) {
    cab.Rotulo(QStringLiteral("hdr") + QString::fromUtf8(c.titulo), QRectF(c.x, kLinhaInventario, c.l, kLinhaInventario),
               QString::fromUtf8(c.titulo))
        .fonte.setBold(true);
    if (*c.campo)
      Modelo.DetailBand1.Campo(QString::fromLatin1(c.campo), QRectF(c.x, 0, c.l, kLinhaInventario), QString::fromLatin1(c.campo),
                               QString::fromLatin1(c.mascara));
  }
  Modelo.DetailBand1.Rotulo(QStringLiteral("lblSubtotal"), QRectF(210, 0, 40, kLinhaInventario), QString());
  // The subtotal is computed here rather than in the query, and this is the one place that feeds
  // the totals. A stock of 12 at 2.50 adds 30 to both.
  Modelo.DetailBand1.AntesImprimir = [this](TRelBanda &b, int) {
    const Currency sub = MoedaCampo(zqMestre.FieldByName(QStringLiteral("valCompra"))) *
                         MoedaCampo(zqMestre.FieldByName(QStringLiteral("estoqueCalc")));
    totalGrupo += sub;
    totalGeral += sub;
    b.Elemento(QStringLiteral("lblSubtotal"))->texto = FormatarValor(sub, ffFixed, 3);
    b.fundo = gZebrado ? QColor(0xEE, 0xEE, 0xEE) : QColor(Qt::white);
    gZebrado = !gZebrado;
    return true;
  };
  TRelBanda &rod = *cab.Rodape;
  rod.Rotulo(QStringLiteral("lblTotalGrupo"), QRectF(150, 0, 60, kLinhaInventario), QStringLiteral("Total por Grupo")).fonte.setBold(true);
  rod.Rotulo(QStringLiteral("QRTotalGrupo"), QRectF(210, 0, 40, kLinhaInventario), QString());
  // Clearing after printing lets the next group start from zero. Subtotals of 30 and 20 in one
  // group and 15 in the next print 50, then 15, and the summary shows 65.
  rod.AntesImprimir = [this](TRelBanda &b, int) {
    b.Elemento(QStringLiteral("QRTotalGrupo"))->texto = FormatarValor(totalGrupo, ffFixed, 3);
    totalGrupo = Currency();
    return true;
  };
  auto &sum = QuickRep.AdicionarBanda(TRelTipoBanda::Sumario, QStringLiteral("SummaryBand1"), kLinhaInventario);
  sum.Rotulo(QStringLiteral("lblTotalGeral"), QRectF(150, 0, 60, kLinhaInventario), QStringLiteral("Total Geral")).fonte.setBold(true);
  sum.Rotulo(QStringLiteral("QRTotalGeral"), QRectF(210, 0, 40, kLinhaInventario), QString());
  sum.AntesImprimir = [this](TRelBanda &b, int) {
    b.Elemento(QStringLiteral("QRTotalGeral"))->texto = FormatarValor(totalGeral, ffNumber, 3);
    return true;
  };
  // Every pass starts its totals again.
  const auto antes = QuickRep.AntesImprimir;
  // The hook already installed is copied and called first, because the assignment replaces it.
  // Without the reset, a second pass would add to the totals of the first.
  QuickRep.AntesImprimir = [this, antes](TRelatorio &r) {
    if (antes)
      antes(r);
    totalGrupo = totalGeral = Currency();
  };
}

// When no brand is returned, the earlier choice stays. The id and the shown text change together
// because BtnPrintClick tests the text and binds the id.
void TrptInventario::EscolherMarca()
{
  if (const auto m = uEscolhaMarca::Escolher(this)) {
    fIdMarca = m->first;
    edtMarca->setText(m->second);
  }
}

void TrptInventario::BtnPrintClick()
{
  const int crt = Empresa().CRT;
  TFiltroEstoqueCalculado f;
  f.Momento = dpFim->Date();
  f.Crt = crt;
  // Ticked entry and exit codes go into the calculation as a single list.
  f.Cfops = MarcadosInventario(clbCfopEntrada) + MarcadosInventario(clbCfopSaida);
  const QStringList csts = MarcadosInventario(clbCST);
  const bool doCadastro = cbUtilizarCSTCadastro->isChecked();
  // The ticked codes act in one of two places: with the box off they go to the stock calculation,
  // and with it on they select products by the code in their own record, further down.
  if (!doCadastro)
    f.CstsItens = csts;
  QVariantMap valores;
  // Starting from FSQLBase keeps the filters of an earlier print from piling up. The LEFT JOIN
  // keeps products without a group, and WHERE (1=1) lets every optional condition begin with AND.
  QString sql = FSQLBase + QStringLiteral(", ") + ExpressaoEstoqueCalculado(f, valores) +
                QStringLiteral(" AS estoqueCalc\nFROM produtos AS p\nLEFT JOIN grupo_produtos AS gp ON gp.idgrupoProduto = p.idgrupoProduto\n"
                               "WHERE (1=1)");
  // For CRT 3 the comparison uses the second and third characters of the product's code, so "060"
  // matches a ticked "60"; otherwise the whole code is compared. With nothing ticked, no condition
  // is added.
  if (!csts.isEmpty() && doCadastro)
    sql += (crt == 3 ? QStringLiteral("  AND SUBSTRING(p.cstICMS, 2, 2)") : QStringLiteral("  AND p.cstICMS")) +
           QStringLiteral(" IN ") + EmLista(QStringLiteral("cstProd"), csts, valores);
  if (cbGrupo->currentIndex() > 0) {
    sql += QStringLiteral("  AND p.idgrupoProduto = :grupo");
    valores.insert(QStringLiteral("grupo"), cbGrupo->GetCode());
  }
  if (cbStatus->currentIndex() == 0 || cbStatus->currentIndex() == 1) {
    sql += QStringLiteral("  AND p.status = :status");
    valores.insert(QStringLiteral("status"), cbStatus->GetCode());
  }
  if (edtMarca->text() != QLatin1String("TODOS")) {
    sql += QStringLiteral("  AND p.idMarca = :marca");
    valores.insert(QStringLiteral("marca"), fIdMarca);
  }
  // estoqueCalc is an alias of the select list, which WHERE cannot refer to, hence HAVING.
  // Products with zero or negative stock drop out here.
  sql += QStringLiteral("\nHAVING estoqueCalc > 0\nORDER BY grupo, nome");
  zqMestre.Close();
  zqMestre.SetSQL(sql);
  // Binds the values gathered along the way; each name must match a placeholder in the final text.
  for (auto it = valores.cbegin(); it != valores.cend(); ++it)
    zqMestre.SetParam(it.key(), it.value());
  const QLocale br(QLocale::Portuguese, QLocale::Brazil);
  Modelo.SetFiltro(QStringLiteral("No dia ") + br.toString(dpFim->Date(), QLocale::ShortFormat) +
                   QStringLiteral("   Situação do Produtos: ") + cbStatus->currentText());
  // The base call handles the busy cursor, the preview and the error message.
  TrptFiltrado::BtnPrintClick();
}
