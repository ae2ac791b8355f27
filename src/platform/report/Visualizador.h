#pragma once
// The preview service: shows a prepared report. The program installs the Qt preview (vz_ui);
// tests install one that renders to files and returns. The default shows nothing and returns.
#include <memory>

class TRelatorio;

class IVisualizador
{
public:
  virtual ~IVisualizador() = default;
  // Modal: the preview blocks the program until closed. Otherwise the program stays usable; either
  // way the call returns when the preview has closed.
  virtual void Visualizar(TRelatorio &relatorio, bool modal) = 0;
};

// Takes ownership; null puts back the default.
void InstalarVisualizador(std::unique_ptr<IVisualizador> visualizador);
IVisualizador &Visualizador();
