#pragma once
// The NF-e engine of the process: its configuration, the loaded notes and events, the stored files
// and the SEFAZ operations (authorisation, receipt, consult, status, voiding, events). The emitter
// configures it at every request and works through it; the builder fills its notes.
#include "platform/nfe/ClienteSefaz.h"
#include "platform/nfe/DocumentoNFe.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace nfe {

VZ_DECLARE_EXCEPTION(ENFeException, Exception)

// Emission forms, in the layout's order of tpEmis (1 normal ... 9 off-line NFC-e contingency).
enum class TFormaEmissao { teNormal, teContingencia, teSCAN, teDPEC, teFSDA, teSVCAN, teSVCRS, teSVCSP, teOffLine };

enum class TStatusNFe {
  stIdle, stNFeStatusServico, stNFeRecepcao, stNFeRetRecepcao, stNFeConsulta, stNFeCancelamento,
  stNFeInutilizacao, stNFeRecibo, stNFeCadastro, stNFeEmail, stNFeCCe, stNFeEvento
};

enum class TForcarTag938 { Nunca, Sempre };
enum class TVersaoQRCode { v100, v200 };
// The certificate source: the OpenSSL route over a PFX file, or the Windows store (no meaning here).
enum class TSSLLib { Nenhuma, OpenSSL, WinCrypt };

struct TConfiguracaoNFe
{
  // Web services.
  QString UF;
  int tpAmb = 2; // 1 production, 2 homologation
  bool Visualizar = false;
  bool SalvarWS = false;
  bool AjustaAguardaConsultaRet = true;
  int AguardarConsultaRet = 1000;
  int Tentativas = 5;
  int IntervaloTentativas = 1000;
  int TimeOut = 15000;
  // Files.
  bool SalvarArquivos = false;
  bool SepararPorMes = true;
  bool AdicionarLiteral = false;
  bool EmissaoPathNFe = false;
  bool SalvarEvento = false;
  bool SepararPorCNPJ = true;
  bool SepararPorModelo = true;
  QString PathSalvar, PathSchemas, PathNFe, PathInu, PathEvento;
  // General.
  TForcarTag938 ForcarGerarTagRejeicao938 = TForcarTag938::Sempre;
  bool CamposFatObrigatorios = true;
  bool ExibirErroSchema = true;
  bool RetirarAcentos = true;
  QString FormatoAlerta;
  TFormaEmissao FormaEmissao = TFormaEmissao::teNormal;
  TModeloDF ModeloDF = TModeloDF::NFe;
  TVersaoDF VersaoDF = TVersaoDF::v400;
  TVersaoQRCode VersaoQRCode = TVersaoQRCode::v200;
  QString IdCSC, CSC;
  bool Salvar = false;
  int SSLType = 5;
  // Certificate: the PFX and its password as stored (sealed); the password is revealed only when used.
  TSSLLib SSLLib = TSSLLib::OpenSSL;
  QString ArquivoPFX, SenhaProtegida, NumeroSerie;
  bool HttpIndy = false;
  // Authorities trusted for the SEFAZ peer besides the system's.
  QList<QSslCertificate> AutoridadesExtras;
  // The installation's local authority stand-in: every service is asked at this base (scheme, host
  // and port; the service's path kept) and its certificate is trusted. Empty: the authorities.
  QString BaseAutorizador;
  QList<QSslCertificate> CertificadosAutorizador;
};

// One loaded note: the model, its text as loaded or signed, and the authorisation read back.
struct TNotaFiscal
{
  TNFe nfe;
  QString xmlOriginal;   // the signed <NFe>
  QString xmlCarregado;  // the text as loaded (an nfeProc stays whole)
  TProtocolo protocolo;
  bool confirmada = false;
  QString nomeArq;

  int cStat() const { return protocolo.cStat; }
};

// One document of a distribution reply: its NSU, its schema ("resNFe_v1.01.xsd", "procNFe_v4.00.xsd"...)
// and its XML, unpacked.
struct TDocumentoDistribuicao
{
  QString NSU, schema, xml;
};

struct TRetDistribuicao
{
  int cStat = 0;
  QString xMotivo, ultNSU, maxNSU;
  QList<TDocumentoDistribuicao> docs;
};

class TMotorNFe
{
public:
  TMotorNFe();
  ~TMotorNFe();

