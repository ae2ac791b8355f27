#pragma once
// The grouping of issued consumer coupons (paper, SAT and NFC-e) of a period into one NF-e being
// assembled: one item per product and price, the coupons as its referenced documents, and the
// coupons flagged so that none is grouped twice.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace englobamento {

// The selection is a text of tokens " <id>,": the token marks whole ids, so 12 never matches 112.
QString Token(qint64 id);
bool Selecionado(const QString &selecao, qint64 id);
QString Incluir(const QString &selecao, qint64 id);
QString Remover(const QString &selecao, qint64 id);
QList<qint64> Ids(const QString &selecao);

// The 4.00 layout's limits on one note.
inline constexpr int kMaxCupons = 999;
inline constexpr int kMaxItens = 990;

struct TPedido
{
  QList<qint64> cupons;
  int idNatOp = 0;
  // 0: coupons without customer.
  qint64 idPessoa = 0;
  // The screen's period, named in the text about a product with several prices.
  QDate inicio;
  QDate fim;
  QDateTime agora;
};

// The coupon list's statement: issued exit coupons still free, of the period (:inicioCupons,
// :fimCupons), of customer :pessoaCupons (0: those without), with an item of product
// :produtoCupons when it is not 0.
QString SqlCupons();

// Writes the new movement, its items and references and flags the coupons, in the caller's unit of
// work; raises with the message to show (a coupon grouped meanwhile by another station included).
// Returns the new movement's id.
qint64 GerarNota(const QSqlDatabase &conexao, const TPedido &pedido);

} // namespace englobamento
