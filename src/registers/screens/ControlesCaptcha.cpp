/*
 * Builds the two captcha widgets for a calling dialog and recognises the key press that sends its
 * query.
 */
#include "registers/screens/ControlesCaptcha.h"

#include <QKeyEvent>

namespace captcha_telas {

void CriarImagemCaptcha(QWidget *pai, QLabel *&imagem, QLabel *&atualizar)
{
  imagem = new QLabel(pai);
  imagem->setObjectName(QStringLiteral("imgCaptcha"));
  imagem->setMinimumSize(200, 60);
  atualizar = new QLabel(QStringLiteral("<a href=\"#\">Atualizar Captcha</a>"), pai);
  atualizar->setObjectName(QStringLiteral("lblAtualizarCaptcha"));
}

bool EnterNoCaptcha(const QObject *caixa, const QObject *objeto, const QEvent *evento)
{
  // The type test must precede the cast below, which is valid only for a key event.
  if (objeto != caixa || evento->type() != QEvent::KeyPress)
    return false;
  const int k = static_cast<const QKeyEvent *>(evento)->key();
  return k == Qt::Key_Return || k == Qt::Key_Enter;
}

} // namespace captcha_telas
