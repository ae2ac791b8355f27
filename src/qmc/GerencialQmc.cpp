// The read side of the orders, on the class-level connection: tables and cards with their items
// and advance payments, the small lookups, and the deliveries (their lists, one delivery, its
// items, the refresh of a delivery in memory and the daily delivery number).
#include "qmc/GerencialQmc.h"

#include "core/Clock.h"
#include "core/Exceptions.h"
#include "core/Numeros.h"
#include "data/dto/Vendas.h"
#include "data/qmc/ConsultaQmc.h"
#include "data/qmc/GerencialQmcApoio.h"
#include "foundation/Configuracoes.h"
#include "platform/db/ColunasSql.h"

#include <QSqlQuery>

using namespace qmc;

namespace {

// One `qmc` row with its open ("A"/"V") sale row (all null without one).
struct TLinhaQmc
{
  int32_t id = 0;
  QString codigo;
  int tipo = 0;
  QString anexadaA;
  QString situacao;
  std::shared_ptr<TVendasDto> venda;

  int64_t IdVenda() const { return ValorOu(venda->IdVenda, int64_t(-1)); }
  int32_t IdVendedor() const { return venda->IdVendedor.Value(); }
};

QList<TLinhaQmc> LerQmcs(const QSqlDatabase &db, const QString &filtro, const QVariantList &valores,
                         const QString &ordem = {})
{
  QSqlQuery q = Consultar(
      db,
      QStringLiteral("SELECT q.idQmc AS idQmcPedido, q.codMesaConta, q.tipo AS tipoQmc, q.anexadaA,"
                     " IF(q.anexadaA IS NULL, v.status, 'Z') AS situacao, ") +
          linhaVenda::ColunasSelect(QStringLiteral("v")) +
          QStringLiteral(" FROM qmc q LEFT JOIN vendas v ON v.idQmc = q.idQmc AND v.status IN ('A', 'V') ") + filtro +
          ordem,
      valores);
  const TColunasSql colunas(q);
  const linhaVenda::TLeitor leitor(q);
  QList<TLinhaQmc> r;
  while (q.next()) {
    TLinhaQmc l;
    l.id = colunas.Valor("idQmcPedido").toInt();
    l.codigo = colunas.Valor("codMesaConta").toString();
    l.tipo = colunas.Valor("tipoQmc").toInt();
    const QVariant anexadaA = colunas.Valor("anexadaA");
    l.anexadaA = anexadaA.isNull() ? QString() : anexadaA.toString();
    l.situacao = colunas.Valor("situacao").toString();
    l.venda = std::make_shared<TVendasDto>();
    leitor.Ler(*l.venda);
    r << std::move(l);
  }
  return r;
}

// A date column and a time column as one moment; day 0 without the date, midnight without the time.
QDateTime Momento(const TDateField &data, const TTimeField &hora)
{
  if (data.IsNull())
    return DataHoraZero();
  return QDateTime(data.Value(), ValorOu(hora, QTime(0, 0)));
}

TTipoQmc TipoDoOrdinal(int tipo) { return tipo >= tpMesa && tipo <= tpSemTipo ? TTipoQmc(tipo) : tpSemTipo; }

// Situations whose orders carry their items and advance payments.
bool ComItens(TSituacaoQmc s) { return s == sqOcupado || s == sqAnexado || s == sqConferencia; }

// Kind, number, base and situation; with a sale, its dates, customer, attendant, note and subtotal.
void Preencher(TQmcDto &qmc, const TLinhaQmc &l, const QHash<int32_t, std::shared_ptr<TPessoaDto>> &pessoas,
               bool semVendaComoNulos)
{
  qmc.SetId(l.id);
  qmc.SetCodigo(l.codigo);
  qmc.SetTipo(TipoDoOrdinal(l.tipo));
  qmc.SetAnexadoA(l.anexadaA);
  qmc.SetSituacao(StatusVendaToSituacaoQmc(l.situacao));
  if (l.IdVenda() == -1 && !semVendaComoNulos)
    return;
  const TVendasDto &v = *l.venda;
  qmc.SetIdVenda(l.IdVenda());
  qmc.SetDhInicio(Momento(v.DtAbertura, v.HrAbertura));
  qmc.SetDhFim(Momento(v.DtVenda, v.HrVenda));
  qmc.Cliente().ForceId(v.IdCliente.Value());
  qmc.Cliente().SetRazaosocial(v.RazaoSocial.Value());
  qmc.Cliente().SetCpfcnpj(v.CpfCnpj.Value());
  qmc.Cliente().SetTel(v.Tel.Value());
  qmc.Cliente().SetCel(v.Cel.Value());
  AtribuirPessoa(qmc.Atendente(), l.IdVendedor(), pessoas);
  if (!v.Obs.IsNull())
    qmc.SetObs(v.Obs.Value());
  qmc.SetSubTotal(v.Subtotal.Value());
  qmc.SetVenda(l.venda);
}

// Items of each order from one read of all their rows, as GetItensQmc would give them one by one.
void CarregarItens(const QSqlDatabase &db, const QList<TQmcDto *> &qmcs)
{
  if (qmcs.isEmpty())
    return;
  QList<int32_t> ids;
  for (const TQmcDto *q : qmcs)
    ids << q->Id();
  const TTamanhosPizza tamanhos = LerTamanhosPizza(db);
  const QList<TLinhaItem> linhas = LerItensQmc(db, ids);
  QHash<int32_t, QList<const TLinhaItem *>> porQmc;
  for (const TLinhaItem &l : linhas) {
    porQmc[l.idQmc] << &l;
    if (l.anexadaA != 0 && l.anexadaA != l.idQmc)
      porQmc[l.anexadaA] << &l;
  }
  for (TQmcDto *q : qmcs)
    Envolver(QStringLiteral("GerencialQmc.GetItensQmc: "), [&] {
      if (q->Id() < 1)
        throw EParamError(QStringLiteral("Informe uma id válida."));
      QList<const TLinhaItem *> minhas = porQmc.value(q->Id());
      // Rows of the order and of those attached to it, in sale and item order.
      std::stable_sort(minhas.begin(), minhas.end(), [](const TLinhaItem *a, const TLinhaItem *b) {
        return a->idVenda != b->idVenda ? a->idVenda < b->idVenda : a->idItem < b->idItem;
      });
      q->SetItens(MontarItens(minhas, tamanhos, -1));
    });
}

// Advance payments of each order from one read.
void CarregarPgtos(const QSqlDatabase &db, const QList<TQmcDto *> &qmcs)
{
  if (qmcs.isEmpty())
    return;
  QList<int64_t> vendas;
  for (const TQmcDto *q : qmcs)
    for (int64_t v : VendasDoPgto(*q))
      if (!vendas.contains(v))
        vendas << v;
  const QList<TLinhaPgto> linhas = LerPgtos(db, vendas);
  for (TQmcDto *q : qmcs)
    q->SetLstPgtoAntecipado(PgtosDe(linhas, VendasDoPgto(*q)));
}

template <typename TLista, typename TObj>
std::unique_ptr<TLista> CarregarMesasCartoes(TTipoQmc tipo, int32_t id, const QString &prefixo)
{
  std::unique_ptr<TLista> r;
  Envolver(prefixo, [&] {
    const QSqlDatabase db = ConexaoDefinida();
    TLeitura leitura(db);
    QString filtro = QStringLiteral("WHERE q.tipo = ?");
    QVariantList valores{int(tipo)};
    if (id != -1) {
      filtro += QStringLiteral(" AND (q.idQmc = ? OR q.anexadaA = ?)");
      valores << id << id;
    }
    // Occupied and attached first, by number (attached ones by their base, after it), then free.
    const QList<TLinhaQmc> linhas = LerQmcs(
        db, filtro, valores,
        QStringLiteral(" ORDER BY IF(v.idVenda IS NOT NULL OR q.anexadaA IS NOT NULL, 0, 1),"
                       " IF(q.anexadaA IS NULL, CAST(q.codMesaConta AS UNSIGNED), q.anexadaA),"
                       " IF(q.anexadaA IS NULL, 0, 1), CAST(q.codMesaConta AS UNSIGNED)"));
    QSet<int32_t> vendedores;
    for (const TLinhaQmc &l : linhas)
      if (l.IdVenda() != -1)
        vendedores.insert(l.IdVendedor());
    const auto pessoas = LerPessoas(db, vendedores);

    auto lista = std::make_unique<TLista>();
    QList<TQmcDto *> comItens;
    QList<TQmcDto *> comPgtos;
    for (const TLinhaQmc &l : linhas) {
      auto qmc = std::make_shared<TObj>(db);
      Preencher(*qmc, l, pessoas, false);
      if (l.IdVenda() != -1) {
        if (ComItens(qmc->Situacao()))
          comItens << qmc.get();
        if (!qmc->AnexadoA().isEmpty()) {
          const int32_t base = qmc->AnexadoA().toInt();
          for (qsizetype i = lista->Count() - 1; i >= 0; --i)
            if (lista->GetObject(i)->Id() == base) {
              qmc->SetAnexadoQmc(lista->Compartilhado(i));
              break;
            }
        }
      }
      if (ComItens(qmc->Situacao()))
        comPgtos << qmc.get();
      lista->Add(std::move(qmc));
    }
    CarregarItens(db, comItens);
    for (const auto &p : *lista) {
      if (p->AnexadoA().isEmpty())
        continue;
      for (const auto &q : *lista)
        if (QString::number(q->Id()) == p->AnexadoA())
          q->ListaAnexados().Add(p);
    }
    // After the attached lists, so that a base shows its attached orders' payments.
    CarregarPgtos(db, comPgtos);
    r = std::move(lista);
  });
  return r;
}

// --- deliveries ---

// One sale of a delivery slot (or one new-delivery entry of a slot, whose sale row is all null):
// the slot, the moments, the route and payment names joined to it, and the sale row.
struct TLinhaDelivery
{
  int32_t idQmc = 0;
  QDateTime dhInicio, dhFim;
  QString nomeRota;
  Currency taxaEntrega;
  QString nomeFormaPg;
  std::shared_ptr<TVendasDto> venda;

