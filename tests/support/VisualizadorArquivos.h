#pragma once
// Headless preview for tests: renders every page of the report to PNG files in a folder, records
// the call and returns at once.
#include "platform/report/Relatorio.h"
#include "platform/report/Visualizador.h"

#include <QString>
#include <QStringList>
#include <functional>

class VisualizadorArquivos final : public IVisualizador
{
public:
  struct Chamada
  {
    bool modal = false;
    int paginas = 0;
    QStringList textos; // every text of every page
  };

  // Installs a fresh one as the preview service and returns it (the service owns it).
  static VisualizadorArquivos &Instalar(const QString &pasta = {});
  static void Desinstalar() { InstalarVisualizador(nullptr); }

  void Visualizar(TRelatorio &relatorio, bool modal) override;

  QList<Chamada> chamadas;
  // Runs while the "preview" is open.
  std::function<void(TRelatorio &)> AoVisualizar;

private:
  QString m_pasta;
};
