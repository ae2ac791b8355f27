/*
 * Totals item values per CFOP for a period and can list under each CFOP the documents behind its
 * total. A master query gives the CFOP lines and a second one the documents, joined in the
 * printout by codCfop. The constructor sets up the fixed part of the master query and the bands; a
 * click on print adds the filters, switches the document bands on or off and hands over to the
 * base class.
 */
#include "reports/screens/UrptTotalPorCFOP.h"

#include "reports/ListasRelatorio.h"
#include "reports/TributacaoRelatorios.h"
#include "reports/screens/PeriodoRelatorio.h"

#include <QVBoxLayout>

namespace {
constexpr double kLinhaCfop = 5;
} // namespace

TrptTotalPorCFOP::TrptTotalPorCFOP(QWidget *pai) : TrptFiltrado(pai), zqDetalhe(zqMestre.Connection())
{
  setWindowTitle(QStringLiteral("Relatório de total por CFOP"));
  setProperty("TopicoAjuda", 90);
  PanelForm->resize(480, 160);
  auto *g = new QGridLayout;
  uPeriodoRelatorio::Montar(PanelForm, g, 0, dtpInicio, dtpFim);
  cbCFOP = new TComboBoxEx2(PanelForm);
  cbCFOP->setObjectName(QStringLiteral("cbCFOP"));
  cbCFOP->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  cbCFOP->setMinimumContentsLength(30);
  cbCFOP->SetItems(ListaRelatorio(zqMestre.Connection(), QStringLiteral("SELECT codCfop, descricao FROM cfops ORDER BY codCfop"),
                                       QStringLiteral("codCfop"), QStringLiteral("descricao"), QStringLiteral("Todos")));
  cbCFOP->SetItemIndex(0);
  cbDetalhamento = new QCheckBox(QStringLiteral("Detalhamento"), PanelForm);
  cbDetalhamento->setObjectName(QStringLiteral("cbDetalhamento"));
  g->addWidget(new QLabel(QStringLiteral("CFOP"), PanelForm), 1, 0);
  g->addWidget(cbCFOP, 1, 1);
  g->addWidget(cbDetalhamento, 2, 1);
  static_cast<QVBoxLayout *>(PanelForm->layout())->insertLayout(0, g);

  Modelo.FormaCabecalho = TFormaCabecalho::TituloModelo;
  // This text is joined straight after SUM here and in BtnPrintClick, so it has to bring its own
  // parentheses.
  const QString valor = uTributacao::ValorItemSql();
  // The text stops before WHERE because BtnPrintClick appends that clause to FSQLBase. The inner
  // JOIN to movimentacao removes the CFOPs that the LEFT JOIN kept without items, so codes with
  // nothing in the period are not listed.
  zqMestre.SetSQLLines({QStringLiteral("SELECT c.codCfop, CONCAT(c.codCfop, ' - ',  c.descricao) AS cfop, SUM") + valor +
                            QStringLiteral(" AS valor"),
                        QStringLiteral("FROM cfops c"), QStringLiteral("LEFT JOIN itens i ON i.codCfop = c.codCfop"),
                        QStringLiteral("JOIN movimentacao m ON m.idMovimentacao = i.idMovimentacao")});
  auto &cab = QuickRep.AdicionarBanda(TRelTipoBanda::CabecalhoColunas, QStringLiteral("ColumnHeader1"), kLinhaCfop);
  cab.Rotulo(QStringLiteral("hdrCfop"), QRectF(0, 0, 150, kLinhaCfop), QStringLiteral("CFOP")).fonte.setBold(true);
  cab.Rotulo(QStringLiteral("hdrTotal"), QRectF(150, 0, 40, kLinhaCfop), QStringLiteral("Total")).fonte.setBold(true);
  Modelo.DetailBand1.Campo(QStringLiteral("cfop"), QRectF(0, 0, 150, kLinhaCfop), QStringLiteral("cfop"));
  Modelo.DetailBand1.Campo(QStringLiteral("valor"), QRectF(150, 0, 40, kLinhaCfop), QStringLiteral("valor"), QStringLiteral("#,##0.00"));
  ZebrarBanda(Modelo.DetailBand1);
  auto &heads = Modelo.DetailBand1.AdicionarFilho(QStringLiteral("Header1"), kLinhaCfop);
  // The value column takes the same place as the one in the CFOP line, from 150 with a width of
  // 40, so document values stand under their total.
  const struct
  {
    const char *titulo, *campo, *mascara;
    double x, l;
  } colunas[] = {{"Dt. Movim.", "dtMovimentacao", "dd/mm/yyyy", 5, 25}, {"Espécie", "especie", "", 30, 20},
                 {"Número", "numNF", "", 50, 25},                     {"Destinatário/Emitente", "pessoa", "", 75, 75},
                 {"Valor", "valor", "#,##0.00", 150, 40}};
  // The two field names are the master's and the detail's side of the link: both queries must go
  // on selecting codCfop, or the documents can't be matched to their line.
  auto &doc = QuickRep.AdicionarSubDetalhe(Modelo.DetailBand1, QStringLiteral("DetailData1"), kLinhaCfop, zqDetalhe,
                                           QStringLiteral("codCfop"), QStringLiteral("codCfop"));
  for (const auto &c : colunas) {
    heads.Rotulo(QStringLiteral("hdr") + QString::fromLatin1(c.campo), QRectF(c.x, 0, c.l, kLinhaCfop), QString::fromUtf8(c.titulo))
        .fonte.setBold(true);
    doc.Campo(QStringLiteral("doc") + QString::fromLatin1(c.campo), QRectF(c.x, 0, c.l, kLinhaCfop), QString::fromLatin1(c.campo),
              QString::fromLatin1(c.mascara));
  }
  ZebrarBanda(doc);
  Header1 = &heads;
  DetailData1 = &doc;
  // Opened once here, because BtnPrintClick sets the field without opening the record.
  uPeriodoRelatorio::AbrirAuxiliar(frxDSAux, {QStringLiteral("QRLabelFiltro")});
  FormCreate();
}

