#include "qmc/FechamentoQmc.h"

#include "core/CalcAcrescimoDesconto.h"
#include "core/Calculo.h"
#include "core/Clock.h"
#include "core/Datas.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/Numeros.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"
#include "data/qmc/ConsultaQmc.h"
#include "data/qmc/GerencialQmcApoio.h"
#include "qmc/QmcBlo.h"
#include "qmc/ReservaFinalizacao.h"

#include <QScopeGuard>
#include <QSqlQuery>

namespace {

TQtdeCouverts gRegraQtdeCouverts = nullptr;

const QString kGrupoFechamento = QStringLiteral("VRZM");

// A setting stored as "hh:mm:ss" (or "hh:mm") or as a fraction of a day, as the settings screen
// keeps it.
QTime HoraConfigFechamento(const QVariant &valor, const QTime &padrao)
{
  const QString t = valor.toString().trimmed();
  for (const QString &formato : {QStringLiteral("HH:mm:ss"), QStringLiteral("H:mm:ss"), QStringLiteral("HH:mm"),
                                 QStringLiteral("H:mm")}) {
    const QTime h = QTime::fromString(t, formato);
    if (h.isValid())
      return h;
  }
  return FracaoDiaHora(t, padrao);
}

int64_t CouvertFechamento(const QSqlDatabase &conexao)
{
  bool ok = false;
  const int64_t id =
      qmc::LerConfiguracoes(conexao, {{kGrupoFechamento, QStringLiteral("couvert"), -1}}).first().toString().trimmed().toLongLong(&ok);
  return ok ? id : -1;
}

// The sale moves between open and conference only while no station closed it.
void MudarStatusFechamento(const QSqlDatabase &conexao, int64_t venda, const QString &status)
{
  QSqlQuery q = qmc::Consultar(conexao,
                               QStringLiteral("UPDATE vendas SET status = ? WHERE idVenda = ? AND status NOT IN ('F', 'C')"),
                               {status, QVariant::fromValue(qlonglong(venda))});
  if (q.numRowsAffected() <= 0)
    throw EDatabaseError(QStringLiteral("A venda %1 foi finalizada ou cancelada por outra estação.").arg(venda));
}

// The three texts of an order that is not available for the operation; rooms go on.
void NaoDisponivelFechamento(TTipoQmc tipo)
{
  if (tipo == tpMesa)
    throw EPropertyError(QStringLiteral("A Mesa não está disponível para essa operação."));
  if (tipo == tpCartao)
    throw EPropertyError(QStringLiteral("O Cartão não está disponível para essa operação."));
  if (tipo == tpDelivery)
    throw EPropertyError(QStringLiteral("O Delivery não está disponível para essa operação."));
}

} // namespace

QString FinalizadoPorOutroPC(TTipoQmc tipo)
{
  switch (tipo) {
  case tpMesa: return QStringLiteral("A mesa já foi finalizada por outro PC.");
  case tpCartao: return QStringLiteral("O cartão já foi finalizado por outro PC.");
  case tpDelivery: return QStringLiteral("O delivery já foi finalizado por outro PC.");
  default: return {};
  }
}

int QtdeCouvertsPerguntada(int minimo)
{
  const QString texto = QStringLiteral("Informe a qtde de couverts");
  int qtde = 0;
  do {
    QString resposta = QString::number(minimo);
    if (!Dialogos().InputTexto(texto, texto, resposta))
      return -1;
    bool ok = false;
    qtde = resposta.trimmed().toInt(&ok);
    if (!ok)
      qtde = 0;
  } while (qtde < minimo);
  return qtde;
}

int QtdeCouvertsMinima(int minimo) { return minimo; }

void InstalarQtdeCouverts(TQtdeCouverts regra) { gRegraQtdeCouverts = regra; }

const QSqlDatabase &TFechamentoQmc::Conector() const { return fBlo.Conector(); }
TQmcDto &TFechamentoQmc::Pedido() const { return *fBlo.Qmc(); }

