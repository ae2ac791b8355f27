/*
 * Serves two reports with one form: products sold per day, and services issued per day, chosen by
 * a flag given at construction and kept in fServicos. The constructor stores a base query without
 * a WHERE and MontarRelatorio builds a layout grouped by day. On printing, Preparar completes the
 * query from the filter boxes, and only then does the base class print. The two list buttons
 * communicate with Preparar solely through the text of their boxes.
 */
#include "reports/screens/UrptVendasnoDiaProdutos.h"

#include "core/Clock.h"
#include "core/ItensCodigo.h"
#include "platform/db/Transacao.h"
#include "reports/sales/RelatoriosVendas.h"
#include "reports/sales/screens/ApoioTelasVendas.h"
#include "reports/screens/ApoioRelatoriosVendasFinancas.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
namespace rvf = uRelVendasFinancas;

namespace {

// Used for both totals. The money columns in MontarRelatorio spell out the same mask, so a change
// belongs in both places.
const QString kMascaraDia = u"R$#,####0.00"_s;

} // namespace

TrptVendasNoDiaBase::TrptVendasNoDiaBase(QWidget *pai, const QSqlDatabase &conexao, bool servicos)
    : TrptFiltrado(pai, conexao), fServicos(servicos)
{
  setObjectName(servicos ? u"rptServicosEmitidosNoDia"_s : u"rptVendasnoDiaProdutos"_s);
  setWindowTitle(servicos ? u"Serviços prestados no dia"_s : u"Produtos Vendidos por Dia"_s);
  if (!servicos)
    setProperty("TopicoAjuda", 153);
  PanelForm->resize(470, 170);
  auto *g = new QGridLayout;
  uTelasVendas::MontarPeriodo(PanelForm, g, 0, dpInicio, dpFim);
  // Covers the last day up to its final millisecond for the products report, which also filters by
  // time.
  dpFim->SetDate(QDateTime(dpFim->Date().date(), QTime(23, 59, 59, 999)));
  // The services report filters on whole dates, so the time part of both pickers is hidden.
  if (servicos) {
    dpInicio->setObjectName(u"dtpInicio"_s);
    dpFim->setObjectName(u"dtpFim"_s);
    dpInicio->SetExibirHora(false);
    dpFim->SetExibirHora(false);
  }
  edtPessoas = rvf::CaixaFiltro(PanelForm, u"edtPessoas"_s, u"TODOS"_s);
  edtPessoas->setEnabled(false);
  BitBtn1 = rvf::BotaoLista(PanelForm, u"BitBtn1"_s);
  edtProduto = rvf::CaixaFiltro(PanelForm, u"edtProduto"_s, u"TODOS"_s);
  edtProduto->setEnabled(false);
  BitBtn2 = rvf::BotaoLista(PanelForm, u"BitBtn2"_s);
  g->addWidget(new QLabel(u"Vendedor"_s, PanelForm), 1, 0);
  g->addWidget(edtPessoas, 1, 1, 1, 2);
  g->addWidget(BitBtn1, 1, 3);
  g->addWidget(new QLabel(servicos ? u"Serviços"_s : u"Produto"_s, PanelForm), 2, 0);
  g->addWidget(edtProduto, 2, 1, 1, 2);
  g->addWidget(BitBtn2, 2, 3);
  static_cast<QVBoxLayout *>(PanelForm->layout())->insertLayout(0, g);
  uTelasVendas::Ligar(this, BitBtn1, u"BitBtn1Click"_s, [this] { BitBtn1Click(); });
  uTelasVendas::Ligar(this, BitBtn2, u"BitBtn2Click"_s, [this] { BitBtn2Click(); });
  // Both texts stop before the WHERE, which Preparar appends. The LEFT JOIN on vendas keeps items
  // that belong to no sale as long as no seller is chosen. For products, subTotal has two ways of
  // rounding: two lines of 1.5 at 3.33 give 4.99 + 4.99 = 9.98 when tipo is 'C', each line being
  // truncated, and 3 x 3.33 = 9.99 otherwise. Discounts are then subtracted and surcharges added
  // in both cases.
  if (servicos)
    zqMestre.SetSQLLines({u"SELECT i.idProduto, p.nome, CONCAT(LPAD(i.idProduto, 13, '0'), ' - ', p.nome) AS Produto,"_s,
                          u"  SUM(i.qtde) AS Qtde, ROUND(AVG(i.valUn), 3) AS valUn, SUM(i.vSubTotal) AS SubTotal, s.dtEmissao"_s,
                          u"FROM servicos_itens i"_s, u"JOIN servicos s ON s.idServico = i.idServico"_s,
                          u"JOIN produtos p ON p.idProduto = i.idProduto"_s, u"LEFT JOIN vendas v ON v.idVenda = s.idVenda"_s});
  else
    zqMestre.SetSQLLines(
        {u"SELECT i.idProduto, p.nome, CONCAT(LPAD(i.idProduto, 13, '0'), ' - ', p.nome) AS Produto,"_s,
         u"  ROUND(SUM(i.qtde), 3) AS Qtde, ROUND(AVG(i.valUn), 3) AS valUn, ROUND(SUM(i.valDesconto), 3) AS valDesconto,"_s,
         u"  ROUND(SUM(i.valAcrecimo), 3) AS valAcrecimo,"_s,
         u"  CASE WHEN MAX(i.tipo) = 'C' THEN SUM(TRUNCATE(i.qtde * i.valUn, 2)) - SUM(i.valDesconto) + SUM(i.valAcrecimo)"_s,
         u"    ELSE ROUND(SUM(i.qtde) * AVG(i.valUn) - SUM(i.valDesconto) + SUM(i.valAcrecimo), 2) END AS subTotal,"_s,
         u"  m.dtMovimentacao"_s,
         u"FROM itens i"_s, u"JOIN movimentacao m ON m.idMovimentacao = i.idMovimentacao"_s,
         u"JOIN produtos p ON p.idProduto = i.idProduto"_s, u"LEFT JOIN cfops c ON c.codCfop = i.codCfop"_s,
         u"LEFT JOIN vendas v ON v.idVenda = m.idVenda"_s});
  MontarRelatorio();
  FormCreate();
}

