/*
 * Moves products between groups in two stages: the operator collects rows from the query
 * zqProdutos into the in-memory list cdsLista, then Transferir sends the collected ids to the
 * destination group. AplicarFiltro rebuilds the query from the origin combo and the search text,
 * and runs at start, on a change of group, after a typing pause, on Enter and after a transfer.
 * Changing the filter leaves cdsLista alone, so products from several searches can be gathered.
 * Most handlers run inside Proteger. The search text is typed on the product grid, where
 * eventFilter picks up the keys.
 */
#include "stock/screens/UfrmGrupoProdutos.h"

#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "stock/ListaProdutos.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
// Type-ahead pause before the search runs.
constexpr int kPausaBusca = 1500;
} // namespace

TfrmGrupoProdutos::TfrmGrupoProdutos(QWidget *parent) : TFormTela(parent)
{
  setWindowTitle(QStringLiteral("Transferência de Produtos"));
  TDM1 *dm = TDM1::Instancia();
  // The product query is built on the data module's connection, so without the module the screen
  // cannot be created at all.
  if (!dm)
    throw Exception(QStringLiteral("TfrmGrupoProdutos: o módulo de dados não foi criado."));
  zqProdutos = new TDataSet(dm->FDConnection(), this);
  zqProdutos->setObjectName(QStringLiteral("zqProdutos"));
  // This dataset gets no connection and lives in memory. The order of its two fields matters:
  // Adicionar and Transferir read the product id as column 0 of each row.
  cdsLista = new TDataSet(this);
  cdsLista->setObjectName(QStringLiteral("cdsLista"));
  cdsLista->AddField(QStringLiteral("idProduto"), QMetaType::LongLong);
  cdsLista->AddField(QStringLiteral("nome"), QMetaType::QString);
  cdsLista->CreateDataSet();
  cdsLista->Open();

  auto *layout = new QVBoxLayout(this);
  auto *paineis = new QHBoxLayout;
  auto *esq = new QVBoxLayout;
  auto *dir = new QVBoxLayout;
  cbGrupoOrigem = new TComboBoxEx2(this);
  cbGrupoOrigem->setObjectName(QStringLiteral("cbGrupoOrigem"));
  cbGrupoOrigem->SetAutoDrop(false);
  edtConsulta = new TEditEx(this);
  edtConsulta->setObjectName(QStringLiteral("edtConsulta"));
  // The box only displays the search text. It is disabled, so it never takes the focus;
  // eventFilter changes its text from keys pressed on the grid.
  edtConsulta->setEnabled(false);
  edtConsulta->SetUpperCase(false);
  dbgProdutos = new TDBGridEx(this);
  dbgProdutos->setObjectName(QStringLiteral("dbgProdutos"));
  dbgProdutos->setEditTriggers(QAbstractItemView::NoEditTriggers);
  dbgProdutos->setSelectionBehavior(QAbstractItemView::SelectRows);
  const QString moeda = QStringLiteral("0.00");
  dbgProdutos->DefinirColunas({{QStringLiteral("idProduto"), QStringLiteral("ID")},
                               {QStringLiteral("idgrupoProduto"), QStringLiteral("ID Grupo")},
                               {QStringLiteral("nomeGrupo"), QStringLiteral("Grupo")},
                               {QStringLiteral("nome"), QStringLiteral("Nome"), 30, {}, true},
                               {QStringLiteral("descricao"), QStringLiteral("Descrição"), 20},
                               {QStringLiteral("referencia"), QStringLiteral("Referência")},
                               {QStringLiteral("un"), QStringLiteral("UN")},
                               {QStringLiteral("valCompra"), QStringLiteral("Val. Compra"), 0, moeda},
                               {QStringLiteral("valVenda"), QStringLiteral("Val. Venda"), 0, moeda}});
  dbgProdutos->SetDataSet(zqProdutos);
  auto *linhaOrigem = new QHBoxLayout;
  linhaOrigem->addWidget(new QLabel(QStringLiteral("Grupo:"), this));
  linhaOrigem->addWidget(cbGrupoOrigem, 1);
  esq->addLayout(linhaOrigem);
  esq->addWidget(edtConsulta);
  esq->addWidget(dbgProdutos, 1);
  cbGrupoDestino = new TComboBoxEx2(this);
  cbGrupoDestino->setObjectName(QStringLiteral("cbGrupoDestino"));
  cbGrupoDestino->SetAutoDrop(false);
  dbgLista = new TDBGridEx(this);
  dbgLista->setObjectName(QStringLiteral("dbgLista"));
  dbgLista->setEditTriggers(QAbstractItemView::NoEditTriggers);
  dbgLista->setSelectionBehavior(QAbstractItemView::SelectRows);
  dbgLista->DefinirColunas({{QStringLiteral("idProduto"), QStringLiteral("Código")},
                            {QStringLiteral("nome"), QStringLiteral("Nome"), 30, {}, true}});
  dbgLista->SetDataSet(cdsLista);
  auto *linhaDestino = new QHBoxLayout;
  linhaDestino->addWidget(new QLabel(QStringLiteral("Grupo:"), this));
  linhaDestino->addWidget(cbGrupoDestino, 1);
  dir->addLayout(linhaDestino);
  dir->addWidget(dbgLista, 1);

  auto *meio = new QVBoxLayout;
  // Creates an action and its button and makes the button trigger the action, so the button and
  // the context menu share one path through Proteger. The button's name swaps the first three
  // letters of the action's: "actAdicionar" gives "btnAdicionar". A name passed here therefore has
  // to start with a three-letter prefix.
  const auto acao = [this, meio](const char *nome, const char *texto, void (TfrmGrupoProdutos::*f)()) {
    auto *a = new QAction(QString::fromUtf8(texto), this);
    a->setObjectName(QString::fromLatin1(nome));
    connect(a, &QAction::triggered, this, [this, f] { Proteger([this, f] { (this->*f)(); }); });
    auto *b = new QPushButton(a->text(), this);
    b->setObjectName(QStringLiteral("btn") + QString::fromLatin1(nome).mid(3));
    connect(b, &QPushButton::clicked, a, &QAction::trigger);
    meio->addWidget(b);
    return a;
  };
  meio->addStretch();
  actAdicionar = acao("actAdicionar", "Adicionar", &TfrmGrupoProdutos::Adicionar);
  actRemover = acao("actRemover", "Remover", &TfrmGrupoProdutos::Remover);
  actAdicionarTodos = acao("actAdicionarTodos", "Adicionar todos", &TfrmGrupoProdutos::AdicionarTodos);
  actRemoverTodos = acao("actRemoverTodos", "Remover todos", &TfrmGrupoProdutos::RemoverTodos);
  meio->addStretch();
  dbgProdutos->setContextMenuPolicy(Qt::ActionsContextMenu);
  dbgProdutos->addActions({actAdicionar, actAdicionarTodos});
  dbgLista->setContextMenuPolicy(Qt::ActionsContextMenu);
  dbgLista->addActions({actRemover, actRemoverTodos});
  paineis->addLayout(esq, 3);
  paineis->addLayout(meio);
  paineis->addLayout(dir, 2);
  layout->addLayout(paineis, 1);
  auto *botoes = new QHBoxLayout;
  botoes->addStretch();
  BitBtn1 = new TBotaoTela(QStringLiteral("BitBtn1"), QStringLiteral("Ok"), QStringLiteral("Transferir"), this);
  btnSair = new TBotaoTela(QStringLiteral("btnSair"), QStringLiteral("Sair"), QStringLiteral("Sair"), this);
  for (TBotaoTela *b : {BitBtn1, btnSair}) {
    botoes->addWidget(b);
    connect(b, &QPushButton::clicked, this, [this, b] { Proteger([b] { b->Click(); }); });
  }
  layout->addLayout(botoes);
  BitBtn1->SetOnClick([this] { Transferir(); });
  btnSair->SetOnClick([this] { close(); });

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  // Single shot, and restarted at each typed key, so the query runs once, 1500 ms after the last
  // key, and not once per letter.
  Timer1->setSingleShot(true);
  Timer1->setInterval(kPausaBusca);
  connect(Timer1, &QTimer::timeout, this, [this] { Proteger([this] { AplicarFiltro(); }); });
  connect(dbgProdutos, &QAbstractItemView::doubleClicked, this, [this] { Proteger([this] { Adicionar(); }); });

  // The combos are filled before the origin combo is connected, and the first query is then run by
  // the explicit AplicarFiltro call at the end. Running it from the signal would also move the
  // focus to the grid.
  PreencherGrupos();
  connect(cbGrupoOrigem, &QComboBox::currentIndexChanged, this, [this] {
    Proteger([this] {
      AplicarFiltro();
      dbgProdutos->setFocus();
    });
  });
  AplicarFiltro();
}

