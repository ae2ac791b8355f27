/*
 * Moves items from one open order to another. Carregar turns the origin's items into rows, the
 * marking methods set how much of a row goes, and EscolherDestino loads or builds the receiving
 * order. Transferir checks the rows, asks for what the destination still lacks and hands over to
 * Gravar, which writes inside a single transaction. A row points back to its item by Index, so the
 * origin's item list must keep its order between loading and transfer. The dialogs come in as
 * callbacks, and an unset one is treated like a cancelled one.
 */
#include "qmc/TransferenciaQmc.h"

#include "core/Clock.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/Numeros.h"
#include "platform/db/Transacao.h"
#include "data/qmc/ConsultaQmc.h"
#include "qmc/GerencialQmc.h"
#include "qmc/QmcBlo.h"
#include "qmc/RateioQmc.h"

namespace {

const QString kFalhaTransferencia = QStringLiteral("Não foi possivel efetuar a transferência.");

// Adds up the option values found on the item's flavours; an item without flavours gives 0.
Currency OpcionaisSaboresTransf(const TItemDto &item)
{
  Currency r;
  for (const auto &s : item.Sabores())
    r += s->ValorOpcionais();
  return r;
}

} // namespace

TTransferenciaQmc::TTransferenciaQmc(const QSqlDatabase &conexao) : fConexao(conexao) {}

void TTransferenciaQmc::Carregar(const std::shared_ptr<TQmcDto> &origem)
{
  // The origin is shared, not copied, and the rows are built from nothing, so marks made before a
  // second load are lost.
  fOrigem = origem;
  fLinhas.clear();
  const TListaItensDto &itens = origem->Itens();
  for (int i = 0; i < itens.Count(); ++i) {
    const TItemDto &item = *itens.GetObject(i);
    // A cancelled item gets no row, so row numbers and item positions can differ: with items 0, 1
    // (cancelled) and 2, the second row has Index 2.
    if (item.Cancelado())
      continue;
    TLinhaTransferencia l;
    l.Qtde = item.Quantidade();
    l.Ordem = item.Ordem();
    l.Nome = item.Nome().left(45);
    // A price of 30,00 with 2,00 of options and 3,00 of flavour options gives 35,00; Gravar
    // multiplies this by the quantity moved.
    l.ValUn = item.ValorUn() + item.ValorOpcionais() + OpcionaisSaboresTransf(item);
    l.Desconto = item.ValDesconto();
    l.Acrescimo = item.ValAcrescimo();
    l.Total = item.GetTotal(false, true);
    l.Index = i;
    l.Un = item.Un();
    fLinhas << l;
  }
}

void TTransferenciaQmc::Marcar(int linha, bool marcar) { SetQtdeTrans(linha, marcar ? fLinhas.at(linha).Qtde : Currency()); }

void TTransferenciaQmc::SetQtdeTrans(int linha, Currency qtde)
{
  TLinhaTransferencia &l = fLinhas[linha];
  l.QtdeTrans = qtde;
  // The mark follows the quantity, so 0 or less clears it. Too large a quantity is accepted here
  // and refused later by Transferir.
  l.Transferir = qtde > Currency();
}

// The first half lists order records, with a delivery record shown as 'Novo'; the second lists
// open delivery sales. ID is therefore an idQmc in one half and an idVenda in the other, which is
// why EscolherDestino must be told the type and novo along with the id.
QString TTransferenciaQmc::SqlDestinos() const
{
  // The loaded origin's numbers are bound (ValoresDestinos); the operator's search text is bound by
  // the lookup list through its marks.
  return QStringLiteral(
             "SELECT * FROM ("
             "SELECT q.idQmc AS ID, q.tipo AS tipo,"
             " CASE q.tipo WHEN 0 THEN 'MESA' WHEN 1 THEN 'CARTÃO' WHEN 3 THEN 'DELIVERY' ELSE '' END AS `Tipo            `,"
             " CASE WHEN q.tipo = 3 THEN 'Novo' ELSE q.codMesaConta END AS `Código`, q.idQmc AS Ordem"
             " FROM qmc q WHERE COALESCE(q.anexadaA, 0) = 0 AND q.idQmc <> :vzOrigem"
             " AND (CASE WHEN q.tipo = 3 THEN 'Novo' ELSE q.codMesaConta END) LIKE '%%'"
             " UNION ALL "
             "SELECT v.idVenda, q.tipo, 'DELIVERY', COALESCE(v.seqDelivery, v.idVenda), v.idVenda"
             " FROM vendas v JOIN qmc q ON q.idQmc = v.idQmc"
             " WHERE v.status = 'A' AND q.tipo = 3 AND v.idVenda <> :vzVendaOrigem AND v.idVenda LIKE '%%'"
             ") d ORDER BY Ordem");
}

