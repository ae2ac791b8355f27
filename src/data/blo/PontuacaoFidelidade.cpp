/*
 * Turns sales into loyalty points, records debits and sums the points that still count. AddCredito
 * and AddDebito follow the same path: clear the current object, look up an entry already stored
 * for the sale or movement, fill the fields and let Gravar insert or update. These steps share the
 * one current object, which a lookup may replace. GetValores works on the stored entries alone,
 * through a single statement of sums.
 */
#include "data/blo/PontuacaoFidelidade.h"

#include "data/LiteralSQL.h"
#include "core/Calculo.h"
#include "core/Clock.h"
#include "foundation/Configuracoes.h"
#include "platform/db/EventosConexao.h"

#include <QSqlError>
#include <QSqlQuery>
#include <cmath>

namespace {

const QString kGrupo = QStringLiteral("CartaoFidelidade");

} // namespace

TPontuacaoBlo::TPontuacaoBlo(const QSqlDatabase &aConector) : TBLO(aConector)
{
  AdotarDto(new TPontuacaoDto());
}

TPontuacaoBlo::TPontuacaoBlo() : TBLO()
{
  AdotarDto(new TPontuacaoDto());
}

// Without a match the current object stays as it was, so a caller that wants an empty one must
// clear it beforehand.
TPontuacaoDto *TPontuacaoBlo::SelecionarPor(const QString &aColuna, int64_t aId)
{
  // aColuna is one of this class's own column names.
  const QStringList linhas{QStringLiteral("SELECT *"), QStringLiteral("FROM pontuacao_fidelidade"),
                           QStringLiteral("WHERE"), QStringLiteral("  ") + aColuna + QStringLiteral(" = ?")};
  const TReturnObjLstDto<TPontuacaoDto> lista = GetList(TComandoSql{linhas, {qint64(aId)}});
  if (lista.HasError)
    throw EDatabaseError(lista.Mensage);
  // The list ends with this method, so the entry is taken out of it before the business object
  // adopts it.
  if (!lista.Value->IsEmpty())
    AdotarDto(lista.Value->Extract(lista.Value->First()));
  return Registro();
}

TPontuacaoDto *TPontuacaoBlo::SelectByIdVenda(int64_t id)
{
  return SelecionarPor(QStringLiteral("idVenda"), id);
}

TPontuacaoDto *TPontuacaoBlo::SelectByIdMovimentacao(int64_t id)
{
  return SelecionarPor(QStringLiteral("idMovimentacao"), id);
}

int32_t TPontuacaoBlo::CalcularPontos(int32_t idCliente, Currency Value)
{
  const Currency taxaGeral =
      Currency::Parse(GetConfig(kGrupo, QStringLiteral("PontosPorValorPago"), 1, Conector()).toString());
  // The two rates add up: 25.40 at a general rate of 1 and an own rate of 2 gives 25.40 + 50.80 =
  // 76.20, which is 76 points.
  Currency total = Value * taxaGeral;
  const auto q = ExecutarLinhas(
      {{QStringLiteral("SELECT PontosPorValorPago"), QStringLiteral("FROM pessoas"), QStringLiteral("WHERE idPessoa = ?")},
       {idCliente}});
  // A customer without a row or without a rate of his own adds nothing.
  if (q->next() && !q->isNull(0))
    total += Value * q->value(0).toLongLong();
  // Raw holds the amount multiplied by Scale; after rounding to whole units the division leaves no
  // remainder.
  return static_cast<int32_t>(total.Arredondado(0).Raw() / Currency::Scale);
}

TReturnBoolean TPontuacaoBlo::Gravar()
{
  // A key of 0 means the entry is not stored yet; an entry found by the lookup brings its own key
  // and is updated.
  return Registro()->IdPontuacao.Value() == 0 ? Insert() : Update();
}

