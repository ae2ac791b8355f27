/*
 * Lets the user pick a product, a period and movement types, and shows the resulting stock history
 * as a tree. The constructor sets the current month and ticks all types; btnProdutosClick fills
 * the product box and fTpManufatura together; btnFiltrarClick gathers the filters, has the history
 * loaded and turns it into tree items. A product must be chosen before filtering, and nothing is
 * loaded on opening.
 */
#include "stock/screens/UfrmMovimentacaoProduto.h"

#include "core/Clock.h"
#include "core/Dialogos.h"
#include "core/ItensCodigo.h"
#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "platform/db/Transacao.h"
#include "platform/ui/ControlesEx.h"
#include "platform/ui/DateEditEx.h"
#include "platform/ui/EditEx.h"
#include "stock/MovimentacaoProduto.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace mp = uMovimentacaoProduto;

TfrmMovimentacaoProduto::TfrmMovimentacaoProduto(QWidget *parent) : TFormTela(parent)
{
  setWindowTitle(QStringLiteral("Movimentação por Produto"));
  auto *layout = new QVBoxLayout(this);
  auto *filtros = new QGridLayout;
  dtpInicio = new TDateEditEx(this);
  dtpInicio->setObjectName(QStringLiteral("dtpInicio"));
  dtpFim = new TDateEditEx(this);
  dtpFim->setObjectName(QStringLiteral("dtpFim"));
  edtProdutos = new TEditEx(this);
  edtProdutos->setObjectName(QStringLiteral("edtProdutos"));
  // The product comes only from the picker, which keeps the text in step with fTpManufatura; a
  // typed code would leave the previous product's type behind.
  edtProdutos->SetReadOnlyEx(true);
  btnProdutos = new QPushButton(QStringLiteral(". . ."), this);
  btnProdutos->setObjectName(QStringLiteral("btnProdutos"));
  clbTipo = new TCheckListBoxEx(this);
  clbTipo->setObjectName(QStringLiteral("clbTipo"));
  clbTipo->setFlow(QListView::LeftToRight);
  clbTipo->setMaximumHeight(32);
  clbTipo->SetItems(mp::ItensTipo());
  // All types start ticked. This runs before itemChanged is connected below, so these ticks do not
  // start a filter while the screen is still being built.
  for (int i = 0; i < clbTipo->count(); ++i)
    clbTipo->SetChecked(i, true);
  btnFiltrar = new QPushButton(QStringLiteral("Filtrar"), this);
  btnFiltrar->setObjectName(QStringLiteral("btnFiltrar"));
  filtros->addWidget(new QLabel(QStringLiteral("Período de:"), this), 0, 0);
  filtros->addWidget(dtpInicio, 0, 1);
  filtros->addWidget(new QLabel(QStringLiteral(" a "), this), 0, 2);
  filtros->addWidget(dtpFim, 0, 3);
  filtros->addWidget(new QLabel(QStringLiteral("Produto"), this), 1, 0);
  filtros->addWidget(edtProdutos, 1, 1, 1, 3);
  filtros->addWidget(btnProdutos, 1, 4);
  filtros->addWidget(new QLabel(QStringLiteral("Tipo"), this), 2, 0);
  filtros->addWidget(clbTipo, 2, 1, 1, 3);
  filtros->addWidget(btnFiltrar, 2, 4);
  layout->addLayout(filtros);
  tvDatas = new QTreeWidget(this);
  tvDatas->setObjectName(QStringLiteral("tvDatas"));
  tvDatas->setHeaderHidden(true);
  tvDatas->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tvDatas->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  layout->addWidget(tvDatas, 1);
  auto *botoes = new QHBoxLayout;
  botoes->addStretch();
  BtnSair = new QPushButton(QStringLiteral("Sair"), this);
  BtnSair->setObjectName(QStringLiteral("BtnSair"));
  botoes->addWidget(BtnSair);
  layout->addLayout(botoes);

  // The period starts as the whole current month: on 10 February 2024 it runs from the 1st to the
  // 29th, as daysInMonth allows for leap years.
  const QDate hoje = vz::Today();
  dtpInicio->SetDate(QDate(hoje.year(), hoje.month(), 1).startOfDay());
  dtpFim->SetDate(QDate(hoje.year(), hoje.month(), hoje.daysInMonth()).startOfDay());
  // Without the data module (the menu opened on its own) the setting keeps its default.
  fCalcularProducaoPropria = QStringLiteral("N");
  if (TDM1::Instancia()) {
    const QSqlDatabase conexao = TConnectionFactory::GetInstance();
    fCalcularProducaoPropria =
        GetConfig(QStringLiteral("Estoque"), QStringLiteral("CALCULAR_PRODUCAO_PROPRIA"), QStringLiteral("N"), conexao).toString();
    EncerrarLeitura(conexao);
  }

  connect(btnFiltrar, &QPushButton::clicked, this, [this] { Proteger([this] { btnFiltrarClick(); }); });
  connect(btnProdutos, &QPushButton::clicked, this, [this] { Proteger([this] { btnProdutosClick(); }); });
  connect(BtnSair, &QPushButton::clicked, this, &QWidget::close);
  // A change to a type's tick filters again at once. With no product chosen yet, it leads to the
  // "Selecione um produto." message.
  connect(clbTipo, &QListWidget::itemChanged, this, [this] { Proteger([this] { btnFiltrarClick(); }); });
}

