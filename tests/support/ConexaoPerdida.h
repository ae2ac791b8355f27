#pragma once
// A button pressed just after the server ended the station's session.
#include "support/ApoioDados.h"
#include "support/DialogosRoteiro.h"

#include <QAbstractButton>
#include <QApplication>

// Ends the station's session from the other connection and presses the button, the reconnect
// question answered Retry after the answers already queued: true when the operator was told that
// the work was undone.
inline bool ClicarSemSessao(QAbstractButton *botao, QSqlDatabase &outra, QSqlDatabase &estacao, DialogosRoteiro &op)
{
  if (!Executar(outra, QStringLiteral("KILL ") + QString::number(IdSessaoServidor(estacao))))
    return false;
  op.Responder(IDRETRY);
  botao->click();
  QApplication::processEvents();
  const bool avisado = op.Textos({QStringLiteral("Mensagem")})
                           .join(u'|')
                           .contains(QStringLiteral("conexão com o servidor foi perdida"));
  if (!avisado)
    qWarning("%s", qPrintable(op.Textos({QStringLiteral("Mensagem")}).join(u'|')));
  return avisado;
}
