/*
 * Builds the filter form, the printout layout and the query for reports with one line per product
 * and a varying set of value columns. MontarRelatorio is left for the derived class to call and
 * must run before a print, because BtnPrintClick finds the slot elements by name. On print the
 * checked codes pass through Colunas, ListaSelecao and Juncoes, their SQL becomes the text of
 * zqMestre, and slot n is tied to the query field "col" + n.
 */
#include "reports/screens/UrptColunasProduto.h"

#include "core/Dialogos.h"
#include "core/ItensCodigo.h"
#include "platform/ui/UiAux.h"
#include "reports/ListasRelatorio.h"
#include "reports/screens/EscolhaListaRelatorio.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr double kLinhaColunas = 5;

} // namespace

TrptColunasProduto::TrptColunasProduto(QWidget *pai, const QString &caption, const QString &rotuloLista, const QString &nomeLista,
                                       const QString &listaSql, const QString &campoCodigo, const QString &campoTexto,
                                       const QString &excesso, const QString &prefixoCabecalho, const QString &prefixoValor)
    : TrptFiltrado(pai), fExcesso(excesso), fPrefixoCabecalho(prefixoCabecalho), fPrefixoValor(prefixoValor)
{
  setWindowTitle(caption);
  PanelForm->resize(480, 330);
  const QSqlDatabase con = zqMestre.Connection();
  cbGrupoProduto = new TComboBoxEx2(PanelForm);
  cbGrupoProduto->setObjectName(QStringLiteral("cbGrupoProduto"));
  cbGrupoProduto->SetItems(ListaRelatorio(con, QStringLiteral("SELECT idgrupoProduto, descricao FROM grupo_produtos ORDER BY descricao"),
                                          QStringLiteral("idgrupoProduto"), QStringLiteral("descricao"), QStringLiteral("Todos")));
  cbGrupoProduto->SetItemIndex(0);
  rgStatus = new TRadioGroupEx(PanelForm);
  rgStatus->setObjectName(QStringLiteral("rgStatus"));
  rgStatus->setTitle(QStringLiteral("Situação"));
  rgStatus->AddItem(QStringLiteral("[A] Ativo"), QStringLiteral("A"));
  rgStatus->AddItem(QStringLiteral("[I] Inativo"), QStringLiteral("I"));
  rgStatus->AddItem(QStringLiteral("Todos"), QString());
  rgStatus->SetColunas(3);
  rgStatus->SetItemIndex(2);
  clbColunas = new TCheckListBoxEx(PanelForm);
  clbColunas->setObjectName(nomeLista);
  clbColunas->SetItems(ListaRelatorio(con, listaSql, campoCodigo, campoTexto));
  // The first seven rows start checked, or all of them in a shorter list. This runs before
  // itemChanged is connected, so LimiteMarcados is not called for these changes.
  for (int i = 0; i < std::min(kSlots, clbColunas->count()); ++i)
    clbColunas->SetChecked(i, true);
  edtProdutos = new TEditEx(PanelForm);
  edtProdutos->setObjectName(QStringLiteral("edtProdutos"));
  edtProdutos->SetUpperCase(true);
  edtProdutos->setReadOnly(true);
  edtProdutos->setText(QStringLiteral("TODOS"));
  btnProdutos = new QPushButton(QStringLiteral("..."), PanelForm);
  btnProdutos->setObjectName(QStringLiteral("btnProdutos"));
  auto *g = new QGridLayout;
  g->addWidget(new QLabel(QStringLiteral("Grupo de Produtos"), PanelForm), 0, 0);
  g->addWidget(cbGrupoProduto, 0, 1, 1, 2);
  g->addWidget(rgStatus, 1, 0, 1, 3);
  g->addWidget(new QLabel(rotuloLista, PanelForm), 2, 0, Qt::AlignTop);
  g->addWidget(clbColunas, 2, 1, 1, 2);
  g->addWidget(new QLabel(QStringLiteral("Produtos"), PanelForm), 3, 0);
  g->addWidget(edtProdutos, 3, 1);
  g->addWidget(btnProdutos, 3, 2);
  // The cast relies on the panel's layout being a QVBoxLayout. Index 0 puts the filters above
  // whatever that layout already holds.
  static_cast<QVBoxLayout *>(PanelForm->layout())->insertLayout(0, g);
  connect(clbColunas, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) { LimiteMarcados(item); });
  connect(btnProdutos, &QPushButton::clicked, this, [this] {
    try {
      EscolherProduto();
    } catch (const std::exception &e) {
      // metaObject() is virtual, so the message names the derived screen if that class declares
      // Q_OBJECT.
      vzui::FalhaNaTela(this, metaObject()->className() + QStringLiteral(".btnProdutosClick"), e);
    }
  });
}

