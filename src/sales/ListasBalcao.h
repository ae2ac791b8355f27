#pragma once
// The counter sale's lookup lists besides the customers': the grids of a product and the cities of
// the shop's state, as statements the shared lookup list shows, and what a chosen city changes.
#include "qmc/ClienteVendaQmc.h"

#include <QVariantMap>
#include <cstdint>
#include <optional>
#include <utility>

namespace vendas {

class TVenda;
struct TCamposCliente;

// "Lista auxiliar Grades": ID and Nome of the product's grids, by name.
vendaqmc::TConsultaLista ListaGradesBalcao(int64_t idProduto);
// The grid id and name of a row of that list.
std::pair<int64_t, QString> GradeEscolhida(const QVariantMap &linha);

// "Lista auxiliar de Cidades": the cities of the state, by name, the code and state columns hidden.
vendaqmc::TConsultaLista ListaCidadesBalcao(const QString &uf);
// The chosen city becomes the sale's customer's (code, state and name) and shows in the fields.
void TomarCidade(TVenda &venda, TCamposCliente &campos, const QVariantMap &linha);

} // namespace vendas
