#pragma once
// The CF-e coupons of the accounting export: per coupon of the period one CPE line, then its items
// PCE, its tax summary groups CFI and its payments FPC.
#include "books/accounting/DtoCupom.h"

#include <QHash>
#include <QList>
#include <QSqlRecord>

namespace fortes {

class TCPE : public TGeradorFortes
{
public:
  explicit TCPE(const QSqlDatabase &conexao) : TGeradorFortes(QStringLiteral("CPE"), conexao) {}

  bool EhSimples = false;
  QString UFEmpresa;
  QDate DtInicio;
  QDate DtFim;
  QString Estabelecimento;
  void DefinirParametros(const TParametrosFortes &p) override;

  // Every coupon of every run, in file order.
  const std::vector<std::unique_ptr<TCpeDto>> &LstCpe() const { return fLstCpe; }

protected:
  void Executar() override;

private:
  // The item and payment rows of the whole period, read once and indexed by coupon.
  void PrepararItens();
  void GerarPCE(TCpeDto &cpe);
  void GerarCFI(TCpeDto &cpe);
  void GerarFPC(TCpeDto &cpe);
  QVariantList ValoresFiltro() const { return {DtInicio, DtFim}; }

  std::vector<std::unique_ptr<TCpeDto>> fLstCpe;
  QHash<qint64, QList<QSqlRecord>> fPCE;
  QHash<qint64, QList<QSqlRecord>> fFPC;
};

} // namespace fortes
