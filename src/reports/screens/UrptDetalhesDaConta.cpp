/*
 * Prints settled accounts as groups: a header with the account's own fields, a line per item, a
 * footer with count and total, and a grand total at the end. The query returns account and item
 * fields joined in one row, and MontarRelatorio groups them on idConta, which works because
 * BtnPrintClick sorts by that column. The item count and stripe flags are members shared by the
 * band closures, and the header closure restarts the item ones for the next account.
 */
#include "reports/screens/UrptDetalhesDaConta.h"

#include "core/Clock.h"
#include "reports/sales/RelatoriosVendas.h"
#include "reports/sales/screens/ApoioTelasVendas.h"
#include "reports/screens/ApoioRelatoriosVendasFinancas.h"

#include <QGridLayout>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
namespace rvf = uRelVendasFinancas;

TrptDetalhesdaConta::TrptDetalhesdaConta(QWidget *pai, const QSqlDatabase &conexao) : TrptFiltrado(pai, conexao)
{
  setObjectName(u"rptDetalhesdaConta"_s);
  setWindowTitle(u"Detalhes da Conta"_s);
  setProperty("TopicoAjuda", 64);
  PanelForm->resize(440, 110);
  auto *g = new QGridLayout;
  uTelasVendas::MontarPeriodo(PanelForm, g, 0, dpInicio, dpFim, u"Período de "_s);
  static_cast<QVBoxLayout *>(PanelForm->layout())->insertLayout(0, g);
  // The account with the items of the movement it came from, one row per item (one row with no
  // item when the movement has none), so each account closes with its own count and total.
  zqMestre.SetSQLLines({u"SELECT c.idConta, c.idPessoa, p.razaoSocial, c.dtVencimento, c.dtBaixa, c.valor,"_s,
                        u"  i.idProduto, pr.nome, i.qtde, i.valUn, i.subTotal"_s,
                        u"FROM contas c"_s, u"LEFT JOIN pessoas p ON p.idPessoa = c.idPessoa"_s,
                        u"LEFT JOIN itens i ON i.idMovimentacao = c.idOrigem"_s,
                        u"LEFT JOIN produtos pr ON pr.idProduto = i.idProduto"_s, u"WHERE c.status = 'P'"_s});
  MontarRelatorio();
  FormCreate();
}

void TrptDetalhesdaConta::showEvent(QShowEvent *evento)
{
  // Spontaneous events come from the window system, for instance on restoring a minimised window,
  // and must not overwrite dates the user has picked. When the program shows the form, the period
  // becomes the whole month: in February 2024, from the 1st at 00:00 to the 29th at 23:59:59.999.
  if (!evento->spontaneous()) {
    const QDate hoje = vz::Today();
    dpInicio->SetDate(QDateTime(QDate(hoje.year(), hoje.month(), 1), QTime(0, 0)));
    dpFim->SetDate(QDateTime(QDate(hoje.year(), hoje.month(), hoje.daysInMonth()), QTime(23, 59, 59, 999)));
  }
  TrptFiltrado::showEvent(evento);
}

