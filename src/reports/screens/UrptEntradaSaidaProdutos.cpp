/*
 * Builds a stock movement report for a period, with opening balance, entries, exits and closing
 * balance per product. The constructor lays out the filter form and the report bands once.
 * BtnPrintClick then reads the form, has SqlMestre assemble the statement and its values, loads
 * both into zqMestre and leaves the printing to the base class. The two pickers write their choice
 * into read-only edits, whose text is read again at print time. Opening and closing balances
 * combine two joined sums, "si" for items and "sc" for consumptions, so a change to one side has
 * to be matched on the other.
 */
#include "reports/screens/UrptEntradaSaidaProdutos.h"

#include "core/Clock.h"
#include "core/ItensCodigo.h"
#include "platform/ui/UiAux.h"
#include "reports/ListasRelatorio.h"
#include "reports/SomasEstoquePeriodo.h"
#include "reports/screens/EscolhaListaRelatorio.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

namespace {

// Height of one text row; the group header takes two, one for the group name and one for the
// column headings.
constexpr double kLinhaEntSai = 5;

// Leaves the time out at exactly midnight. The default period therefore prints its first day as a
// bare date and its last day followed by 23:59:59, the milliseconds not being part of the format.
QString TextoMomento(const QDateTime &d)
{
  QString t = QLocale(QLocale::Portuguese, QLocale::Brazil).toString(d.date(), QLocale::ShortFormat);
  if (d.time() != QTime(0, 0))
    t += u' ' + d.time().toString(QStringLiteral("hh:mm:ss"));
  return t;
}

} // namespace

// The cases follow the item order of rgTipo, from 1 for "Ajuste" to 4 for "Transferências". Moving
// an item there means renumbering here and in the print hook, which compares with 2.
QStringList TrptEntradaSaidaProdutos::TiposNota(int tipo)
{
  switch (tipo) {
  case 1:
    return {QStringLiteral("AJU")};
  case 2:
    return {QStringLiteral("AVA")};
  case 3:
    return {QStringLiteral("CF"),   QStringLiteral("CMP"), QStringLiteral("CNF"), QStringLiteral("NF1"),
            QStringLiteral("NFe"),  QStringLiteral("NFCe"), QStringLiteral("CFe"), QStringLiteral("NVC"),
            QStringLiteral("-"),    QStringLiteral("SUC"), QStringLiteral("VB")};
  case 4:
    return {QStringLiteral("TRA")};
  default:
    return {};
  }
}

