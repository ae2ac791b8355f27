/*
 * Prints the profit breakdown of each sold item in a period, with column totals at the end. The
 * constructor fixes the select list and the bands; BtnPrintClick calls Preparar, which completes
 * the SQL from the filters, and then hands over to the base class to print. For each row the
 * detail handler copies the fields into a TDadosGanho, lets CalcularGanho do the arithmetic, fills
 * the labels by name and adds the amounts to the tt totals. The totals band reads those, and the
 * report's start handler clears them.
 */
#include "reports/sales/screens/UrptGanhoPorVenda.h"

#include "core/ItensCodigo.h"
#include "core/Numeros.h"
#include "reports/ListasRelatorio.h"
#include "reports/sales/RelatoriosVendas.h"
#include "reports/sales/screens/ApoioTelasVendas.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr double kLinhaGanho = 4.5;

// The item's own commission over the given item alias.
QString ComissaoItemSql(const QString &a)
{
  // For alias i this gives (i.qtde * i.valUn + i.vAcrescimo - i.vDesconto) times the sum of the
  // two percentages over 100. With qtde 2, valUn 50, vAcrescimo 5, vDesconto 10 and percentages 3
  // and 2: 95 * 5 / 100 = 4.75.
  return u"("_s + a + u".qtde * "_s + a + u".valUn + "_s + a + u".vAcrescimo - "_s + a + u".vDesconto) * ("_s + a +
         u".pComissaoGrupoProdutos + "_s + a + u".pComissaoTabelaPreco) / 100"_s;
}

} // namespace

TrptGanhoPorVenda::TrptGanhoPorVenda(QWidget *pai, const QSqlDatabase &conexao) : TrptFiltrado(pai, conexao)
{
  setWindowTitle(u"Ganho por Venda"_s);
  setProperty("TopicoAjuda", 153);
  PanelForm->resize(520, 170);
  auto *g = new QGridLayout;
  cbVendedor = new TComboBoxEx2(PanelForm);
  cbVendedor->setObjectName(u"cbVendedor"_s);
  cbVendedor->SetItems(ListaRelatorio(zqMestre.Connection(),
                                      u"SELECT idPessoa, razaoSocial FROM pessoas WHERE tpVendedor = 'S' ORDER BY razaoSocial"_s,
                                      u"idPessoa"_s, u"razaoSocial"_s, u"Todos"_s));
  cbVendedor->SetItemIndex(0);
  g->addWidget(new QLabel(u"Vendedor"_s, PanelForm), 0, 0);
  g->addWidget(cbVendedor, 0, 1, 1, 3);
  uTelasVendas::MontarPeriodo(PanelForm, g, 1, dpInicio, dpFim);
  rgSituacao = new TRadioGroupEx(PanelForm);
  rgSituacao->setObjectName(u"rgSituacao"_s);
  rgSituacao->setTitle(u"Situação/Venda"_s);
  // Preparar goes by position: 0 filters on status 'A', 1 on 'F', and 2 adds no condition, so the
  // order of these entries matters.
  for (const QString &s : {u"Aberto"_s, u"Finalizado"_s, u"Todos"_s})
    rgSituacao->AddItem(s);
  rgSituacao->SetItemIndex(0);
  g->addWidget(rgSituacao, 2, 0, 1, 4);
  static_cast<QVBoxLayout *>(PanelForm->layout())->insertLayout(0, g);

  // Sum of qtde * vComissao3 over the sale's items that are not cancelled, later taken off
  // v.vTotal: a sale of 100.00 with one item of qtde 2 and vComissao3 1.50 gives a totalVenda of
  // 97.00. COALESCE covers a sale where no item qualifies, whose SUM would be NULL.
  const QString total = u"SELECT COALESCE(SUM(x.qtde * x.vComissao3), 0) FROM itens_vendas x WHERE x.idVenda = v.idVenda AND x.cancelado = 'N'"_s;
  // The select list already uses alias pe, but the join that defines it is added by Preparar,
  // because the seller comes from the item or from the sale depending on a setting. This text
  // cannot run by itself.
  zqMestre.SetSQLLines({u"SELECT v.dtVenda, v.idVenda, pe.razaoSocial AS vendedor, i.idItem, i.idProduto, p.nome, i.qtde, i.valUn,"_s,
                        u"  i.vAcrescimo, i.vDesconto, i.vAquisicao,"_s,
                        u"  ROUND("_s + ComissaoItemSql(u"i"_s) + u", 4) AS ComissaoItem,"_s,
                        u"  (SELECT ROUND(COALESCE(SUM("_s + ComissaoItemSql(u"x"_s) +
                            u"), 0), 4) FROM itens_vendas x WHERE x.idVenda = v.idVenda AND x.cancelado = 'N') AS ComissoesItemTotal,"_s,
                        u"  v.comissao, ROUND(i.vTotal - i.qtde * i.vComissao3, 4) AS vtotal,"_s,
                        u"  ROUND(v.vTotal - ("_s + total + u"), 4) AS totalVenda, p.pImpVenda, i.tipo"_s,
                        u"FROM itens_vendas i JOIN vendas v ON v.idVenda = i.idVenda JOIN produtos p ON p.idProduto = i.idProduto"_s});
  MontarRelatorio();
  FormCreate();
}

