/*
 * Lets the operator build a print list of labels from a filtered product list and sends it either
 * to the label printer or to the A4 screen. Both grids show datasets reached through fImpressao,
 * so the handlers change those datasets and keep no rows of their own. Filter changes go through
 * cbGrupoChange, which reopens the products with what Filtro reads from the controls. The type of
 * printing is stored when printing starts and read back when the screen is next built. The A4 and
 * configuration screens come from MDI() and get this screen's connection.
 */
#include "printing/labels/screens/UrptEtiqueta.h"

#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "core/ItensCodigo.h"
#include "foundation/ListaCodigoTexto.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "platform/db/DataSet.h"
#include "platform/db/Transacao.h"
#include "printing/labels/screens/UfrmConfigEtiqueta.h"
#include "printing/labels/screens/UrptEtiquetaA4.h"
#include "platform/ui/RegistroTelas.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScopeGuard>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QPushButton *BotaoEtq(const QString &nome, const QString &legenda, QWidget *pai)
{
  auto *b = new QPushButton(legenda, pai);
  b->setObjectName(nome);
  return b;
}

// The menu item "Etiquetas" opens this screen.
[[maybe_unused]] const bool TelasEtiquetaRegistradas = [] {
  // Runs during static initialisation, so the name is registered before anyone can ask for the
  // screen; the constant exists only to trigger the call.
  RegistrarTela(u"TrptEtiqueta"_s, [](QWidget *pai) -> QWidget * { return new TrptEtiqueta(pai); });
  return true;
}();

} // namespace

TrptEtiqueta::TrptEtiqueta(QWidget *parent) : TrptEtiqueta(parent, ConexaoEtiquetas()) {}

