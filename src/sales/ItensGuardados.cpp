#include "sales/ItensGuardados.h"

#include "core/Calculo.h"
#include "core/Numeros.h"
#include "data/qmc/ConsultaQmc.h"

#include <QSqlQuery>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace vendas {

namespace {

QString TextoLinha(int32_t idItem, const QString &nome, Currency qtde, Currency valUn)
{
  return QString::number(idItem).rightJustified(3, u'0') + u" - "_s + nome + u" ("_s
         + FormatarValor(qtde, ffNumber, 3) + u" x "_s + FormatarValor(valUn, ffNumber, 2) + u')';
}

} // namespace

TItensGuardados TItensGuardados::Ler(const QSqlDatabase &conexao, int64_t idVenda)
{
  TItensGuardados r;
  r.fIdVenda = idVenda;
  QSqlQuery q = qmc::Consultar(conexao,
                               u"SELECT idItem, nome, qtde, valUn, vTotal, cancelado FROM itens_vendas"
                               " WHERE idVenda = ? ORDER BY idItem"_s,
                               {QVariant::fromValue(qlonglong(idVenda))});
  while (q.next())
    r.fLinhas << TLinha{q.value(0).toInt(),          q.value(1).toString(),   LerMoedaSql(q.value(2)),
                        LerMoedaSql(q.value(3)),     LerMoedaSql(q.value(4)), q.value(5).toString() == u"S"};
  return r;
}

Currency TItensGuardados::Total() const
{
  Currency t;
  for (const TLinha &l : fLinhas)
    if (!l.Cancelado)
      t += l.VTotal;
  return t;
}

const TItensGuardados::TLinha *TItensGuardados::Linha(int32_t idItem) const
{
  for (const TLinha &l : fLinhas)
    if (l.IdItem == idItem)
      return &l;
  return nullptr;
}

QString TItensGuardados::Mudancas(const TItensGuardados &antes) const
{
  QStringList linhas;
  for (const TLinha &l : antes.fLinhas) {
    const TLinha *agora = Linha(l.IdItem);
    if (l.Cancelado || (agora && *agora == l))
      continue;
    if (!agora || agora->Cancelado)
      linhas << u"Retirado: "_s + TextoLinha(l.IdItem, l.Nome, l.Qtde, l.ValUn);
    else
      linhas << u"Alterado: "_s + TextoLinha(l.IdItem, l.Nome, l.Qtde, l.ValUn) + u" para "_s
                    + TextoLinha(agora->IdItem, agora->Nome, agora->Qtde, agora->ValUn);
  }
  for (const TLinha &l : fLinhas) {
    const TLinha *anterior = antes.Linha(l.IdItem);
    if (!l.Cancelado && (!anterior || anterior->Cancelado))
      linhas << u"Incluído: "_s + TextoLinha(l.IdItem, l.Nome, l.Qtde, l.ValUn);
  }
  if (linhas.isEmpty())
    return {};
  return u"Os itens da venda %1 foram alterados em outra estação enquanto o pagamento estava aberto:"_s.arg(fIdVenda)
         + u'\r' + linhas.join(u'\r') + u'\r' + u"Total dos itens: de "_s + FormatarValor(antes.Total(), ffNumber, 2)
         + u" para "_s + FormatarValor(Total(), ffNumber, 2) + u"."_s + u'\r'
         + u"Nada foi cobrado. A venda mostra agora os itens como estão."_s;
}

} // namespace vendas
