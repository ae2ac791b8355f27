#include "qmc/OperacoesItens.h"

#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/Clock.h"
#include "printing/ImpressaoCozinha.h"
#include "data/qmc/ConsultaQmc.h"
#include "qmc/GerencialQmc.h"
#include "data/qmc/GerencialQmcApoio.h"
#include "qmc/QmcBlo.h"
#include "qmc/ReservaFinalizacao.h"
#include "qmc/web/DeliveryManipulator.h"

#include <QSqlQuery>

namespace {

QVariant IdOpItens(int64_t v) { return QVariant::fromValue(qlonglong(v)); }
QVariant QtdeOpItens(Currency v) { return v.ToString(); }

// A write that must find its row: none means another station changed or removed it.
void AtualizarOpItens(const QSqlDatabase &conexao, const QString &sql, const QVariantList &valores,
                      const QString &semLinha)
{
  QSqlQuery q = qmc::Consultar(conexao, sql, valores);
  if (q.numRowsAffected() <= 0)
    throw EDatabaseError(semLinha);
}

bool ConfigVerdadeiraOpItens(const QSqlDatabase &conexao, const QString &chave)
{
  const QVariant v = qmc::LerConfiguracoes(conexao, {{QStringLiteral("VRZM"), chave, false}}).first();
  const QString t = v.toString().trimmed();
  return t.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0 || t == u"1" ||
         t.compare(QStringLiteral("S"), Qt::CaseInsensitive) == 0;
}

// The item numbers of an item's own row and of its options' rows.
QVariantList NumerosOpItens(const TItemDto &item)
{
  QVariantList r{item.IdItem()};
  for (const auto &o : item.Opcionais())
    r << o->IdItem();
  return r;
}

const QString kLinhaSumiuOpItens = QStringLiteral("O item não foi encontrado (alterado por outra estação).");

} // namespace

const QSqlDatabase &TOperacoesItens::Conector() const { return fBlo.Conector(); }
TQmcDto &TOperacoesItens::Pedido() const { return *fBlo.Qmc(); }

void TOperacoesItens::RegistrarTicket(TListaItensDto &itens)
{
  TImpressaoCozinha cozinha(Conector());
  cozinha.SetQMC(Pedido());
  cozinha.SetItens(itens);
  cozinha.RegistrarImpressao();
}

bool TOperacoesItens::Cancelar(const TItemDto *item, int Transferencia, bool aAlterarData)
{
  qmc::Envolver(QStringLiteral("TQmcBlo.Cancelar: "), [&] {
    fBlo.VerificarPropriedades();
    if (Pedido().Situacao() != sqOcupado && Pedido().Situacao() != sqAnexado) {
      if (Pedido().Tipo() == tpMesa)
        throw EPropertyError(QStringLiteral("A mesa está vazia."));
      if (Pedido().Tipo() == tpCartao)
        throw EPropertyError(QStringLiteral("O cartão está vazio."));
    }
    const int64_t venda = item ? item->IdVenda() : Pedido().IdVenda();
    qmc::ConferirAlteracaoPedido(Conector(), Pedido(), venda);
    if (venda > 0) {
      QString sql = QStringLiteral("UPDATE vendas SET status = 'C'");
      QVariantList valores;
      if (!item) {
        sql += QStringLiteral(", motivoCancelamento = ?");
        valores << Pedido().ObsCancel();
      }
      if (aAlterarData) {
        sql += QStringLiteral(", dtVenda = ?, hrVenda = ?");
        const QDateTime agora = vz::Now();
        valores << agora.date() << QTime(agora.time().hour(), agora.time().minute(), agora.time().second());
      }
      sql += QStringLiteral(" WHERE idVenda = ?");
      valores << IdOpItens(venda);
      AtualizarOpItens(Conector(), sql, valores, QStringLiteral("A venda %1 não foi encontrada.").arg(venda));
    }
    if (!item && Transferencia == 1 && venda > 0)
      qmc::Consultar(Conector(), QStringLiteral("UPDATE itens_vendas SET transferido = 'S' WHERE idVenda = ?"),
                     {IdOpItens(venda)});
    // The order leaves its base and every order attached to it is set free.
    const int32_t x = item ? item->IdQmc() : Pedido().Id();
    qmc::Consultar(Conector(), QStringLiteral("UPDATE qmc SET anexadaA = NULL WHERE anexadaA = ? OR idQmc = ?"), {x, x});
    if (!item && Transferencia == 0) {
      for (const auto &i : Pedido().Itens())
        i->SetCancelado(true);
      if (!Pedido().Itens().IsEmpty() && !ConfigVerdadeiraOpItens(Conector(), QStringLiteral("NaoImprimirCancelamento")))
        RegistrarTicket(Pedido().Itens());
      if (const auto *d = dynamic_cast<const TDeliveryDto *>(&Pedido()); d && d->TpDeliveryWeb() >= 0) {
        // The cancellation stands whatever the platform answers.
        const TReturnBoolean r = TDeliveryManipulator::ReportarStatus(d->TpDeliveryWeb(), d->CorrelationId(), soCancelled);
        if (r.HasError)
          Mensagem(r.Mensage, QStringLiteral("Delivery Web"), MB_ICONERROR);
      }
    }
  });
  return true;
}

