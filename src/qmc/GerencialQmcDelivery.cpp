// The delivery operations of GerencialQmc: the delivery lists, one delivery, its items, the refresh
// of a delivery in memory and the daily delivery number.
#include "qmc/GerencialQmc.h"

#include "core/Clock.h"
#include "foundation/Configuracoes.h"
#include "core/Exceptions.h"
#include "core/Numeros.h"
#include "data/qmc/ConsultaQmc.h"
#include "data/qmc/GerencialQmcApoio.h"

#include <QSqlQuery>

using namespace qmc;

namespace {

// One sale of a delivery slot (or one new-delivery entry of a slot).
struct TLinhaDelivery
{
  // Members stand in the column order of kVenda, and LerDeliverys fills them by position. The -1
  // defaults match the -1 the queries give for an absent id, and an idVenda of -1 marks the
  // new-delivery entry of a slot.
  int32_t idQmc = 0;
  int64_t idVenda = -1;
  int32_t idVendedor = -1;
  int32_t idCliente = -1;
  int32_t seqDelivery = -1;
  // Start and end are built in SQL from separate date and time columns. A missing time counts as
  // midnight, while a missing date leaves the whole value null.
  QDateTime dhInicio, dhFim;
  QString razaoSocial, cpfCnpj, tel, cel, bairro, logradouro, numero, complemento, cep;
  int32_t idRota = 0;
  QString nomeRota;
  Currency taxaEntrega;
  QString situacao;
  Currency vTroco;
  int32_t idEntregador = -1;
  int32_t tpDelivery = -1;
  QString obs;
  Currency subTotal;
  QString correlationId;
  int32_t tpDeliveryWeb = -1;
  QString codTipoPg, nomeFormaPg;
};

// The text ends after its joins so that each caller can append its own WHERE. Its column order is
// a contract with LerDeliverys and NovosDeliverys: a column added here has to be added at the same
// place in both. All joins are LEFT, so a sale without a slot, route or payment type still gives a
// row unless the WHERE tests q.tipo.
const QString kVenda = QStringLiteral(
    "SELECT q.idQmc, COALESCE(v.idVenda, -1) AS idVenda, COALESCE(v.idVendedor, -1) AS idVendedor,"
    " COALESCE(v.idCliente, -1) AS idCliente, COALESCE(v.seqDelivery, -1) AS seqDelivery,"
    " TIMESTAMP(v.dtAbertura, COALESCE(v.hrAbertura, '00:00:00')) AS dhInicio,"
    " TIMESTAMP(v.dtVenda, COALESCE(v.hrVenda, '00:00:00')) AS dhFim,"
    " v.razaoSocial, v.cpfCnpj, v.tel, v.cel, v.bairro, v.logradouro, v.numero, v.complemento, v.cep,"
    " COALESCE(v.idRota, 0) AS idRota, r.nome AS nomeRota, COALESCE(r.taxaEntrega, 0) AS taxaEntrega,"
    " v.status AS situacao, COALESCE(v.vTroco, 0) AS vTroco, COALESCE(v.idEntregador, -1) AS idEntregador,"
    " COALESCE(v.tpDelivery, -1) AS tpDelivery, COALESCE(v.obs, '') AS obs, COALESCE(v.subtotal, 0) AS subTotal,"
    " COALESCE(v.correlationId, '') AS correlationId, COALESCE(v.tpDeliveryWeb, -1) AS tpDeliveryWeb,"
    " COALESCE(v.codTipoPg, '') AS codTipoPg, COALESCE(tp.descricao, '') AS nomeFormaPg"
    " FROM vendas v"
    " LEFT JOIN qmc q ON q.idQmc = v.idQmc"
    " LEFT JOIN rotas r ON r.idRota = v.idRota"
    " LEFT JOIN tipo_pg tp ON tp.codTipoPg = v.codTipoPg");

// One entry per delivery slot that stands for a new delivery; datas is the SQL of its two dates.
QString NovosDeliverys(const QString &datas)
{
  // The columns follow kVenda one by one, because a UNION matches them by position and takes their
  // names from the first SELECT. datas goes in twice, for dhInicio and dhFim, so a placeholder in
  // it needs two bound values.
  return QStringLiteral("SELECT q.idQmc, -1, -1, -1, -1, ") + datas + u',' + datas +
         QStringLiteral(", '', '', '', '', '', '', '', '', '', 0, '', 0, '', 0, -1, -1, '', 0, '', -1, '', ''"
                        " FROM qmc q WHERE q.tipo = 3");
}

// Runs a query with the columns of kVenda and copies its rows in the order the SQL gives. No row
// gives an empty list.
QList<TLinhaDelivery> LerDeliverys(const QSqlDatabase &db, const QString &sql, const QVariantList &valores)
{
  QSqlQuery q = Consultar(db, sql, valores);
  QList<TLinhaDelivery> r;
  while (q.next()) {
    TLinhaDelivery l;
    // Columns are read by a running index, so the order of the assignments below is what ties each
    // column to its member. Moving one line shifts the values of its neighbours.
    int c = 0;
    l.idQmc = q.value(c++).toInt();
    l.idVenda = q.value(c++).toLongLong();
    l.idVendedor = q.value(c++).toInt();
    l.idCliente = q.value(c++).toInt();
    l.seqDelivery = q.value(c++).toInt();
    l.dhInicio = DataHora(q.value(c++));
    l.dhFim = DataHora(q.value(c++));
    l.razaoSocial = q.value(c++).toString();
    l.cpfCnpj = q.value(c++).toString();
    l.tel = q.value(c++).toString();
    l.cel = q.value(c++).toString();
    l.bairro = q.value(c++).toString();
    l.logradouro = q.value(c++).toString();
    l.numero = q.value(c++).toString();
    l.complemento = q.value(c++).toString();
    l.cep = q.value(c++).toString();
    l.idRota = q.value(c++).toInt();
    l.nomeRota = q.value(c++).toString();
    l.taxaEntrega = Moeda(q.value(c++));
    l.situacao = q.value(c++).toString();
    l.vTroco = Moeda(q.value(c++));
    l.idEntregador = q.value(c++).toInt();
    l.tpDelivery = q.value(c++).toInt();
    l.obs = q.value(c++).toString();
    l.subTotal = Moeda(q.value(c++));
    l.correlationId = q.value(c++).toString();
    l.tpDeliveryWeb = q.value(c++).toInt();
    l.codTipoPg = q.value(c++).toString();
    l.nomeFormaPg = q.value(c++).toString();
    r << std::move(l);
  }
  return r;
}

// Gathers the seller and deliverer ids of all rows in a set, so that a person named by many sales
// is asked for once and a single LerPessoas call serves the whole list. Customers are left out
// because their data comes with the sale row itself.
QHash<int32_t, std::shared_ptr<TPessoaDto>> PessoasDe(const QSqlDatabase &db, const QList<TLinhaDelivery> &linhas)
{
  QSet<int32_t> ids;
  for (const TLinhaDelivery &l : linhas) {
    ids.insert(l.idVendedor);
    ids.insert(l.idEntregador);
  }
  return LerPessoas(db, ids);
}

// The delivery kind byte: a stored -1 (none) reads 255, or 2 where the caller says so.
uint8_t TipoDelivery(int32_t valor, bool nuloEntrega)
{
  if (valor == -1)
    return nuloEntrega ? TipoDeliveryQmc::Entregar : TipoDeliveryQmc::Nenhum;
  return uint8_t(valor);
}

// Copies one row over the delivery, replacing what the object held. It sets neither the items nor
// the new-delivery mark, which stay with the callers. nuloEntrega chooses how a missing delivery
// kind reads; manterSequencia leaves the daily number in the object untouched, as a refresh needs.
void Preencher(TDeliveryDto &d, const TLinhaDelivery &l, const QHash<int32_t, std::shared_ptr<TPessoaDto>> &pessoas,
               bool nuloEntrega, bool manterSequencia)
{
  d.SetId(l.idQmc);
  d.SetIdVenda(l.idVenda);
  if (!manterSequencia)
    d.SetSeqDelivery(l.seqDelivery);
  d.SetTipo(tpDelivery);
  d.SetTipoDelivery(TipoDelivery(l.tpDelivery, nuloEntrega));
  d.SetDhInicio(l.dhInicio);
  d.SetDhFim(l.dhFim);
  // c refers to the delivery's own customer, so the setters below change d directly. Name, address
  // and contact are those stored with the sale.
  TPessoaDto &c = d.Cliente();
  c.ForceId(l.idCliente);
  c.SetRazaosocial(l.razaoSocial);
  c.SetCpfcnpj(l.cpfCnpj);
  c.SetTel(l.tel);
  c.SetCel(l.cel);
  c.SetBairro(l.bairro);
  c.SetLogradouro(l.logradouro);
  c.SetNumero(l.numero);
  c.SetComplemento(l.complemento);
  c.SetCep(l.cep);
  c.SetIdrota(l.idRota);
  c.SetNomerota(l.nomeRota);
  c.SetTaxarota(l.taxaEntrega);
  AtribuirPessoa(d.Atendente(), l.idVendedor, pessoas);
  AtribuirPessoa(d.Entregador(), l.idEntregador, pessoas);
  // The situation has to be set before a caller decides about items, since AbertoComItens and the
  // other item tests read it back from the object.
  d.SetSituacao(StatusVendaToSituacaoQmc(l.situacao));
  d.SetTroco(l.vTroco);
  d.SetObs(l.obs);
  d.SetCodFormaPg(l.codTipoPg);
  d.SetNomeFormaPg(l.nomeFormaPg);
  d.SetSubTotal(l.subTotal);
  d.SetCorrelationId(l.correlationId);
  d.SetTpDeliveryWeb(l.tpDeliveryWeb);
}

// Decides whether a delivery gets its items loaded in the open list and in the load by sale; in
// the other situations those loaders leave the items alone.
bool AbertoComItens(TSituacaoQmc s) { return s == sqOcupado || s == sqEntregar || s == sqConferencia || s == sqPendente; }

// Builds the items from rows already read, with no query of its own. It keeps the id check and the
// error prefix of GerencialQmc::GetItensDelivery, so a failure reads alike in the bulk and the
// single load.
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
  // Without deliveries to fill, neither the pizza sizes nor the items are queried.
  if (deliverys.isEmpty())
    return;
  QList<int64_t> vendas;
  for (const TDeliveryDto *d : deliverys)
    vendas << d->IdVenda();
  const TTamanhosPizza tamanhos = LerTamanhosPizza(db);
  const QList<TLinhaItem> linhas = LerItensVendas(db, vendas);
  // Groups the rows by sale as pointers into linhas, which therefore has to stay unchanged and
  // alive until the last delivery is built.
  QHash<int64_t, QList<const TLinhaItem *>> porVenda;
  for (const TLinhaItem &l : linhas)
    porVenda[l.idVenda] << &l;
  // A sale without rows gets an empty row list here. An id of 0 or less raises EParamError and
  // ends the whole load, so the selection made in Montar must pass on just deliveries with a real
  // sale.
  for (TDeliveryDto *d : deliverys)
    d->SetItens(ItensDelivery(*d, porVenda.value(d->IdVenda()), tamanhos));
}