// Field names here must match the aliases of the base query chosen in the constructor, including
// dtEmissao or dtMovimentacao for the day. Header labels sit in the group band, so they are
// repeated for each day.
void TrptVendasNoDiaBase::MontarRelatorio()
{
  Modelo.SetTitulo(fServicos ? u"Servicos emitidos no dia"_s : u"Produtos Vendidos por Dia"_s);
  const QString dia = fServicos ? u"dtEmissao"_s : u"dtMovimentacao"_s;
  const QString subTotal = fServicos ? u"SubTotal"_s : u"subTotal"_s;
  // The group is keyed by the day's value, which relies on the rows arriving sorted by that day.
  // Preparar's ORDER BY provides this; without it one day could be split into several groups.
  TRelBanda &grupo = QuickRep.AdicionarGrupo(u"QRGroup1"_s, [dia](TDataSet &d) { return d.FieldByName(dia).Value(); }, 11, 6);
  rvf::Texto(grupo, u"lblDia"_s, 0, 10, u"Dia:"_s, true);
  grupo.Campo(u"qrdbDia"_s, QRectF(10, 0, 30, 5), dia, u"dd/mm/yyyy"_s).fonte.setBold(true);
  TRelBanda &d = Modelo.DetailBand1;
  struct Coluna
  {
    const char *titulo, *campo, *mascara;
    double x, l;
  };
  // Either set of columns fills a width of 190: 100 + 20 + 30 + 40 for services, 80 + 18 + 4 x 23
  // for products. The totals end at the same edge, 150 + 40.
  const QList<Coluna> colunas =
      fServicos ? QList<Coluna>{{"Produtos", "Produto", "", 0, 100}, {"Qtde.", "Qtde", "0.###", 100, 20},
                                {"Val. Venda", "valUn", "R$#,####0.00", 120, 30}, {"Sub. Total", "SubTotal", "R$#,####0.00", 150, 40}}
                : QList<Coluna>{{"Produtos", "Produto", "", 0, 80},           {"Qtde.", "Qtde", "0.###", 80, 18},
                                {"Val. Un", "valUn", "R$#,####0.00", 98, 23},   {"Desc.", "valDesconto", "R$#,####0.00", 121, 23},
                                {"Acres.", "valAcrecimo", "R$#,####0.00", 144, 23}, {"Sub. Total", "subTotal", "R$#,####0.00", 167, 23}};
  for (const Coluna &c : colunas) {
    const QString campo = QString::fromLatin1(c.campo);
    // The first character of the mask serves as the flag for a numeric column. It is the
    // terminating zero for the empty mask of the product name, so only that heading gets false
    // here.
    rvf::Texto(grupo, u"hdr"_s + campo, c.x, c.l, QString::fromLatin1(c.titulo), true, 6, *c.mascara);
    rvf::CampoBanda(d, campo, c.x, c.l, QString::fromLatin1(c.mascara));
  }
  ZebrarBanda(d);
  TRelBanda &rodape = *grupo.Rodape;
  rvf::Texto(rodape, u"lblTotalDia"_s, 110, 40, u"Total por Dia:"_s, true, 0, true);
  // Same field and place as the grand total below. Only the scope differs, per day here and over
  // the whole report there.
  rvf::Soma(rodape, u"qrsTotalDia"_s, subTotal, 150, 40, kMascaraDia, TRelEscopo::Grupo);
  auto &sum = QuickRep.AdicionarBanda(TRelTipoBanda::Sumario, u"SummaryBand1"_s, 6);
  rvf::Texto(sum, u"lblTotalGeral"_s, 110, 40, u"Total Geral:"_s, true, 0, true);
  rvf::Soma(sum, u"qrsTotalGeral"_s, subTotal, 150, 40, kMascaraDia, TRelEscopo::Relatorio);
}