bool TFechamentoQmc::AddCouverts(bool gravar)
{
  bool resultado = true;
  qmc::Envolver(QStringLiteral("TCartaoBlo.AddCouverts: "), [&] {
    fBlo.VerificarPropriedades();
    const int64_t couvert = CouvertFechamento(Conector());
    if (couvert == -1)
      return;
    const QList<QVariant> cfg =
        qmc::LerConfiguracoes(Conector(), {{kGrupoFechamento, QStringLiteral("inicio_couvert"), QStringLiteral("22:00:00")},
                                          {kGrupoFechamento, QStringLiteral("fim_couvert"), QStringLiteral("03:00:00")},
                                          {QStringLiteral("InfoGeral"), QStringLiteral("idEstoquePadraoVenda"),
                                           QStringLiteral("1")}});
    const QTime agora = vz::Now().time();
    const QTime inicio = HoraConfigFechamento(cfg[0], QTime(22, 0));
    const QTime fim = HoraConfigFechamento(cfg[1], QTime(3, 0));
    // A window that ends before it starts runs over midnight.
    const bool naJanela = fim >= inicio ? (inicio <= agora && agora <= fim) : (agora <= fim || agora >= inicio);
    if (!naJanela)
      return;
    for (const auto &i : Pedido().Itens())
      if (i->IdProduto() == couvert)
        return;
    int minimo = 1;
    if (const auto *a = dynamic_cast<const TQmcAnexavelDto *>(&Pedido()))
      minimo += int(a->ListaAnexados().Count());
    const int qtde = (gRegraQtdeCouverts ? gRegraQtdeCouverts : QtdeCouvertsPerguntada)(minimo);
    if (qtde == -1) {
      resultado = false;
      return;
    }
    QSqlQuery q = qmc::Consultar(
        Conector(), QStringLiteral("SELECT idProduto, nome, un, cstICMS, valVenda FROM produtos WHERE idProduto = ?"),
        {QVariant::fromValue(qlonglong(couvert))});
    if (!q.next())
      throw EParamError(QStringLiteral("O produto do couvert (%1) não foi encontrado.").arg(couvert));
    auto item = std::make_shared<TItemDto>();
    item->SetIdProduto(q.value(0).toLongLong());
    item->SetTipo(tgServico);
    item->SetNome(q.value(1).toString());
    item->SetUn(q.value(2).toString());
    item->SetCstICMS(q.value(3).toString());
    item->SetValorUn(qmc::Moeda(q.value(4)));
    bool ok = false;
    const int estoque = cfg[2].toString().trimmed().toInt(&ok);
    item->SetIdEstoque(ok ? estoque : 1);
    item->SetQuantidade(Currency::FromInt(qtde));
    if (gravar) {
      fBlo.AdicionarItem(item, true);
      // The row it became, so that a reopening can remove it.
      item->SetIdVenda(Pedido().IdVenda());
      item->SetIdItem(item->Ordem() + 1);
    } else {
      item->SetIdQmc(Pedido().Id());
      Pedido().Itens().Add(item);
    }
  });
  return resultado;
}

bool TFechamentoQmc::Conferencia()
{
  bool resultado = false;
  qmc::Envolver(QStringLiteral("TQmcBlo.Conferencia: "), [&] {
    fBlo.VerificarPropriedades();
    if (Pedido().Situacao() != sqOcupado)
      NaoDisponivelFechamento(Pedido().Tipo());
    qmc::ConferirAlteracaoPedido(Conector(), Pedido(), Pedido().IdVenda());
    if (Pedido().IdVenda() > 0)
      MudarStatusFechamento(Conector(), Pedido().IdVenda(), QStringLiteral("V"));
    resultado = Pedido().Tipo() == tpMesa || Pedido().Tipo() == tpCartao ? AddCouverts(true) : true;
  });
  return resultado;
}

bool TFechamentoQmc::ReabrirQmc()
{
  qmc::Envolver(QStringLiteral("TQmcBlo.ReabrirQmc: "), [&] {
    fBlo.VerificarPropriedades();
    if (Pedido().Situacao() != sqEntregar && Pedido().Situacao() != sqConferencia)
      NaoDisponivelFechamento(Pedido().Tipo());
    qmc::ConferirAlteracaoPedido(Conector(), Pedido(), Pedido().IdVenda());
    if (Pedido().IdVenda() > 0)
      MudarStatusFechamento(Conector(), Pedido().IdVenda(), QStringLiteral("A"));
    const int64_t couvert = CouvertFechamento(Conector());
    if (couvert == -1)
      return;
    for (const auto &i : Pedido().Itens())
      if (i->IdProduto() == couvert) {
        fBlo.RemoveCouvert(i.get());
        break;
      }
  });
  return true;
}

