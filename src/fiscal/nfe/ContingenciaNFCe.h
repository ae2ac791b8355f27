#pragma once
// NFC-e in off-line contingency (tpEmis 9): issued, signed and printed at the counter while the
// authority does not answer (or when the shop chose off-line emission), and sent later.
//
// A contingency note waiting for its authorisation keeps its signed XML in the movement's `xml`
// column (and in the stored file its DANFE is printed from); the authorisation clears the column
// and stores the note with its protocol. Sending the stored text, never a rebuilt one, keeps the
// digest of the printed QR code.
//
// A note sent in normal emission whose answer was lost may have been authorised: the authority is
// asked about it before the sale goes to contingency, and when it cannot be asked the note is kept
// in the sent folder. Before its off-line twin (same number, emission type 9) is sent, the
// authority is asked about the kept note; authorised, it stays the sale's note and the twin is
// never sent, so that each sale ends with one authorised document.
//
// Once a request finds no authority, the sales go straight to contingency until a check, made
// without holding anyone, finds the service in operation again.
#include "core/Retornos.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <cstdint>
#include <functional>

namespace emissaonfe {

class TEmissorNFe;

class TContingenciaNFCe
{
public:
  explicit TContingenciaNFCe(const QSqlDatabase &conexao);

  // Whether the authority answers, as the last request or check of this process found it.
  enum class TServico { Desconhecido, EmOperacao, ForaDoAr };
  static TServico Servico();
  static void RegistrarServico(TServico situacao);
  // Asks the service's status without waiting for it; the answer updates Servico(), and aoFalhar
  // (when given) is told why the authority did not answer. Nothing is asked while an earlier ask
  // is on its way.
  static void Sondar(TEmissorNFe &emissor, std::function<void(const QString &motivo)> aoFalhar = {});

  // The note just sent (loaded in the emitter) found no authority to answer. When the request may
  // have reached it, the authority is asked about the note, briefly: true when it authorised it
  // (the note then carries its protocol). Otherwise the service is out of reach from now on, and a
  // note that may have reached it is kept in the sent folder for its twin's settlement.
  bool AposFalhaDeComunicacao(TEmissorNFe &emissor);

  // The shop chose off-line emission (InfoGeral/tpEmissao 9) with the station's own emitter.
  bool Escolhida() const;
  // The station's own emitter is the one configured (the only one that issues in contingency here).
  bool EmissorProprio() const;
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
  // Settles the waiting note loaded in the emitter with its normal-emission twin kept in the sent
  // folder: Autorizada when the twin is authorised (and is now the movement's note); Nenhuma when
  // there is none or the authority never authorised it; SemResposta when it could not be asked.
  enum class TGemea { Nenhuma, Autorizada, SemResposta };
  TGemea FicarComGemea(TEmissorNFe &emissor, int64_t idMovimentacao);

  QSqlDatabase fConexao;
};

} // namespace emissaonfe
