/*
 * Turns one web order into a pending sale with its customer, item rows and kitchen ticket. The
 * constructor reads the lookup tables into memory, and ImportarPedido() then resolves route,
 * customer, products and pizza sizes against them. The sale row and the ticket object are filled
 * from the same local values, and one pass over the items both inserts the rows and builds the
 * ticket lines, with shared counters for item, pizza and line order. The commit comes last, after
 * the ticket is registered, so an exception at an earlier step leaves nothing of the order behind.
 */
#include "qmc/web/DeliveryImportacao.h"

#include "core/LogErro.h"
#include "data/blo/Pessoas.h"
#include "core/Calculo.h"
#include "core/Clock.h"
#include "core/Exceptions.h"
#include "core/Numeros.h"
#include "core/Texto.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"
#include "printing/ImpressaoCozinha.h"
#include "data/dto/Vendas.h"
#include "data/qmc/ConsultaQmc.h"
#include "data/qmc/DtoQmc.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <functional>

namespace {

// Built once and fixed to Brazilian Portuguese, so upper-casing does not depend on the regional
// settings of the station.
const QLocale &LocaleImportacaoDelivery()
{
  static const QLocale l(QLocale::Portuguese, QLocale::Brazil);
  return l;
}

QString MaiusculoDelivery(const QString &texto) { return LocaleImportacaoDelivery().toUpper(texto.trimmed()).trimmed(); }

// A payment's amount as the note shows it: currency with two decimals in the regional format.
QString MoedaNotaDelivery(Currency valor) { return FormatarValor(valor, ffCurrency, 2); }

// The payments the note and the change come from: the list, or the single payment without one.
QList<TPayment> PagamentosDelivery(const TOrder &p) { return p.fPayments.isEmpty() ? QList<TPayment>{p.fPayment} : p.fPayments; }

// Builds the note of the sale and the ticket. With a payment list there is one line per payment;
// without one, only the label of the single payment is known to the note.
QString NotaPagamentoDelivery(const TOrder &p)
{
  if (p.fPayments.isEmpty())
    return QStringLiteral("Pagamento: ") + p.fPayment.fLabel;
  QStringList linhas;
  for (const TPayment &pg : p.fPayments) {
    QString l = QStringLiteral("Pagamento: ") + pg.fName + QStringLiteral(" Valor: ") + MoedaNotaDelivery(pg.fValue) +
                QStringLiteral(" Pago: ") + (pg.fPrepaid ? QStringLiteral("Sim") : QStringLiteral("Não"));
    // Shows the amount handed over, not the difference; TrocoDelivery() works out the difference.
    if (pg.fChangeFor > Currency())
      l += QStringLiteral(" Troco: ") + MoedaNotaDelivery(pg.fChangeFor);
    linhas << l;
  }
  // A carriage return alone between the lines, as the other notes of the sale.
  return linhas.join(u'\r');
}

// Adds up the change over the payments: 50.00 handed over for 42.50 gives 7.50. Payments without a
// change request are left out, since 0 minus their value would pull the sum below zero.
Currency TrocoDelivery(const TOrder &p)
{
  Currency troco;
  for (const TPayment &pg : PagamentosDelivery(p))
    if (pg.fChangeFor > Currency())
      troco = troco + (pg.fChangeFor - pg.fValue);
  return troco;
}

// The null keeps its string type for the binding, so an unknown city is written as NULL instead of
// an empty code.
QVariant NuloSeVazioDelivery(const QString &texto) { return texto.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(texto); }

// A coordinate of the order at four places, as the nearest 1/10,000 of an amount: written as its
// exact decimal text, never as a double rounded to another double.
QVariant QuatroCasasDelivery(double v) { return MoedaSql(Currency::FromDouble(v)); }

// The kinds of the lines an order item becomes.
enum class TTipoLinhaDelivery { Item, Sabor, Opcao, OpcaoPizza };

} // namespace

// The query for the delivery slot is not guarded as the caches are, so its error ends the
// construction. Of several rows with tipo 3 the lowest idQmc is taken.
TImportacaoDelivery::TImportacaoDelivery(QSqlDatabase &conexao) : fConexao(conexao)
{
  CarregarCaches();
  QSqlQuery q = qmc::Consultar(fConexao, QStringLiteral("SELECT idQmc FROM qmc WHERE tipo = 3 ORDER BY idQmc LIMIT 1"));
  fIdQmc = q.next() ? q.value(0).toInt() : -1;
}