bool TOperacoesItens::CancelarItem(const TItemDto *aItem)
{
  qmc::Envolver(QStringLiteral("TQmcBlo.CancelarItem: "), [&] {
    fBlo.VerificarPropriedades();
    if (!aItem)
      throw EParamError(QStringLiteral("Informe o item a cancelar."));
    qmc::ConferirAlteracaoPedido(Conector(), Pedido(), aItem->IdVenda());
    if (aItem->IdPizza() != 0) {
      AtualizarOpItens(Conector(),
                       QStringLiteral("UPDATE itens_vendas SET cancelado = 'S' WHERE idVenda = ? AND idPizza = ?"),
                       {IdOpItens(aItem->IdVenda()), aItem->IdPizza()}, kLinhaSumiuOpItens);
    } else {
      const QVariantList numeros = NumerosOpItens(*aItem);
      AtualizarOpItens(Conector(),
                       QStringLiteral("UPDATE itens_vendas SET cancelado = 'S' WHERE idVenda = ? AND idItem IN (") +
                           Marcadores(numeros.size()) + u')',
                       QVariantList{IdOpItens(aItem->IdVenda())} + numeros, kLinhaSumiuOpItens);
    }
    // Copied first: aItem may be one of the rows marked here.
    const int32_t ordem = aItem->Ordem();
    const int64_t venda = aItem->IdVenda();
    TListaItensDto ticket;
    for (qsizetype k = 0; k < Pedido().Itens().Count(); ++k) {
      const auto &i = Pedido().Itens().Compartilhado(k);
      if (i->Ordem() == ordem) {
        i->SetCancelado(true);
        ticket.Add(i);
      }
    }
    if (!ticket.IsEmpty() && !ConfigVerdadeiraOpItens(Conector(), QStringLiteral("NaoImprimirCancelamento")))
      RegistrarTicket(ticket);
    for (const auto &i : Pedido().Itens())
      if (i->Ordem() != -1 && i->IdVenda() == venda && !i->Cancelado())
        return;
    // No live item is left: the sale goes too (no note, no date change, no second ticket).
    TItemDto copia;
    copia.SetIdVenda(venda);
    copia.SetIdQmc(aItem->IdQmc() ? aItem->IdQmc() : Pedido().Id());
    Cancelar(&copia, 0, false);
  });
  return true;
}

