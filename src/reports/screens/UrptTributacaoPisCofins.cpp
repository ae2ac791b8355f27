/*
 * Lists the products moved under one PIS/COFINS code in a period, with quantity, subtotal and a
 * grand total. The movement combo decides which codes the second combo offers, and a print needs a
 * code to be chosen. The constructor builds the panel, the bands and the start of the query; a
 * click on print completes the query, the title and the filter text, then calls the base class.
 */
#include "reports/screens/UrptTributacaoPisCofins.h"

#include "core/Dialogos.h"
#include "core/ItensCodigo.h"
#include "reports/TributacaoRelatorios.h"
#include "reports/screens/PeriodoRelatorio.h"

#include <QApplication>
#include <QVBoxLayout>

namespace {
constexpr double kLinhaPisCofins = 5;
} // namespace

TrptTributacaoPisCofins::TrptTributacaoPisCofins(QWidget *pai) : TrptFiltrado(pai)
{
  setWindowTitle(QStringLiteral("Relatório de tributação PIS/COFINS"));
  setProperty("TopicoAjuda", 90);
  PanelForm->resize(520, 170);
  auto *g = new QGridLayout;
  uPeriodoRelatorio::Montar(PanelForm, g, 0, dtpInicio, dtpFim);
  cbMovimentacao = new TComboBoxEx2(PanelForm);
  cbMovimentacao->setObjectName(QStringLiteral("cbMovimentacao"));
  cbMovimentacao->SetItems({QStringLiteral("[E] Entrada"), QStringLiteral("[S] Saída")});
  cbMovimentacao->SetItemIndex(1);
  cbCST = new TComboBoxEx2(PanelForm);
  cbCST->setObjectName(QStringLiteral("cbCST"));
  cbCST->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  cbCST->setMinimumContentsLength(40);
  g->addWidget(new QLabel(QStringLiteral("Movimentacao"), PanelForm), 1, 0);
  g->addWidget(cbMovimentacao, 1, 1);
  g->addWidget(new QLabel(QStringLiteral("CST PIS\\COFINS"), PanelForm), 2, 0);
  g->addWidget(cbCST, 2, 1);
  static_cast<QVBoxLayout *>(PanelForm->layout())->insertLayout(0, g);
  // Called directly because the signal is connected one line later: the choice of "[S] Saída" made
  // above would otherwise leave the code list empty.
  PreencherCsts();
  connect(cbMovimentacao, &QComboBox::currentIndexChanged, this, [this] { PreencherCsts(); });

  Modelo.FormaCabecalho = TFormaCabecalho::TituloModelo;
  // The text ends before WHERE, which BtnPrintClick adds to FSQLBase along with the grouping that
  // these sums need.
  zqMestre.SetSQLLines({QStringLiteral("SELECT CONCAT(i.idProduto, \" - \",  p.nome) AS produto, p.ncm, SUM(i.qtde) AS qtde, "
                                       "SUM(i.subTotal) AS subTotal"),
                        QStringLiteral("FROM itens i"), QStringLiteral("JOIN movimentacao m ON m.idMovimentacao = i.idMovimentacao"),
                        QStringLiteral("JOIN produtos p ON p.idProduto = i.idProduto")});
  auto &cab = QuickRep.AdicionarBanda(TRelTipoBanda::CabecalhoColunas, QStringLiteral("Header1"), kLinhaPisCofins);
  const struct
  {
    const char *titulo, *campo, *mascara;
    double x, l;
  } colunas[] = {{"Produto", "produto", "", 0, 110}, {"NCM", "ncm", "", 110, 25}, {"Quantidade", "qtde", "#,##0.000", 135, 25},
                 {"SubTotal", "subTotal", "#,##0.00", 160, 30}};
  for (const auto &c : colunas) {
    cab.Rotulo(QStringLiteral("hdr") + QString::fromLatin1(c.campo), QRectF(c.x, 0, c.l, kLinhaPisCofins), QString::fromLatin1(c.titulo))
        .fonte.setBold(true);
    Modelo.DetailBand1.Campo(QString::fromLatin1(c.campo), QRectF(c.x, 0, c.l, kLinhaPisCofins), QString::fromLatin1(c.campo),
                             QString::fromLatin1(c.mascara));
  }
  ZebrarBanda(Modelo.DetailBand1);
  auto &sum = QuickRep.AdicionarBanda(TRelTipoBanda::Sumario, QStringLiteral("ReportSummary1"), kLinhaPisCofins);
  sum.Rotulo(QStringLiteral("lblTotalGeral"), QRectF(110, 0, 50, kLinhaPisCofins), QStringLiteral("Total Geral: ")).fonte.setBold(true);
  // Sums subTotal over the whole report. Its area starts at 160 and is 30 wide like the subTotal
  // column, so the total stands under the values it adds.
  TRelElemento total;
  total.tipo = TRelTipoElemento::Soma;
  total.nome = QStringLiteral("TotalGeral");
  total.area = QRectF(160, 0, 30, kLinhaPisCofins);
  total.campo = QStringLiteral("subTotal");
  total.mascara = QStringLiteral("#,##0.00");
  total.escopo = TRelEscopo::Relatorio;
  sum.Adicionar(total);
  uPeriodoRelatorio::AbrirAuxiliar(frxDSAux, {QStringLiteral("QRLabelFiltro"), QStringLiteral("titulo")});
  FormCreate();
}