bool TFechamentoQmc::TransfereItens()
{
  try {
    const auto *base = dynamic_cast<const TQmcAnexavelDto *>(&Pedido());
    if (!base)
      return true;
    for (qsizetype k = 0; k < base->ListaAnexados().Count(); ++k) {
      const std::shared_ptr<TQmcDto> anexado = base->ListaAnexados().Objects(k);
      if (!anexado)
        continue;
      // Locked and read again: an order another station has already gathered into this base is
      // not sold a second time from this station's older copy.
      if (anexado->IdVenda() > 0) {
        QSqlQuery q = qmc::Consultar(Conector(), QStringLiteral("SELECT status FROM vendas WHERE idVenda = ? FOR UPDATE"),
                                     {QVariant::fromValue(qlonglong(anexado->IdVenda()))});
        const QString status = q.next() ? q.value(0).toString() : QString();
        if (status == u"C" || status == u"F")
          continue;
      }
      std::unique_ptr<TMesaCartaoBlo> blo = TQmcBloFactory::GetTQmcBlo(Conector(), anexado.get());
      // The new rows keep the attached sale as their origin.
      if (!anexado->Itens().IsEmpty() && !fBlo.Vender(&anexado->Itens(), false, QDate(), QTime())) {
        Mensagem(QStringLiteral("Não foi possível fazer a transferência dos itens."), QStringLiteral("Aviso"),
                 MB_ICONERROR);
        return false;
      }
      blo->Cancelar(nullptr, 1, false);
    }
    return true;
  } catch (const qmc::EPedidoEmFinalizacao &) {
    throw;
  } catch (const EConexaoPerdida &e) {
    throw EConexaoPerdida(QStringLiteral("TCartaoBlo.TransfereItens: : \r") + e.Message());
  } catch (const std::exception &e) {
    throw Exception(QStringLiteral("TCartaoBlo.TransfereItens: : \r") + ExceptionMessage(e));
  }
}

bool TFechamentoQmc::VincularPgtoAntecipado()
{
  const auto &pgtos = Pedido().LstPgtoAntecipado();
  if (pgtos.IsEmpty())
    return true;
  QVariantList valores{QVariant::fromValue(qlonglong(Pedido().IdVenda()))};
  for (const auto &p : pgtos)
    valores << QVariant::fromValue(qlonglong(p->IdConta()));
  qmc::Consultar(Conector(),
                 QStringLiteral("UPDATE contas SET idOrigem = ? WHERE tpOrigem = 'VEN' AND idConta IN (") +
                     Marcadores(pgtos.Count()) + u')',
                 valores);
  return true;
}

void TFechamentoQmc::RemoverItensAnexados()
{
  qmc::Envolver(QStringLiteral("TQmcBlo.RemoverItensAnexados: "), [&] {
    for (qsizetype k = Pedido().Itens().Count() - 1; k >= 0; --k)
      if (Pedido().Itens()[k]->IdQmc() != Pedido().Id())
        Pedido().Itens().Delete(k);
  });
}