// Turns rows into deliveries in the same order. comItens picks those that receive items; it is
// called on a filled object, so it may test the situation and the sale id.
std::unique_ptr<TListaDeliverysDto> Montar(const QSqlDatabase &db, const QList<TLinhaDelivery> &linhas,
                                           const std::function<bool(const TDeliveryDto &)> &comItens)
{
  const auto pessoas = PessoasDe(db, linhas);
  auto lista = std::make_unique<TListaDeliverysDto>();
  // Plain pointers are enough because the list keeps the deliveries alive while CarregarItens
  // works on them. Each pointer is taken before d is moved into the list.
  QList<TDeliveryDto *> paraItens;
  for (const TLinhaDelivery &l : linhas) {
    auto d = std::make_shared<TDeliveryDto>(db);
    Preencher(*d, l, pessoas, false, false);
    d->SetDeliveryZero(l.idVenda == -1);
    if (comItens(*d))
      paraItens << d.get();
    lista->Add(std::move(d));
  }
  // Runs after the loop so that the items of all chosen deliveries come from one read instead of
  // one per delivery.
  CarregarItens(db, paraItens);
  return lista;
}

// Reads day/month/year first and then the short format of the Brazilian locale; text that fits
// neither raises EConvertError.
QDate LerDataMovimento(const QString &texto)
{
  // Blank text becomes 01/01/1900, which lies before the year 2000 limit in GetSequencialDelivery
  // and so makes the numbering start anew.
  const QString t = texto.trimmed().isEmpty() ? QStringLiteral("01/01/1900") : texto.trimmed();
  QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
  if (!d.isValid())
    d = LocaleBR().toDate(t, QLocale::ShortFormat);
  if (!d.isValid())
    throw EConvertError(QStringLiteral("'%1' não é uma data válida.").arg(texto));
  return d;
}

