#pragma once
// Error lines of the accounting export that carry a link to the register row and field to correct:
// "PAR: http:pessoas/cep?12_" padded to 45 characters, then the message. The screen side opens the
// linked screen (books/screens/AbrirCorrecao.h).
#include "core/Exceptions.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace fortes {

// Screens a link can name, in this order.
enum class TTelas { configuracoes, conhecimentoTransportes, pessoas, produtos, movimentacao, movimentacaoItens, sevicos, servicosItens };
// Fields a link can name, in this order.
enum class TCampos {
  lucro, valorTotal, cep, cidade, cpfCnpj, ie, uf, cest, cstCOFINS, cstCOFINSEnt, cstPIS, cstPISEnt, idgrupoProduto,
  ncm, pRedICMS, un, serie, numNF, numFabricacao, origem, cstICMS
};

// The names of an enumeration's values in ordinal order, as the links write them.
template <typename E> const QStringList &NomesEnum();
template <> const QStringList &NomesEnum<TTelas>();
template <> const QStringList &NomesEnum<TCampos>();

// Conversions between the names in a link and the values, through the tables above.
template <typename E> class TConvert
{
public:
  static void PopulateListEnum(QStringList &lista)
  {
    for (const QString &n : NomesEnum<E>())
      lista << n.trimmed();
  }
  // "[0] first", "[1] second"...; the caller owns the list.
  static QStringList GetList(const QStringList &textos)
  {
    QStringList r;
    for (qsizetype i = 0; i < textos.size(); ++i)
      r << u'[' + QString::number(i) + QStringLiteral("] ") + textos[i];
    return r;
  }
  static E StrConvertEnum(const QString &nome)
  {
    const qsizetype i = NomesEnum<E>().indexOf(nome);
    if (i < 0)
      throw EConvertError(ErroParametro(nome));
    return static_cast<E>(i);
  }
  // Any ordinal outside the enumeration raises, not only -1.
  static E IntConvertEnum(int ordinal)
  {
    if (ordinal < 0 || ordinal >= NomesEnum<E>().size())
      throw EConvertError(ErroParametro(QString::number(ordinal)));
    return static_cast<E>(ordinal);
  }
  static QString EnumConvertStr(E valor)
  {
    const int i = static_cast<int>(valor);
    if (i < 0 || i >= NomesEnum<E>().size())
      throw EConvertError(QStringLiteral("O Parâmetro passado não corresponde a \r\num inteiro Ou a um Tipo Enumerado"));
    return NomesEnum<E>()[i];
  }

private:
  static QString ErroParametro(const QString &valor)
  {
    return QStringLiteral("O Parâmetro \"") + valor + QStringLiteral("\" passado não \r\n corresponde a um Tipo Enumerado");
  }
};

// The parts of a link found in a line of the run log.
struct TLinkCorrecao
{
  QString Tela;
  QString Campo;
  QString Id;
  QString Item;
};

class TCorrecao
{
public:
  // registro + ": http:" + screen + "/" + field + "?" + id + "_" + item, padded with spaces to 45
  // characters when shorter, then msg.
  static QString GetMsg(const QString &registro, const QString &msg, TTelas tela, TCampos campo, const QString &id,
                        const QString &item);
  // The text after the first "http:": screen up to "/", field up to "?", id up to "_", item up to
  // the next space. None when the line holds no complete link.
  static std::optional<TLinkCorrecao> LerLink(const QString &aLink);
};

} // namespace fortes
