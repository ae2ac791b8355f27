#include "qmc/QmcBlo.h"

#include "core/Clock.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/Numeros.h"
#include "foundation/TiposVenda.h"
#include "platform/db/EventosConexao.h"
#include "printing/ImpressaoCozinha.h"
#include "data/dto/Vendas.h"
#include "data/qmc/ConsultaQmc.h"
#include "qmc/GerencialQmc.h"
#include "data/qmc/GerencialQmcApoio.h"
#include "qmc/FechamentoQmc.h"
#include "qmc/OperacoesItens.h"
#include "qmc/PreviaConta.h"
#include "qmc/ReservaFinalizacao.h"
#include "qmc/web/FluxoDelivery.h"

#include <QList>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Where a shop that removed the first-run cash plan sets the restaurant's plan again.
const QString kOndePlanoRestaurante = QStringLiteral(
    "Escolha o \"Plano de Vendas Padrão\" em Manutenção > Configurações Livres, aba Restaurante.");

// The value, or a NULL of the column's kind when the condition fails.
QVariant ValorOuNuloQmc(bool usar, const QVariant &valor)
{
  return usar ? valor : QVariant(valor.metaType());
}

QVariant Inteiro64Qmc(int64_t v) { return QVariant::fromValue(qlonglong(v)); }
QVariant DecimalQmc(Currency v) { return v.ToString(); }
QString SimNaoQmc(bool v) { return v ? QStringLiteral("S") : QStringLiteral("N"); }

QString SqlInsercaoItemQmc()
{
  return QStringLiteral("INSERT INTO itens_vendas (idVenda, idItem, vinculo, idEstoque, idPizza, idTamanho, dtInclusao,"
                        " idProduto, idTabelaPreco, nome, un, tipo, qtde, custoUn, valUn, pAcrescimo, vAcrescimo,"
                        " vAquisicao, pDesconto, vDesconto, vSubTotal, vTotal, cstICMS, pICMS, idVendedor,"
                        " pComissaoVendedor, obs, idVendaOrigem, cancelado, transferido, cobrarTaxaServico)"
                        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?,"
                        " ?, ?, ?)");
}

// A copy of an item with no flavours and no options: one stored row of a pizza or an option.
std::shared_ptr<TItemDto> CopiaSemListasQmc(const TItemDto &item)
{
  std::shared_ptr<TItemDto> c = item.Clone();
  c->Sabores().RemoveAll();
  c->Opcionais().Clear();
  return c;
}

} // namespace

void TQmcBlo::SetConnector(const QSqlDatabase &aConector)
{
  if (!aConector.isValid())
    throw EParamError(QStringLiteral("Informe um conector"));
  fConector = aConector;
}

void TQmcBlo::SetQmc(TQmcDto *qmc)
{
  if (!qmc)
    throw EParamError(QStringLiteral("Informe o QMC base."));
  fQmc = qmc;
}

void TMesaCartaoBlo::SetQmc(TQmcDto *qmc)
{
  if (!qmc)
    throw EParamError(QStringLiteral("Informe o QMC base."));
  if (qmc->Tipo() == tpSemTipo)
    throw EParamError(QStringLiteral("Informe um qmc do tipo Mesa ou Cartão."));
  TQmcBlo::SetQmc(qmc);
}

bool TQmcBlo::Cancelar(const TItemDto *item, int Transferencia, bool aAlterarData)
{
  return TOperacoesItens(*this).Cancelar(item, Transferencia, aAlterarData);
}
bool TQmcBlo::CancelarItem(const TItemDto *aItem) { return TOperacoesItens(*this).CancelarItem(aItem); }
bool TQmcBlo::DevolucaoParcial(TItemDto *aItem, Currency Qtde) { return TOperacoesItens(*this).DevolucaoParcial(aItem, Qtde); }
TReturnBoolean TQmcBlo::TransferirItem(const TItemDto *item, Currency Qtde)
{
  return TOperacoesItens(*this).TransferirItem(item, Qtde);
}
bool TQmcBlo::Anexar(TQmcDto *qmc) { return TOperacoesItens(*this).Anexar(qmc); }
bool TQmcBlo::Separar(TQmcDto *qmc) { return TOperacoesItens(*this).Separar(qmc); }
std::unique_ptr<TListaQmcDto> TQmcBlo::GetAnexarSepara() { return TOperacoesItens(*this).GetAnexarSepara(); }
bool TQmcBlo::ReimprimirItem(const TItemDto *item) { return TOperacoesItens(*this).ReimprimirItem(item); }
bool TQmcBlo::RemoveCouvert(const TItemDto *item) { return TOperacoesItens(*this).RemoveCouvert(item); }