  int64_t IdVenda() const { return ValorOu(venda->IdVenda, int64_t(-1)); }
};

// What a delivery reads besides the sale row, before the row's columns; the new-delivery entries
// give the same names (NovosDeliverys), so that both halves of a UNION agree by construction.
const QString kVenda = QStringLiteral(
    "SELECT q.idQmc AS idQmcPedido,"
    " TIMESTAMP(v.dtAbertura, COALESCE(v.hrAbertura, '00:00:00')) AS dhInicio,"
    " TIMESTAMP(v.dtVenda, COALESCE(v.hrVenda, '00:00:00')) AS dhFim,"
    " r.nome AS nomeRota, COALESCE(r.taxaEntrega, 0) AS taxaEntrega, COALESCE(tp.descricao, '') AS nomeFormaPg, ") +
    linhaVenda::ColunasSelect(QStringLiteral("v")) +
    QStringLiteral(" FROM vendas v"
                   " LEFT JOIN qmc q ON q.idQmc = v.idQmc"
                   " LEFT JOIN rotas r ON r.idRota = v.idRota"
                   " LEFT JOIN tipo_pg tp ON tp.codTipoPg = v.codTipoPg");

// One entry per delivery slot that stands for a new delivery; datas is the SQL of its two dates.
QString NovosDeliverys(const QString &datas)
{
  return QStringLiteral("SELECT q.idQmc AS idQmcPedido, ") + datas + QStringLiteral(" AS dhInicio, ") + datas +
         QStringLiteral(" AS dhFim, '' AS nomeRota, 0 AS taxaEntrega, '' AS nomeFormaPg, ") +
         linhaVenda::NulosSelect() + QStringLiteral(" FROM qmc q WHERE q.tipo = 3");
}

QList<TLinhaDelivery> LerDeliverys(const QSqlDatabase &db, const QString &sql, const QVariantList &valores)
{
  QSqlQuery q = Consultar(db, sql, valores);
  const TColunasSql colunas(q);
  const linhaVenda::TLeitor leitor(q);
  QList<TLinhaDelivery> r;
  while (q.next()) {
    TLinhaDelivery l;
    l.idQmc = colunas.Valor("idQmcPedido").toInt();
    l.dhInicio = DataHora(colunas.Valor("dhInicio"));
    l.dhFim = DataHora(colunas.Valor("dhFim"));
    l.nomeRota = colunas.Valor("nomeRota").toString();
    l.taxaEntrega = Moeda(colunas.Valor("taxaEntrega"));
    l.nomeFormaPg = colunas.Valor("nomeFormaPg").toString();
    l.venda = std::make_shared<TVendasDto>();
    leitor.Ler(*l.venda);
    r << std::move(l);
  }
  return r;
}

QHash<int32_t, std::shared_ptr<TPessoaDto>> PessoasDe(const QSqlDatabase &db, const QList<TLinhaDelivery> &linhas)
{
  QSet<int32_t> ids;
  for (const TLinhaDelivery &l : linhas) {
    ids.insert(ValorOu(l.venda->IdVendedor, -1));
    ids.insert(ValorOu(l.venda->IdEntregador, -1));
  }
  return LerPessoas(db, ids);
}

// A text the delivery holds empty, never null, while its column is NULL.
const QString kVazio = QStringLiteral("");

// The delivery kind byte: a stored -1 (none) reads 255, or 2 where the caller says so.
uint8_t TipoDelivery(int32_t valor, bool nuloEntrega)
{
  if (valor == -1)
    return nuloEntrega ? TipoDeliveryQmc::Entregar : TipoDeliveryQmc::Nenhum;
  return uint8_t(valor);
}

void Preencher(TDeliveryDto &d, const TLinhaDelivery &l, const QHash<int32_t, std::shared_ptr<TPessoaDto>> &pessoas,
               bool nuloEntrega, bool manterSequencia)
{
  const TVendasDto &v = *l.venda;
  d.SetId(l.idQmc);
  d.SetIdVenda(l.IdVenda());
  if (!manterSequencia)
    d.SetSeqDelivery(ValorOu(v.SeqDelivery, -1));
  d.SetTipo(tpDelivery);
  d.SetTipoDelivery(TipoDelivery(ValorOu(v.TpDelivery, -1), nuloEntrega));
  d.SetDhInicio(l.dhInicio);
  d.SetDhFim(l.dhFim);
  TPessoaDto &c = d.Cliente();
  c.ForceId(ValorOu(v.IdCliente, -1));
  c.SetRazaosocial(v.RazaoSocial.Value());
  c.SetCpfcnpj(v.CpfCnpj.Value());
  c.SetTel(v.Tel.Value());
  c.SetCel(v.Cel.Value());
  c.SetBairro(v.Bairro.Value());
  c.SetLogradouro(v.Logradouro.Value());
  c.SetNumero(v.Numero.Value());
  c.SetComplemento(v.Complemento.Value());
  c.SetCep(v.Cep.Value());
  c.SetIdrota(v.IdRota.Value());
  c.SetNomerota(l.nomeRota);
  c.SetTaxarota(l.taxaEntrega);
  AtribuirPessoa(d.Atendente(), ValorOu(v.IdVendedor, -1), pessoas);
  AtribuirPessoa(d.Entregador(), ValorOu(v.IdEntregador, -1), pessoas);
  d.SetSituacao(StatusVendaToSituacaoQmc(v.Status.Value()));
  d.SetTroco(v.VTroco.Value());
  d.SetObs(ValorOu(v.Obs, kVazio));
  d.SetCodFormaPg(ValorOu(v.CodTipoPg, kVazio));
  d.SetNomeFormaPg(l.nomeFormaPg);
  d.SetSubTotal(v.Subtotal.Value());
  d.SetCorrelationId(ValorOu(v.CorrelationId, kVazio));
  d.SetTpDeliveryWeb(ValorOu(v.TpDeliveryWeb, -1));
  d.SetVenda(l.venda);
}

bool AbertoComItens(TSituacaoQmc s) { return s == sqOcupado || s == sqEntregar || s == sqConferencia || s == sqPendente; }

std::unique_ptr<TListaItensDto> ItensDelivery(const TQmcDto &delivery, const QList<const TLinhaItem *> &linhas,
                                              const TTamanhosPizza &tamanhos)
{
  std::unique_ptr<TListaItensDto> r;
  Envolver(QStringLiteral("GerencialQmc.GetItensDelivery: "), [&] {
    if (delivery.IdVenda() <= 0)
      throw EParamError(QStringLiteral("Informe uma id válida."));
    r = MontarItens(linhas, tamanhos, delivery.Id());
  });
  return r;
}

// Items of each delivery from one read of all their rows.
void CarregarItens(const QSqlDatabase &db, const QList<TDeliveryDto *> &deliverys)
{
  if (deliverys.isEmpty())
    return;
  QList<int64_t> vendas;
  for (const TDeliveryDto *d : deliverys)
    vendas << d->IdVenda();
  const TTamanhosPizza tamanhos = LerTamanhosPizza(db);
  const QList<TLinhaItem> linhas = LerItensVendas(db, vendas);
  QHash<int64_t, QList<const TLinhaItem *>> porVenda;
  for (const TLinhaItem &l : linhas)
    porVenda[l.idVenda] << &l;
  for (TDeliveryDto *d : deliverys)
    d->SetItens(ItensDelivery(*d, porVenda.value(d->IdVenda()), tamanhos));
}

std::unique_ptr<TListaDeliverysDto> Montar(const QSqlDatabase &db, const QList<TLinhaDelivery> &linhas,
                                           const std::function<bool(const TDeliveryDto &)> &comItens)
{
  const auto pessoas = PessoasDe(db, linhas);
  auto lista = std::make_unique<TListaDeliverysDto>();
  QList<TDeliveryDto *> paraItens;
  for (const TLinhaDelivery &l : linhas) {
    auto d = std::make_shared<TDeliveryDto>(db);
    Preencher(*d, l, pessoas, false, false);
    d->SetDeliveryZero(l.IdVenda() == -1);
    if (comItens(*d))
      paraItens << d.get();
    lista->Add(std::move(d));
  }
  CarregarItens(db, paraItens);
  return lista;
}

QDate LerDataMovimento(const QString &texto)
{
  const QString t = texto.trimmed().isEmpty() ? QStringLiteral("01/01/1900") : texto.trimmed();
  QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
  if (!d.isValid())
    d = LocaleBR().toDate(t, QLocale::ShortFormat);
  if (!d.isValid())
    throw EConvertError(QStringLiteral("'%1' não é uma data válida.").arg(texto));
  return d;
}

QTime LerFimMovimento(const QString &texto)
{
  const QString t = texto.trimmed();
  QTime h = QTime::fromString(t, QStringLiteral("HH:mm:ss"));
  if (!h.isValid())
    h = QTime::fromString(t, QStringLiteral("H:mm:ss"));
  if (!h.isValid())
    h = QTime::fromString(t, QStringLiteral("H:mm"));
  if (!h.isValid())
    throw EConvertError(QStringLiteral("'%1' não é uma hora válida.").arg(texto));
  return h;
}

// The delivery kind of GetQmc: the open sale aId, or a new delivery.
std::shared_ptr<TDeliveryDto> CarregarDeliveryPorVenda(const QSqlDatabase &db, int32_t aId)
{
  auto d = std::make_shared<TDeliveryDto>(db);
  const QList<TLinhaDelivery> linhas = LerDeliverys(
      db, kVenda + QStringLiteral(" WHERE v.idVenda = ? AND v.status IN ('A', 'E', 'P', 'V')"), {qint64(aId)});
  d->SetTipo(tpDelivery);
  if (!linhas.isEmpty())
    d->SetId(linhas.first().idQmc);
  if (!linhas.isEmpty() && linhas.first().IdVenda() > 0) {
    Preencher(*d, linhas.first(), PessoasDe(db, linhas), true, false);
    if (AbertoComItens(d->Situacao()))
      d->SetItens(GerencialQmc::GetItensDelivery(*d));
    return d;
  }
  // No such open sale (or a new-delivery slot, -1): a new delivery to the customer's address.
  d->SetDeliveryZero(true);
  d->SetTipoDelivery(TipoDeliveryQmc::Entregar);
  d->SetDhInicio(vz::Now());
  d->SetDhFim(vz::Now());
  d->SetId(aId);
  return d;
}

} // namespace

