#pragma once
// The deliverer field ("edtGarcom") and its search of the deliverer dialog and of the closing
// screen: the field takes digits and Backspace only; Enter or ". . ." searches. A typed id of a
// deliverer chooses him without the list; an empty field, 0 or an id of nobody clears the field
// and shows the whole list.
#include "qmc/EntregaDelivery.h"

#include <QLineEdit>
#include <QSqlDatabase>
#include <optional>

class TCampoEntregador : public QLineEdit
{
  Q_OBJECT
public:
  TCampoEntregador(const QSqlDatabase &conexao, QWidget *parent);

  // The search; the chosen deliverer is shown as "id - name". None when the list was left.
  std::optional<entregadelivery::TEntregador> Buscar();

signals:
  // Enter in the field.
  void Confirmado();

protected:
  void keyPressEvent(QKeyEvent *e) override;

private:
  QSqlDatabase fConexao;
};
