#include "shell/Servicos.h"

#include "fiscal/sat/SatFactory.h"
#include "payments/tef/TEFFactory.h"

namespace {

struct TRegistroServicos
{
  TFabricaSat Sat;
  TFabricaTEF TEF;
  TFabricaDeliveryWeb Delivery;
  TFabricaRadar Radar;
  TPassoInicio Atualizacao;
  TPassoInicio Email;
  std::unique_ptr<ISat> SatAtivo;
  std::unique_ptr<IDeliveryWeb> DeliveryAtivo;
};

// The main window's view of the SAT driver of the run, which the SAT factory keeps.
class TSatDoPrograma : public ISat
{
public:
  explicit TSatDoPrograma(sat::ISat *sat) : fSat(sat) {}
  bool Ativo() override { return fSat->Ativo(); }

private:
  sat::ISat *fSat;
};

TRegistroServicos &RegistroServicos()
{
  static TRegistroServicos r;
  return r;
}

} // namespace

namespace servicos {

void RegistrarSat(TFabricaSat fabrica) { RegistroServicos().Sat = std::move(fabrica); }
void RegistrarTEF(TFabricaTEF fabrica) { RegistroServicos().TEF = std::move(fabrica); }
void RegistrarDeliveryWeb(TFabricaDeliveryWeb fabrica) { RegistroServicos().Delivery = std::move(fabrica); }
void RegistrarRadar(TFabricaRadar fabrica) { RegistroServicos().Radar = std::move(fabrica); }
void RegistrarVerificacaoAtualizacao(TPassoInicio passo) { RegistroServicos().Atualizacao = std::move(passo); }
void RegistrarConfiguracaoEmail(TPassoInicio passo) { RegistroServicos().Email = std::move(passo); }

std::unique_ptr<ISat> CriarSat(QSqlDatabase &conexao)
{
  if (RegistroServicos().Sat)
    return RegistroServicos().Sat(conexao);
  // The SAT factory is the default: null when no equipment is configured.
  sat::ISat *s = sat::TSatFactory::GetTSat();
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
  return RegistroServicos().Delivery ? RegistroServicos().Delivery(conexao) : nullptr;
}

std::unique_ptr<IRadarNotas> CriarRadar(QSqlDatabase &conexao)
{
  return RegistroServicos().Radar ? RegistroServicos().Radar(conexao) : nullptr;
}

void VerificarAtualizacao(QSqlDatabase &conexao)
{
  if (RegistroServicos().Atualizacao)
    RegistroServicos().Atualizacao(conexao);
}

void ConfigurarEmail(QSqlDatabase &conexao)
{
  if (RegistroServicos().Email)
    RegistroServicos().Email(conexao);
}

ISat *SatAtivo() { return RegistroServicos().SatAtivo.get(); }
void SetSatAtivo(std::unique_ptr<ISat> sat) { RegistroServicos().SatAtivo = std::move(sat); }
IDeliveryWeb *DeliveryWeb() { return RegistroServicos().DeliveryAtivo.get(); }
void SetDeliveryWeb(std::unique_ptr<IDeliveryWeb> poller) { RegistroServicos().DeliveryAtivo = std::move(poller); }

void ReiniciarParaTestes()
{
  RegistroServicos() = TRegistroServicos();
}

} // namespace servicos
