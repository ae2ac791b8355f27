#pragma once
// The VFP-e requests of the SAT driver (card payments through the fiscal validator): always
// through the integrator exchange, whichever driver, each call with the driver's next session
// number and its exchange timeout. The replies are kept in the driver's VFP-e answer.
#include "fiscal/sat/SatTipos.h"
#include "platform/fiscaldev/TrocaIntegrador.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace sat {

class TSat;

class TVFPeSat
{
public:
  // The driver that numbers the sessions, its settings (folders, validator key, issuer) and the
  // answer the requests fill.
  TVFPeSat(TSat &sat, const TConfigSat &config, TRespVPFE &resposta);
  TVFPeSat(const TVFPeSat &) = delete;
  TVFPeSat &operator=(const TVFPeSat &) = delete;

  bool EnviarPagamento(const QByteArray &AChaveRequisicao, const QByteArray &ASerialPOS,
                       const QByteArray &ACodigoEstabelecimento, double AIcmsBase, double AValorTotalVenda,
                       QString &AMsgRetorno);
  bool VerificarStatusValidador(const QString &AIdPagamento, QString &AMsgRetorno);
  bool EnviarStatusValidador(const QString &AIdPagamento, const QString &ACodigoAutorizacao, const QString &ABin,
                             const QString &ADonoCartao, const QString &ADataExpiracao,
                             const QString &AInstituicaoFinanceira, const QString &AParcelas,
                             const QString &ACodigoPagamento, double AValorPagamento, const QString &ATipo,
                             const QString &AUltimosQuatroDigitos, QString &AMsgRetorno);
  bool RespostaFiscal(const QString &AIdPagamento, const QString &AChaveAcesso, const QString &ANsu,
                      const QString &ANumerodeAprovacao, const QString &ABandeira, const QString &AAdquirente,
                      const QString &AImpressaoFiscal, const QString &ANumeroDocumento, QString &AMsgRetorno);

private:
  // One VFP-e call through the integrator exchange, the validator key first.
  cfe::TRespostaIntegrador EnviarVFPe(const QString &metodo, const QList<QPair<QString, QString>> &campos);

  TSat &fSat;
  const TConfigSat &fConfig;
  TRespVPFE &fRespVPFE;
};

} // namespace sat