bool TOperacoesItens::DevolucaoParcial(TItemDto *aItem, Currency Qtde)
{
  qmc::Envolver(QStringLiteral("TQmcBlo.DevolucaoParcial: "), [&] {
    fBlo.VerificarPropriedades();
    if (!aItem)
      throw EParamError(QStringLiteral("Informe o item a devolver."));
    if (Qtde <= Currency() || Qtde > aItem->Quantidade())
      throw EParamError(QStringLiteral("Quantidade a devolver inválida."));
    qmc::ConferirAlteracaoPedido(Conector(), Pedido(), aItem->IdVenda());
    aItem->SetQuantidade(aItem->Quantidade() - Qtde);
    aItem->SetQuantidadeCancelada(aItem->QuantidadeCancelada() + Qtde);
    const Currency cem = Currency::FromInt(100);
    aItem->SetValAcrescimo(aItem->GetSubTotal() * aItem->PerAcrescimo() / cem);
    aItem->SetValDesconto(aItem->GetSubTotal() * aItem->PerDesconto() / cem);
    const QString sql = QStringLiteral("UPDATE itens_vendas SET qtde = ?, qtdeDevolvida = ?, vSubTotal = ?,"
                                       " vAcrescimo = ?, vDesconto = ?, vTotal = ? WHERE idVenda = ? AND idItem = ?");
    AtualizarOpItens(Conector(), sql,
                     {QtdeOpItens(aItem->Quantidade()), QtdeOpItens(aItem->QuantidadeCancelada()),
                      QtdeOpItens(aItem->GetSubTotal()), QtdeOpItens(aItem->ValAcrescimo()),
                      QtdeOpItens(aItem->ValDesconto()), QtdeOpItens(aItem->GetTotal(false, false)),
                      IdOpItens(aItem->IdVenda()), aItem->IdItem()},
                     kLinhaSumiuOpItens);
    // Options come in whole units: each loses the whole part of the quantity returned.
    const int32_t inteiros = int32_t(Qtde.Raw() / Currency::Scale);
    for (const auto &o : aItem->Opcionais()) {
      o->SetQtde(o->Qtde() - inteiros);
      AtualizarOpItens(Conector(), sql,
                       {o->Qtde(), 0, QtdeOpItens(o->GetSubTotal()), QtdeOpItens(o->Acrescimo()),
                        QtdeOpItens(o->Desconto()), QtdeOpItens(o->GetTotal()), IdOpItens(aItem->IdVenda()),
                        o->IdItem()},
                       kLinhaSumiuOpItens);
    }
    // A partial return always reaches the kitchen.
    TListaItensDto ticket;
    for (const auto &i : Pedido().Itens()) {
      if (i->Ordem() != aItem->Ordem())
        continue;
      std::shared_ptr<TItemDto> c = i->Clone();
      c->SetCancelado(true);
      c->SetQuantidade(Qtde);
      ticket.Add(c);
    }
    if (!ticket.IsEmpty())
      RegistrarTicket(ticket);
  });
  return true;
}

TReturnBoolean TOperacoesItens::TransferirItem(const TItemDto *item, Currency Qtde)
{
  TReturnBoolean r;
  r.Clear();
  try {
    fBlo.VerificarPropriedades();
    if (!item)
      throw EParamError(QStringLiteral("Informe o item a transferir."));
    if (Qtde <= Currency() || Qtde > item->Quantidade())
      throw EParamError(QStringLiteral("Quantidade a transferir inválida."));
    qmc::ConferirAlteracaoPedido(Conector(), Pedido(), item->IdVenda());
    const Currency restante = item->Quantidade() - Qtde;
    QVariantList numeros = NumerosOpItens(*item);
    QString onde = QStringLiteral(" WHERE idVenda = ? AND (idItem IN (") + Marcadores(numeros.size()) + u')';
    QVariantList chave = QVariantList{IdOpItens(item->IdVenda())} + numeros;
    if (item->IdPizza() > 0) {
      onde += QStringLiteral(" OR idPizza = ?");
      chave << item->IdPizza();
    }
    onde += u')';
    QString sql;
    QVariantList valores;
    // Only nothing left cancels the rows: a weighed item with half a kilo left stays on the bill.
    if (restante > Currency()) {
      sql = QStringLiteral("UPDATE itens_vendas SET transferido = 'S', cancelado = 'N', qtde = ?,"
                           " qtdeDevolvida = COALESCE(qtdeDevolvida, 0) + ?, vSubTotal = valUn * ?,"
                           " vAcrescimo = (pAcrescimo / 100) * (valUn * ?), vDesconto = (pDesconto / 100) * (valUn * ?),"
                           " vTotal = (valUn * ?) - vDesconto + vAcrescimo");
      const QVariant q = QtdeOpItens(restante);
      valores = {q, QtdeOpItens(Qtde), q, q, q, q};
    } else {
      sql = QStringLiteral("UPDATE itens_vendas SET transferido = 'S', cancelado = 'S', qtde = ?,"
                           " qtdeDevolvida = COALESCE(qtdeDevolvida, 0) + ?, pDesconto = 0, vDesconto = 0,"
                           " pAcrescimo = 0, vAcrescimo = 0, vTotal = 0");
      valores = {QtdeOpItens(restante), QtdeOpItens(Qtde)};
    }
    AtualizarOpItens(Conector(), sql + onde, valores + chave, kLinhaSumiuOpItens);
    r.HasError = false;
    r.Value = true;
  } catch (const qmc::EPedidoEmFinalizacao &) {
    throw;
  } catch (const std::exception &e) {
    r.Clear();
    r.Mensage = QStringLiteral("TQmcBlo.TransferirItem: ") + ExceptionMessage(e);
  }
  return r;
}

