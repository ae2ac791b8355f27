#include "stock/screens/UfrmTabelaPreco.h"

#include "core/Clock.h"
#include "stock/ApoioEstoque.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

TfrmTabelaPreco::TfrmTabelaPreco(QWidget *parent, const QSqlDatabase &conexao, int preselecionada)
    : TListaEscolhaTabela(parent, conexao, QStringLiteral("Tabela de Preços"), QStringLiteral("Tabela"))
{
  edtFiltro = new QLineEdit(this);
  edtFiltro->setObjectName(QStringLiteral("edtFiltro"));
  edtFiltro->setReadOnly(true);
  edtFiltro->setPlaceholderText(QStringLiteral("Digite para filtrar"));
  static_cast<QVBoxLayout *>(layout())->insertWidget(0, edtFiltro);
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setSingleShot(true);
  Timer1->setInterval(int(1000 * vz::WaitScale()));
  connect(Timer1, &QTimer::timeout, this, &TfrmTabelaPreco::Atualizar);
  connect(grdTabela, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
  grdTabela->installEventFilter(this);
  Atualizar();
  Posicionar(preselecionada);
}

void TfrmTabelaPreco::Atualizar()
{
  fFiltroAplicado = edtFiltro->text();
  QString padrao = fFiltroAplicado.trimmed();
  QString escapado;
  for (const QChar c : padrao) {
    if (c == u'\\' || c == u'%' || c == u'_')
      escapado += u'\\';
    escapado += c;
  }
  padrao = u'%' + escapado.replace(u' ', u'%') + u'%';
  QList<QPair<int, QString>> linhas{{0, QStringLiteral("Padrão")}};
  QSqlQuery q = uEstoqueApoio::Executar(fConexao,
      QStringLiteral("SELECT idTabelaPreco, nome FROM tabela_precos WHERE status = 'A' "
                     "AND (idTabelaPreco LIKE :f1 OR descricao LIKE :f2) ORDER BY idTabelaPreco"),
      {{"f1", padrao}, {"f2", padrao}});
  while (q.next())
    linhas << qMakePair(q.value(0).toInt(), q.value(1).toString().left(30));
  q.finish();
  Preencher(linhas);
}

bool TfrmTabelaPreco::eventFilter(QObject *objeto, QEvent *evento)
{
  if (objeto == grdTabela && evento->type() == QEvent::KeyPress) {
    auto *tecla = static_cast<QKeyEvent *>(evento);
    switch (tecla->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (edtFiltro->text() != fFiltroAplicado) {
        Timer1->stop();
        Atualizar();
      } else {
        accept();
      }
      return true;
    case Qt::Key_Escape:
      reject();
      return true;
    case Qt::Key_Tab:
      return true;
    case Qt::Key_Left:
    case Qt::Key_Right: {
      QScrollBar *barra = grdTabela->horizontalScrollBar();
      barra->setValue(barra->value() + (tecla->key() == Qt::Key_Left ? -barra->singleStep() : barra->singleStep()));
      return true;
    }
    case Qt::Key_Backspace:
      edtFiltro->setText(edtFiltro->text().chopped(edtFiltro->text().isEmpty() ? 0 : 1));
      Timer1->start();
      return true;
    default:
      if (!tecla->text().isEmpty() && tecla->text().at(0).isPrint()) {
        edtFiltro->setText(edtFiltro->text() + tecla->text());
        Timer1->start();
        return true;
      }
    }
  }
  return TListaEscolhaTabela::eventFilter(objeto, evento);
}