  TConfiguracaoNFe Configuracoes;
  std::function<void(TStatusNFe)> OnStatusChange;

  // Notes.
  QList<TNotaFiscal> NotasFiscais;
  // Loads a note from a file (NFe or nfeProc); false when the text is not a note.
  bool CarregarArquivo(const QString &arquivo);
  bool CarregarXML(const QString &xml);
  // Saves every note (nfeProc when authorised) in the file layout; an empty path lets the layout choose.
  bool GravarXML(const QString &caminho = QString());
  // The folder the layout gives a note: PathNFe [+ CNPJ] [+ NFe|NFCe] [+ yyyyMM].
  QString PastaDaNota(const TNFe &nfe) const;
  // Signs (and puts the QR code on an NFC-e) every note not yet signed.
  void Assinar();
  // Schema check of every note; false with the errors in erros.
  bool Validar(QString &erros);
  // What the document alone shows: the key and the totals equal to the items.
  bool ValidarRegrasdeNegocios(QString &erros);

  // Events and their last reply.
  QList<TEvento> Eventos;
  qint64 IdLoteEvento = 1;
  QString XmlRetornoEvento;
  bool CarregarEvento(const QString &arquivo);

  // Replies of the last operations.
  TRetorno RetEnvio, RetRecibo, RetConsulta, RetStatus, RetInutilizacao, RetEvento;
  bool ValidarDigest = true;
  // The last request found no authority to answer it (channel failure, time-out, HTTP error);
  // RespostaPerdida when it went out on an open channel, so the authority may have acted on it.
  bool SemComunicacao = false;
  bool RespostaPerdida = false;

  // Operations against SEFAZ; false when SEFAZ refused, ENFeException when it could not be asked.
  bool Enviar(qint64 lote, bool imprimir, bool sincrono, bool zipado = false);
  bool Consultar(const QString &chave = QString(), bool extrairEventos = false);
  bool StatusServico();
  // The service's status asked without waiting for it: fim is told whether the authority answered
  // that it is in operation, and why not. False (fim not called) while an earlier ask is on its way.
  bool SondarServico(std::function<void(bool emOperacao, const QString &motivo)> fim);
  bool Inutilizar(const QString &cnpj, const QString &justificativa, int ano, int modelo, int serie, int inicial,
                  int final);
  bool EnviarEvento(qint64 lote);
  // The national distribution service: documents since ultNSU, or the one of chNFe when given.
  // True when the service answered (cStat 137: nothing found, 138: documents found).
  TRetDistribuicao RetDistribuicao;
  bool DistribuicaoDFe(int cUFAutor, const QString &cnpjCpf, const QString &ultNSU, const QString &chNFe = QString());

  static bool CstatProcessado(int cStat);
  static bool CstatCancelada(int cStat);

  // The transport; HTTPS unless one is plugged in (the engine takes it).
  void SetTransporte(std::unique_ptr<ITransporteSefaz> transporte);

  // The certificate is opened on its first use and kept; a change of its file or password setting, or
  // of the file itself, opens it again. This unloads it (the next use opens the configured file).
  void DescarregarCertificado();
  // Whether the configured certificate can be used: its file read and its key opened with the
  // password (both kept for later use). Never raises.
  bool CertificadoLido();

private:
  QString Comunicar(TServicoSefaz servico, const QString &mensagem, int modelo, bool nacional = false);
  TRequisicaoSefaz Requisicao(TServicoSefaz servico, const QString &mensagem, int modelo, bool nacional);
  void GuardarTroca(TServicoSefaz servico, const QString &sufixo, const QString &texto);
  void ValidarMensagem(const QString &mensagem);
  QString AssinarTexto(const QString &xml, const QString &tag);
  struct TCertificadoAberto;
  TCertificadoAberto &Certificado();
  // The certificate with its key opened; raises ECertificadoNFe as the signature does.
  TCertificadoAberto &CertificadoComChave();
  QByteArray Pfx();
  void Status(TStatusNFe s);
  int CodigoUF() const;

  std::unique_ptr<ITransporteSefaz> fTransporte;
  std::unique_ptr<TCertificadoAberto> fCertificado;
  std::shared_ptr<bool> fSondando;
};

// The IBGE code of a UF abbreviation (0 when unknown).
int CodigoUFIBGE(const QString &uf);

} // namespace nfe