void TrptGanhoPorVenda::MontarRelatorio()
{
  Modelo.SetTitulo(u"Ganho por Venda"_s);
  QuickRep.SetOrientacao(QPageLayout::Landscape);
  const struct
  {
    const char *titulo, *nome;
    double x, l;
  } col[] = {{"Data", "qrlData", 0, 20},       {"Venda", "qrlIdVenda", 20, 22},   {"Vendedor", "qrlVendedor", 42, 40},
             {"Produto", "qrlProduto", 82, 60}, {"V. Venda", "Venda", 142, 17},   {"Acres.", "Acrescimo", 159, 17},
             {"Desc.", "Desconto", 176, 17},    {"V. Real", "VD", 193, 17},       {"CMV", "CMV", 210, 17},
             {"Impostos", "Impostos", 227, 17}, {"Comis.", "Comissao", 244, 17},  {"MC", "MC", 261, 16}};
  auto &titulos = Modelo.ChildBand2.AdicionarFilho(u"ChildBand1"_s, kLinhaGanho);
  TRelBanda &d = Modelo.DetailBand1;
  d.SetAltura(kLinhaGanho * 2);
  for (int i = 0; i < int(std::size(col)); ++i) {
    const auto &c = col[i];
    titulos.Rotulo(u"hdr"_s + QString::fromLatin1(c.nome), QRectF(c.x, 0, c.l, kLinhaGanho), QString::fromUtf8(c.titulo)).fonte.setBold(true);
    const QString nome = QString::fromLatin1(c.nome);
    const Qt::Alignment direita = Qt::AlignRight | Qt::AlignVCenter;
    // The first four columns have one label, named as in the table. The others get two, an upper
    // qrlp one for the percentage and a lower qrlv one for the amount; for Venda and VD the
    // handler fills the lower one alone.
    if (i < 4) {
      d.Rotulo(nome, QRectF(c.x, 0, c.l, kLinhaGanho), QString()).fonte.setPointSize(7);
      continue;
    }
    auto &sup = d.Rotulo(u"qrlp"_s + nome, QRectF(c.x, 0, c.l, kLinhaGanho), QString());
    auto &inf = d.Rotulo(u"qrlv"_s + nome, QRectF(c.x, kLinhaGanho, c.l, kLinhaGanho), QString());
    sup.alinhamento = inf.alinhamento = direita;
    sup.fonte.setPointSize(7);
    inf.fonte.setPointSize(7);
  }
  d.AntesImprimir = [this](TRelBanda &b, int) {
    const auto campo = [this](const char *n) -> TField & { return zqMestre.FieldByName(QString::fromLatin1(n)); };
    const auto texto = [&b](const QString &nome, const QString &valor) { b.Elemento(nome)->texto = valor; };
    uRelatoriosVendas::TDadosGanho dados;
    dados.qtde = campo("qtde").AsCurrency();
    dados.valUn = campo("valUn").AsCurrency();
    dados.vAcrescimo = campo("vAcrescimo").AsCurrency();
    dados.vDesconto = campo("vDesconto").AsCurrency();
    dados.vAquisicao = campo("vAquisicao").AsCurrency();
    dados.comissaoItem = campo("ComissaoItem").AsCurrency();
    dados.comissoesItemTotal = campo("ComissoesItemTotal").AsCurrency();
    dados.comissaoVenda = campo("comissao").AsCurrency();
    dados.real = campo("vtotal").AsCurrency();
    dados.totalVenda = campo("totalVenda").AsCurrency();
    dados.pImpVenda = campo("pImpVenda").AsCurrency();
    dados.truncar = campo("tipo").AsString() == u"C"_s;
    const uRelatoriosVendas::TGanhoItem g = uRelatoriosVendas::CalcularGanho(dados, fModoTaxa);
    texto(u"qrlData"_s, campo("dtVenda").AsString());
    // Pads with zeros on the left to ten characters, 123 becoming 0000000123; a longer number is
    // kept whole.
    texto(u"qrlIdVenda"_s, campo("idVenda").AsString().rightJustified(10, u'0'));
    texto(u"qrlVendedor"_s, campo("vendedor").AsString());
    texto(u"qrlProduto"_s, campo("idProduto").AsString().rightJustified(10, u'0') + u" - "_s + campo("nome").AsString());
    // The declared return type turns the concatenation into a QString at once; with Qt's string
    // builder enabled, a deduced type could keep references to temporaries.
    const auto pct = [](Currency v) -> QString { return FormatarValor(v, ffFixed, 2) + u'%'; };
    const auto val = [](Currency v) -> QString { return FormatarValor(v, ffFixed, 2) + u'$'; };
    texto(u"qrlvVenda"_s, FormatarValor(g.venda, ffFixed, 3) + u'$');
    texto(u"qrlvVD"_s, FormatarValor(g.real, ffFixed, 3) + u'$');
    texto(u"qrlpAcrescimo"_s, pct(g.pAcrescimo));
    texto(u"qrlvAcrescimo"_s, val(dados.vAcrescimo));
    texto(u"qrlpDesconto"_s, pct(g.pDesconto));
    texto(u"qrlvDesconto"_s, val(dados.vDesconto));
    texto(u"qrlpCMV"_s, pct(g.pCmv));
    texto(u"qrlvCMV"_s, val(g.cmv));
    texto(u"qrlpImpostos"_s, pct(g.pImpostos));
    texto(u"qrlvImpostos"_s, val(g.impostos));
    texto(u"qrlpComissao"_s, pct(g.pComissao));
    texto(u"qrlvComissao"_s, val(g.comissao));
    texto(u"qrlpMC"_s, pct(g.pMc));
    texto(u"qrlvMC"_s, val(g.mc));
    // Totals add the Currency amounts, not the formatted texts above, so rounding in the labels
    // does not build up. The percentages are not summed.
    ttVenda += g.venda;
    ttAcescrimo += dados.vAcrescimo;
    ttDesconto += dados.vDesconto;
    ttVD += g.real;
    ttCMV += g.cmv;
    ttImpostos += g.impostos;
    ttComissao += g.comissao;
    ttMC += g.mc;
    b.fundo = gZebrado ? QColor(238, 238, 238) : QColor(Qt::white);
    gZebrado = !gZebrado;
    return true;
  };
  auto &sum = QuickRep.AdicionarBanda(TRelTipoBanda::Sumario, u"SummaryBand1"_s, 0.5);
  auto &totais = sum.AdicionarFilho(u"ChildBand3"_s, kLinhaGanho);
  totais.Rotulo(u"lblTotal"_s, QRectF(100, 0, 40, kLinhaGanho), u"TOTAL:"_s).fonte.setBold(true);
  for (int i = 4; i < int(std::size(col)); ++i) {
    auto &e = totais.Rotulo(u"qrlt"_s + QString::fromLatin1(col[i].nome), QRectF(col[i].x, 0, col[i].l, kLinhaGanho), QString());
    e.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
    e.fonte.setPointSize(7);
  }
  totais.AntesImprimir = [this](TRelBanda &b, int) {
    const std::pair<const char *, Currency> t[] = {{"Venda", ttVenda},   {"Acrescimo", ttAcescrimo}, {"Desconto", ttDesconto},
                                                   {"VD", ttVD},         {"CMV", ttCMV},             {"Impostos", ttImpostos},
                                                   {"Comissao", ttComissao}, {"MC", ttMC}};
    for (const auto &[nome, valor] : t)
      b.Elemento(u"qrlt"_s + QString::fromLatin1(nome))->texto = uRelatoriosVendas::Fixo2(valor);
    return true;
  };
  // Keeps the handler that was set before and calls it after the reset, since assigning a new one
  // would drop it. Without the reset a second print would start from the totals of the first.
  const auto antes = QuickRep.AntesImprimir;
  QuickRep.AntesImprimir = [this, antes](TRelatorio &r) {
    ttVenda = ttAcescrimo = ttDesconto = ttVD = ttCMV = ttImpostos = ttComissao = ttMC = Currency();
    gZebrado = false;
    if (antes)
      antes(r);
  };
}