void TfrmGrupoProdutos::PreencherGrupos()
{
  QStringList grupos;
  const QSqlDatabase con = zqProdutos->Connection();
  {
    QSqlQuery q(con);
    if (q.exec(QStringLiteral("SELECT idgrupoProduto, descricao FROM grupo_produtos ORDER BY descricao")))
      while (q.next())
        grupos << u'[' + q.value(0).toString() + QStringLiteral("] ") + q.value(1).toString();
  }
  // Filling is not a choice by the operator: with signals on, the index changes would reach
  // whatever listens to the combo, which after the constructor includes AplicarFiltro.
  cbGrupoOrigem->blockSignals(true);
  cbGrupoOrigem->SetItems(QStringList{QStringLiteral("- Todos")} + grupos);
  cbGrupoOrigem->SetItemIndex(0);
  cbGrupoOrigem->blockSignals(false);
  cbGrupoDestino->SetItems(grupos);
  // No destination is preselected. Transferir refuses an index below 0, so the operator has to
  // pick the group deliberately.
  cbGrupoDestino->SetItemIndex(-1);
}

void TfrmGrupoProdutos::AplicarFiltro()
{
  // A search still waiting on the timer would only repeat this one, as the text is read from the
  // box now.
  Timer1->stop();
  const bool comGrupo = cbGrupoOrigem->currentIndex() > 0;
  zqProdutos->Close();
  zqProdutos->SetSQLLines(uListaProdutos::ConsultaTransferencia(comGrupo));
  zqProdutos->SetParam(QStringLiteral("busca"), uListaProdutos::PadraoBusca(edtConsulta->text()));
  if (comGrupo)
    zqProdutos->SetParam(QStringLiteral("grupo"), cbGrupoOrigem->GetCode().toInt());
  zqProdutos->Open();
  // Recorded only after Open has succeeded. If it throws, the old text stays here and Enter on the
  // grid still sees a difference and tries again.
  fUltimaBusca = edtConsulta->text();
  for (const char *oculto : {"descricao", "valVenda"})
    if (TField *f = zqProdutos->FindField(QString::fromLatin1(oculto)))
      f->SetVisible(false);
}

