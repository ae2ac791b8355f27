/*
 * Edits a master row together with the grid of its detail rows. FormCreate settles and opens both
 * datasets; adding saves the master, appends a detail and opens Ficha on it, editing opens Ficha
 * on the current detail, and deleting puts the master back into edit. Salvar posts only the
 * master, and only in edit or insert state. FormClose cancels what is pending, closes the detail
 * and commits the connection, so that commit also takes in what the detail forms left there.
 */
#include "foundation/screens/UfmdMestreDetalhe.h"
#include "platform/db/Transacao.h"

#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "foundation/Registros.h"
#include "platform/db/EventosConexao.h"
#include "platform/ui/ControlesEx.h"
#include "platform/ui/UtilControles.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QString kClasseFmd = QStringLiteral("TfmdMestreDetalhe.");

} // namespace

TfmdMestreDetalhe::TfmdMestreDetalhe(QWidget *parent) : TFormTela(parent)
{
  auto *layout = new QVBoxLayout(this);
  auto *cabecalho = new QHBoxLayout;
  auto *rotulo = new QLabel(QStringLiteral("Registro Nº"), this);
  rotulo->setObjectName(QStringLiteral("lblNumReg"));
  DBENumReg = new TDBEditEx(this);
  DBENumReg->setObjectName(QStringLiteral("DBENumReg"));
  DBENumReg->SetReadOnlyEx(true);
  DBENumReg->setFocusPolicy(Qt::NoFocus);
  DBENumReg->setMaximumWidth(120);
  cabecalho->addWidget(rotulo);
  cabecalho->addWidget(DBENumReg);
  cabecalho->addStretch();
  layout->addLayout(cabecalho);
  // The fields and the items scroll on a screen smaller than they need: the buttons stay in reach.
  auto *rolagem = new QScrollArea(this);
  rolagem->setObjectName(QStringLiteral("sbDados"));
  rolagem->setFrameShape(QFrame::NoFrame);
  // Lets the content grow with the window, which is how the grid gets the spare height; without it
  // the content would keep its own size.
  rolagem->setWidgetResizable(true);
  auto *conteudo = new QWidget(rolagem);
  conteudo->setObjectName(QStringLiteral("pnlConteudo"));
  auto *lytConteudo = new QVBoxLayout(conteudo);
  lytConteudo->setContentsMargins(0, 0, 0, 0);
  pnlDados = new QWidget(conteudo);
  pnlDados->setObjectName(QStringLiteral("pnlDados"));
  lytDados = new QFormLayout(pnlDados);
  lytConteudo->addWidget(pnlDados);
  DBGridEx = new TDBGridEx(conteudo);
  DBGridEx->setObjectName(QStringLiteral("DBGridEx"));
  // Room for a few items even when the fields fill the screen.
  DBGridEx->setMinimumHeight(DBGridEx->verticalHeader()->defaultSectionSize() * 8);
  lytConteudo->addWidget(DBGridEx, 1);
  rolagem->setWidget(conteudo);
  layout->addWidget(rolagem, 1);

  lcBotoes = new QWidget(this);
  lcBotoes->setObjectName(QStringLiteral("lcBotoes"));
  auto *botoes = new QHBoxLayout(lcBotoes);
  botoes->setContentsMargins(0, 0, 0, 0);
  BtnAdd = new TBotaoTela(QStringLiteral("BtnAdd"), QStringLiteral("Adicionar"), QStringLiteral("Adicionar um Registro"), lcBotoes);
  BtnEdit = new TBotaoTela(QStringLiteral("BtnEdit"), QStringLiteral("Editar"), QStringLiteral("Editar um Registro"), lcBotoes);
  BtnDelete = new TBotaoTela(QStringLiteral("BtnDelete"), QStringLiteral("Apagar"), QStringLiteral("Apagar um Registro"), lcBotoes);
  BtnPrint = new TBotaoTela(QStringLiteral("BtnPrint"), QStringLiteral("Imprimir"), QStringLiteral("Imprimir"), lcBotoes);
  BtnLocalizar = new TBotaoTela(QStringLiteral("BtnLocalizar"), QStringLiteral("Buscar"), QStringLiteral("Localizar"), lcBotoes);
  BtnCancel = new TBotaoTela(QStringLiteral("BtnCancel"), QStringLiteral("Cancelar"), QStringLiteral("Cancelar e Sair"), lcBotoes);
  BtnOk = new TBotaoTela(QStringLiteral("BtnOk"), QStringLiteral("Salvar"), QStringLiteral("Salvar e Sair"), lcBotoes);
  for (TBotaoTela *b : {BtnAdd, BtnEdit, BtnDelete, BtnPrint, BtnLocalizar}) {
    botoes->addWidget(b);
    connect(b, &QPushButton::clicked, this, [this, b] { Proteger([b] { b->Click(); }); });
  }
  botoes->addStretch();
  for (TBotaoTela *b : {BtnCancel, BtnOk}) {
    botoes->addWidget(b);
    connect(b, &QPushButton::clicked, this, [this, b] { Proteger([b] { b->Click(); }); });
  }
  layout->addWidget(lcBotoes);
  // Wraps a handler so that its exceptions carry the method's name: a failure in BtnAddClick is
  // passed on as "TfmdMestreDetalhe.BtnAddClick". The name and the function are captured by value
  // because the handlers outlive the constructor.
  const auto prefixado = [](const QString &nome, std::function<void()> f) {
    return [nome, f] {
      try {
        f();
      } catch (const std::exception &e) {
        Repassar(kClasseFmd + nome, e);
      }
    };
  };
  BtnAdd->SetOnClick(prefixado(QStringLiteral("BtnAddClick"), [this] { BtnAddClick(); }));
  BtnEdit->SetOnClick(prefixado(QStringLiteral("BtnEditClick"), [this] { BtnEditClick(); }));
  BtnDelete->SetOnClick(prefixado(QStringLiteral("BtnDeleteClick"), [this] { BtnDeleteClick(); }));
  BtnOk->SetOnClick(prefixado(QStringLiteral("BtnOkClick"), [this] { BtnOkClick(); }));
  BtnCancel->SetOnClick(prefixado(QStringLiteral("BtnCancelClick"), [this] { BtnCancelClick(); }));
  connect(DBGridEx, &QAbstractItemView::doubleClicked, this, [this] {
    Proteger([this] {
      try {
        if (TBotaoTela *b = Botao(QStringLiteral("BtnEdit")))
          b->Executar();
      } catch (const std::exception &e) {
        Repassar(kClasseFmd + QStringLiteral("DBGridExDblClick"), e);
      }
    });
  });
}