void GerencialQmc::SetConnector(const QSqlDatabase &conector)
{
  if (!conector.isValid())
    throw EPropertyError(QStringLiteral("Informe um conector."));
  ConexaoDaClasse() = conector;
}

QSqlDatabase GerencialQmc::Connector() { return ConexaoDaClasse(); }

std::unique_ptr<TListaMesasDto> GerencialQmc::GetMesas(int32_t id)
{
  return CarregarMesasCartoes<TListaMesasDto, TMesaDto>(tpMesa, id, QStringLiteral("GerencialQmc.GetMesas: "));
}

std::unique_ptr<TListaCartoesDto> GerencialQmc::GetCartoes(int32_t id)
{
  return CarregarMesasCartoes<TListaCartoesDto, TCartaoDto>(tpCartao, id, QStringLiteral("GerencialQmc.GetCartoes: "));
}

std::shared_ptr<TQmcDto> GerencialQmc::GetQmc(int32_t aId, TTipoQmc Tipo)
{
  std::shared_ptr<TQmcDto> r;
  Envolver(QStringLiteral("GerencialQmc.GetQmc: "), [&] {
    const QSqlDatabase db = ConexaoDefinida();
    TLeitura leitura(db);
    std::shared_ptr<TQmcDto> qmc;
    switch (Tipo) {
    case tpDelivery:
      r = CarregarDeliveryPorVenda(db, aId);
      return;
    case tpMesa:
      qmc = std::make_shared<TMesaDto>(db);
      break;
    case tpCartao:
      qmc = std::make_shared<TCartaoDto>(db);
      break;
    default:
      // Rooms and orders without kind have no order class.
      throw EParamError(QStringLiteral("Tipo de QMC inválido: ") + TipoQmcToString(Tipo) + u'.');
    }
    if (aId < 1)
      throw EParamError(QStringLiteral("Informe uma id válida."));
    const QList<TLinhaQmc> linhas = LerQmcs(db, QStringLiteral("WHERE q.idQmc = ?"), {aId});
    if (linhas.isEmpty())
      throw EDatabaseError(QStringLiteral("QMC %1 não encontrado.").arg(aId));
    const TLinhaQmc &l = linhas.first();
    QSet<int32_t> vendedores;
    if (l.IdVenda() != -1)
      vendedores.insert(l.IdVendedor());
    Preencher(*qmc, l, LerPessoas(db, vendedores), true);
    if (ComItens(qmc->Situacao())) {
      qmc->SetItens(GetItensQmc(*qmc));
      qmc->SetLstPgtoAntecipado(GetPgtoAntecipado(*qmc));
    }
    r = std::move(qmc);
  });
  return r;
}

