#include "fiscal/nfe/EmissorACBrNFe.h"
#include "fiscal/nfe/TrocaArquivosNFe.h"

#include "data/EmpresaAtual.h"
#include "core/Clock.h"
#include "foundation/Configuracoes.h"
#include "core/Exceptions.h"
#include "platform/nfe/AssinaturaNFe.h"

#include <QDir>

namespace emissaonfe {

namespace {

TReturnBoolean Inicio()
{
  TReturnBoolean r;
  r.Mensage = QStringLiteral("Erro desconhecido");
  return r;
}

// Errors of the engine and of the layers under it become result messages; any other is raised again.
template <typename F>
void ComoResultado(QString &mensagem, F &&f)
{
  try {
    f();
  } catch (const nfe::ENFeException &e) {
    mensagem = e.Message();
  } catch (const nfe::ECertificadoNFe &e) {
    mensagem = e.Message();
  } catch (const nfe::ESefazNFe &e) {
    mensagem = e.Message();
  } catch (const Exception &e) {
    throw Exception(e.Message());
  }
}

// For a consultation that reads SEFAZ's answer without holding the loaded note's digest against it.
class SemValidarDigest
{
public:
  explicit SemValidarDigest(nfe::TMotorNFe &m) : fMotor(m) { fMotor.ValidarDigest = false; }
  ~SemValidarDigest() { fMotor.ValidarDigest = true; }
  SemValidarDigest(const SemValidarDigest &) = delete;
  SemValidarDigest &operator=(const SemValidarDigest &) = delete;

private:
  nfe::TMotorNFe &fMotor;
};

} // namespace

TEmissorNFe *TEmissorACBrNFe::GetInstance(TTipoVendaXML TipoVenda, const QSqlDatabase &Conector, TTipoOperacao TipoOperacao)
{
  if (!Instancia())
    SetInstancia(new TEmissorACBrNFe());
  if (TipoOperacao != TTipoOperacao::toEnvioEmail) {
    // A folder the company names must exist; none named, the program folder's own are used.
    if (!troca::PastaExiste(PastaEnviadas()))
      throw Exception(QStringLiteral("Informe a pasta para armazenar as NFe enviadas."));
    if (!troca::PastaExiste(PastaRetorno()))
      throw Exception(QStringLiteral("Informe a pasta de retorno."));
    if (!troca::PastaExiste(GetConfig(QStringLiteral("NFe"), QStringLiteral("pastaSchemas"), QString(), Conector).toString()))
      throw Exception(QStringLiteral("Informe a pasta dos schemas da NFe."));
    const int tipo = GetConfig(QStringLiteral("NFe"), QStringLiteral("TipoCertificado"), 0, Conector).toString().toInt();
    if (tipo == 0 &&
        GetConfig(QStringLiteral("NFe"), QStringLiteral("CaminhoCertificado"), QString(), Conector).toString().isEmpty())
      throw Exception(QStringLiteral("Selecione o caminho do certificado em Manutenção >> Configurações >> NF-e"));
    if (tipo == 1 &&
        GetConfig(QStringLiteral("NFe"), QStringLiteral("numeroSerieCertificado"), QString(), Conector).toString().isEmpty())
      throw Exception(QStringLiteral("Selecione um certificado em Manutenção >> Configurações >> NF-e"));
  }
  GetInstanceBase(TipoVenda, Conector, TipoOperacao);
  return Instancia();
}

TReturnBoolean TEmissorACBrNFe::Enviar(int ALote, bool Imprimir, bool Sincrono)
{
  TReturnBoolean r = Inicio();
  nfe::TMotorNFe &m = GetACBrNFe();
  if (ALote <= 0) {
    r.Mensage = QStringLiteral("Informe o número do lote.");
    return r;
  }
  if (m.NotasFiscais.isEmpty()) {
    r.Mensage = QStringLiteral("Adicione no mínimo uma NF-e");
    return r;
  }
  ComoResultado(r.Mensage, [&] {
    if (m.Enviar(ALote, Imprimir, Sincrono, false))
      r.Value = m.NotasFiscais.first().confirmada;
    r.HasError = !r.Value;
    r.Mensage = r.HasError ? (m.RetRecibo.cStat != 0 ? m.RetRecibo.xMotivo : m.RetEnvio.xMotivo) : QString();
  });
  if (!m.NotasFiscais.isEmpty() && (m.NotasFiscais.first().cStat() == 302 || m.NotasFiscais.first().cStat() == 205)) {
    r.Value = false;
    r.HasError = true;
    r.Mensage = QStringLiteral("Nota DENEGADA pela SEFAZ");
  }
  return r;
}

TReturnInteger TEmissorACBrNFe::CancelarNFe(const QString &motivo)
{
  TReturnInteger r;
  r.Value = -1;
  r.Mensage = QStringLiteral("Erro desconhecido");
  nfe::TMotorNFe &m = GetACBrNFe();
  if (m.NotasFiscais.size() != 1) {
    r.Mensage = QStringLiteral("Informe uma NFe para cancelamento");
    return r;
  }
  if (motivo.size() < 15) {
    r.Mensage = QStringLiteral("O motivo para cancelamento da NFe deve ter no mínimo 15 caracteres.");
    return r;
  }
  m.Eventos.clear();
  m.IdLoteEvento = 1;
  nfe::TEvento ev;
  ev.verEvento = QStringLiteral("1.00");
  ev.dhEvento = vz::Now();
  ev.tpEvento = nfe::TTipoEvento::Cancelamento;
  ev.xJust = motivo;
  m.Eventos.append(ev);
  if (m.EnviarEvento(m.IdLoteEvento) && !m.RetEvento.retEvento.isEmpty()) {
    const nfe::TProtocolo &ret = m.RetEvento.retEvento.first().retEvento;
    r.Value = ret.cStat;
    r.Mensage = ret.xMotivo;
    r.HasError = !nfe::TMotorNFe::CstatCancelada(ret.cStat);
  }
  return r;
}

TReturnInteger TEmissorACBrNFe::CartaCorrecaoEletronica(int nSeqEvento, const QString &texto)
{
  TReturnInteger r;
  r.Value = -1;
  r.Mensage = QStringLiteral("Erro desconhecido");
  nfe::TMotorNFe &m = GetACBrNFe();
  if (const QString falta = ConferirCartaCorrecao(int(m.NotasFiscais.size()), nSeqEvento, texto); !falta.isEmpty()) {
    r.Mensage = falta;
    return r;
  }
  m.Eventos.clear();
  m.IdLoteEvento = 1;
  nfe::TEvento ev;
  ev.verEvento = QStringLiteral("1.00");
  ev.chNFe = m.NotasFiscais.first().nfe.Chave();
  ev.CNPJ = m.NotasFiscais.first().nfe.emitente.CNPJ;
  ev.dhEvento = vz::Now();
  ev.tpEvento = nfe::TTipoEvento::CCe;
  ev.nSeqEvento = nSeqEvento;
  ev.xCorrecao = texto;
  ev.xCondUso.clear();
  m.Eventos.append(ev);
  if (m.EnviarEvento(m.IdLoteEvento) && !m.RetEvento.retEvento.isEmpty()) {
    const nfe::TProtocolo &ret = m.RetEvento.retEvento.first().retEvento;
    r.Value = ret.cStat;
    r.Mensage = ret.xMotivo;
    r.HasError = ret.cStat != 135;
  }
  return r;
}

TReturnBoolean TEmissorACBrNFe::InutilizarSequencia(const QString &ACNPJ, const QString &AJustificativa, int AModelo,
                                                    int ASerie, int ANumeroInicial, int ANumeroFinal)
{
  TReturnBoolean r = Inicio();
  if (const QString falta = ConferirInutilizacao(ACNPJ, AJustificativa, AModelo, ASerie, ANumeroInicial, ANumeroFinal);
      !falta.isEmpty())
    r.Mensage = falta;
  else {
    nfe::TMotorNFe &m = GetACBrNFe();
    ComoResultado(r.Mensage, [&] {
      r.Value = m.Inutilizar(ACNPJ, AJustificativa, vz::Today().year() % 100, AModelo, ASerie, ANumeroInicial, ANumeroFinal);
      r.HasError = !r.Value;
      r.Mensage = r.HasError ? m.RetInutilizacao.xMotivo : QString();
    });
  }
  return r;
}

TReturnBoolean TEmissorACBrNFe::EventoRegistrado(TpcnTpEvento tipo, int nSeqEvento, QString *texto)
{
  TReturnBoolean r = Inicio();
  nfe::TMotorNFe &m = GetACBrNFe();
  if (m.NotasFiscais.size() != 1) {
    r.Mensage = QStringLiteral("Informe uma NFe para consulta");
    return r;
  }
  const nfe::TTipoEvento procurado = tipo == TpcnTpEvento::teCancelamento ? nfe::TTipoEvento::Cancelamento
                                                                           : nfe::TTipoEvento::CCe;
  const QString chave = m.NotasFiscais.first().nfe.Chave();
  const SemValidarDigest semDigest(m);
  ComoResultado(r.Mensage, [&] {
    m.Consultar(chave, true);
    r.Mensage = m.RetConsulta.xMotivo;
    r.HasError = false;
    // 135, 136 and 155: registered (155 for a cancellation out of its period).
    for (const nfe::TEvento &ev : m.RetConsulta.retEvento)
      if (ev.tpEvento == procurado && ev.nSeqEvento == nSeqEvento && ev.chNFe == chave &&
          (ev.retEvento.cStat == 135 || ev.retEvento.cStat == 136 || ev.retEvento.cStat == 155)) {
        r.Value = true;
        if (texto)
          *texto = ev.xCorrecao;
      }
    // A note SEFAZ answers as cancelled is cancelled, whatever events the answer lists.
    if (procurado == nfe::TTipoEvento::Cancelamento && (m.RetConsulta.cStat == 101 || m.RetConsulta.cStat == 151))
      r.Value = true;
  });
  return r;
}

TReturnBoolean TEmissorACBrNFe::VerificarNFe()
{
  TReturnBoolean r = Inicio();
  nfe::TMotorNFe &m = GetACBrNFe();
  const SemValidarDigest semDigest(m);
  ComoResultado(r.Mensage, [&] {
    r.Value = m.Consultar(QString(), false);
    r.Mensage = m.RetConsulta.xMotivo;
    r.HasError = false;
    // A note SEFAZ does not know (217) is an answer, not an error.
    if (!r.Value && m.RetConsulta.cStat != 217)
      r.HasError = true;
  });
  return r;
}

bool TEmissorACBrNFe::DuplicidadeNFe()
{
  const nfe::TMotorNFe &m = GetACBrNFe();
  return m.RetEnvio.cStat == 204 || m.RetRecibo.cStat == 204;
}

bool TEmissorACBrNFe::NFeDenegada()
{
  const nfe::TMotorNFe &m = GetACBrNFe();
  return !m.NotasFiscais.isEmpty() && (m.NotasFiscais.first().cStat() == 302 || m.NotasFiscais.first().cStat() == 205);
}

TReturnBoolean TEmissorACBrNFe::ConsultaServico()
{
  TReturnBoolean r;
  nfe::TMotorNFe &m = GetACBrNFe();
  ComoResultado(r.Mensage, [&] {
    r.Value = m.StatusServico();
    r.HasError = !r.Value;
    r.Mensage = r.HasError ? m.RetStatus.xMotivo : QString();
  });
  return r;
}

void TEmissorACBrNFe::ConsultaServicoSemEsperar(std::function<void(const TReturnBoolean &)> fim)
{
  GetACBrNFe().SondarServico([fim](bool emOperacao, const QString &motivo) {
    TReturnBoolean r;
    r.Value = emOperacao;
    r.HasError = !emOperacao;
    r.Mensage = emOperacao ? QString() : motivo;
    fim(r);
  });
}

} // namespace emissaonfe
