/*
 * Shows the log-in form, hands the typed name and password to the access control object and turns
 * its answer into a message, another try or the end of the window. AbrirLogin creates the form
 * through the MDI manager and gives it its two callbacks before showing it. Both ways out,
 * accepted or given up, go through Fechar, which closes the window first and leaves the callback
 * to the event loop. No attempts are counted here: the form learns from the Esgotado result that
 * they are over.
 */
#include "shell/screens/UfrmLoginWindow.h"

#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/LogErro.h"
#include "platform/db/Transacao.h"
#include "platform/ui/MDI.h"
#include "shell/ControleAcesso.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kTituloLogin = u"Login"_s;

} // namespace

TfrmLoginWindow::TfrmLoginWindow(QWidget *parent) : QWidget(parent)
{
  setWindowTitle(kTituloLogin);
  auto *layout = new QVBoxLayout(this);
  auto *titulo = new QLabel(u"Informe seu usuário e senha"_s, this);
  titulo->setObjectName(u"lbTitulo"_s);
  QFont f = titulo->font();
  f.setBold(true);
  titulo->setFont(f);
  layout->addWidget(titulo);
  auto *campos = new QFormLayout;
  EditUsuario = new QLineEdit(this);
  EditUsuario->setObjectName(u"EditUsuario"_s);
  EditUsuario->setMaxLength(30);
  EditSenha = new QLineEdit(this);
  EditSenha->setObjectName(u"EditSenha"_s);
  EditSenha->setEchoMode(QLineEdit::Password);
  campos->addRow(u"Usuário:"_s, EditUsuario);
  campos->addRow(u"Senha:"_s, EditSenha);
  layout->addLayout(campos);
  auto *botoes = new QHBoxLayout;
  botoes->addStretch();
  btOK = new QPushButton(u"&Login"_s, this);
  btOK->setObjectName(u"btOK"_s);
  btOK->setDefault(true);
  BtCancela = new QPushButton(u"&Cancelar"_s, this);
  BtCancela->setObjectName(u"BtCancela"_s);
  botoes->addWidget(btOK);
  botoes->addWidget(BtCancela);
  layout->addLayout(botoes);
  connect(btOK, &QPushButton::clicked, this, [this] { btOKClick(); });
  connect(BtCancela, &QPushButton::clicked, this, [this] { BtCancelaClick(); });
  // The form is a plain QWidget, and a default button answers Enter only inside a QDialog, so this
  // connection is what lets Enter in the password field log in.
  connect(EditSenha, &QLineEdit::returnPressed, this, [this] { btOKClick(); });
  connect(EditUsuario, &QLineEdit::returnPressed, EditSenha, [this] { EditSenha->setFocus(); });
  setFixedSize(320, 150);
}

// As an MDI child the form sits inside a QMdiSubWindow, so the close goes to that frame; without
// one the form closes itself. The timer keeps its own copy of the callback, which therefore does
// not depend on the member it was passed from.
void TfrmLoginWindow::Fechar(const std::function<void()> &depois)
{
  if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
    sub->close();
  else
    close();
  if (MDI())
    MDI()->ApagaForm(this);
  // After this window is gone from the registry, so the steps after log-in see it closed.
  if (depois)
    QTimer::singleShot(0, depois);
}

void TfrmLoginWindow::btOKClick()
{
  TControleAcesso *controle = ControleAcesso();
  if (!controle)
    return;
  TResultadoLogin r = TResultadoLogin::Recusado;
  try {
    r = controle->Logar(EditUsuario->text(), EditSenha->text());
  } catch (const std::exception &e) {
    // An exception is not a refusal: the method returns before the password is cleared, so the
    // operator can press the button again with the same text once the message is gone.
    if (TDM1 *dm = TDM1::Instancia())
      EncerrarLeitura(dm->FDConnection());
    const QString msg = ExceptionMessage(e);
    GravarLogErro(msg);
    MensagemDoLog(msg, kTituloLogin, MB_ICONERROR);
    return;
  }
  // Cleared after every answer, before any message appears; the refusals that leave the window
  // open then fall through to the focus call at the end.
  EditSenha->clear();
  switch (r) {
  case TResultadoLogin::Aceito:
    Fechar(AoLogar);
    return;
  case TResultadoLogin::Recusado:
    Mensagem(u"Usuário ou senha inválidos."_s, kTituloLogin, MB_ICONWARNING);
    break;
  case TResultadoLogin::Inativo:
    Mensagem(u"Usuário inativo. Procure o administrador do sistema."_s, kTituloLogin, MB_ICONWARNING);
    break;
  case TResultadoLogin::Expirado:
    Mensagem(u"Usuário expirado. Procure o administrador do sistema."_s, kTituloLogin, MB_ICONWARNING);
    break;
  case TResultadoLogin::Esgotado:
    Mensagem(u"Número máximo de tentativas de login excedido."_s, kTituloLogin, MB_ICONERROR);
    Fechar(AoDesistir);
    return;
  }
  EditSenha->setFocus();
}

void TfrmLoginWindow::BtCancelaClick() { Fechar(AoDesistir); }

void AbrirLogin(QWidget *principal, std::function<void()> aoLogar, std::function<void()> aoDesistir)
{
  // The window finds its place through MDI(), not through this argument. When there is no MDI
  // manager or no form comes back, the function returns and neither callback runs.
  Q_UNUSED(principal);
  if (!MDI())
    return;
  auto *janela = qobject_cast<TfrmLoginWindow *>(MDI()->CriaForm<TfrmLoginWindow>());
  if (!janela)
    return;
  janela->AoLogar = std::move(aoLogar);
  janela->AoDesistir = std::move(aoDesistir);
  if (auto *sub = qobject_cast<QMdiSubWindow *>(janela->parentWidget())) {
    // The frame keeps its title but gets no close button, which leads the operator to the two
    // buttons of the form, whose paths run a callback.
    sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    sub->adjustSize();
    const QRect area = sub->mdiArea() ? sub->mdiArea()->viewport()->rect() : QRect();
    // The size must be settled by adjustSize before this. In a viewport of 1000 x 700 a frame of
    // 340 x 190 has the centres (499, 349) and (169, 94), so it moves to (330, 255).
    sub->move(area.center() - sub->rect().center());
    sub->show();
  }
  janela->EditUsuario->setFocus();
}
