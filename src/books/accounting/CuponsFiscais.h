#pragma once
// The CF-e coupons of the accounting export: per coupon of the period one CPE line, then its items
// PCE, its tax summary groups CFI and its payments FPC.
#include "books/accounting/DtoCupom.h"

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

  // Every coupon of every run into the generator's own list, in file order (a run into a file
  // keeps none).
  const std::vector<std::unique_ptr<TCpeDto>> &LstCpe() const { return fLstCpe; }

protected:
  void Executar() override;

private:
  // The coupons of one page with their lines.
  void GerarCupons(QSqlQuery &q);
  // The item and payment rows of a page of coupons, read along with the coupons.
  void PrepararItens(const TPaginaFortes &pagina, const QString &origem);
  void GerarPCE(TCpeDto &cpe);
  void GerarCFI(TCpeDto &cpe);
  void GerarFPC(TCpeDto &cpe);
  QVariantList ValoresFiltro() const { return {DtInicio, DtFim}; }

  std::vector<std::unique_ptr<TCpeDto>> fLstCpe;
  std::unique_ptr<TLinhasFortes> fPCE;
  std::unique_ptr<TLinhasFortes> fFPC;
};

} // namespace fortes
