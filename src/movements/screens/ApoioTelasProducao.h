#pragma once
// What the production and processing screens share: a lookup list that gives back the chosen
// row, the stock-place combo and the "[id] name" text of a chosen record.
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <optional>

class QWidget;
class TComboBoxEx2;

namespace producao {

// The lookup list captioned titulo over sql (its "%%" take the typed text); the chosen row by
// column name, nothing when left.
std::optional<QVariantMap> EscolherNaLista(QWidget *pai, const QString &titulo, const QString &sql);

// The active places ordered by id as code items, the place of "InfoGeral" / "EstoquePadraoEnt"
// chosen (the first when that one is not listed).
void CarregarEstoques(TComboBoxEx2 *combo, const QSqlDatabase &conexao);

// "[id] name"; empty without an id.
QString TextoCodigo(qint64 id, const QString &nome);

} // namespace producao
