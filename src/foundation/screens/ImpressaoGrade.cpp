#include "foundation/screens/ImpressaoGrade.h"

#include <QHeaderView>
#include <QPainter>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTableView>

namespace {

void Desenhar(QPrinter *impressora, QTableView *grade, const QString &titulo)
{
  QPainter p(impressora);
  const QRect pagina = p.viewport();
  const QFontMetrics fm(p.font());
  const int linha = fm.height() + 4;
  QAbstractItemModel *modelo = grade->model();
  const QHeaderView *cab = grade->horizontalHeader();
  QList<int> colunas;
  int larguraTotal = 0;
  for (int v = 0; v < cab->count(); ++v) {
    const int l = cab->logicalIndex(v);
    if (!grade->isColumnHidden(l)) {
      colunas << l;
      larguraTotal += cab->sectionSize(l);
    }
  }
  const double escala = larguraTotal > 0 ? double(pagina.width()) / larguraTotal : 1.0;
  int y = 0;
  const auto cabecalho = [&] {
    p.drawText(QRect(0, y, pagina.width(), linha), Qt::AlignHCenter, titulo);
    y += linha * 2;
    int x = 0;
    for (int l : std::as_const(colunas)) {
      const int w = int(cab->sectionSize(l) * escala);
      p.drawText(QRect(x, y, w, linha), Qt::AlignLeft, modelo->headerData(l, Qt::Horizontal).toString());
      x += w;
    }
    y += linha;
  };
  cabecalho();
  for (int r = 0; modelo && r < modelo->rowCount(); ++r) {
    if (y + linha > pagina.height()) {
      impressora->newPage();
      y = 0;
      cabecalho();
    }
    int x = 0;
    for (int l : std::as_const(colunas)) {
      const int w = int(cab->sectionSize(l) * escala);
      p.drawText(QRect(x, y, w, linha), Qt::AlignLeft, modelo->index(r, l).data().toString());
      x += w;
    }
    y += linha;
  }
}

} // namespace

void ImprimirGrade(QTableView *grade, const QString &titulo, QWidget *pai)
{
  auto *dlg = new QPrintPreviewDialog(pai);
  dlg->setObjectName(QStringLiteral("dxComponentPrinter1"));
  dlg->setAttribute(Qt::WA_DeleteOnClose);
  dlg->printer()->setPageSize(QPageSize(QPageSize::A4));
  QPointer<QTableView> alvo(grade);
  QObject::connect(dlg, &QPrintPreviewDialog::paintRequested, dlg, [alvo, titulo](QPrinter *impressora) {
    if (alvo)
      Desenhar(impressora, alvo, titulo);
  });
  dlg->open();
}
