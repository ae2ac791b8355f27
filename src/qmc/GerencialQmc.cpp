#include "qmc/GerencialQmc.h"

#include "core/Exceptions.h"
#include "data/qmc/ConsultaQmc.h"
#include "data/qmc/GerencialQmcApoio.h"

#include <QSqlQuery>

using namespace qmc;

namespace {

// One `qmc` row with its open ("A"/"V") sale, if any.
struct TLinhaQmc
{
  int32_t id = 0;
  QString codigo;
  int tipo = 0;
  QString anexadaA;
  int64_t idVenda = -1;
  int32_t idVendedor = 0;
  QDateTime dhInicio, dhFim;
  int32_t idCliente = 0;
  QString razaoSocial, cpfCnpj, tel, cel;
  QVariant obs;
  Currency subTotal;
  QString situacao;
};

QList<TLinhaQmc> LerQmcs(const QSqlDatabase &db, const QString &filtro, const QVariantList &valores,
                         const QString &ordem = {})
{
  QSqlQuery q = Consultar(
      db,
      QStringLiteral("SELECT q.idQmc, q.codMesaConta, q.tipo, q.anexadaA, COALESCE(v.idVenda, -1), v.idVendedor,"
                     " v.dtAbertura, v.hrAbertura, v.dtVenda, v.hrVenda, v.idCliente, v.razaoSocial, v.cpfCnpj,"
                     " v.tel, v.cel, v.obs, v.subtotal, IF(q.anexadaA IS NULL, v.status, 'Z')"
                     " FROM qmc q LEFT JOIN vendas v ON v.idQmc = q.idQmc AND v.status IN ('A', 'V') ") +
          filtro + ordem,
      valores);
  QList<TLinhaQmc> r;
  while (q.next()) {
    TLinhaQmc l;
    l.id = q.value(0).toInt();
    l.codigo = q.value(1).toString();
    l.tipo = q.value(2).toInt();
    l.anexadaA = q.value(3).isNull() ? QString() : q.value(3).toString();
    l.idVenda = q.value(4).toLongLong();
    l.idVendedor = q.value(5).toInt();
    l.dhInicio = DataEHora(q.value(6), q.value(7));
    l.dhFim = DataEHora(q.value(8), q.value(9));
    l.idCliente = q.value(10).toInt();
    l.razaoSocial = q.value(11).toString();
    l.cpfCnpj = q.value(12).toString();
    l.tel = q.value(13).toString();
    l.cel = q.value(14).toString();
    l.obs = q.value(15);
    l.subTotal = Moeda(q.value(16));
    l.situacao = q.value(17).toString();
    r << std::move(l);
  }
  return r;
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
  if (l.idVenda == -1 && !semVendaComoNulos)
    return;
  qmc.SetIdVenda(l.idVenda);
  qmc.SetDhInicio(l.dhInicio);
  qmc.SetDhFim(l.dhFim);
  qmc.Cliente().ForceId(l.idCliente);
  qmc.Cliente().SetRazaosocial(l.razaoSocial);
  qmc.Cliente().SetCpfcnpj(l.cpfCnpj);
  qmc.Cliente().SetTel(l.tel);
  qmc.Cliente().SetCel(l.cel);
  AtribuirPessoa(qmc.Atendente(), l.idVendedor, pessoas);
  if (!l.obs.isNull())
    qmc.SetObs(l.obs.toString());
  qmc.SetSubTotal(l.subTotal);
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
      if (l.idVenda != -1)
        vendedores.insert(l.idVendedor);
    const auto pessoas = LerPessoas(db, vendedores);

    auto lista = std::make_unique<TLista>();
    QList<TQmcDto *> comItens;
    QList<TQmcDto *> comPgtos;
    for (const TLinhaQmc &l : linhas) {
      auto qmc = std::make_shared<TObj>(db);
      Preencher(*qmc, l, pessoas, false);
      if (l.idVenda != -1) {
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
    if (l.idVenda != -1)
      vendedores.insert(l.idVendedor);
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
