#pragma once
// The NF-e and NFC-e events an operator starts by hand (cancellation, correction letter, voiding of
// a number range): each checks what was typed, sends the event through the configured emitter and
// records the outcome. Messages and questions go through the dialog service under the caption of
// the form that started them.
#include "core/Retornos.h"

#include <QSqlDatabase>
#include <QString>

namespace emissaonfe {

class TEventosNFe
{
public:
  TEventosNFe(const QSqlDatabase &conexao, const QString &titulo);

  // Cancels the authorised note of the movement. True when SEFAZ accepted it: the movement's "C"
  // and reason are then committed at once; its accounts are cancelled afterwards in a unit of
  // work of their own (open ones cancelled, paid ones listed and kept), whose failure is shown
  // without undoing the cancelled note.
  // A note still being assembled ("M": never authorised) has its number voided instead, the reason
  // as the justification, and the movement is then cancelled the same way.
  bool Cancelar(qint64 idMovimentacao, const QString &chave, const QString &motivo);

  // Sends the next correction letter of the movement (its stored sequence plus one) and keeps its
  // sequence and text on the movement. True when SEFAZ registered it.
  bool CartaCorrecao(qint64 idMovimentacao, const QString &chave, const QString &texto);

  // Voids numbers inicial to final of the AIDF. HasError false when SEFAZ voided them (the
  // message is then the success text, and the AIDF's last number is raised to final when below
  // it); HasError with an empty message when the action ended before the request.
  TReturnBoolean Inutilizar(int idAidf, int inicial, int final, const QString &justificativa);

  // The own numbers of the AIDF already used (movements past assembly) between inicial and final,
  // joined with ", ".
  QString NotasEmitidasNoIntervalo(int idAidf, int inicial, int final) const;

private:
  void MarcarCancelada(qint64 idMovimentacao, const QString &motivo);
  bool InutilizarNaoAutorizada(qint64 idMovimentacao, int modelo, int serie, int numero, const QString &motivo);

  QSqlDatabase fConexao;
  QString fTitulo;
};

} // namespace emissaonfe
