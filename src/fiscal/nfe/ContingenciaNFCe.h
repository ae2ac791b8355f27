#pragma once
// NFC-e in off-line contingency (tpEmis 9): issued, signed and printed at the counter while the
// authority does not answer (or when the shop chose off-line emission), and sent later.
//
// A contingency note waiting for its authorisation keeps its signed XML in the movement's `xml`
// column (and in the stored file its DANFE is printed from); the authorisation clears the column
// and stores the note with its protocol. Sending the stored text, never a rebuilt one, keeps the
// digest of the printed QR code.
#include "core/Retornos.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <cstdint>

namespace emissaonfe {

class TEmissorNFe;

class TContingenciaNFCe
{
public:
  explicit TContingenciaNFCe(const QSqlDatabase &conexao);

  // The shop chose off-line emission (InfoGeral/tpEmissao 9) with the station's own emitter.
  bool Escolhida() const;
  // The movement goes out in contingency: its emission type becomes 9 (in the caller's unit of work).
  void Marcar(int64_t idMovimentacao);
  // The note loaded in the emitter (signed) kept as waiting: its file stored for the DANFE, its
  // key and text on the movement (in the caller's unit of work).
  void Guardar(TEmissorNFe &emissor, int64_t idMovimentacao);
  // The movement holds a contingency note not yet authorised.
  bool Pendente(int64_t idMovimentacao) const;
  int Pendentes() const;

  struct TRecusa
  {
    int64_t idMovimentacao = 0;
    int numero = 0;
    int cStat = 0;
    QString motivo;
  };
  struct TEnvio
  {
    int autorizadas = 0;
    bool semComunicacao = false; // the authority did not answer: the rest wait for the next try
    QString erro;                // the last failure that was no refusal
    QList<TRecusa> recusas;
  };
  // Sends the waiting notes (only the movement's when given), oldest first, one request each. An
  // authorised note is stored with its protocol; a refused one goes back to "M" (its stock
  // returns) for the operator to correct and issue from the stock's outgoing movements.
  TEnvio EnviarPendentes(TEmissorNFe &emissor, int64_t somente = 0);
  // The waiting notes sent, when there are any, and their refusals shown.
  TEnvio EnviarPendentesEAvisar(TEmissorNFe &emissor);

  // What the operator is told of refused notes, and the notice itself: a window that closes by
  // itself, so no sale waits on it.
  static QString TextoRecusas(const QList<TRecusa> &recusas);
  static void AvisarRecusas(const QList<TRecusa> &recusas);

private:
  QSqlDatabase fConexao;
};

} // namespace emissaonfe