bool TMesaCartaoBlo::AprovarDelivery() { return TFluxoDelivery(*this).AprovarDelivery(); }
bool TMesaCartaoBlo::RejeitarDelivery() { return TFluxoDelivery(*this).RejeitarDelivery(); }
bool TMesaCartaoBlo::Entregar() { return TFluxoDelivery(*this).Entregar(); }

TReturnCustom<TParametros> TMesaCartaoBlo::Finalizar(Currency acrescimo, Currency desconto, bool aAbrirVendaBalcao)
{
  return TFechamentoQmc(*this).Finalizar(acrescimo, desconto, aAbrirVendaBalcao);
}
bool TMesaCartaoBlo::Conferencia() { return TFechamentoQmc(*this).Conferencia(); }
bool TMesaCartaoBlo::ReabrirQmc() { return TFechamentoQmc(*this).ReabrirQmc(); }
bool TMesaCartaoBlo::AddCouverts(bool gravar) { return TFechamentoQmc(*this).AddCouverts(gravar); }

void TMesaCartaoBlo::ImpPreviaMesaCartao(bool incluirCouvert, bool MsgTaxaOpcional)
{
  TPreviaConta(*this).ImpPreviaMesaCartao(incluirCouvert, MsgTaxaOpcional);
}
void TMesaCartaoBlo::ImpPreviaDelivery() { TPreviaConta(*this).ImpPreviaDelivery(); }
void TMesaCartaoBlo::GetPayLoadPix(bool taxa, QString &saida) { TPreviaConta(*this).GetPayLoadPix(taxa, saida); }

std::unique_ptr<TMesaCartaoBlo> TQmcBloFactory::GetTQmcBlo(const TQmcDto *qmc)
{
  if (!qmc)
    throw EParamError(QStringLiteral("Informe QMC"));
  return std::make_unique<TMesaCartaoBlo>();
}

std::unique_ptr<TMesaCartaoBlo> TQmcBloFactory::GetTQmcBlo(const QSqlDatabase &conector, TQmcDto *qmc)
{
  auto blo = GetTQmcBlo(qmc);
  blo->SetConnector(conector);
  blo->SetQmc(qmc);
  return blo;
}

void TQmcBlo::VerificarPropriedades() const
{
  if (!fConector.isValid())
    throw EPropertyError(QStringLiteral("Informe um conector."));
  if (!fQmc)
    throw EPropertyError(QStringLiteral("Informe o QMC base."));
}

