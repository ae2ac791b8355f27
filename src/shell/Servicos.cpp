/*
 * Holds the program's replaceable services in one registry and creates them on request. The
 * Registrar functions store factories and start-up steps, and the Criar functions call the stored
 * factory or else use a built-in default or return null. Registration must therefore come before
 * creation, as objects already made are not affected by it. The SAT and delivery objects in use
 * are owned by the same registry and handed out as plain pointers.
 */
#include "shell/Servicos.h"

#include "fiscal/sat/SatFactory.h"
#include "fiscal/sat/Sat.h"
#include "payments/tef/TEFFactory.h"
#include "stock/TerminalConsulta.h"

namespace {

struct TRegistroServicos
{
  TFabricaSat Sat;
  TFabricaTEF TEF;
  TFabricaDeliveryWeb Delivery;
  TFabricaRadar Radar;
  TFabricaTerminalConsulta TerminalConsulta;
  TPassoInicio Atualizacao;
  TPassoInicio Email;
  // Owned here, unlike the factories' other results, which belong to whoever called the Criar
  // function.
  std::unique_ptr<ISat> SatAtivo;
  std::unique_ptr<IDeliveryWeb> DeliveryAtivo;
};

// The main window's view of the SAT driver of the run, which the SAT factory keeps.
class TSatDoPrograma : public ISat
{
public:
  explicit TSatDoPrograma(sat::ISat *sat) : fSat(sat) {}
  bool Ativo() override { return fSat->Ativo(); }
  QString AtualizarSoftwareSAT() override { return fSat->AtualizarSoftwareSAT(); }
  void ExtrairLogs(const QString &NomeArquivo) override { fSat->ExtrairLogs(NomeArquivo); }
  void ComunicarSertificado(const QString &NomeArquivo) override { fSat->ComunicarSertificado(NomeArquivo); }
  void BloquearSat() override { fSat->BloquearSat(); }
  void DesbloquearSat() override { fSat->DesbloquearSat(); }
  sat::TSatStatus GetStatusOperacional() override { return fSat->GetStatusOperacional(); }
  QString ConsultarSat() override { return fSat->ConsultarSat(); }
  bool TesteFimAFim() override { return fSat->TesteFimAFim(); }
  sat::TResposta GetResposta() override { return fSat->GetResposta(); }

private:
  // Not owned and never deleted here; the driver must outlive this wrapper.
  sat::ISat *fSat;
};

TRegistroServicos &RegistroServicos()
{
  // Created on the first call, so a registration made during static initialisation of another unit
  // already finds it built.
  static TRegistroServicos r;
  return r;
}

// Being noreturn, it lets the ISat defaults below that have a return type end without a return
// statement.
[[noreturn]] void SemOperacaoSat(const char *operacao)
{
  throw Exception(QStringLiteral("O SAT/MFe desta estação não oferece a operação ") + QLatin1String(operacao) +
                  QStringLiteral("."));
}

} // namespace

// These defaults let a SAT implementation override only what its equipment can do; calling any of
// the others raises an exception naming the operation. TSatDoPrograma overrides them all and
// passes each call on to its driver.
QString ISat::AtualizarSoftwareSAT() { SemOperacaoSat("AtualizarSoftwareSAT"); }
void ISat::ExtrairLogs(const QString &) { SemOperacaoSat("ExtrairLogs"); }
void ISat::ComunicarSertificado(const QString &) { SemOperacaoSat("ComunicarSertificado"); }
void ISat::BloquearSat() { SemOperacaoSat("BloquearSat"); }
void ISat::DesbloquearSat() { SemOperacaoSat("DesbloquearSat"); }
sat::TSatStatus ISat::GetStatusOperacional() { SemOperacaoSat("GetStatusOperacional"); }
QString ISat::ConsultarSat() { SemOperacaoSat("ConsultarSat"); }
bool ISat::TesteFimAFim() { SemOperacaoSat("TesteFimAFim"); }
sat::TResposta ISat::GetResposta() { SemOperacaoSat("GetResposta"); }

