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
  // Equal columns while every text fits its share; otherwise each column as wide as its widest
  // text, in proportion, so that no text runs over the next column.
  const QFont fonte = TRelElemento{}.fonte;
  QFont negrito = fonte;
  negrito.setBold(true);
  QList<double> larguras(cols.size(), coluna), esquerdas(cols.size(), 0);
  double total = 0;
  bool cabem = true;
  for (int i = 0; i < cols.size(); ++i) {
    double precisa = LarguraTextoRelatorio(modelo.headerData(cols[i], Qt::Horizontal).toString(), negrito);
    for (int r = 0; r < modelo.rowCount(); ++r)
      precisa = std::max(precisa, LarguraTextoRelatorio(modelo.index(r, cols[i]).data(Qt::DisplayRole).toString(), fonte));
    larguras[i] = precisa + 2;
    total += larguras[i];
    cabem = cabem && larguras[i] <= coluna;
  }
  for (int i = 0; i < cols.size(); ++i) {
    larguras[i] = cabem ? coluna : larguras[i] * largura / total;
    esquerdas[i] = i == 0 ? 0 : esquerdas[i - 1] + larguras[i - 1];
  }
  const auto alinhamento = [&](int i) {
    const QVariant a = modelo.rowCount() > 0 ? modelo.index(0, cols[i]).data(Qt::TextAlignmentRole) : QVariant();
    return a.isValid() ? Qt::Alignment::fromInt(a.toInt()) : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter);
  };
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
    auto &t = cab.Rotulo(QStringLiteral("Titulo") + QString::number(i), QRectF(esquerdas[i], 10, larguras[i], 5),
                         modelo.headerData(cols[i], Qt::Horizontal).toString());
    t.fonte.setBold(true);
    t.alinhamento = alinhamento(i);
  }
  auto &det = m_relatorio.AdicionarBanda(TRelTipoBanda::Detalhe, QStringLiteral("Linha"), 5);
  det.Dados = &m_linhas;
  for (int i = 0; i < cols.size(); ++i)
    det.Campo(QStringLiteral("Celula") + QString::number(i), QRectF(esquerdas[i], 0, larguras[i], 5), QStringLiteral("c") + QString::number(i))
        .alinhamento = alinhamento(i);
  det.AntesImprimir = [](TRelBanda &b, int linha) {
    b.fundo = linha % 2 == 1 ? QColor(238, 238, 238) : QColor();
    return true;
  };
}