bool TQmcBlo::Vender(TListaItensDto *aItens, bool imprimir, const QDate &aDtVenda, const QTime &aHrVenda)
{
  bool resultado = false;
  // The numbers read under the lock are good for this call only.
  struct TFimVenda
  {
    TQmcBlo *blo;
    ~TFimVenda()
    {
      blo->fUltimoItem.reset();
      blo->fUltimaPizza.reset();
      blo->fInsercaoItem.reset();
    }
  } fim{this};
  qmc::Envolver(QStringLiteral("TQmcBlo.Vender: "), [&] {
    VerificarPropriedades();
    if (!aItens)
      throw EParamError(QStringLiteral("Informe os itens da venda"));
    if (aItens->IsEmpty()) {
      Mensagem(QStringLiteral("A lista de itens deve conter no mínimo um item."), QStringLiteral("Aviso"), MB_ICONERROR);
      return;
    }
    // Nothing is added to an order another station is taking payment for: refused before any
    // lock, and again under the sale's lock once the order's open sale is known.
    qmc::ConferirAlteracaoPedido(fConector, *fQmc, fQmc->IdVenda(), false);
    TravarPedido();
    qmc::ConferirAlteracaoPedido(fConector, *fQmc, fQmc->IdVenda());
    if (fQmc->IdVenda() == -1 && !CreateVenda(aDtVenda, aHrVenda))
      return;
    // Under the lock: the numbers go on from the sale's highest ones.
    QSqlQuery q = qmc::Consultar(fConector,
                                 QStringLiteral("SELECT COALESCE(MAX(idItem), 0), COALESCE(MAX(idPizza), 0),"
                                                " COALESCE(MAX(vinculo), 0) FROM itens_vendas WHERE idVenda = ?"),
                                 {Inteiro64Qmc(fQmc->IdVenda())});
    q.next();
    fUltimoItem = q.value(0).toInt();
    fUltimaPizza = q.value(1).toInt();
    // The screen numbered its links from what the sale held when it opened; another station
    // may have used those numbers since. The new lines move up past the sale's highest link,
    // keeping their groups.
    int menorVinculo = 0;
    for (const std::shared_ptr<TItemDto> &item : *aItens)
      if (item->Vinculo() > 0 && (menorVinculo == 0 || item->Vinculo() < menorVinculo))
        menorVinculo = item->Vinculo();
    if (const int desvio = q.value(2).toInt() - (menorVinculo - 1); menorVinculo > 0 && desvio > 0)
      for (const std::shared_ptr<TItemDto> &item : *aItens)
        if (item->Vinculo() > 0)
          item->SetVinculo(int16_t(item->Vinculo() + desvio));
    fInsercaoItem = std::make_unique<QSqlQuery>(QSqlDatabase(fConector));
    if (!fInsercaoItem->prepare(SqlInsercaoItemQmc())) {
      QSqlDatabase db = fConector;
      VerificarConexaoPerdida(db, fInsercaoItem->lastError());
      throw EDatabaseError(fInsercaoItem->lastError().text());
    }
    if (fQmc->Tipo() == tpDelivery && fQmc->TipoDelivery() == TipoDeliveryQmc::Entregar)
      LancarTroco();

    // A copy of the list: the items also join the order's list, which may be this one.
    const QList<std::shared_ptr<TItemDto>> itens(aItens->begin(), aItens->end());
    for (const std::shared_ptr<TItemDto> &item : itens) {
      if (!item->Sabores().IsEmpty()) {
        // A pizza: one row per flavour, each followed by its options; only the first flavour
        // carries the item's surcharge and discount.
        const int32_t pizza = ReturnPizza();
        qsizetype k = 0;
        for (const auto &sabor : item->Sabores()) {
          auto linha = CopiaSemListasQmc(*item);
          if (k > 0) {
            linha->SetValAcrescimo(Currency());
            linha->SetValDesconto(Currency());
          }
          linha->SetIdPizza(pizza);
          linha->SetIdTamanho(item->IdTamanho());
          linha->SetIdProduto(sabor->ID());
          linha->SetValorUn(sabor->Valor());
          linha->SetNome(sabor->Nome());
          linha->SetQuantidade(Currency::FromInt(sabor->QtdeFatias()));
          linha->SetObs(sabor->Obs());
          AdicionarItem(linha, true);
          for (const auto &opc : sabor->Opcionais()) {
            auto o = CopiaSemListasQmc(*item);
            o->SetValAcrescimo(Currency());
            o->SetValDesconto(Currency());
            o->SetIdPizza(pizza);
            o->SetIdTamanho(item->IdTamanho());
            o->SetIdProduto(opc->IdProduto());
            o->SetNome(opc->Nome());
            o->SetValorUn(opc->Valor());
            o->SetQuantidade(Currency::FromInt(opc->Qtde()));
            AdicionarItem(o, true);
          }
          ++k;
        }
      } else {
        AdicionarItem(item, true);
        // Option rows of a plain item do not join the order's list.
        for (const auto &opc : item->Opcionais()) {
          auto o = CopiaSemListasQmc(*item);
          o->SetValAcrescimo(opc->Acrescimo());
          o->SetValDesconto(opc->Desconto());
          o->SetIdProduto(opc->IdProduto());
          o->SetNome(opc->Nome());
          o->SetValorUn(opc->Valor());
          o->SetQuantidade(Currency::FromInt(opc->Qtde()));
          AdicionarItem(o, false);
        }
      }
    }
    if (imprimir)
      RegistrarCozinha(*aItens);
    resultado = true;
  });
  return resultado;
}

bool TQmcBlo::VendaAbertaQmc(int64_t idVenda)
{
  QSqlQuery q = qmc::Consultar(fConector, QStringLiteral("SELECT status FROM vendas WHERE idVenda = ? FOR UPDATE"),
                               {Inteiro64Qmc(idVenda)});
  if (!q.next())
    return false;
  const QString status = q.value(0).toString();
  return status != StatusVendaToLetra(svFinalizada) && status != StatusVendaToLetra(svCancelada);
}

