/*
 * Builds and previews a report of closed, non-cancelled sale items, one line per product and sale,
 * with optional grouping by customer classification and by product. The constructor lays out the
 * filters, sets the base query and has the bands built once; each print then only switches the
 * groups on or off and composes a fresh query. The query's column aliases tie the parts together,
 * because bands, sums and group expressions all read fields by those names. The sort order must
 * follow the active groups, so the two check boxes steer both the bands and the ORDER BY.
 */
#include "reports/sales/screens/UrptProdutosVenda.h"

#include "core/Dialogos.h"
#include "platform/db/Transacao.h"
#include "platform/report/Visualizador.h"
#include "reports/ListasRelatorio.h"
#include "reports/sales/RelatoriosVendas.h"
#include "reports/sales/screens/ApoioTelasVendas.h"

#include <QGroupBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr double kLinhaPV = 5;

// The scope decides what is added up: the footers pass Grupo for a subtotal per group, the summary
// passes Relatorio for the grand total. An empty mask is passed for quantities, a currency mask
// for values.
TRelElemento SomaPV(const QString &nome, const QString &campo, const QString &mascara, const QRectF &area, TRelEscopo escopo)
{
  TRelElemento e;
  e.tipo = TRelTipoElemento::Soma;
  e.nome = nome;
  e.campo = campo;
  e.mascara = mascara;
  e.area = area;
  e.escopo = escopo;
  e.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
  return e;
}

} // namespace

TrptProdutosVenda::TrptProdutosVenda(QWidget *pai, const QSqlDatabase &conexao) : TrptFiltrado(pai, conexao)
{
  setWindowTitle(u"Relatórios de Vendas por Produto"_s);
  setProperty("TopicoAjuda", 153);
  PanelForm->resize(520, 200);
  auto *g = new QGridLayout;
  edtProduto = new QLineEdit(u"TODOS"_s, PanelForm);
  edtProduto->setObjectName(u"edtProduto"_s);
  edtProduto->setReadOnly(true);
  BitBtn1 = new QPushButton(u"..."_s, PanelForm);
  BitBtn1->setObjectName(u"BitBtn1"_s);
  cbClassificacao = new TComboBoxEx2(PanelForm);
  cbClassificacao->setObjectName(u"cbClassificacao"_s);
  cbClassificacao->SetItems(ListaRelatorio(zqMestre.Connection(),
                                           u"SELECT idClassificacao, descricao FROM classificacao ORDER BY idClassificacao"_s,
                                           u"idClassificacao"_s, u"descricao"_s, u"Todos"_s));
  // Index 0 is the "no filter" position: Imprimir adds the classification condition only for an
  // index above 0.
  cbClassificacao->SetItemIndex(0);
  g->addWidget(new QLabel(u"Produto:"_s, PanelForm), 0, 0);
  g->addWidget(edtProduto, 0, 1, 1, 2);
  g->addWidget(BitBtn1, 0, 3);
  g->addWidget(new QLabel(u"Classificação"_s, PanelForm), 1, 0);
  g->addWidget(cbClassificacao, 1, 1, 1, 3);
  uTelasVendas::MontarPeriodo(PanelForm, g, 2, dpInicio, dpFim);
  auto *agrupar = new QGroupBox(u"Agrupar por"_s, PanelForm);
  auto *h = new QHBoxLayout(agrupar);
  cbClassifi = new QCheckBox(u"Classificação"_s, agrupar);
  cbClassifi->setObjectName(u"cbClassifi"_s);
  cbProdutos = new QCheckBox(u"Produtos"_s, agrupar);
  cbProdutos->setObjectName(u"cbProdutos"_s);
  h->addWidget(cbClassifi);
  h->addWidget(cbProdutos);
  g->addWidget(agrupar, 3, 0, 1, 4);
  // The cast is unchecked, so the panel's layout must already exist and be a QVBoxLayout. Index 0
  // puts the filters above whatever the layout already holds.
  static_cast<QVBoxLayout *>(PanelForm->layout())->insertLayout(0, g);
  uTelasVendas::Ligar(this, BitBtn1, u"TrptProdutosVenda.BitBtn1Click"_s, [this] { BitBtn1Click(); });

  // The text ends inside the WHERE clause, without GROUP BY or ORDER BY, so that Imprimir can
  // append further AND conditions. The classification is the customer's, not the product's. The
  // inner join on movimentacao drops sales without an 'E' movement, while the left joins keep
  // sales whose customer or classification is not found, with a NULL classificacao.
  zqMestre.SetSQLLines(
      {u"SELECT i.idVenda, IF(COALESCE(m.chaveNFe, '') <> '' AND m.stMov = 'E', 'Sim', 'Não') AS NFe, m.numNF,"_s,
       u"  CONCAT(i.idProduto, ' - ', i.nome) AS Produto, SUM(i.qtde) AS qtde, SUM(i.vTotal) AS valVenda, v.dtVenda,"_s,
       u"  CONCAT(v.idCliente, ' - ', COALESCE(v.razaoSocial, '')) AS Cliente,"_s,
       u"  CONCAT(c.idClassificacao, ' - ', c.descricao) AS classificacao"_s,
       u"FROM itens_vendas i"_s, u"JOIN vendas v ON v.idVenda = i.idVenda"_s,
       u"JOIN movimentacao m ON m.idVenda = v.idVenda AND m.stMov = 'E'"_s, u"LEFT JOIN pessoas p ON p.idPessoa = v.idCliente"_s,
       u"LEFT JOIN classificacao c ON c.idClassificacao = p.idClassificacao"_s,
       u"WHERE v.status = 'F' AND i.cancelado = 'N'"_s});
  MontarRelatorio();
  FormCreate();
}

