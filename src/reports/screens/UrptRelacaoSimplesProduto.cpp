/*
 * Lets the user pick a product group and a price table and prints one line per product, with a
 * count at the end. The constructor builds the filter panel and the bands once; a click on print
 * rebuilds the query, its parameters and the filter text from the two combos, then leaves the
 * printing to the base class.
 */
#include "reports/screens/UrptRelacaoSimplesProduto.h"

#include "core/ItensCodigo.h"
#include "reports/ListasRelatorio.h"
#include "reports/screens/PeriodoRelatorio.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
constexpr double kLinhaRS = 5;
} // namespace

TrptRelacaoSimplesProduto::TrptRelacaoSimplesProduto(QWidget *pai, const QSqlDatabase &conexao) : TrptFiltrado(pai, conexao)
{
  setWindowTitle(u"Relação Simples de Produtos"_s);
  setProperty("TopicoAjuda", 44);
  PanelForm->resize(420, 130);
  const QSqlDatabase con = zqMestre.Connection();
  auto *g = new QGridLayout;
  cbGrupo = new TComboBoxEx2(PanelForm);
  cbGrupo->setObjectName(u"cbGrupo"_s);
  cbGrupo->SetItems(ListaRelatorio(con, u"SELECT * FROM grupo_produtos"_s, u"idgrupoProduto"_s, u"descricao"_s, u"Todos"_s));
  cbGrupo->SetItemIndex(0);
  cbTabelaPreco = new TComboBoxEx2(PanelForm);
  cbTabelaPreco->setObjectName(u"cbTabelaPreco"_s);
  cbTabelaPreco->SetItems(ListaRelatorio(con, u"SELECT idTabelaPreco, nome FROM tabela_precos ORDER BY idTabelaPreco"_s,
                                         u"idTabelaPreco"_s, u"nome"_s, u"Padrão"_s));
  cbTabelaPreco->SetItemIndex(0);
  g->addWidget(new QLabel(u"Grupo de Produtos"_s, PanelForm), 0, 0);
  g->addWidget(cbGrupo, 0, 1);
  g->addWidget(new QLabel(u"Tabela de preços"_s, PanelForm), 1, 0);
  g->addWidget(cbTabelaPreco, 1, 1);
  static_cast<QVBoxLayout *>(PanelForm->layout())->insertLayout(0, g);

  Modelo.FormaCabecalho = TFormaCabecalho::TituloModelo;
  Modelo.SetTitulo(u"Relação Simples de Produtos"_s);
  auto &cab = QuickRep.AdicionarBanda(TRelTipoBanda::CabecalhoPagina, u"ColumnHeader1"_s, kLinhaRS);
  auto &rod = QuickRep.AdicionarBanda(TRelTipoBanda::Sumario, u"ReportSummary1"_s, kLinhaRS);
  // One entry feeds both the heading and the detail field, with x as the left edge and l as the
  // width, so a heading stays over its column. Grupo, for example, starts at 100 and is 50 wide,
  // which ends it at 150, where Val. Venda begins.
  const struct
  {
    const char *titulo, *campo, *mascara;
    double x, l;
  } colunas[] = {{"Produto", "Produto", "", 0, 100}, {"Grupo", "Grupo", "", 100, 50},
                 {"Val. Venda", "valVenda", "#,##0.00", 150, 25}, {"UN", "un", "", 178, 12}};
  for (const auto &c : colunas) {
    auto &t = cab.Rotulo(u"hdr"_s + QString::fromLatin1(c.campo), QRectF(c.x, 0, c.l, kLinhaRS), QString::fromUtf8(c.titulo));
    t.fonte.setBold(true);
    auto &f = Modelo.DetailBand1.Campo(QString::fromLatin1(c.campo), QRectF(c.x, 0, c.l, kLinhaRS), QString::fromLatin1(c.campo),
                                       QString::fromLatin1(c.mascara));
    // A mask marks a numeric column: its heading and its values are both set to the right.
    if (*c.mascara)
      t.alinhamento = f.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
  }
  Modelo.DetailBand1.SetAltura(kLinhaRS);
  ZebrarBanda(Modelo.DetailBand1);
  rod.Rotulo(u"lblQtde"_s, QRectF(0, 0, 15, kLinhaRS), u"Qtde.:"_s).fonte.setBold(true);
  TRelElemento qtde;
  qtde.tipo = TRelTipoElemento::Contagem;
  qtde.nome = u"qrQtde"_s;
  qtde.area = QRectF(15, 0, 25, kLinhaRS);
  qtde.escopo = TRelEscopo::Relatorio;
  rod.Adicionar(qtde);
  // BtnPrintClick writes QRLabelFiltro without opening the record, so it has to be open, with that
  // field, from here on.
  uPeriodoRelatorio::AbrirAuxiliar(zqAux, {u"QRLabelFiltro"_s});
  FormCreate();
}

TrptRelacaoSimplesProduto::~TrptRelacaoSimplesProduto()
{
  zqAux.Close();
}

void TrptRelacaoSimplesProduto::BtnPrintClick()
{
  zqMestre.Close();
  // The LEFT JOINs keep products that have no group or no row in the chosen table; the first show
  // '-' as group. A price of 0 in the table still wins over the product's own, since COALESCE
  // passes over nulls alone. The code is padded to eight digits: product 42 prints as 00000042,
  // then its name.
  QStringList sql{u"SELECT"_s,
                  u"  p.idProduto"_s,
                  u"  ,CONCAT(LPAD(p.idProduto, 8, '0'), ' - ', p.nome) AS Produto"_s,
                  u"  ,COALESCE(gp.descricao, '-') AS Grupo"_s,
                  u"  ,p.un"_s,
                  u"  ,COALESCE(pr.valVenda, p.valVenda) AS valVenda"_s,
                  u"FROM produtos AS p"_s,
                  u"LEFT JOIN grupo_produtos AS gp ON gp.idgrupoProduto = p.idgrupoProduto"_s,
                  u"LEFT JOIN precos AS pr ON pr.idProduto = p.idProduto AND pr.idTabelaPreco = :tabela"_s};
  // "Padrão" has no code: a null matches no price row and the product's own price stands.
  const QString tabela = GetCodigo(cbTabelaPreco->currentText());
  zqMestre.SetParam(u"tabela"_s, tabela.isEmpty() ? QVariant() : QVariant(tabela));
  if (cbGrupo->currentIndex() > 0) {
    sql << u"WHERE p.idgrupoProduto = :grupo"_s;
    zqMestre.SetParam(u"grupo"_s, GetCodigo(cbGrupo->currentText()));
  }
  sql << u"ORDER BY p.nome"_s;
  zqMestre.SetSQLLines(sql);
  const QString filtro = u"Grupo de Produto: "_s + cbGrupo->currentText();
  zqAux.FieldByName(u"QRLabelFiltro"_s).SetValue(filtro);
  Modelo.SetFiltro(filtro);
  QuickRep.SetTitulo(windowTitle());
  TrptFiltrado::BtnPrintClick();
}
