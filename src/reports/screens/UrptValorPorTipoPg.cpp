/*
 * Builds one query with a row per payment type, prints it through the inherited report and adds up
 * the totals itself. The constructor fixes the SQL and MontarRelatorio lays out the bands and
 * installs the print hooks. BtnPrintClick then only restores the SQL, binds the period and hands
 * over to the base class. While printing, the report hook clears the total members, the detail
 * hook adds each row to them, and the summary hook writes them into labels found by name, so the
 * three hooks depend on running in that order.
 */
#include "reports/screens/UrptValorPorTipoPg.h"

#include "core/Numeros.h"
#include "reports/sales/RelatoriosVendas.h"
#include "reports/sales/screens/ApoioTelasVendas.h"
#include "reports/screens/ApoioRelatoriosVendasFinancas.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
namespace rvf = uRelVendasFinancas;

namespace {

// The accounts of the type's finished sales launched in the period that meet the condition, from
// the sale's movements and from its services, neither cancelled; remainder accounts ("RST:") left
// out.
QString SomaContasTipo(const QString &condicao)
{
  // The condition goes inside its own parentheses because one caller passes an OR. Without them
  // the AND tests on type, status and period would bind to only one side of it. The closing "),
  // 0)" ends both the subquery and the COALESCE that the two halves below open.
  const QString comum = u" WHERE c.codTipoPg = t.codTipoPg AND v.status = 'F' AND ("_s + condicao +
                        u") AND c.dtLancamento BETWEEN :dtInicio AND :dtFim AND LOCATE('RST:', COALESCE(c.historico, '')) = 0), 0)"_s;
  // A payment type with no matching accounts makes SUM return NULL, and NULL plus a number is
  // NULL. Each half is therefore turned into 0 on its own, so a type with 50 from services and
  // nothing from movements gives 50.
  return u"(COALESCE((SELECT SUM(c.valor) FROM vendas v JOIN movimentacao m ON m.idVenda = v.idVenda AND m.stMov <> 'C'"
         " JOIN contas c ON c.idOrigem = m.idMovimentacao AND c.tpOrigem = 'MOV'"_s +
         comum +
         u"\n   + COALESCE((SELECT SUM(c.valor) FROM vendas v JOIN servicos s ON s.idVenda = v.idVenda AND s.statusRps <> 'C'"
         " JOIN contas c ON c.idOrigem = s.idServico AND c.tpOrigem = 'SER'"_s +
         comum + u')';
}

} // namespace

TrptValorPorTipoPg::TrptValorPorTipoPg(QWidget *pai, const QSqlDatabase &conexao) : TrptFiltrado(pai, conexao)
{
  setObjectName(u"rptValorPorTipoPg"_s);
  setWindowTitle(u"Valor por forma de pagamento"_s);
  setProperty("TopicoAjuda", 64);
  PanelForm->resize(440, 110);
  auto *g = new QGridLayout;
  uTelasVendas::MontarPeriodo(PanelForm, g, 0, dpInicio, dpFim, u"Período de "_s);
  // The end is moved to the last millisecond of its day. The query compares with BETWEEN, so an
  // end at midnight would drop what was launched later that day.
  dpFim->SetDate(QDateTime(dpFim->Date().date(), QTime(23, 59, 59, 999)));
  static_cast<QVBoxLayout *>(PanelForm->layout())->insertLayout(0, g);
  // A sale with vEntrada 100 and vParcela 300 puts its accounts with parcela below 2 in Entrada
  // and those from 2 up in Parcela, while APrazo takes both. With vEntrada 0 the first account
  // counts as Parcela too. VendasTotal does not refer to t, so it repeats the same figure on every
  // row. vRecebido goes by settlement date and vEmAberto by due date, whatever the date of the
  // sale. With no WHERE on tipo_pg, types without amounts still get a row of zeros.
  zqMestre.SetSQLLines(
      {u"SELECT t.descricao,"_s,
       u"  "_s + SomaContasTipo(u"v.vParcela = 0"_s) + u" AS Avista,"_s,
       u"  "_s + SomaContasTipo(u"v.vEntrada > 0 AND v.vParcela > 0 AND c.parcela < 2"_s) + u" AS Entrada,"_s,
       u"  "_s + SomaContasTipo(u"(v.vEntrada > 0 AND v.vParcela > 0 AND c.parcela > 1) OR (v.vEntrada = 0 AND v.vParcela > 0)"_s) +
           u" AS Parcela,"_s,
       u"  "_s + SomaContasTipo(u"v.vParcela > 0"_s) + u" AS APrazo,"_s,
       u"  COALESCE((SELECT SUM(v.vTotal) FROM vendas v WHERE v.status = 'F'"_s,
       u"    AND ADDTIME(v.dtVenda, v.hrVenda) BETWEEN :dtInicio AND :dtFim), 0) AS VendasTotal,"_s,
       u"  COALESCE((SELECT SUM(c.valBaixa) FROM contas c WHERE c.codTipoPg = t.codTipoPg AND c.tipo = 'C' AND c.status = 'P'"_s,
       u"    AND c.dtBaixa BETWEEN :dtInicio AND :dtFim), 0) AS vRecebido,"_s,
       u"  COALESCE((SELECT SUM(c.valor) FROM contas c WHERE c.codTipoPg = t.codTipoPg AND c.tipo = 'C' AND c.status = 'A'"_s,
       u"    AND c.dtVencimento BETWEEN :dtInicio AND :dtFim), 0) AS vEmAberto"_s,
       u"FROM tipo_pg t"_s, u"ORDER BY t.descricao"_s});
  MontarRelatorio();
  FormCreate();
}