void TrptProdutosVenda::MontarRelatorio()
{
  Modelo.SetTitulo(u"Vendas por Produto"_s);
  const QString mascara2 = u"R$#,####0.00"_s;
  // Shared by both group footers; the suffix keeps their element names distinct.
  const auto rodape = [&](TRelBanda &r, const QString &sufixo) {
    r.Rotulo(u"lblQtde"_s + sufixo, QRectF(90, 0, 25, kLinhaPV), u"Quantidade:"_s).fonte.setBold(true);
    r.Adicionar(SomaPV(u"qrSomaQtde"_s + sufixo, u"qtde"_s, QString(), QRectF(115, 0, 20, kLinhaPV), TRelEscopo::Grupo));
    r.Rotulo(u"lblTotal"_s + sufixo, QRectF(140, 0, 15, kLinhaPV), u"Total:"_s).fonte.setBold(true);
    r.Adicionar(SomaPV(u"qrSomaValor"_s + sufixo, u"valVenda"_s, mascara2, QRectF(155, 0, 35, kLinhaPV), TRelEscopo::Grupo));
  };
  // Classification is added before product, matching the sort order in Imprimir, where products
  // change within a classification. The null expressions are placeholders until Imprimir sets
  // them.
  auto &cla = QuickRep.AdicionarGrupo(u"QRGroupClassificacao"_s, nullptr, kLinhaPV, kLinhaPV);
  cla.Campo(u"qrdbClassificacao"_s, QRectF(0, 0, 190, kLinhaPV), u"classificacao"_s).fonte.setBold(true);
  rodape(*cla.Rodape, u"Classificacao"_s);
  auto &pro = QuickRep.AdicionarGrupo(u"QRGroupProdutos"_s, nullptr, kLinhaPV, kLinhaPV);
  pro.Campo(u"qrdbProduto"_s, QRectF(0, 0, 190, kLinhaPV), u"Produto"_s).fonte.setBold(true);
  rodape(*pro.Rodape, u"Produtos"_s);
  fGrupoClassificacao = &cla;
  fGrupoProdutos = &pro;
  auto &titulos = pro.AdicionarFilho(u"ChildBand1"_s, kLinhaPV);
  // Each campo is at once the element name and the dataset field, so it must match an alias of the
  // query. Columns adjoin: Cliente starts at 40 and is 70 wide, so Quant. starts at 110; the last
  // ends at 165 + 25 = 190, the width of the group headings.
  const struct
  {
    const char *titulo, *campo, *mascara;
    double x, l;
  } col[] = {{"Data", "dtVenda", "", 0, 22},   {"Venda", "idVenda", "", 22, 18},   {"Cliente", "Cliente", "", 40, 70},
             {"Quant.", "qtde", "", 110, 20}, {"Faturada", "NFe", "", 130, 18},   {"NF:", "numNF", "", 148, 17},
             {"Valor", "valVenda", "R$#,####0.000", 165, 25}};
  TRelBanda &d = Modelo.DetailBand1;
  d.SetAltura(kLinhaPV);
  for (const auto &c : col) {
    titulos.Rotulo(u"hdr"_s + QString::fromLatin1(c.campo), QRectF(c.x, 0, c.l, kLinhaPV), QString::fromUtf8(c.titulo)).fonte.setBold(true);
    d.Campo(QString::fromLatin1(c.campo), QRectF(c.x, 0, c.l, kLinhaPV), QString::fromLatin1(c.campo), QString::fromLatin1(c.mascara));
  }
  // Flips the flag on each detail line, so the shading alternates white, grey, white.
  d.AntesImprimir = [this](TRelBanda &b, int) {
    b.fundo = gZebrado ? QColor(238, 238, 238) : QColor(Qt::white);
    gZebrado = !gZebrado;
    return true;
  };
  auto &sum = QuickRep.AdicionarBanda(TRelTipoBanda::Sumario, u"SummaryBand1"_s, kLinhaPV);
  sum.Rotulo(u"lblTotalGeral"_s, QRectF(120, 0, 35, kLinhaPV), u"TOTAL GERAL:"_s).fonte.setBold(true);
  sum.Adicionar(SomaPV(u"qrSomaGeral"_s, u"valVenda"_s, mascara2, QRectF(155, 0, 35, kLinhaPV), TRelEscopo::Relatorio));
  // Keeps the handler already installed and calls it after the reset; plain assignment would lose
  // it. The reset makes each run start with a white line.
  const auto antes = QuickRep.AntesImprimir;
  QuickRep.AntesImprimir = [this, antes](TRelatorio &r) {
    gZebrado = false;
    if (antes)
      antes(r);
  };
}

