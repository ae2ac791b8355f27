#pragma once
// The NF-e and NFC-e emitter: one instance per process, reconfigured from the company record and the
// settings at every request, working through the process's one NF-e engine. Concrete emitters differ
// in how a document reaches SEFAZ; the factory picks one by setting NFe/EmissorNFe.
#include "core/Retornos.h"
#include "fiscal/nfe/DistribuicaoNFe.h"
#include "fiscal/nfe/EmissorNFeFactory.h"
#include "platform/nfe/MotorNFe.h"

#include "core/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <QStringList>

// The emitter's enumerations live in their own namespace: the TEF layer has a TTipoOperacao too.
namespace emissaonfe {

enum class TTipoVendaXML { toNFe, toNFCe };
enum class TTipoXML { txNFe, txCancelamento, txCCe };
enum class TTipoOperacao { toEmissao, toDownload, toEnvioEmail };
enum class TpcnTpEvento { teCancelamento, teCCe };
// Mail settings handed to the mail sender. The password stays sealed until the sender logs in; the
// sender asks for STARTTLS (TLS from the start on port 465), checks the server certificate and
// never logs in on a plain channel.
struct TConfiguracaoEmail
{
  QString Host;
  QString Porta;
  QString Usuario;
  QString SenhaProtegida;
  QString Remetente;
  QString NomeRemetente;
  bool TLSImplicito = false;
  bool StartTLS = true;
  bool VerificarCertificado = true;
  bool ConfirmacaoLeitura = false;
};

class TEmissorNFe
{
public:
  TEmissorNFe(const TEmissorNFe &) = delete;
  TEmissorNFe &operator=(const TEmissorNFe &) = delete;

  // Forgets the instance (which is not destroyed: a caller may still hold it); the engine stays.
  static void DeleteInstance();
  static TEmissorNFe *Instancia();
  // The connection of the last GetInstance.
  static QSqlDatabase Conector();

  nfe::TMotorNFe &GetACBrNFe();
  const TConfiguracaoEmail &ConfiguracaoEmail() const;

  TReturnBoolean CarregarPelaChave(TTipoXML tipoXML, const QString &chave, const QString &numCCe);
  TReturnBoolean LerArquivoXML(const QString &fileName);
  TReturnBoolean LerArquivoEvento(const QString &fileName);
  TReturnString GetXML();
  bool ValidarRegrasdeNegocios(QString &Erros);

  virtual TReturnString CaminhoXMLPelaChave(TTipoXML tipoXML, const QString &chave, const QString &sequencia);
  virtual TReturnInteger CancelarNFe(const QString &motivo) = 0;
  virtual TReturnInteger CartaCorrecaoEletronica(int nSeqEvento, const QString &texto) = 0;
  virtual TReturnBoolean Enviar(int ALote, bool Imprimir, bool Sincrono) = 0;
  virtual bool GravarXML(const QString &PathNomeArquivo);
  virtual bool GravarEvento(TpcnTpEvento TipoEvento, const QString &PathNomeArquivo);
  virtual TReturnBoolean InutilizarSequencia(const QString &ACNPJ, const QString &AJustificativa, int AModelo, int ASerie,
                                             int ANumeroInicial, int ANumeroFinal) = 0;
  virtual TReturnBoolean VerificarNFe() = 0;
  // Whether SEFAZ holds the event of that kind and sequence for the loaded note, read back through
  // the consultation of the note: a redo that SEFAZ answers as already done. Value false when it
  // does not, or when the emitter cannot read events back; texto receives a correction's text.
  virtual TReturnBoolean EventoRegistrado(TpcnTpEvento tipo, int nSeqEvento, QString *texto);
  virtual bool DuplicidadeNFe() = 0;
  virtual bool NFeDenegada() = 0;
  virtual TReturnBoolean ConsultaServico() = 0;
  // The service's status asked without waiting where the emitter can: fim is told the answer later
  // (nothing while an earlier ask is on its way). By default it waits on ConsultaServico.
  virtual void ConsultaServicoSemEsperar(std::function<void(const TReturnBoolean &)> fim);
  virtual TReturnString SelecionarCertificado();
  // Whether the company's certificate could be read: the distribution service needs it whatever
  // the emitter.
  bool CertificadoLido();
  virtual TReturnList<QString> GetXMLsPeriodo(const QDate &aInicio, const QDate &aFim);

  // Documents addressed to the company, through the distribution service of the national
  // environment whatever the emitter: the summaries since UltNSU (each key once, later replies
  // first; UltNSU moves only after a run without a refused query), one document by key, and the
  // recipient's manifestation on one key or on a list sent in one batch (see TDistribuicaoNFe).
  TReturnList<TresDFe> GetNFeDistribuicao(qint64 &UltNSU);
  virtual TReturnString DownloadNFe(const QString &chave);
  // justificativa goes with an operation not performed (its layout asks for 15 to 255 characters).
  virtual TReturnBoolean ManifestacaoDestinario(TTipoManifestacao TipoManifestacao, const QString &chave,
                                                const QString &justificativa = QString());
  TReturnBoolean ManifestacaoDestinario(TTipoManifestacao TipoManifestacao, const QStringList &LstChaves,
                                        const QString &justificativa = QString());

  // The DANFE of the loaded note (as cancelled, with its cancellation event), and a correction
  // letter, through TImpressaoNFe. They never raise: missing files and printer errors end in message boxes.
  void Imprimir();
  void ImprimirCancelado();
  void ImprimirCCE();
  // E-mails the note in file xml (the loaded one when empty) with its DANFE as PDF. Checks answer in
  // the result; mail errors raise to the caller.
  TReturnBoolean EnviarEmail(const QString &xml, const QString &email);

  // Files of the current note and event (the DANFE program prints them).
  QString ArquivoXML() const;
  QString ArquivoEvento() const;

  // The status texts of the engine, as the status window shows them (empty: no text).
  static QString TextoStatus(nfe::TStatusNFe status);

protected:
  TEmissorNFe();
  // Never destroyed through the base: the instance lives until the program ends.
  virtual ~TEmissorNFe();

  // The checks and configuration shared by every emitter (raise with the message to show).
  static void GetInstanceBase(TTipoVendaXML TipoVenda, const QSqlDatabase &Conector, TTipoOperacao TipoOperacao);
  static void SetInstancia(TEmissorNFe *emissor);

  // Stored folders end with "\"; here they become paths with "/".
  static QString Pasta(const QString &pasta);
  // The direct emitter's folders for the notes sent and the answers received: the company's, or,
  // while it names none (a new installation), "NFe/Enviadas" and "NFe/Retorno" of the program
  // folder, made when missing. Paths with "/" and a trailing "/".
  static QString PastaEnviadas();
  static QString PastaRetorno();

  // The argument checks every emitter makes before a cancellation, a correction letter or a
  // voiding: the message of the first that fails, empty when all pass.
  static QString ConferirCancelamento(int notas, const QString &motivo);
  static QString ConferirCartaCorrecao(int notas, int nSeqEvento, const QString &texto);
  static QString ConferirInutilizacao(const QString &ACNPJ, const QString &AJustificativa, int AModelo, int ASerie,
                                      int ANumeroInicial, int ANumeroFinal);

private:
  bool bCarregarLogo = false;
};

} // namespace emissaonfe
