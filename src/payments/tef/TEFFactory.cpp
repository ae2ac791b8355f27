#include "payments/tef/TEFFactory.h"

#include "foundation/ConfigIni.h"
#include "foundation/DM1.h"
#include "core/Exceptions.h"
#include "core/Sistema.h"
#include "payments/tef/DPOS.h"
#include "payments/tef/SITEF.h"

namespace tef {

std::unique_ptr<ATEF> TTEFFactory::GetTTEF() { return GetTTEF(TConnectionFactory::GetInstance()); }

std::unique_ptr<ATEF> TTEFFactory::GetTTEF(const QSqlDatabase &conexao)
{
  try {
    const int tipo = TConfigIni::GetInstance()->TEF()->Tipo();
    if (tipo == 1) {
      auto driver = std::make_unique<TSITEF>(conexao);
      driver->IdentificacaoAutomacaoComercial(NomeSoftwareHouse(), VersaoPrograma());
      driver->InicializaDia();
      driver->GetTransacoesEfetuadas().LerArquivo();
      return driver;
    }
    // Any value but 1 is D-POS; its library first closes what an interrupted run left open.
    auto driver = std::make_unique<TDPOS>();
    driver->FinalizaTransacao();
    driver->InicializaDia();
    driver->GetTransacoesEfetuadas().LerArquivo();
    driver->IdentificacaoAutomacaoComercial(NomeSoftwareHouse(), VersaoPrograma());
    return driver;
  } catch (const std::exception &e) {
    throw Exception(QStringLiteral("TTEFFactory.GetTTEF: ") + ExceptionMessage(e));
  }
}

} // namespace tef
