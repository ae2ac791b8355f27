#include "sped/BlocoH.h"

#include "core/Datas.h"
#include "sped/SaldoEstoque.h"

namespace efd {

TBlocoH &TBlocoH::GetStrings()
{
  Reiniciar();
  Progresso(QStringLiteral("H001"));
  const bool inventario = fDataFim.isValid() && fDataFim > DataZero();
  append(inventario ? QStringLiteral("|H001|0|") : QStringLiteral("|H001|1|"));
  if (inventario) {
    Progresso(QStringLiteral("H005"));
    // DT_INV is the day of the inventory itself, the one the quantities are taken at.
    const QDate dtInv = fDataFim;
    QSqlQuery q = Consultar(QStringLiteral("SELECT s.idProduto, s.saldo, p.un, p.valCompra, "
                                           "ROUND(s.saldo * COALESCE(p.valCompra, 0), 2) AS valor FROM (") +
                                SqlSaldoNaData() +
                                QStringLiteral(") s JOIN produtos p ON p.idProduto = s.idProduto ORDER BY s.idProduto"),
                            ValoresSaldoNaData(fDataFim));
    const TColunas c(q);
    QStringList itens;
    Currency total;
    while (q.next()) {
      const Currency valor = c.Moeda("valor");
      total += valor;
      itens << QStringLiteral("|H010|") + GetStrEFD(c.Texto("idProduto")) + GetStrEFD(c.Texto("un")) +
                   GetStrEFD(c.Moeda("saldo"), 3) + GetStrEFD(c.Moeda("valCompra"), 6) + GetStrEFD(valor, 2) +
                   QStringLiteral("0|||0|") + GetStrEFD(valor, 2);
    }
    append(QStringLiteral("|H005|") + GetStrEFD(dtInv, kFormatoData) + GetStrEFD(total, 2) + QStringLiteral("01|"));
    append(itens);
  }
  Progresso(QStringLiteral("H990"));
  FecharBloco(QStringLiteral("H990"), 2);
  return *this;
}

} // namespace efd
