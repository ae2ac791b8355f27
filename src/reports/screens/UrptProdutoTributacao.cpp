/*
 * Prints the tax set-up of products as a block of five lines each, filtered by product, group,
 * NCM, status, CST codes and price table. The constructor builds the filter form, an unfinished
 * base SELECT and the block layout. The choosers store the code in fIdProduto or fNcm and a label
 * in the read-only boxes; Limpar resets both. BtnPrintClick completes the SQL from the form,
 * writes a summary of the filters and passes control to the base class. A chosen product replaces
 * all other filters except the price table.
 */
#include "reports/screens/UrptProdutoTributacao.h"

#include "core/Texto.h"
#include "data/Csts.h"
#include "data/EmpresaAtual.h"
#include "platform/ui/UiAux.h"
#include "reports/ListasRelatorio.h"
#include "reports/screens/EscolhaListaRelatorio.h"
#include "reports/screens/PeriodoRelatorio.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr double kLinhaTrib = 5;

TEditEx *EditTodos(QWidget *pai, const QString &nome)
{
  auto *e = new TEditEx(pai);
  e->setObjectName(nome);
  e->SetUpperCase(true);
  e->setReadOnly(true);
  e->setText(QStringLiteral("TODOS"));
  return e;
}

} // namespace

QStringList TrptProdutosTributacao::ListaPis()
{
  // The exit codes without [05].
  return movimentos::TCst::PisCofinsSaidaCompleta();
}

QStringList TrptProdutosTributacao::ListaCofins()
{
  QStringList l = ListaPis();
  l.insert(2, QStringLiteral("[03] Operação Tributável (base de cálculo = quantidade vendida x alíquota por unidade de produto)"));
  return l;
}