// Writes the choice as "[12] Name", the form from which Preparar takes the code again. When
// nothing is chosen the box keeps its text.
void TrptVendasNoDiaBase::BitBtn1Click()
{
  if (const auto p = uTelasVendas::Escolher(this, zqMestre.Connection(), u"Lista auxiliar de Vendedores"_s,
                                            rvf::ListaPessoasSql(u"p.tpFuncionario = 'S' AND p.tpVendedor = 'S'"_s),
                                            {u"ID"_s, u"RazaoSocial"_s}))
    edtPessoas->setText(u'[' + p->value(u"ID"_s).toString() + u"] "_s + p->value(u"RazaoSocial"_s).toString());
}

// The services report offers active products whose group has tipo 'S', the other one all active
// products. The result is stored in the same "[code] name" form as the seller.
void TrptVendasNoDiaBase::BitBtn2Click()
{
  const QString sql =
      fServicos ? u"SELECT p.idProduto AS ID, p.nome AS Produto, p.referencia AS 'Referência'\nFROM produtos p\n"
                  "JOIN grupo_produtos g ON g.idGrupoProduto = p.idGrupoProduto\nWHERE p.status = 'A' AND g.tipo = 'S'\n"
                  "  AND (p.idProduto LIKE '%%' OR p.nome LIKE '%%' OR p.referencia LIKE '%%')"_s
                : u"SELECT idProduto AS ID, nome AS Produto, referencia AS 'Referência'\nFROM produtos\n"
                  "WHERE status = 'A' AND (idProduto LIKE '%%' OR nome LIKE '%%' OR referencia LIKE '%%')"_s;
  if (const auto p = uTelasVendas::Escolher(this, zqMestre.Connection(), u"Lista auxiliar de Produtos"_s, sql, {u"ID"_s, u"Produto"_s}))
    edtProduto->setText(u'[' + p->value(u"ID"_s).toString() + u"] "_s + p->value(u"Produto"_s).toString());
}

// Starts again from FSQLBase on each call, so conditions of an earlier print do not pile up. Both
// branches must open the WHERE, because the seller and item conditions that follow begin with AND.
// Parameters are set before SetSQL, so the code counts on their values surviving that call.
void TrptVendasNoDiaBase::Preparar()
{
  zqMestre.Close();
  QString sql = FSQLBase;
  if (fServicos) {
    sql += u"\nWHERE s.cancelado = 'N' AND i.cancelado = 'N' AND s.dtEmissao BETWEEN :vzInicio AND :vzFim"_s;
    zqMestre.SetParam(u"vzInicio"_s, dpInicio->Date().date());
    zqMestre.SetParam(u"vzFim"_s, dpFim->Date().date());
  } else {
    // Issued exit documents, no adjustment, write-off or transfer, items whose CFOP moves no stock.
    sql += u"\nWHERE m.stMov = 'E' AND m.modoMov = 'S' AND m.tpNota NOT IN ('AJU', 'AVA', 'TRA')\n  AND "_s +
           uRelatoriosVendas::CondicaoPeriodo(u"m.dtEmissao"_s, {u"m.hrEmissao"_s, u"m.hrMovimentacao"_s}) +
           u"\n  AND i.cancelado = 'N' AND (c.estoque = 0 OR i.codCfop IS NULL OR i.codCfop = '')"_s;
    uTelasVendas::LigarPeriodo(dpInicio, dpFim, {&zqMestre});
  }
  // The seller comes from the joined sale, so choosing one also drops the items without a sale,
  // whose idVendedor is NULL.
  if (edtPessoas->text() != u"TODOS"_s) {
    sql += u"\n  AND v.idVendedor = :vzVendedor"_s;
    zqMestre.SetParam(u"vzVendedor"_s, GetCodigo(edtPessoas->text()));
  }
  if (edtProduto->text() != u"TODOS"_s) {
    sql += u"\n  AND i.idProduto = :vzProduto"_s;
    zqMestre.SetParam(u"vzProduto"_s, GetCodigo(edtProduto->text()));
  }
  // Gives one row per item and day: a product sold three times on one day is printed once with its
  // quantities summed. Sorting by day is what the report's group needs.
  sql += fServicos ? u"\nGROUP BY i.idProduto, s.dtEmissao\nORDER BY s.dtEmissao"_s
                   : u"\nGROUP BY i.idProduto, m.dtMovimentacao\nORDER BY m.dtMovimentacao"_s;
  zqMestre.SetSQL(sql);
  const auto texto = [this](const QDateTime &d) {
    return fServicos ? d.date().toString(u"dd/MM/yyyy"_s) : uRelatoriosVendas::TextoDataHora(d);
  };
  Modelo.SetFiltro(u"Vendas no Período "_s + texto(dpInicio->Date()) + u" à "_s + texto(dpFim->Date()) + u" Vendedor: "_s +
                   edtPessoas->text() + (fServicos ? u" Serviço: "_s : u" Produto: "_s) + edtProduto->text());
}

// An exception while the query is being prepared is reported and ends the click, so the base class
// never prints from a half-built query. The printing itself lies outside this try.
void TrptVendasNoDiaBase::BtnPrintClick()
{
  try {
    Preparar();
  } catch (const std::exception &e) {
    uTelasVendas::FalhaRelatorio(this, objectName() + u".BtnPrintClick"_s, e);
    return;
  }
  TrptFiltrado::BtnPrintClick();
}