// Tries three forms in turn: "03:00:00", "3:00:00" and "3:00". Blank text fits none of them and
// raises EConvertError, since the default hour is applied by the caller just for a missing key.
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

} // namespace

namespace qmc {

// Looks aId up as a sale id among the open statuses. When a sale is found the object is filled
// from it; otherwise the result is a new delivery, never null.
std::shared_ptr<TDeliveryDto> CarregarDeliveryPorVenda(const QSqlDatabase &db, int32_t aId)
{
  auto d = std::make_shared<TDeliveryDto>(db);
  const QList<TLinhaDelivery> linhas = LerDeliverys(
      db, kVenda + QStringLiteral(" WHERE v.idVenda = ? AND v.status IN ('A', 'E', 'P', 'V')"), {qint64(aId)});
  d->SetTipo(tpDelivery);
  if (!linhas.isEmpty())
    d->SetId(linhas.first().idQmc);
  if (!linhas.isEmpty() && linhas.first().idVenda > 0) {
    // The first flag makes a sale without a delivery kind read as Entregar, the same kind a new
    // delivery gets below. The second lets the stored daily number in.
    Preencher(*d, linhas.first(), PessoasDe(db, linhas), true, false);
    // The items come from a separate read, which takes its connection from ConexaoDefinida and not
    // from db.
    if (AbertoComItens(d->Situacao()))
      d->SetItens(GerencialQmc::GetItensDelivery(*d));
    return d;
  }
  // No such open sale (or a new-delivery slot, -1): a new delivery to the customer's address.
  d->SetDeliveryZero(true);
  d->SetTipoDelivery(TipoDeliveryQmc::Entregar);
  d->SetDhInicio(vz::Now());
  d->SetDhFim(vz::Now());
  // On this path the number passed in becomes the id of the delivery itself, not its sale id.
  d->SetId(aId);
  return d;
}

} // namespace qmc

