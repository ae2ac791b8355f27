/*
 * Shows the operator's cash boxes in a grid and opens or closes the shift of the selected one. The
 * constructor takes the connection from the shared cash register, builds the query and the
 * widgets, and ends with a first Atualizar(). The buttons and the grid's context menu run the same
 * two handlers: these read the current row through Coluna(), refuse a box in the wrong state, ask
 * for confirmation, let the cash register do the work and reload the grid. Errors caught here end
 * in one helper that logs them and shows the message.
 */
#include "payments/cash/screens/UfrmControleCaixa.h"

#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/LogErro.h"
#include "foundation/OperadorLogado.h"
#include "payments/ControleCaixa.h"
#include "platform/db/DataSet.h"
#include "platform/ui/MDI.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QShowEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// The program made the cash register at start-up; without it, one on the program's connection.
TControleCaixa *ControleCaixaTela()
{
  // GetInstance() without an argument signals a missing instance by throwing, so the exception is
  // the normal path to the second call and not an error to report.
  try {
    return TControleCaixa::GetInstance();
  } catch (const std::exception &) {
    return TControleCaixa::GetInstance(TConnectionFactory::GetInstance());
  }
}

void ErroTelaControleCaixa(QWidget *tela, const std::exception &e)
{
  const QString texto = ExceptionMessage(e);
  GravarLogErro(texto, false);
  MensagemDoLog(texto, tela->windowTitle(), MB_ICONERROR);
}
} // namespace

TfrmControleCaixa::TfrmControleCaixa(QWidget *parent) : QWidget(parent)
{
  setObjectName(u"frmControleCaixa"_s);
  setWindowTitle(u"Controle do Caixa"_s);
  QSqlDatabase conexao;
  // A failure here is shown but doesn't leave the constructor: the dataset then gets a default
  // connection and the widgets are still created, so the pointers the other methods use are valid.
  try {
    conexao = ControleCaixaTela()->Conexao();
  } catch (const std::exception &e) {
    ErroTelaControleCaixa(this, e);
  }
  qryCaixas = new TDataSet(conexao, this);
  qryCaixas->setObjectName(u"qryCaixas"_s);
  // Every box linked to the operator, with its latest shift (empty columns when it never had one).
  qryCaixas->SetSQL(u"SELECT c.idCaixa, c.descricao, eo.dtHrEntrada, a1.nomeExibicao AS oprAbertura, "
                    "eo.dtHrSaida, a2.nomeExibicao AS oprFechamento FROM caixas c "
                    "INNER JOIN operador_caixa oc ON oc.idCaixa = c.idCaixa AND oc.idOperador = :idOperador "
                    "LEFT JOIN entrada_operadores eo ON eo.idEntradaOperador = (SELECT MAX(e2.idEntradaOperador) "
                    "FROM entrada_operadores e2 WHERE e2.idCaixa = c.idCaixa) "
                    "LEFT JOIN acesso_operadores a1 ON a1.idOperador = eo.idOprAbertura "
                    "LEFT JOIN acesso_operadores a2 ON a2.idOperador = eo.idOprFechamento ORDER BY c.idCaixa"_s);
  grdCaixas = new QTableView(this);
  grdCaixas->setObjectName(u"grdCaixas"_s);
  grdCaixas->setModel(qryCaixas);
  grdCaixas->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdCaixas->setSelectionMode(QAbstractItemView::SingleSelection);
  grdCaixas->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdCaixas->verticalHeader()->hide();
  grdCaixas->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // With this policy the grid builds its context menu from its own actions, so the two added below
  // need no menu code.
  grdCaixas->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto *abrir = new QAction(u"Abrir caixa"_s, grdCaixas);
  auto *fechar = new QAction(u"Fechar caixa"_s, grdCaixas);
  grdCaixas->addAction(abrir);
  grdCaixas->addAction(fechar);
  BtnAbrir = new QPushButton(u"Abrir Caixa"_s, this);
  BtnAbrir->setObjectName(u"BtnAbrir"_s);
  BtnFechar = new QPushButton(u"Fechar Caixa"_s, this);
  BtnFechar->setObjectName(u"BtnFechar"_s);
  BtnSair = new QPushButton(u"Sair"_s, this);
  BtnSair->setObjectName(u"BtnSair"_s);
  auto *botoes = new QHBoxLayout;
  botoes->addWidget(BtnAbrir);
  botoes->addWidget(BtnFechar);
  botoes->addStretch();
  botoes->addWidget(BtnSair);
  auto *l = new QVBoxLayout(this);
  l->addWidget(grdCaixas);
  l->addLayout(botoes);
  connect(BtnAbrir, &QPushButton::clicked, this, &TfrmControleCaixa::BtnAbrirClick);
  connect(abrir, &QAction::triggered, this, &TfrmControleCaixa::BtnAbrirClick);
  connect(BtnFechar, &QPushButton::clicked, this, &TfrmControleCaixa::BtnFecharClick);
  connect(fechar, &QAction::triggered, this, &TfrmControleCaixa::BtnFecharClick);
  connect(BtnSair, &QPushButton::clicked, this, &TfrmControleCaixa::Sair);
  // The first load has its own handler, so a failing query leaves an empty but usable window
  // instead of an exception out of the constructor.
  try {
    Atualizar();
  } catch (const std::exception &e) {
    ErroTelaControleCaixa(this, e);
  }
}

TfrmControleCaixa::~TfrmControleCaixa() = default;