std::unique_ptr<TListaItensDto> GerencialQmc::GetItensQmc(const TQmcDto &qmc)
{
  std::unique_ptr<TListaItensDto> r;
  Envolver(QStringLiteral("GerencialQmc.GetItensQmc: "), [&] {
    const QSqlDatabase db = ConexaoDefinida();
    if (qmc.Id() < 1)
      throw EParamError(QStringLiteral("Informe uma id válida."));
    TLeitura leitura(db);
    const TTamanhosPizza tamanhos = LerTamanhosPizza(db);
    const QList<TLinhaItem> linhas = LerItensQmc(db, {qmc.Id()});
    QList<const TLinhaItem *> ponteiros;
    for (const TLinhaItem &l : linhas)
      ponteiros << &l;
    r = MontarItens(ponteiros, tamanhos, -1);
  });
  return r;
}

std::unique_ptr<uDtoVenda::TListaPgtoAntecipado> GerencialQmc::GetPgtoAntecipado(const TQmcDto &qmc)
{
  const QSqlDatabase db = ConexaoDaClasse();
  TLeitura leitura(db);
  const QList<int64_t> vendas = VendasDoPgto(qmc);
  return PgtosDe(LerPgtos(db, vendas), vendas);
}

int16_t GerencialQmc::GetMaxVinculo(int64_t aId)
{
  int16_t r = 0;
  Envolver(QStringLiteral("TGerencialQmc.GetMaxVinculo: "), [&] {
    const QSqlDatabase db = ConexaoDefinida();
    if (aId <= 0)
      throw EPropertyError(QStringLiteral("Informe o QMC base."));
    TLeitura leitura(db);
    QSqlQuery q = Consultar(db, QStringLiteral("SELECT COALESCE(MAX(vinculo), 0) FROM itens_vendas WHERE idVenda = ?"),
                            {qint64(aId)});
    if (q.next())
      r = int16_t(q.value(0).toInt());
  });
  return r;
}