// In the sort, idQmc comes last to order the new-delivery entries, which all share the sale id -1.
std::unique_ptr<TListaDeliverysDto> GerencialQmc::GetDeliverys()
{
  std::unique_ptr<TListaDeliverysDto> r;
  Envolver(QStringLiteral("GerencialQmc.GetDeliverys: "), [&] {
    const QSqlDatabase db = ConexaoDefinida();
    // Stays in scope until the lambda ends, so the people and items loaded by Montar belong to the
    // same read as the list.
    TLeitura leitura(db);
    // One clock reading is bound twice, so the start and end of a new entry are equal.
    const QDateTime agora = vz::Now();
    // The new-delivery entries (empty letter) first, then "A", "E", "P", "V", each by sale.
    const QList<TLinhaDelivery> linhas = LerDeliverys(
        db,
        u'(' + kVenda + QStringLiteral(" WHERE v.status IN ('A', 'E', 'P', 'V') AND q.tipo = 3) UNION (") +
            NovosDeliverys(QStringLiteral("CAST(? AS DATETIME)")) + QStringLiteral(") ORDER BY situacao, idVenda, idQmc"),
        {agora, agora});
    r = Montar(db, linhas, [](const TDeliveryDto &d) { return AbertoComItens(d.Situacao()); });
  });
  return r;
}

