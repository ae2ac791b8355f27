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
  TReturnBoolean r;
  r.Clear();
  try {
    const QStringList linhas{QStringLiteral("DELETE FROM movimentacao"),
                             QStringLiteral("WHERE idMovimentacao = ") + QString::number(idMovimentacao)};
    const auto q = ExecutarLinhas(linhas);
    // Gone already: another station removed it, which the operator must hear of.
    if (q->numRowsAffected() < 1) {
      r.Mensage = QStringLiteral("movimentacao: registro não encontrado");
      return r;
    }
    r.HasError = false;
    r.Value = true;
  } catch (const std::exception &e) {
    r.Clear();
    r.Mensage = ExceptionMessage(e);
  }
  return r;
}

QStringList TMovimentacaoBlo::LinhasSelectByIdVenda(int64_t idVenda) const
{
  return GetDefaultSelect() << QStringLiteral("WHERE")
                            << QStringLiteral("  stMov = ") + LiteralSQL::Texto(Codigo(TSituacaoMov::Emitida))
                            << QStringLiteral("  AND idVenda = ") + QString::number(idVenda);
}

TReturnCustom<std::shared_ptr<TMovimentacaoDto>> TMovimentacaoBlo::SelectByIdVenda(int64_t idVenda)
{
  return SelecionarUm(LinhasSelectByIdVenda(idVenda), false);
}

QStringList TMovimentacaoBlo::LinhasSelect(const TFiltroMovimentacao &aFiltroMovimentacao) const
{
  const TFiltroMovimentacao &f = aFiltroMovimentacao;
  return GetDefaultSelect() << QStringLiteral("WHERE")
                            << QStringLiteral("  (dtMovimentacao BETWEEN ") + LiteralSQL::Data(f.DtInicio) +
                                   QStringLiteral(" AND ") + LiteralSQL::Data(f.DtFim) + u')'
                            << QStringLiteral("  AND finNFe  = ") + QString::number(Codigo(f.Finalidade))
                            << QStringLiteral("  AND modoMov = ") + LiteralSQL::Texto(Codigo(f.Modo))
                            << QStringLiteral("  AND stMov   = ") + LiteralSQL::Texto(Codigo(f.Situacao))
                            << QStringLiteral("  AND tpNota  = ") + LiteralSQL::Texto(Codigo(f.Tipo));
}

TReturnObjLstDto<TMovimentacaoDto> TMovimentacaoBlo::Select(const TFiltroMovimentacao &aFiltroMovimentacao)
{
  return GetList(LinhasSelect(aFiltroMovimentacao));
}