void TrptProdutosVenda::BitBtn1Click()
{
  const auto p = uTelasVendas::Escolher(
      this, zqMestre.Connection(), u"Lista auxiliar de Produtos"_s,
      u"SELECT idProduto AS ID, nome AS Produto, referencia AS 'Referência' FROM produtos "
      "WHERE status = 'A' AND (idProduto LIKE '%%' OR nome LIKE '%%' OR referencia LIKE '%%') ORDER BY nome"_s,
      {u"ID"_s, u"Produto"_s});
  if (!p)
    return;
  fIdProduto = p->value(u"ID"_s).toLongLong();
  edtProduto->setText(p->value(u"ID"_s).toString() + u" - "_s + p->value(u"Produto"_s).toString());
}

void TrptProdutosVenda::BtnPrintClick()
{
  // Failures reach the screen's error report as they are.
  try {
    Imprimir();
  } catch (const std::exception &e) {
    vzui::FalhaNaTela(this, u"TrptProdutosVenda.BtnPrintClick"_s, e);
  }
}

void TrptProdutosVenda::Imprimir()
{
  TCursorEspera cursor;
  const bool porClassificacao = cbClassifi->isChecked();
  const bool porProduto = cbProdutos->isChecked();
  // Expressions and enabled states are set on every run, in both directions, because the same
  // report object is reused and would otherwise keep the groups of the previous print.
  fGrupoClassificacao->Expressao = porClassificacao
                                       ? std::function<QVariant(TDataSet &)>([](TDataSet &d) { return d.FieldByName(u"classificacao"_s).Value(); })
                                       : nullptr;
  fGrupoProdutos->Expressao =
      porProduto ? std::function<QVariant(TDataSet &)>([](TDataSet &d) { return d.FieldByName(u"Produto"_s).Value(); }) : nullptr;
  fGrupoClassificacao->SetHabilitada(porClassificacao);
  fGrupoClassificacao->Rodape->SetHabilitada(porClassificacao);
  fGrupoProdutos->SetHabilitada(porProduto);
  fGrupoProdutos->Rodape->SetHabilitada(porProduto);
  zqMestre.Close();
  // Starting from the base text each time keeps conditions of an earlier print from piling up. The
  // leading blanks in the appended pieces separate them from what comes before.
  QString sql = FSQLBase;
  if (edtProduto->text() != u"TODOS"_s) {
    sql += u"  AND i.idProduto = :vzProduto"_s;
    zqMestre.SetParam(u"vzProduto"_s, fIdProduto);
  }
  // With this condition, customers without a classification drop out, since NULL never equals the
  // chosen code.
  if (cbClassificacao->currentIndex() > 0) {
    sql += u"  AND c.idClassificacao = :vzClassificacao"_s;
    zqMestre.SetParam(u"vzClassificacao"_s, cbClassificacao->GetCode().toString());
  }
  sql += u"  AND "_s + uRelatoriosVendas::CondicaoPeriodo(u"v.dtVenda"_s, {u"v.hrVenda"_s});
  uTelasVendas::LigarPeriodo(dpInicio, dpFim, {&zqMestre});
  // Group keys come first so that equal values arrive together; otherwise a group would break and
  // restart. The classificacao alias is text, so "10 - ..." sorts before "2 - ...".
  QStringList ordem;
  if (porClassificacao)
    ordem << u"classificacao"_s;
  if (porProduto)
    ordem << u"i.idProduto"_s;
  // Sales of one day keep one order from run to run.
  ordem << u"v.dtVenda"_s << u"i.idVenda"_s << u"i.idProduto"_s;
  // Repeated items of one product in one sale merge: quantities 3 and 2 print as a single line of
  // 5.
  zqMestre.SetSQL(sql + u"\nGROUP BY i.idProduto, i.idVenda\nORDER BY "_s + ordem.join(u", "_s));
  zqMestre.Open();
  EncerrarLeitura(zqMestre.Connection());
  if (zqMestre.IsEmpty()) {
    // The wait cursor is lifted before the message, which waits for the user; the same is done
    // before the preview below.
    cursor.Restaurar();
    Mensagem(u"Não existe dados para exibir."_s, u"Aviso"_s, MB_ICONWARNING);
    return;
  }
  Modelo.SetFiltro(u"Periodo de:"_s + uRelatoriosVendas::TextoDataHora(dpInicio->Date()) + u" a "_s +
                   uRelatoriosVendas::TextoDataHora(dpFim->Date()) + u"; Produto: "_s + edtProduto->text() +
                   u"; Classificação: "_s + cbClassificacao->currentText());
  QuickRep.Prepare();
  Modelo.Texto(u"QRLNoPaginas"_s).texto = u"de "_s;
  cursor.Restaurar();
  Visualizador().Visualizar(QuickRep, true);
}