TReturnBoolean TPontuacaoBlo::AddCredito(int64_t idVenda, int32_t idCliente, Currency Value)
{
  // Must come before the lookup: when nothing is found, a key left from an earlier entry would
  // make Gravar overwrite that entry.
  Registro()->Clear();
  SelectByIdVenda(idVenda);
  const int32_t pontos = CalcularPontos(idCliente, Value);
  const QDate hoje = vz::Today();
  // Taken after the lookup, because that may have put another object in place of the current one.
  TPontuacaoDto &p = *Registro();
  p.IdCliente.SetValue(idCliente);
  // Dating to the month's end gives all sales of a month the same expiry. With a validity of 1
  // month, a sale of 3 April is dated 30 April and counts through 31 May; on 1 June the limit is 1
  // May.
  p.DtLancamento.SetValue(QDate(hoje.year(), hoje.month(), hoje.daysInMonth()));
  p.Tipo.SetValue(TTipoPontucao::Credito);
  p.Pontos.SetValue(pontos);
  p.IdVenda.SetValue(idVenda);
  p.IdMovimentacao.SetIsNull();
  return Gravar();
}

TReturnBoolean TPontuacaoBlo::AddDebito(int64_t idMovimentacao, int32_t idCliente, int32_t Value)
{
  Registro()->Clear();
  SelectByIdMovimentacao(idMovimentacao);
  TPontuacaoDto &p = *Registro();
  p.IdCliente.SetValue(idCliente);
  p.DtLancamento.SetValue(vz::Today());
  p.Tipo.SetValue(TTipoPontucao::Debito);
  p.Pontos.SetValue(Value);
  // The entry belongs to a movement, so the sale column is null and the status test on sales does
  // not exclude it.
  p.IdVenda.SetIsNull();
  p.IdMovimentacao.SetValue(idMovimentacao);
  return Gravar();
}

int TPontuacaoBlo::GetValidadeMeses()
{
  bool ok = false;
  const int meses = GetConfig(kGrupo, QStringLiteral("ValidadePontos"), 1, Conector()).toInt(&ok);
  // A setting that does not convert to a whole number counts as 1 month.
  return ok ? meses : 1;
}

QDate TPontuacaoBlo::LimiteValidade()
{
  return vz::Today().addMonths(-GetValidadeMeses());
}

// The left joins keep entries that have only a sale or only a movement. The values follow the
// placeholders: customer first, then the earliest date that counts.
TComandoSql TPontuacaoBlo::LinhasGetValores(int32_t idCliente)
{
  return {{QStringLiteral("SELECT"),
          QStringLiteral("  SUM(IF(p.tipo = 1, p.pontos, 0)) AS credito,"),
          QStringLiteral("  SUM(IF(p.tipo = 2, p.pontos, 0)) AS debito"),
          QStringLiteral("FROM pontuacao_fidelidade AS p"),
          QStringLiteral("  LEFT JOIN vendas AS v ON (v.idVenda = p.idVenda)"),
          QStringLiteral("  LEFT JOIN movimentacao AS m ON (m.idMovimentacao = p.idMovimentacao)"),
          QStringLiteral("WHERE"),
          // No sale, or a sale id without its row, counts; a sale counts once finalised.
          QStringLiteral("  (v.idVenda IS NULL OR v.status = 'F')"),
          // A movement counts until it is cancelled.
          QStringLiteral("  AND (m.idMovimentacao IS NULL OR COALESCE(m.stMov, '') <> 'C')"),
          QStringLiteral("  AND p.idCliente = ?"), QStringLiteral("  AND p.dtLancamento >= ?")},
          {idCliente, LimiteValidade()}};
}

TReturnPontuacaoValores TPontuacaoBlo::GetValores(int32_t idCliente)
{
  const auto q = ExecutarLinhas(LinhasGetValores(idCliente));
  TReturnPontuacaoValores r;
  // For a customer without entries the sums come back as one row of NULLs, which toInt reads as 0.
  if (q->next()) {
    r.Credito = q->value(0).toInt();
    r.Debito = q->value(1).toInt();
  }
  r.Saldo = r.Credito - r.Debito;
  return r;
}
