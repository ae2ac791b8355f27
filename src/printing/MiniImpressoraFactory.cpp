#include "printing/MiniImpressoraFactory.h"

#include "foundation/ConfigIni.h"
#include "core/Exceptions.h"
#include "platform/devices/TransporteImpressora.h"
#include "printing/DarumaDLL.h"
#include "printing/PosPrinter.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<AMiniImpressora> Criar()
{
  TMiniImpressora *config = TConfigIni::GetInstance()->MiniImpressora();
  switch (config->Fabricante()) {
  case impDarumaDLL: {
    // A port the library knows is found by its own search; anything else must be a network
    // address, which goes into the library's settings file first.
    const QString porta = config->Porta().trimmed();
    if (!AMiniImpressora::GetPortas(false).contains(porta, Qt::CaseInsensitive)) {
      if (!EhEnderecoRede(porta))
        throw EParamError(u"Porta da impressora Daruma não aceita: \""_s + porta
                          + u"\". Use COM1 a COM10, USB, LPT1 a LPT3 ou um endereço de rede."_s);
      TDarumaDLL::SetIp(porta);
    }
    return std::make_unique<TDarumaDLL>();
  }
  case impBematechPOS: return std::make_unique<TBematechPos>();
  case impSpooler: return std::make_unique<TSpooler>();
  case impEpsonPOS: return std::make_unique<TEpsonPos>();
  case impDarumaPOS: return std::make_unique<TDarumaPos>();
  case impElginSpooler: return std::make_unique<TElginSpooler>();
  case impElginPOS: return std::make_unique<TElginPos>();
  case impTancaPOS: return std::make_unique<TTancaPos>();
  default: return nullptr;
  }
}

} // namespace

std::unique_ptr<AMiniImpressora> TMiniImpressoraFactory::GetAMiniImpressora()
{
  try {
    return Criar();
  } catch (const std::exception &e) {
    throw Exception(u"TMiniImpressoraFactory.GetAMiniImpressora: "_s + ExceptionMessage(e));
  }
}
