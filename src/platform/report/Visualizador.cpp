#include "platform/report/Visualizador.h"

namespace {

class TVisualizadorNulo final : public IVisualizador
{
public:
  void Visualizar(TRelatorio &, bool) override {}
};

std::unique_ptr<IVisualizador> &Instalado()
{
  static std::unique_ptr<IVisualizador> v = std::make_unique<TVisualizadorNulo>();
  return v;
}

} // namespace

void InstalarVisualizador(std::unique_ptr<IVisualizador> visualizador)
{
  Instalado() = visualizador ? std::move(visualizador) : std::make_unique<TVisualizadorNulo>();
}

IVisualizador &Visualizador()
{
  return *Instalado();
}