TrptProdutosTributacao::TrptProdutosTributacao(QWidget *pai) : TrptFiltrado(pai)
{
  setWindowTitle(QStringLiteral("Produtos por Tributação"));
  setProperty("TopicoAjuda", 44);
  PanelForm->resize(560, 330);
  const QSqlDatabase con = zqMestre.Connection();
  auto *g = new QGridLayout;
  edtProduto = EditTodos(PanelForm, QStringLiteral("edtProduto"));
  BitBtn1 = new QPushButton(QStringLiteral("..."), PanelForm);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  edNCM = EditTodos(PanelForm, QStringLiteral("edNCM"));
  bitNCM = new QPushButton(QStringLiteral("..."), PanelForm);
  bitNCM->setObjectName(QStringLiteral("bitNCM"));
  // Creates a named combo box on the form with its entries and the index selected at the start.
  auto combo = [this](const QString &nome, const QStringList &itens, int indice) {
    auto *c = new TComboBoxEx2(PanelForm);
    c->setObjectName(nome);
    c->SetItems(itens);
    c->SetItemIndex(indice);
    return c;
  };
  // The combos keep their "no filter" entry at index 0, and BtnPrintClick adds a condition only
  // for an index above 0.
  cbGrupoProduto = combo(QStringLiteral("cbGrupoProduto"),
                         ListaRelatorio(con, QStringLiteral("SELECT * FROM grupo_produtos ORDER BY descricao"), QStringLiteral("idGrupoProduto"),
                                        QStringLiteral("descricao"), QStringLiteral("Todos")),
                         0);
  // Status starts at 1, so only active products are listed until the operator changes it. Limpar
  // returns to the same entry.
  cbStatus = combo(QStringLiteral("cbStatus"), {QStringLiteral("Todos"), QStringLiteral("[A] Ativo"), QStringLiteral("[I] Inativo")}, 1);
  cbICMS = combo(QStringLiteral("cbICMS"), QStringList{QStringLiteral("Todos")} + movimentos::TCst::Icms(), 0);
  cbPIS = combo(QStringLiteral("cbPIS"), QStringList{QStringLiteral("Todos")} + ListaPis(), 0);
  cbCOFINS = combo(QStringLiteral("cbCOFINS"), QStringList{QStringLiteral("Todos")} + ListaCofins(), 0);
  cbTabelaPrecos = combo(QStringLiteral("cbTabelaPrecos"),
                         ListaRelatorio(con, QStringLiteral("SELECT idTabelaPreco, nome FROM tabela_precos ORDER BY idTabelaPreco"),
                                        QStringLiteral("idTabelaPreco"), QStringLiteral("nome"), QStringLiteral("Padrão")),
                         0);
  btnLimpar = new QPushButton(QStringLiteral("Limpar"), PanelForm);
  btnLimpar->setObjectName(QStringLiteral("btnLimpar"));
  int linha = 0;
  // Places one filter per grid row and moves the shared row counter on. Without a button the field
  // spans columns 1 and 2; with one it leaves column 2 free. The label is returned so that the
  // caller can name it.
  auto linhaFiltro = [&](const QString &rotulo, QWidget *w, QWidget *botao = nullptr) {
    auto *l = new QLabel(rotulo, PanelForm);
    g->addWidget(l, linha, 0);
    g->addWidget(w, linha, 1, 1, botao ? 1 : 2);
    if (botao)
      g->addWidget(botao, linha, 2);
    ++linha;
    return l;
  };
  linhaFiltro(QStringLiteral("Produto"), edtProduto, BitBtn1);
  linhaFiltro(QStringLiteral("Grupo de Produtos"), cbGrupoProduto);
  linhaFiltro(QStringLiteral("NCM"), edNCM, bitNCM);
  linhaFiltro(QStringLiteral("Status"), cbStatus);
  linhaFiltro(QStringLiteral("CST ICMS"), cbICMS);
  linhaFiltro(QStringLiteral("CST PIS"), cbPIS);
  linhaFiltro(QStringLiteral("CST COFINS"), cbCOFINS);
  linhaFiltro(QStringLiteral("Tabela de preços"), cbTabelaPrecos)->setObjectName(QStringLiteral("lblTabelaPreco"));
  // After eight filters linha is 8, so the button lands on a row of its own below them.
  g->addWidget(btnLimpar, linha, 2);
  // The cast relies on PanelForm having a QVBoxLayout, set up by the base class. Position 0 puts
  // the filters above whatever the layout already holds.
  static_cast<QVBoxLayout *>(PanelForm->layout())->insertLayout(0, g);
  // Wraps a chooser so that a standard exception, such as a failed query, is shown on screen and
  // does not escape from the slot into Qt's event loop, which does not support that. The routine
  // name is captured as a bare pointer, so pass a string literal that outlives the connection.
  auto seguro = [this](const char *rotina, void (TrptProdutosTributacao::*acao)()) {
    return [this, rotina, acao] {
      try {
        (this->*acao)();
      } catch (const std::exception &e) {
        vzui::FalhaNaTela(this, QString::fromLatin1(rotina), e);
      }
    };
  };
  connect(BitBtn1, &QPushButton::clicked, this, seguro("TrptProdutosTributacao.BitBtn1Click", &TrptProdutosTributacao::EscolherProduto));
  connect(bitNCM, &QPushButton::clicked, this, seguro("TrptProdutosTributacao.bitNCMClick", &TrptProdutosTributacao::EscolherNcm));
  connect(btnLimpar, &QPushButton::clicked, this, [this] { Limpar(); });

  // The column list ends in a comma on purpose: BtnPrintClick must add the valVenda column and the
  // FROM clause before the query can run.
  zqMestre.SetSQLLines(
      {QStringLiteral("SELECT p.idProduto, p.nome, CONCAT(LPAD(p.idProduto, 8, '0'), ' - ', p.nome) AS Produto,"),
       QStringLiteral("    CONCAT(LPAD(g.idgrupoProduto, 3, '0'), ' - ', g.descricao) AS Grupo, p.idgrupoProduto, g.descricao, p.`status`,"),
       QStringLiteral("    p.ncm, p.un, p.cstICMS, p.pRedICMS, p.pICMS, p.pAgrICMSST, p.pRedICMSST, p.pICMSST, p.cstPIS, p.pPIS,"),
       QStringLiteral("    p.natReceitaPIS, p.cstCOFINS, p.pCOFINS, p.natReceitaCOFINS, p.valCompra,")});
  uPeriodoRelatorio::AbrirAuxiliar(zqAux, {QStringLiteral("QRLabelFiltro")});

  Modelo.FormaCabecalho = TFormaCabecalho::TituloModelo;
  Modelo.SetTitulo(QStringLiteral("Produto por Tributação"));
  QuickRep.SetOrientacao(QPageLayout::Landscape);
  TRelBanda &d = Modelo.DetailBand1;
  // Five lines of 5 plus a margin of 2 make the block 27 high.
  d.SetAltura(kLinhaTrib * 5 + 2);
  struct TItemBloco
  {
    const char *rotulo, *campo, *mascara;
    double x, l;
  };
  // One inner array per printed line, padded to six items with {}. An item with an empty field
  // name prints only its label, as the "Tributação" heading does.
  const TItemBloco linhas[][6] = {
      {{"Produto:", "Produto", "", 0, 78}, {"UN:", "un", "", 95, 10}, {"NCM:", "ncm", "", 110, 18}, {"Grupo:", "Grupo", "", 140, 42},
       {"Val. Compra:", "valCompra", "#,##0.00", 195, 15}, {"Val. Venda:", "valVenda", "#,##0.00", 235, 20}},
      {{"Tributação", "", "", 0, 40}, {}, {}, {}, {}, {}},
      {{"CST ICMS/CSOSN:", "cstICMS", "", 0, 15}, {"ICMS %:", "pICMS", "0.00", 50, 15}, {"Red. ICMS %:", "pRedICMS", "0.00", 90, 15},
       {"ICMS ST %:", "pICMSST", "0.00", 135, 15}, {"Agr. ICMS ST %:", "pAgrICMSST", "0.00", 180, 15},
       {"Red. ICMS ST %:", "pRedICMSST", "0.00", 230, 15}},
      {{"CST PIS:", "cstPIS", "", 0, 15}, {"PIS %:", "pPIS", "0.00", 50, 15}, {"Nat. Receita PIS:", "natReceitaPIS", "", 90, 20}, {}, {}, {}},
      {{"CST COFINS:", "cstCOFINS", "", 0, 15}, {"COFINS %:", "pCOFINS", "0.00", 50, 15},
       {"Nat. Receita COFINS:", "natReceitaCOFINS", "", 90, 20}, {}, {}, {}}};
  for (int n = 0; n < 5; ++n)
    for (const TItemBloco &c : linhas[n]) {
      // Padding items are zero-initialised, so their label is a null pointer and must be skipped
      // before it is read.
      if (!c.rotulo)
        continue;
      const double y = n * kLinhaTrib;
      const QString rotulo = QString::fromUtf8(c.rotulo);
      // The label width is estimated from its length, and the value starts right after it. "NCM:"
      // has 4 characters, so 4 * 1.7 + 2 = 8.8: its value begins at 110 + 8.8 = 118.8 and ends at
      // 136.8, just before "Grupo:" at 140. A longer label therefore pushes its value towards the
      // next item.
      const double largura = rotulo.size() * 1.7 + 2;
      d.Rotulo(QStringLiteral("lbl%1_%2").arg(n).arg(QString::fromLatin1(c.campo)), QRectF(c.x, y, largura, kLinhaTrib), rotulo).fonte.setBold(true);
      if (*c.campo)
        d.Campo(QString::fromLatin1(c.campo), QRectF(c.x + largura, y, c.l, kLinhaTrib), QString::fromLatin1(c.campo),
                QString::fromLatin1(c.mascara));
    }
  ZebrarBanda(d);
  auto &sum = QuickRep.AdicionarBanda(TRelTipoBanda::Sumario, QStringLiteral("ReportSummary1"), kLinhaTrib);
  sum.Rotulo(QStringLiteral("lblQuantidade"), QRectF(0, 0, 120, kLinhaTrib), QString()).fonte.setBold(true);
  // The count is filled in when the band is about to print, because the query has not yet run
  // while the layout is being built.
  sum.AntesImprimir = [this](TRelBanda &b, int) {
    b.Elemento(QStringLiteral("lblQuantidade"))->texto = QStringLiteral("Quantidade de Produtos: ") + QString::number(zqMestre.RecordCount());
    return true;
  };
  FormCreate();
}