void TrptTotalPorCFOP::showEvent(QShowEvent *evento)
{
  uPeriodoRelatorio::MesAtual(dtpInicio, dtpFim);
  TrptFiltrado::showEvent(evento);
}

// Builds both queries from the same period text and the same stMov test, so that the documents
// agree with the totals. The detail query groups by CFOP as well as by document: one with items of
// 60 under one CFOP and 40 under another appears under both, with 60 and 40 as its values.
void TrptTotalPorCFOP::BtnPrintClick()
{
  zqMestre.Close();
  zqDetalhe.Close();
  // Both datasets are passed because the returned condition goes into both queries.
  const QString periodo = uPeriodoRelatorio::Condicao(dtpInicio, dtpFim, {&zqMestre, &zqDetalhe});
  QString sql = FSQLBase + QStringLiteral("WHERE\n  ") + periodo + QStringLiteral(" AND m.stMov = 'E'");
  if (cbCFOP->currentIndex() > 0) {
    sql += QStringLiteral("\n  AND c.codCfop = :cfop");
    zqMestre.SetParam(QStringLiteral("cfop"), cbCFOP->GetCode().toString());
  }
  zqMestre.SetSQL(sql + QStringLiteral("\nGROUP BY c.codCfop\nORDER BY c.codCfop"));
  // The documents of every CFOP of the period; the report takes those of each master line.
  zqDetalhe.SetSQLLines({QStringLiteral("SELECT m.dtMovimentacao, m.tpNota AS especie, m.serie, m.numNF, i.codCfop, "
                                        "CONCAT(m.idPessoa, ' - ', m.nomePessoa) AS pessoa, SUM") +
                             uTributacao::ValorItemSql() + QStringLiteral(" AS valor"),
                         QStringLiteral("FROM itens i JOIN movimentacao m ON m.idMovimentacao = i.idMovimentacao"),
                         QStringLiteral("WHERE ") + periodo + QStringLiteral(" AND m.stMov = 'E'"),
                         QStringLiteral("GROUP BY i.codCfop, m.dtMovimentacao, m.tpNota, m.serie, m.numNF"),
                         QStringLiteral("ORDER BY i.codCfop, m.dtMovimentacao, m.numNF")});
  // Both bands follow the check box together, and the document query is run just when it is
  // ticked. It was closed above, so a print without detail keeps no rows from the one before.
  const bool detalhe = cbDetalhamento->isChecked();
  Header1->SetHabilitada(detalhe);
  DetailData1->SetHabilitada(detalhe);
  if (detalhe)
    zqDetalhe.Open();
  const QString filtro = QStringLiteral("Periodo de: ") + uPeriodoRelatorio::Texto(dtpInicio) + QStringLiteral(" a ") +
                         uPeriodoRelatorio::Texto(dtpFim) + QStringLiteral(" CFOP: ") + cbCFOP->currentText();
  frxDSAux.FieldByName(QStringLiteral("QRLabelFiltro")).SetValue(filtro);
  Modelo.SetTitulo(windowTitle());
  Modelo.SetFiltro(filtro);
  TrptFiltrado::BtnPrintClick();
}
