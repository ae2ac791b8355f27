#include "support/VisualizadorArquivos.h"

#include <QDir>

VisualizadorArquivos &VisualizadorArquivos::Instalar(const QString &pasta)
{
  auto v = std::make_unique<VisualizadorArquivos>();
  v->m_pasta = pasta;
  VisualizadorArquivos &ref = *v;
  InstalarVisualizador(std::move(v));
  return ref;
}

void VisualizadorArquivos::Visualizar(TRelatorio &relatorio, bool modal)
{
  Chamada c;
  c.modal = modal;
  c.paginas = relatorio.PageCount();
  for (int i = 0; i < relatorio.PageCount(); ++i) {
    c.textos << relatorio.Textos(i);
    if (!m_pasta.isEmpty())
      relatorio.ImagemPagina(i, 60).save(QDir(m_pasta).filePath(QStringLiteral("pagina-%1-%2.png").arg(chamadas.size() + 1).arg(i + 1)));
  }
  chamadas << c;
  if (AoVisualizar)
    AoVisualizar(relatorio);
}