// Adds the current product unless its id is already in the list. The check goes through all
// collected rows, so it also catches a product added under an earlier filter. An empty query or a
// repeated product leaves the list as it was.
void TfrmGrupoProdutos::Adicionar()
{
  if (zqProdutos->IsEmpty())
    return;
  const qint64 id = zqProdutos->FieldByName(QStringLiteral("idProduto")).AsInteger();
  const QString nome = zqProdutos->FieldByName(QStringLiteral("nome")).AsString();
  for (int i = 0; i < cdsLista->RecordCount(); ++i)
    if (cdsLista->ValueAt(i, 0).toLongLong() == id)
      return;
  cdsLista->Append();
  cdsLista->FieldByName(QStringLiteral("idProduto")).SetValue(id);
  cdsLista->FieldByName(QStringLiteral("nome")).SetValue(nome);
  cdsLista->Post();
  dbgProdutos->setFocus();
}

// Replaces the list with the rows of the current query; it does not add to it. With 3 products
// collected under one filter and 10 rows shown under the next, the list ends with those 10.
// Starting from an empty list is also why the duplicate check of Adicionar is not repeated here.
void TfrmGrupoProdutos::AdicionarTodos()
{
  QApplication::setOverrideCursor(Qt::WaitCursor);
  RemoverTodos();
  const int idCol = zqProdutos->FieldByName(QStringLiteral("idProduto")).Index();
  const int nomeCol = zqProdutos->FieldByName(QStringLiteral("nome")).Index();
  for (int i = 0; i < zqProdutos->RecordCount(); ++i) {
    cdsLista->Append();
    cdsLista->FieldByName(QStringLiteral("idProduto")).SetValue(zqProdutos->ValueAt(i, idCol));
    cdsLista->FieldByName(QStringLiteral("nome")).SetValue(zqProdutos->ValueAt(i, nomeCol));
    cdsLista->Post();
  }
  QApplication::restoreOverrideCursor();
  dbgProdutos->setFocus();
}

void TfrmGrupoProdutos::Remover()
{
  if (!cdsLista->IsEmpty())
    cdsLista->Delete();
  dbgProdutos->setFocus();
}

