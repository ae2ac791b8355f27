/*
 * Prints the cash-book rows of one account and period, closing with distance, total cost and cost
 * per distance. The constructor lays out the filters, sets the base SELECT and builds the bands;
 * BtnPrintClick completes the query and hands over to TrptFiltrado. The closing figures are not
 * computed in SQL: closures on the bands share fPrimeira, fMenor, fMaior and fCusto, which are
 * cleared as a print starts, updated row by row and read by the summary band.
 */
#include "reports/screens/UrptCustoVeiculo.h"

#include "core/Dialogos.h"
#include "core/ItensCodigo.h"
#include "core/Numeros.h"
#include "platform/report/Formatador.h"
#include "reports/sales/RelatoriosVendas.h"
#include "reports/sales/screens/ApoioTelasVendas.h"
#include "reports/screens/ApoioRelatoriosVendasFinancas.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
namespace rvf = uRelVendasFinancas;

namespace {

// The Valor column in MontarRelatorio spells out this same pattern in its char table, so change
// both together to keep rows and totals in one format.
const QString kMascaraVeiculo = u"R$ 0.00#,##"_s;

} // namespace

TrptCustoVeiculo::TrptCustoVeiculo(QWidget *pai, const QSqlDatabase &conexao) : TrptFiltrado(pai, conexao)
{
  setObjectName(u"rptCustoVeiculo"_s);
  setWindowTitle(u"Custo por Veículo"_s);
  PanelForm->resize(470, 130);
  auto *g = new QGridLayout;
  g->addWidget(new QLabel(u"Selecione o Plano de Contas do Veículo"_s, PanelForm), 0, 0, 1, 4);
  edtContas = rvf::CaixaFiltro(PanelForm, u"edtContas"_s, QString());
  // The user cannot type here, so the text is either empty or in the bracketed form written by
  // BitBtn1Click, from which BtnPrintClick takes the code.
  edtContas->setEnabled(false);
  BitBtn1 = rvf::BotaoLista(PanelForm, u"BitBtn1"_s);
  g->addWidget(edtContas, 1, 0, 1, 3);
  g->addWidget(BitBtn1, 1, 3);
  uTelasVendas::MontarPeriodo(PanelForm, g, 2, dpInicio, dpFim, u"Período de "_s);
  // dtLancamento is printed with hours and minutes, so the end must reach the last millisecond of
  // its day; at 00:00 the BETWEEN would drop entries made later that day.
  dpFim->SetDate(QDateTime(dpFim->Date().date(), QTime(23, 59, 59, 999)));
  static_cast<QVBoxLayout *>(PanelForm->layout())->insertLayout(0, g);
  uTelasVendas::Ligar(this, BitBtn1, u"TrptCustoVeiculo.BitBtn1Click"_s, [this] { BitBtn1Click(); });
  zqMestre.SetSQL(u"SELECT idLivroCaixa, dtLancamento, historico, leitura, valor FROM livro_caixa"_s);
  MontarRelatorio();
  FormCreate();
}