QVariantMap TTransferenciaQmc::ValoresDestinos() const
{
  // Without an origin both values are -1 rather than NULL: comparing with NULL through <> would
  // reject every row.
  return {{QStringLiteral("vzOrigem"), QVariant(qint64(fOrigem ? fOrigem->Id() : -1))},
          {QStringLiteral("vzVendaOrigem"), QVariant(qint64(fOrigem ? fOrigem->IdVenda() : -1))}};
}

bool TTransferenciaQmc::EscolherDestino(int32_t id, TTipoQmc tipo, bool novo)
{
  std::shared_ptr<TQmcDto> destino;
  if (novo) {
    // A new delivery to the customer's address, without a sale yet, as the map opens one.
    auto d = std::make_shared<TDeliveryDto>(fConexao);
    d->SetTipo(tpDelivery);
    d->SetId(id);
    d->SetDeliveryZero(true);
    d->SetTipoDelivery(TipoDeliveryQmc::Entregar);
    d->SetDhInicio(vz::Now());
    d->SetDhFim(vz::Now());
    destino = d;
  } else {
    // GetQmc is given no connection, so the connector has to be set before it is called.
    GerencialQmc::SetConnector(fConexao);
    qmc::TLeitura leitura(fConexao);
    destino = GerencialQmc::GetQmc(id, tipo);
  }
  const TSituacaoQmc s = destino->Situacao();
  if (s == sqAnexado || s == sqEntregar || s == sqConferencia) {
    Mensagem(u"Não é possível Transferir itens para um(a) " + destino->GetTipoToString() + u" que esteja em " +
                 SituacaoQmcToString(s),
             QStringLiteral("Lista auxiliar de QMC"), MB_OK | MB_ICONINFORMATION);
    // An earlier choice is dropped as well; Transferir answers Recusada until another destination
    // is chosen.
    fDestino.reset();
    return false;
  }
  fDestino = destino;
  return true;
}

bool TTransferenciaQmc::EscolherAtendenteDestino()
{
  Mensagem(QStringLiteral("Selecione o Atendente."), Titulo, MB_OK | MB_ICONINFORMATION);
  const std::optional<int32_t> id = ListaAtendentes ? ListaAtendentes() : std::nullopt;
  if (!id)
    return false;
  fDestino->Atendente().SetIdpessoa(*id);
  return true;
}

bool TTransferenciaQmc::EscolherClienteDestino()
{
  Mensagem(QStringLiteral("Selecione o Cliente."), Titulo, MB_OK | MB_ICONINFORMATION);
  const std::optional<int32_t> id = ListaClientes ? ListaClientes() : std::nullopt;
  if (!id)
    return false;
  fDestino->Cliente().SetIdpessoa(*id);
  // Tested after the new id is set, and only for a delivery to an address: one without that need
  // accepts a customer with no route.
  if (fDestino->Tipo() == tpDelivery && fDestino->TipoDelivery() == TipoDeliveryQmc::Entregar &&
      fDestino->Cliente().Idrota() == 0) {
    Mensagem(QStringLiteral("Cliente sem rota cadastrada."), QStringLiteral("Aviso"), MB_OK | MB_ICONERROR);
    // Taken off again, so that the destination does not keep a customer it cannot be delivered to.
    fDestino->Cliente().Clear();
    return false;
  }
  return true;
}

// Shows the general failure message and gives the result to return. In Gravar that return comes
// before the commit, so the unit ends without keeping its writes.
TResultadoTransferencia TTransferenciaQmc::Falha()
{
  Mensagem(kFalhaTransferencia, QStringLiteral("Aviso"), MB_OK | MB_ICONERROR);
  return TResultadoTransferencia::Falhou;
}

void TTransferenciaQmc::SetValAcrescimo(TListaItensDto &itens, Currency valor, bool Zerar)
{
  // An error stopped here does not reach Transferir's handler, so the transfer goes on after the
  // message.
  try {
    RatearValorItens(itens, TRateioQmc::Acrescimo, valor, Zerar);
  } catch (const std::exception &e) {
    Mensagem(ExceptionMessage(e), Titulo, MB_OK | MB_ICONINFORMATION);
  }
}