// Each table is loaded under its own guard, so one that fails does not stop the next. Nothing
// reloads them later: a product or route registered afterwards is found only by a new import
// object.
void TImportacaoDelivery::CarregarCaches()
{
  // A failed load leaves that cache empty.
  const auto carregar = [this](const QString &sql, const std::function<void(QSqlQuery &)> &linha) {
    try {
      QSqlQuery q = qmc::Consultar(fConexao, sql);
      while (q.next())
        linha(q);
    } catch (const std::exception &e) {
      GravarLogErro(QStringLiteral("TDeliveryManipulator: ") + ExceptionMessage(e));
    }
  };
  // Keys are in lower case because the order's city is looked up that way. The first row of a
  // repeated name is kept.
  carregar(QStringLiteral("SELECT codCidade, cidade FROM cidades"), [this](QSqlQuery &q) {
    const QString nome = q.value(1).toString().toLower();
    if (!fCidades.contains(nome))
      fCidades.insert(nome, q.value(0).toString());
  });
  // The order by idRota decides both maps: if routes 1 and 4 charge 8.00, the fee 8.00 leads to
  // route 1. The raw amount is the key, so fees are compared exactly.
  carregar(QStringLiteral("SELECT idRota, nome, taxaEntrega FROM rotas ORDER BY idRota"), [this](QSqlQuery &q) {
    const TRotaCache r{q.value(0).toInt(), q.value(1).toString(), qmc::Moeda(q.value(2))};
    if (!fRotasNome.contains(r.nome.toLower()))
      fRotasNome.insert(r.nome.toLower(), r);
    if (!fRotasTaxa.contains(r.taxa.Raw()))
      fRotasTaxa.insert(r.taxa.Raw(), r);
  });
  carregar(QStringLiteral("SELECT idProduto, nome, cstICMS, tpOpcional FROM produtos"), [this](QSqlQuery &q) {
    const TProdutoCache p{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                          q.value(3).toString() == u"S"};
    fProdutos.insert(p.idProduto, p);
  });
  // The order by idTamanho matters, because the search for a pizza size stops at the first name it
  // finds.
  carregar(QStringLiteral("SELECT idTamanho, nome, qtdeFatias FROM tamanho ORDER BY idTamanho"), [this](QSqlQuery &q) {
    fTamanhos.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt()});
  });
}

