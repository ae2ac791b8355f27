/*
 * Totals item values per ICMS code for a period, with two optional levels below: the documents of
 * a code and the items of a document. Three datasets feed the levels, linked by cstIcms and then
 * by idMovimentacao. The constructor prepares three base queries that already hold a WHERE, and
 * the nested bands; a click on print appends the same filters to them, enables the levels ticked
 * and opens their datasets before the base class prints.
 */
#include "reports/screens/UrptTotalPorCST.h"

#include "core/ItensCodigo.h"
#include "data/Csts.h"
#include "data/EmpresaAtual.h"
#include "reports/TributacaoRelatorios.h"
#include "reports/screens/PeriodoRelatorio.h"

#include <QVBoxLayout>

namespace {

constexpr double kLinhaCst = 5;

// One column of a detail block: heading, field and display mask, then left edge and width. An
// empty mask leaves the value unformatted.
struct TColunaCst
{
  const char *titulo, *campo, *mascara;
  double x, l;
};

// Adds one nested level under pai: a heading band and a detail band whose rows are those where
// detalhe equals the parent's mestre. The detail band is returned and the heading comes back
// through cabecalho, because BtnPrintClick switches the two on and off. The prefix nome keeps the
// elements of the levels apart: the field valor becomes Notasvalor in one and Itensvalor in the
// other.
TRelBanda &LinhasCst(TRelatorio &rel, TRelBanda &pai, const QString &nome, TDataSet &dados, const QString &mestre, const QString &detalhe,
                     std::initializer_list<TColunaCst> colunas, TRelBanda *&cabecalho)
{
  cabecalho = &pai.AdicionarFilho(nome + QStringLiteral("Header"), kLinhaCst);
  auto &banda = rel.AdicionarSubDetalhe(pai, nome + QStringLiteral("Detail"), kLinhaCst, dados, mestre, detalhe);
  for (const TColunaCst &c : colunas) {
    cabecalho->Rotulo(nome + QStringLiteral("hdr") + QString::fromLatin1(c.campo), QRectF(c.x, 0, c.l, kLinhaCst), QString::fromUtf8(c.titulo))
        .fonte.setBold(true);
    banda.Campo(nome + QString::fromLatin1(c.campo), QRectF(c.x, 0, c.l, kLinhaCst), QString::fromLatin1(c.campo),
                QString::fromLatin1(c.mascara));
  }
  ZebrarBanda(banda);
  return banda;
}

} // namespace

