#include "core/Json.h"

#include "core/Currency.h"
#include "core/Datas.h"
#include "core/Exceptions.h"

#include <QMetaProperty>
#include <QSequentialIterable>
#include <QVariant>

namespace {

int Propriedade(const QMetaObject &meta, const QString &membro)
{
  for (int i = 0; i < meta.propertyCount(); ++i) {
    const QString nome = QString::fromLatin1(meta.property(i).name());
    if (nome.compare(membro, Qt::CaseInsensitive) == 0
        || nome.compare(QString(u'f' + membro), Qt::CaseInsensitive) == 0)
      return i;
  }
  return -1;
}

// The value for a property of that type; an invalid QVariant leaves the property untouched.
QVariant Valor(QMetaType tipo, const QJsonValue &valor)
{
  if (valor.isNull() || valor.isUndefined())
    return {};
  switch (tipo.id()) {
  case QMetaType::QDateTime:
    return valor.isDouble() ? QVariant(DiasParaDataHora(valor.toDouble())) : QVariant();
  case QMetaType::QDate:
    return valor.isDouble() ? QVariant(DiasParaDataHora(valor.toDouble()).date()) : QVariant();
  case QMetaType::QTime:
    return valor.isDouble() ? QVariant(DiasParaDataHora(valor.toDouble()).time()) : QVariant();
  default:
    break;
  }
  if (tipo == QMetaType::fromType<Currency>())
    return valor.isDouble() ? QVariant::fromValue(Currency::FromDouble(valor.toDouble())) : QVariant();
  if ((tipo.flags() & QMetaType::IsGadget) && tipo.metaObject()) {
    if (!valor.isObject())
      return {};
    QVariant aninhado(tipo);
    PreencherDeJson(aninhado.data(), *tipo.metaObject(), true, valor.toObject());
    return aninhado;
  }
  if (valor.isArray() && QMetaType::canView(tipo, QMetaType::fromType<QSequentialIterable>())) {
    QVariant lista(tipo);
    QSequentialIterable itens = lista.view<QSequentialIterable>();
    const QMetaType tipoItem = itens.metaContainer().valueMetaType();
    // An element that does not convert stays as a default one, so positions match the array's.
    for (const QJsonValue &elemento : valor.toArray()) {
      const QVariant v = Valor(tipoItem, elemento);
      itens.addValue(v.isValid() ? v : QVariant(tipoItem));
    }
    return lista;
  }
  QVariant v = valor.toVariant();
  return v.convert(tipo) ? v : QVariant();
}

} // namespace

void PreencherDeJson(void *registro, const QMetaObject &meta, bool gadget, const QJsonObject &json)
{
  for (auto it = json.begin(); it != json.end(); ++it) {
    const int indice = Propriedade(meta, it.key());
    if (indice < 0)
      continue;
    const QMetaProperty prop = meta.property(indice);
    const QVariant v = Valor(prop.metaType(), it.value());
    if (!v.isValid())
      continue;
    if (gadget)
      prop.writeOnGadget(registro, v);
    else
      prop.write(static_cast<QObject *>(registro), v);
  }
}

void JsonNaoEhObjeto(const QString &json)
{
  throw EConvertError(QStringLiteral("O texto não é um objeto JSON: %1").arg(json.left(100)));
}
