/*
 * Writes and reads back the link that ties a line of the error log to a register row and field.
 * GetMsg takes the screen and field names from the two tables here. LerLink cuts them out again as
 * plain text, without checking them against the tables.
 */
#include "books/accounting/Correcao.h"

using namespace Qt::StringLiterals;

namespace fortes {

// Position is the value: the entries must stay in the order of TTelas, because TConvert casts
// between index and enumerator.
template <> const QStringList &NomesEnum<TTelas>()
{
  // The value sevicos is written "servicos" in links.
  static const QStringList n{u"configuracoes"_s, u"conhecimentoTransportes"_s, u"pessoas"_s,  u"produtos"_s,
                             u"movimentacao"_s,  u"movimentacaoItens"_s,       u"servicos"_s, u"servicosItens"_s};
  return n;
}

template <> const QStringList &NomesEnum<TCampos>()
{
  static const QStringList n{u"lucro"_s,  u"valorTotal"_s,     u"cep"_s,       u"cidade"_s,        u"cpfCnpj"_s,
                             u"ie"_s,     u"uf"_s,             u"cest"_s,      u"cstCOFINS"_s,     u"cstCOFINSEnt"_s,
                             u"cstPIS"_s, u"cstPISEnt"_s,      u"idgrupoProduto"_s, u"ncm"_s,      u"pRedICMS"_s,
                             u"un"_s,     u"serie"_s,          u"numNF"_s,     u"numFabricacao"_s, u"origem"_s,
                             u"cstICMS"_s};
  return n;
}

QString TCorrecao::GetMsg(const QString &registro, const QString &msg, TTelas tela, TCampos campo, const QString &id,
                          const QString &item)
{
  QString s = registro + u": http:"_s + TConvert<TTelas>::EnumConvertStr(tela) + u'/' +
              TConvert<TCampos>::EnumConvertStr(campo) + u'?' + id + u'_' + item;
  // "PAR: http:pessoas/cep?12_" has 25 characters and gets 20 spaces; the first of them is what
  // ends the item in LerLink.
  if (s.size() < 45)
    s = s.leftJustified(45, u' ');
  return s + msg;
}

std::optional<TLinkCorrecao> TCorrecao::LerLink(const QString &aLink)
{
  const qsizetype http = aLink.indexOf(u"http:"_s);
  if (http < 0)
    return std::nullopt;
  const QString resto = aLink.mid(http + 5);
  const qsizetype barra = resto.indexOf(u'/');
  const qsizetype interrogacao = resto.indexOf(u'?', barra + 1);
  const qsizetype sublinhado = resto.indexOf(u'_', interrogacao + 1);
  // A failed search gives -1 and lets the next one start at 0, so the three results mean something
  // only after this joint test.
  if (barra < 0 || interrogacao < 0 || sublinhado < 0)
    return std::nullopt;
  qsizetype espaco = resto.indexOf(u' ', sublinhado + 1);
  if (espaco < 0)
    espaco = resto.size();
  TLinkCorrecao l;
  l.Tela = resto.left(barra);
  l.Campo = resto.mid(barra + 1, interrogacao - barra - 1);
  l.Id = resto.mid(interrogacao + 1, sublinhado - interrogacao - 1);
  l.Item = resto.mid(sublinhado + 1, espaco - sublinhado - 1);
  return l;
}

} // namespace fortes
