// The SiTef driver's windows on screen: installed when the screens library is loaded, so that the
// program (and any test that does not install its own) shows the Qt windows.
#include "payments/screens/UfrmObtemCampoTEF.h"
#include "payments/screens/UfrmSITEFMsg.h"
#include "payments/screens/UfrmSelecaoTEF.h"
#include "payments/tef/TelasSiTef.h"

namespace {

class TTelasSiTefQt final : public tef::ITelasSiTef
{
public:
  tef::TResultadoTela SelecaoTEF(const QString &titulo, const QStringList &opcoes, int &item) override
  {
    return TfrmSelecaoTEF::Executar(titulo, opcoes, item);
  }
  tef::TResultadoTela ObtemCampoTEF(const QString &titulo, int tamanhoMinimo, int tamanhoMaximo, int operacao,
                                    int tipoCampo, QString &resposta) override
  {
    return TfrmObtemCampoTEF::Executar(titulo, tamanhoMinimo, tamanhoMaximo, operacao, tipoCampo, resposta);
  }
  bool SITEFMsg(fiscaldev::TComponenteTEF &componente, tef::ATEF &driver) override
  {
    return TfrmSITEFMsg::Executar(componente, driver);
  }
};

[[maybe_unused]] const bool gInstaladas = [] {
  tef::InstalarTelasSiTef(std::make_unique<TTelasSiTefQt>());
  return true;
}();

} // namespace
