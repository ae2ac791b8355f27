#pragma once
// The fiscal integrator's folder exchange: each call is a request file written into the input
// folder (written aside and renamed, so the integrator never reads half a file) and answered by a
// file in the output folder that carries the same identifier. The files follow the integrator's
// XML shape: Integrador / Identificador / Componente(Nome) / Metodo(Nome) / Parametros /
// Parametro(Nome, Valor); the answer holds IntegradorResposta (Codigo, Valor) and Resposta.
#include "platform/nfe/ClienteSefaz.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

namespace cfe {

struct TRespostaIntegrador
{
  bool Respondeu = false;
  QString Codigo;            // IntegradorResposta/Codigo ("AP" accepted)
  QString Valor;             // IntegradorResposta/Valor
  QString Retorno;           // Resposta/retorno: the device's "|"-separated reply
  QMap<QString, QString> Campos; // every other leaf under Resposta, by name
  QString XML;
};

class TTrocaIntegrador
{
public:
  using TParametros = QList<QPair<QString, QString>>;

  TTrocaIntegrador(const QString &pastaInput, const QString &pastaOutput);

  // Sends one call and waits for its answer, checking every 100 ms up to TimeOutMs (the waits go
  // through the system's wait routine, so the peer's events keep running). No answer in time:
  // Respondeu false, and the unanswered request is taken back.
  TRespostaIntegrador Enviar(const QString &componente, const QString &metodo, int identificador,
                             const TParametros &parametros);

  // Deletes the exchange's own files (".xml" and ".tmp", not in sub-folders) of a folder. Refuses
  // with Exception an empty name, the root, the home folder and the program folder, so a wrong
  // setting never wipes unrelated files. A missing folder deletes nothing.
  static void LimparPasta(const QString &pasta);

  QString PastaInput() const { return fInput; }
  QString PastaOutput() const { return fOutput; }
  int TimeOutMs = 30000;

private:
  QString fInput;
  QString fOutput;
};

// The NF-e layer's SEFAZ calls for NFC-e in CE through the integrator exchange (component
// "NFCE", method "EnviarNFCe" style): the SOAP envelope goes as a parameter and the reply body
// comes back in Resposta/retorno.
class TTransporteIntegrador final : public nfe::ITransporteSefaz
{
public:
  explicit TTransporteIntegrador(const QString &pastaInput, const QString &pastaOutput, int identificador = 0);
  QByteArray Enviar(const nfe::TRequisicaoSefaz &req) override;

private:
  TTrocaIntegrador fTroca;
  int fIdentificador;
};

} // namespace cfe