bool GerencialQmc::HasQMC(TTipoQmc Tipo)
{
  const QSqlDatabase db = ConexaoDaClasse();
  TLeitura leitura(db);
  QSqlQuery q = Consultar(db, QStringLiteral("SELECT 1 FROM qmc WHERE tipo = ? LIMIT 1"), {int(Tipo)});
  return q.next();
}

bool GerencialQmc::GetQMCEmAberto()
{
  bool r = false;
  Envolver(QStringLiteral("GerencialQmc.GetQMCEmAberto: "), [&] {
    const QSqlDatabase db = ConexaoDefinida();
    TLeitura leitura(db);
    QSqlQuery q = Consultar(db, QStringLiteral("SELECT 1 FROM vendas WHERE idQmc IS NOT NULL"
                                               " AND status IN ('A', 'V', 'E', 'Z') LIMIT 1"));
    r = q.next();
  });
  return r;
}

std::unique_ptr<uDtoTamanho::TListaTamamhosDto> GerencialQmc::GetTamanhos()
{
  std::unique_ptr<uDtoTamanho::TListaTamamhosDto> r;
  Envolver(QStringLiteral("GerencialQmc.GetTamanhos: "), [&] {
    const QSqlDatabase db = ConexaoDefinida();
    TLeitura leitura(db);
    QSqlQuery q = Consultar(db, QStringLiteral("SELECT idTamanho, nome, qtdeFatias, qtdeSabores FROM tamanho"
                                               " ORDER BY idTamanho"));
    auto lista = std::make_unique<uDtoTamanho::TListaTamamhosDto>();
    while (q.next())
      lista->Add(std::make_shared<uDtoTamanho::TTamanhoDto>(q.value(0).toInt(), q.value(1).toString(),
                                                            q.value(2).toInt(), q.value(3).toInt()));
    r = std::move(lista);
  });
  return r;
}