// True tells that the key was handled here. Enter filters only from the two date boxes; elsewhere
// it returns false and the key is left to others.
bool TfrmMovimentacaoProduto::FormKeyDown(QKeyEvent *tecla, QWidget *foco)
{
  if (tecla->key() == Qt::Key_Escape) {
    close();
    return true;
  }
  if ((tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) && (foco == dtpInicio || foco == dtpFim)) {
    btnFiltrarClick();
    return true;
  }
  return false;
}

void TfrmMovimentacaoProduto::btnProdutosClick()
{
  const QSqlDatabase conexao = TConnectionFactory::GetInstance();
  const bool otimizar = GetConfig(QStringLiteral("InfoGeral"), QStringLiteral("OtimizarListaProdutos"), false, conexao).toBool();
  TlstAuxiliar lista(this, conexao);
  lista.setWindowTitle(QStringLiteral("Lista auxiliar de Produtos"));
  if (otimizar)
    lista.SetEmBranco();
  // The left joins keep products that have no group or no stock row, and a product with several
  // stock rows is listed once for each. LIKE '%%' matches any value that is not null, so those
  // terms exclude no product that has an ID. The aliases "Id. Produto", "Nome" and "Tipo
  // Manufatura" are read by name below, so renaming one here means changing it there too.
  lista.zrqAuxiliar->SetSQL(QStringLiteral(
      "SELECT p.idProduto AS `Id. Produto`, g.tipo AS Tipo, p.codBarras AS `Cod. Barras`, p.nome AS Nome, "
      "p.referencia AS `Referência`, p.un AS `Unid.`, p.valVenda AS `Val. Venda`, pe.estoque AS Estoque, "
      "g.descricao AS Grupo, p.cstICMS AS `CST ICMS`, p.valAquisicao AS `Val. Aquisição`, p.pICMS AS `% ICMS`, p.Custo, "
      "p.tpManufatura AS `Tipo Manufatura`, g.tipo AS tipoGrupo FROM produtos p "
      "LEFT JOIN grupo_produtos g ON g.idgrupoProduto = p.idgrupoProduto "
      "LEFT JOIN produtos_estoque pe ON pe.idProduto = p.idProduto WHERE p.status = 'A' AND (p.idProduto LIKE '%%' "
      "OR g.tipo LIKE '%%' OR p.codBarras LIKE '%%' OR p.nome LIKE '%%' OR p.un LIKE '%%' OR p.valVenda LIKE '%%' "
      "OR pe.estoque LIKE '%%' OR p.referencia LIKE '%%' OR g.descricao LIKE '%%' OR p.Custo LIKE '%%') "
      "ORDER BY p.idProduto"));
  const bool aceito = lista.exec() == QDialog::Accepted;
  TDataSet *d = lista.zrqAuxiliar;
  // A cancelled or empty list leaves the previous product and its manufacture type as they were.
  if (aceito && d->Active() && !d->IsEmpty()) {
    // Product 15 named Parafuso gives "[15] Parafuso"; btnFiltrarClick takes the 15 back out of
    // the brackets, so this format must stay readable by ExtrairCodigo.
    edtProdutos->setText(u'[' + d->FieldByName(QStringLiteral("Id. Produto")).AsString() + QStringLiteral("] ") +
                         d->FieldByName(QStringLiteral("Nome")).AsString());
    fTpManufatura = d->FieldByName(QStringLiteral("Tipo Manufatura")).AsString();
    btnFiltrar->setFocus();
  }
  EncerrarLeitura(conexao);
}

void TfrmMovimentacaoProduto::btnFiltrarClick()
{
  // An empty box gives no number, and toLongLong then returns 0, which the test below refuses.
  const qint64 id = ExtrairCodigo(edtProdutos->text()).toLongLong();
  if (id <= 0) {
    Mensagem(QStringLiteral("Selecione um produto."), windowTitle(), MB_ICONINFORMATION);
    btnProdutos->setFocus();
    return;
  }
  // Cleared only after the product check, so a refused click keeps the history already shown.
  tvDatas->clear();
  mp::TConsultaKardex c;
  c.IdProduto = id;
  c.Inicio = dtpInicio->Date().date();
  c.Fim = dtpFim->Date().date();
  // One flag per type in list order, the same order ItensTipo gave the boxes; CodigosTipos relies
  // on position, not on text.
  QList<bool> marcados;
  for (int i = 0; i < clbTipo->count(); ++i)
    marcados << clbTipo->Checked(i);
  c.Tipos = mp::CodigosTipos(marcados);
  c.ContarMovimentos = mp::MovimentosContam(fCalcularProducaoPropria, fTpManufatura);
  const auto r = mp::Carregar(TConnectionFactory::GetInstance(), c);
  // Three levels are drawn: top node, group, line. Each item is created under its parent, which
  // owns it, so the clear above frees the whole former tree.
  for (const mp::TNoKardex &no : mp::Arvore(*r, c.Inicio)) {
    auto *item = new QTreeWidgetItem(tvDatas, QStringList{no.Texto});
    for (const mp::TNoKardex &grupo : no.Filhos) {
      auto *g = new QTreeWidgetItem(item, QStringList{grupo.Texto});
      for (const mp::TNoKardex &linha : grupo.Filhos)
        new QTreeWidgetItem(g, QStringList{linha.Texto});
    }
  }
  // Has to follow the loop, since it expands only the items that already exist.
  tvDatas->expandAll();
}
