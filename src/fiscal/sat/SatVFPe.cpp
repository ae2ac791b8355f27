#include "fiscal/sat/SatVFPe.h"

#include "fiscal/sat/Sat.h"
#include "core/Numeros.h"

namespace sat {

namespace {

QString NumeroVFPe(double v) { return QString::number(v, 'f', 2); }

QString ParaIntVFPe(const QString &texto) { return QString::number(TextoParaInteiro(texto)); }

} // namespace

TVFPeSat::TVFPeSat(TSat &sat, const TConfigSat &config, TRespVPFE &resposta)
    : fSat(sat), fConfig(config), fRespVPFE(resposta)
{
}

cfe::TRespostaIntegrador TVFPeSat::EnviarVFPe(const QString &metodo, const QList<QPair<QString, QString>> &campos)
{
  cfe::TTrocaIntegrador troca(fConfig.DirInput, fConfig.DirOutput);
  troca.TimeOutMs = fSat.TimeOutIntegradorMs;
  QList<QPair<QString, QString>> parametros = {{QStringLiteral("chaveAcessoValidador"), fConfig.ChaveAcessoValidador}};
  parametros += campos;
  return troca.Enviar(QStringLiteral("VFP-e"), metodo, fSat.ProximoNumeroSessao(false, false), parametros);
}

bool TVFPeSat::EnviarPagamento(const QByteArray &AChaveRequisicao, const QByteArray &ASerialPOS,
                              const QByteArray &ACodigoEstabelecimento, double AIcmsBase, double AValorTotalVenda,
                              QString &AMsgRetorno)
{
  try {
    const cfe::TRespostaIntegrador r = EnviarVFPe(
        QStringLiteral("EnviarPagamento"),
        {{QStringLiteral("ChaveRequisicao"), QString::fromLatin1(AChaveRequisicao)},
         {QStringLiteral("Estabelecimento"), QString::fromLatin1(ACodigoEstabelecimento)},
         {QStringLiteral("SerialPOS"), QString::fromLatin1(ASerialPOS)},
         {QStringLiteral("CNPJ"), fConfig.Emitente.CNPJ},
         {QStringLiteral("IcmsBase"), NumeroVFPe(AIcmsBase)},
         {QStringLiteral("ValorTotalVenda"), NumeroVFPe(AValorTotalVenda)},
         {QStringLiteral("HabilitarMultiplosPagamentos"), QStringLiteral("true")},
         {QStringLiteral("HabilitarControleAntiFraude"), QStringLiteral("false")},
         {QStringLiteral("CodigoMoeda"), QStringLiteral("BRL")},
         {QStringLiteral("EmitirCupomNFCE"), QStringLiteral("false")},
         {QStringLiteral("OrigemPagamento"), QStringLiteral("Mesa 999")}});
    AMsgRetorno = r.Campos.value(QStringLiteral("Mensagem"));
    fRespVPFE.Clear();
    fRespVPFE.IdPagamento = r.Campos.value(QStringLiteral("IDPagamento"));
    fRespVPFE.MensagemRetorno = AMsgRetorno;
    return r.Codigo == QLatin1String("AP");
  } catch (const std::exception &e) {
    AMsgRetorno = QStringLiteral("Erro Enviar Pagamento.\r") + ExceptionMessage(e);
    return false;
  }
}

bool TVFPeSat::VerificarStatusValidador(const QString &AIdPagamento, QString &AMsgRetorno)
{
  try {
    const cfe::TRespostaIntegrador r =
        EnviarVFPe(QStringLiteral("VerificarStatusValidador"),
                   {{QStringLiteral("IDFila"), ParaIntVFPe(AIdPagamento)}, {QStringLiteral("CNPJ"), fConfig.Emitente.CNPJ}});
    AMsgRetorno = r.Campos.value(QStringLiteral("CodigoAutorizacao"));
    fRespVPFE.Clear();
    fRespVPFE.BinCartao = r.Campos.value(QStringLiteral("Bin"));
    fRespVPFE.DonoCartao = r.Campos.value(QStringLiteral("DonoCartao"));
    fRespVPFE.DataExpiracao = r.Campos.value(QStringLiteral("DataExpiracao"));
    fRespVPFE.InstituicaoFinanceira = r.Campos.value(QStringLiteral("InstituicaoFinanceira"));
    fRespVPFE.NumParcelas = TextoParaInteiroDef(r.Campos.value(QStringLiteral("Parcelas")));
    fRespVPFE.UltimosQuatroDigitos =
        QString::number(TextoParaInteiroDef(r.Campos.value(QStringLiteral("UltimosQuatroDigitos")))).rightJustified(4, u'0');
    fRespVPFE.CodigoPagamento = r.Campos.value(QStringLiteral("CodigoPagamento"));
    Currency valor;
    Currency::TryParse(r.Campos.value(QStringLiteral("ValorPagamento")), valor);
    fRespVPFE.ValorPagamento = valor;
    fRespVPFE.TipoPagamento = TSat::BandeiraParaTipo(r.Campos.value(QStringLiteral("Tipo")));
    fRespVPFE.CodigoAutorizacao = AMsgRetorno;
    fRespVPFE.MensagemRetorno = AMsgRetorno;
    return r.Codigo == QLatin1String("AP") && !AMsgRetorno.contains(QLatin1String("queue item"));
  } catch (const std::exception &e) {
    AMsgRetorno = QStringLiteral("Erro verificar status.\r") + ExceptionMessage(e);
    return false;
  }
}

bool TVFPeSat::EnviarStatusValidador(const QString &AIdPagamento, const QString &ACodigoAutorizacao, const QString &ABin,
                                    const QString &ADonoCartao, const QString &ADataExpiracao,
                                    const QString &AInstituicaoFinanceira, const QString &AParcelas,
                                    const QString &ACodigoPagamento, double AValorPagamento, const QString &ATipo,
                                    const QString &AUltimosQuatroDigitos, QString &AMsgRetorno)
{
  try {
    const cfe::TRespostaIntegrador r =
        EnviarVFPe(QStringLiteral("EnviarStatusPagamento"),
                   {{QStringLiteral("CodigoAutorizacao"), ACodigoAutorizacao},
                    {QStringLiteral("Bin"), ABin},
                    {QStringLiteral("DonoCartao"), ADonoCartao},
                    {QStringLiteral("DataExpiracao"), ADataExpiracao},
                    {QStringLiteral("InstituicaoFinanceira"), AInstituicaoFinanceira},
                    {QStringLiteral("Parcelas"), ParaIntVFPe(AParcelas)},
                    {QStringLiteral("CodigoPagamento"), ACodigoPagamento},
                    {QStringLiteral("ValorPagamento"), NumeroVFPe(AValorPagamento)},
                    {QStringLiteral("IDFila"), ParaIntVFPe(AIdPagamento)},
                    {QStringLiteral("Tipo"), ATipo},
                    {QStringLiteral("UltimosQuatroDigitos"), ParaIntVFPe(AUltimosQuatroDigitos)}});
    AMsgRetorno = r.Valor;
    fRespVPFE.Clear();
    fRespVPFE.IdPagamento = AIdPagamento;
    fRespVPFE.BinCartao = ABin;
    fRespVPFE.DonoCartao = ADonoCartao;
    fRespVPFE.DataExpiracao = ADataExpiracao;
    fRespVPFE.InstituicaoFinanceira = AInstituicaoFinanceira;
    fRespVPFE.NumParcelas = TextoParaInteiroDef(AParcelas);
    fRespVPFE.UltimosQuatroDigitos = AUltimosQuatroDigitos;
    fRespVPFE.CodigoPagamento = ACodigoPagamento;
    fRespVPFE.ValorPagamento = Currency::FromDouble(AValorPagamento);
    fRespVPFE.TipoPagamento = ATipo;
    fRespVPFE.CodigoAutorizacao = ACodigoAutorizacao;
    fRespVPFE.MensagemRetorno = AMsgRetorno;
    return r.Codigo == QLatin1String("AP");
  } catch (const std::exception &e) {
    AMsgRetorno = QStringLiteral("Erro enviar status.\r") + ExceptionMessage(e);
    return false;
  }
}

bool TVFPeSat::RespostaFiscal(const QString &AIdPagamento, const QString &AChaveAcesso, const QString &ANsu,
                             const QString &ANumerodeAprovacao, const QString &ABandeira, const QString &AAdquirente,
                             const QString &AImpressaoFiscal, const QString &ANumeroDocumento, QString &AMsgRetorno)
{
  try {
    const cfe::TRespostaIntegrador r =
        EnviarVFPe(QStringLiteral("RespostaFiscal"),
                   {{QStringLiteral("IDFila"), ParaIntVFPe(AIdPagamento)},
                    {QStringLiteral("ChaveAcesso"), AChaveAcesso},
                    {QStringLiteral("Nsu"), ANsu},
                    {QStringLiteral("NumerodeAprovacao"), ANumerodeAprovacao},
                    {QStringLiteral("Bandeira"), ABandeira},
                    {QStringLiteral("Adquirente"), AAdquirente},
                    {QStringLiteral("CNPJ"), fConfig.Emitente.CNPJ},
                    {QStringLiteral("ImpressaoFiscal"), QStringLiteral("<![CDATA[") + AImpressaoFiscal + QStringLiteral("]]>")},
                    {QStringLiteral("NumeroDocumento"), ANumeroDocumento}});
    AMsgRetorno = r.Valor;
    return r.Codigo == QLatin1String("AP");
  } catch (const std::exception &e) {
    AMsgRetorno = QStringLiteral("Erro resposta fiscal.\r") + ExceptionMessage(e);
    return false;
  }
}

} // namespace sat