// Runs after the item has changed, so Marcados() already counts it: the seventh check passes (7 <=
// 7), the eighth gives 8 and is undone.
void TrptColunasProduto::LimiteMarcados(QListWidgetItem *item)
{
  if (!item || item->checkState() != Qt::Checked || Marcados().size() <= kSlots)
    return;
  // This fires itemChanged again. The nested call returns at once because the item is no longer
  // checked, so the message shows once.
  item->setCheckState(Qt::Unchecked);
  Mensagem(QStringLiteral("Só é possível selecionar ") + QString::number(kSlots) + u' ' + fExcesso, windowTitle(), MB_ICONINFORMATION);
}

// The codes are cut from the item texts by GetCodigo and come in list order, not in the order of
// clicking.
QStringList TrptColunasProduto::Marcados() const
{
  QStringList codigos;
  for (int i = 0; i < clbColunas->count(); ++i)
    if (clbColunas->Checked(i))
      codigos << GetCodigo(clbColunas->item(i)->text());
  return codigos;
}

// Column 0 is the fixed first value and columns 1 to kSlots are the slots, each 24 wide and placed
// right of the product. With larguraProduto 60, slot 3 starts at 60 + 3 * 24 = 132 and the last
// one ends at 252.
void TrptColunasProduto::MontarRelatorio(const QString &cabecalhoPrimeira, const QString &campoPrimeira, const QString &mascara,
                                         double larguraProduto)
{
  auto &cab = QuickRep.AdicionarBanda(TRelTipoBanda::CabecalhoColunas, QStringLiteral("ColumnHeader1"), kLinhaColunas);
  cab.Rotulo(QStringLiteral("hdrProduto"), QRectF(0, 0, larguraProduto, kLinhaColunas), QStringLiteral("Produto")).fonte.setBold(true);
  TRelBanda &d = Modelo.DetailBand1;
  d.Campo(QStringLiteral("produto"), QRectF(0, 0, larguraProduto, kLinhaColunas), QStringLiteral("produto"));
  const double largura = 24;
  for (int n = 0; n <= kSlots; ++n) {
    const QRectF area(larguraProduto + n * largura, 0, largura, kLinhaColunas);
    const QString h = n == 0 ? QStringLiteral("hdrPrimeira") : fPrefixoCabecalho + QString::number(n);
    const QString v = n == 0 ? campoPrimeira : fPrefixoValor + QString::number(n);
    auto &rot = cab.Rotulo(h, area, n == 0 ? cabecalhoPrimeira : QString());
    rot.fonte.setBold(true);
    rot.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
    auto &campo = d.Campo(v, area, n == 0 ? campoPrimeira : QString(), mascara);
    campo.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
    // Only the first value column starts visible. The slots have neither heading text nor field
    // until BtnPrintClick assigns them.
    rot.visivel = campo.visivel = n == 0;
  }
}

