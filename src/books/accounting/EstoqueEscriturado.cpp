#include "books/accounting/EstoqueEscriturado.h"

#include "core/Calculo.h"
#include "platform/db/ListaSql.h"

using namespace Qt::StringLiterals;

namespace fortes {

void TECP::DefinirParametros(const TParametrosFortes &p)
{
  TGeradorPeriodo::DefinirParametros(p);
  IDs = p.IDs;
}

void TECP::Executar()
{
  QSqlQuery m = Consultar(u"SELECT valor FROM configuracoes WHERE grupo = 'ESTOQUE' AND chave = 'MODULO_PRODUCAO'"_s);
  const bool modulo = m.next() && !m.value(0).isNull() && m.value(0).toString() != u"N"_s;

  // The run's products ("3, 7, 12") as whole numbers, bound one by one.
  QList<qint64> ids;
  for (const QString &id : IDs.split(u',', Qt::SkipEmptyParts)) {
    bool ok = false;
    const qint64 n = id.trimmed().toLongLong(&ok);
    if (ok)
      ids << n;
  }
  QString saldo = u"0"_s;
  QVariantList valores;
  if (modulo) {
    saldo = u"COALESCE((SELECT SUM(IF(m.modoMov = 'E', i.qtde, -i.qtde)) FROM itens i "
            "JOIN movimentacao m ON m.idMovimentacao = i.idMovimentacao LEFT JOIN cfops c ON c.codCfop = i.codCfop "
            "WHERE i.idProduto = p.idProduto AND i.cancelado = 'N' AND m.stMov = 'E' AND m.dtMovimentacao <= ? "
            "AND (i.codCfop IS NULL OR i.codCfop = '' OR c.codCfop IS NULL OR c.estoque = 0)), 0) - "
            "COALESCE((SELECT SUM(ic.qtde) FROM itens_composicao ic "
            "JOIN movimentacao mc ON mc.idMovimentacao = ic.idMovimentacao "
            "WHERE ic.idProduto = p.idProduto AND mc.dtMovimentacao <= ?), 0)"_s;
    valores << DtFim << DtFim;
  }
  QString filtro;
  // A list that names no product picks none.
  if (!ids.isEmpty())
    filtro = u" AND p.idProduto IN "_s + EmLista(ids, valores);
  else if (!IDs.trimmed().isEmpty())
    filtro = u" AND FALSE"_s;
  QSqlQuery q = Consultar(u"SELECT p.idProduto, p.un, "_s + saldo +
                              u" AS saldo FROM produtos p JOIN grupo_produtos g ON g.idgrupoProduto = p.idgrupoProduto "
                              "WHERE g.SubTipo IN ('00', '01', '02', '03', '04', '05', '06', '10')"_s +
                              filtro + u" ORDER BY p.idProduto"_s,
                          valores);
  MaximoItens(q.size());
  while (q.next()) {
    Emitir(u"ECP"_s + GetStrFortes(Estabelecimento, true) + GetStrFortes(u"yyyymmdd"_s, DtFim, true) +
           GetStrFortes(q.value(0).toLongLong(), true) + GetStrFortes(LerMoedaSql(q.value(2)), 3, true) +
           GetStrFortes(q.value(1).toString(), true));
    ItemConcluido();
  }
}

} // namespace fortes
