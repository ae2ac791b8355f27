#pragma once
// The pick lists of the product and group registers, through the stock chooser (the lookup list
// on screen, a scripted chooser in tests). The line at linhaFiltro holds the '%%' literals where the
// operator's search goes; each becomes a bound value.
#include "stock/Estoque.h"

#include <optional>

namespace uListasProduto {

std::optional<QVariantMap> Escolher(QObject *dono, const QSqlDatabase &conexao, const QString &titulo,
                                    const QStringList &linhas, int linhaFiltro, const QVariantMap &parametros = {});

// Revenue natures of a PIS or COFINS code.
std::optional<QVariantMap> EscolherNaturezaReceita(QObject *dono, const QSqlDatabase &conexao, const QString &cst);

// Exit CFOPs (first digit 5); with NFC-e on, only those of its operation nature.
std::optional<QVariantMap> EscolherCfopSaida(QObject *dono, const QSqlDatabase &conexao);

} // namespace uListasProduto
