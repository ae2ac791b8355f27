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

// The lists of the product record form; the row chosen, its columns by their captions.
// The registers: the code, the description ("Descrição") and, for the groups, their kind ("Tipo").
enum class TListaCadastro
{
  Grupo,
  Cnae,
  Cps,
  Anp,
  Marca,
  Similar
};
std::optional<QVariantMap> EscolherCadastro(QObject *dono, const QSqlDatabase &conexao, TListaCadastro lista);
// NCMs in force.
std::optional<QVariantMap> EscolherNcm(QObject *dono, const QSqlDatabase &conexao);
// The CESTs of the NCM or of one of its prefixes.
std::optional<QVariantMap> EscolherCest(QObject *dono, const QSqlDatabase &conexao, const QString &ncm);
// Active grade products, whose grades a product may copy.
std::optional<QVariantMap> EscolherProdutoComGrade(QObject *dono, const QSqlDatabase &conexao);
// The product's other sizes and "Não definido", whose composition the size shown may copy.
std::optional<QVariantMap> EscolherTamanhoComposicao(QObject *dono, const QSqlDatabase &conexao, qint64 idProduto,
                                                     int idTamanhoAtual);

} // namespace uListasProduto