std::unique_ptr<TListaSaboresDto> GerencialQmc::GetSabores(int32_t idTamanho)
{
  std::unique_ptr<TListaSaboresDto> r;
  Envolver(QStringLiteral("GerencialQmc.GetSabores: "), [&] {
    const QSqlDatabase db = ConexaoDefinida();
    TLeitura leitura(db);
    QSqlQuery q = Consultar(db,
                            QStringLiteral("SELECT p.idProduto, p.nome, pt.valor FROM produtos_tamanho pt"
                                           " JOIN produtos p ON p.idProduto = pt.idProduto"
                                           " JOIN tamanho t ON t.idTamanho = pt.idTamanho"
                                           " WHERE pt.idTamanho = ? AND p.tpOpcional = 'N' AND p.status = 'A'"
                                           " ORDER BY p.idProduto"),
                            {idTamanho});
    auto lista = std::make_unique<TListaSaboresDto>();
    while (q.next()) {
      auto s = std::make_shared<TSaborDto>();
      s->SetID(q.value(0).toLongLong());
      s->SetNome(q.value(1).toString());
      s->SetValor(Moeda(q.value(2)));
      lista->Add(std::move(s));
    }
    r = std::move(lista);
  });
  return r;
}

std::unique_ptr<TListaDeliverysDto> GerencialQmc::GetDeliverys()
{
  std::unique_ptr<TListaDeliverysDto> r;
  Envolver(QStringLiteral("GerencialQmc.GetDeliverys: "), [&] {
    const QSqlDatabase db = ConexaoDefinida();
    TLeitura leitura(db);
    const QDateTime agora = vz::Now();
    // The new-delivery entries (empty letter) first, then "A", "E", "P", "V", each by sale.
    const QList<TLinhaDelivery> linhas = LerDeliverys(
        db,
        u'(' + kVenda + QStringLiteral(" WHERE v.status IN ('A', 'E', 'P', 'V') AND q.tipo = 3) UNION (") +
            NovosDeliverys(QStringLiteral("CAST(? AS DATETIME)")) +
            QStringLiteral(") ORDER BY status, idVenda, idQmcPedido"),
        {agora, agora});
    r = Montar(db, linhas, [](const TDeliveryDto &d) { return AbertoComItens(d.Situacao()); });
  });
  return r;
}