bool TOperacoesItens::Anexar(TQmcDto *qmc)
{
  bool resultado = false;
  qmc::Envolver(QStringLiteral("TQmcBlo.Anexar: "), [&] {
    fBlo.VerificarPropriedades();
    if (!qmc)
      throw EParamError(QStringLiteral("Informe um QMC para anexar."));
    // An order attached to itself would vanish from the map.
    if (qmc->Id() == Pedido().Id())
      throw EParamError(QStringLiteral("Informe um QMC diferente do QMC base."));
    // Neither the base nor the order joining it may be in another station's payment.
    qmc::ConferirAlteracaoPedido(Conector(), Pedido(), Pedido().IdVenda());
    qmc::ConferirAlteracaoPedido(Conector(), *qmc, qmc->IdVenda());
    // Locked: two stations attaching the same order to two bases do not both succeed.
    QSqlQuery q = qmc::Consultar(Conector(), QStringLiteral("SELECT anexadaA FROM qmc WHERE idQmc = ? FOR UPDATE"),
                                 {qmc->Id()});
    if (!q.next())
      throw EDatabaseError(QStringLiteral("O QMC %1 não foi encontrado.").arg(qmc->Id()));
    const int32_t atual = q.value(0).toInt();
    if (atual != 0 && atual != Pedido().Id()) {
      if (qmc->Tipo() == tpMesa)
        throw EParamError(QStringLiteral("A mesa já está anexada."));
      if (qmc->Tipo() == tpCartao)
        throw EParamError(QStringLiteral("O cartão já está anexado."));
    }
    qmc::Consultar(Conector(), QStringLiteral("UPDATE qmc SET anexadaA = ? WHERE idQmc = ?"), {Pedido().Id(), qmc->Id()});
    qmc->SetAnexadoA(QString::number(Pedido().Id()));
    resultado = !qmc->AnexadoA().isEmpty();
  });
  return resultado;
}

bool TOperacoesItens::Separar(TQmcDto *qmc)
{
  qmc::Envolver(QStringLiteral("TQmcBlo.Separar: "), [&] {
    fBlo.VerificarPropriedades();
    if (!qmc)
      throw EParamError(QStringLiteral("Informe um QMC para separar."));
    qmc::ConferirAlteracaoPedido(Conector(), Pedido(), Pedido().IdVenda());
    qmc::ConferirAlteracaoPedido(Conector(), *qmc, qmc->IdVenda());
    AtualizarOpItens(Conector(), QStringLiteral("UPDATE qmc SET anexadaA = NULL WHERE idQmc = ?"), {qmc->Id()},
                     QStringLiteral("O QMC %1 não foi encontrado.").arg(qmc->Id()));
    qmc->SetAnexadoA(QString());
  });
  return true;
}