// Both end dates are included. NULL sorts before any date in ascending order, which puts the
// new-delivery entries first; it also holds no placeholder, so just the two range dates are bound.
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
            NovosDeliverys(QStringLiteral("NULL")) + QStringLiteral(") ORDER BY dhFim, idVenda, idQmc"),
        {aDtInicio.toString(QStringLiteral("yyyy-MM-dd")), aDtFim.toString(QStringLiteral("yyyy-MM-dd"))});
    // This list takes every status, so cancelled sales are left without items here. The id test
    // keeps out the new-delivery entries, whose -1 would make CarregarItens raise.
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
    // These point into linhas, which has to outlive the MontarItens call.
    QList<const TLinhaItem *> ponteiros;
    for (const TLinhaItem &l : linhas)
      ponteiros << &l;
    r = MontarItens(ponteiros, tamanhos, delivery.Id());
  });
  return r;
}

void GerencialQmc::AtualizarDelivery(TDeliveryDto &aDelivery)
{
  // -1 stands for a delivery without a sale; going on would end in the "não encontrada" error
  // below.
  if (aDelivery.IdVenda() == -1)
    return;
  Envolver(QStringLiteral("GerencialQmc.AtualizarDelivery: "), [&] {
    const QSqlDatabase db = ConexaoDefinida();
    TLeitura leitura(db);
    const QList<TLinhaDelivery> linhas =
        LerDeliverys(db, kVenda + QStringLiteral(" WHERE v.idVenda = ?"), {qint64(aDelivery.IdVenda())});
    if (linhas.isEmpty())
      throw EDatabaseError(QStringLiteral("Venda %1 não encontrada.").arg(aDelivery.IdVenda()));
    // The daily number already in the object is kept, and a missing delivery kind reads as Nenhum.
    // The fields are replaced before the items are read, so an error in that read leaves the new
    // fields with the old items.
    Preencher(aDelivery, linhas.first(), PessoasDe(db, linhas), false, true);
    // A cancelled delivery keeps whatever items the object already had.
    if (aDelivery.Situacao() != sqCancelado && aDelivery.IdVenda() > 0)
      aDelivery.SetItens(GetItensDelivery(aDelivery));
  });
}

int32_t GerencialQmc::GetSequencialDelivery() { return GetSequencialDelivery(ConexaoDaClasse()); }

// The stored counter is the last number drawn: 7 gives 8 and stores 8. The row is made sure of,
// locked, read and then rewritten; reading before the lock would let two stations draw the same
// number.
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
  // The rows arrive in no fixed order and some keys may be missing, so they are looked up by key.
  QHash<QString, QString> valores;
  while (q.next())
    valores.insert(q.value(0).toString(), q.value(1).toString());
  // A missing closing hour counts as 03:00:00. All three values are converted before the date or
  // counter is rewritten, so an unreadable one raises with both unchanged.
  const QTime fim = LerFimMovimento(valores.value(chaveFim, QStringLiteral("03:00:00")));
  const QDate dia = LerDataMovimento(valores.value(chaveData));
  const int32_t seq = TextoParaInteiro(valores.value(chaveSeq, QStringLiteral("1")));

  const QDateTime agora = vz::Now();
  // A business day runs past midnight until the closing hour. With 10/05 stored and closing at
  // 03:00, a draw on 11/05 at 02:30 continues the count, while one at 03:00 returns 1 and stores
  // 11/05. A stored date of today or later also continues it.
  if (dia < QDate(2000, 1, 1) || (dia < agora.date() && agora.time() >= fim)) {
    // Date and counter change together on the caller's connection. If only the counter were reset,
    // the next draw would find the old date and return 1 again.
    SetConfig(grupo, chaveData, agora.date().toString(QStringLiteral("dd/MM/yyyy")), conexao, false);
    SetConfig(grupo, chaveSeq, 1, conexao, false);
    return 1;
  }
  SetConfig(grupo, chaveSeq, seq + 1, conexao, false);
  return seq + 1;
}
