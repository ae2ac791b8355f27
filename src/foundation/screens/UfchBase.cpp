/*
 * Edits the current row of a dataset that was put into insert or edit state beforehand. FormCreate
 * settles FDQMestre and records the dataset's state in State; BtnOkClick posts and then either
 * appends another row or closes, and BtnCancelClick drops the change and closes. FormClose cancels
 * an insert or edit still pending, so leaving the form by another way does not keep the row half
 * edited.
 */
#include "foundation/screens/UfchBase.h"
#include "platform/db/Transacao.h"

#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "foundation/Registros.h"
#include "platform/db/EventosConexao.h"
#include "platform/ui/UtilControles.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

TfchBase::TfchBase(QWidget *parent) : TFormTela(parent)
{
  auto *layout = new QVBoxLayout(this);
  auto *cabecalho = new QHBoxLayout;
  auto *rotulo = new QLabel(QStringLiteral("Registro Nº"), this);
  rotulo->setObjectName(QStringLiteral("lblNumReg"));
  DBENumReg = new TDBEditEx(this);
  DBENumReg->setObjectName(QStringLiteral("DBENumReg"));
  DBENumReg->SetReadOnlyEx(true);
  DBENumReg->SetColorReadOnly(TEditEx::CorSomenteLeituraPadrao());
  DBENumReg->setFocusPolicy(Qt::NoFocus);
  DBENumReg->setMaximumWidth(120);
  cabecalho->addWidget(rotulo);
  cabecalho->addWidget(DBENumReg);
  cabecalho->addStretch();
  layout->addLayout(cabecalho);

  // The fields scroll on a screen smaller than they need: Salvar and Cancelar stay in reach.
  auto *rolagem = new QScrollArea(this);
  rolagem->setObjectName(QStringLiteral("sbDados"));
  rolagem->setFrameShape(QFrame::NoFrame);
  rolagem->setWidgetResizable(true);
  pnlDados = new QWidget(rolagem);
  pnlDados->setObjectName(QStringLiteral("pnlDados"));
  lytDados = new QFormLayout(pnlDados);
  rolagem->setWidget(pnlDados);
  layout->addWidget(rolagem, 1);

  lcBotoes = new QWidget(this);
  lcBotoes->setObjectName(QStringLiteral("lcBotoes"));
  auto *botoes = new QHBoxLayout(lcBotoes);
  botoes->setContentsMargins(0, 0, 0, 0);
  botoes->addStretch();
  BtnPrint = new TBotaoTela(QStringLiteral("BtnPrint"), QStringLiteral("Imprimir"), QStringLiteral("Imprimir"), lcBotoes);
  BtnCancel = new TBotaoTela(QStringLiteral("BtnCancel"), QStringLiteral("Cancelar"), QStringLiteral("Cancelar e Sair"), lcBotoes);
  BtnOk = new TBotaoTela(QStringLiteral("BtnOk"), QStringLiteral("Salvar"), QStringLiteral("Salvar e Sair"), lcBotoes);
  for (TBotaoTela *b : {BtnPrint, BtnCancel, BtnOk}) {
    botoes->addWidget(b);
    connect(b, &QPushButton::clicked, this, [this, b] { Proteger([b] { b->Click(); }); });
  }
  layout->addWidget(lcBotoes);
  BtnOk->SetOnClick([this] { BtnOkClick(); });
  BtnCancel->SetOnClick([this] { BtnCancelClick(); });
}

void TfchBase::FormCreate()
{
  // A dataset set by a descendant wins over the one of DBENumReg. With neither, State is
  // dsInactive, Salvar does nothing and Cancelar just closes.
  if (!FDQMestre)
    FDQMestre = DBENumReg->DataSet();
  State = FDQMestre ? FDQMestre->State() : TDataSetState::dsInactive;
  BtnPrint->setVisible(Relatorio.Definida());
  if (State == TDataSetState::dsInsert) {
    // The starting values go in before the focus reaches the first editor.
    NovoRegistro();
    FocarPrimeiro();
  }
}

void TfchBase::Focar(QWidget *controle)
{
  if (!window()->isActiveWindow())
    window()->activateWindow();
  controle->setFocus();
}