// Adds the value of each optional filter to valores next to its placeholder, so the caller can
// bind the whole map. A zero or negative idGrupo or idProduto, or an empty status, adds no
// condition.
QString TrptEntradaSaidaProdutos::SqlMestre(const QDateTime &inicio, const QDateTime &fim, int idEstoque, int tipo, int idGrupo,
                                             qint64 idProduto, const QString &status, QVariantMap &valores)
{
  using namespace uSomasEstoque;
  TFiltro f;
  f.Inicio = inicio;
  f.Fim = fim;
  f.IdEstoque = idEstoque;
  f.TiposNota = TiposNota(tipo);
  // The column names given here are the ones Valor asks for below, so both places must use the
  // same text.
  const QString itens = JuncaoItens(QStringLiteral("si"),
                                    {{QStringLiteral("antes"), TTrecho::Antes, TSentido::Saldo},
                                     {QStringLiteral("entrada"), TTrecho::Periodo, TSentido::Entradas},
                                     {QStringLiteral("saida"), TTrecho::Periodo, TSentido::Saidas}},
                                    f, valores);
  // Consumptions carry no direction: they are subtracted from the opening balance when before the
  // period and counted as exits when inside it.
  const QString consumos = JuncaoConsumos(QStringLiteral("sc"),
                                          {{QStringLiteral("antes"), TTrecho::Antes}, {QStringLiteral("periodo"), TTrecho::Periodo}}, f, valores);
  const QString inicial = Valor(QStringLiteral("si"), QStringLiteral("antes")) + QStringLiteral(" - ") +
                          Valor(QStringLiteral("sc"), QStringLiteral("antes"));
  const QString entrada = Valor(QStringLiteral("si"), QStringLiteral("entrada"));
  const QString saida = Valor(QStringLiteral("si"), QStringLiteral("saida")) + QStringLiteral(" + ") +
                        Valor(QStringLiteral("sc"), QStringLiteral("periodo"));
  // With 10 at the start, 5 entered, 2 left and 1 consumed, saida is 2 + 1 = 3 and saldoFinal is
  // 10 + 5 - (2 + 1) = 12. Without the brackets around saida the consumption would be added back,
  // giving 14. The expressions are repeated because a select list cannot refer to its own aliases.
  QString sql = QStringLiteral("SELECT p.idProduto, g.descricao, p.nome,\n  (") + inicial + QStringLiteral(") AS saldoInicial,\n  ") + entrada +
                QStringLiteral(" AS entrada,\n  (") + saida + QStringLiteral(") AS saida,\n  (") + inicial + QStringLiteral(") + ") + entrada +
                QStringLiteral(" - (") + saida +
                QStringLiteral(") AS saldoFinal\nFROM produtos AS p\n  JOIN grupo_produtos AS g ON g.idgrupoProduto = p.idgrupoProduto\n  ") +
                itens + QStringLiteral("\n  ") + consumos + QStringLiteral("\nWHERE (1=1)");
  if (idGrupo > 0) {
    sql += QStringLiteral("\n  AND p.idgrupoProduto = :grupo");
    valores.insert(QStringLiteral("grupo"), idGrupo);
  }
  if (idProduto > 0) {
    sql += QStringLiteral("\n  AND p.idProduto = :produto");
    valores.insert(QStringLiteral("produto"), idProduto);
  }
  if (!status.isEmpty()) {
    sql += QStringLiteral("\n  AND p.`status` = :status");
    valores.insert(QStringLiteral("status"), status);
  }
  // Sorting by group description first keeps the rows of a group together, which the group header
  // needs because it takes its key from that field.
  return sql + QStringLiteral("\nHAVING entrada > 0 AND saida > 0\nORDER BY g.descricao, p.nome");
}