void TTransferenciaQmc::SetValDesconto(TListaItensDto &itens, Currency valor, bool Zerar)
{
  try {
    RatearValorItens(itens, TRateioQmc::Desconto, valor, Zerar);
  } catch (const std::exception &e) {
    Mensagem(ExceptionMessage(e), Titulo, MB_OK | MB_ICONINFORMATION);
  }
}

// Answers Recusada up to and including the confirmation, and Falhou when a lookup after it is
// cancelled. Exceptions, those of Gravar included, end in the handler as Erro.
TResultadoTransferencia TTransferenciaQmc::Transferir()
{
  try {
    if (!fDestino) {
      Mensagem(QStringLiteral("Selecione o destino."), Titulo, MB_OK | MB_ICONINFORMATION);
      return TResultadoTransferencia::Recusada;
    }
    bool algum = false;
    for (const TLinhaTransferencia &l : std::as_const(fLinhas))
      algum = algum || l.Transferir;
    // No marked row means the whole order is meant. These marks stay on the rows if a later check
    // refuses.
    if (!algum)
      for (int i = 0; i < fLinhas.size(); ++i)
        Marcar(i, true);
    for (const TLinhaTransferencia &l : std::as_const(fLinhas))
      if (l.QtdeTrans > l.Qtde) {
        Mensagem(u"A quantidade transferida do produto " + l.Nome + u" é maior que a disponível.", Titulo,
                 MB_OK | MB_ICONINFORMATION);
        return TResultadoTransferencia::Recusada;
      }
    // What stays behind must cover what was already paid. Only rows left wholly unmarked count:
    // with 50,00 paid in advance and unmarked items of 30,00 and 15,00, the remainder is 45,00 and
    // the transfer is refused.
    const Currency antecipado = fOrigem->GetTotalAntecipado();
    if (antecipado > Currency()) {
      Currency restante;
      for (const TLinhaTransferencia &l : std::as_const(fLinhas))
        if (!l.Transferir)
          restante += fOrigem->Itens().GetObject(l.Index)->GetTotal(false, false);
      if (antecipado > restante) {
        Mensagem(u"A soma dos itens restantes (" + FormatarValor(restante, ffCurrency, 2) +
                     u") é menor que o pagamento antecipado (" + FormatarValor(antecipado, ffCurrency, 2) + u')',
                 Titulo, MB_OK | MB_ICONINFORMATION);
        return TResultadoTransferencia::Recusada;
      }
    }
    if (Mensagem(u"Deseja transferir os itens selecionados de " + fOrigem->GetTipoToString() + u' ' +
                     fOrigem->Descricao() + u" para " + fDestino->GetTipoToString() + u' ' + fDestino->Descricao() + u'?',
                 Titulo, MB_YESNO | MB_ICONQUESTION) != IDYES)
      return TResultadoTransferencia::Recusada;

    // The lookup opens only when the destination has no attendant; cancelling it ends the transfer
    // as failed.
    if (fDestino->Atendente().Idpessoa() < 1 && !EscolherAtendenteDestino())
      return Falha();
    if (fDestino->Tipo() == tpDelivery) {
      const bool entregar = fDestino->TipoDelivery() == TipoDeliveryQmc::Entregar;
      // A delivery needs a customer, and one going to an address needs a route too, so a customer
      // already set but without a route is asked for again.
      if ((fDestino->Cliente().Idpessoa() < 1 || (entregar && fDestino->Cliente().Idrota() == 0)) &&
          !EscolherClienteDestino())
        return Falha();
      if (entregar && fDestino->Cliente().Logradouro().isEmpty()) {
        Mensagem(QStringLiteral("Cliente selecionado não tem endereço, por favor informe o endereço alternativo para entrega."),
                 Titulo, MB_OK | MB_ICONINFORMATION);
        // The alternative address travels in the order's notes; the dialog starts from the present
        // text and its result is stored only when confirmed.
        QString obs = fDestino->Obs();
        if (!Observacao || !Observacao(obs))
          return Falha();
        fDestino->SetObs(obs);
      }
    }
    // A delivery has been given its customer above, so in practice this passes the origin's
    // customer on to a table or card.
    if (fDestino->Cliente().Idpessoa() < 1)
      fDestino->Cliente().SetIdpessoa(fOrigem->Cliente().Idpessoa());
    return Gravar();
  } catch (const std::exception &e) {
    // By now the unwinding has already destroyed Gravar's transaction without a commit.
    EncerrarLeitura(fConexao);
    Mensagem(ExceptionMessage(e), Titulo, MB_OK | MB_ICONINFORMATION);
    return TResultadoTransferencia::Erro;
  }
}