void TQmcBlo::TravarPedido()
{
  int64_t venda = fQmc->IdVenda();
  if (fQmc->Tipo() != tpDelivery) {
    if (fQmc->Id() < 1)
      return;
    // The row the triggers bind a table's open sale to: a second station selling to the same
    // table waits here until the first one commits, and then finds that sale.
    QSqlQuery q = qmc::Consultar(fConector, QStringLiteral("SELECT idVenda FROM qmc WHERE idQmc = ? FOR UPDATE"),
                                 {fQmc->Id()});
    const int64_t aberta = q.next() ? q.value(0).toLongLong() : 0;
    if (aberta > 0)
      venda = aberta;
    else if (venda != -1 && !VendaAbertaQmc(venda))
      venda = -1; // the order's sale was closed meanwhile: a new one opens
  } else if (venda != -1 && !VendaAbertaQmc(venda)) {
    venda = -1;
  }
  fQmc->SetIdVenda(venda);
}

bool TQmcBlo::CreateVenda(const QDate &aDtVenda, const QTime &aHrVenda)
{
  bool resultado = false;
  qmc::Envolver(QStringLiteral("TQmcBlo.CreateVenda: "), [&] {
    bool ok = false;
    int plano = qmc::LerConfiguracoes(fConector, {{QStringLiteral("VRZM"), QStringLiteral("PlanoVendasPadrao"), -1}})
                    .first()
                    .toString()
                    .trimmed()
                    .toInt(&ok);
    if (!ok)
      plano = -1;
    VerificarPropriedades();
    if (plano < 0) {
      Mensagem(QStringLiteral("Informe o plano de vendas para restaurantes.\r") + kOndePlanoRestaurante,
               QStringLiteral("Aviso"), MB_ICONERROR);
      return;
    }
    for (int tentativa = 0;; ++tentativa) {
      // The sale the order's row holds now and a new sale id (drawn even when not used).
      QSqlQuery q = qmc::Consultar(fConector,
                                   QStringLiteral("SELECT (SELECT idVenda FROM qmc WHERE idQmc = ?), getId('vendas')"),
                                   {fQmc->Id()});
      q.next();
      const int64_t guardada = q.value(0).toLongLong();
      const int64_t nova = q.value(1).toLongLong();
      const bool delivery = fQmc->Tipo() == tpDelivery;
      // The sale triggers read @Delivery: NULL binds a table's new sale to its row.
      if (!delivery) {
        qmc::Consultar(fConector, QStringLiteral("SET @Delivery = NULL"));
        if (guardada > 0) {
          fQmc->SetIdVenda(guardada);
          resultado = true;
          return;
        }
      } else {
        qmc::Consultar(fConector, QStringLiteral("SET @Delivery = 0"));
      }
      fQmc->SetIdVenda(nova);

      const QDateTime agora = vz::Now();
      const TPessoaDto &cliente = fQmc->Cliente();
      const bool comCliente = cliente.Idpessoa() > 0;
      const bool endereco = delivery && fQmc->TipoDelivery() == TipoDeliveryQmc::Entregar && comCliente;
      QVariant seq(QMetaType(QMetaType::Int));
      if (delivery) {
        fQmc->SetSeqDelivery(GerencialQmc::GetSequencialDelivery(fConector));
        seq = fQmc->SeqDelivery();
      }
      try {
        const TVendasDto &c = linhaVenda::Colunas();
        linhaVenda::TGravacao g;
        g.Col(c.IdVenda, Inteiro64Qmc(fQmc->IdVenda()))
            .Col(c.Status, StatusVendaToLetra(svAberta))
            .Col(c.DtVenda, aDtVenda.isValid() ? aDtVenda : agora.date())
            .Col(c.HrVenda, aHrVenda.isValid() ? aHrVenda : agora.time())
            .Col(c.DtAbertura, agora.date())
            .Col(c.HrAbertura, agora.time())
            .Col(c.IdQmc, ValorOuNuloQmc(fQmc->Id() >= 1, fQmc->Id()))
            .Col(c.SeqDelivery, seq)
            .Col(c.IdPlanoVenda, ValorOuNuloQmc(plano >= 1, plano))
            .Col(c.IdVendedor, ValorOuNuloQmc(fQmc->Atendente().Idpessoa() > 0, fQmc->Atendente().Idpessoa()))
            .Col(c.IdCliente, ValorOuNuloQmc(comCliente, cliente.Idpessoa()))
            .Col(c.RazaoSocial, ValorOuNuloQmc(comCliente || !cliente.Razaosocial().isEmpty(), cliente.Razaosocial()))
            .Col(c.CpfCnpj, ValorOuNuloQmc(comCliente, cliente.Cpfcnpj()))
            .Col(c.Tel, ValorOuNuloQmc(comCliente, cliente.Tel()))
            .Col(c.Cel, ValorOuNuloQmc(comCliente, cliente.Cel()))
            .Col(c.Bairro, ValorOuNuloQmc(endereco, cliente.Bairro()))
            .Col(c.Logradouro, ValorOuNuloQmc(endereco, cliente.Logradouro()))
            .Col(c.Numero, ValorOuNuloQmc(endereco, cliente.Numero()))
            .Col(c.Complemento, ValorOuNuloQmc(endereco, cliente.Complemento()))
            .Col(c.Cep, ValorOuNuloQmc(endereco, cliente.Cep()))
            .Col(c.IdRota, ValorOuNuloQmc(endereco && cliente.Idrota() > 0, cliente.Idrota()))
            .Col(c.TpDelivery, delivery ? int(fQmc->TipoDelivery()) : 0)
            .Col(c.Obs, fQmc->Obs())
            .Col(c.CodTipoPg, ValorOuNuloQmc(!fQmc->CodFormaPg().isEmpty(), fQmc->CodFormaPg()));
        qmc::Consultar(fConector, g.SqlInserir(), g.Valores());
        break;
      } catch (const EConexaoPerdida &) {
        throw;
      } catch (const EDatabaseError &e) {
        // getId never hands a key out twice, but a row written with a key of its own (by hand, by
        // an older station) may hold it: draw again (and see whether that sale took this table).
        if (tentativa >= 4 || !e.Message().contains(QLatin1String("Duplicate entry"), Qt::CaseInsensitive))
          throw;
      }
    }
    resultado = true;
  });
  return resultado;
}