// If Preparar throws, the failure is reported and nothing is printed, so the report does not run
// on a half-built query. The base call stands outside the try, so its exceptions are not turned
// into this report error.
void TrptGanhoPorVenda::BtnPrintClick()
{
  try {
    Preparar();
  } catch (const std::exception &e) {
    uTelasVendas::FalhaRelatorio(this, u"TrptGanhoPorVenda.BtnPrintClick"_s, e);
    return;
  }
  TrptFiltrado::BtnPrintClick();
}

void TrptGanhoPorVenda::Preparar()
{
  const QSqlDatabase con = zqMestre.Connection();
  // One setting drives both the join for pe and the seller filter further down; the two have to
  // agree, or the name printed could be that of a different seller than the one filtered.
  const bool porItem = uRelatoriosVendas::ComissaoPorItem(con);
  fModoTaxa = uRelatoriosVendas::ModoTaxaServico(con);
  zqMestre.Close();
  QString sql = FSQLBase + (porItem ? u"\nLEFT JOIN pessoas pe ON pe.idPessoa = i.idVendedor"_s
                                    : u"\nLEFT JOIN pessoas pe ON pe.idPessoa = v.idVendedor"_s);
  // An item needs a unit value above 0.1: one of 0.10 is left out, one of 0.11 is kept.
  sql += u"\nWHERE v.vTotal > 0 AND i.valUn > 0.1 AND "_s + uRelatoriosVendas::CondicaoPeriodo(u"v.dtVenda"_s, {u"v.hrVenda"_s}) +
         u" AND i.cancelado = 'N'"_s;
  if (cbVendedor->currentIndex() > 0) {
    sql += porItem ? u" AND i.idVendedor = :vzVendedor"_s : u" AND v.idVendedor = :vzVendedor"_s;
    zqMestre.SetParam(u"vzVendedor"_s, cbVendedor->GetCode().toString());
  }
  if (rgSituacao->ItemIndex() == 0)
    sql += u" AND v.status = 'A'"_s;
  else if (rgSituacao->ItemIndex() == 1)
    sql += u" AND v.status = 'F'"_s;
  zqMestre.SetSQL(sql + u"\nORDER BY v.dtVenda, v.idVenda, i.idItem"_s);
  uTelasVendas::LigarPeriodo(dpInicio, dpFim, {&zqMestre});
  const QString vendedor = cbVendedor->currentIndex() > 0 ? GetTextoItem(cbVendedor->currentText(), 0) : QString();
  Modelo.SetFiltro(u"Periodo de "_s + uRelatoriosVendas::TextoDataHora(dpInicio->Date()) + u" a "_s +
                   uRelatoriosVendas::TextoDataHora(dpFim->Date()) + u" Vendedor: "_s + vendedor);
}
