/*
 * Filters what can be typed into the deliverer field and turns its text into a chosen deliverer,
 * by id or from a list dialog. Enter only emits a signal; Buscar runs when a caller asks for it.
 * Either way of choosing leaves the deliverer's text in the field, and the key filter relies on
 * its " - " to tell a choice from a half-typed id.
 */
#include "qmc/screens/CampoEntregador.h"

#include "foundation/screens/UlstAuxiliar.h"
#include "platform/db/Transacao.h"

#include <QKeyEvent>

TCampoEntregador::TCampoEntregador(const QSqlDatabase &conexao, QWidget *parent) : QLineEdit(parent), fConexao(conexao)
{
  setObjectName(QStringLiteral("edtGarcom"));
}

void TCampoEntregador::keyPressEvent(QKeyEvent *e)
{
  switch (e->key()) {
  case Qt::Key_Return:
  case Qt::Key_Enter:
    // The base class doesn't see Enter, so QLineEdit emits no returnPressed for it.
    emit Confirmado();
    return;
  case Qt::Key_Backspace:
  case Qt::Key_Left:
  case Qt::Key_Right:
  case Qt::Key_Home:
  case Qt::Key_End:
  case Qt::Key_Tab:
  case Qt::Key_Backtab:
  case Qt::Key_Escape:
    QLineEdit::keyPressEvent(e);
    return;
  default:
    break;
  }
  if (e->text().size() == 1 && e->text().at(0).isDigit()) {
    // A digit after a choice starts a new id.
    if (text().contains(QStringLiteral(" - ")))
      clear();
    QLineEdit::keyPressEvent(e);
    return;
  }
  // Other printable keys are swallowed here; keys without text still reach the base class.
  if (!e->text().isEmpty()) {
    e->accept();
    return;
  }
  QLineEdit::keyPressEvent(e);
}

std::optional<entregadelivery::TEntregador> TCampoEntregador::Buscar()
{
  const int32_t id = entregadelivery::IdDigitado(text());
  if (id != 0)
    if (auto e = entregadelivery::BuscarEntregador(fConexao, id)) {
      setText(e->Texto());
      return e;
    }
  clear();
  TlstAuxiliar lista(window(), fConexao, true);
  lista.setWindowTitle(QStringLiteral("Lista auxiliar de Entregadores"));
  lista.DBMemo->hide();
  lista.zrqAuxiliar->SetSQLLines({entregadelivery::SqlEntregadores()});
  lista.Open();
  const bool escolhido = lista.exec() == QDialog::Accepted && lista.zrqAuxiliar->Active() && !lista.zrqAuxiliar->IsEmpty();
  // The list only read: nothing of it outlives the search.
  const auto encerrar = qScopeGuard([this] { EncerrarLeitura(fConexao); });
  if (!escolhido)
    return std::nullopt;
  // Copies the row while the query is still open, since the guard ends the reading on return.
  entregadelivery::TEntregador e{int32_t(lista.zrqAuxiliar->FieldByName(QStringLiteral("ID")).AsInteger()),
                                 lista.zrqAuxiliar->FieldByName(QStringLiteral("Nome")).AsString()};
  setText(e.Texto());
  return e;
}
