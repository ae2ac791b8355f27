#pragma once
// The brand lookup of the stock reports: "Lista auxiliar de Marcas"; the picked brand's code and
// its "[code] description" text, or nothing when the operator gives up.
#include "foundation/screens/UlstAuxiliar.h"

#include <QPair>
#include <optional>

namespace uEscolhaMarca {

inline std::optional<QPair<int, QString>> Escolher(QWidget *dono)
{
  TlstAuxiliar lista(dono);
  lista.setWindowTitle(QStringLiteral("Lista auxiliar de Marcas"));
  lista.zrqAuxiliar->SetSQLLines({QStringLiteral("SELECT idMarca AS `Id. Marca`, descricao AS `Descrição`"), QStringLiteral("FROM marcas"),
                                  QStringLiteral("WHERE (idMarca LIKE '%%' OR descricao LIKE '%%')"),
                                  QStringLiteral("ORDER BY descricao")});
  lista.Open();
  if (lista.exec() != QDialog::Accepted || !lista.zrqAuxiliar->Active() || lista.zrqAuxiliar->IsEmpty())
    return std::nullopt;
  const int id = int(lista.zrqAuxiliar->FieldByName(QStringLiteral("Id. Marca")).AsInteger());
  return QPair<int, QString>(id, u'[' + QString::number(id) + QStringLiteral("] ") +
                                     lista.zrqAuxiliar->FieldByName(QStringLiteral("Descrição")).AsString());
}

} // namespace uEscolhaMarca