// Checks for an existing sale, finds route and customer, writes the sale, then its items, and
// registers the ticket before committing. Exceptions derived from std::exception do not leave the
// method: their text goes into erro and the result is Falhou, on which the manager holds the event
// back.
TImportacaoDelivery::TResultado TImportacaoDelivery::ImportarPedido(const ADeliveryWeb &canal, const TOrder &p,
                                                                    QString &erro)
{
  const bool ifood = canal.TipoDelivery() == 1;
  // The same value is searched below and stored in the sale; if the two differed, a repeated event
  // would import its order twice.
  const QString correlationId = ifood ? p.fReference : p.fId;
  try {
    TTransacao t(fConexao);
    // An order imported before (its acknowledgement was lost) is not imported again.
    QSqlQuery existe = qmc::Consultar(
        fConexao, QStringLiteral("SELECT idVenda FROM vendas WHERE correlationId = ? AND tpDeliveryWeb = ? LIMIT 1"),
        {correlationId, canal.TipoDelivery()});
    // Leaves without a commit, as nothing was written. The manager acknowledges the event but does
    // not count the order as new.
    if (existe.next())
      return TResultado::Existente;

    const TAddress &end = p.fDeliveryAddress;
    // Points into the caches, which stay unchanged after construction. The neighbourhood is tried
    // first as a route name, so "Centro " finds "centro"; failing that, the first route with the
    // same delivery fee is used. Null means that the sale has no route.
    const TRotaCache *rota = nullptr;
    if (auto it = fRotasNome.constFind(end.fNeighborhood.trimmed().toLower()); it != fRotasNome.constEnd())
      rota = &it.value();
    else if (auto it2 = fRotasTaxa.constFind(p.fDeliveryFee.Raw()); it2 != fRotasTaxa.constEnd())
      rota = &it2.value();

    // The customer: found by phone (2Me), tax number or name (iFood), else inserted.
    TPessoasBlo pessoas(fConexao);
    const QString cpf = p.fCustomer.fTaxPayerIdentificationNumber.trimmed();
    // An order without the searched key is a new customer: an empty phone or name would match
    // whoever has any phone, or no name, and the order would go to a stranger.
    TReturnObjLstDto<TPessoasDto> busca;
    // Set here because an order without a search key runs no search at all, yet the check below
    // reads this flag.
    busca.HasError = false;
    if (!ifood) {
      if (!SomenteNumeros(p.fCustomer.fPhone).isEmpty())
        busca = pessoas.SelectByCel(p.fCustomer.fPhone);
    } else if (!cpf.isEmpty()) {
      busca = pessoas.SelectByCpfCnpj(SomenteNumeros(cpf));
    } else if (!p.fCustomer.fName.trimmed().isEmpty()) {
      busca = pessoas.SelectByNome(p.fCustomer.fName);
    }
    // A failed search must not pass for a customer not found, or a second record would be inserted
    // for someone already registered.
    if (busca.HasError)
      throw Exception(QStringLiteral("Busca do cliente: ") + busca.Mensage);
    int64_t idCliente;
    // With several matches the first one is taken.
    if (busca.Value && busca.Value->Count() > 0)
      idCliente = busca.Value->Items(0)->IdPessoa.Value();
    else
      idCliente = InserirCliente(canal, p, rota);

    const QString razao = MaiusculoDelivery(p.fCustomer.fName);
    // Only the 2Me phone is reduced to its digits; the iFood text is kept with whatever else it
    // holds.
    const QString cel = ifood ? MaiusculoDelivery(p.fCustomer.fPhone) : SomenteNumeros(MaiusculoDelivery(p.fCustomer.fPhone));
    // Empty when the city is not in the cache; the sale then stores a null code.
    const QString codCidade = fCidades.value(end.fCity.toLower());
    const QString bairro = MaiusculoDelivery(end.fNeighborhood);
    const QString logradouro = MaiusculoDelivery(end.fStreetName);
    const QString numero = MaiusculoDelivery(end.fStreetNumber);
    // The outer trim removes the joining space when one part is empty: no reference and "apto 12"
    // give "APTO 12".
    const QString complemento =
        QString(MaiusculoDelivery(end.fReference) + u' ' + MaiusculoDelivery(end.fComplement)).trimmed();
    const QString cep = end.fPostalCode.trimmed();
    const QString nota = NotaPagamentoDelivery(p);
    const Currency troco = TrocoDelivery(p);
    bool planoOk = false;
    // toInt() gives 0 for text that is not a number, so planoOk is needed to bring back -1. Any
    // value below 1 is stored as null.
    int plano = qmc::LerConfiguracoes(fConexao, {{QStringLiteral("VRZM"), QStringLiteral("PlanoVendasPadrao"), -1}})
                    .first()
                    .toString()
                    .trimmed()
                    .toInt(&planoOk);
    if (!planoOk)
      plano = -1;
    bool estoqueOk = false;
    // Same reading as for the plan, but with 0 as "none"; the item rows then store a null stock.
    int estoque = qmc::LerConfiguracoes(fConexao, {{QStringLiteral("InfoGeral"), QStringLiteral("idEstoquePadraoVenda"), 0}})
                      .first()
                      .toString()
                      .trimmed()
                      .toInt(&estoqueOk);
    if (!estoqueOk)
      estoque = 0;

    // The id is drawn before the insert because the sale, its item rows and the ticket all carry
    // it.
    QSqlQuery id = qmc::Consultar(fConexao, QStringLiteral("SELECT getId('vendas')"));
    id.next();
    const int64_t idVenda = id.value(0).toLongLong();
    // A delivery sale is not bound to the delivery order row by the sale triggers.
    qmc::Consultar(fConexao, QStringLiteral("SET @Delivery = 0"));
    // The sale is dated by the platform's creation time, not by the moment of the import; the item
    // rows take today's date.
    const QDateTime criado = p.fCreatedAt;
    const TVendasDto &coluna = linhaVenda::Colunas();
    linhaVenda::TGravacao venda;
    venda.Col(coluna.IdVenda, QVariant::fromValue(qlonglong(idVenda)))
        .Col(coluna.DtVenda, criado.date())
        .Col(coluna.HrVenda, criado.time())
        .Col(coluna.DtAbertura, criado.date())
        .Col(coluna.HrAbertura, criado.time())
        .Col(coluna.Status, QStringLiteral("P"))
        // The sales plan is a reference: a plan not configured is stored as none.
        .Col(coluna.IdPlanoVenda, plano >= 1 ? QVariant(plano) : QVariant(QMetaType(QMetaType::Int)))
        .Col(coluna.IdCliente, QVariant::fromValue(qlonglong(idCliente)))
        .Col(coluna.RazaoSocial, razao)
        .Col(coluna.CpfCnpj, SomenteNumeros(cpf))
        .Col(coluna.Subtotal, MoedaSql(p.fSubTotal))
        .Col(coluna.Obs, nota)
        .Col(coluna.VTroco, MoedaSql(troco))
        .Col(coluna.IdQmc, fIdQmc > 0 ? QVariant(fIdQmc) : QVariant(QMetaType(QMetaType::Int)))
        .Col(coluna.TpDelivery, 2)
        .Col(coluna.CodCidade, NuloSeVazioDelivery(codCidade))
        .Col(coluna.Bairro, bairro)
        .Col(coluna.Logradouro, logradouro)
        .Col(coluna.Numero, numero)
        .Col(coluna.Complemento, complemento)
        .Col(coluna.Cep, cep)
        .Col(coluna.Cel, cel)
        .Col(coluna.Latitude, QuatroCasasDelivery(end.fCoordinates.fLatitude))
        .Col(coluna.Longitude, QuatroCasasDelivery(end.fCoordinates.fLongitude))
        .Col(coluna.IdRota, rota ? QVariant(rota->idRota) : QVariant(QMetaType(QMetaType::Int)))
        .Col(coluna.CorrelationId, correlationId)
        .Col(coluna.TpDeliveryWeb, canal.TipoDelivery());
    // Statement and values come from the same object, so the columns set above and the bound
    // values stay paired.
    qmc::Consultar(fConexao, venda.SqlInserir(), venda.Valores());

    // The order as the kitchen ticket sees it.
    TDeliveryDto d(fConexao);
    // Filled from the locals already used for the sale row, so the ticket and the sale cannot show
    // different data. Nothing is written from it until the ticket is registered.
    d.SetId(fIdQmc);
    d.SetIdVenda(idVenda);
    d.SetTipo(tpDelivery);
    d.SetTipoDelivery(TipoDeliveryQmc::Entregar);
    d.SetDhInicio(QDateTime(criado.date(), criado.time()));
    d.SetDhFim(QDateTime(criado.date(), criado.time()));
    TPessoaDto &c = d.Cliente();
    c.ForceId(int32_t(idCliente));
    c.SetRazaosocial(razao);
    c.SetCpfcnpj(SomenteNumeros(cpf));
    c.SetTel(QString());
    c.SetCel(cel);
    c.SetBairro(bairro);
    c.SetLogradouro(logradouro);
    c.SetNumero(numero);
    c.SetComplemento(complemento);
    c.SetCep(cep);
    // Without a route these three fields stay as the new object has them.
    if (rota) {
      c.SetIdrota(rota->idRota);
      c.SetNomerota(rota->nome);
      c.SetTaxarota(rota->taxa);
    }
    d.SetSituacao(sqPendente);
    d.SetTroco(troco);
    d.SetObs(nota);
    d.SetSubTotal(p.fSubTotal);
    d.SetCorrelationId(correlationId);
    d.SetTpDeliveryWeb(canal.TipoDelivery());

    // The item rows and the ticket lines.
    int32_t idItem = 0;
    int32_t idPizza = 0;
    int32_t ordem = 0;
    const QDate hoje = vz::Today();
    // The ticket line that following flavours and options are attached to. It shares the object
    // with d.Itens(), so what is added through it appears on the ticket.
    std::shared_ptr<TItemDto> ultimoItem;
    // Prepared once and bound again for each row. The column list, the 14 markers and the list in
    // gravar must keep the same length and order.
    QSqlQuery insercao(fConexao);
    insercao.prepare(QStringLiteral("INSERT INTO itens_vendas (idVenda, idItem, idEstoque, dtInclusao, idProduto, nome,"
                                    " cstICMS, tipo, qtde, valUn, vSubTotal, vTotal, obs, idPizza) VALUES (") +
                     Marcadores(14) + u')');
    // Reads the external code as a product id: " 15 " finds product 15, while "AB1" or an empty
    // code finds none. The ok flag is needed because a failed conversion gives 0, which would
    // otherwise be looked up as an id.
    const auto produto = [this](const QString &codigo) -> const TProdutoCache * {
      bool ok = false;
      const int64_t idProduto = codigo.trimmed().toLongLong(&ok);
      auto it = fProdutos.constFind(idProduto);
      return ok && it != fProdutos.constEnd() ? &it.value() : nullptr;
    };
    // Reads idItem by reference, so the caller must raise it before calling. The amount goes into
    // both vSubTotal and vTotal; pizza is 0 for rows outside a pizza.
    const auto gravar = [&](const TProdutoCache &prod, Currency qtde, Currency valUn, Currency subTotal, const QString &obs,
                            int32_t pizza) {
      const QVariantList valores{QVariant::fromValue(qlonglong(idVenda)), idItem,
                                 estoque > 0 ? QVariant(estoque) : QVariant(QMetaType(QMetaType::Int)), hoje,
                                 QVariant::fromValue(qlonglong(prod.idProduto)), prod.nome, prod.cstICMS,
                                 QStringLiteral("P"), MoedaSql(qtde), MoedaSql(valUn), MoedaSql(subTotal),
                                 MoedaSql(subTotal), obs, pizza};
      for (int i = 0; i < valores.size(); ++i)
        insercao.bindValue(i, valores.at(i));
      // The lost-connection check sees the driver's error before it is turned into an exception.
      // This erro is local and hides the out parameter, which the outer catch fills.
      if (!insercao.exec()) {
        const QSqlError erro = insercao.lastError();
        VerificarConexaoPerdida(fConexao, erro);
        throw EDatabaseError(erro.text());
      }
    };
    // Takes the current idItem and advances only the line order, so it must follow the same
    // increment as gravar. The new line becomes the one that later options are attached to.
    const auto novaLinha = [&](const TProdutoCache &prod, int quantidade, Currency valor, const QString &obs) {
      auto i = std::make_shared<TItemDto>();
      i->SetOrdem(++ordem);
      i->SetIdItem(idItem);
      i->SetIdProduto(prod.idProduto);
      i->SetNome(prod.nome);
      i->SetObs(obs);
      i->SetQuantidade(Currency::FromInt(quantidade));
      i->SetValorUn(valor);
      i->SetIdVenda(idVenda);
      d.Itens().Add(i);
      ultimoItem = i;
    };
    // Only builds the option: the caller decides whether it belongs to a flavour or to the line.
    const auto novaOpcao = [&](const TProdutoCache &prod, const TItem &sub) {
      auto o = std::make_shared<TOpcionalDto>();
      o->SetIdItem(idItem);
      o->SetIdProduto(prod.idProduto);
      o->SetNome(prod.nome);
      o->SetValor(sub.fPrice);
      o->SetQtde(sub.fQuantity);
      o->SetChecked(true);
      return o;
    };

    // A pizza walks its sub-items twice, first to total the flavours and then to divide slices and
    // value by those totals. Other items need only the second walk.
    for (const TItem &item : p.fItems) {
      // A pizza: sub-items, not itself an option, and a size named inside its name (case counts).
      const TProdutoCache *proprio = produto(item.fExternalCode);
      // Stays null for anything that is not a pizza, and the rest of the loop branches on it. With
      // a size "Grande", the item "Pizza Grande 2 sabores" matches and "PIZZA GRANDE" does not.
      const TTamanhoCache *tamanho = nullptr;
      if (!item.fSubItems.isEmpty() && !(proprio && proprio->opcional))
        for (const TTamanhoCache &t : fTamanhos)
          if (!t.nome.isEmpty() && item.fName.contains(t.nome, Qt::CaseSensitive)) {
            tamanho = &t;
            break;
          }
      int sabores = 0;       // N
      Currency valorSabores; // V
      int restantes = 0;     // S
      // Flavour quantities handled so far; reaching sabores marks the last flavour.
      int feitos = 0;
      if (tamanho) {
        // The last sub-item with a known product, options included, lends its id to the pizza
        // line; without one the id is 0.
        const TProdutoCache *ultimoProduto = nullptr;
        for (const TItem &sub : item.fSubItems) {
          const TProdutoCache *prod = produto(sub.fExternalCode);
          if (prod)
            ultimoProduto = prod;
          // Options are left out of both totals. One flavour at 30.00 and one at 26.00 give 2
          // flavours worth 56.00.
          if (prod && !prod->opcional) {
            sabores += sub.fQuantity;
            valorSabores = valorSabores + sub.fTotalPrice * int64_t(sub.fQuantity);
          }
        }
        restantes = tamanho->fatias;
        ++idPizza;
        // The pizza is a ticket line only: it gets no idItem and no stored row, since the flavours
        // below are the rows that carry its value.
        auto linha = std::make_shared<TItemDto>();
        linha->SetOrdem(++ordem);
        linha->SetNome(QStringLiteral("PIZZA ") + tamanho->nome);
        linha->SetQuantidade(Currency::FromInt(1));
        linha->SetValorUn(valorSabores);
        linha->SetIdPizza(idPizza);
        linha->SetIdTamanho(tamanho->idTamanho);
        linha->SetIdProduto(ultimoProduto ? ultimoProduto->idProduto : 0);
        linha->SetIdVenda(idVenda);
        d.Itens().Add(linha);
        ultimoItem = linha;
      } else if (proprio) {
        // Raised before the two calls because both read it, which gives the stored row and the
        // ticket line the same number.
        ++idItem;
        const Currency sub = item.fPrice * int64_t(item.fQuantity);
        gravar(*proprio, Currency::FromInt(item.fQuantity), item.fPrice, sub, item.fObservations, 0);
        novaLinha(*proprio, item.fQuantity, item.fPrice, item.fObservations);
      }
      for (const TItem &sub : item.fSubItems) {
        const TProdutoCache *prod = produto(sub.fExternalCode);
        // An unknown sub-item uses up no number, and as the first walk ignored it too, the shares
        // still add up.
        if (!prod)
          continue;
        if (!prod->opcional) {
          ++idItem;
          // Outside a pizza such a sub-item is a product sold on its own, with its own row and
          // line; options after it are attached to that line.
          if (!tamanho) {
            const Currency total = sub.fPrice * int64_t(sub.fQuantity);
            gravar(*prod, Currency::FromInt(sub.fQuantity), sub.fPrice, total, sub.fObservations, 0);
            novaLinha(*prod, sub.fQuantity, sub.fPrice, sub.fObservations);
            continue;
          }
          // A flavour: its share of the slices; the last one takes what is left.
          feitos += sub.fQuantity;
          // The double keeps the fraction until the rounding. With 8 slices and three single
          // flavours, 8 / 3 = 2.67 becomes 3, leaving 5, then 3 again, leaving 2 for the last.
          int fatias = int(TCalculo::Arredondamento(double(tamanho->fatias) * sub.fQuantity / sabores, 0));
          // Capping at the slices left keeps the count from going negative, and the last flavour
          // absorbs the rounding, so the flavours together fill exactly the size's slices.
          if (restantes < fatias || feitos == sabores)
            fatias = restantes;
          restantes -= fatias;
          // The value is shared by quantity, not by each flavour's own price: 56.00 over two
          // single flavours is 28.00 each, and 4 slices then cost 7.00 apiece. Multiplying before
          // dividing keeps the division's rounding out of the product.
          const Currency total = valorSabores * int64_t(sub.fQuantity) / int64_t(sabores);
          // A flavour can end with no slice: 8 slices over five flavours go 2, 2, 2, 2 and 0. The
          // test avoids dividing by that 0, and the row still carries its share in total.
          const Currency valUn = fatias > 0 ? (total / int64_t(fatias)).Arredondado(3) : Currency();
          gravar(*prod, Currency::FromInt(fatias), valUn, total, sub.fObservations, idPizza);
          if (ultimoItem) {
            auto s = std::make_shared<TSaborDto>();
            s->SetID(prod->idProduto);
            s->SetNome(prod->nome);
            s->SetValor(valUn);
            s->SetQtdeFatias(fatias);
            s->SetObs(sub.fObservations);
            ultimoItem->Sabores().Add(s);
          }
          continue;
        }
        // An option: numbered and printed always, stored only when it costs something.
        ++idItem;
        // A free option has already taken its number, so stored ids may have gaps: item 1, free
        // option 2 and item 3 leave rows 1 and 3.
        if (sub.fPrice > Currency())
          gravar(*prod, Currency::FromInt(sub.fQuantity), sub.fPrice, sub.fPrice * int64_t(sub.fQuantity),
                 sub.fObservations, tamanho ? idPizza : 0);
        // With no line yet there is nothing to attach the option to; a row stored just above
        // stays.
        if (!ultimoItem)
          continue;
        // In a pizza the order of the sub-items counts: an option goes to the flavour before it,
        // and one that comes before the first flavour goes to the pizza line.
        if (tamanho && ultimoItem->Sabores().Count() > 0)
          ultimoItem->Sabores().Last()->Opcionais().Add(novaOpcao(*prod, sub));
        else
          ultimoItem->Opcionais().Add(novaOpcao(*prod, sub));
      }
    }
    // The item triggers sum the stored rows: the sale keeps the platform's subtotal.
    qmc::Consultar(fConexao, QStringLiteral("UPDATE vendas SET subtotal = ? WHERE idVenda = ?"),
                   {MoedaSql(p.fSubTotal), QVariant::fromValue(qlonglong(idVenda))});

    // Registered once all lines are complete and before the commit, on the same connection, so a
    // ticket that cannot be registered also undoes the sale.
    TImpressaoCozinha cozinha(fConexao);
    cozinha.SetStatus(siPendente);
    cozinha.SetQMC(d);
    cozinha.SetItens(d.Itens());
    cozinha.RegistrarImpressao();
    t.commit();
    return TResultado::Importado;
  } catch (const std::exception &e) {
    erro = ExceptionMessage(e);
    return TResultado::Falhou;
  }
}

