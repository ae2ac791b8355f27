#pragma once
// Amounts of the movements: their bound and read forms.
#include "core/Calculo.h"

#include <QVariant>

namespace movimentos {

inline QVariant ValorSql(Currency valor) { return MoedaSql(valor); }
inline Currency LerValorSql(const QVariant &valor) { return LerMoedaSql(valor); }

} // namespace movimentos

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace movimentos {

// Runs the statement with the values bound in order. A session found gone runs the program's
// recovery and raises EConexaoPerdida; any other failure raises EDatabaseError.
QSqlQuery ExecutarSql(const QSqlDatabase &conexao, const QString &sql, const QVariantList &valores = {});
// A text bound as a value, never as NULL.
QVariant TextoSql(const QString &texto);
// A setting read as a Boolean ("True"/"False" or a number), the default when it is neither.
bool ConfigBooleana(const QString &grupo, const QString &chave, bool padrao, const QSqlDatabase &conexao);

} // namespace movimentos
