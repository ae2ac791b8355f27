/*
 * Moves a sales plan between a `plano_vendas` row and a shared plan object. The constructor
 * creates the held plan and NewPlanoVenda replaces a null argument with a new one, so the methods
 * use dto without a null test. Columns are read and bound by position, so each SQL list must keep
 * the order of the setters or values beside it.
 */
#include "sales/BloPlanoVendas.h"

#include "core/Calculo.h"
#include "core/Exceptions.h"
#include "data/Valores.h"
#include "platform/db/EventosConexao.h"

#include <QSqlQuery>

namespace vendas {

using uDtoVenda::TPlanoVendasDto;

TplanoVendasBlo::TplanoVendasBlo(const QSqlDatabase &conector)
    : fConector(conector), dto(std::make_shared<TPlanoVendasDto>())
{
}

void TplanoVendasBlo::Clear() { dto->Clear(); }

void TplanoVendasBlo::NewPlanoVenda(std::shared_ptr<TPlanoVendasDto> planoVenda)
{
  // The old plan is cleared before it is let go, so anyone else sharing it sees it emptied.
  // Passing the plan already held therefore leaves it held but empty.
  dto->Clear();
  dto = planoVenda ? std::move(planoVenda) : std::make_shared<TPlanoVendasDto>();
}

std::shared_ptr<TPlanoVendasDto> TplanoVendasBlo::SelectPlanoVenda(int32_t id, bool Novo)
{
  // The query runs before the target is cleared, so a database error leaves the held plan as it
  // was.
  QSqlQuery q = movimentos::ExecutarSql(
      fConector,
      QStringLiteral("SELECT\n  idPlanoVenda,\n  nome,\n  ativo,\n  entradaMin,\n  descontoMax,\n  acrescimoMax,\n"
                     "  juros,\n  comissao,\n  intervalo,\n  codTipoPgEnt,\n  codTipoPgPar,\n  baixarEntrada\n"
                     "FROM plano_vendas\nWHERE\n  idPlanoVenda = ?"),
      {QVariant(id)});
  // With Novo false the result is the held object itself, so later changes through the returned
  // pointer also change what Gravar writes.
  std::shared_ptr<TPlanoVendasDto> alvo = Novo ? std::make_shared<TPlanoVendasDto>() : dto;
  alvo->Clear();
  if (q.next()) {
    alvo->SetIdPlanoVenda(q.value(0).toInt());
    alvo->SetNome(q.value(1).toString());
    alvo->SetAtivo(q.value(2).toString());
    alvo->SetEntradaMin(LerMoedaSql(q.value(3)));
    alvo->SetDescontoMax(LerMoedaSql(q.value(4)));
    alvo->SetAcrescimoMax(LerMoedaSql(q.value(5)));
    alvo->SetJuros(LerMoedaSql(q.value(6)));
    alvo->SetComissao(LerMoedaSql(q.value(7)));
    alvo->SetIntervalo(q.value(8).toString());
    alvo->SetCodTipoPgEnt(q.value(9).toString());
    alvo->SetCodTipoPgPar(q.value(10).toString());
    alvo->SetBaixarEntrada(q.value(11).toString());
  }
  return alvo;
}

void TplanoVendasBlo::Gravar()
{
  const QString prefixo = QStringLiteral("TplanoVendasBlo.Gravar: Erro ao Gravar plano de venda.\r");
  try {
    QSqlQuery id = movimentos::ExecutarSql(fConector, QStringLiteral("SELECT getId('plano_vendas') AS id"));
    // A NULL key would convert to 0 in toInt, so it is stopped before the insert.
    if (!id.next() || id.value(0).isNull())
      throw EDatabaseError(QStringLiteral("getId não retornou valor."));
    dto->SetIdPlanoVenda(id.value(0).toInt());
    const TPlanoVendasDto &p = *dto;
    movimentos::ExecutarSql(
        fConector,
        QStringLiteral("INSERT INTO plano_vendas (\n  idPlanoVenda,\n  nome,\n  ativo,\n  entradaMin,\n"
                       "  descontoMax,\n  acrescimoMax,\n  juros,\n  comissao,\n  intervalo,\n  codTipoPgEnt,\n"
                       "  codTipoPgPar,\n  baixarEntrada\n) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {p.IdPlanoVenda(), movimentos::TextoSql(p.Nome()), movimentos::TextoSql(p.Ativo()), MoedaSql(p.EntradaMin()),
         MoedaSql(p.DescontoMax()), MoedaSql(p.AcrescimoMax()), MoedaSql(p.Juros()), MoedaSql(p.Comissao()),
         movimentos::TextoSql(p.Intervalo()), movimentos::TextoSql(p.CodTipoPgEnt()),
         movimentos::TextoSql(p.CodTipoPgPar()), movimentos::TextoSql(p.BaixarEntrada())});
  } catch (const EConexaoPerdida &e) {
    // Caught ahead of the general handler, which would turn a lost session into a plain Exception.
    dto->SetIdPlanoVenda(0);
    // The caller's unit of work unwinds as it does for any lost session.
    throw EConexaoPerdida(prefixo + e.Message());
  } catch (const std::exception &e) {
    dto->SetIdPlanoVenda(0);
    throw Exception(prefixo + ExceptionMessage(e));
  }
}

} // namespace vendas