void TrptCustoVeiculo::MontarRelatorio()
{
  Modelo.SetTitulo(u"Custo por Veículo"_s);
  auto &cab = QuickRep.AdicionarBanda(TRelTipoBanda::CabecalhoColunas, u"ColumnHeaderBand1"_s, 6);
  TRelBanda &d = Modelo.DetailBand1;
  const struct
  {
    const char *titulo, *campo, *mascara;
    double x, l;
  } col[] = {{"ID", "idLivroCaixa", "", 0, 18},         {"Dt. Lança.", "dtLancamento", "dd/mm/yyyy hh:nn", 18, 32},
             {"Histórico", "historico", "", 50, 85},     {"Leitura", "leitura", "0.000", 135, 25},
             {"Valor", "valor", "R$ 0.00#,##", 160, 30}};
  for (const auto &c : col) {
    // Columns from x = 135 on, Leitura and Valor, are right-aligned, so moving a column across
    // that mark changes its alignment.
    const bool numero = c.x >= 135;
    rvf::Texto(cab, u"hdr"_s + QString::fromLatin1(c.campo), c.x, c.l, QString::fromUtf8(c.titulo), true, 0, numero);
    rvf::CampoBanda(d, QString::fromLatin1(c.campo), c.x, c.l, QString::fromLatin1(c.mascara), numero).alinhamento =
        numero ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter;
  }
  d.AntesImprimir = [this](TRelBanda &b, int) {
    const Currency leitura = zqMestre.FieldByName(u"leitura"_s).AsCurrency();
    // The first row seeds both extremes. Otherwise the initial zero in fMenor would win over
    // readings such as 1200 and 1250, and the distance would come out as 1250 instead of 50.
    if (fPrimeira || leitura < fMenor)
      fMenor = leitura;
    if (fPrimeira || leitura > fMaior)
      fMaior = leitura;
    fPrimeira = false;
    fCusto += zqMestre.FieldByName(u"valor"_s).AsCurrency();
    b.fundo = gZebrado ? QColor(238, 238, 238) : QColor(Qt::white);
    gZebrado = !gZebrado;
    return true;
  };
  auto &sum = QuickRep.AdicionarBanda(TRelTipoBanda::Sumario, u"SummaryBand1"_s, 17);
  const char *const rotulos[] = {"Total KM", "Total Custo", "Custo/KM"};
  const char *const nomes[] = {"qrlTotalKM", "qrlTotalCusto", "qrlCustoKM"};
  for (int i = 0; i < 3; ++i) {
    rvf::Texto(sum, u"lbl"_s + QString::fromLatin1(nomes[i]), 110, 30, QString::fromLatin1(rotulos[i]), true, i * 5.5, true);
    rvf::Texto(sum, QString::fromLatin1(nomes[i]), 145, 45, QString(), true, i * 5.5, true);
  }
  sum.AntesImprimir = [this](TRelBanda &b, int) {
    // Distance is the highest reading minus the lowest, whatever the row order: readings 1000,
    // 1250 and 1400 with a cost of 200 give 400 and 0.50 per unit. A single row gives zero
    // distance, and the unit cost is then printed as zero instead of dividing by it.
    const Currency km = fMaior - fMenor;
    const Currency porKm = km > Currency() ? fCusto / km : Currency();
    b.Elemento(u"qrlTotalKM"_s)->texto = FormatarNumero(km.ToDouble(), u"0.000"_s);
    b.Elemento(u"qrlTotalCusto"_s)->texto = FormatarNumero(fCusto.ToDouble(), kMascaraVeiculo);
    b.Elemento(u"qrlCustoKM"_s)->texto = FormatarNumero(porKm.ToDouble(), kMascaraVeiculo);
    return true;
  };
  const auto antes = QuickRep.AntesImprimir;
  // The assignment replaces the earlier handler, so that one is copied and called first. The reset
  // belongs here because the form can print more than once, and leftovers would add the previous
  // cost to the next.
  QuickRep.AntesImprimir = [this, antes](TRelatorio &r) {
    if (antes)
      antes(r);
    fPrimeira = true;
    fMenor = fMaior = fCusto = Currency();
    gZebrado = false;
  };
}

void TrptCustoVeiculo::BitBtn1Click()
{
  if (const auto c = uTelasVendas::Escolher(this, zqMestre.Connection(), u"Lista auxiliar do Plano de Contas"_s,
                                            u"SELECT codContasCaixa AS 'Cod. Contas Caixa', descricao AS 'Descrição' FROM contas_caixa\n"
                                            "WHERE tipo <> 'S' AND tipoLancamento = 'D'\n"
                                            "  AND (codContasCaixa LIKE '%%' OR descricao LIKE '%%')\nORDER BY codContasCaixa"_s,
                                            {u"Cod. Contas Caixa"_s, u"Descrição"_s}))
    edtContas->setText(u'[' + c->value(u"Cod. Contas Caixa"_s).toString() + u"] "_s + c->value(u"Descrição"_s).toString());
}

void TrptCustoVeiculo::BtnPrintClick()
{
  // An empty code would turn the pattern into '%%', which accepts any account code.
  if (edtContas->text().isEmpty()) {
    Mensagem(u"Selecione o Plano de Contas do Veículo"_s, windowTitle(), MB_OK | MB_ICONERROR);
    return;
  }
  zqMestre.Close();
  // The code is matched anywhere in the account code, so longer codes holding it match too.
  zqMestre.SetSQL(FSQLBase +
                  u"\nWHERE codContasCaixa LIKE CONCAT('%', :vzConta, '%') AND dtLancamento BETWEEN :vzInicio AND :vzFim\n"
                  "ORDER BY dtLancamento, leitura, historico"_s);
  zqMestre.SetParam(u"vzConta"_s, GetCodigo(edtContas->text()));
  uTelasVendas::LigarPeriodo(dpInicio, dpFim, {&zqMestre});
  Modelo.SetFiltro(u"Custo por Veículo do período de "_s + uRelatoriosVendas::TextoDataHora(dpInicio->Date()) + u" a "_s +
                   uRelatoriosVendas::TextoDataHora(dpFim->Date()) + u" - "_s + edtContas->text());
  TrptFiltrado::BtnPrintClick();
}
