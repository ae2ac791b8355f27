#pragma once
// The driver of a SAT device reached through the maker's library (equipment 1).
#include "fiscal/sat/Sat.h"
#include "platform/fiscaldev/BibliotecaSAT.h"

namespace sat {

class TSatACBr : public TSat
{
public:
  // The process's single driver object, created as this class on the first call of either driver;
  // a failure raises "TSatACBr.GetInstance: " + its message.
  static TSat *GetInstance();

  bool Ativo() override;
  QString AtualizarSoftwareSAT() override;
  bool Cancelar(const QString &NomeArquivo) override;
  QString ConsultarNumeroSessao(int Numero) override;
  QString ConsultarSat() override;
  bool EnviarVenda(TSATDto *Venda) override;
  TConfigImpressao GetConfigImpressao() override;
  TConfigRede GetConfigRede() override;
  TConfigSat GetConfigSat() override;
  TSatStatus GetStatusOperacional() override;
  bool Iniciar() override;
  bool TesteFimAFim() override;
  bool TrocarCodigoAtivacao(TSatTipoCodigo Tipo, const QString &CodigoAtual, const QString &NovoCodigo) override;
  bool Parar() override;
  TResposta GetResposta() override;
  void AssociarAssinatura(const QString &CNPJEmitente, const QString &CNPJSoftwareHouse,
                          const QString &Assinatura) override;
  void Ativar(const QString &CNPJEmitente, int UFEmitente) override;
  void BloquearSat() override;
  void DesbloquearSat() override;
  void ComunicarSertificado(const QString &NomeArquivo) override;
  void ExtrairLogs(const QString &NomeArquivo) override;
  void GerarXMLInterfaceRede(const QString &NomeArquivo) override;
  void LerXMLInterfaceRede(const QString &NomeArquivo) override;
  void SetConfigImpressao(const TConfigImpressao &Configuracoes) override;
  void SetConfigRede(const TConfigRede &Configuracoes) override;
  void SetConfigSat(const TConfigSat *Configuracoes) override;

protected:
  TSatACBr() = default;
  using TParametrosSat = QList<QPair<QString, QString>>;
  // Runs one device command with the next session number and keeps its reply as the last one.
  void Comando(const QString &metodo, const TParametrosSat &parametros);
  // The device call itself (the library here, the integrator exchange in the integrator driver):
  // the method of the SAT library interface, the session and the named arguments, in the
  // interface's order; answers the reply text.
  virtual QString Chamar(const QString &metodo, int sessao, const TParametrosSat &parametros);
  virtual TResposta LerResposta(const QString &metodo, const QString &texto);
  QPair<QString, QString> Cod() const;
  // The reply code as five digits, a blank and the message.
  QString TextoResposta(const QString &mensagem) const;
  virtual QString MensagemResposta() const;
  // The message of the recovery question: the reply's, or the no-reply text.
  virtual QString MensagemRecuperacao() const { return MensagemResposta(); }
  QString fTituloPergunta = QStringLiteral("SAT/MFe");
  QString fTituloStatus = QStringLiteral("Status do componente SAT/MFe");
  bool fConsultandoVenda = false; // the recovery's consultation is running
  // The recovery after a sale that was not issued: true when a consultation finds it issued.
  bool RecuperarVenda();
  // The built-in one-item test sale.
  cfe::TCFe VendaTeste() const;
  // The network settings as the device's configuration XML.
  QString XMLInterfaceRede() const;

  cfe::TBibliotecaSAT fBiblioteca;
  TResposta fUltima; // the last reply of the device
};

// Splits a device reply into a TResposta: the sale and cancellation replies (codes 6000 to 7999)
// carry error code, message, SEFAZ code and message and the document in field 6; the others the
// message and SEFAZ code and message from field 2.
TResposta LerRespostaSAT(const QString &texto);

} // namespace sat
