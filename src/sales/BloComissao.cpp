/*
 * Builds one SET list with its bound values in step and uses it for both the INSERT and the UPDATE
 * of a commission. SetComissao must supply a row before Gravar, which reads it, writes a newly
 * drawn id back into it and resets that id to 0 when the write fails. Failures leave Gravar as
 * exceptions, so a returned result means success.
 */
#include "sales/BloComissao.h"

#include "core/Calculo.h"
#include "core/Exceptions.h"
#include "data/Valores.h"
#include "platform/db/EventosConexao.h"
#include "sales/DtoComissao.h"

#include <QSqlQuery>

namespace vendas {

void TComissaoBlo::SetComissao(TComissaoDto *comissao)
{
  if (comissao)
    dto = comissao;
}

void TComissaoBlo::Clear()
{
  if (dto)
    dto->Clear();
}

TReturnBoolean TComissaoBlo::Gravar()
{
  TReturnBoolean r;
  r.Clear();
  if (!dto)
    throw EPropertyError(QStringLiteral("TComissaoBlo.Gravar: Informe a comissão."));
  // Decided before the id is drawn: once SetIdComissao has run, a new row could no longer be told
  // from a stored one.
  const bool novo = dto->IdComissao() <= 0;
  try {
    if (novo) {
      QSqlQuery q = movimentos::ExecutarSql(fConector, QStringLiteral("SELECT getId('comissoes') AS id"));
      q.next();
      dto->SetIdComissao(q.value(0).toLongLong());
    }
    QString set = QStringLiteral("idComissao = ?, idVendedor = ?, idConta = ?, dtBase = ?, ");
    QVariantList v{QVariant::fromValue<qlonglong>(dto->IdComissao()), dto->IdVendedor(),
                   QVariant::fromValue<qlonglong>(dto->IdConta()), QVariant(dto->DtBase())};
    // An unset or zero closing date is left out of the statement, so an insert takes the column's
    // default and an update keeps the date already stored.
    if (dto->DtFechamento().isValid() && dto->DtFechamento() != DataZero()) {
      set += QStringLiteral("dtFechamento = ?, ");
      v << dto->DtFechamento();
    }
    set += QStringLiteral("tipo = ?, status = ?, vValor = ?, historico = ?");
    v << movimentos::TextoSql(dto->Tipo()) << movimentos::TextoSql(dto->Status()) << MoedaSql(dto->Valor())
      << movimentos::TextoSql(dto->Historico());
    if (novo)
      movimentos::ExecutarSql(fConector, QStringLiteral("INSERT INTO comissoes SET ") + set, v);
    else {
      // An update binds the id twice: first in the SET list and last for the WHERE marker.
      v << QVariant::fromValue<qlonglong>(dto->IdComissao());
      QSqlQuery q = movimentos::ExecutarSql(fConector, QStringLiteral("UPDATE comissoes SET ") + set +
                                                           QStringLiteral(" WHERE idComissao = ?"),
                                            v);
      // Another station removed the row: never a silent success.
      if (q.numRowsAffected() == 0)
        throw EDatabaseError(QStringLiteral("Comissão %1 não encontrada.").arg(dto->IdComissao()));
    }
  } catch (const EConexaoPerdida &e) {
    // Kept apart so that the caller still sees a lost session.
    dto->SetIdComissao(0);
    throw EConexaoPerdida(QStringLiteral("TComissaoBlo.Gravar: Erro ao Gravar Comissão.\r") + e.Message());
  } catch (const Exception &e) {
    dto->SetIdComissao(0);
    throw Exception(QStringLiteral("TComissaoBlo.Gravar: Erro ao Gravar Comissão.\r") + e.Message());
  }
  r.HasError = false;
  r.Value = true;
  return r;
}

} // namespace vendas