TrptTotalPorCST::TrptTotalPorCST(QWidget *pai)
    : TrptFiltrado(pai), zqNotas(zqMestre.Connection()), zqItens(zqMestre.Connection())
{
  setWindowTitle(QStringLiteral("Relatório de total por CST"));
  setProperty("TopicoAjuda", 90);
  PanelForm->resize(480, 190);
  auto *g = new QGridLayout;
  uPeriodoRelatorio::Montar(PanelForm, g, 0, dtpInicio, dtpFim);
  cbOperacao = new TComboBoxEx2(PanelForm);
  cbOperacao->setObjectName(QStringLiteral("cbOperacao"));
  cbOperacao->SetItems({QStringLiteral("Todos"), QStringLiteral("[E] Entrada"), QStringLiteral("[S] Saída")});
  cbOperacao->SetItemIndex(0);
  cbCST = new TComboBoxEx2(PanelForm);
  cbCST->setObjectName(QStringLiteral("cbCST"));
  cbCST->SetItems(movimentos::TCst::Icms() << QStringLiteral("Todos"));
  cbCST->SetItemIndex(0);
  cbDetalheNotas = new QCheckBox(QStringLiteral("Detalhe Notas"), PanelForm);
  cbDetalheNotas->setObjectName(QStringLiteral("cbDetalheNotas"));
  cbDetalheItens = new QCheckBox(QStringLiteral("Detalhe Itens"), PanelForm);
  cbDetalheItens->setObjectName(QStringLiteral("cbDetalheItens"));
  g->addWidget(new QLabel(QStringLiteral("Operação"), PanelForm), 1, 0);
  g->addWidget(cbOperacao, 1, 1);
  g->addWidget(new QLabel(QStringLiteral("CST"), PanelForm), 2, 0);
  g->addWidget(cbCST, 2, 1);
  auto *h = new QHBoxLayout;
  h->addWidget(cbDetalheNotas);
  h->addWidget(cbDetalheItens);
  g->addLayout(h, 3, 1);
  static_cast<QVBoxLayout *>(PanelForm->layout())->insertLayout(0, g);
  // The item bands hang under the document band, so items can't be ticked without documents.
  // Ticking items ticks documents, and the handler below does the reverse when documents are
  // unticked. Neither sets off a loop, as each acts on one direction of the change.
  connect(cbDetalheItens, &QCheckBox::toggled, this, [this](bool marcado) {
    if (marcado)
      cbDetalheNotas->setChecked(true);
  });
  connect(cbDetalheNotas, &QCheckBox::toggled, this, [this](bool marcado) {
    if (!marcado)
      cbDetalheItens->setChecked(false);
  });

  Modelo.FormaCabecalho = TFormaCabecalho::TituloModelo;
  // The WHERE is already here, so later filters start with AND. COALESCE counts a missing part as
  // 0: a subTotal of 100 with null freight and insurance and other expenses of 5 gives 105, where
  // a plain sum would be null.
  zqMestre.SetSQLLines({QStringLiteral("SELECT i.cstIcms, '' AS descricao, "
                                       "SUM(COALESCE(i.subTotal, 0) + COALESCE(i.valFrete, 0) + COALESCE(i.valSeguro, 0) + "
                                       "COALESCE(i.valOutrasDespesas, 0)) AS valor"),
                        QStringLiteral("FROM itens i"), QStringLiteral("JOIN movimentacao m ON m.idMovimentacao = i.idMovimentacao"),
                        QStringLiteral("WHERE m.stMov = 'E'")});
  const QString valor = uTributacao::ValorItemSql();
  SQLBaseNotas = QStringLiteral("SELECT m.idMovimentacao, m.dtMovimentacao, m.tpNota AS especie, m.serie, m.numNF, i.cstIcms, "
                                "CONCAT(m.idPessoa, ' - ', p.razaoSocial) AS pessoa, SUM") + valor + QStringLiteral(" AS valor\n"
                                "FROM movimentacao m JOIN itens i ON i.idMovimentacao = m.idMovimentacao\n"
                                "LEFT JOIN pessoas p ON p.idPessoa = m.idPessoa\nWHERE m.stMov = 'E'");
  SQLBaseItens = QStringLiteral("SELECT CONCAT(i.idProduto, ' - ', p.nome) AS produto, p.ncm, i.qtde, i.valUn, i.cstIcms, i.idMovimentacao, "
                                "SUM") + valor + QStringLiteral(" AS valor\nFROM itens i JOIN movimentacao m ON m.idMovimentacao = i.idMovimentacao\n"
                                "LEFT JOIN produtos p ON p.idProduto = i.idProduto\nWHERE m.stMov = 'E'");
  auto &cab = QuickRep.AdicionarBanda(TRelTipoBanda::CabecalhoColunas, QStringLiteral("ColumnHeader1"), kLinhaCst);
  cab.Rotulo(QStringLiteral("hdrCst"), QRectF(0, 0, 150, kLinhaCst), QStringLiteral("CST")).fonte.setBold(true);
  cab.Rotulo(QStringLiteral("hdrValor"), QRectF(150, 0, 40, kLinhaCst), QStringLiteral("Valor")).fonte.setBold(true);
  TRelBanda &mestre = Modelo.DetailBand1;
  mestre.Rotulo(QStringLiteral("cstDescricao"), QRectF(0, 0, 150, kLinhaCst), QString());
  mestre.Campo(QStringLiteral("valor"), QRectF(150, 0, 40, kLinhaCst), QStringLiteral("valor"), QStringLiteral("#,##0.00"));
  // Runs before a CST line is printed and fills the label created empty above, which it finds by
  // the name cstDescricao. It also sets the background: odd values of linha get grey and even ones
  // white.
  mestre.AntesImprimir = [this](TRelBanda &b, int linha) {
    // A code without a description (not a number, another origin) prints on its own.
    const QString cst = zqMestre.FieldByName(QStringLiteral("cstIcms")).AsString();
    const QString descricao = uTributacao::DescricaoCst(cst);
    frxDSAux.FieldByName(QStringLiteral("descricao")).SetValue(descricao);
    b.Elemento(QStringLiteral("cstDescricao"))->texto = cst + descricao;
    b.fundo = linha % 2 == 1 ? QColor(0xEE, 0xEE, 0xEE) : QColor(Qt::white);
    return true;
  };
  TRelBanda &notas = LinhasCst(QuickRep, mestre, QStringLiteral("Notas"), zqNotas, QStringLiteral("cstIcms"), QStringLiteral("cstIcms"),
                               {{"Moviment.", "dtMovimentacao", "dd/mm/yyyy", 5, 22}, {"Esp.", "especie", "", 27, 13},
                                {"Série", "serie", "", 40, 12}, {"Número", "numNF", "", 52, 20},
                                {"Emitente/Destinatário", "pessoa", "", 72, 78}, {"Valor", "valor", "#,##0.00", 150, 40}},
                               NotasHeader);
  NotasDetail = &notas;
  // Items are tied to their document by idMovimentacao alone, not by code. A document with items
  // under two codes is thus listed under both, with all its items each time.
  ItensDetail = &LinhasCst(QuickRep, notas, QStringLiteral("Itens"), zqItens, QStringLiteral("idMovimentacao"),
                           QStringLiteral("idMovimentacao"),
                           {{"Produto", "produto", "", 10, 80}, {"NCM", "ncm", "", 90, 20}, {"Qtde.", "qtde", "#,##0.000", 110, 20},
                            {"Valor", "valor", "#,##0.00", 130, 30}, {"Val. UN", "valUn", "#,##0.000", 160, 30}},
                           ItensHeader);
  uPeriodoRelatorio::AbrirAuxiliar(frxDSAux, {QStringLiteral("QRLabelFiltro"), QStringLiteral("descricao")});
  FormCreate();
}

