#pragma once
// The lookup lists of the product and stock report screens: the operator's pick as "[id] text", or
// nothing when the list was left without one.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

class QWidget;
class TRadioGroupEx;

namespace uEscolhaLista {

struct TEscolha
{
  QString Id;
  QString Texto;
  QString Rotulo() const { return u'[' + Id + QStringLiteral("] ") + Texto; }
};

// The list over the statement (with its "%%" search marks and bound values), titled; the id and
// text of the chosen row.
std::optional<TEscolha> Escolher(QWidget *dono, const QSqlDatabase &conexao, const QString &titulo, const QStringList &sql,
                                 const QString &campoId, const QString &campoTexto, const QVariantMap &valores = {});

// The active products with their group and stock, as the stock screens pick them; with a first row
// "TODOS" of id 0 when asked.
std::optional<TEscolha> ProdutoEstoque(QWidget *dono, const QSqlDatabase &conexao, bool linhaTodos);

// "A", "I" or empty of a status group whose items are active, inactive and all, in that order.
QString StatusEscolhido(const TRadioGroupEx *rg);

} // namespace uEscolhaLista
