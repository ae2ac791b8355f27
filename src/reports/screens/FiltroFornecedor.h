#pragma once
// The filtered report screens whose one filter is a supplier: "Fornecedor:" with a disabled box and
// "...", which opens the suppliers lookup; the picked supplier's id is kept for the next print.
#include "reports/screens/UrptFiltrado.h"

#include <QLineEdit>
#include <QVariantMap>
#include <optional>

class TrptFiltroFornecedor : public TrptFiltrado
{
  Q_OBJECT
public:
  TrptFiltroFornecedor(QWidget *pai, const QSqlDatabase &conexao, const QString &textoInicial);

  QLineEdit *edtFornecedor;
  QPushButton *btnFornecedor;
  qint64 IdFornecedor() const { return fIdFornecedor; }

  virtual void btnFornecedorClick() = 0;

protected:
  // "Lista auxiliar de Fornecedore" over sql; the chosen row's "ID" and "Fornecedor", or nothing.
  std::optional<QVariantMap> EscolherFornecedor(const QString &sql);
  qint64 fIdFornecedor = 0;
};
