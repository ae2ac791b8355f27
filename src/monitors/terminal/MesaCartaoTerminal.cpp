#include "monitors/terminal/MesaCartaoTerminal.h"

#include "qmc/FechamentoQmc.h"
#include "qmc/GerencialQmc.h"
#include "data/qmc/ConsultaQmc.h"

#include <QSqlQuery>

namespace {

template <class TLista>
TQmcTerminal DaListaTerminal(std::unique_ptr<TLista> lista, int32_t idQmc)
{
  TQmcTerminal r;
  std::shared_ptr<TLista> dono(std::move(lista));
  for (qsizetype i = 0; i < dono->Count(); ++i)
    if (dono->GetObject(i)->Id() == idQmc) {
      r.Qmc = dono->Compartilhado(i);
      r.Dono = dono;
    }
  // The list links an attached order to its base only when it has a sale of its own.
  auto *anexavel = dynamic_cast<TQmcAnexavelDto *>(r.Qmc.get());
  if (anexavel && !r.Qmc->AnexadoA().isEmpty() && anexavel->AnexadoQmc()->Id() != r.Qmc->AnexadoA().toInt())
    for (qsizetype i = 0; i < dono->Count(); ++i)
      if (QString::number(dono->GetObject(i)->Id()) == r.Qmc->AnexadoA())
        anexavel->SetAnexadoQmc(dono->Compartilhado(i));
  return r;
}

} // namespace

TMesaCartaoBloTerminal::TMesaCartaoBloTerminal() { InstalarQtdeCouverts(QtdeCouvertsMinima); }

TQmcTerminal CarregarQmcTerminal(int32_t idQmc, TTipoQmc tipo)
{
  if (tipo != tpMesa && tipo != tpCartao)
    return {GerencialQmc::GetQmc(idQmc, tipo), {}};
  // The plain load knows neither the attached orders nor the base: the list of the base (or of
  // the order itself) brings both.
  std::shared_ptr<TQmcDto> simples = GerencialQmc::GetQmc(idQmc, tipo);
  const int32_t base = simples->AnexadoA().isEmpty() ? idQmc : simples->AnexadoA().toInt();
  TQmcTerminal r = tipo == tpMesa ? DaListaTerminal(GerencialQmc::GetMesas(base), idQmc)
                                  : DaListaTerminal(GerencialQmc::GetCartoes(base), idQmc);
  if (!r.Qmc)
    r.Qmc = simples;
  return r;
}

bool EmConferenciaTerminal(const TQmcDto &qmc)
{
  if (qmc.Situacao() == sqConferencia)
    return true;
  if (qmc.AnexadoA().isEmpty())
    return false;
  const auto *anexavel = dynamic_cast<const TQmcAnexavelDto *>(&qmc);
  const std::shared_ptr<TQmcDto> base = anexavel ? anexavel->AnexadoQmc() : nullptr;
  return base && base->Situacao() == sqConferencia;
}

bool TravarEmConferenciaTerminal(const QSqlDatabase &conexao, int32_t idQmc)
{
  // An attachment made or undone between the look and the lock: looked at again.
  for (;;) {
    QSqlQuery q = qmc::Consultar(conexao, QStringLiteral("SELECT anexadaA FROM qmc WHERE idQmc = ?"), {idQmc});
    if (!q.next())
      return false;
    const QVariant base = q.value(0);
    q.finish();
    if (!base.isNull())
      qmc::Consultar(conexao, QStringLiteral("SELECT idQmc FROM qmc WHERE idQmc = ? FOR UPDATE"), {base});
    QSqlQuery travada =
        qmc::Consultar(conexao, QStringLiteral("SELECT anexadaA FROM qmc WHERE idQmc = ? FOR UPDATE"), {idQmc});
    if (!travada.next())
      return false;
    if (travada.value(0).isNull() != base.isNull() || travada.value(0).toInt() != base.toInt())
      continue;
    travada.finish();
    // The sale's row too: a station that puts the order into bill check writes it, and is waited for.
    QSqlQuery venda = qmc::Consultar(
        conexao, QStringLiteral("SELECT status FROM vendas WHERE idQmc = ? AND status IN ('A', 'V') FOR UPDATE"),
        {base.isNull() ? idQmc : base.toInt()});
    while (venda.next())
      if (venda.value(0).toString() == u"V")
        return true;
    return false;
  }
}
