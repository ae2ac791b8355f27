#pragma once
// Statements of the order records and the order data service: bound values, amounts read as exact
// decimal text, a lost session handed to the program's recovery, and the read guard that ends a
// load's read unless a unit of work is open.
#include "core/Currency.h"
#include "platform/db/ListaSql.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace qmc {

// Runs the statement with its "?" values bound in order; a failure raises EDatabaseError with the
// server's text, or EConexaoPerdida after the recovery when the session is gone.
QSqlQuery Consultar(const QSqlDatabase &conexao, const QString &sql, const QVariantList &valores = {});

// Column values: NULL gives 0, the empty text or day 0.
Currency Moeda(const QVariant &v);
QDateTime DataHora(const QVariant &v);
// A date column and a time column as one moment.
QDateTime DataEHora(const QVariant &data, const QVariant &hora);

// Settings of table `configuracoes` as GetConfig reads them (the stored text, or the default when
// there is no row or the value is NULL), several in one statement that, like every statement here,
// hands a lost session to the recovery.
struct TConfigPedida
{
  QString grupo;
  QString chave;
  QVariant padrao;
};
QList<QVariant> LerConfiguracoes(const QSqlDatabase &conexao, const QList<TConfigPedida> &pedidas);

// A load that ends its read with a rollback when no unit of work is open on the connection and no
// outer load is running; inside an open unit it joins it and ends nothing.
class TLeitura
{
public:
  explicit TLeitura(const QSqlDatabase &conexao);
  ~TLeitura();
  TLeitura(const TLeitura &) = delete;
  TLeitura &operator=(const TLeitura &) = delete;

private:
  QSqlDatabase fConexao;
};

} // namespace qmc
