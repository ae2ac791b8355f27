#pragma once
// What the captcha queries of a company and of a person share: the captcha image with its
// "Atualizar Captcha" link, and Enter in the captcha box sending the query.
#include <QEvent>
#include <QLabel>
#include <QObject>
#include <QWidget>

namespace captcha_telas {

// The image ("imgCaptcha", at least 200 × 60) and the link ("lblAtualizarCaptcha").
void CriarImagemCaptcha(QWidget *pai, QLabel *&imagem, QLabel *&atualizar);
// The event is Return or Enter pressed in the captcha box.
bool EnterNoCaptcha(const QObject *caixa, const QObject *objeto, const QEvent *evento);

} // namespace captcha_telas