void TfrmGrupoProdutos::RemoverTodos()
{
  // Goes to the last row before each deletion, so the list shrinks from its end until it is empty.
  while (!cdsLista->IsEmpty()) {
    cdsLista->Last();
    cdsLista->Delete();
  }
  dbgProdutos->setFocus();
}

// Checks the destination, then the list, then asks for confirmation; any answer but yes leaves
// everything as it is. The ids are copied out of the list before the transfer, and the list is
// emptied only after it succeeds, so a failed transfer can be repeated without collecting the
// products again.
void TfrmGrupoProdutos::Transferir()
{
  if (cbGrupoDestino->currentIndex() < 0) {
    Mensagem(QStringLiteral("Selecione o grupo de produto de destino."), windowTitle(), MB_ICONERROR);
    return;
  }
  if (cdsLista->IsEmpty()) {
    Mensagem(QStringLiteral("Selecione um produto."), windowTitle(), MB_ICONERROR);
    return;
  }
  if (Mensagem(QStringLiteral("Deseja Transferir todos os produtos selecionados para o grupo \n") + cbGrupoDestino->currentText() +
                   u'?',
               windowTitle(), MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  QList<qint64> ids;
  for (int i = 0; i < cdsLista->RecordCount(); ++i)
    ids << cdsLista->ValueAt(i, 0).toLongLong();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  setEnabled(false);
  try {
    uListaProdutos::TransferirProdutos(zqProdutos->Connection(), ids, cbGrupoDestino->GetCode().toInt());
  } catch (...) {
    // The rows stay in the list: nothing was moved.
    setEnabled(true);
    QApplication::restoreOverrideCursor();
    throw;
  }
  setEnabled(true);
  // Only after the commit do the moved products leave the list.
  RemoverTodos();
  // The data module's own product dataset may be open elsewhere with the old groups, so it is
  // reread; if it is closed there is nothing to update.
  if (TDM1 *dm = TDM1::Instancia(); dm && dm->zqProdutos->Active()) {
    dm->zqProdutos->Refresh();
  }
  // Rereads the grid too: with an origin group selected, the moved products no longer belong to
  // it.
  AplicarFiltro();
  QApplication::restoreOverrideCursor();
  Mensagem(QStringLiteral("Transferência concluida com sucesso."), windowTitle(), MB_ICONINFORMATION);
}

bool TfrmGrupoProdutos::FormKeyDown(QKeyEvent *tecla, QWidget *)
{
  if (tecla->key() == Qt::Key_Escape) {
    close();
    return true;
  }
  return false;
}

// Turns keys pressed on the product grid into edits of the search text. Returning true consumes
// the key, so the grid does not act on it as well. Tab returns false at once to keep its normal
// focus change, and whatever is not handled here goes on to TFormTela.
bool TfrmGrupoProdutos::eventFilter(QObject *objeto, QEvent *evento)
{
  if (objeto == dbgProdutos && evento->type() == QEvent::KeyPress) {
    auto *t = static_cast<QKeyEvent *>(evento);
    switch (t->key()) {
    case Qt::Key_Tab:
      return false;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Enter runs a waiting search without the pause. When the text equals the one last applied,
      // the query would give the same filter, so the key is consumed and nothing runs.
      if (edtConsulta->text() != fUltimaBusca)
        Proteger([this] { AplicarFiltro(); });
      return true;
    case Qt::Key_Left:
    case Qt::Key_Right: {
      QScrollBar *s = dbgProdutos->horizontalScrollBar();
      // The arrows scroll the grid sideways by one step of the scroll bar instead of changing the
      // current cell.
      s->setValue(s->value() + (t->key() == Qt::Key_Left ? -s->singleStep() : s->singleStep()));
      return true;
    }
    case Qt::Key_Backspace:
      Timer1->stop();
      // chopped must not be asked for more characters than the text has, hence 0 for an empty box;
      // "abc" becomes "ab". The timer restarts even when nothing was removed.
      edtConsulta->setText(edtConsulta->text().chopped(edtConsulta->text().isEmpty() ? 0 : 1));
      Timer1->start();
      return true;
    default:
      // Only keys that produce a printable character extend the search. Function keys have no text
      // and combinations such as Ctrl+A give a control character, so both fall through to the base
      // class.
      if (!t->text().isEmpty() && t->text().at(0).isPrint()) {
        Timer1->stop();
        edtConsulta->setText(edtConsulta->text() + t->text());
        Timer1->start();
        return true;
      }
    }
  }
  return TFormTela::eventFilter(objeto, evento);
}
