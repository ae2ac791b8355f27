#include "fiscal/sat/SatIntegrador.h"

#include "platform/fiscaldev/TrocaIntegrador.h"

#include <QDir>

namespace sat {

namespace {

int InteiroIntegrador(const QString &texto, const QString &prefixo)
{
  bool ok = false;
  const int n = texto.trimmed().toInt(&ok);
  if (!ok)
    throw Exception(prefixo + u'\r' + QStringLiteral("'%1' não é um valor inteiro válido.").arg(texto));
  return n;
}

QString Base64Integrador(const QString &b64) { return QString::fromUtf8(QByteArray::fromBase64(b64.toLatin1())); }

TResposta BaseIntegrador(const QStringList &campos, const QString &texto, const QString &prefixo, bool &valida)
{
  TResposta r;
  r.RetornoLst = campos;
  r.RetornoStr = texto;
  valida = campos.size() >= 2;
  if (!valida) {
    r.MensagemRetorno = QStringLiteral("Sem resposta do Integrador.");
    return r;
  }
  r.NumeroSessao = InteiroIntegrador(campos.at(0), prefixo);
  r.CodigoDeRetorno = InteiroIntegrador(campos.at(1), prefixo);
  return r;
}

QString CampoIntegrador(const QStringList &c, int i) { return i < c.size() ? c.at(i) : QString(); }

} // namespace

TResposta TSatIntegradorStatus::RetornoPadrao(const QStringList &campos, const QString &texto)
{
  bool valida = false;
  TResposta r = BaseIntegrador(campos, texto, QStringLiteral("TSatIntegradorStatus.RetornoConsultaSAT: "), valida);
  if (!valida)
    return r;
  r.MensagemRetorno = r.CodigoDeRetorno == 0 ? QStringLiteral("Sem resposta do Integrador.") : CampoIntegrador(campos, 2);
  return r;
}

TResposta TSatIntegradorStatus::RetornoVendaCancelamento(const QStringList &campos, const QString &texto)
{
  const QString prefixo = QStringLiteral("TSatIntegradorStatus.RetornoVendaCancelamento: ");
  bool valida = false;
  TResposta r = BaseIntegrador(campos, texto, prefixo, valida);
  if (!valida)
    return r;
  const QString erro = CampoIntegrador(campos, 2);
  r.CodigoDeErro = erro.trimmed().isEmpty() ? 0 : InteiroIntegrador(erro, prefixo);
  r.MensagemRetorno = r.CodigoDeRetorno == 0 ? QStringLiteral("Sem resposta do Integrador.") : CampoIntegrador(campos, 3);
  if (campos.at(1).contains(QLatin1String("06000")) || campos.at(1).contains(QLatin1String("07000")))
    r.Dados = Base64Integrador(CampoIntegrador(campos, 6));
  return r;
}

TResposta TSatIntegradorStatus::RetornoExtrairLog(const QStringList &campos, const QString &texto)
{
  bool valida = false;
  TResposta r =
      BaseIntegrador(campos, texto, QStringLiteral("TSatIntegradorStatus.RetornoVendaCancelamento: "), valida);
  if (!valida)
    return r;
  r.MensagemRetorno = r.CodigoDeRetorno == 0 ? QStringLiteral("Sem resposta do Integrador.") : CampoIntegrador(campos, 2);
  if (campos.at(1).contains(QLatin1String("15000")))
    r.Dados = Base64Integrador(CampoIntegrador(campos, 5));
  return r;
}

TSatStatus TSatIntegradorStatus::RetornoStatusOperacional(const QStringList &campos)
{
  return LerStatusOperacional(campos, QStringLiteral("TSatIntegradorStatus.RetornoStatusOperacional: "));
}

TSatIntegrador::TSatIntegrador()
{
  fTituloPergunta = QStringLiteral("Integrador");
  fTituloStatus = QStringLiteral("Status do componente Integrador");
}

TSat *TSatIntegrador::GetInstance()
{
  if (TSat *s = Instancia())
    return s;
  try {
    return Registrar(std::unique_ptr<TSat>(new TSatIntegrador()));
  } catch (const std::exception &e) {
    throw Exception(QStringLiteral("TSatACBr.GetInstance: ") + ExceptionMessage(e));
  }
}

QString TSatIntegrador::Chamar(const QString &metodo, int sessao, const TParametrosSat &parametros)
{
  cfe::TTrocaIntegrador troca(fConfig.DirInput, fConfig.DirOutput);
  troca.TimeOutMs = TimeOutIntegradorMs;
  TParametrosSat p = {{QStringLiteral("numeroSessao"), QString::number(sessao)}};
  p += parametros;
  return troca.Enviar(QStringLiteral("MF-e"), metodo, sessao, p).Retorno;
}

TResposta TSatIntegrador::LerResposta(const QString &metodo, const QString &texto)
{
  const QStringList campos = texto.isEmpty() ? QStringList() : texto.split(u'|');
  if (metodo == QLatin1String("EnviarDadosVenda") || metodo == QLatin1String("CancelarUltimaVenda") ||
      (metodo == QLatin1String("ConsultarNumeroSessao") && fConsultandoVenda))
    return TSatIntegradorStatus::RetornoVendaCancelamento(campos, texto);
  if (metodo == QLatin1String("ExtrairLogs"))
    return TSatIntegradorStatus::RetornoExtrairLog(campos, texto);
  if (metodo == QLatin1String("ConsultarStatusOperacional")) {
    TResposta r;
    r.RetornoLst = campos;
    r.RetornoStr = texto;
    return r;
  }
  return TSatIntegradorStatus::RetornoPadrao(campos, texto);
}

template <typename F>
auto TSatIntegrador::Protegido(F f, decltype(f()) falha) -> decltype(f())
{
  fUltima.Clear();
  try {
    return f();
  } catch (const std::exception &e) {
    fUltima = TResposta{};
    fUltima.MensagemRetorno = ExceptionMessage(e);
    return falha;
  }
}

bool TSatIntegrador::Ativo()
{
  return Protegido([&] { return TSatACBr::Ativo(); }, false);
}
QString TSatIntegrador::AtualizarSoftwareSAT()
{
  fUltima.Clear();
  return TSatACBr::AtualizarSoftwareSAT();
}
QString TSatIntegrador::ConsultarSat()
{
  fUltima.Clear();
  return TSatACBr::ConsultarSat();
}
QString TSatIntegrador::ConsultarNumeroSessao(int Numero)
{
  fUltima.Clear();
  return TSatACBr::ConsultarNumeroSessao(Numero);
}
bool TSatIntegrador::Cancelar(const QString &NomeArquivo)
{
  return Protegido([&] { return TSatACBr::Cancelar(NomeArquivo); }, false);
}
bool TSatIntegrador::EnviarVenda(TSATDto *Venda)
{
  return Protegido([&] { return TSatACBr::EnviarVenda(Venda); }, false);
}
bool TSatIntegrador::TesteFimAFim()
{
  return Protegido([&] { return TSatACBr::TesteFimAFim(); }, false);
}
bool TSatIntegrador::TrocarCodigoAtivacao(TSatTipoCodigo Tipo, const QString &CodigoAtual, const QString &NovoCodigo)
{
  return Protegido([&] { return TSatACBr::TrocarCodigoAtivacao(Tipo, CodigoAtual, NovoCodigo); }, false);
}
void TSatIntegrador::AssociarAssinatura(const QString &CNPJEmitente, const QString &CNPJSoftwareHouse,
                                        const QString &Assinatura)
{
  Protegido([&] { return (TSatACBr::AssociarAssinatura(CNPJEmitente, CNPJSoftwareHouse, Assinatura), true); }, false);
}
void TSatIntegrador::Ativar(const QString &CNPJEmitente, int UFEmitente)
{
  Protegido([&] { return (TSatACBr::Ativar(CNPJEmitente, UFEmitente), true); }, false);
}
void TSatIntegrador::BloquearSat()
{
  Protegido([&] { return (TSatACBr::BloquearSat(), true); }, false);
}
void TSatIntegrador::DesbloquearSat()
{
  Protegido([&] { return (TSatACBr::DesbloquearSat(), true); }, false);
}
void TSatIntegrador::ComunicarSertificado(const QString &NomeArquivo)
{
  Protegido([&] { return (TSatACBr::ComunicarSertificado(NomeArquivo), true); }, false);
}
void TSatIntegrador::ExtrairLogs(const QString &NomeArquivo)
{
  Protegido([&] { return (TSatACBr::ExtrairLogs(NomeArquivo), true); }, false);
}

TResposta TSatIntegrador::GetResposta()
{
  TResposta r = fUltima;
  r.ChaveCFe = fCFe.Id;
  return r;
}

TSatStatus TSatIntegrador::GetStatusOperacional()
{
  Comando(QStringLiteral("ConsultarStatusOperacional"), {Cod()});
  return TSatIntegradorStatus::RetornoStatusOperacional(fUltima.RetornoLst);
}

void TSatIntegrador::SetConfigSat(const TConfigSat *Configuracoes)
{
  if (!Configuracoes)
    throw ESat(QStringLiteral("Informe as configorações do SAT."));
  TConfigSat c = *Configuracoes;
  c.Modelo = mfe_Integrador_XML;
  Currency versao;
  if (!Currency::TryParse(QString(c.versaoDadosEnt).replace(u',', u'.'), versao))
    c.versaoDadosEnt = QStringLiteral("0.00");
  AplicarConfigSat(c);
}

bool TSatIntegrador::Iniciar()
{
  TSat::Iniciar();
  if (fIntegradorAtivo)
    return true;
  // The exchange is started once both folders exist.
  fIntegradorAtivo = QDir().mkpath(fConfig.DirInput) && QDir().mkpath(fConfig.DirOutput);
  return fIntegradorAtivo;
}

} // namespace sat
