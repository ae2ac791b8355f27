/*
 * Moves a sale header between memory and table `vendas`. One unfilled record serves as the list of
 * columns: the select lists and the reader both walk its fields, so they follow the declaration
 * without a second list of names. The reader looks up the select's column places once and then
 * fills any number of rows. For writing, fields pass through a conversion to bindable values and
 * are gathered in a statement builder, whose names and values stay parallel so that each "?" meets
 * its own value.
 */
#include "data/dto/Vendas.h"

#include "core/Calculo.h"

#include <QSqlRecord>

QString CodigoTipoVenda(TTipoVenda aTipo)
{
  switch (aTipo) {
  case TTipoVenda::Normal:
    return QStringLiteral("NOR");
  case TTipoVenda::ABS:
    return QStringLiteral("ABS");
  case TTipoVenda::ESP:
    return QStringLiteral("ESP");
  case TTipoVenda::PET:
    return QStringLiteral("PET");
  case TTipoVenda::LOT:
    return QStringLiteral("LOT");
  }
  // Reached only by a number cast to the enum that matches no enumerator; the result is then a
  // null string.
  return {};
}

QString TVendasDto::GetTableName() const { return QStringLiteral("vendas"); }

namespace linhaVenda {

namespace {

// The fields that are columns of the table.
bool EhColuna(const TBaseField &aCampo)
{
  // Foreign and calculated fields fail this test, so the seller's name, which comes from a join,
  // stays out of the select lists.
  return aCampo.KeyField() == TKeyField::AutoInc || aCampo.KeyField() == TKeyField::PrimaryKey ||
         aCampo.KeyField() == TKeyField::Normal;
}

QString Lista(const QStringList &aItens, const QString &aSeparador)
{
  return QStringLiteral("  ") + aItens.join(aSeparador);
}

} // namespace

const TVendasDto &Colunas()
{
  static const TVendasDto declaracao;
  return declaracao;
}

const std::shared_ptr<const TVendasDto> &Vazia()
{
  static const std::shared_ptr<const TVendasDto> vazia = [] {
    // Built as a mutable record because the fields must be set to null first; it is handed out as
    // const since all holders share the one object.
    auto v = std::make_shared<TVendasDto>();
    for (TBaseField *f : v->Fields())
      f->SetIsNull();
    return std::shared_ptr<const TVendasDto>(std::move(v));
  }();
  return vazia;
}

QString ColunasSelect(const QString &aAlias)
{
  QStringList c;
  for (const TBaseField *f : Colunas().Fields())
    if (EhColuna(*f))
      c << aAlias + u'.' + f->FieldName() + QStringLiteral(" AS ") + f->FieldName();
  return c.join(QStringLiteral(", "));
}

QString NulosSelect()
{
  QStringList c;
  for (const TBaseField *f : Colunas().Fields())
    if (EhColuna(*f))
      c << QStringLiteral("NULL AS ") + f->FieldName();
  return c.join(QStringLiteral(", "));
}

TLeitor::TLeitor(const QSqlQuery &aConsulta) : fConsulta(aConsulta)
{
  const QSqlRecord campos = aConsulta.record();
  // Foreign fields are looked up too, so the seller's name is read when the select brings it.
  // Calculated fields get -1 even if a column has their name.
  for (const TBaseField *f : Colunas().Fields())
    fPosicoes << (f->KeyField() == TKeyField::Calculated ? -1 : campos.indexOf(f->FieldName()));
}

void TLeitor::Ler(TVendasDto &aVenda) const
{
  const QList<TBaseField *> &campos = aVenda.Fields();
  for (qsizetype n = 0; n < campos.size(); ++n) {
    // Place n belongs to field n of the declaration, which holds because records of this class
    // register their fields in the same order.
    const int i = fPosicoes.value(n, -1);
    if (i < 0 || fConsulta.isNull(i))
      campos[n]->SetIsNull();
    else
      LerValorColuna(*campos[n], fConsulta.value(i));
  }
}

QVariant ValorSql(const TBaseField &aCampo)
{
  const QVariant v = aCampo.GetValue();
  switch (aCampo.FieldType()) {
  case TFieldType::String:
    if (aCampo.IsNull())
      return QVariant(QMetaType(QMetaType::QString));
    // Qt binds a null QString as SQL NULL, so a field that is not null must send a non-null empty
    // text instead.
    return v.toString().isNull() ? QStringLiteral("") : v.toString();
  case TFieldType::Boolean:
    if (aCampo.IsNull())
      return QVariant(QMetaType(QMetaType::QString));
    // Flags are written as the letters S and N, which is why their NULL above is typed as text.
    return v.toBool() ? QStringLiteral("S") : QStringLiteral("N");
  case TFieldType::Enum:
  case TFieldType::Integer:
    return aCampo.IsNull() ? QVariant(QMetaType(QMetaType::Int)) : QVariant(v.toInt());
  case TFieldType::Int64:
    return aCampo.IsNull() ? QVariant(QMetaType(QMetaType::LongLong)) : QVariant(v.toLongLong());
  case TFieldType::Currency:
    // Amounts travel as text, so their NULL is a text NULL too.
    return aCampo.IsNull() ? QVariant(QMetaType(QMetaType::QString)) : MoedaSql(v.value<Currency>());
  case TFieldType::Date:
    return aCampo.IsNull() ? QVariant(QMetaType(QMetaType::QDate)) : v;
  case TFieldType::Time:
    return aCampo.IsNull() ? QVariant(QMetaType(QMetaType::QTime)) : v;
  case TFieldType::DateTime:
    return aCampo.IsNull() ? QVariant(QMetaType(QMetaType::QDateTime)) : v;
  case TFieldType::Unknown:
    break;
  }
  return {};
}

TGravacao &TGravacao::Col(const TBaseField &aColuna, const QVariant &aValor)
{
  // Name and value are appended together; the call order becomes the order of the placeholders.
  fNomes << aColuna.FieldName();
  fValores << aValor;
  return *this;
}

QString TGravacao::SqlInserir() const
{
  return QStringLiteral("INSERT INTO vendas (\n") + Lista(fNomes, QStringLiteral(",\n  ")) +
         QStringLiteral("\n) VALUES (") + QStringList(fNomes.size(), QStringLiteral("?")).join(QStringLiteral(", ")) +
         u')';
}

// The separator closes every column but the last, and the literal after the list closes that one:
// a and b give "a = ?, b = ?". At least one column must have been added, and the caller binds
// idVenda last.
QString TGravacao::SqlAtualizar() const
{
  return QStringLiteral("UPDATE vendas\nSET\n") + Lista(fNomes, QStringLiteral(" = ?,\n  ")) +
         QStringLiteral(" = ?\nWHERE\n  idVenda = ?");
}

} // namespace linhaVenda