TReturnCustom<TParametros> TFechamentoQmc::Finalizar(Currency acrescimo, Currency desconto, bool aAbrirVendaBalcao)
{
  TReturnCustom<TParametros> r;
  r.Clear();
  try {
    fBlo.VerificarPropriedades();
    if (!acrescimo.IsZero() || !desconto.IsZero())
      throw EParamError(QStringLiteral("Ainda não é possível finalizar com acrécimo ou desconto"));
    const TTipoQmc tipo = Pedido().Tipo();
    const bool mesaCartao = tipo == tpMesa || tipo == tpCartao;
    TParametros &p = r.Value;
    // The station that closes the order keeps its claim until its counter sale leaves the sale;
    // any other station is refused before it takes a payment. Given back when this closing stops.
    const int64_t venda = Pedido().IdVenda();
    if (venda > 0 && !qmc::ReservarFinalizacao(Conector(), venda))
      throw EParamError(qmc::FinalizandoEmOutraEstacao(tipo, Pedido().Descricao()));
    bool reservaEntregue = false;
    const auto devolver = qScopeGuard([&] {
      if (!reservaEntregue)
        qmc::LiberarFinalizacao(Conector(), venda);
    });
    {
      // One unit: gathered, linked and charged together, or not at all.
      TTransacao unidade(Conector());
      // The guard against another station that closed the order meanwhile: locked, so a closing
      // still in flight there is waited for and then seen.
      QSqlQuery q = qmc::Consultar(Conector(), QStringLiteral("SELECT status FROM vendas WHERE idVenda = ? FOR UPDATE"),
                                   {QVariant::fromValue(qlonglong(Pedido().IdVenda()))});
      const TSituacaoQmc situacao = StatusVendaToSituacaoQmc(q.next() ? q.value(0).toString() : QString());
      if (situacao == sqReservado || situacao == sqCancelado || situacao == sqFinalizado) {
        const QString texto = FinalizadoPorOutroPC(tipo);
        if (!texto.isEmpty())
          throw EParamError(texto);
      }
      if (tipo != tpDelivery) {
        if (!TransfereItens() || !VincularPgtoAntecipado())
          return r;
        RemoverItensAnexados();
      }
      if (mesaCartao && !AddCouverts(true))
        return r;

      p.TaxaServico = false;
      p.TipoComissao = TTipoComissao::Mesa;
      if (mesaCartao) {
        const QList<QVariant> cfg =
            qmc::LerConfiguracoes(Conector(), {{kGrupoFechamento, QStringLiteral("CalcularTaxaServico"), 1},
                                              {kGrupoFechamento, QStringLiteral("TipoComissao"), 0}});
        const int calcular = TextoParaInteiro(cfg[0].toString());
        if (calcular == 0 || calcular == 2) {
          TCalcAcrescimoDesconto calc;
          calc.SetPrincipal(Pedido().GetTotal(true));
          calc.SetValorAcrescimo(Pedido().GetTaxaServico());
          const bool incluir = calcular == 0 || Mensagem(QStringLiteral("Deseja incluir a taxa de serviço?"),
                                                         QStringLiteral("Taxa de Serviço"),
                                                         MB_YESNO | MB_ICONQUESTION) == IDYES;
          // Declined: the fee is settled here as none.
          if (incluir) {
            p.PercentTaxa = calc.PercentualAcrescimo();
            p.ValorTaxa = calc.ValorAcrescimo().Arredondado(2);
          }
          p.TaxaServico = true;
        }
        const int comissao = TextoParaInteiro(cfg[1].toString());
        if (comissao == 1)
          p.TipoComissao = TTipoComissao::Item;
        else if (comissao == 2)
          p.TipoComissao = TTipoComissao::Compartilhada;
      } else if (tipo == tpDelivery) {
        if (Pedido().TipoDelivery() == TipoDeliveryQmc::Entregar) {
          TCalcAcrescimoDesconto calc;
          calc.SetPrincipal(Pedido().GetSubTotal(true));
          calc.SetValorAcrescimo(Pedido().GetTaxaServico());
          p.PercentTaxa = calc.PercentualAcrescimo();
          p.ValorTaxa = calc.ValorAcrescimo();
        }
        p.TaxaServico = true;
      }
      p.Tipo = tipo;
      p.TipoDelivery = Pedido().TipoDelivery();
      p.IdVenda = Pedido().IdVenda();
      p.IdEntregador = Pedido().Entregador().Idpessoa();
      p.PagamentoParcial = tipo != tpDelivery;
      unidade.commit();
    }
    r.HasError = false;
    r.Mensage.clear();
    // The counter sale starts from the committed order.
    if (aAbrirVendaBalcao) {
      IAbridorVendaBalcao *abridor = AbridorVendaBalcao();
      if (!abridor)
        throw Exception(QStringLiteral("A venda balcão não está disponível neste programa."));
      abridor->AbrirVendaBalcao(AberturaDoFechamento(p, Conector(), Pedido().Id(), true));
    }
    reservaEntregue = true;
  } catch (const EParamError &e) {
    throw EParamError(e.Message());
  } catch (const EPropertyError &e) {
    throw EParamError(e.Message());
  } catch (const EGravacaoIncerta &e) {
    throw EGravacaoIncerta(QStringLiteral("TCartaoBlo.Finalizar: ") + e.Message());
  } catch (const EConexaoPerdida &e) {
    throw EConexaoPerdida(QStringLiteral("TCartaoBlo.Finalizar: ") + e.Message());
  } catch (const std::exception &e) {
    throw Exception(QStringLiteral("TCartaoBlo.Finalizar: ") + ExceptionMessage(e));
  }
  return r;
}