std::unique_ptr<TListaQmcDto> TOperacoesItens::GetAnexarSepara()
{
  auto lista = std::make_unique<TListaQmcDto>();
  qmc::Envolver(QStringLiteral("TQmcBlo.GetAnexarSepara: "), [&] {
    fBlo.VerificarPropriedades();
    // A base of other orders is never offered.
    QSqlQuery q = qmc::Consultar(
        Conector(),
        QStringLiteral("SELECT q.idQmc, q.codMesaConta, q.tipo, q.anexadaA, v.idVenda, v.dtAbertura, v.hrAbertura,"
                       " v.dtVenda, v.hrVenda, v.idCliente, v.idVendedor, v.status"
                       " FROM qmc q LEFT JOIN vendas v ON v.idQmc = q.idQmc AND v.status IN ('A', 'V')"
                       " WHERE q.tipo = ? AND q.idQmc <> ? AND (q.anexadaA IS NULL OR q.anexadaA = ?)"
                       " AND NOT EXISTS (SELECT 1 FROM qmc b WHERE b.anexadaA = q.idQmc)"
                       " ORDER BY q.idQmc"),
        {int(Pedido().Tipo()), Pedido().Id(), Pedido().Id()});
    while (q.next()) {
      auto c = std::make_shared<TCartaoDto>(Conector());
      c->SetId(q.value(0).toInt());
      c->SetIdVenda(q.value(4).isNull() ? -1 : q.value(4).toLongLong());
      c->SetCodigo(q.value(1).toString());
      c->SetTipo(TTipoQmc(q.value(2).toInt()));
      c->SetDhInicio(qmc::DataEHora(q.value(5), q.value(6)));
      c->SetDhFim(qmc::DataEHora(q.value(7), q.value(8)));
      c->Cliente().SetIdpessoa(q.value(9).toInt());
      c->Atendente().SetIdpessoa(q.value(10).toInt());
      c->SetAnexadoA(q.value(3).isNull() ? QString() : q.value(3).toString());
      c->SetSituacao(StatusVendaToSituacaoQmc(q.value(3).isNull() ? q.value(11).toString() : QStringLiteral("Z")));
      if (c->Situacao() == sqOcupado || c->Situacao() == sqAnexado || c->Situacao() == sqConferencia)
        c->SetItens(GerencialQmc::GetItensQmc(*c));
      lista->Add(c);
    }
  });
  return lista;
}

bool TOperacoesItens::ReimprimirItem(const TItemDto *item)
{
  qmc::Envolver(QStringLiteral("TQmcBlo.ReimprimirItem: "), [&] {
    fBlo.VerificarPropriedades();
    if (!item)
      throw EParamError(QStringLiteral("Informe o item a reimprimir."));
    TListaItensDto ticket;
    for (qsizetype k = 0; k < Pedido().Itens().Count(); ++k)
      if (Pedido().Itens()[k]->Ordem() == item->Ordem())
        ticket.Add(Pedido().Itens().Compartilhado(k));
    if (!ticket.IsEmpty())
      RegistrarTicket(ticket);
  });
  return true;
}

bool TOperacoesItens::RemoveCouvert(const TItemDto *item)
{
  qmc::Envolver(QStringLiteral("TQmcBlo.RemoveCouvert: "), [&] {
    fBlo.VerificarPropriedades();
    if (!item)
      throw EParamError(QStringLiteral("Informe o couvert a remover."));
    qmc::ConferirAlteracaoPedido(Conector(), Pedido(), item->IdVenda());
    AtualizarOpItens(Conector(), QStringLiteral("DELETE FROM itens_vendas WHERE idVenda = ? AND idItem = ?"),
                     {IdOpItens(item->IdVenda()), item->IdItem()}, kLinhaSumiuOpItens);
    for (qsizetype k = 0; k < Pedido().Itens().Count(); ++k)
      if (Pedido().Itens()[k] == item) {
        Pedido().Itens().Delete(k);
        break;
      }
  });
  return true;
}