void TrptTributacaoPisCofins::showEvent(QShowEvent *evento)
{
  uPeriodoRelatorio::MesAtual(dtpInicio, dtpFim);
  TrptFiltrado::showEvent(evento);
}

// Loads the codes that belong to the chosen movement and clears the selection, so a code picked
// for entries is not carried over to exits. The user has to choose again before printing.
void TrptTributacaoPisCofins::PreencherCsts()
{
  const bool entrada = cbMovimentacao->currentIndex() == 0;
  cbCST->SetItems(entrada ? uTributacao::CstsPisCofinsEntrada() : uTributacao::CstsPisCofinsSaida());
  cbCST->SetItemIndex(-1);
}

void TrptTributacaoPisCofins::BtnPrintClick()
{
  // An index of -1 means no code is chosen. Leaving here, before the dataset is closed or its
  // query changed, keeps the last report's state as it was.
  if (cbCST->currentIndex() < 0) {
    Mensagem(QStringLiteral("Selecione um CST."), windowTitle(), MB_ICONINFORMATION);
    return;
  }
  zqMestre.Close();
  QString sql = FSQLBase + QStringLiteral("WHERE\n  m.modoMov = :modo AND m.stMov = 'E' AND ") +
                uPeriodoRelatorio::Condicao(dtpInicio, dtpFim, {&zqMestre}) +
                QStringLiteral("\n  AND i.cstPIS = :cst\nGROUP BY i.idProduto\nORDER BY i.idProduto");
  zqMestre.SetSQL(sql);
  zqMestre.SetParam(QStringLiteral("modo"), cbMovimentacao->GetCode());
  zqMestre.SetParam(QStringLiteral("cst"), cbCST->GetCode());
  const QString filtro = QStringLiteral("Periodo de:") + uPeriodoRelatorio::Texto(dtpInicio) + QStringLiteral(" a ") +
                         uPeriodoRelatorio::Texto(dtpFim) + QStringLiteral(" CST:") + cbCST->currentText();
  // The movement is part of the title, so an exit report ends in "-[S] Saída". The doubled
  // backslash in the source prints as one.
  const QString titulo = QStringLiteral("Relatório de Tributação PIS\\COFINS-") + cbMovimentacao->currentText();
  frxDSAux.FieldByName(QStringLiteral("QRLabelFiltro")).SetValue(filtro);
  frxDSAux.FieldByName(QStringLiteral("titulo")).SetValue(titulo);
  Modelo.SetTitulo(titulo);
  Modelo.SetFiltro(filtro);
  TrptFiltrado::BtnPrintClick();
}