std::unique_ptr<TListaDeliverysDto> GerencialQmc::GetDeliverys(const QDate &aDtInicio, const QDate &aDtFim)
{
  std::unique_ptr<TListaDeliverysDto> r;
  Envolver(QStringLiteral("GerencialQmc.GetDeliverys: "), [&] {
    const QSqlDatabase db = ConexaoDefinida();
    TLeitura leitura(db);
    // The new-delivery entries have no date and come first.
    const QList<TLinhaDelivery> linhas = LerDeliverys(
        db,
        u'(' + kVenda + QStringLiteral(" WHERE v.dtVenda BETWEEN ? AND ? AND q.tipo = 3) UNION (") +
            NovosDeliverys(QStringLiteral("NULL")) + QStringLiteral(") ORDER BY dhFim, idVenda, idQmcPedido"),
        {aDtInicio.toString(QStringLiteral("yyyy-MM-dd")), aDtFim.toString(QStringLiteral("yyyy-MM-dd"))});
    r = Montar(db, linhas, [](const TDeliveryDto &d) { return d.Situacao() != sqCancelado && d.IdVenda() > 0; });
  });
  return r;
}

std::unique_ptr<TListaItensDto> GerencialQmc::GetItensDelivery(const TQmcDto &delivery)
{
  std::unique_ptr<TListaItensDto> r;
  Envolver(QStringLiteral("GerencialQmc.GetItensDelivery: "), [&] {
    const QSqlDatabase db = ConexaoDefinida();
    if (delivery.IdVenda() <= 0)
      throw EParamError(QStringLiteral("Informe uma id válida."));
    TLeitura leitura(db);
    const TTamanhosPizza tamanhos = LerTamanhosPizza(db);
    const QList<TLinhaItem> linhas = LerItensVendas(db, {delivery.IdVenda()});
    QList<const TLinhaItem *> ponteiros;
    for (const TLinhaItem &l : linhas)
      ponteiros << &l;
    r = MontarItens(ponteiros, tamanhos, delivery.Id());
  });
  return r;
}

