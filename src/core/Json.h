#pragma once
// Records filled from JSON texts by the property reflection of Qt (QObject or Q_GADGET classes).
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <memory>
#include <type_traits>
#include <vector>

// Fills the properties of a record from the members of a JSON object. A member fills the
// property of the same name, or of that name with an "f" in front, compared ignoring case;
// unknown members are ignored and null leaves the property as it is. Date and time properties
// take only numbers (day numbers since 30/12/1899), a Currency takes a number, a property of a
// Q_GADGET type takes a nested object, a list property (QList<T>) an array whose elements are
// converted by the same rules; the rest converts through QVariant.
void PreencherDeJson(void *registro, const QMetaObject &meta, bool gadget, const QJsonObject &json);

namespace vz::detail {
template <class T>
void Preencher(T &registro, const QJsonObject &json)
{
  if constexpr (std::is_base_of_v<QObject, T>)
    PreencherDeJson(static_cast<QObject *>(&registro), T::staticMetaObject, false, json);
  else
    PreencherDeJson(&registro, T::staticMetaObject, true, json);
}
} // namespace vz::detail

[[noreturn]] void JsonNaoEhObjeto(const QString &json);

// A new record filled from a JSON object; any other text raises EConvertError.
template <class T>
std::unique_ptr<T> JsonToObject(const QString &json)
{
  const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
  if (!doc.isObject())
    JsonNaoEhObjeto(json);
  auto registro = std::make_unique<T>();
  vz::detail::Preencher(*registro, doc.object());
  return registro;
}

// One new record per element of a JSON array, in order; an empty list when the text is not an array.
template <class T>
std::vector<std::unique_ptr<T>> JsonToObjectList(const QString &json)
{
  std::vector<std::unique_ptr<T>> lista;
  const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
  if (!doc.isArray())
    return lista;
  for (const QJsonValue &elemento : doc.array()) {
    auto registro = std::make_unique<T>();
    vz::detail::Preencher(*registro, elemento.toObject());
    lista.push_back(std::move(registro));
  }
  return lista;
}
