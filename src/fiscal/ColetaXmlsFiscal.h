#pragma once
// The period's XML month folders for the accountant's archives: the configured NF-e emitter's and,
// when SAT is in use, the SAT equipment's. Registered with the accountant's delivery when the
// program loads; empty when there is no emitter or equipment, or it answers an error.
#include <QDate>
#include <QSqlDatabase>
#include <QStringList>

namespace coletaxmls {

QStringList XmlsNFePeriodo(const QDate &inicio, const QDate &fim, const QSqlDatabase &conexao);
QStringList XmlsCFePeriodo(const QDate &inicio, const QDate &fim, const QSqlDatabase &conexao);

} // namespace coletaxmls
