#include "platform/fiscaldev/ComponenteTEF.h"

namespace fiscaldev {

namespace {

// No SiTef client on this platform: it never starts, so nothing is charged by mistake.
class TComponenteSemCliente final : public TComponenteTEF
{
public:
  void Inicializar() override {}
  void DesInicializar() override {}
  bool Inicializado() const override { return false; }
  bool CRT(double, const QString &) override { return false; }
  bool ADM() override { return false; }
  int RespostasPendentes() const override { return 0; }
  TRespostaTEF *RespostaPendente(int) override { return nullptr; }
  void ConfirmarTransacoesPendentes(bool) override {}
  void CancelarTransacoesPendentes() override {}
  bool VerificaPresencaPinPad() override { return false; }
  void DefineMensagemPermanentePinPad(const QString &) override {}
  bool TecladoBloqueado() const override { return false; }
  void BloquearMouseTeclado(bool) override {}
};

FabricaComponenteTEF &Fabrica()
{
  static FabricaComponenteTEF f;
  return f;
}

} // namespace

std::unique_ptr<TComponenteTEF> CriarComponenteTEF()
{
  if (Fabrica())
    return Fabrica()();
  return std::make_unique<TComponenteSemCliente>();
}

void SetFabricaComponenteTEF(FabricaComponenteTEF fabrica) { Fabrica() = std::move(fabrica); }

} // namespace fiscaldev