namespace servicos {

// A later registration replaces the earlier one, and an empty function brings back the behaviour
// without registration. The same holds for the other Registrar functions.
void RegistrarSat(TFabricaSat fabrica) { RegistroServicos().Sat = std::move(fabrica); }
void RegistrarTEF(TFabricaTEF fabrica) { RegistroServicos().TEF = std::move(fabrica); }
void RegistrarDeliveryWeb(TFabricaDeliveryWeb fabrica) { RegistroServicos().Delivery = std::move(fabrica); }
void RegistrarRadar(TFabricaRadar fabrica) { RegistroServicos().Radar = std::move(fabrica); }
void RegistrarTerminalConsulta(TFabricaTerminalConsulta fabrica)
{
  RegistroServicos().TerminalConsulta = std::move(fabrica);
}
void RegistrarVerificacaoAtualizacao(TPassoInicio passo) { RegistroServicos().Atualizacao = std::move(passo); }
void RegistrarConfiguracaoEmail(TPassoInicio passo) { RegistroServicos().Email = std::move(passo); }

std::unique_ptr<ISat> CriarSat(QSqlDatabase &conexao)
{
  // A registered factory has the last word: if it returns null, that null goes to the caller and
  // the default is not tried.
  if (RegistroServicos().Sat)
    return RegistroServicos().Sat(conexao);
  // The SAT factory is the default: null when no equipment is configured.
  sat::ISat *s = sat::TSatFactory::GetTSat();
  // Each call makes a new wrapper, but destroying one leaves the factory's driver in place.
  return s ? std::make_unique<TSatDoPrograma>(s) : nullptr;
}

std::unique_ptr<tef::ATEF> CriarTEF(QSqlDatabase &conexao)
{
  if (RegistroServicos().TEF)
    return RegistroServicos().TEF(conexao);
  // The payments' own factory is the default: it exists already.
  return tef::TTEFFactory::GetTTEF(conexao);
}

std::unique_ptr<IDeliveryWeb> CriarDeliveryWeb(QSqlDatabase &conexao)
{
  // There is no built-in delivery service, so callers must expect null. CriarRadar works the same
  // way, and VerificarNotasDoDia accepts its null.
  return RegistroServicos().Delivery ? RegistroServicos().Delivery(conexao) : nullptr;
}

std::unique_ptr<IRadarNotas> CriarRadar(QSqlDatabase &conexao)
{
  return RegistroServicos().Radar ? RegistroServicos().Radar(conexao) : nullptr;
}

std::unique_ptr<ITerminalConsulta> CriarTerminalConsulta(QSqlDatabase &conexao)
{
  if (RegistroServicos().TerminalConsulta)
    return RegistroServicos().TerminalConsulta(conexao);
  return CriarTerminalGertec(conexao);
}

std::unique_ptr<ITerminalConsulta> CriarTerminalGertec(QSqlDatabase &conexao)
{
  // The stock's writer behind the main window's interface.
  class TTerminalDoEstoque : public ITerminalConsulta
  {
  public:
    explicit TTerminalDoEstoque(const QSqlDatabase &c) : fTerminal(c) {}
    TReturnBoolean Salvar(const QString &pasta) override { return fTerminal.Salvar(pasta); }

  private:
    uTerminalConsulta::TTerminalGertec fTerminal;
  };
  return std::make_unique<TTerminalDoEstoque>(conexao);
}

void VerificarAtualizacao(QSqlDatabase &conexao)
{
  // Without a registered step this does nothing, and an exception from the step reaches the
  // caller. ConfigurarEmail behaves alike.
  if (RegistroServicos().Atualizacao)
    RegistroServicos().Atualizacao(conexao);
}

void ConfigurarEmail(QSqlDatabase &conexao)
{
  if (RegistroServicos().Email)
    RegistroServicos().Email(conexao);
}

ISat *SatAtivo() { return RegistroServicos().SatAtivo.get(); }
// Destroys the object held before, so a pointer taken earlier from SatAtivo() must not be used
// after this call. Passing null clears it. SetDeliveryWeb follows the same rule.
void SetSatAtivo(std::unique_ptr<ISat> sat) { RegistroServicos().SatAtivo = std::move(sat); }
IDeliveryWeb *DeliveryWeb() { return RegistroServicos().DeliveryAtivo.get(); }
void SetDeliveryWeb(std::unique_ptr<IDeliveryWeb> poller) { RegistroServicos().DeliveryAtivo = std::move(poller); }

void ReiniciarParaTestes()
{
  // Assigning a fresh registry drops the factories and steps and also destroys the active SAT and
  // delivery objects, which ends the validity of pointers to them. The driver kept by the SAT
  // factory is not touched.
  RegistroServicos() = TRegistroServicos();
}

} // namespace servicos