void TfrmControleCaixa::Atualizar()
{
  // Read before Close(), to return to the same row after the reload. RecNo counts from 1 and grid
  // rows from 0, so record 3 gives row 2; qMax covers a dataset that isn't on a record yet.
  const int linha = qMax(0, qryCaixas->RecNo() - 1);
  qryCaixas->Close();
  // The operator is bound anew on each refresh, so the list follows whoever is logged in at that
  // moment.
  qryCaixas->SetParam(u"idOperador"_s, IdOperadorLogado.toInt());
  qryCaixas->Open();
  const struct
  {
    const char16_t *campo, *rotulo;
  } rotulos[] = {{u"idCaixa", u"ID Caixa"},
                 {u"descricao", u"Descrição"},
                 {u"dtHrEntrada", u"DtHr. Abertura"},
                 {u"oprAbertura", u"Operador Abertura"},
                 {u"dtHrSaida", u"DtHr. Fechamento"},
                 {u"oprFechamento", u"Operador Fechamento"}};
  for (const auto &r : rotulos)
    qryCaixas->FieldByName(QString::fromUtf16(r.campo)).SetDisplayLabel(QString::fromUtf16(r.rotulo));
  if (!qryCaixas->IsEmpty()) {
    // The list may have shrunk: with row 2 remembered and 2 records left, qMin(2, 1) + 1 selects
    // record 2, the last one. An empty list skips this, as there is no record to go to.
    qryCaixas->SetRecNo(qMin(linha, qryCaixas->RecordCount() - 1) + 1);
    grdCaixas->selectRow(qryCaixas->RecNo() - 1);
  }
}

// Although const, this moves the dataset to the grid's current row, because clicking in the grid
// does not by itself set the record read here. Grid row 4 becomes record 5; with no current cell
// the dataset's own position is kept.
QString TfrmControleCaixa::Coluna(const QString &campo) const
{
  if (qryCaixas->IsEmpty())
    return {};
  const int linha = grdCaixas->currentIndex().isValid() ? grdCaixas->currentIndex().row() : qryCaixas->RecNo() - 1;
  qryCaixas->SetRecNo(linha + 1);
  return qryCaixas->FieldByName(campo).AsString();
}

void TfrmControleCaixa::BtnAbrirClick()
{
  try {
    if (qryCaixas->IsEmpty()) {
      Mensagem(u"Nenhum caixa está liberado para este operador. Libere o acesso na Lista de Caixas, "
               "item \"Acesso ao caixa\", e abra esta tela de novo."_s,
               windowTitle(), MB_ICONINFORMATION);
      return;
    }
    const QString descricao = Coluna(u"descricao"_s);
    // A box is open when its latest shift has an opener and no closer. A box that never had a
    // shift has both columns empty, so it passes this test and can be opened.
    if (!Coluna(u"oprAbertura"_s).isEmpty() && Coluna(u"oprFechamento"_s).isEmpty()) {
      Mensagem(u"O caixa "_s + descricao + u" já está aberto"_s, windowTitle(), MB_ICONINFORMATION);
      return;
    }
    if (Mensagem(u"Deseja abrir o caixa?"_s, windowTitle(), MB_YESNO | MB_ICONQUESTION) == IDNO)
      return;
    TControleCaixa::GetInstance()->AbrirCaixa(Coluna(u"idCaixa"_s).toInt(), IdOperadorLogado.toInt(), false);
    // Reached only when the opening didn't throw; the reload brings the new shift into the row,
    // which the state tests above depend on at the next click.
    Atualizar();
  } catch (const std::exception &e) {
    ErroTelaControleCaixa(this, e);
  }
}

void TfrmControleCaixa::BtnFecharClick()
{
  try {
    if (qryCaixas->IsEmpty())
      return;
    const QString descricao = Coluna(u"descricao"_s);
    // This test must come before the next one: a box without any shift also has an empty closer,
    // so looking at the closer alone would let it through to the closing.
    if (Coluna(u"oprAbertura"_s).isEmpty()) {
      Mensagem(u"O caixa "_s + descricao + u" não está aberto"_s, windowTitle(), MB_ICONINFORMATION);
      return;
    }
    if (!Coluna(u"oprFechamento"_s).isEmpty()) {
      Mensagem(u"O caixa "_s + descricao + u" já está fechado"_s, windowTitle(), MB_ICONINFORMATION);
      return;
    }
    // Answering No leaves before anything is changed, and the grid isn't reloaded.
    if (Mensagem(u"Deseja executar o fechamento do caixa?"_s, windowTitle(), MB_YESNO | MB_ICONQUESTION) == IDNO)
      return;
    TControleCaixa::GetInstance()->FecharCaixa(Coluna(u"idCaixa"_s).toInt(), IdOperadorLogado.toInt(), false);
    Atualizar();
  } catch (const std::exception &e) {
    ErroTelaControleCaixa(this, e);
  }
}

void TfrmControleCaixa::Sair()
{
  // The screen leaves with its frame, so the menu opens a new one next time.
  if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
    sub->close();
    return;
  }
  close();
}

void TfrmControleCaixa::showEvent(QShowEvent *e)
{
  QWidget::showEvent(e);
  // Once in its frame: from then on the area maximises it whenever it comes to the front.
  if (!fMostrada && qobject_cast<QMdiSubWindow *>(parentWidget())) {
    // Show events repeat, so the flag keeps the registration to a single time. It is set only once
    // a frame exists; a show without one leaves it false and a later show tries again.
    fMostrada = true;
    MaximizarAoAtivar(this);
  }
}

void TfrmControleCaixa::keyPressEvent(QKeyEvent *e)
{
  // A plain QWidget, unlike a QDialog, does nothing on Esc, so the key is handled here; other keys
  // go on to the base class.
  if (e->key() == Qt::Key_Escape) {
    Sair();
    return;
  }
  QWidget::keyPressEvent(e);
}