bool TQmcBlo::AdicionarItem(const std::shared_ptr<TItemDto> &item, bool adicionarNaLista)
{
  bool resultado = false;
  qmc::Envolver(QStringLiteral("TQmcBlo.AdicionarItem: "), [&] {
    VerificarPropriedades();
    if (!item)
      throw EParamError(QStringLiteral("Informe um item para adicionar."));
    item->SetDataHora(vz::Now());
    int32_t ultimo;
    if (fUltimoItem) {
      ultimo = *fUltimoItem;
    } else {
      QSqlQuery q = qmc::Consultar(fConector,
                                   QStringLiteral("SELECT COALESCE(MAX(idItem), 0) FROM itens_vendas WHERE idVenda = ?"),
                                   {Inteiro64Qmc(fQmc->IdVenda())});
      ultimo = q.next() ? q.value(0).toInt() : 0;
    }
    item->SetOrdem(ultimo);
    item->SetIdQmc(fQmc->Id());
    const TItemDto &i = *item;
    const QVariantList valores{Inteiro64Qmc(fQmc->IdVenda()),
                               ultimo + 1,
                               int(i.Vinculo()),
                               ValorOuNuloQmc(i.IdEstoque() >= 1, Inteiro64Qmc(i.IdEstoque())),
                               i.IdPizza(),
                               ValorOuNuloQmc(i.IdTamanho() >= 1, i.IdTamanho()),
                               i.DataHora().date(),
                               ValorOuNuloQmc(i.IdProduto() >= 1, Inteiro64Qmc(i.IdProduto())),
                               ValorOuNuloQmc(i.IdTabelaPreco() >= 1, i.IdTabelaPreco()),
                               i.Nome().left(50),
                               i.Un(),
                               TipoGrupoToLetra(i.Tipo()),
                               DecimalQmc(i.Quantidade()),
                               DecimalQmc(i.ValorCusto()),
                               DecimalQmc(i.ValorUn()),
                               DecimalQmc(i.GetPAcrescimoTotal()),
                               DecimalQmc(i.ValAcrescimo()),
                               DecimalQmc(i.valorAquisicao()),
                               DecimalQmc(i.GetPDescontoTotal()),
                               DecimalQmc(i.ValDesconto()),
                               DecimalQmc(i.GetSubTotal()),
                               DecimalQmc(i.GetTotal(false, false)),
                               i.CstICMS(),
                               DecimalQmc(i.PercentICMS()),
                               ValorOuNuloQmc(i.IdVendedor() >= 1, i.IdVendedor()),
                               DecimalQmc(i.PComissaoVendedor()),
                               i.Obs(),
                               ValorOuNuloQmc(i.IdVenda() >= 1, Inteiro64Qmc(i.IdVenda())),
                               SimNaoQmc(i.Cancelado()),
                               SimNaoQmc(i.Transferido()),
                               SimNaoQmc(i.CobrarTaxaServico())};
    if (fInsercaoItem) {
      for (const QVariant &v : valores)
        fInsercaoItem->addBindValue(v);
      if (!fInsercaoItem->exec()) {
        QSqlDatabase db = fConector;
        VerificarConexaoPerdida(db, fInsercaoItem->lastError());
        throw EDatabaseError(fInsercaoItem->lastError().text());
      }
    } else {
      qmc::Consultar(fConector, SqlInsercaoItemQmc(), valores);
    }
    if (fUltimoItem)
      fUltimoItem = ultimo + 1;
    resultado = adicionarNaLista ? fQmc->Itens().Add(item) >= 0 : true;
  });
  return resultado;
}