// Heading and detail columns share their x and width, end to end from 0 to 275 (80 + 35 + 35 + 35
// + 45 + 45). A change of one width must be made in both lists and shifts the columns after it.
void TrptValorPorTipoPg::MontarRelatorio()
{
  Modelo.SetTitulo(u"Valores por forma de pagamento"_s);
  QuickRep.SetOrientacao(QPageLayout::Landscape);
  auto &cab = QuickRep.AdicionarBanda(TRelTipoBanda::CabecalhoColunas, u"ColumnHeaderBand1"_s, 11);
  TRelBanda &d = Modelo.DetailBand1;
  const QString mascara = u"R$ #,##0.00"_s;
  rvf::Texto(cab, u"lblForma"_s, 0, 80, u"Forma"_s, true, 5);
  rvf::Texto(cab, u"lblAvista"_s, 80, 35, u"Vendas à Vista"_s, true, 5, true);
  // Spans the two columns below it, Entrada at 115 and Parcelas at 150, hence the width of 70. It
  // leaves out the vertical position 5 that the other headings pass.
  rvf::Texto(cab, u"lblAprazo"_s, 115, 70, u"Vendas à Prazo"_s, true).alinhamento = Qt::AlignCenter;
  rvf::Texto(cab, u"lblEntrada"_s, 115, 35, u"Entrada"_s, true, 5, true);
  rvf::Texto(cab, u"lblParcelas"_s, 150, 35, u"Parcelas"_s, true, 5, true);
  rvf::Texto(cab, u"lblRecebido"_s, 185, 45, u"Val. Recebido"_s, true, 5, true);
  rvf::Texto(cab, u"lblAberto"_s, 230, 45, u"Val. Em Aberto"_s, true, 5, true);
  rvf::CampoBanda(d, u"descricao"_s, 0, 80);
  rvf::CampoBanda(d, u"Avista"_s, 80, 35, mascara);
  rvf::CampoBanda(d, u"Entrada"_s, 115, 35, mascara);
  rvf::CampoBanda(d, u"Parcela"_s, 150, 35, mascara);
  rvf::CampoBanda(d, u"vRecebido"_s, 185, 45, mascara);
  rvf::CampoBanda(d, u"vEmAberto"_s, 230, 45, mascara);
  // Runs once per printed row and reads the current record of zqMestre. Returning true at the end
  // lets the band print.
  d.AntesImprimir = [this](TRelBanda &b, int) {
    const auto valor = [this](const char *c) { return zqMestre.FieldByName(QString::fromLatin1(c)).AsCurrency(); };
    vAvista += valor("Avista");
    vAprazoEntrada += valor("Entrada");
    vAprazoParcela += valor("Parcela");
    vAprazo += valor("APrazo");
    vRecebido += valor("vRecebido");
    vEmAberto += valor("vEmAberto");
    // Assigned, not added, because every row carries the same overall figure. With sales of 1000
    // and three payment types, adding would show 3000.
    vVendido = valor("VendasTotal");
    b.fundo = gZebrado ? QColor(238, 238, 238) : QColor(Qt::white);
    gZebrado = !gZebrado;
    return true;
  };

  auto &sum = QuickRep.AdicionarBanda(TRelTipoBanda::Sumario, u"SummaryBand1"_s, 80);
  // The names here are the keys with which the summary hook finds its labels again. It uses the
  // result of Elemento without a check, so a name changed here must be changed there as well.
  const struct
  {
    const char *rotulo, *nome;
  } totais[] = {{"Val. Vendido à Vista:", "qrlTotalAvista"},          {"Val. Vendido à Prazo-Entrada:", "qrlTotalAprazoEntrada"},
                {"Val. Vendido à Prazo-Parcelas:", "qrlTotalAprazoParcela"}, {"Val. Vendido à Prazo:", "qrlTotalAprazo"},
                {"Val. Vendido:", "qrlTotalVendas"},                  {"Val. Recebido:", "qrlTotalRecebido"},
                {"Val. Em Aberto:", "qrlTotalAberto"}};
  double y = 2;
  for (const auto &t : totais) {
    rvf::Texto(sum, u"lbl"_s + QString::fromLatin1(t.nome), 0, 60, QString::fromUtf8(t.rotulo), true, y);
    rvf::Texto(sum, QString::fromLatin1(t.nome), 60, 40, QString(), true, y, true);
    y += 5;
  }
  const char *const legenda[] = {
      "Val. Vendido à Vista: Total de vendas concretizadas à Vista no periodo por formas de pagamento;",
      "Val. Vendido à Prazo-Entrada: Total de Entradas nas vendas concretizadas à Prazo no periodo por formas de pagamento;",
      "Val. Vendido à Prazo-Parcelas: Total de Parcelas nas vendas concretizadas à Prazo no periodo por formas de pagamento;",
      "Val. Vendido à Prazo: Total de vendas concretizadas à Prazo no periodo por formas de pagamento;",
      "Val. Vendido: Total de vendas concretizadas no periodo por formas de pagamento;",
      "Val. Recebido: Total por forma de pagamento de contas baixadas no período;",
      "Val. Em Aberto: Total de contas em aberto com vencimento no período."};
  y += 3;
  int n = 0;
  for (const char *l : legenda) {
    rvf::Texto(sum, u"QRLabelLegenda"_s + QString::number(++n), 0, 270, QString::fromUtf8(l), false, y).fonte.setPointSize(8);
    y += 5;
  }
  // The labels are created empty and get their text only here, since the totals are complete only
  // after the detail rows have passed through their hook.
  sum.AntesImprimir = [this](TRelBanda &b, int) {
    const auto escrever = [&b](const char *nome, Currency v) {
      b.Elemento(QString::fromLatin1(nome))->texto = FormatarValor(v, ffCurrency, 2);
    };
    escrever("qrlTotalVendas", vVendido);
    escrever("qrlTotalRecebido", vRecebido);
    escrever("qrlTotalAberto", vEmAberto);
    escrever("qrlTotalAvista", vAvista);
    escrever("qrlTotalAprazoEntrada", vAprazoEntrada);
    escrever("qrlTotalAprazoParcela", vAprazoParcela);
    escrever("qrlTotalAprazo", vAprazo);
    return true;
  };
  // The hook already installed is kept and called first, because the assignment below would
  // otherwise replace it.
  const auto antes = QuickRep.AntesImprimir;
  QuickRep.AntesImprimir = [this, antes](TRelatorio &r) {
    if (antes)
      antes(r);
    Modelo.SetFiltro(u"Periodo de "_s + uRelatoriosVendas::TextoDataHora(dpInicio->Date()) + u" a "_s +
                     uRelatoriosVendas::TextoDataHora(dpFim->Date()));
    // Clears what an earlier run left behind. The totals are members, so printing twice without
    // this would double them, and the row shading could start on the other colour.
    vVendido = vAvista = vAprazo = vAprazoEntrada = vAprazoParcela = vRecebido = vEmAberto = Currency();
    gZebrado = false;
  };
}

// Both dates are bound with their time of day. Each name occurs many times in the query but is set
// once, so a new subquery can reuse :dtInicio and :dtFim without further code here.
void TrptValorPorTipoPg::BtnPrintClick()
{
  zqMestre.Close();
  zqMestre.SetSQL(FSQLBase);
  zqMestre.SetParam(u"dtInicio"_s, dpInicio->Date());
  zqMestre.SetParam(u"dtFim"_s, dpFim->Date());
  TrptFiltrado::BtnPrintClick();
}