// Returns the filters to their starting state and unlocks those that EscolherProduto disabled. The
// price table keeps its selection, as it picks the price shown and not the products listed.
void TrptProdutosTributacao::Limpar()
{
  edtProduto->setText(QStringLiteral("TODOS"));
  edNCM->setText(QStringLiteral("TODOS"));
  fIdProduto.clear();
  fNcm.clear();
  for (QWidget *w : std::initializer_list<QWidget *>{cbGrupoProduto, edNCM, bitNCM, cbStatus, cbICMS, cbPIS, cbCOFINS})
    w->setEnabled(true);
  for (TComboBoxEx2 *c : {cbGrupoProduto, cbICMS, cbPIS, cbCOFINS})
    c->SetItemIndex(0);
  // Status is reset apart from the other combos because its starting entry is 1, not 0.
  cbStatus->SetItemIndex(1);
}

void TrptProdutosTributacao::EscolherProduto()
{
  const auto e = uEscolhaLista::Escolher(
      this, zqMestre.Connection(), QStringLiteral("Lista Auxiliar de Produtos"),
      {QStringLiteral("SELECT p.idProduto AS ID, p.nome AS Produto, p.referencia AS `Referência`, g.descricao AS Grupo, pe.estoque AS Estoque,"),
       QStringLiteral("  p.descricao AS `Descrição`, p.valCompra AS `Val. Compra`, p.valVenda AS `Val. Venda`"),
       QStringLiteral("FROM produtos p LEFT JOIN grupo_produtos g ON g.idgrupoProduto = p.idgrupoProduto"),
       QStringLiteral("  LEFT JOIN produtos_estoque pe ON pe.idProduto = p.idProduto"),
       QStringLiteral("WHERE (p.idProduto LIKE '%%' OR p.nome LIKE '%%' OR g.descricao LIKE '%%' OR p.descricao LIKE '%%'"),
       QStringLiteral("  OR p.referencia LIKE '%%' OR p.valCompra LIKE '%%' OR p.valVenda LIKE '%%')"), QStringLiteral("ORDER BY p.idProduto")},
      QStringLiteral("ID"), QStringLiteral("Produto"));
  if (!e)
    return;
  Limpar();
  // These are the same seven controls that Limpar enables again; a control added to one list
  // belongs in the other.
  for (QWidget *w : std::initializer_list<QWidget *>{cbGrupoProduto, edNCM, bitNCM, cbICMS, cbPIS, cbCOFINS, cbStatus})
    w->setEnabled(false);
  fIdProduto = e->Id;
  edtProduto->setText(e->Rotulo().toUpper());
}