TrptEntradaSaidaProdutos::TrptEntradaSaidaProdutos(QWidget *pai) : TrptFiltrado(pai)
{
  setWindowTitle(QStringLiteral("Entrada e Saída de Produtos"));
  setProperty("TopicoAjuda", 90);
  PanelForm->resize(560, 290);
  const QSqlDatabase con = zqMestre.Connection();
  cbEstoque = new TComboBoxEx2(PanelForm);
  cbEstoque->setObjectName(QStringLiteral("cbEstoque"));
  cbEstoque->SetItems(ListaRelatorio(con, QStringLiteral("SELECT idEstoque, descricao FROM estoque WHERE status = 'A' ORDER BY idEstoque"),
                                     QStringLiteral("idEstoque"), QStringLiteral("descricao"), QStringLiteral("Todos")));
  cbEstoque->SetItemIndex(0);
  auto edit = [this](const QString &nome) {
    auto *e = new TEditEx(PanelForm);
    e->setObjectName(nome);
    e->SetUpperCase(true);
    e->setReadOnly(true);
    e->setText(QStringLiteral("TODOS"));
    return e;
  };
  edtGrupoProdutos = edit(QStringLiteral("edtGrupoProdutos"));
  edtProdutos = edit(QStringLiteral("edtProdutos"));
  btnGrupoProdutos = new QPushButton(QStringLiteral("..."), PanelForm);
  btnGrupoProdutos->setObjectName(QStringLiteral("btnGrupoProdutos"));
  btnProdutos = new QPushButton(QStringLiteral("..."), PanelForm);
  btnProdutos->setObjectName(QStringLiteral("btnProdutos"));
  rgStatus = SituacaoProdutos();
  rgStatus->SetColunas(3);
  rgTipo = new TRadioGroupEx(PanelForm);
  rgTipo->setObjectName(QStringLiteral("rgTipo"));
  rgTipo->setTitle(QStringLiteral("Tipo"));
  for (const char *t : {"Todos", "Ajuste", "Avarias", "Notas", "Transferências"})
    rgTipo->AddItem(QString::fromUtf8(t));
  rgTipo->SetColunas(5);
  rgTipo->SetItemIndex(0);
  dpInicio = new TDateEditEx(PanelForm);
  dpInicio->setObjectName(QStringLiteral("dpInicio"));
  dpInicio->SetExibirHora(true);
  dpFim = new TDateEditEx(PanelForm);
  dpFim->setObjectName(QStringLiteral("dpFim"));
  dpFim->SetExibirHora(true);
  const QDate hoje = vz::Today();
  dpInicio->SetDate(QDateTime(QDate(hoje.year(), hoje.month(), 1), QTime(0, 0)));
  // Reaches the last millisecond of the month, so movements during its last day still fall within
  // the period.
  dpFim->SetDate(QDateTime(QDate(hoje.year(), hoje.month(), hoje.daysInMonth()), QTime(23, 59, 59, 999)));

  auto *g = new QGridLayout;
  g->addWidget(new QLabel(QStringLiteral("Estoque"), PanelForm), 0, 0);
  g->addWidget(cbEstoque, 0, 1, 1, 2);
  g->addWidget(new QLabel(QStringLiteral("Grupo de Produtos"), PanelForm), 1, 0);
  g->addWidget(edtGrupoProdutos, 1, 1);
  g->addWidget(btnGrupoProdutos, 1, 2);
  g->addWidget(new QLabel(QStringLiteral("Produto"), PanelForm), 2, 0);
  g->addWidget(edtProdutos, 2, 1);
  g->addWidget(btnProdutos, 2, 2);
  g->addWidget(rgStatus, 3, 0, 1, 3);
  g->addWidget(rgTipo, 4, 0, 1, 3);
  auto *h = new QHBoxLayout;
  h->addWidget(new QLabel(QStringLiteral("Período de"), PanelForm));
  h->addWidget(dpInicio);
  h->addWidget(new QLabel(QStringLiteral(" a "), PanelForm));
  h->addWidget(dpFim);
  g->addLayout(h, 5, 0, 1, 3);
  // The unchecked cast relies on the base class having given PanelForm a QVBoxLayout; index 0 puts
  // the filters above whatever that layout already holds.
  static_cast<QVBoxLayout *>(PanelForm->layout())->insertLayout(0, g);
  // Exceptions are caught inside the slot, because Qt does not support letting them pass through
  // its event loop.
  connect(btnGrupoProdutos, &QPushButton::clicked, this, [this] {
    try {
      EscolherGrupo();
    } catch (const std::exception &e) {
      vzui::FalhaNaTela(this, QStringLiteral("TrptEntradaSaidaProdutos.btnGrupoProdutosClick"), e);
    }
  });
  connect(btnProdutos, &QPushButton::clicked, this, [this] {
    try {
      EscolherProduto();
    } catch (const std::exception &e) {
      vzui::FalhaNaTela(this, QStringLiteral("TrptEntradaSaidaProdutos.btnProdutosClick"), e);
    }
  });

  Modelo.SetTitulo(QStringLiteral("Entrada e Saída de Produtos"));
  auto &cab = QuickRep.AdicionarGrupo(QStringLiteral("GroupHeader1"), [](TDataSet &d) { return d.FieldByName(QStringLiteral("descricao")).AsString(); },
                                      kLinhaEntSai * 2, 0);
  cab.ManterJunto = true;
  cab.Rotulo(QStringLiteral("lblGrupo"), QRectF(0, 0, 15, kLinhaEntSai), QStringLiteral("Grupo:")).fonte.setBold(true);
  cab.Campo(QStringLiteral("descricao"), QRectF(15, 0, 120, kLinhaEntSai), QStringLiteral("descricao"));
  // Each x is the previous x plus its width, as in 90 + 25 = 115, so widening a column means
  // shifting those after it.
  const struct
  {
    const char *titulo, *campo;
    double x, l;
  } colunas[] = {{"ID", "idProduto", 0, 18},           {"Nome", "nome", 18, 72},        {"Saldo Inicial", "saldoInicial", 90, 25},
                 {"Entradas", "entrada", 115, 25},     {"Saídas", "saida", 140, 25},    {"Saldo Final", "saldoFinal", 165, 25}};
  for (const auto &c : colunas) {
    // Columns from x = 90 on hold quantities and get the number mask and right alignment; "Nome"
    // ends exactly there.
    const bool numero = c.x >= 90;
    auto &h1 = cab.Rotulo(QStringLiteral("hdr") + QString::fromLatin1(c.campo), QRectF(c.x, kLinhaEntSai, c.l, kLinhaEntSai),
                          QString::fromUtf8(c.titulo));
    h1.fonte.setBold(true);
    auto &v = Modelo.DetailBand1.Campo(QString::fromLatin1(c.campo), QRectF(c.x, 0, c.l, kLinhaEntSai), QString::fromLatin1(c.campo),
                                       numero ? QStringLiteral("0.00#,##") : QString());
    if (numero)
      h1.alinhamento = v.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
  }
  ZebrarBanda(Modelo.DetailBand1);
  // Keeps the hook already installed, so that the new one runs it first instead of replacing it.
  const auto antes = QuickRep.AntesImprimir;
  QuickRep.AntesImprimir = [this, antes](TRelatorio &r) {
    if (antes)
      antes(r);
    // Damages only leave: their entries are not printed.
    const bool entradas = rgTipo->ItemIndex() != 2;
    // These names come from the column loop above, "hdr" plus the field name. Visibility is set
    // both ways, so entries return when another type is printed next.
    for (const char *nome : {"hdrentrada", "entrada"})
      if (TRelElemento *e = r.Elemento(QString::fromLatin1(nome)))
        e->visivel = entradas;
  };
  FormCreate();
}