// The codes are bound as parameters: two marked codes add " AND codigo IN (:cod0, :cod1)". With
// nothing marked no condition is added, so the first seven rows by code come back.
QList<TrptColunasProduto::TColunaEscolhida> TrptColunasProduto::LerColunas(const QString &sql, const QStringList &marcados)
{
  TDataSet q(zqMestre.Connection());
  QString texto = sql;
  if (!marcados.isEmpty()) {
    QStringList marcas;
    for (qsizetype i = 0; i < marcados.size(); ++i) {
      marcas << QStringLiteral(":cod%1").arg(i);
      q.SetParam(QStringLiteral("cod%1").arg(i), marcados[i].toInt());
    }
    texto += QStringLiteral(" AND codigo IN (") + marcas.join(QStringLiteral(", ")) + u')';
  }
  // The limit also covers the case without marked codes, since the layout has elements for only
  // kSlots columns.
  q.SetParam(QStringLiteral("vzSlots"), kSlots);
  q.SetSQL(texto + QStringLiteral(" ORDER BY codigo LIMIT :vzSlots"));
  q.Open();
  QList<TColunaEscolhida> colunas;
  for (q.First(); !q.Eof(); q.Next())
    colunas << TColunaEscolhida{int(q.FieldByName(QStringLiteral("codigo")).AsInteger()), q.FieldByName(QStringLiteral("descricao")).AsString()};
  return colunas;
}

QString TrptColunasProduto::Juncoes(const QList<TColunaEscolhida> &, QVariantMap &)
{
  return {};
}

void TrptColunasProduto::EscolherProduto()
{
  const auto e = uEscolhaLista::ProdutoEstoque(this, zqMestre.Connection(), false);
  if (!e)
    return;
  fIdProduto = e->Id;
  edtProdutos->setText(e->Rotulo().toUpper());
  cbGrupoProduto->setEnabled(false);
  rgStatus->setEnabled(false);
}

void TrptColunasProduto::BtnPrintClick()
{
  // All slots are reset first. Otherwise a print with fewer columns than the last one would keep
  // old headings and fields that the new query does not return.
  for (int n = 1; n <= kSlots; ++n) {
    Cabecalho(n)->visivel = Valor(n)->visivel = false;
    Valor(n)->campo.clear();
  }
  const QList<TColunaEscolhida> colunas = Colunas(Marcados());
  QVariantMap valores;
  // C++ does not fix which operand of + is evaluated first, so ListaSelecao and Juncoes must not
  // count on each other's entries in valores. "WHERE (1=1)" lets each later condition start with
  // AND.
  QString sql = ListaSelecao(colunas, valores) +
                QStringLiteral("\nFROM produtos AS p\n  LEFT JOIN grupo_produtos AS gp ON gp.idgrupoProduto = p.idgrupoProduto") +
                Juncoes(colunas, valores) + QStringLiteral("\nWHERE (1=1)");
  const bool produto = edtProdutos->text() != QLatin1String("TODOS");
  if (produto) {
    sql += QStringLiteral(" AND p.idProduto = :produto");
    valores.insert(QStringLiteral("produto"), fIdProduto.toLongLong());
  } else {
    if (cbGrupoProduto->currentIndex() > 0) {
      sql += QStringLiteral("\n  AND p.idgrupoProduto= :grupo");
      valores.insert(QStringLiteral("grupo"), cbGrupoProduto->GetCode().toInt());
    }
    const QString status = uEscolhaLista::StatusEscolhido(rgStatus);
    if (!status.isEmpty()) {
      sql += QStringLiteral("\n  AND p.`status` = :status");
      valores.insert(QStringLiteral("status"), status);
    }
  }
  sql += QStringLiteral("\nORDER BY\n  nome");
  // Slot numbers start at 1 and list positions at 0. With three columns, slots 1 to 3 read col1 to
  // col3 and slots 4 to 7 stay hidden; Colunas must not return more than kSlots entries.
  for (int n = 1; n <= colunas.size(); ++n) {
    Cabecalho(n)->texto = colunas[n - 1].Cabecalho;
    Valor(n)->campo = QStringLiteral("col") + QString::number(n);
    Cabecalho(n)->visivel = Valor(n)->visivel = true;
  }
  zqMestre.Close();
  zqMestre.SetSQL(sql);
  for (auto it = valores.cbegin(); it != valores.cend(); ++it)
    zqMestre.SetParam(it.key(), it.value());
  Modelo.SetFiltro(produto ? QString(QStringLiteral("Produto: ") + edtProdutos->text())
                           : QStringLiteral("Grupo: ") + cbGrupoProduto->currentText() + QStringLiteral("; Status: ") +
                                 rgStatus->GetItems().value(rgStatus->ItemIndex()));
  TrptFiltrado::BtnPrintClick();
}