void TrptTotalPorCST::showEvent(QShowEvent *evento)
{
  uPeriodoRelatorio::MesAtual(dtpInicio, dtpFim);
  TrptFiltrado::showEvent(evento);
}

void TrptTotalPorCST::BtnPrintClick()
{
  for (TDataSet *d : {&zqMestre, &zqNotas, &zqItens})
    d->Close();
  // The leading AND continues the WHERE in the three base queries. All three datasets are passed
  // since each of them receives this text.
  QString filtros = QStringLiteral("\n  AND ") + uPeriodoRelatorio::Condicao(dtpInicio, dtpFim, {&zqMestre, &zqNotas, &zqItens});
  if (cbOperacao->currentIndex() > 0) {
    filtros += QStringLiteral("\n  AND m.modoMov = :modo");
    for (TDataSet *d : {&zqMestre, &zqNotas, &zqItens})
      d->SetParam(QStringLiteral("modo"), cbOperacao->GetCode().toString());
  }
  QString cst;
  if (cbCST->currentIndex() < cbCST->count() - 1) {
    // SUBSTRING counts from 1, so with CRT 3 the first character is skipped and the next two are
    // compared: 060 matches the choice 60, and so does 160. For other values of CRT the whole
    // field must equal the code.
    cst = Empresa().CRT == 3 ? QStringLiteral("\n  AND SUBSTRING(i.cstIcms, 2, 2) = :cst") : QStringLiteral("\n  AND i.cstIcms = :cst");
    // zqItens is left out because its query has no :cst.
    for (TDataSet *d : {&zqMestre, &zqNotas})
      d->SetParam(QStringLiteral("cst"), cbCST->GetCode().toString());
  }
  zqMestre.SetSQL(FSQLBase + filtros + cst + QStringLiteral("\nGROUP BY i.cstIcms\nORDER BY i.cstIcms"));
  // The documents of every listed code and all the items of those documents; the report takes
  // the rows of each line above.
  zqNotas.SetSQL(SQLBaseNotas + filtros + cst + QStringLiteral("\nGROUP BY i.cstIcms, m.idMovimentacao\nORDER BY m.dtMovimentacao"));
  zqItens.SetSQL(SQLBaseItens + filtros + QStringLiteral("\nGROUP BY i.idMovimentacao, i.idProduto\nORDER BY i.idMovimentacao, i.idProduto"));
  const bool notas = cbDetalheNotas->isChecked();
  const bool itens = cbDetalheItens->isChecked();
  NotasHeader->SetHabilitada(notas);
  NotasDetail->SetHabilitada(notas);
  ItensHeader->SetHabilitada(itens);
  ItensDetail->SetHabilitada(itens);
  // A level that is not printed is not queried either; its dataset stays closed from the start of
  // this method.
  if (notas)
    zqNotas.Open();
  if (itens)
    zqItens.Open();
  const QString filtro = QStringLiteral("Operação: ") + (cbOperacao->currentIndex() > 0 ? GetTextoItem(cbOperacao->currentText(), 0) : QString()) +
                         QStringLiteral(" Periodo de: ") + uPeriodoRelatorio::Texto(dtpInicio) + QStringLiteral(" a ") +
                         uPeriodoRelatorio::Texto(dtpFim) + u'\r' + QStringLiteral("CST: ") + cbCST->currentText();
  frxDSAux.FieldByName(QStringLiteral("QRLabelFiltro")).SetValue(filtro);
  Modelo.SetTitulo(windowTitle());
  Modelo.SetFiltro(filtro);
  TrptFiltrado::BtnPrintClick();
}
