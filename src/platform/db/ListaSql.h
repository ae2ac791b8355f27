#pragma once
// Lists of values in a statement: markers in its text, the values bound. The one way a list of
// ids, or of any values, goes into an IN (...) or a row of VALUES.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QVariantList>

// "?, ?, ?": the markers of n values, bound in order.
inline QString Marcadores(qsizetype n) { return QStringList(n, QStringLiteral("?")).join(QStringLiteral(", ")); }

// "(?, ?, ?)" for an IN list of the values of lista, which are appended to valores in order, to be
// bound with the statement's other values.
template <typename T>
QString EmLista(const QList<T> &lista, QVariantList &valores)
{
  for (const T &v : lista)
    valores << QVariant::fromValue(v);
  return u'(' + Marcadores(lista.size()) + u')';
}

// "(:prefixo0, :prefixo1, ...)" for an IN list of a dataset's or a map's named values: the values of
// lista go into valores under those names.
template <typename T>
QString EmLista(const QString &prefixo, const QList<T> &lista, QVariantMap &valores)
{
  QStringList nomes;
  for (qsizetype i = 0; i < lista.size(); ++i) {
    const QString nome = prefixo + QString::number(i);
    nomes << u':' + nome;
    valores.insert(nome, QVariant::fromValue(lista.at(i)));
  }
  return u'(' + nomes.join(QStringLiteral(", ")) + u')';
}
