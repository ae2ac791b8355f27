#include "data/blo/Movimentacao.h"

#include "data/LiteralSQL.h"
#include "core/Exceptions.h"
#include "platform/db/EventosConexao.h"

#include <QSqlError>
#include <QSqlQuery>

QStringList TMovimentacaoBlo::GetDefaultSelect() const
{
  QStringList l = TBLO::GetDefaultSelect();
  l.insert(1, QStringLiteral("  movimentacao.idOperador,"));
  l.insert(2, QStringLiteral("  a.nomeExibicao AS nomeOperador,"));
  l << QStringLiteral("  LEFT JOIN acesso_operadores AS a ON (a.idOperador = movimentacao.idOperador)");
  return l;
}

TReturnBoolean TMovimentacaoBlo::DeleteByMovimentacao(int64_t idMovimentacao)
{
  return ResultadoBlo([&] {
    const auto q = ExecutarLinhas(
        {{QStringLiteral("DELETE FROM movimentacao"), QStringLiteral("WHERE idMovimentacao = ?")}, {qint64(idMovimentacao)}});
    // Gone already: another station removed it, which the operator must hear of.
    if (q->numRowsAffected() < 1)
      throw Exception(QStringLiteral("movimentacao: registro não encontrado"));
    return true;
  });
}

TComandoSql TMovimentacaoBlo::LinhasSelectByIdVenda(int64_t idVenda) const
{
  return {GetDefaultSelect() << QStringLiteral("WHERE") << QStringLiteral("  stMov = ?") << QStringLiteral("  AND idVenda = ?"),
          {Codigo(TSituacaoMov::Emitida), qint64(idVenda)}};
}

TReturnCustom<std::shared_ptr<TMovimentacaoDto>> TMovimentacaoBlo::SelectByIdVenda(int64_t idVenda)
{
  return SelecionarUm(LinhasSelectByIdVenda(idVenda), false);
}

TComandoSql TMovimentacaoBlo::LinhasSelect(const TFiltroMovimentacao &aFiltroMovimentacao) const
{
  const TFiltroMovimentacao &f = aFiltroMovimentacao;
  return {GetDefaultSelect() << QStringLiteral("WHERE") << QStringLiteral("  (dtMovimentacao BETWEEN ? AND ?)")
                             << QStringLiteral("  AND finNFe  = ?") << QStringLiteral("  AND modoMov = ?")
                             << QStringLiteral("  AND stMov   = ?") << QStringLiteral("  AND tpNota  = ?"),
          {f.DtInicio, f.DtFim, Codigo(f.Finalidade), Codigo(f.Modo), Codigo(f.Situacao), Codigo(f.Tipo)}};
}

TReturnObjLstDto<TMovimentacaoDto> TMovimentacaoBlo::Select(const TFiltroMovimentacao &aFiltroMovimentacao)
{
  return GetList(LinhasSelect(aFiltroMovimentacao));
}
