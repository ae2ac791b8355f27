/*
 * Moves one sale between the model in memory and its rows in `vendas` and `itens_vendas`. The
 * header's columns and values come from one builder, GravacaoVenda, while items pair a fixed
 * column list with a value list strictly by position. Gravar stores the header first, then removes
 * deleted items, numbers the new ones and writes them; SelectVenda fills the same model from the
 * database and ends with the advance payments, which need the loaded id. fNewVenda links the two:
 * it decides between insert and update, Clear sets it, a completed load resets it, and Gravar only
 * reads it.
 */
#include "sales/BloVendas.h"

#include "core/Calculo.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "foundation/ConsultaSQL.h"
#include "foundation/ReservaChaves.h"
#include "foundation/TiposVenda.h"
#include "data/Valores.h"
#include "data/dto/Vendas.h"
#include "data/qmc/DtoPessoa.h"
#include "sales/BloFormaPgto.h"
#include "sales/BloPlanoVendas.h"
#include "platform/db/ListaSql.h"

#include <QSqlQuery>
#include <QStringList>

namespace vendas {

using uDtoVenda::TItemVendaDto;
using uDtoVenda::TPgtoAntecipado;
using uDtoVenda::TVendaDto;

namespace {

// The cast to qlonglong fixes the variant's type as LongLong on every platform; int64_t may be
// plain long on some, which is another metatype.
QVariant Int64Venda(int64_t v) { return QVariant::fromValue(qlonglong(v)); }
QVariant TextoVenda(const QString &t) { return movimentos::TextoSql(t); }
// NULL for an empty text.
QVariant TextoOuNuloVenda(const QString &t) { return t.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : t; }
// Typed nulls: the variant is null but still says which kind of column it is bound to, so no 0 is
// stored in place of a missing reference.
QVariant InteiroNuloVenda() { return QVariant(QMetaType(QMetaType::Int)); }
QVariant Inteiro64NuloVenda() { return QVariant(QMetaType(QMetaType::LongLong)); }
// A person id: NULL below 1 or without the person object.
QVariant IdPessoaVenda(const TPessoaDto *p)
{
  return p && p->Idpessoa() >= 1 ? QVariant(p->Idpessoa()) : InteiroNuloVenda();
}
// A missing date is stored as DataZero() and a missing time as midnight, not as NULL. An unset
// time therefore looks the same in the table as a sale made at 00:00.
QVariant DataVenda(const QDate &d) { return d.isValid() ? d : DataZero(); }
QVariant HoraVenda(const QTime &t) { return t.isValid() ? t : QTime(0, 0); }

QString ListaColunas(const QStringList &c) { return QStringLiteral("  ") + c.join(QStringLiteral(",\n  ")); }

// The separator carries " = ?" for every column but the last, which gets its own at the end: a and
// b give "a = ?, b = ?", one per line. The list must not be empty, or a marker without a column is
// left.
QString ListaAtribuicoes(const QStringList &c)
{
  return QStringLiteral("  ") + c.join(QStringLiteral(" = ?,\n  ")) + QStringLiteral(" = ?");
}

// The error as Gravar reports it: its class name, a carriage return, its text.
QString MensagemErroVenda(const std::exception &e)
{
  // Only the project's Exception knows its class name; any other std::exception is reported under
  // the name "Exception", so the part before the carriage return is always filled.
  const auto *ex = dynamic_cast<const Exception *>(&e);
  return (ex ? ex->ClassName() : QStringLiteral("Exception")) + u'\r' + ExceptionMessage(e);
}

// The sale row as Gravar writes it: its columns in statement order, each with its source in the
// model. Columns not named here keep their stored values on update.
linhaVenda::TGravacao GravacaoVenda(const TVendaDto &v)
{
  const TVendasDto &c = linhaVenda::Colunas();
  const TPessoaDto *cli = v.Cliente();
  const uDtoVenda::TPlanoVendasDto *plano = v.PlanoVenda();
  linhaVenda::TGravacao g;
  // The chain sets names and values in the same call, so a column added or moved here stays paired
  // with its value. The customer's name and document are stored beside the id because a customer
  // without a register entry has idCliente NULL, and SelectVenda then restores both from these
  // columns. A missing customer object writes them as empty text; a plan id below 1 becomes NULL.
  g.Col(c.ChassiVeiculo, TextoVenda(v.ChassiVeiculo()))
      .Col(c.EnvioScanntech, TextoOuNuloVenda(v.EnvioScanntech()))
      .Col(c.EnviadoScn, TextoOuNuloVenda(v.EnviadoScn()))
      .Col(c.ScnCodTipoPg, TextoVenda(v.ScnCodTipoPg()))
      .Col(c.IdCaixa, v.IdCaixa())
      .Col(c.Comissao, MoedaSql(v.Comissao()))
      .Col(c.CpfCnpj, TextoVenda(cli ? cli->Cpfcnpj() : QString()))
      .Col(c.CustoVenda, MoedaSql(v.GetCustoVenda()))
      .Col(c.DtVenda, DataVenda(v.DtVenda()))
      .Col(c.Entrada, TextoVenda(v.Entrada()))
      .Col(c.Frete, MoedaSql(v.Frete()))
      .Col(c.HrVenda, HoraVenda(v.HrVenda()))
      .Col(c.IdCliente, IdPessoaVenda(cli))
      .Col(c.IdOrdemServico, Int64Venda(v.IdOrdemServico()))
      .Col(c.IdPessoaRT, v.IdPessoaRT())
      .Col(c.IdPlanoVenda, plano && plano->IdPlanoVenda() >= 1 ? QVariant(plano->IdPlanoVenda()) : InteiroNuloVenda())
      .Col(c.IdVenda, Int64Venda(v.IdVenda()))
      .Col(c.IdVendedor, IdPessoaVenda(v.Vendedor()))
      .Col(c.Intervalo, TextoVenda(v.Intervalo()))
      .Col(c.NomeRT, TextoVenda(v.NomeRT()))
      .Col(c.Obs, TextoVenda(v.Obs()))
      .Col(c.PAcrescimo, MoedaSql(v.GetPAcrescimoTotal()))
      .Col(c.PDesconto, MoedaSql(v.GetPDescontoTotal()))
      .Col(c.PJuros, MoedaSql(v.PJuros()))
      .Col(c.PRT, MoedaSql(v.PRT()))
      .Col(c.PesoBruto, MoedaSql(v.PesoBruto()))
      .Col(c.PesoLiquido, MoedaSql(v.PesoLiquido()))
      .Col(c.PlacaVeiculo, TextoVenda(v.PlacaVeiculo()))
      .Col(c.QtdeParcelas, Int64Venda(v.QtdeParcelas()))
      .Col(c.RazaoSocial, TextoVenda(cli ? cli->Razaosocial() : QString()))
      .Col(c.Status, TextoVenda(StatusVendaToLetra(v.Status())))
      .Col(c.Subtotal, MoedaSql(v.GetSubTotal(true)))
      .Col(c.TipoFrete, v.TipoFrete())
      .Col(c.VAcrescimo, MoedaSql(v.GetVAcrescimoTotal()))
      .Col(c.VDesconto, MoedaSql(v.GetVDescontoTotal()))
      .Col(c.VEntrada, MoedaSql(v.VEntrada() + v.GetTotalPagoAntecipado()))
      .Col(c.VParcela, MoedaSql(v.VParcela()))
      .Col(c.VJuros, MoedaSql(v.VJuros()))
      .Col(c.VRT, MoedaSql(v.VRT()))
      // GetTotal deducts the advance payments: the stored total is gross of them.
      .Col(c.VTotal, MoedaSql(v.GetTotal(true, true, true) + v.GetTotalPagoAntecipado()))
      .Col(c.Tipo, TextoVenda(v.Tipo()))
      .Col(c.Prazo, v.Prazo())
      .Col(c.VTroco, MoedaSql(v.VTroco()));
  return g;
}

} // namespace

const QStringList &TVendaBlo::ColunasVenda()
{
  // An empty sale is enough, since the names do not depend on the values. The list is built at the
  // first call and shared from then on.
  static const QStringList c = GravacaoVenda(TVendaDto()).Nomes();
  return c;
}

const QStringList &TVendaBlo::ColunasItem()
{
  // These 35 names must stay in step with the value list in Gravar, position by position: swapping
  // two here without swapping them there would store values in the wrong columns. idVendaItem is
  // left out because an update keeps it; SqlInserirItem adds it.
  static const QStringList c = QStringLiteral(
                                   "alturaM2 cancelado cstICMS custoUn dtInclusao idEstoque idItem idProduto "
                                   "idTabelaPreco idVenda idGrade larguraM2 nome obs pAcrescimo pDesconto pICMS "
                                   "pesoBruto pesoLiquido qtde qtdeM2 tipo un vAcrescimo vAquisicao vComissao3 "
                                   "vDesconto vSubTotal vTotal valUn pComissaoGrupoProdutos pComissaoTabelaPreco "
                                   "idVendedor pComissaoVendedor idTamanho")
                                   .split(u' ');
  return c;
}

// Built from an empty sale because the statement text depends on the columns alone; Gravar builds
// its own from the real sale, to have the values with it.
QString TVendaBlo::SqlInserirVenda() { return GravacaoVenda(TVendaDto()).SqlInserir(); }

QString TVendaBlo::SqlAtualizarVenda() { return GravacaoVenda(TVendaDto()).SqlAtualizar(); }

QString TVendaBlo::SqlInserirItem()
{
  // idVendaItem right after alturaM2: the sale's new items draw their keys in one block.
  QStringList c = ColunasItem();
  // The change is made on a copy, so the shared list keeps its 35 names. Index 1 must equal the
  // index at which Gravar inserts the key into the values.
  c.insert(1, QStringLiteral("idVendaItem"));
  return QStringLiteral("INSERT INTO itens_vendas (\n") + ListaColunas(c) + QStringLiteral("\n) VALUES (") +
         Marcadores(c.size()) + u')';
}

QString TVendaBlo::SqlAtualizarItem()
{
  // Takes 37 values: the 35 of ColunasItem and then idVenda and idItem for the WHERE, in that
  // order.
  return QStringLiteral("UPDATE itens_vendas\nSET\n") + ListaAtribuicoes(ColunasItem()) +
         QStringLiteral("\nWHERE\n  idVenda = ?\n  AND idItem = ?");
}

TVendaBlo::TVendaBlo(const QSqlDatabase &conector)
    : fConector(conector), fCliente(std::make_unique<TPessoaDto>(conector)),
      fVendedor(std::make_unique<TPessoaDto>(conector)), dto(std::make_unique<TVendaDto>())
{
  // The model gets bare pointers while this object keeps the ownership. dto is declared after both
  // persons in the class, so it is destroyed before them and never outlives what it points to.
  dto->SetCliente(fCliente.get());
  dto->SetVendedor(fVendedor.get());
}

// Defined here and not in the header because the header only forward-declares TPessoaDto, and
// unique_ptr needs the complete type to delete it.
TVendaBlo::~TVendaBlo() = default;

void TVendaBlo::ChecarModelo() const
{
  if (!dto)
    throw EPropertyError(QStringLiteral("Selecione uma venda."));
}

void TVendaBlo::Clear()
{
  // The model empties its plan object in place: only the one this object loaded may be emptied.
  if (dto->PlanoVenda() && dto->PlanoVenda() != fPlano.get())
    dto->SetPlanoVenda(nullptr);
  // A plan loaded by SelectVenda stays attached and is emptied with the rest; fPlano keeps owning
  // it.
  dto->Clear();
  fNewVenda = true;
}

// The order of the steps matters. The header comes first because it settles the sale's key, which
// the items carry; deletions come before the stored item numbers are read; numbering comes before
// counting, because the count of new items decides how many keys are reserved.
TReturnBoolean TVendaBlo::Gravar()
{
  TReturnBoolean r;
  r.Clear();
  TVendaDto &v = *dto;
  try {
    if (fNewVenda) {
      // A new sale that already has an id was written before. Cancelar works on the id still held,
      // so it must run before the new key replaces it: a sale written as 120 and written again
      // leaves 120 marked "C" and goes in under another number.
      if (v.IdVenda() > 0)
        Cancelar();
      v.SetIdVenda(ProximaChave(fConector, QStringLiteral("vendas")));
    }

    if (fNewVenda) {
      // The row is built inside the callback, from the key the callback receives. Built outside,
      // it would hold the key reserved above even if InserirComChave passed a different one.
      InserirComChave(fConector, QStringLiteral("vendas"), v.IdVenda(), [&](qint64 chave) {
        v.SetIdVenda(chave);
        const linhaVenda::TGravacao g = GravacaoVenda(v);
        movimentos::ExecutarSql(fConector, g.SqlInserir(), g.Valores());
      });
    } else {
      // The id appended after the row's values is for the WHERE of the update.
      const linhaVenda::TGravacao g = GravacaoVenda(v);
      QSqlQuery u =
          movimentos::ExecutarSql(fConector, g.SqlAtualizar(), g.Valores() + QVariantList{Int64Venda(v.IdVenda())});
      // Another station removed the sale: writing on would lose it without a word.
      if (u.numRowsAffected() < 1)
        throw EDatabaseError(QStringLiteral("Venda %1 não encontrada.").arg(v.IdVenda()));
    }

    // Must run before the stored numbers are read below: a removed number is then missing from
    // `gravados`, and an item that uses it again is inserted instead of updating a row that is
    // gone.
    for (const int32_t idItem : v.DeleteItems())
      movimentos::ExecutarSql(fConector,
                              QStringLiteral("DELETE FROM itens_vendas\nWHERE\n  idVenda = ?\n  AND idItem = ?"),
                              {Int64Venda(v.IdVenda()), idItem});

    // A sale inserted just now under a fresh key has no stored items yet.
    QList<int32_t> gravados;
    if (!fNewVenda) {
      QSqlQuery g = movimentos::ExecutarSql(
          fConector, QStringLiteral("SELECT\n  idItem\nFROM itens_vendas\nWHERE\n  idVenda = ?\nORDER BY\n  idItem"),
          {Int64Venda(v.IdVenda())});
      while (g.next())
        gravados << g.value(0).toInt();
      // Releases the result set before the next statements run on the same connection.
      g.finish();
    }
    // The query sorts by idItem, so the last entry is the highest: stored items 1, 2 and 5 give 5,
    // none gives 0.
    int32_t maximo = gravados.isEmpty() ? 0 : gravados.last();

    for (const auto &item : v.Itens()) {
      TItemVendaDto &i = *item;
      // Set again on every item, since the header's insert may have given the sale a new key.
      i.SetIdVenda(v.IdVenda());
      if (i.IdItem() > maximo)
        maximo = i.IdItem();
      // Only items numbered 0 get a number; the others keep theirs, because idItem identifies the
      // stored row. With 1, 2 and 5 stored, two new items become 6 and 7; in a new sale whose
      // items are all 0 the numbers start at 1.
      if (i.IdItem() == 0)
        i.SetIdItem(++maximo);
    }
    int novos = 0;
    // Uses the same test as the writing loop below, so the block reserved holds exactly one key
    // for each insert.
    for (const auto &item : v.Itens())
      if (!gravados.contains(item->IdItem()))
        ++novos;
    const QList<qint64> chaves = ProximasChaves(fConector, QStringLiteral("itens_vendas"), novos);
    qsizetype proxima = 0;

    for (const auto &item : v.Itens()) {
      TItemVendaDto &i = *item;
      // One value per name of ColunasItem, in the same order. A price table below 1 and a grid not
      // above 0 are written as NULL. Discounts, surcharges, subtotal and total come from the
      // item's Get methods, so what is stored are their results.
      const QVariantList vi{
          MoedaSql(i.AlturaM2()),
          TextoVenda(i.Cancelado()),
          TextoVenda(i.CstICMS()),
          MoedaSql(i.CustoUn()),
          DataVenda(i.DtInclusao()),
          i.IdEstoque(),
          i.IdItem(),
          Int64Venda(i.IdProduto()),
          i.IdTabelaPreco() >= 1 ? QVariant(i.IdTabelaPreco()) : InteiroNuloVenda(),
          Int64Venda(i.IdVenda()),
          i.IdGrade() > 0 ? Int64Venda(i.IdGrade()) : Inteiro64NuloVenda(),
          MoedaSql(i.LarguraM2()),
          TextoVenda(i.Nome()),
          TextoVenda(i.Obs()),
          MoedaSql(i.GetPAcrescimoTotal()),
          MoedaSql(i.GetPDescontoTotal()),
          MoedaSql(i.PICMS()),
          MoedaSql(i.PesoBruto()),
          MoedaSql(i.PesoLiquido()),
          MoedaSql(i.Qtde()),
          MoedaSql(i.QtdeM2()),
          TextoVenda(i.Tipo()),
          TextoVenda(i.Un()),
          MoedaSql(i.GetVAcrescimoTotal()),
          MoedaSql(i.VAquisicao()),
          MoedaSql(i.VComissao3()),
          MoedaSql(i.GetVDescontoTotal()),
          MoedaSql(i.GetSubTotal(true)),
          MoedaSql(i.GetTotal(true)),
          MoedaSql(i.ValUn()),
          MoedaSql(i.PComissaoGrupoProdutos()),
          MoedaSql(i.PComissaoTabelaPreco()),
          i.IdVendedor(),
          MoedaSql(i.PComissaoVendedor()),
          i.IdTamanho(),
      };
      if (gravados.contains(i.IdItem())) {
        // The item's values are followed by the sale and item numbers that the WHERE of
        // SqlAtualizarItem expects.
        QSqlQuery u = movimentos::ExecutarSql(fConector, SqlAtualizarItem(),
                                              vi + QVariantList{Int64Venda(v.IdVenda()), i.IdItem()});
        if (u.numRowsAffected() < 1)
          throw EDatabaseError(QStringLiteral("Item %1 da venda %2 não encontrado.").arg(i.IdItem()).arg(v.IdVenda()));
      } else {
        // Each insert uses up the next key of the block, in the order of the sale's items.
        InserirComChave(fConector, QStringLiteral("itens_vendas"), chaves.at(proxima++), [&](qint64 chave) {
          // A copy, so that every run of the callback starts from the 35 plain values and adds the
          // key exactly once.
          QVariantList comChave = vi;
          // Same place as idVendaItem in SqlInserirItem, right after alturaM2; from there on the
          // remaining values move up by one.
          comChave.insert(1, QVariant::fromValue<qlonglong>(chave));
          movimentos::ExecutarSql(fConector, SqlInserirItem(), comChave);
        });
      }
    }
    // fNewVenda is left alone even after a successful insert; the caller resets it through
    // SetNewVenda.
    r.HasError = false;
    r.Value = true;
  } catch (const std::exception &e) {
    // By now the header and some items may have been executed, so the caller must check HasError
    // and roll back. A key already given to the model stays in it: the next Gravar of a new sale
    // first cancels that number, which passes even if the rollback removed the row, because
    // Cancelar does not check the rows affected.
    r.HasError = true;
    r.Value = false;
    r.Mensage = MensagemErroVenda(e);
  }
  return r;
}

// Both queries, for the header and for the items, run before the model is emptied. A missing sale
// or an error in either of them therefore leaves the held sale as it was.
TVendaDto *TVendaBlo::SelectVenda(int64_t id)
{
  ChecarModelo();
  if (id < 0)
    throw EParamError(QStringLiteral("A ID da venda deve ser maior ou igual a zero."));
  QSqlQuery c = movimentos::ExecutarSql(
      fConector,
      QStringLiteral("SELECT ") + linhaVenda::ColunasSelect(QStringLiteral("vendas")) +
          QStringLiteral("\nFROM vendas\nWHERE\n  idVenda = ?"),
      {Int64Venda(id)});
  if (!c.next()) {
    Mensagem(QStringLiteral("Venda não encontrada"), QStringLiteral("Selecionar Venda"), MB_ICONINFORMATION);
    return nullptr;
  }
  // Held by a shared pointer because the row is also handed to the model through SetVenda further
  // down.
  const auto lida = std::make_shared<TVendasDto>();
  linhaVenda::TLeitor(c).Ler(*lida);
  const TVendasDto &linha = *lida;
  // The columns are read by position below, so this order and the q.value indexes must change
  // together. The LEFT JOIN keeps items whose product no longer exists. A unit price of 1.2345
  // loads as 1.23, but stays 1.2345 for an item of type 'C'.
  QSqlQuery q = movimentos::ExecutarSql(
      fConector,
      QStringLiteral("SELECT\n  iv.alturaM2,\n  iv.cancelado,\n  iv.cstICMS,\n  iv.custoUn,\n  iv.dtInclusao,\n"
                     "  iv.idEstoque,\n  iv.idItem,\n  iv.idProduto,\n  iv.idTabelaPreco,\n  iv.idVenda,\n  iv.idGrade,\n"
                     "  iv.pComissaoGrupoProdutos,\n  iv.pComissaoTabelaPreco,\n  iv.idVendedor,\n"
                     "  iv.pComissaoVendedor,\n  iv.larguraM2,\n  iv.nome,\n  iv.obs,\n  iv.pAcrescimo,\n"
                     "  iv.pDesconto,\n  iv.pICMS,\n  iv.pesoBruto,\n  iv.pesoLiquido,\n  iv.qtde,\n  iv.qtdeM2,\n"
                     "  iv.tipo,\n  iv.un,\n  iv.vAcrescimo,\n  iv.vAquisicao,\n  iv.vComissao3,\n  iv.vDesconto,\n"
                     "  iv.idTamanho,\n  IF(iv.tipo = 'C', iv.valUn, ROUND(iv.valUn, 2)) AS valUn,\n"
                     "  p.cobrarTaxaServico\nFROM itens_vendas iv\nLEFT JOIN produtos p ON p.idProduto = iv.idProduto\n"
                     "WHERE\n  iv.idVenda = ?\nORDER BY\n  iv.idItem"),
      {Int64Venda(id)});

  // From here on the held sale is replaced. Clear also lets go of a plan lent by the caller, so
  // that plan is not emptied.
  Clear();
  TVendaDto &v = *dto;
  // A NULL or zero id means that no register entry stands behind the sale; the name and document
  // saved with it are then used.
  fCliente->SetIdpessoa(linha.IdCliente.Value());
  if (fCliente->Idpessoa() < 1) {
    // A customer typed at the counter without a register entry.
    fCliente->SetRazaosocial(linha.RazaoSocial.Value());
    fCliente->SetCpfcnpj(linha.CpfCnpj.Value());
  }
  fVendedor->SetIdpessoa(linha.IdVendedor.Value());
  v.SetChassiVeiculo(linha.ChassiVeiculo.Value());
  v.SetEnvioScanntech(linha.EnvioScanntech.Value());
  v.SetEnviadoScn(linha.EnviadoScn.Value());
  v.SetScnCodTipoPg(linha.ScnCodTipoPg.Value());
  v.SetIdCaixa(linha.IdCaixa.Value());
  v.SetComissao(linha.Comissao.Value());
  v.SetCustoVenda(linha.CustoVenda.Value());
  v.SetDtVenda(linha.DtVenda.IsNull() ? QDate() : linha.DtVenda.Value());
  v.SetEntrada(linha.Entrada.Value());
  v.SetFrete(linha.Frete.Value());
  v.SetHrVenda(linha.HrVenda.IsNull() ? QTime() : linha.HrVenda.Value());
  v.SetIdOrdemServico(linha.IdOrdemServico.Value());
  v.SetIdPessoaRT(linha.IdPessoaRT.Value());
  v.SetIdVenda(linha.IdVenda.Value());
  v.SetIntervalo(linha.Intervalo.Value());
  v.SetNomeRT(linha.NomeRT.Value());
  v.SetObs(linha.Obs.Value());
  v.SetPAcrescimo(linha.PAcrescimo.Value());
  v.SetPDesconto(linha.PDesconto.Value());
  v.SetPJuros(linha.PJuros.Value());
  v.SetPRT(linha.PRT.Value());
  v.SetPesoBruto(linha.PesoBruto.Value());
  v.SetPesoLiquido(linha.PesoLiquido.Value());
  v.SetPlacaVeiculo(linha.PlacaVeiculo.Value());
  v.SetQtdeParcelas(linha.QtdeParcelas.Value());
  // A letter outside the table loads as svTodos.
  TStatusVenda status = svTodos;
  if (!LetraToStatusVenda(linha.Status.Value(), status))
    status = svTodos;
  v.SetStatus(status);
  v.SetTipoFrete(linha.TipoFrete.Value());
  v.SetVAcrescimo(linha.VAcrescimo.Value());
  v.SetVDesconto(linha.VDesconto.Value());
  // Already holds the advance payments (see Gravar).
  v.SetVEntrada(linha.VEntrada.Value());
  v.SetVParcela(linha.VParcela.Value());
  v.SetVJuros(linha.VJuros.Value());
  v.SetVRT(linha.VRT.Value());
  v.SetTipo(linha.Tipo.Value());
  v.SetPrazo(linha.Prazo.Value());
  v.SetVTroco(linha.VTroco.Value());
  v.SetCorrelationId(linha.CorrelationId.Value());
  // NULL becomes -1, which keeps a missing value apart from a stored 0.
  v.SetTpDeliveryWeb(ValorOu(linha.TpDeliveryWeb, -1));
  v.SetVenda(lida);

  TplanoVendasBlo planos(fConector);
  // fPlano owns the plan and the model only points to it, so this line and the next belong
  // together: replacing fPlano alone would leave the model pointing at the plan loaded before.
  fPlano = planos.SelectPlanoVenda(linha.IdPlanoVenda.Value(), false);
  v.SetPlanoVenda(fPlano.get());

  while (q.next()) {
    auto i = std::make_shared<TItemVendaDto>();
    i->SetAlturaM2(LerMoedaSql(q.value(0)));
    i->SetCancelado(q.value(1).toString());
    i->SetCstICMS(q.value(2).toString());
    i->SetCustoUn(LerMoedaSql(q.value(3)));
    i->SetDtInclusao(q.value(4).toDate());
    i->SetIdEstoque(q.value(5).toInt());
    i->SetIdItem(q.value(6).toInt());
    i->SetIdProduto(q.value(7).toLongLong());
    // NULL reads as 0 here and in IdGrade, and Gravar turns 0 back into NULL, so a missing
    // reference survives a load and a save.
    i->SetIdTabelaPreco(q.value(8).toInt());
    i->SetIdVenda(q.value(9).toLongLong());
    i->SetIdGrade(q.value(10).toLongLong());
    i->SetPComissaoGrupoProdutos(LerMoedaSql(q.value(11)));
    i->SetPComissaoTabelaPreco(LerMoedaSql(q.value(12)));
    i->SetIdVendedor(q.value(13).toInt());
    i->SetPComissaoVendedor(LerMoedaSql(q.value(14)));
    i->SetLarguraM2(LerMoedaSql(q.value(15)));
    i->SetNome(q.value(16).toString());
    i->SetObs(q.value(17).toString());
    i->SetPAcrescimo(LerMoedaSql(q.value(18)));
    i->SetPDesconto(LerMoedaSql(q.value(19)));
    i->SetPICMS(LerMoedaSql(q.value(20)));
    i->SetPesoBruto(LerMoedaSql(q.value(21)));
    i->SetPesoLiquido(LerMoedaSql(q.value(22)));
    i->SetQtde(LerMoedaSql(q.value(23)));
    i->SetQtdeM2(LerMoedaSql(q.value(24)));
    i->SetTipo(q.value(25).toString());
    i->SetUn(q.value(26).toString());
    i->SetVAcrescimo(LerMoedaSql(q.value(27)));
    i->SetVAquisicao(LerMoedaSql(q.value(28)));
    i->SetVComissao3(LerMoedaSql(q.value(29)));
    i->SetVDesconto(LerMoedaSql(q.value(30)));
    i->SetIdTamanho(q.value(31).toInt());
    i->SetValUn(LerMoedaSql(q.value(32)));
    // Only "S" turns the charge on; an item whose product is gone has NULL here and loads as
    // false.
    i->SetCobrarTaxaServico(q.value(33).toString() == u"S");
    v.Itens().Add(std::move(i));
  }
  // Searches by the id held in the model, so it must come after SetIdVenda.
  LerPgAntecipado();
  // Set last: if a step after Clear raises, the flag is still true.
  fNewVenda = false;
  return dto.get();
}

void TVendaBlo::Cancelar()
{
  // Changes only the stored row; the status in the model stays as it was.
  if (dto->IdVenda() <= 0)
    return;
  movimentos::ExecutarSql(fConector, QStringLiteral("UPDATE vendas\nSET status = 'C'\nWHERE idVenda = ?"),
                          {Int64Venda(dto->IdVenda())});
}

// Finds the sales through the movement and ignores the held one, so it also works on an object
// that has loaded nothing, as the coupon cancellation uses it.
void TVendaBlo::Cancelar(int64_t IdMovimentacao)
{
  if (IdMovimentacao == 0)
    return;
  movimentos::ExecutarSql(fConector,
                          QStringLiteral("UPDATE vendas\nSET status = 'C'\nWHERE idVenda IN (\n"
                                         "  SELECT idVenda FROM movimentacao WHERE idMovimentacao = ?\n)"),
                          {Int64Venda(IdMovimentacao)});
}

// Refreshes only the list of advance payments; unsaved changes to the header and items stay in the
// model.
void TVendaBlo::AtualizarPgAntecipado()
{
  ChecarModelo();
  LerPgAntecipado();
}

void TVendaBlo::LerPgAntecipado()
{
  // The id alone is not enough, because accounts of other origins may have the same number; the
  // origin code narrows it to sales. The INNER JOIN leaves out an account whose payment type is
  // not in tipo_pg.
  QSqlQuery q = movimentos::ExecutarSql(
      fConector,
      QStringLiteral("SELECT\n  c.idConta,\n  c.dtLancamento,\n  c.codTipoPg,\n  t.descricao,\n  t.tPag,\n  c.valor\n"
                     "FROM contas c\nINNER JOIN tipo_pg t ON t.codTipoPg = c.codTipoPg\nWHERE\n  c.tpOrigem = ?\n"
                     "  AND c.idOrigem = ?\nORDER BY\n  c.idConta"),
      {TipoOrigemToCodigo(toVenda), Int64Venda(dto->IdVenda())});
  // Read whole before the list is touched.
  QList<std::shared_ptr<TPgtoAntecipado>> lidos;
  while (q.next()) {
    auto p = std::make_shared<TPgtoAntecipado>();
    p->SetIdConta(q.value(0).toLongLong());
    p->SetLancamento(q.value(1).isNull() ? DataHoraZero() : q.value(1).toDateTime());
    // Shows the code and the description together: code 3 with "Dinheiro" gives "[3] Dinheiro".
    p->SetForma(u'[' + q.value(2).toString() + QStringLiteral("] ") + q.value(3).toString());
    p->SetTipoNFCe(TFormaPgtoBlo::TipoNFCeDoTPag(q.value(4)));
    p->SetValor(LerMoedaSql(q.value(5)));
    lidos << p;
  }
  // The list is replaced as a whole, so reading twice does not double the payments.
  dto->LstPgtoParcial().RemoveAll();
  for (auto &p : lidos)
    dto->LstPgtoParcial().Add(std::move(p));
}

void TVendaBlo::ReabrirMobile(int64_t IdOrigem)
{
  // Without a held sale nothing is changed, neither the status nor the accounts of IdOrigem.
  if (dto->IdVenda() <= 0)
    return;
  // Only the database changes here. The model's status and its payment list keep their old
  // content; AtualizarPgAntecipado brings in the accounts moved below.
  QSqlQuery u = movimentos::ExecutarSql(fConector, QStringLiteral("UPDATE vendas\nSET status = 'P'\nWHERE idVenda = ?"),
                                        {Int64Venda(dto->IdVenda())});
  if (u.numRowsAffected() < 1)
    throw EDatabaseError(QStringLiteral("Venda %1 não encontrada.").arg(dto->IdVenda()));
  // Only movement accounts move: a service document or another sale may share the same id.
  movimentos::ExecutarSql(fConector,
                          QStringLiteral("UPDATE contas\nSET\n  tpOrigem = ?,\n  idOrigem = ?\nWHERE\n  idOrigem = ?\n"
                                         "  AND tpOrigem = ?"),
                          {TipoOrigemToCodigo(toVenda), Int64Venda(dto->IdVenda()), Int64Venda(IdOrigem),
                           TipoOrigemToCodigo(toMovimentacao)});
}

} // namespace vendas
