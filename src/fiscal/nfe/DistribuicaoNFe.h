#pragma once
// Documents addressed to the company, through the distribution service of the national
// environment whatever the emitter: the summaries since the last NSU, one document by key, and the
// recipient's manifestation on a list of keys sent in one batch. Works through the process's NF-e
// engine as the emitter configured it.
#include "core/Currency.h"
#include "core/Retornos.h"
#include "platform/nfe/MotorNFe.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace emissaonfe {

// The recipient's answers to a note addressed to it.
enum class TTipoManifestacao { teManifDestConfirmacao, teManifDestCiencia, teManifDestDesconhecimento, teManifDestOperNaoRealizada };

// Summary of a document addressed to the company, as the distribution service lists it (the
// issuer's state registration is not kept).
struct TresDFe
{
  QString chDFe;
  QString CNPJCPF;
  QString xNome;
  QDateTime dhEmi;
  int tpNF = 0;
  Currency vNF;
  QString digVal;
  QDateTime dhRecbto;
  QString nProt;
  int cSitDFe = 0;
};

class TDistribuicaoNFe
{
public:
  explicit TDistribuicaoNFe(nfe::TMotorNFe &motor);

  // The summaries since UltNSU (each key once, later replies first; UltNSU moves only after a run
  // without a refused query).
  TReturnList<TresDFe> GetNFeDistribuicao(qint64 &UltNSU);
  TReturnString DownloadNFe(const QString &chave);
  // justificativa goes with an operation not performed (its layout asks for 15 to 255 characters).
  TReturnBoolean ManifestacaoDestinario(TTipoManifestacao TipoManifestacao, const QStringList &LstChaves,
                                        const QString &justificativa);

  // The distribution run: at most this many queries, this pause after each reply handled.
  static constexpr int kMaxConsultasDistribuicao = 50;
  static constexpr int kPausaDistribuicaoMs = 2000;

private:
  nfe::TMotorNFe &fMotor;
};

} // namespace emissaonfe
