/*
 * Builds a record screen with a header form and a bar holding Cancelar and Salvar, and maps Escape
 * and Enter onto those two buttons. Only Cancelar gets a handler here; a descendant has to assign
 * the one of BtnOk before FormCreate runs, because FormCreate shows or hides Salvar by it. Mouse
 * clicks go through Proteger, while FormKeyDown calls Click itself and returns true for a key it
 * took.
 */
#include "foundation/screens/UbaseFicha.h"

#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/ControlesEx.h"
#include "platform/ui/UtilControles.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

TbaseFicha::TbaseFicha(QWidget *parent) : TFormTela(parent)
{
  auto *layout = new QVBoxLayout(this);
  dxLayoutControlFicha = new QWidget(this);
  dxLayoutControlFicha->setObjectName(QStringLiteral("dxLayoutControlFicha"));
  auto *ficha = new QVBoxLayout(dxLayoutControlFicha);
  ficha->setContentsMargins(0, 0, 0, 0);
  lgCabecalho = new QWidget(dxLayoutControlFicha);
  lgCabecalho->setObjectName(QStringLiteral("lgCabecalho"));
  lytCabecalho = new QFormLayout(lgCabecalho);
  ficha->addWidget(lgCabecalho);
  ficha->addStretch(1);
  layout->addWidget(dxLayoutControlFicha, 1);
  lcBotoes = new QWidget(this);
  lcBotoes->setObjectName(QStringLiteral("lcBotoes"));
  auto *botoes = new QHBoxLayout(lcBotoes);
  botoes->setContentsMargins(0, 0, 0, 0);
  botoes->addStretch();
  BtnCancel = new TBotaoTela(QStringLiteral("BtnCancel"), QStringLiteral("Cancelar"), QStringLiteral("Cancelar e Sair"), lcBotoes);
  // The Salvar item of the layout.
  auto *liOk = new QWidget(lcBotoes);
  liOk->setObjectName(QStringLiteral("liOk"));
  auto *ok = new QHBoxLayout(liOk);
  ok->setContentsMargins(0, 0, 0, 0);
  BtnOk = new TBotaoTela(QStringLiteral("BtnOk"), QStringLiteral("Salvar"), QStringLiteral("Salvar e Sair"), liOk);
  ok->addWidget(BtnOk);
  botoes->addWidget(BtnCancel);
  botoes->addWidget(liOk);
  // Each lambda copies the pointer b, so it keeps its own button after the loop ends.
  for (TBotaoTela *b : {BtnCancel, BtnOk})
    connect(b, &QPushButton::clicked, this, [this, b] { Proteger([b] { b->Click(); }); });
  layout->addWidget(lcBotoes);
  BtnCancel->SetOnClick([this] { close(); });
}

void TbaseFicha::FormCreate()
{
  ContinuarFicha = true;
  if (QWidget *liOk = findChild<QWidget *>(QStringLiteral("liOk")))
    liOk->setVisible(BtnOk->TemOnClick());
}

bool TbaseFicha::FormKeyDown(QKeyEvent *tecla, QWidget *foco)
{
  // These editors keep every key, Escape included. The parent test covers a focus that sits on a
  // child widget of the combo box.
  if (qobject_cast<TMemoEx *>(foco) || qobject_cast<TComboBoxEx2 *>(foco) ||
      (foco && qobject_cast<TComboBoxEx2 *>(foco->parentWidget())))
    return false;
  switch (tecla->key()) {
  case Qt::Key_Return:
  case Qt::Key_Enter:
    if (!NaoEhTipoControle(foco, gcEditorTexto))
      return false;
    // The focus leaves the editor before the handler runs, so whatever the editor does on losing
    // it is already done. With BtnOk inactive, Enter is still consumed but nothing is saved.
    SetFocusSeguro(BtnOk);
    if (BtnOk->Ativo())
      BtnOk->Click();
    return true;
  case Qt::Key_Escape:
    if (!BtnCancel->Ativo())
      return false;
    BtnCancel->Click();
    return true;
  default:
    return false;
  }
}
