#include "data/qmc/GerencialQmcApoio.h"

#include "core/Exceptions.h"
#include "platform/db/EventosConexao.h"
#include "data/qmc/ConsultaQmc.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

namespace qmc {

namespace {

// Above this many values a list is read in several statements.
constexpr qsizetype kLote = 500;

// comQmc: the QMC and its base from the joined `qmc` row; otherwise 0 and 0.
QString Colunas(bool comQmc)
{
  return (comQmc ? QStringLiteral("SELECT q.idQmc, q.anexadaA,") : QStringLiteral("SELECT 0, 0,")) +
         QStringLiteral(" i.idVenda, i.idItem, i.idPizza, i.idTamanho, i.vinculo, i.pAcrescimo,"
      " i.vAcrescimo, i.pDesconto, i.vDesconto, i.obs, i.cancelado, i.idEstoque, i.idProduto, i.idTabelaPreco,"
      " i.nome, i.qtde, i.tipo, i.un, i.dtInclusao, i.vAquisicao, i.custoUn, i.valUn, i.cstICMS, i.pICMS,"
      " i.idVendedor, i.pComissaoVendedor, CAST(i.idVendaOrigem AS CHAR) AS idVendaOrigem, i.transferido,"
      " i.qtdeDevolvida, i.cobrarTaxaServico, p.referencia, p.tpManufatura, p.tpOpcional, p.idGrupoProduto");
}

QList<TLinhaItem> LerLinhas(QSqlQuery &q)
{
  QList<TLinhaItem> r;
  while (q.next()) {
    TLinhaItem l;
    int c = 0;
    l.idQmc = q.value(c++).toInt();
    l.anexadaA = q.value(c++).toInt();
    l.idVenda = q.value(c++).toLongLong();
    l.idItem = q.value(c++).toInt();
    l.idPizza = q.value(c++).toInt();
    l.idTamanho = q.value(c++).toInt();
    l.vinculo = int16_t(q.value(c++).toInt());
    l.pAcrescimo = Moeda(q.value(c++));
    l.vAcrescimo = Moeda(q.value(c++));
    l.pDesconto = Moeda(q.value(c++));
    l.vDesconto = Moeda(q.value(c++));
    l.obs = q.value(c++).toString();
    l.cancelado = q.value(c++).toString();
    l.idEstoque = q.value(c++).toLongLong();
    l.idProduto = q.value(c++).toLongLong();
    l.idTabelaPreco = q.value(c++).toInt();
    l.nome = q.value(c++).toString();
    l.qtde = Moeda(q.value(c++));
    l.tipo = q.value(c++).toString();
    l.un = q.value(c++).toString();
    l.dtInclusao = DataHora(q.value(c++));
    l.vAquisicao = Moeda(q.value(c++));
    l.custoUn = Moeda(q.value(c++));
    l.valUn = Moeda(q.value(c++));
    l.cstICMS = q.value(c++).toString();
    l.pICMS = Moeda(q.value(c++));
    l.idVendedor = q.value(c++).toInt();
    l.pComissaoVendedor = Moeda(q.value(c++));
    l.idVendaOrigem = q.value(c++).toString();
    l.transferido = q.value(c++).toString();
    l.qtdeDevolvida = Moeda(q.value(c++));
    l.cobrarTaxaServico = q.value(c++).toString();
    l.referencia = q.value(c++).toString();
    l.tpManufatura = q.value(c++).toString();
    l.tpOpcional = q.value(c++).toString();
    l.idGrupoProduto = q.value(c++).toInt();
    r << std::move(l);
  }
  return r;
}

template <typename T>
QVariantList Valores(const QList<T> &lista)
{
  QVariantList r;
  r.reserve(lista.size());
  for (const T &v : lista)
    r << QVariant::fromValue(v);
  return r;
}

// Quantities of flavours and options as whole numbers.
int32_t Inteiro(Currency c) { return int32_t(std::llround(c.ToDouble())); }

TTipoGrupo TipoDaLetra(const QString &letra)
{
  // A letter outside the list has no product kind: it reads as a product.
  const qsizetype i = LetrasTipoGrupo().indexOf(letra);
  return i < 0 ? tgProduto : TTipoGrupo(i);
}

void PreencherComum(TItemDto &item, const TLinhaItem &l, int32_t idQmcFixo)
{
  item.SetIdVenda(l.idVenda);
  item.SetIdQmc(idQmcFixo >= 0 ? idQmcFixo : l.idQmc);
  item.SetIdItem(l.idItem);
  item.SetIdPizza(l.idPizza);
  item.SetIdTamanho(l.idTamanho);
  item.SetVinculo(l.vinculo);
  item.SetDataHora(l.dtInclusao);
  item.SetPerAcrescimo(l.pAcrescimo);
  item.SetValAcrescimo(l.vAcrescimo);
  item.SetPerDesconto(l.pDesconto);
  item.SetValDesconto(l.vDesconto);
  item.SetObs(l.obs);
  item.SetOpcional(false);
  item.SetCancelado(l.cancelado == u"S");
  item.SetIdEstoque(l.idEstoque);
  item.SetIdProduto(l.idProduto);
  item.SetIdGrupo(l.idGrupoProduto);
  item.SetReferencia(l.referencia);
  item.SetTipo(TipoDaLetra(l.tipo));
  item.SetManufatura(l.tpManufatura);
  item.SetUn(l.un);
  item.SetvalorAquisicao(l.vAquisicao);
  item.SetValorCusto(l.custoUn);
  item.SetCstICMS(l.cstICMS);
  item.SetPercentICMS(l.pICMS);
  item.SetCobrarTaxaServico(l.cobrarTaxaServico == u"S");
  if (idQmcFixo < 0) {
    item.SetIdVendedor(l.idVendedor);
    item.SetPComissaoVendedor(l.pComissaoVendedor);
  }
  bool ok = false;
  const qint64 origem = l.idVendaOrigem.trimmed().toLongLong(&ok);
  item.SetIdVendaOrigem(ok ? origem : 0);
  item.SetTransferido(l.transferido == u"S");
}

std::shared_ptr<TOpcionalDto> Opcional(const TLinhaItem &l)
{
  auto o = std::make_shared<TOpcionalDto>();
  o->SetIdItem(l.idItem);
  o->SetIdProduto(l.idProduto);
  o->SetNome(l.nome);
  o->SetValor(l.valUn);
  o->SetQtde(Inteiro(l.qtde));
  o->SetChecked(true);
  return o;
}

QString NomeTamanho(const TTamanhosPizza &tamanhos, int32_t fatias)
{
  for (const auto &t : tamanhos)
    if (t.first == fatias)
      return QStringLiteral("PIZZA ") + t.second;
  return QStringLiteral("PIZZA ") + QString::number(fatias) + QStringLiteral(" Fatias");
}

} // namespace

QSqlDatabase &ConexaoDaClasse()
{
  static QSqlDatabase conexao;
  return conexao;
}

QSqlDatabase ConexaoDefinida()
{
  if (!ConexaoDaClasse().isValid())
    throw EPropertyError(QStringLiteral("Informe um conector."));
  return ConexaoDaClasse();
}

void Envolver(const QString &prefixo, const std::function<void()> &f)
{
  try {
    f();
  } catch (const EPedidoEmFinalizacao &) {
    throw;
  } catch (const EConexaoPerdida &e) {
    throw EConexaoPerdida(prefixo + e.Message());
  } catch (const std::exception &e) {
    throw Exception(prefixo + ExceptionMessage(e));
  }
}

TTamanhosPizza LerTamanhosPizza(const QSqlDatabase &db)
{
  TTamanhosPizza r;
  QSqlQuery q = Consultar(db, QStringLiteral("SELECT qtdeFatias, nome FROM tamanho ORDER BY idTamanho"));
  while (q.next())
    r << qMakePair(int32_t(q.value(0).toInt()), q.value(1).toString());
  return r;
}

QList<TLinhaItem> LerItensQmc(const QSqlDatabase &db, const QList<int32_t> &ids)
{
  QList<TLinhaItem> r;
  for (qsizetype i = 0; i < ids.size(); i += kLote) {
    const QList<int32_t> lote = ids.mid(i, kLote);
    const QString marcas = Marcadores(lote.size());
    QSqlQuery q = Consultar(db,
                            Colunas(true) +
                                QStringLiteral(" FROM qmc q"
                                               " JOIN vendas v ON v.idQmc = q.idQmc AND v.status IN ('A', 'V')"
                                               " JOIN itens_vendas i ON i.idVenda = v.idVenda"
                                               " JOIN produtos p ON p.idProduto = i.idProduto"
                                               " WHERE q.idQmc IN (") +
                                marcas + QStringLiteral(") OR q.anexadaA IN (") + marcas +
                                QStringLiteral(") ORDER BY i.idVenda, i.idItem"),
                            Valores(lote) + Valores(lote));
    r += LerLinhas(q);
  }
  // Each batch is in sale order; batches may interleave.
  std::stable_sort(r.begin(), r.end(), [](const TLinhaItem &a, const TLinhaItem &b) {
    return a.idVenda != b.idVenda ? a.idVenda < b.idVenda : a.idItem < b.idItem;
  });
  return r;
}

QList<TLinhaItem> LerItensVendas(const QSqlDatabase &db, const QList<int64_t> &vendas)
{
  QList<TLinhaItem> r;
  for (qsizetype i = 0; i < vendas.size(); i += kLote) {
    const QList<int64_t> lote = vendas.mid(i, kLote);
    QSqlQuery q = Consultar(db,
                            Colunas(false) +
                                QStringLiteral(" FROM itens_vendas i"
                                               " JOIN produtos p ON p.idProduto = i.idProduto"
                                               " WHERE i.idVenda IN (") +
                                Marcadores(lote.size()) + QStringLiteral(") ORDER BY i.idVenda, i.idItem"),
                            Valores(lote));
    r += LerLinhas(q);
  }
  return r;
}

std::unique_ptr<TListaItensDto> MontarItens(const QList<const TLinhaItem *> &linhas, const TTamanhosPizza &tamanhos,
                                            int32_t idQmcFixo)
{
  auto r = std::make_unique<TListaItensDto>();
  int32_t n = 0;
  QString chaveAnterior;
  TItemDto *pizza = nullptr;
  TSaborDto *sabor = nullptr;
  TItemDto *simples = nullptr;
  int32_t fatias = 0;
  Currency valorPizza;
  int64_t vendaAnterior = 0;
  for (const TLinhaItem *pl : linhas) {
    const TLinhaItem &l = *pl;
    const QString chave = QString::number(l.idVenda) + u'|' + QString::number(l.idPizza);
    if (l.idVenda != vendaAnterior) {
      // Rows of another sale (an attached order's) never belong to the items of the one before.
      pizza = nullptr;
      sabor = nullptr;
      simples = nullptr;
      vendaAnterior = l.idVenda;
    }
    if (chave != chaveAnterior && l.idPizza > 0) {
      auto item = std::make_shared<TItemDto>();
      item->SetOrdem(++n);
      PreencherComum(*item, l, idQmcFixo);
      item->SetQuantidade(Currency::FromInt(1));
      fatias = 0;
      valorPizza = Currency();
      pizza = item.get();
      // An option of the new pizza that comes before its first flavour has no owner.
      sabor = nullptr;
      r->Add(std::move(item));
    }
    chaveAnterior = chave;
    if (l.idPizza != 0) {
      if (!pizza)
        continue;
      if (l.tpOpcional != u"N") {
        // An option with no flavour before it is left out.
        if (sabor)
          sabor->Opcionais().Add(Opcional(l));
        continue;
      }
      const int32_t qtde = Inteiro(l.qtde);
      fatias += qtde;
      valorPizza += l.valUn * l.qtde;
      pizza->SetNome(NomeTamanho(tamanhos, fatias));
      pizza->SetValorUn(valorPizza);
      auto novo = std::make_shared<TSaborDto>();
      novo->SetID(l.idProduto);
      novo->SetNome(l.nome);
      novo->SetValor(l.valUn);
      novo->SetQtdeFatias(qtde);
      novo->SetObs(l.obs);
      sabor = novo.get();
      pizza->Sabores().Add(std::move(novo));
      continue;
    }
    if (l.tpOpcional != u"S") {
      auto item = std::make_shared<TItemDto>();
      PreencherComum(*item, l, idQmcFixo);
      item->SetOrdem(++n);
      item->SetIdTabelaPreco(l.idTabelaPreco);
      item->SetNome(l.nome);
      item->SetQuantidade(l.qtde);
      item->SetValorUn(l.valUn);
      item->SetQuantidadeCancelada(l.qtdeDevolvida);
      simples = item.get();
      r->Add(std::move(item));
      continue;
    }
    // An option row before any plain item has no owner and is left out.
    if (simples)
      simples->Opcionais().Add(Opcional(l));
  }
  return r;
}

QHash<int32_t, std::shared_ptr<TPessoaDto>> LerPessoas(const QSqlDatabase &db, const QSet<int32_t> &ids)
{
  QHash<int32_t, std::shared_ptr<TPessoaDto>> r;
  QList<int32_t> lista;
  for (int32_t id : ids)
    if (id > 0)
      lista << id;
  std::sort(lista.begin(), lista.end());
  for (qsizetype i = 0; i < lista.size(); i += kLote) {
    const QList<int32_t> lote = lista.mid(i, kLote);
    QSqlQuery q = Consultar(db, TPessoaDto::SelectPessoa() + QStringLiteral(" WHERE p.idPessoa IN (") +
                                    Marcadores(lote.size()) + u')',
                            Valores(lote));
    while (q.next()) {
      auto p = std::make_shared<TPessoaDto>(db);
      p->PreencherDe(q);
      r.insert(p->Idpessoa(), p);
    }
  }
  return r;
}

void AtribuirPessoa(TPessoaDto &alvo, int32_t id, const QHash<int32_t, std::shared_ptr<TPessoaDto>> &pessoas)
{
  const auto p = id > 0 ? pessoas.value(id) : nullptr;
  if (p)
    alvo = *p;
  else
    alvo.Clear();
}

QList<TLinhaPgto> LerPgtos(const QSqlDatabase &db, const QList<int64_t> &vendas)
{
  QList<TLinhaPgto> r;
  for (qsizetype i = 0; i < vendas.size(); i += kLote) {
    const QList<int64_t> lote = vendas.mid(i, kLote);
    QVariantList valores{TipoOrigemToCodigo(toVenda)};
    valores += Valores(lote);
    QSqlQuery q = Consultar(db,
                            QStringLiteral("SELECT c.idOrigem, c.idConta, c.dtLancamento, c.codTipoPg, t.descricao, c.valor"
                                           " FROM contas c JOIN tipo_pg t ON t.codTipoPg = c.codTipoPg"
                                           " WHERE c.tpOrigem = ? AND c.tipo = 'C' AND c.idOrigem IN (") +
                                Marcadores(lote.size()) + QStringLiteral(") ORDER BY c.idConta"),
                            valores);
    while (q.next()) {
      auto p = std::make_shared<uDtoVenda::TPgtoAntecipado>();
      p->SetIdConta(q.value(1).toLongLong());
      p->SetLancamento(DataHora(q.value(2)));
      p->SetForma(u'[' + q.value(3).toString() + QStringLiteral("] ") + q.value(4).toString());
      p->SetValor(Moeda(q.value(5)));
      r << TLinhaPgto{q.value(0).toLongLong(), std::move(p)};
    }
  }
  return r;
}

QList<int64_t> VendasDoPgto(const TQmcDto &qmc)
{
  QList<int64_t> vendas{qmc.IdVenda()};
  if (qmc.Tipo() == tpMesa || qmc.Tipo() == tpCartao)
    if (const auto *base = dynamic_cast<const TQmcAnexavelDto *>(&qmc))
      for (qsizetype i = 0; i < base->ListaAnexados().Count(); ++i)
        if (const auto anexado = base->ListaAnexados().Objects(i))
          vendas << anexado->IdVenda();
  return vendas;
}

std::unique_ptr<uDtoVenda::TListaPgtoAntecipado> PgtosDe(const QList<TLinhaPgto> &linhas, const QList<int64_t> &vendas)
{
  auto r = std::make_unique<uDtoVenda::TListaPgtoAntecipado>();
  for (const TLinhaPgto &l : linhas)
    if (vendas.contains(l.idOrigem))
      // Each order gets its own copy: a payment of an attached order shows in the base's list too.
      r->Add(std::make_shared<uDtoVenda::TPgtoAntecipado>(*l.pgto));
  return r;
}

} // namespace qmc
