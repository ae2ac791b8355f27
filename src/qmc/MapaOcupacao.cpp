/*
 * Turns the order lists of tables, cards and deliveries into flat tiles, and decides which tiles a
 * filter shows and which actions a tile offers. TCarregadorOcupacao loads a list, keeps it and
 * returns its tiles; these go into TModeloLadrilhos, and TFiltroLadrilhos sits on top and asks
 * PassaFiltroDelivery about a row's kind and state. A tile is a copy of the order's data plus its
 * position, and that position leads back to the order in the loader's list for a fresh read. Tiles
 * and list therefore have to come from the same load.
 */
#include "qmc/MapaOcupacao.h"

#include "core/Clock.h"
#include "foundation/Configuracoes.h"
#include "core/Numeros.h"
#include "data/qmc/ConsultaQmc.h"
#include "qmc/GerencialQmc.h"

namespace ocupacao {

namespace {

// The order's service fee as TQmcDto::GetTaxaServico gives it for tables and cards, with the
// setting read once for the whole list instead of once per tile.
Currency TaxaServicoLadrilho(const TQmcDto &q, int calcular)
{
  // The commission is a percentage: a subtotal of 50.00 at 10 gives a fee of 5.00. Settings other
  // than 0 and 2 add nothing to the tile.
  if (calcular == 0 || calcular == 2)
    return q.GetSubTotal(false) * q.Atendente().Comissaovenda() / Currency::FromInt(100);
  return {};
}

// One body serves tables and cards, whose orders share TQmcAnexavelDto. The occupied count is
// reset before the empty check, so an empty list reports 0 and not the caller's old value.
template <typename TLista>
QList<TLadrilho> LadrilhosAnexaveis(const TLista &lista, int &ocupadas)
{
  QList<TLadrilho> r;
  ocupadas = 0;
  if (lista.IsEmpty())
    return r;
  // The connection comes from the first order, so this read must stay after the empty check.
  const int calcular = TextoParaInteiro(
      GetConfig(QStringLiteral("VRZM"), QStringLiteral("CalcularTaxaServico"), 1, lista.GetObject(0)->Conector())
          .toString());
  for (qsizetype i = 0; i < lista.Count(); ++i) {
    const TQmcAnexavelDto &q = *lista.GetObject(i);
    TLadrilho l;
    l.Index = int(i);
    l.Codigo = q.Codigo();
    l.Situacao = int(q.Situacao());
    l.Nome = q.Cliente().Razaosocial().left(22);
    // The phone is cut to 13 characters, and the map's search compares with this cut text, so a
    // longer search text cannot match by phone.
    l.cel = q.Cliente().Cel().left(13);
    l.Valor = q.GetTotal(false) + TaxaServicoLadrilho(q, calcular);
    l.AnexadoA = q.AnexadoA();
    l.Anexados = q.ListaAnexados().ToString();
    if (l.Situacao == sqOcupado || l.Situacao == sqAnexado || l.Situacao == sqConferencia)
      ++ocupadas;
    r << std::move(l);
  }
  return r;
}

} // namespace

// 7,500 seconds are 125 whole minutes, shown as 02:05. Seconds are dropped, so 59 seconds give
// 00:00; two digits are a minimum width, so long waits grow to three. If either moment is invalid,
// secsTo gives 0 and the text is 00:00.
QString HorasMinutos(const QDateTime &inicio, const QDateTime &agora)
{
  // Whole minutes between the two, whichever comes first.
  const qint64 minutos = qAbs(inicio.secsTo(agora)) / 60;
  return QStringLiteral("%1:%2")
      .arg(minutos / 60, 2, 10, QLatin1Char('0'))
      .arg(minutos % 60, 2, 10, QLatin1Char('0'));
}

QList<TLadrilho> LadrilhosMesas(const TListaMesasDto &lista, int &ocupadas) { return LadrilhosAnexaveis(lista, ocupadas); }

QList<TLadrilho> LadrilhosCartoes(const TListaCartoesDto &lista, int &ocupadas)
{
  return LadrilhosAnexaveis(lista, ocupadas);
}

QList<TLadrilho> LadrilhosDeliverys(const TListaDeliverysDto &lista, const QDateTime &agora, TContagemDelivery &c)
{
  QList<TLadrilho> r;
  c = {};
  for (qsizetype i = 0; i < lista.Count(); ++i) {
    const TDeliveryDto &d = *lista.GetObject(i);
    TLadrilho l;
    l.Index = int(i);
    // The new-delivery entry has no sale yet: its code is "0", and its sale number and elapsed
    // time stay empty.
    if (d.DeliveryZero()) {
      l.segDelivery = QStringLiteral("N.Delivery");
      l.Codigo = QStringLiteral("0");
    } else {
      // A delivery carries two numbers: the tile displays segDelivery, while Codigo holds the
      // sale's id, by which the tile is found again after a reload.
      l.segDelivery = QString::number(d.SeqDelivery());
      l.idVenda = QString::number(d.IdVenda());
      l.Codigo = l.idVenda;
      l.Tempo = QStringLiteral("TEMPO:") + HorasMinutos(d.DhInicio(), agora);
    }
    l.Nome = d.Cliente().Razaosocial().left(22);
    l.cel = d.Cliente().Cel().left(13);
    l.Situacao = int(d.Situacao());
    // -1 marks a delivery without a kind; the filter lets it through under kinds 0 and 1, and
    // under 2 unless it is a waiting web order.
    l.tipo = d.TipoDelivery() == TipoDeliveryQmc::Nenhum ? -1 : int(d.TipoDelivery());
    l.Valor = d.GetTotal(true);
    // Total grows only together with one of the three counters, so it can be smaller than the
    // number of tiles: states outside these cases get a tile but are not counted.
    switch (l.Situacao) {
    case sqOcupado:
    case sqConferencia:
      ++c.Aberto;
      ++c.Total;
      break;
    case sqPendente:
      ++c.Pendente;
      ++c.Total;
      break;
    case sqEntregar:
      ++c.Entregar;
      ++c.Total;
      break;
    default:
      break;
    }
    r << std::move(l);
  }
  return r;
}

QString LegendaMesas(const QString &rotulo, int ocupadas, int total)
{
  return QStringLiteral("%1 (Ocupadas: %2 Total: %3)").arg(rotulo).arg(ocupadas).arg(total);
}

QString LegendaDeliverys(const TContagemDelivery &c)
{
  QString s = QStringLiteral("Deliverys (Aberto: %1").arg(c.Aberto);
  // With 1 open, 0 waiting and 2 to deliver, the text is "Deliverys (Aberto: 1 Entregar: 2 Total:
  // 3)".
  if (c.Pendente > 0)
    s += QStringLiteral(" Pendente: %1").arg(c.Pendente);
  return s + QStringLiteral(" Entregar: %1 Total: %2)").arg(c.Entregar).arg(c.Total);
}

bool PassaFiltroDelivery(int tipoFiltro, int tipo, int situacao)
{
  switch (tipoFiltro) {
  case 0:
  case 1:
    return tipo == -1 || tipo == tipoFiltro;
  case 2:
    // A waiting web order of kind 2 is left out here and appears under filter 3 instead.
    return (tipo == -1 || tipo == 2) && situacao != sqPendente;
  case 3:
    return situacao == sqPendente;
  default:
    return true;
  }
}

// The row is one of this model, not of the filter above it, so callers translate a shown row
// first. The signal makes attached views refresh the tile without losing the selection, which a
// reset would do.
void TModeloLadrilhos::SetValor(int linha, Currency valor)
{
  if (linha < 0 || linha >= fLinhas.size())
    return;
  fLinhas[linha].Valor = valor;
  emit dataChanged(index(linha), index(linha));
}

// The reset drops the selection and current index of attached views and ends the life of
// references obtained from Ladrilho.
void TModeloLadrilhos::Preencher(QList<TLadrilho> linhas)
{
  beginResetModel();
  fLinhas = std::move(linhas);
  endResetModel();
}

QVariant TModeloLadrilhos::data(const QModelIndex &index, int role) const
{
  if (!index.isValid() || index.row() >= fLinhas.size())
    return {};
  const TLadrilho &l = fLinhas.at(index.row());
  switch (role) {
  case Qt::DisplayRole:
    // Tables and cards leave segDelivery empty and so show their code.
    return l.segDelivery.isEmpty() ? l.Codigo : l.segDelivery;
  case PapelSituacao:
    return l.Situacao;
  case PapelTipo:
    return l.tipo;
  default:
    return {};
  }
}

void TFiltroLadrilhos::SetTipoFiltro(int tipo)
{
  fTipo = tipo;
  // Runs filterAcceptsRow again over the source rows, so the new kind must be stored first.
  invalidateFilter();
}

bool TFiltroLadrilhos::filterAcceptsRow(int linha, const QModelIndex &pai) const
{
  if (fTipo < 0)
    return true;
  // The row given here is a source row, hence the index is taken from the source model.
  const QModelIndex i = sourceModel()->index(linha, 0, pai);
  return PassaFiltroDelivery(fTipo, i.data(TModeloLadrilhos::PapelTipo).toInt(),
                             i.data(TModeloLadrilhos::PapelSituacao).toInt());
}

// Starts with every flag off and switches on what applies. No current tile and a waiting web order
// return early; other tiles combine the operator's rights with the tile's position, kind and
// state.
TAcoesDelivery AcoesDelivery(const TLadrilho *atual, int tipoFiltro, const TAcessoDelivery &a)
{
  TAcoesDelivery r;
  if (!atual) {
    // Empty: only the web-order layout changes, with both of its actions off.
    if (tipoFiltro == 3) {
      r.Aplicar = true;
      r.Web = true;
    }
    return r;
  }
  r.Aplicar = true;
  if (atual->Situacao == sqPendente) {
    r.Web = true;
    r.WebHabilitado = true;
    return r;
  }
  // The first entry is the new-delivery slot: nothing but selling applies to it.
  const bool real = atual->Index != 0;
  r.Finalizar = a.FinalizarDelivery && real;
  r.Entregar = a.EntregarDelivery && real && atual->tipo == TipoDeliveryQmc::Entregar;
  r.CancelarItem = a.CancelarItemDelivery && real;
  r.Cancelar = a.CancelarDelivery && real;
  r.SelecionarCliente = a.SelecionarClienteDelivery && real;
  r.Conferencia = a.ConferenciaDelivery && real;
  r.Transferir = a.TransferirDelivery && real;
  r.Previa = a.PreviaDelivery && real;
  r.Reimprimir = real;
  // States other than these four leave MudarConferencia false, so the button keeps the caption of
  // the previous row.
  if (atual->Situacao == sqReservado || atual->Situacao == sqOcupado) {
    r.MudarConferencia = true;
  } else if (atual->Situacao == sqEntregar || atual->Situacao == sqConferencia) {
    r.MudarConferencia = true;
    r.Reabrir = true;
  }
  return r;
}

void ConferenciaMesa(int situacao, bool &mudar, bool &reabrir)
{
  mudar = situacao == sqReservado || situacao == sqOcupado || situacao == sqAnexado || situacao == sqConferencia;
  reabrir = situacao == sqConferencia;
}

TCarregadorOcupacao::TCarregadorOcupacao(const QSqlDatabase &conexao) : fConexao(conexao) {}

// The connection is set before the query. -1 asks for the whole list, where AtualizarMesa passes
// one order's id.
QList<TLadrilho> TCarregadorOcupacao::CarregarMesas(int &ocupadas)
{
  GerencialQmc::SetConnector(fConexao);
  qmc::TLeitura leitura(fConexao);
  fMesas = GerencialQmc::GetMesas(-1);
  // Cleared after the old list is replaced, so that list's entries are released before the fresh
  // lists holding the orders they refer to.
  fFrescasMesas.clear();
  return LadrilhosMesas(*fMesas, ocupadas);
}

QList<TLadrilho> TCarregadorOcupacao::CarregarCartoes(int &ocupadas)
{
  GerencialQmc::SetConnector(fConexao);
  qmc::TLeitura leitura(fConexao);
  fCartoes = GerencialQmc::GetCartoes(-1);
  fFrescosCartoes.clear();
  return LadrilhosCartoes(*fCartoes, ocupadas);
}

QList<TLadrilho> TCarregadorOcupacao::CarregarDeliverys(TContagemDelivery &contagem)
{
  GerencialQmc::SetConnector(fConexao);
  qmc::TLeitura leitura(fConexao);
  fDeliverys = GerencialQmc::GetDeliverys();
  // One moment is taken for the whole list, so the elapsed times agree with each other.
  return LadrilhosDeliverys(*fDeliverys, vz::Now(), contagem);
}

std::shared_ptr<TQmcDto> TCarregadorOcupacao::AtualizarMesa(int index)
{
  if (!fMesas || index < 0 || index >= fMesas->Count())
    return std::make_shared<TMesaDto>(fConexao);
  GerencialQmc::SetConnector(fConexao);
  qmc::TLeitura leitura(fConexao);
  auto novas = GerencialQmc::GetMesas(fMesas->GetObject(index)->Id());
  // When the order is no longer found, the entry already in the list stays and is returned.
  if (novas->IsEmpty())
    return fMesas->Compartilhado(index);
  // The shared entry must be taken before novas is moved away below. Replacing the entry first
  // also means that an earlier fresh list at this position is dropped only after the list stops
  // using its order.
  fMesas->SetObject(index, novas->Compartilhado(0));
  // The orders attached to the fresh one are referred to, not owned: their list stays with it.
  fFrescasMesas.insert(index, std::shared_ptr<TListaMesasDto>(std::move(novas)));
  return fMesas->Compartilhado(index);
}

std::shared_ptr<TQmcDto> TCarregadorOcupacao::AtualizarCartao(int index)
{
  if (!fCartoes || index < 0 || index >= fCartoes->Count())
    return std::make_shared<TCartaoDto>(fConexao);
  GerencialQmc::SetConnector(fConexao);
  qmc::TLeitura leitura(fConexao);
  auto novos = GerencialQmc::GetCartoes(fCartoes->GetObject(index)->Id());
  if (novos->IsEmpty())
    return fCartoes->Compartilhado(index);
  fCartoes->SetObject(index, novos->Compartilhado(0));
  fFrescosCartoes.insert(index, std::shared_ptr<TListaCartoesDto>(std::move(novos)));
  return fCartoes->Compartilhado(index);
}

std::shared_ptr<TQmcDto> TCarregadorOcupacao::AtualizarDelivery(int index)
{
  if (!fDeliverys || index < 0 || index >= fDeliverys->Count())
    return std::make_shared<TDeliveryDto>(fConexao);
  const TDeliveryDto &atual = *fDeliverys->GetObject(index);
  // An entry without a sale has nothing in the database to read again.
  if (atual.IdVenda() <= 0)
    return fDeliverys->Compartilhado(index);
  GerencialQmc::SetConnector(fConexao);
  qmc::TLeitura leitura(fConexao);
  // The query returns the general order type; a missing order or one that is not a delivery gives
  // null, and the old entry is kept.
  auto nova = std::dynamic_pointer_cast<TDeliveryDto>(GerencialQmc::GetQmc(int32_t(atual.IdVenda()), tpDelivery));
  if (!nova)
    return fDeliverys->Compartilhado(index);
  // This ends the list's hold on the old order, so the reference atual must not be used after it.
  fDeliverys->SetObject(index, nova);
  return nova;
}

} // namespace ocupacao
