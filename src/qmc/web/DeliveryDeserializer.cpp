/*
 * Turns the delivery service's JSON texts into orders, events and a token, and writes event ids
 * back as a JSON list. Each reader parses the text, lets Preencher fill an object's own members,
 * and then walks the nested lists by hand, because every entry needs an object of its own.
 */
#include "qmc/web/DeliveryDeserializer.h"

#include "core/Exceptions.h"
#include "core/Json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The member of that name compared ignoring case, as the scalar members are matched.
QJsonValue MembroDeliveryJson(const QJsonObject &json, const QString &nome)
{
  // The first key that matches wins. Without a match the result is a null value, whose toArray and
  // toObject are empty, so callers treat an absent list as one with no entries.
  for (auto it = json.begin(); it != json.end(); ++it)
    if (it.key().compare(nome, Qt::CaseInsensitive) == 0)
      return it.value();
  return {};
}

TItem ItemDeliveryJson(const QJsonObject &json)
{
  TItem item;
  vz::detail::Preencher(item, json);
  // Calls itself for each sub-item, so nesting of any depth is kept; an item without sub-items
  // ends the recursion.
  for (const QJsonValue &sub : MembroDeliveryJson(json, QStringLiteral("SubItems")).toArray())
    item.fSubItems.append(ItemDeliveryJson(sub.toObject()));
  return item;
}

QJsonDocument DocumentoDeliveryJson(const QString &json)
{
  QJsonParseError erro;
  const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &erro);
  // Only the first 100 characters of the text go into the message, which keeps it short for large
  // replies.
  if (erro.error != QJsonParseError::NoError)
    throw EConvertError(QStringLiteral("Texto JSON inválido: %1 (%2)").arg(erro.errorString(), json.left(100)));
  return doc;
}

// JSON string escapes for the two characters that would end or break the quoted id.
QString TextoJsonDelivery(const QString &texto)
{
  QString r = texto;
  // Backslashes go first: a"b becomes a\"b, while the reverse order would double the backslash
  // just added and leave the quote unescaped.
  r.replace(u'\\', QStringLiteral("\\\\"));
  r.replace(u'"', QStringLiteral("\\\""));
  return r;
}

} // namespace

// Ids A1 and B2 give [{"id" : "A1"}, {"id" : "B2"}]; an empty list gives [].
QString TListEvents::ToListId() const
{
  QStringList objetos;
  for (const TEvents &e : *this)
    objetos << QStringLiteral("{\"id\" : \"") + TextoJsonDelivery(e.fId) + QStringLiteral("\"}");
  return u'[' + objetos.join(QStringLiteral(", ")) + u']';
}

namespace deliveryjson {

TOrder LerPedido(const QString &json)
{
  const QJsonDocument doc = DocumentoDeliveryJson(json);
  if (!doc.isObject())
    JsonNaoEhObjeto(json);
  const QJsonObject o = doc.object();
  TOrder pedido;
  vz::detail::Preencher(pedido, o);
  for (const QJsonValue &p : MembroDeliveryJson(o, QStringLiteral("Payments")).toArray()) {
    TPayment pagamento;
    vz::detail::Preencher(pagamento, p.toObject());
    pedido.fPayments.append(pagamento);
  }
  for (const QJsonValue &i : MembroDeliveryJson(o, QStringLiteral("Items")).toArray())
    pedido.fItems.append(ItemDeliveryJson(i.toObject()));
  // The phones sit one level down, inside the merchant object; an entry that is not a string is
  // added as an empty text.
  const QJsonObject loja = MembroDeliveryJson(o, QStringLiteral("Merchant")).toObject();
  for (const QJsonValue &f : MembroDeliveryJson(loja, QStringLiteral("Phones")).toArray())
    pedido.fMerchant.fPhones << f.toString();
  return pedido;
}

TListEvents LerEventos(const QString &json)
{
  const QJsonDocument doc = DocumentoDeliveryJson(json);
  if (!doc.isArray())
    throw EConvertError(QStringLiteral("O texto não é uma lista JSON: %1").arg(json.left(100)));
  TListEvents lista;
  for (const QJsonValue &v : doc.array()) {
    TEvents e;
    vz::detail::Preencher(e, v.toObject());
    lista.push_back(e);
  }
  return lista;
}

TAccessToken LerToken(const QString &json)
{
  return *JsonToObject<TAccessToken>(json);
}

} // namespace deliveryjson
