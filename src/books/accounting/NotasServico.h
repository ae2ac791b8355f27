#pragma once
// Records ESI and DSS of the accounting export: the service notes of the period received (ESI, each
// followed by its IES item lines) and provided (DSS, each followed by its ITS item lines).
#include "books/accounting/GeradorPeriodo.h"

#include <QHash>
#include <QList>
#include <QSqlRecord>

namespace fortes {

// The period's services of one direction, and their items read once and indexed by service.
class TNotasServico : public TGeradorPeriodo
{
public:
  TNotasServico(const QString &codigo, const QString &codigoItem, const QSqlDatabase &conexao)
      : TGeradorPeriodo(codigo, conexao), fCodigoItem(codigoItem)
  {
  }


protected:
  void Executar() override;
  virtual QString ModoServ() const = 0;
  // The item select, ending with the service's direction and period filter.
  virtual QString SqlItens() const = 0;
  virtual QString LinhaServico(const QSqlRecord &s) const = 0;
  virtual QString LinhaItem(const QSqlRecord &i) const = 0;

private:
  QString fCodigoItem;
  QHash<qint64, QList<QSqlRecord>> fItens;
};

class TESI : public TNotasServico
{
public:
  explicit TESI(const QSqlDatabase &conexao) : TNotasServico(QStringLiteral("ESI"), QStringLiteral("IES"), conexao) {}

protected:
  QString ModoServ() const override { return QStringLiteral("E"); }
  QString SqlItens() const override;
  QString LinhaServico(const QSqlRecord &s) const override;
  QString LinhaItem(const QSqlRecord &i) const override;
};

class TDSS : public TNotasServico
{
public:
  explicit TDSS(const QSqlDatabase &conexao) : TNotasServico(QStringLiteral("DSS"), QStringLiteral("ITS"), conexao) {}

  // Item field 1: the value with two decimals and its separator removed, 1234.50 giving "123450".
  static QString ValorSemSeparador(Currency valor);

protected:
  QString ModoServ() const override { return QStringLiteral("S"); }
  QString SqlItens() const override;
  QString LinhaServico(const QSqlRecord &s) const override;
  QString LinhaItem(const QSqlRecord &i) const override;
};

} // namespace fortes