void GerencialQmc::AtualizarDelivery(TDeliveryDto &aDelivery)
{
  if (aDelivery.IdVenda() == -1)
    return;
  Envolver(QStringLiteral("GerencialQmc.AtualizarDelivery: "), [&] {
    const QSqlDatabase db = ConexaoDefinida();
    TLeitura leitura(db);
    const QList<TLinhaDelivery> linhas =
        LerDeliverys(db, kVenda + QStringLiteral(" WHERE v.idVenda = ?"), {qint64(aDelivery.IdVenda())});
    if (linhas.isEmpty())
      throw EDatabaseError(QStringLiteral("Venda %1 não encontrada.").arg(aDelivery.IdVenda()));
    Preencher(aDelivery, linhas.first(), PessoasDe(db, linhas), false, true);
    if (aDelivery.Situacao() != sqCancelado && aDelivery.IdVenda() > 0)
      aDelivery.SetItens(GetItensDelivery(aDelivery));
  });
}

int32_t GerencialQmc::GetSequencialDelivery() { return GetSequencialDelivery(ConexaoDaClasse()); }

int32_t GerencialQmc::GetSequencialDelivery(const QSqlDatabase &conexao)
{
  const QString grupo = NormalizarGrupoConfig(QStringLiteral("VRZM"));
  const QString chaveFim = NormalizarChaveConfig(QStringLiteral("fim_movimento"));
  const QString chaveData = NormalizarChaveConfig(QStringLiteral("data_movimento"));
  const QString chaveSeq = NormalizarChaveConfig(QStringLiteral("seg_delivery"));
  // Stations drawing at once queue on the counter's row, locked until the caller's transaction
  // ends; a missing row is made with the default value so that there is a row to lock.
  Consultar(conexao,
            QStringLiteral("INSERT INTO configuracoes (grupo, chave, valor) VALUES (?, ?, '1')"
                           " ON DUPLICATE KEY UPDATE valor = valor"),
            {grupo, chaveSeq});
  QSqlQuery q = Consultar(conexao,
                          QStringLiteral("SELECT chave, valor FROM configuracoes"
                                         " WHERE grupo = ? AND chave IN (?, ?, ?) FOR UPDATE"),
                          {grupo, chaveFim, chaveData, chaveSeq});
  QHash<QString, QString> valores;
  while (q.next())
    valores.insert(q.value(0).toString(), q.value(1).toString());
  const QTime fim = LerFimMovimento(valores.value(chaveFim, QStringLiteral("03:00:00")));
  const QDate dia = LerDataMovimento(valores.value(chaveData));
  const int32_t seq = TextoParaInteiro(valores.value(chaveSeq, QStringLiteral("1")));

  const QDateTime agora = vz::Now();
  if (dia < QDate(2000, 1, 1) || (dia < agora.date() && agora.time() >= fim)) {
    SetConfig(grupo, chaveData, agora.date().toString(QStringLiteral("dd/MM/yyyy")), conexao, false);
    SetConfig(grupo, chaveSeq, 1, conexao, false);
    return 1;
  }
  SetConfig(grupo, chaveSeq, seq + 1, conexao, false);
  return seq + 1;
}
