#pragma once
// The long-lived services the main window creates at start-up, reached through factories that
// their own subsystems register. An entry with no factory answers "none", as a station without SAT
// or TEF would; tests register fakes.
#include "core/Retornos.h"
#include "fiscal/sat/SatTipos.h"
#include "qmc/web/ServicoDeliveryWeb.h"

#include <QSqlDatabase>
#include <functional>
#include <memory>

namespace tef {
class ATEF;
}

// The SAT or MFe fiscal device as the main window's watch sees it.
class ISat
{
public:
  virtual ~ISat() = default;
  // True when the device answers.
  virtual bool Ativo() = 0;

  // The maintenance operations of the main menu's "SAT/MFe" entries. A view without them raises
  // Exception saying so; the program's view hands them to the SAT driver of the run.
  virtual QString AtualizarSoftwareSAT();
  virtual void ExtrairLogs(const QString &NomeArquivo);
  virtual void ComunicarSertificado(const QString &NomeArquivo);
  virtual void BloquearSat();
  virtual void DesbloquearSat();
  virtual sat::TSatStatus GetStatusOperacional();
  virtual QString ConsultarSat();
  virtual bool TesteFimAFim();
  // The reply of the last operation.
  virtual sat::TResposta GetResposta();
};

// The price-checker terminal's file: writes "PRICETAB.TXT" into the folder and answers the outcome.
class ITerminalConsulta
{
public:
  virtual ~ITerminalConsulta() = default;
  virtual TReturnBoolean Salvar(const QString &pasta) = 0;
};

// The radar check of the NF-e documents other companies issued to this one.
class IRadarNotas
{
public:
  virtual ~IRadarNotas() = default;
  // Fetches and records them; raises on failure.
  virtual void VerificarNotas() = 0;
};

using TFabricaSat = std::function<std::unique_ptr<ISat>(QSqlDatabase &conexao)>;
using TFabricaTEF = std::function<std::unique_ptr<tef::ATEF>(QSqlDatabase &conexao)>;
using TFabricaDeliveryWeb = std::function<std::unique_ptr<IDeliveryWeb>(QSqlDatabase &conexao)>;
using TFabricaRadar = std::function<std::unique_ptr<IRadarNotas>(QSqlDatabase &conexao)>;
using TFabricaTerminalConsulta = std::function<std::unique_ptr<ITerminalConsulta>(QSqlDatabase &conexao)>;
// A start-up step another subsystem fills in (the update check, the access control's mail).
using TPassoInicio = std::function<void(QSqlDatabase &conexao)>;

namespace servicos {

// Registering an empty function puts the entry back to "none" (the SAT and TEF entries back to the
// factories of their subsystems).
void RegistrarSat(TFabricaSat fabrica);
void RegistrarTEF(TFabricaTEF fabrica);
void RegistrarDeliveryWeb(TFabricaDeliveryWeb fabrica);
void RegistrarRadar(TFabricaRadar fabrica);
void RegistrarTerminalConsulta(TFabricaTerminalConsulta fabrica);
void RegistrarVerificacaoAtualizacao(TPassoInicio passo);
void RegistrarConfiguracaoEmail(TPassoInicio passo);

// Each makes a new object owned by the caller; null when no factory is registered (SAT and TEF:
// when their subsystem's factory gives none).
std::unique_ptr<ISat> CriarSat(QSqlDatabase &conexao);
std::unique_ptr<tef::ATEF> CriarTEF(QSqlDatabase &conexao);
std::unique_ptr<IDeliveryWeb> CriarDeliveryWeb(QSqlDatabase &conexao);
std::unique_ptr<IRadarNotas> CriarRadar(QSqlDatabase &conexao);
// The price-checker file: the registered factory's, else the stock's own writer.
std::unique_ptr<ITerminalConsulta> CriarTerminalConsulta(QSqlDatabase &conexao);
std::unique_ptr<ITerminalConsulta> CriarTerminalGertec(QSqlDatabase &conexao);
// Run the step when one is registered.
void VerificarAtualizacao(QSqlDatabase &conexao);
void ConfigurarEmail(QSqlDatabase &conexao);

// The SAT object of the run (null when no SAT is configured) and the web-delivery poller; the TEF
// object is the payments' TEFAtivo().
ISat *SatAtivo();
void SetSatAtivo(std::unique_ptr<ISat> sat);
IDeliveryWeb *DeliveryWeb();
void SetDeliveryWeb(std::unique_ptr<IDeliveryWeb> poller);

// Tests: every entry back to its default and the held objects freed.
void ReiniciarParaTestes();

} // namespace servicos