void TfchBase::FocarPrimeiro()
{
  // The search runs through nested children in the order they were added, not by position on
  // screen. isHidden() is used because isVisible() is false for every child while the form itself
  // is not yet shown.
  for (QWidget *w : pnlDados->findChildren<QWidget *>()) {
    if (w->focusPolicy() != Qt::NoFocus && w->isEnabled() && !w->isHidden()) {
      Focar(w);
      return;
    }
  }
}

void TfchBase::BtnOkClick()
{
  if (!BtnOk->Ativo() || !FDQMestre)
    return;
  // The focus leaving the editor writes its text into the field before the post.
  SetFocusSeguro(BtnOk);
  // When the row is not saved, the form stays open on it for correction.
  if (!GravarRegistro(*FDQMestre))
    return;
  // The post commits in its own unit; a screen that commits by itself commits what else it left.
  if (AutoCommit && FDQMestre->Connection().isValid()) {
    TTransacao transacao(FDQMestre->Connection());
    transacao.commit();
  }
  // State still holds what FormCreate saw, as the dataset leaves insert state once posted. A form
  // opened on dsInsert therefore asks after each saved row, while one opened on dsEdit passes
  // false and closes without asking.
  if (OutroRegistro(State == TDataSetState::dsInsert)) {
    if (!FDQMestre->Active())
      FDQMestre->Open();
    FDQMestre->Append();
    NovoRegistro();
    FocarPrimeiro();
    return;
  }
  // Set before close(), so code that runs during the closing already sees the save as done.
  State = TDataSetState::dsBrowse;
  close();
}

bool TfchBase::OutroRegistro(bool novo)
{
  return novo && ContinuarFicha &&
         Mensagem(QStringLiteral("Deseja inserir outro registro?"), windowTitle(), MB_YESNO | MB_ICONQUESTION, true) == IDYES;
}

void TfchBase::BtnCancelClick()
{
  // A new row is dropped without asking; in other states, any answer but yes keeps the form open
  // with its changes.
  if (FDQMestre && FDQMestre->State() != TDataSetState::dsInsert &&
      Mensagem(QStringLiteral("Deseja sair sem salvar as alterações?"), windowTitle(), MB_YESNO | MB_ICONQUESTION, true) != IDYES)
    return;
  if (FDQMestre)
    FDQMestre->Cancel();
  close();
}

bool TfchBase::FormKeyDown(QKeyEvent *tecla, QWidget *foco)
{
  // With the focus on a control of the gcMemoComboBotao or gcGrade kinds, both Enter and Escape
  // are left to that control.
  if (!NaoEhTipoControle(foco, gcMemoComboBotao | gcGrade))
    return false;
  switch (tecla->key()) {
  case Qt::Key_Return:
  case Qt::Key_Enter:
    // Enter is consumed even when the button is not found or is disabled, so it goes no further.
    if (TBotaoTela *b = Botao(QStringLiteral("BtnOk"))) {
      // The focus leaving the editor writes its text into the field before the post.
      SetFocusSeguro(b);
      if (b->isEnabled())
        b->Click();
    }
    return true;
  case Qt::Key_Escape:
    if (TBotaoTela *b = Botao(QStringLiteral("BtnCancel")))
      b->Executar();
    return true;
  default:
    return false;
  }
}

void TfchBase::FormClose()
{
  try {
    if (!FDQMestre)
      return;
    if (FDQMestre->State() == TDataSetState::dsEdit || FDQMestre->State() == TDataSetState::dsInsert)
      FDQMestre->Cancel();
    // When the edited row is a detail, its master goes into edit state: the BtnOkClick of
    // TfmdMestreDetalhe posts a master only in edit or insert state.
    if (TDataSet *mestre = FDQMestre->MasterSource(); mestre && mestre->Active())
      mestre->Edit();
    if (FecharQuery)
      SQLLimparFiltros(*FDQMestre);
  } catch (const std::exception &e) {
    if (!ExceptionMessage(e).toUpper().contains(QLatin1String("CLOSE")))
      throw;
  }
}