void TrptEntradaSaidaProdutos::EscolherGrupo()
{
  const auto e = uEscolhaLista::Escolher(
      this, zqMestre.Connection(), QStringLiteral("Lista auxiliar de Grupos de Produtos"),
      {QStringLiteral("SELECT idGrupoProduto AS `Id. Grupo Prod.`, tipo AS Tipo, descricao AS `Descrição` FROM grupo_produtos"),
       QStringLiteral("WHERE (idGrupoProduto LIKE '%%' OR tipo LIKE '%%' OR descricao LIKE '%%')"), QStringLiteral("ORDER BY tipo, descricao")},
      QStringLiteral("Id. Grupo Prod."), QStringLiteral("Descrição"));
  if (!e)
    return;
  fIdGrupo = e->Id;
  edtGrupoProdutos->setText(e->Rotulo().toUpper());
  edtProdutos->setText(QStringLiteral("TODOS"));
  rgStatus->setEnabled(true);
}

// An Id of 0 stands for all products and leaves the status free. A specific product moves the
// status to its third option and locks it, so that the status choice is not left open for a single
// product.
void TrptEntradaSaidaProdutos::EscolherProduto()
{
  const auto e = uEscolhaLista::ProdutoEstoque(this, zqMestre.Connection(), true);
  if (!e)
    return;
  edtProdutos->setText(e->Rotulo().toUpper());
  if (e->Id.toLongLong() == 0) {
    rgStatus->setEnabled(true);
  } else {
    rgStatus->SetItemIndex(2);
    rgStatus->setEnabled(false);
  }
}

void TrptEntradaSaidaProdutos::BtnPrintClick()
{
  QVariantMap valores;
  const QDateTime inicio = dpInicio->Date(), fim = dpFim->Date();
  const QVariant produto = ExtrairCodigo(edtProdutos->text());
  const QString sql = SqlMestre(inicio, fim, cbEstoque->currentIndex() > 0 ? cbEstoque->GetCode().toInt() : 0, rgTipo->ItemIndex(),
                                edtGrupoProdutos->text() != QLatin1String("TODOS") ? fIdGrupo.toInt() : 0,
                                produto.toLongLong(), uEscolhaLista::StatusEscolhido(rgStatus), valores);
  zqMestre.Close();
  zqMestre.SetSQL(sql);
  for (auto it = valores.cbegin(); it != valores.cend(); ++it)
    zqMestre.SetParam(it.key(), it.value());
  Modelo.SetFiltro(QStringLiteral("Periodo de:") + TextoMomento(inicio) + QStringLiteral(" a ") + TextoMomento(fim) + u':');
  TrptFiltrado::BtnPrintClick();
}
