#include "platform/report/RelatorioGrade.h"

#include <algorithm>

TRelatorioGrade::TRelatorioGrade(const QAbstractItemModel &modelo, const QList<int> &colunas, const QString &caption,
                                 bool orientacaoAutomatica)
{
  QList<int> cols = colunas;
  if (cols.isEmpty())
    for (int c = 0; c < modelo.columnCount(); ++c)
      cols << c;
  // The texts as the grid shows them, kept in an in-memory table the detail band runs over.
  for (int i = 0; i < cols.size(); ++i)
    m_linhas.AddField(QStringLiteral("c") + QString::number(i), QMetaType::QString);
  m_linhas.CreateDataSet();
  for (int r = 0; r < modelo.rowCount(); ++r) {
    m_linhas.Append();
    for (int i = 0; i < cols.size(); ++i)
      m_linhas.Fields(i).SetValue(modelo.index(r, cols[i]).data(Qt::DisplayRole).toString());
    m_linhas.Post();
  }

  m_relatorio.SetTitulo(caption);
  m_relatorio.SetOrientacao(QPageLayout::Portrait);
  if (!orientacaoAutomatica || (m_relatorio.TamanhoPagina().width() - 2 * m_relatorio.Margem()) / std::max<qsizetype>(1, cols.size()) < 30)
    m_relatorio.SetOrientacao(QPageLayout::Landscape);
  const double largura = m_relatorio.TamanhoPagina().width() - 2 * m_relatorio.Margem();
  const double coluna = cols.isEmpty() ? largura : largura / cols.size();
  auto &cab = m_relatorio.AdicionarBanda(TRelTipoBanda::CabecalhoPagina, QStringLiteral("Cabecalho"), 16);
  auto &titulo = cab.Rotulo(QStringLiteral("Caption"), QRectF(0, 0, largura, 8), caption);
  titulo.fonte = QFont(QStringLiteral("Arial"), 12, QFont::Bold);
  titulo.alinhamento = Qt::AlignCenter;
  auto &pagina = cab.Adicionar(TRelElemento{});
  pagina.tipo = TRelTipoElemento::TotalPaginas;
  pagina.nome = QStringLiteral("Pagina");
  pagina.texto = QStringLiteral("Página [Page#] de [TotalPages#]");
  pagina.area = QRectF(largura - 50, 0, 50, 5);
  pagina.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
  for (int i = 0; i < cols.size(); ++i) {
    auto &t = cab.Rotulo(QStringLiteral("Titulo") + QString::number(i), QRectF(i * coluna, 10, coluna, 5),
                         modelo.headerData(cols[i], Qt::Horizontal).toString());
    t.fonte.setBold(true);
  }
  auto &det = m_relatorio.AdicionarBanda(TRelTipoBanda::Detalhe, QStringLiteral("Linha"), 5);
  det.Dados = &m_linhas;
  for (int i = 0; i < cols.size(); ++i)
    det.Campo(QStringLiteral("Celula") + QString::number(i), QRectF(i * coluna, 0, coluna, 5), QStringLiteral("c") + QString::number(i));
  det.AntesImprimir = [](TRelBanda &b, int linha) {
    b.fundo = linha % 2 == 1 ? QColor(238, 238, 238) : QColor();
    return true;
  };
}