// The order of steps matters: quantities leave the origin, the copies are sold on the destination,
// then the origin is read again to see what remains. A return or exception before the commit keeps
// none of it.
TResultadoTransferencia TTransferenciaQmc::Gravar()
{
  TTransacao t(fConexao);
  GerencialQmc::SetConnector(fConexao);
  auto blo = TQmcBloFactory::GetTQmcBlo(fConexao, fOrigem.get());
  auto itens = std::make_unique<TListaItensDto>();
  Currency S;
  for (const TLinhaTransferencia &l : std::as_const(fLinhas)) {
    if (!l.Transferir)
      continue;
    // Feeds only the subtotal of the payment dialog: 2 x 10,00 with 1,00 discount and 0,50
    // surcharge adds 19,50.
    S += l.QtdeTrans * l.ValUn - l.Desconto + l.Acrescimo;
    const TItemDto *item = fOrigem->Itens().GetObject(l.Index);
    // The destination sells a copy, so its quantity and amounts can change without altering the
    // loaded origin item.
    std::unique_ptr<TItemDto> clone = item->Clone();
    clone->SetQuantidade(l.QtdeTrans);
    clone->SetQuantidadeCancelada(Currency());
    const TReturnBoolean r = blo->TransferirItem(item, l.QtdeTrans);
    // Worked out after the new quantity is set, so the amounts follow what is moved: a subtotal of
    // 50,00 at 10% gives 5,00.
    clone->SetValAcrescimo(clone->GetSubTotal() * clone->PerAcrescimo() / Currency::FromInt(100));
    clone->SetValDesconto(clone->GetSubTotal() * clone->PerDesconto() / Currency::FromInt(100));
    itens->Add(std::shared_ptr<TItemDto>(std::move(clone)));
    // Throwing instead of returning Falha() shows the specific message and gives Erro, which
    // leaves the screen open.
    if (r.HasError)
      throw Exception(r.Mensage);
  }
  if (fDestino->Tipo() == tpDelivery && fDestino->TipoDelivery() == TipoDeliveryQmc::Entregar) {
    TPagamentoDelivery p;
    p.Delivery = true;
    p.VendaAtual = fDestino->GetTotal(false);
    p.SubTotal = S;
    p.TaxaEntrega = fDestino->GetTaxaServico();
    if (Pagamento && Pagamento(p)) {
      fDestino->SetTroco(p.Troco);
      SetValAcrescimo(*itens, p.Acrescimo, false);
      SetValDesconto(*itens, p.Desconto, false);
    } else {
      // Cancelling the payment dialog does not stop the transfer: it goes on without change money
      // and without spreading a surcharge or discount.
      fDestino->SetTroco(Currency());
    }
    fDestino->SetCodFormaPg(p.CodTipoPG);
    fDestino->SetNomeFormaPg(p.DescricaoPG);
  }
  auto bloDestino = TQmcBloFactory::GetTQmcBlo(fConexao, fDestino.get());
  if (!bloDestino->Vender(itens.get(), false))
    return Falha();
  // fOrigem was loaded before the quantities left, so the origin is read again inside the
  // transaction. A delivery is looked up by its sale, a table or card by its record.
  const std::shared_ptr<TQmcDto> origem =
      GerencialQmc::GetQmc(fOrigem->Tipo() == tpDelivery ? int32_t(fOrigem->IdVenda()) : fOrigem->Id(), fOrigem->Tipo());
  // blo receives a plain pointer, so origem has to live until the last call on blo below.
  blo->SetQmc(origem.get());
  const Currency total = origem->GetTotal(true);
  // A total of 0 cancels the origin without asking. If an amount remains but no item is open, the
  // operator decides; with items still open the origin is left as it is.
  if (total == Currency()) {
    blo->Cancelar(nullptr, 0, false);
  } else if (!origem->ItensEmAberto() &&
             Mensagem(u"Existe um valor em aberto de " + FormatarValor(total, ffNumber, 2) + u".\r" +
                          u"Deseja cancelar o(a) " + fOrigem->GetTipoToString() + u' ' + fOrigem->Descricao() + u'?',
                      Titulo, MB_YESNO | MB_ICONQUESTION) == IDYES) {
    blo->Cancelar(nullptr, 0, false);
  }
  // Also reached when the operator declines the cancelling: the transfer is kept all the same.
  t.commit();
  return TResultadoTransferencia::Concluida;
}
