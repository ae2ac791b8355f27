/*
 * Shared leaving logic for screens that save on demand. Esc and the leave button both end in
 * BtnCancelClick, which asks first, while "Gravar" calls the derived screen's BtnOkClick.
 */
#include "stock/screens/TelaSairSemSalvar.h"

#include "core/Dialogos.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

void TTelaSairSemSalvar::BtnCancelClick()
{
  if (Mensagem(QStringLiteral("Deseja sair sem salvar?"), windowTitle(), MB_YESNO | MB_ICONQUESTION) == IDYES)
    close();
}

bool TTelaSairSemSalvar::FormKeyDown(QKeyEvent *tecla, QWidget *)
{
  if (tecla->key() == Qt::Key_Escape) {
    Proteger([this] { BtnCancelClick(); });
    // Esc counts as handled even when the answer is No, so it goes no further.
    return true;
  }
  return false;
}

// The returned layout has no parent, so the caller must add it to its own.
QHBoxLayout *TTelaSairSemSalvar::Botoes(const QString &legendaSair)
{
  auto *botoes = new QHBoxLayout;
  BtnOk = new QPushButton(QStringLiteral("Gravar"), this);
  BtnOk->setObjectName(QStringLiteral("BtnOk"));
  BtnCancel = new QPushButton(legendaSair, this);
  BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
  botoes->addStretch(1);
  botoes->addWidget(BtnOk);
  botoes->addWidget(BtnCancel);
  connect(BtnOk, &QPushButton::clicked, this, [this] { Proteger([this] { BtnOkClick(); }); });
  connect(BtnCancel, &QPushButton::clicked, this, [this] { Proteger([this] { BtnCancelClick(); }); });
  return botoes;
}
