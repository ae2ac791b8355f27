#pragma once
// The driver of a SAT or MF-e reached through the fiscal integrator's folder exchange
// (equipment 2). Its device commands never raise: every error ends in the reply record.
#include "fiscal/sat/SatACBr.h"

namespace sat {

// The integrator's reply fields turned into the reply record.
class TSatIntegradorStatus
{
public:
  static TResposta RetornoPadrao(const QStringList &campos, const QString &texto);
  static TResposta RetornoVendaCancelamento(const QStringList &campos, const QString &texto);
  static TResposta RetornoExtrairLog(const QStringList &campos, const QString &texto);
  static TSatStatus RetornoStatusOperacional(const QStringList &campos);
};

class TSatIntegrador : public TSatACBr
{
public:
  // The process's single driver object, created as this class on the first call of either driver.
  static TSat *GetInstance();

  bool Ativo() override;
  QString AtualizarSoftwareSAT() override;
  bool Cancelar(const QString &NomeArquivo) override;
  QString ConsultarNumeroSessao(int Numero) override;
  QString ConsultarSat() override;
  bool EnviarVenda(TSATDto *Venda) override;
  bool Iniciar() override;
  bool TesteFimAFim() override;
  bool TrocarCodigoAtivacao(TSatTipoCodigo Tipo, const QString &CodigoAtual, const QString &NovoCodigo) override;
  TResposta GetResposta() override;
  TSatStatus GetStatusOperacional() override;
  void AssociarAssinatura(const QString &CNPJEmitente, const QString &CNPJSoftwareHouse,
                          const QString &Assinatura) override;
  void Ativar(const QString &CNPJEmitente, int UFEmitente) override;
  void BloquearSat() override;
  void DesbloquearSat() override;
  void ComunicarSertificado(const QString &NomeArquivo) override;
  void ExtrairLogs(const QString &NomeArquivo) override;
  void SetConfigSat(const TConfigSat *Configuracoes) override;

protected:
  TSatIntegrador();
  QString Chamar(const QString &metodo, int sessao, const TParametrosSat &parametros) override;
  TResposta LerResposta(const QString &metodo, const QString &texto) override;
  QString MensagemResposta() const override { return fUltima.MensagemRetorno; }
  // Runs a command keeping any error in the reply record.
  template <typename F>
  auto Protegido(F f, decltype(f()) falha) -> decltype(f());
};

} // namespace sat