void TrptProdutosTributacao::EscolherNcm()
{
  const auto e = uEscolhaLista::Escolher(this, zqMestre.Connection(), QStringLiteral("Lista Auxiliar de NCMs"),
                                         {QStringLiteral("SELECT codNcm AS NCM, descricao AS `Descrição` FROM ncm"),
                                          QStringLiteral("WHERE (codNcm LIKE '%%' OR descricao LIKE '%%')"), QStringLiteral("ORDER BY codNcm")},
                                         QStringLiteral("NCM"), QStringLiteral("Descrição"));
  if (!e)
    return;
  // The code is kept apart from the label, because the box shows both code and description while
  // the query needs only the code.
  fNcm = e->Id;
  edNCM->setText(e->Rotulo().toUpper());
}

void TrptProdutosTributacao::BtnPrintClick()
{
  zqMestre.Close();
  // COALESCE takes the price from the chosen table and falls back to the product's own. With 8.50
  // in the table and 10.00 on the product the report shows 8.50; without a table row it shows
  // 10.00.
  QStringList sql{FSQLBase, QStringLiteral("    COALESCE(pr.valVenda, p.valVenda) AS valVenda"), QStringLiteral("FROM produtos AS p"),
                  QStringLiteral("  LEFT JOIN grupo_produtos AS g ON(g.idgrupoProduto = p.idgrupoProduto)"),
                  QStringLiteral("  LEFT JOIN precos AS pr ON(pr.idProduto = p.idProduto AND pr.idTabelaPreco = :tabela)")};
  // "Padrão" has no code: no table row matches and every product shows its own price.
  zqMestre.SetParam(QStringLiteral("tabela"), cbTabelaPrecos->currentIndex() > 0 ? cbTabelaPrecos->GetCode().toString() : QString());
  // A chosen product is matched by its id alone; the other filters are locked at that point and
  // are not read.
  if (edtProduto->text() != QLatin1String("TODOS")) {
    sql << QStringLiteral("WHERE p.idProduto = :produto");
    zqMestre.SetParam(QStringLiteral("produto"), fIdProduto.toLongLong());
  } else {
    // The always-true condition lets each optional filter below start with AND, whichever of them
    // are active.
    sql << QStringLiteral("WHERE (1=1)");
    if (cbGrupoProduto->currentIndex() > 0) {
      sql << QStringLiteral("AND p.idgrupoProduto = :grupo");
      zqMestre.SetParam(QStringLiteral("grupo"), cbGrupoProduto->GetCode().toInt());
    }
    if (edNCM->text() != QLatin1String("TODOS")) {
      // Bound as a number so that the comparison stays numeric: a stored leading zero still matches.
      sql << QStringLiteral("AND p.ncm = :ncm");
      zqMestre.SetParam(QStringLiteral("ncm"), fNcm.toLongLong());
    }
    if (cbStatus->currentIndex() > 0) {
      sql << QStringLiteral("AND p.`status` = :status");
      zqMestre.SetParam(QStringLiteral("status"), cbStatus->GetCode().toString());
    }
    // For CRT 3, a stored 060 yields 60 from its second position and matches the choice 60.
    // Otherwise the whole stored code is compared.
    if (cbICMS->currentIndex() > 0) {
      // Under the normal regime the stored code is the origin digit and the two-digit CST.
      sql << (Empresa().CRT == 3 ? QStringLiteral("AND SUBSTRING(p.cstICMS, 2, 2) = :icms") : QStringLiteral("AND p.cstICMS = :icms"));
      zqMestre.SetParam(QStringLiteral("icms"), cbICMS->GetCode().toString());
    }
    if (cbPIS->currentIndex() > 0) {
      sql << QStringLiteral("AND p.cstPIS = :pis");
      zqMestre.SetParam(QStringLiteral("pis"), cbPIS->GetCode().toString());
    }
    if (cbCOFINS->currentIndex() > 0) {
      sql << QStringLiteral("AND p.cstCOFINS = :cofins");
      zqMestre.SetParam(QStringLiteral("cofins"), cbCOFINS->GetCode().toString());
    }
  }
  zqMestre.SetSQL(sql.join(u'\n'));
  // The long entries are shortened one by one, so that a lengthy description does not crowd out
  // the filters after it; the whole line is then limited to 200 characters.
  const QString filtro = Esquerda(QStringLiteral("Produto: ") + edtProduto->text() + QStringLiteral(", Grupo: ") + cbGrupoProduto->currentText() +
                                      QStringLiteral(", NCM: ") + Esquerda(edNCM->text(), 20) + QStringLiteral(", Status: ") +
                                      cbStatus->currentText() + QStringLiteral(", CST ICMS: ") + Esquerda(cbICMS->currentText(), 20) +
                                      QStringLiteral(", CST PIS: ") + Esquerda(cbPIS->currentText(), 15) + QStringLiteral(", CST COFINS: ") +
                                      Esquerda(cbCOFINS->currentText(), 15),
                                  200);
  // The same summary goes to the auxiliary record and to the report header, so both show the
  // filters of this run.
  zqAux.FieldByName(QStringLiteral("QRLabelFiltro")).SetValue(filtro);
  Modelo.SetFiltro(filtro);
  TrptFiltrado::BtnPrintClick();
}
