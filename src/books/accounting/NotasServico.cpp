/*
 * Turns the services of a period into export lines, one per service followed by one per item. The
 * base class drives the flow: it selects the services, loads the items of the whole period with a
 * second query, groups them by service id and then walks the services by issue date. The derived
 * classes supply only the direction, the item select and the text of the two kinds of line. Both
 * queries append one filter and bind one list of values. Fields are positional, so a value that
 * does not apply still takes up an empty field.
 */
#include "books/accounting/NotasServico.h"

#include "core/Exceptions.h"
#include "data/EmpresaAtual.h"

using namespace Qt::StringLiterals;

namespace fortes {

namespace {

// Any select this is appended to must alias servicos as s. The placeholders stand for the
// direction, the first day and the last day, in the order of the list bound in Executar().
const QString kFiltroServicos = u"s.modoServ = ? AND s.dtEmissao BETWEEN ? AND ?"_s;

QString ValorServico(const QSqlRecord &r, const char *coluna, bool presente)
{
  return TBaseEFD::GetStrFortes(Moeda(r, coluna), 2, presente);
}

} // namespace

void TNotasServico::Executar()
{
  const QVariantList filtro{ModoServ(), DtInicio, DtFim};
  QSqlQuery q = Consultar(
      u"SELECT s.idServico, s.idPessoa, s.codcidade, s.modoServ, s.dtEmissao, s.dtPrestacao, s.especie, s.serie, "
      "s.chaveNFe, s.fContinuo, s.numero, s.cancelado, s.vTotal, s.codServio, s.vRecTribCofins, s.vRecTribPis, "
      "s.vRecTribCsl, s.vRecTribIrpj, s.vCofinsRetFonte, s.vPisRetFonte, s.vCslRetFonte, s.vIrpjRetFonte, "
      "s.vInssRetFonte, s.vIrrfRetFonte, s.AMIDF, s.obs, s.vSus FROM servicos s WHERE "_s +
          kFiltroServicos + u" ORDER BY s.dtEmissao, s.idServico"_s,
      filtro);
  MaximoItens(q.size());
  fItens.clear();
  // SqlItens() has to stop before its WHERE, because the filter and the ordering are added here.
  // Its first column must be si.idServico, since the loop below takes the index key from column 0.
  // Sorting by item id keeps each service's lines in item order.
  QSqlQuery itens = Consultar(SqlItens() + u" WHERE "_s + kFiltroServicos + u" ORDER BY si.idServico, si.idItem"_s, filtro);
  while (itens.next())
    fItens[itens.value(0).toLongLong()] << itens.record();

  while (q.next()) {
    const QSqlRecord s = q.record();
    Emitir(LinhaServico(s));
    // Only the item lines are guarded: if one fails, the service line already emitted stays, the
    // message is recorded under the item record's code and the loop goes on to the next service. A
    // service without items gets an empty list and so no item lines.
    try {
      for (const QSqlRecord &i : fItens.value(Inteiro(s, "idServico")))
        Emitir(LinhaItem(i));
    } catch (const std::exception &e) {
      Erros() << fCodigoItem + u": "_s + ExceptionMessage(e);
    }
    ItemConcluido();
  }
}

QString TESI::SqlItens() const
{
  return u"SELECT si.idServico, si.idItem, si.idProduto, si.valUn, si.qtde, si.vSubTotal, si.CodigoISS, si.AliquotaISS, "
         "si.cstPIS, si.bcPIS, si.pPIS, si.vPIS, si.cstCOFINS, si.bcCOFINS, si.pCOFINS, si.vCOFINS "
         "FROM servicos_itens si JOIN servicos s ON s.idServico = si.idServico"_s;
}

// The trailing numbers are field positions, so adding or dropping a field shifts all those after
// it. vTotal goes out twice, as fields 8 and 20, and especie as fields 5 and 16.
QString TESI::LinhaServico(const QSqlRecord &s) const
{
  const QString vazio = GetStrFortes(QString(), false);
  const auto t = [&](const char *coluna) { return GetStrFortes(Texto(s, coluna), true); };
  QString l = u"ESI"_s + GetStrFortes(Estabelecimento, true) + t("idPessoa") +
              GetStrFortes(u"yyyymmdd"_s, DataHora(s, "dtEmissao"), true) + GetStrFortes(u"S"_s, true) + t("especie") +
              t("fContinuo") + t("numero") + ValorServico(s, "vTotal", true) +
              GetStrFortes(u"yyyymmdd"_s, DataHora(s, "dtPrestacao"), true) + t("codServio");     // 1-10
  for (const char *c : {"vCofinsRetFonte", "vPisRetFonte", "vCslRetFonte", "vIrpjRetFonte", "vInssRetFonte"})
    l += ValorServico(s, c, true);                                                                   // 11-15
  l += t("especie") + GetStrFortes(u"N"_s, true) + t("obs") + t("chaveNFe") + ValorServico(s, "vTotal", true) +
       vazio.repeated(4) + GetStrFortes(u"0"_s, true) + vazio.repeated(2);                           // 16-27
  return l;
}

QString TESI::LinhaItem(const QSqlRecord &i) const
{
  const QString vazio = GetStrFortes(QString(), false);
  // The subtotal fills both field 1 and field 4, and field 3 comes from the company's settings
  // rather than from the item. With the empty ones the line has 34 fields.
  return u"IES"_s + ValorServico(i, "vSubTotal", true) + GetStrFortes(u"N"_s, true) +
         GetStrFortes(qint64(Empresa().TributacaoIss), true) + ValorServico(i, "vSubTotal", true) +
         ValorServico(i, "AliquotaISS", true) + vazio.repeated(2) + GetStrFortes(Texto(i, "cstPIS"), true) +
         ValorServico(i, "bcPIS", true) + vazio.repeated(25);
}

QString TDSS::ValorSemSeparador(Currency valor)
{
  // The formatted field begins with one extra character, which mid(1) drops before the decimal
  // point is removed. LinhaItem() passes the result through GetStrFortes again to make it a field.
  return GetStrFortes(valor, 2, true).mid(1).remove(u'.');
}

// The city is a left join, so a customer whose city has no row keeps its items, with uf and cidade
// empty.
QString TDSS::SqlItens() const
{
  // Inner join with the customer: an exit whose customer has no row lists no items.
  return u"SELECT si.idServico, si.idItem, si.idProduto, si.valUn, si.qtde, si.vSubTotal, si.CodigoISS, si.atividade, "
         "si.AliquotaISS, si.cstPIS, si.bcPIS, si.pPIS, si.vPIS, si.cstCOFINS, si.bcCOFINS, si.pCOFINS, si.vCOFINS, "
         "r.nome, r.idNatReceitaPIS, r.idNatReceitaCOFINS, s.cancelado, c.uf, c.cidade "
         "FROM servicos_itens si JOIN produtos r ON r.idProduto = si.idProduto "
         "JOIN servicos s ON s.idServico = si.idServico JOIN pessoas p ON p.idPessoa = s.idPessoa "
         "LEFT JOIN cidades c ON c.codCidade = p.codCidade"_s;
}

QString TDSS::LinhaServico(const QSqlRecord &s) const
{
  // Only the exact value "S" counts as cancelled. The fields that take v as their flag are then
  // left empty, while those passed true, such as the number, the dates and the key, still identify
  // the note.
  const bool v = Texto(s, "cancelado") != u"S"_s;
  const QString vazio = GetStrFortes(QString(), false);
  const auto t = [&](const char *coluna, bool presente) { return GetStrFortes(Texto(s, coluna), presente); };
  const QString zero2 = GetStrFortes(qint64(0), 2, v);
  QString l = u"DSS"_s + GetStrFortes(Estabelecimento, true) +
              GetStrFortes(u"yyyymmdd"_s, DataHora(s, "dtEmissao"), true) + t("especie", true) +
              t("fContinuo", true) + t("numero", true) + t("numero", true) + t("cancelado", true) +
              ValorServico(s, "vTotal", v) + t("idPessoa", v) + GetStrFortes(u"N"_s, v) + vazio;   // 1-11
  l += ValorServico(s, "vRecTribCofins", v) + ValorServico(s, "vRecTribPis", v) + ValorServico(s, "vRecTribCsl", v) +
       zero2 + ValorServico(s, "vRecTribIrpj", v) + zero2.repeated(3);                             // 12-19
  for (const char *c : {"vCofinsRetFonte", "vPisRetFonte", "vCslRetFonte", "vIrpjRetFonte", "vInssRetFonte", "vIrrfRetFonte"})
    l += ValorServico(s, c, v);                                                                     // 20-25
  l += t("AMIDF", true) + GetStrFortes(u"N"_s, v) + t("serie", v) + t("obs", true) + t("chaveNFe", true) +
       GetStrFortes(u"yyyymmdd"_s, DataHora(s, "dtPrestacao"), true) + ValorServico(s, "vSus", true) +
       vazio.repeated(4) + GetStrFortes(u"0"_s, true) + vazio.repeated(2);                          // 26-39
  return l;
}

QString TDSS::LinhaItem(const QSqlRecord &i) const
{
  const bool v = Texto(i, "cancelado") != u"S"_s;
  // Compared as numbers, so a stored "06" becomes 6 and is written, whereas "01" becomes 1, falls
  // outside 4 to 9 and leaves the field empty. A cancelled note leaves both codes empty whatever
  // they hold.
  const qint64 cstPis = InteiroDe(Texto(i, "cstPIS"));
  const qint64 cstCofins = InteiroDe(Texto(i, "cstCOFINS"));
  const QString vazio = GetStrFortes(QString(), false);
  return u"ITS"_s + GetStrFortes(ValorSemSeparador(Moeda(i, "vSubTotal")), true) +
         GetStrFortes(Texto(i, "atividade"), true) + ValorServico(i, "vSubTotal", true) +
         ValorServico(i, "AliquotaISS", true) + GetStrFortes(qint64(Empresa().TributacaoIss), true) +
         GetStrFortes(Texto(i, "uf"), true) + GetStrFortes(Texto(i, "cidade"), true) +
         GetStrFortes(Texto(i, "nome").left(30), true) + GetStrFortes(Texto(i, "idProduto"), true) +
         GetStrFortes(cstPis, v && cstPis >= 4 && cstPis <= 9) + ValorServico(i, "bcPIS", v) +
         GetStrFortes(cstCofins, v && cstCofins >= 4 && cstCofins <= 9) + ValorServico(i, "bcCOFINS", v) + vazio +
         GetStrFortes(Texto(i, "idNatReceitaPIS"), true) + GetStrFortes(Texto(i, "idNatReceitaCOFINS"), true) +
         vazio.repeated(24);
}

} // namespace fortes