int32_t TQmcBlo::ReturnPizza()
{
  int32_t resultado = 0;
  qmc::Envolver(QStringLiteral("TQmcBlo.ReturnPizza: "), [&] {
    VerificarPropriedades();
    if (fUltimaPizza) {
      resultado = ++*fUltimaPizza;
      return;
    }
    QSqlQuery q = qmc::Consultar(fConector,
                                 QStringLiteral("SELECT COALESCE(MAX(idPizza), 0) FROM itens_vendas WHERE idVenda = ?"),
                                 {Inteiro64Qmc(fQmc->IdVenda())});
    resultado = (q.next() ? q.value(0).toInt() : 0) + 1;
  });
  return resultado;
}

bool TQmcBlo::LancarTroco()
{
  qmc::Envolver(QStringLiteral("TQmcBlo.LancarTroco: "), [&] {
    VerificarPropriedades();
    if (fQmc->IdVenda() == -1)
      return;
    const TVendasDto &c = linhaVenda::Colunas();
    linhaVenda::TGravacao g;
    g.Col(c.VTroco, DecimalQmc(fQmc->Troco())).Col(c.Obs, fQmc->Obs());
    QSqlQuery q =
        qmc::Consultar(fConector, g.SqlAtualizar(), g.Valores() + QVariantList{Inteiro64Qmc(fQmc->IdVenda())});
    if (q.numRowsAffected() == 0)
      throw EDatabaseError(QStringLiteral("Venda %1 não encontrada.").arg(fQmc->IdVenda()));
  });
  return true;
}

void TQmcBlo::RegistrarCozinha(TListaItensDto &itens)
{
  TImpressaoCozinha cozinha(fConector);
  cozinha.SetQMC(*fQmc);
  const QList<QVariant> config =
      qmc::LerConfiguracoes(fConector, {{QStringLiteral("VRZM"), QStringLiteral("SempreReimprimirItens"), false},
                                        {QStringLiteral("VRZM"), QStringLiteral("QtdeViasCozinha"), QStringLiteral("1")}});
  TListaItensDto relidos;
  if (config[0].toBool()) {
    // The whole order as stored; a row read as an option joins the item before it.
    const std::unique_ptr<TListaItensDto> lidos =
        fQmc->Tipo() == tpDelivery ? GerencialQmc::GetItensDelivery(*fQmc) : GerencialQmc::GetItensQmc(*fQmc);
    for (const auto &linha : *lidos) {
      if (linha->Opcional() && relidos.Last()) {
        auto o = std::make_shared<TOpcionalDto>();
        o->SetIdItem(linha->IdItem());
        o->SetIdProduto(linha->IdProduto());
        o->SetNome(linha->Nome());
        o->SetValor(linha->ValorUn());
        o->SetQtde(int32_t(linha->Quantidade().Raw() / Currency::Scale));
        o->SetAcrescimo(linha->ValAcrescimo());
        o->SetDesconto(linha->ValDesconto());
        o->SetChecked(true);
        relidos.Last()->Opcionais().Add(o);
      } else {
        relidos.Add(linha);
      }
    }
    cozinha.SetItens(relidos);
  } else {
    cozinha.SetItens(itens);
  }
  const int vias = TextoParaInteiro(config[1].toString());
  for (int v = 0; v < vias; ++v)
    cozinha.RegistrarImpressao();
}
