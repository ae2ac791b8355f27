#pragma once
// The promotions in force now: loaded once per lookup round, then asked per product.
#include "core/Currency.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <cstdint>

namespace UPromocao {

// One product of a promotion valid now (not the product register's class).
struct TProduto
{
  int64_t IdProduto = 0;
  Currency ValVenda;
  QString Domingo, Segunda, Terca, Quarta, Quinta, Sexta, Sabado;
};

class TPromocao
{
public:
  // Replaces the entries with those valid now: the server's date inside the promotion's dates,
  // the workstation's time of day inside its hours (both inclusive; a window across midnight
  // never applies). Entries keep the promotions' id order, so the oldest promotion wins a tie.
  void GetPromocao(const QSqlDatabase &conexao);
  // True when an entry of the product has today's weekday flag "S"; ValorVenda then holds its price.
  bool VerificarPromocao(int64_t idProduto);

  const QList<TProduto> &Produtos() const { return fProdutos; }
  Currency ValorVenda() const { return fValorVenda; }

private:
  QList<TProduto> fProdutos;
  Currency fValorVenda;
};

} // namespace UPromocao