TrptEtiqueta::TrptEtiqueta(QWidget *parent, const QSqlDatabase &conexao)
    : TFormTela(parent), fConexao(conexao), fImpressao(conexao)
{
  setObjectName(u"rptEtiqueta"_s);
  setWindowTitle(kTituloImpressaoEtiquetas);
  // Top bar.
  cbGrupo = new TComboBoxEx2(this);
  cbGrupo->setObjectName(u"cbGrupo"_s);
  try {
    cbGrupo->SetItems(GetListaCodigoTexto(
        fConexao, u"SELECT idgrupoProduto, descricao FROM grupo_produtos ORDER BY descricao"_s, u"idgrupoProduto"_s,
        u"descricao"_s, u"Todos"_s));
  } catch (...) {
    cbGrupo->SetItems({u"- Todos"_s});
  }
  // Stands after the catch so that it runs whether the query succeeded or failed.
  EncerrarLeitura(fConexao);
  cbGrupo->SetItemIndex(0);
  cbSomenteAlterados = new TCheckBoxEx(this);
  cbSomenteAlterados->setObjectName(u"cbSomenteAlterados"_s);
  cbSomenteAlterados->setText(u"Somente produtos alterados a partir de:"_s);
  dtpAlterado = new TDateEditEx(this);
  dtpAlterado->setObjectName(u"dtpAlterado"_s);
  dtpAlterado->SetDate(QDateTime(QDate(2020, 9, 8), QTime(0, 0)));
  // Matches the unticked check box; cbSomenteAlteradosClick switches the two together from then
  // on.
  dtpAlterado->SetReadOnlyEx(true);
  BitBtn1 = BotaoEtq(u"BitBtn1"_s, u"Configurar Etiqueta"_s, this);
  auto *topo = new QHBoxLayout;
  topo->addWidget(new QLabel(u"Grupo:"_s, this));
  topo->addWidget(cbGrupo, 1);
  topo->addWidget(cbSomenteAlterados);
  topo->addWidget(dtpAlterado);
  topo->addWidget(BitBtn1);

  // The two lists.
  dbgProdutos = new TDBGridEx(this);
  dbgProdutos->setObjectName(u"dbgProdutos"_s);
  dbgProdutos->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGridEx1 = new TDBGridEx(this);
  DBGridEx1->setObjectName(u"DBGridEx1"_s);
  // The print list is bound once, here. The product grid gets its dataset in cbGrupoChange, after
  // the first opening.
  DBGridEx1->SetDataSet(&fImpressao.Lista());
  // Needed for the Delete key: eventFilter sees it before the grid does.
  DBGridEx1->installEventFilter(this);
  auto *listas = new QGridLayout;
  listas->addWidget(new QLabel(u"Lista de produtos"_s, this), 0, 0);
  listas->addWidget(new QLabel(u"Lista de impressão"_s, this), 0, 1);
  listas->addWidget(dbgProdutos, 1, 0);
  listas->addWidget(DBGridEx1, 1, 1);
  listas->setColumnStretch(0, 3);
  listas->setColumnStretch(1, 2);

  // Bottom bar.
  BtnLocalizar = BotaoEtq(u"BtnLocalizar"_s, u"Buscar"_s, this);
  btnAdicionarTodos = BotaoEtq(u"btnAdicionarTodos"_s, u"Adicionar Todos"_s, this);
  btnRemoverTodos = BotaoEtq(u"btnRemoverTodos"_s, u"Remover Todos"_s, this);
  rgTipo = new TRadioGroupEx(this);
  rgTipo->setObjectName(u"rgTipo"_s);
  rgTipo->setTitle(u"Tipo"_s);
  rgTipo->AddItem(u"Etiqueta"_s, 0);
  rgTipo->AddItem(u"A4"_s, 1);
  btnImprimir = BotaoEtq(u"btnImprimir"_s, u"Imprimir"_s, this);
  btnSair = BotaoEtq(u"btnSair"_s, u"Sair"_s, this);
  auto *rodape = new QHBoxLayout;
  rodape->addWidget(BtnLocalizar);
  rodape->addWidget(btnAdicionarTodos);
  rodape->addWidget(btnRemoverTodos);
  rodape->addStretch();
  rodape->addWidget(rgTipo);
  rodape->addWidget(btnImprimir);
  rodape->addWidget(btnSair);

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(topo);
  layout->addLayout(listas, 1);
  layout->addLayout(rodape);

  int tipo = 0;
  try {
    tipo = GetConfig(u"rptEtiqueta"_s, u"rgTipo"_s, 0, fConexao).toInt();
  } catch (...) {
    tipo = 0;
  }
  EncerrarLeitura(fConexao);
  // A stored value outside the two items is pulled to the nearest one: 5 selects A4, -3 selects
  // Etiqueta.
  rgTipo->SetItemIndex(std::clamp(tipo, 0, 1));
  // The products are opened once here, before the signals are connected, so filling the controls
  // above triggers no extra query.
  Proteger([this] { cbGrupoChange(); });

  connect(cbGrupo, &TComboBoxEx2::Change, this, [this] { Proteger([this] { cbGrupoChange(); }); });
  connect(dtpAlterado, &TDateEditEx::Change, this, [this] { Proteger([this] { cbGrupoChange(); }); });
  connect(cbSomenteAlterados, &QCheckBox::clicked, this, [this] { Proteger([this] { cbSomenteAlteradosClick(); }); });
  connect(dbgProdutos, &QAbstractItemView::doubleClicked, this, [this] { Proteger([this] { dbgProdutosDblClick(); }); });
  connect(BtnLocalizar, &QPushButton::clicked, this, [this] { Proteger([this] { BtnLocalizarClick(); }); });
  connect(btnAdicionarTodos, &QPushButton::clicked, this, [this] { Proteger([this] { btnAdicionarTodosClick(); }); });
  connect(btnRemoverTodos, &QPushButton::clicked, this, [this] { Proteger([this] { btnRemoverTodosClick(); }); });
  connect(btnImprimir, &QPushButton::clicked, this, [this] { Proteger([this] { btnImprimirClick(); }); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { Proteger([this] { BitBtn1Click(); }); });
  connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
}

// Closing commits nothing: the screen leaves no work of its own pending on the shared connection.
TrptEtiqueta::~TrptEtiqueta() = default;

// Takes a snapshot of the filter controls. The date is filled in even when the box is unticked;
// somenteAlterados travels beside it to tell the two cases apart.
TFiltroProdutosEtq TrptEtiqueta::Filtro() const
{
  TFiltroProdutosEtq f;
  if (cbGrupo->ItemIndex() > 0)
    f.grupo = GetCodigo(cbGrupo->currentText());
  f.somenteAlterados = cbSomenteAlterados->isChecked();
  f.alteradoDesde = dtpAlterado->Date().date();
  return f;
}

void TrptEtiqueta::cbGrupoChange()
{
  fImpressao.AbrirProdutos(Filtro());
  // Later calls reopen the same dataset object, so the grid is bound only when it does not point
  // to it yet.
  if (dbgProdutos->DataSet() != &fImpressao.Produtos())
    dbgProdutos->SetDataSet(&fImpressao.Produtos());
}

// Connected to clicked, which Qt emits for the user's action but not for setChecked: code that
// ticks the box itself must call this too.
void TrptEtiqueta::cbSomenteAlteradosClick()
{
  dtpAlterado->SetReadOnlyEx(!cbSomenteAlterados->isChecked());
  cbGrupoChange();
}

// AdicionarProduto takes no argument and works from the current row of the product dataset, which
// is why BtnLocalizarClick locates the product first.
void TrptEtiqueta::dbgProdutosDblClick() { fImpressao.AdicionarProduto(); }

void TrptEtiqueta::BtnLocalizarClick()
{
  // One snapshot serves both the parameters and the SQL text, so the two cannot disagree about the
  // filter.
  const TFiltroProdutosEtq f = Filtro();
  TlstAuxiliar lista(this, fConexao, false);
  lista.setWindowTitle(u"Lista auxiliar de Produtos"_s);
  lista.zrqAuxiliar->SetParam(u"tabelaPreco"_s, GetConfig(u"Etiqueta"_s, u"tabelaPreco"_s, -1, fConexao).toInt());
  lista.zrqAuxiliar->SetParam(u"grupo"_s, f.grupo);
  // The date goes as text at midnight, so 8 September 2020 becomes "2020-09-08 00:00:00".
  lista.zrqAuxiliar->SetParam(u"alterado"_s,
                              QDateTime(f.alteradoDesde, QTime(0, 0)).toString(u"yyyy-MM-dd hh:mm:ss"_s));
  lista.zrqAuxiliar->SetSQL(fImpressao.SqlBusca(f));
  lista.Open();
  // Accepting an empty result counts as no choice, so no ID is read from a dataset without rows.
  const bool escolheu = lista.exec() == QDialog::Accepted && !lista.zrqAuxiliar->IsEmpty();
  // The ID has to be copied out before Close; the dataset is closed on cancel as well.
  const QVariant id = escolheu ? lista.zrqAuxiliar->FieldByName(u"ID"_s).Value() : QVariant();
  lista.zrqAuxiliar->Close();
  if (!escolheu)
    return;
  // The chosen product is added only if it is found among the products now open in the grid;
  // otherwise the list stays as it is.
  if (fImpressao.Produtos().Locate(u"idProduto"_s, id)) {
    dbgProdutos->setFocus();
    fImpressao.AdicionarProduto();
  }
}

void TrptEtiqueta::btnAdicionarTodosClick() { fImpressao.AdicionarTodos(); }

void TrptEtiqueta::btnRemoverTodosClick() { fImpressao.RemoverTodos(); }

void TrptEtiqueta::RemoverLinha()
{
  TDataSet &l = fImpressao.Lista();
  // Checked before the question, so Delete on an empty list asks nothing.
  if (l.IsEmpty())
    return;
  if (Mensagem(u"Deseja remover o produto?"_s, windowTitle(), MB_YESNO | MB_ICONQUESTION) == IDNO)
    return;
  l.Delete();
}

void TrptEtiqueta::btnImprimirClick()
{
  if (fImpressao.Lista().IsEmpty()) {
    Mensagem(u"Nenhum produto foi adicionado a lista de impressão."_s, windowTitle(), MB_ICONINFORMATION);
    return;
  }
  // Saved before printing starts, so the choice is remembered even if the printing then fails.
  SetConfig(u"rptEtiqueta"_s, u"rgTipo"_s, rgTipo->ItemIndex(), fConexao, true);
  QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  // Restores the cursor on each way out, including the early returns and an exception.
  auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
  if (rgTipo->ItemIndex() == 1) {
    // Without an MDI window, or if the form obtained is of another class, the result is null and
    // nothing is handed over or registered.
    auto *a4 = qobject_cast<TrptEtiquetaA4 *>(MDI() ? MDI()->CriaForm(u"TrptEtiquetaA4"_s, [this](QWidget *pai) -> QWidget * { return new TrptEtiquetaA4(pai, fConexao); }) : nullptr);
    if (!a4)
      return;
    // Adicionar appends, so labels already waiting in that screen are kept. The registration
    // follows it, and an exception while handing over skips it.
    a4->Adicionar(fImpressao.EtiquetasA4());
    fImpressao.RegistrarImpressaoA4();
    return;
  }
  fImpressao.ImprimirEtiquetas();
}

void TrptEtiqueta::BitBtn1Click()
{
  auto *tela = qobject_cast<TfrmConfigEtiqueta *>(MDI() ? MDI()->CriaForm(u"TfrmConfigEtiqueta"_s, [this](QWidget *pai) -> QWidget * { return new TfrmConfigEtiqueta(pai, fConexao); }) : nullptr);
  // -1 imposes no column count, which leaves the column box open to the operator.
  if (tela)
    tela->SetConfiguracao(u"Etiqueta"_s, -1);
}

// Returns true only for Escape and F3, the keys it handles; F3 does the same as the search button.
bool TrptEtiqueta::FormKeyDown(QKeyEvent *tecla, QWidget *)
{
  if (tecla->key() == Qt::Key_Escape) {
    close();
    return true;
  }
  if (tecla->key() == Qt::Key_F3) {
    Proteger([this] { BtnLocalizarClick(); });
    return true;
  }
  return false;
}

// Returning true keeps Delete from the grid itself. Other events must still reach the base class,
// which may filter for its own purposes.
bool TrptEtiqueta::eventFilter(QObject *objeto, QEvent *evento)
{
  if (objeto == DBGridEx1 && evento->type() == QEvent::KeyPress
      && static_cast<QKeyEvent *>(evento)->key() == Qt::Key_Delete) {
    Proteger([this] { RemoverLinha(); });
    return true;
  }
  return TFormTela::eventFilter(objeto, evento);
}