void TrptDetalhesdaConta::MontarRelatorio()
{
  Modelo.SetTitulo(u"Detalhes da Conta"_s);
  const QString mascara = u"R$ #,##0.00"_s;
  auto &cab = QuickRep.AdicionarBanda(TRelTipoBanda::CabecalhoColunas, u"ColumnHeaderBand1"_s, 6);
  const struct
  {
    const char *titulo;
    double x, l;
  } col[] = {{"Conta", 0, 20}, {"Cliente", 20, 90}, {"Dt. Venc.", 110, 25}, {"Dt. Baixa", 135, 25}, {"Valor", 160, 30}};
  for (const auto &c : col)
    rvf::Texto(cab, u"hdr"_s + QString::fromUtf8(c.titulo), c.x, c.l, QString::fromUtf8(c.titulo), true, 0, c.x == 160);
  // A new group starts when idConta differs from the previous row, so unsorted rows would split
  // one account over several headers.
  TRelBanda &conta = QuickRep.AdicionarGrupo(u"GroupHeader1"_s, [](TDataSet &d) { return d.FieldByName(u"idConta"_s).Value(); }, 11, 11);
  conta.Campo(u"idConta"_s, QRectF(0, 0, 20, 5), u"idConta"_s);
  conta.Campo(u"razaoSocial"_s, QRectF(20, 0, 90, 5), u"razaoSocial"_s);
  conta.Campo(u"dtVencimento"_s, QRectF(110, 0, 25, 5), u"dtVencimento"_s, u"dd/mm/yyyy"_s);
  conta.Campo(u"dtBaixa"_s, QRectF(135, 0, 25, 5), u"dtBaixa"_s, u"dd/mm/yyyy"_s);
  // The join repeats c.valor on each item row, so it is shown once here and not summed: an account
  // of 100 with three items would add up to 300. The totals below use subTotal.
  auto &valor = conta.Campo(u"valor"_s, QRectF(160, 0, 30, 5), u"valor"_s, mascara);
  valor.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
  const struct
  {
    const char *titulo;
    double x, l;
  } itens[] = {{"Produto", 10, 100}, {"Qtde.", 110, 25}, {"Val. Un.", 135, 25}, {"SubTotal", 160, 30}};
  for (const auto &c : itens)
    rvf::Texto(conta, u"hdrItem"_s + QString::fromUtf8(c.titulo), c.x, c.l, QString::fromUtf8(c.titulo), true, 6, c.x > 100);
  conta.AntesImprimir = [this](TRelBanda &b, int) {
    fItens = 0;
    // Written before the items so that an account without any shows 0 and not the previous
    // account's count. The footer text is looked up by name while printing, which is why it may be
    // created further down.
    Modelo.Texto(u"qrlItens"_s).texto = u"Qtde.: 0"_s;
    b.fundo = gZebrado ? QColor(0xEE, 0xEE, 0xEE) : QColor(Qt::white);
    gZebrado = !gZebrado;
    gZebradoItens = false;
    return true;
  };
  TRelBanda &d = Modelo.DetailBand1;
  rvf::Texto(d, u"qrlProduto"_s, 10, 100, QString());
  rvf::CampoBanda(d, u"qtde"_s, 110, 25, u"0.###"_s);
  rvf::CampoBanda(d, u"valUn"_s, 135, 25, mascara);
  rvf::CampoBanda(d, u"subTotal"_s, 160, 30, mascara);
  d.AntesImprimir = [this](TRelBanda &b, int) {
    // The LEFT JOIN leaves idProduto null when the movement has no items; returning false skips
    // the line and leaves the count untouched.
    if (zqMestre.FieldByName(u"idProduto"_s).IsNull())
      return false;
    b.Elemento(u"qrlProduto"_s)->texto =
        zqMestre.FieldByName(u"idProduto"_s).AsString() + u" - "_s + zqMestre.FieldByName(u"nome"_s).AsString();
    ++fItens;
    Modelo.Texto(u"qrlItens"_s).texto = u"Qtde.: "_s + QString::number(fItens);
    b.fundo = gZebradoItens ? QColor(0xEE, 0xEE, 0xEE) : QColor(Qt::white);
    gZebradoItens = !gZebradoItens;
    return true;
  };
  TRelBanda &rodape = *conta.Rodape;
  rvf::Texto(rodape, u"qrlItens"_s, 10, 40, u"Qtde.: 0"_s, true);
  rvf::Texto(rodape, u"lblTotalConta"_s, 110, 50, u"Total da Conta:"_s, true, 0, true);
  // This sum and the one in the summary differ in scope: items of 30 and 20 in one account and 50
  // in another give footers of 50 and 50 and a grand total of 100.
  rvf::Soma(rodape, u"qrsTotalConta"_s, u"subTotal"_s, 160, 30, mascara, TRelEscopo::Grupo);
  auto &sum = QuickRep.AdicionarBanda(TRelTipoBanda::Sumario, u"SummaryBand1"_s, 6);
  rvf::Texto(sum, u"lblTotalGeral"_s, 110, 50, u"TOTAL GERAL:"_s, true, 0, true);
  rvf::Soma(sum, u"qrsTotalGeral"_s, u"subTotal"_s, 160, 30, mascara, TRelEscopo::Relatorio);
  const auto antes = QuickRep.AntesImprimir;
  QuickRep.AntesImprimir = [this, antes](TRelatorio &r) {
    if (antes)
      antes(r);
    gZebrado = gZebradoItens = false;
  };
}

void TrptDetalhesdaConta::BtnPrintClick()
{
  zqMestre.Close();
  // The base query already has its WHERE on c.status, hence the AND here. Accounts with a null
  // dtBaixa fail the BETWEEN and are left out.
  zqMestre.SetSQL(FSQLBase + u"\nAND c.dtBaixa BETWEEN :vzInicio AND :vzFim\nORDER BY c.idConta"_s);
  uTelasVendas::LigarPeriodo(dpInicio, dpFim, {&zqMestre});
  Modelo.SetFiltro(u"Detalhes das Contas do período de "_s + uRelatoriosVendas::TextoDataHora(dpInicio->Date()) + u" a "_s +
                   uRelatoriosVendas::TextoDataHora(dpFim->Date()));
  TrptFiltrado::BtnPrintClick();
}