void TfmdMestreDetalhe::FormCreate()
{
  // Overwrites whatever was set earlier, so a descendant that wants true has to set it after this
  // method has run.
  FecharQuery = false;
  if (!FDQMestre)
    FDQMestre = DBENumReg->DataSet();
  // A missing dataset is only reported and the screen still opens, which is why the other methods
  // test both pointers for null.
  if (FDQMestre) {
    if (!FDQMestre->Active())
      FDQMestre->Open();
  } else {
    Mensagem(QStringLiteral("Falta o dataSource no DBEdit"), windowTitle(), MB_ICONERROR);
  }
  if (!FDQDetalhe)
    FDQDetalhe = DBGridEx->DataSet();
  if (FDQDetalhe) {
    if (!FDQDetalhe->Active())
      FDQDetalhe->Open();
  } else {
    Mensagem(QStringLiteral("Falta o dataSource no DBGrid"), windowTitle(), MB_ICONERROR);
  }
  BtnPrint->setVisible(Relatorio.Definida());
  BtnLocalizar->setVisible(BtnLocalizar->TemOnClick());
}

void TfmdMestreDetalhe::FormShow()
{
  try {
    // Adicionar takes the first focus only if it exists and is active; otherwise the focus stays
    // where it was.
    if (TBotaoTela *b = Botao(QStringLiteral("BtnAdd")); b && b->Ativo())
      SetFocusSeguro(b);
  } catch (const std::exception &e) {
    Repassar(kClasseFmd + QStringLiteral("FormShow"), e);
  }
}

void TfmdMestreDetalhe::ChamaFicha()
{
  // Without a defined Ficha or an MDI() nothing opens, and the detail stays in the insert or edit
  // state the caller gave it until something posts or cancels it; FormClose does the latter.
  if (Ficha.Definida() && MDI())
    MDI()->CriaForm(Ficha.Nome, Ficha.Fabrica);
}

void TfmdMestreDetalhe::BtnAddClick()
{
  if (!BtnAdd->Ativo()) {
    Mensagem(QStringLiteral("Não é possivel inserir registros"), QStringLiteral("Erro"), MB_ICONERROR);
    return;
  }
  // The tests run from left to right, so the master is saved only when both datasets exist. If
  // that save fails, no detail is appended, and none is left without a stored master.
  if (!FDQMestre || !FDQDetalhe || !GravarRegistro(*FDQMestre))
    return;
  // Append needs an open dataset, and the detail may be closed by this point.
  if (!FDQDetalhe->Active())
    FDQDetalhe->Open();
  FDQDetalhe->Append();
  ChamaFicha();
}

void TfmdMestreDetalhe::BtnEditClick()
{
  if (!BtnEdit->Ativo()) {
    Mensagem(QStringLiteral("Não é possivel editar registros"), QStringLiteral("Erro"), MB_ICONERROR);
    return;
  }
  // Active() is tested before IsEmpty(), so a closed dataset is never asked for its rows.
  if (!FDQDetalhe || !FDQDetalhe->Active() || FDQDetalhe->IsEmpty()) {
    Mensagem(QStringLiteral("Não existe registro para exibir."), QStringLiteral("Erro"), MB_ICONERROR);
    return;
  }
  // Edit comes before the form is created, because a TfchBase form reads the dataset's state in
  // its FormCreate.
  FDQDetalhe->Edit();
  ChamaFicha();
}

