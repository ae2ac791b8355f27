#pragma once
// The quantity of each product on hand at a date, as the fiscal books count it: effective movement
// items whose CFOP moves stock, entries added and exits taken away, less what compositions used.
#include <QDate>
#include <QString>
#include <QVariantList>

namespace efd {

// A select of (idProduto, saldo) for the products with more than zero on hand; its values come
// from ValoresSaldoNaData.
QString SqlSaldoNaData();
QVariantList ValoresSaldoNaData(const QDate &data);

} // namespace efd