// Runs inside the transaction of ImportarPedido(), so a customer inserted for an order that fails
// later disappears with it. Texts are normalised as for the sale, so both records agree.
int64_t TImportacaoDelivery::InserirCliente(const ADeliveryWeb &canal, const TOrder &p, const TRotaCache *rota)
{
  const TAddress &end = p.fDeliveryAddress;
  TPessoasDto pessoa;
  pessoa.TpCliente.SetValue(QStringLiteral("S"));
  pessoa.Tipo.SetValue(QStringLiteral("F"));
  pessoa.RazaoSocial.SetValue(MaiusculoDelivery(p.fCustomer.fName));
  pessoa.CpfCnpj.SetValue(SomenteNumeros(p.fCustomer.fTaxPayerIdentificationNumber.trimmed()));
  // Only the 2Me phone is stored with the customer, in digits as the phone search is made; an
  // iFood phone stays with the sale alone.
  if (canal.TipoDelivery() == 0)
    pessoa.Cel.SetValue(SomenteNumeros(MaiusculoDelivery(p.fCustomer.fPhone)));
  pessoa.Email.SetValue(p.fCustomer.fEmail.trimmed());
  // An unknown city leaves the field unset instead of writing an empty code.
  if (const QString cidade = fCidades.value(end.fCity.toLower()); !cidade.isEmpty())
    pessoa.CodCidade.SetValue(cidade);
  pessoa.Bairro.SetValue(MaiusculoDelivery(end.fNeighborhood));
  pessoa.Logradouro.SetValue(MaiusculoDelivery(end.fStreetName));
  pessoa.Numero.SetValue(MaiusculoDelivery(end.fStreetNumber));
  pessoa.Complemento.SetValue(QString(MaiusculoDelivery(end.fReference) + u' ' + MaiusculoDelivery(end.fComplement)).trimmed());
  pessoa.Cep.SetValue(end.fPostalCode.trimmed());
  if (rota)
    pessoa.IdRota.SetValue(rota->idRota);
  TPessoasBlo blo(fConexao);
  // Handed over by address: the object must live until the insert is done, and the new id is read
  // back from it afterwards.
  blo.SetDto(&pessoa);
  // A customer that cannot be written leaves the whole order for the next cycle.
  const TReturnBoolean r = blo.Insert();
  if (r.HasError)
    throw Exception(QStringLiteral("Inclusão do cliente: ") + r.Mensage);
  return pessoa.IdPessoa.Value();
}