void TfmdMestreDetalhe::BtnDeleteClick()
{
  if (!BtnDelete->Ativo()) {
    Mensagem(QStringLiteral("Não é possivel Apagar registros"), QStringLiteral("Erro"), MB_ICONERROR);
    return;
  }
  if (FDQDetalhe)
    ApagarRegistro(*FDQDetalhe);
  // Puts the master into edit so that a later Salvar posts it; BtnOkClick would otherwise find it
  // in browse state and just close.
  if (FDQMestre && FDQMestre->Active())
    FDQMestre->Edit();
}

void TfmdMestreDetalhe::BtnOkClick()
{
  if (!BtnOk->Ativo()) {
    close();
    return;
  }
  // The focus leaving the editor writes its text into the field.
  SetFocusSeguro(BtnOk);
  // The state is read after the focus has moved, so a change written by the editor being left is
  // taken into account. A master with nothing to post closes the screen without a save.
  if (!FDQMestre || (FDQMestre->State() != TDataSetState::dsEdit && FDQMestre->State() != TDataSetState::dsInsert)) {
    close();
    return;
  }
  // A failed save keeps the screen open with the master row as it is.
  if (GravarRegistro(*FDQMestre))
    close();
}

void TfmdMestreDetalhe::BtnCancelClick()
{
  // The question is skipped for a new master, for a missing one and when BtnCancel is inactive;
  // the screen then closes directly.
  if (BtnCancel->Ativo() && FDQMestre && FDQMestre->State() != TDataSetState::dsInsert &&
      Mensagem(QStringLiteral("Deseja sair sem salvar as alterações?"), windowTitle(), MB_YESNO | MB_ICONQUESTION, true) != IDYES)
    return;
  // The exception is swallowed so that close() is reached even if Cancel fails.
  try {
    if (FDQMestre)
      FDQMestre->Cancel();
  } catch (const std::exception &) {
    // Whatever the master holds is dropped on the way out.
  }
  close();
}

bool TfmdMestreDetalhe::FormKeyDown(QKeyEvent *tecla, QWidget *foco)
{
  try {
    if (qobject_cast<TDBMemoEx *>(foco))
      return false;
    QString nome;
    switch (tecla->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: nome = QStringLiteral("BtnOk"); break;
    case Qt::Key_Escape: nome = QStringLiteral("BtnCancel"); break;
    case Qt::Key_Insert: nome = QStringLiteral("BtnAdd"); break;
    case Qt::Key_Delete:
      // Delete removes a detail only with the focus in the data grid. In a field it stays with the
      // editor, where it erases a character.
      if (!FocoNaGradeDeDados(foco))
        return false;
      nome = QStringLiteral("BtnDelete");
      break;
    case Qt::Key_F2: nome = QStringLiteral("BtnEdit"); break;
    case Qt::Key_F3: nome = QStringLiteral("BtnLocalizar"); break;
    default: return false;
    }
    // A mapped key is consumed even when its button is not found, unlike in TbaseMestreDetalhe,
    // which returns false for an inactive one.
    if (TBotaoTela *b = Botao(nome))
      b->Executar();
    return true;
  } catch (const std::exception &e) {
    Repassar(kClasseFmd + QStringLiteral("FormKeyDown"), e);
  }
}

void TfmdMestreDetalhe::FormClose()
{
  try {
    if (FDQDetalhe) {
      // The detail's filters are cleared on every close, whatever FecharQuery says; the flag below
      // extends this to the master.
      SQLLimparFiltros(*FDQDetalhe);
      FDQDetalhe->Cancel();
    }
    // The detail is cancelled before its master, so no pending detail row is left while the
    // master's change is dropped.
    if (FDQMestre)
      FDQMestre->Cancel();
    if (FDQDetalhe && FDQDetalhe->Active())
      FDQDetalhe->Close();
    if (FecharQuery) {
      if (FDQMestre)
        SQLLimparFiltros(*FDQMestre);
      if (FDQDetalhe)
        SQLLimparFiltros(*FDQDetalhe);
    }
    // What the screen left on the session is committed as it closes.
    if (FDQMestre && FDQMestre->Connection().isValid()) {
      // The commit comes last, after both cancels, so edits not yet posted are not part of it.
      // Without a valid connection it is skipped.
      TTransacao transacao(FDQMestre->Connection());
      transacao.commit();
    }
  } catch (const std::exception &e) {
    // Every exception is passed on with the method's name; unlike TfchBase, this form does not
    // drop messages containing "CLOSE".
    Repassar(kClasseFmd + QStringLiteral("FormClose"), e);
  }
}
