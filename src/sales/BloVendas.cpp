#include "sales/BloVendas.h"

#include "core/Calculo.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "foundation/ConsultaSQL.h"
#include "foundation/ReservaChaves.h"
#include "foundation/TiposVenda.h"
#include "data/Valores.h"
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

QVariant Int64Venda(int64_t v) { return QVariant::fromValue(qlonglong(v)); }
QVariant TextoVenda(const QString &t) { return movimentos::TextoSql(t); }
// NULL for an empty text.
QVariant TextoOuNuloVenda(const QString &t) { return t.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : t; }
QVariant InteiroNuloVenda() { return QVariant(QMetaType(QMetaType::Int)); }
QVariant Inteiro64NuloVenda() { return QVariant(QMetaType(QMetaType::LongLong)); }
// A person id: NULL below 1 or without the person object.
QVariant IdPessoaVenda(const TPessoaDto *p)
{
  return p && p->Idpessoa() >= 1 ? QVariant(p->Idpessoa()) : InteiroNuloVenda();
}
QVariant DataVenda(const QDate &d) { return d.isValid() ? d : DataZero(); }
QVariant HoraVenda(const QTime &t) { return t.isValid() ? t : QTime(0, 0); }

QString ListaColunas(const QStringList &c) { return QStringLiteral("  ") + c.join(QStringLiteral(",\n  ")); }

QString ListaAtribuicoes(const QStringList &c)
{
  return QStringLiteral("  ") + c.join(QStringLiteral(" = ?,\n  ")) + QStringLiteral(" = ?");
}

// The error as Gravar reports it: its class name, a carriage return, its text.
QString MensagemErroVenda(const std::exception &e)
{
  const auto *ex = dynamic_cast<const Exception *>(&e);
  return (ex ? ex->ClassName() : QStringLiteral("Exception")) + u'\r' + ExceptionMessage(e);
}

} // namespace

const QStringList &TVendaBlo::ColunasVenda()
{
  static const QStringList c = QStringLiteral(
                                   "chassiVeiculo envioScanntech enviadoScn scnCodTipoPg idCaixa comissao cpfCnpj "
                                   "custoVenda dtVenda entrada frete hrVenda idCliente idOrdemServico idPessoaRT "
                                   "idPlanoVenda idVenda idVendedor intervalo nomeRT obs pAcrescimo pDesconto pJuros pRT "
                                   "pesoBruto pesoLiquido placaVeiculo qtdeParcelas razaoSocial status subtotal "
                                   "tipoFrete vAcrescimo vDesconto vEntrada vParcela vJuros vRT vTotal tipo prazo vTroco")
                                   .split(u' ');
  return c;
}

const QStringList &TVendaBlo::ColunasItem()
{
  static const QStringList c = QStringLiteral(
                                   "alturaM2 cancelado cstICMS custoUn dtInclusao idEstoque idItem idProduto "
                                   "idTabelaPreco idVenda idGrade larguraM2 nome obs pAcrescimo pDesconto pICMS "
                                   "pesoBruto pesoLiquido qtde qtdeM2 tipo un vAcrescimo vAquisicao vComissao3 "
                                   "vDesconto vSubTotal vTotal valUn pComissaoGrupoProdutos pComissaoTabelaPreco "
                                   "idVendedor pComissaoVendedor idTamanho")
                                   .split(u' ');
  return c;
}

QString TVendaBlo::SqlInserirVenda()
{
  return QStringLiteral("INSERT INTO vendas (\n") + ListaColunas(ColunasVenda()) + QStringLiteral("\n) VALUES (") +
         Marcadores(ColunasVenda().size()) + u')';
}

QString TVendaBlo::SqlAtualizarVenda()
{
  return QStringLiteral("UPDATE vendas\nSET\n") + ListaAtribuicoes(ColunasVenda()) +
         QStringLiteral("\nWHERE\n  idVenda = ?");
}

QString TVendaBlo::SqlInserirItem()
{
  // idVendaItem right after alturaM2: the sale's new items draw their keys in one block.
  QStringList c = ColunasItem();
  c.insert(1, QStringLiteral("idVendaItem"));
  return QStringLiteral("INSERT INTO itens_vendas (\n") + ListaColunas(c) + QStringLiteral("\n) VALUES (") +
         Marcadores(c.size()) + u')';
}

QString TVendaBlo::SqlAtualizarItem()
{
  return QStringLiteral("UPDATE itens_vendas\nSET\n") + ListaAtribuicoes(ColunasItem()) +
         QStringLiteral("\nWHERE\n  idVenda = ?\n  AND idItem = ?");
}

TVendaBlo::TVendaBlo(const QSqlDatabase &conector)
    : fConector(conector), fCliente(std::make_unique<TPessoaDto>(conector)),
      fVendedor(std::make_unique<TPessoaDto>(conector)), dto(std::make_unique<TVendaDto>())
{
  dto->SetCliente(fCliente.get());
  dto->SetVendedor(fVendedor.get());
}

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
  dto->Clear();
  fNewVenda = true;
}

TReturnBoolean TVendaBlo::Gravar()
{
  TReturnBoolean r;
  r.Clear();
  TVendaDto &v = *dto;
  try {
    if (fNewVenda) {
      if (v.IdVenda() > 0)
        Cancelar();
      v.SetIdVenda(ProximaChave(fConector, QStringLiteral("vendas")));
    }

    const TPessoaDto *cli = v.Cliente();
    const uDtoVenda::TPlanoVendasDto *plano = v.PlanoVenda();
    const auto valoresVenda = [&] {
      return QVariantList{
        TextoVenda(v.ChassiVeiculo()),
        TextoOuNuloVenda(v.EnvioScanntech()),
        TextoOuNuloVenda(v.EnviadoScn()),
        TextoVenda(v.ScnCodTipoPg()),
        v.IdCaixa(),
        MoedaSql(v.Comissao()),
        TextoVenda(cli ? cli->Cpfcnpj() : QString()),
        MoedaSql(v.GetCustoVenda()),
        DataVenda(v.DtVenda()),
        TextoVenda(v.Entrada()),
        MoedaSql(v.Frete()),
        HoraVenda(v.HrVenda()),
        IdPessoaVenda(cli),
        Int64Venda(v.IdOrdemServico()),
        v.IdPessoaRT(),
        plano && plano->IdPlanoVenda() >= 1 ? QVariant(plano->IdPlanoVenda()) : InteiroNuloVenda(),
        Int64Venda(v.IdVenda()),
        IdPessoaVenda(v.Vendedor()),
        TextoVenda(v.Intervalo()),
        TextoVenda(v.NomeRT()),
        TextoVenda(v.Obs()),
        MoedaSql(v.GetPAcrescimoTotal()),
        MoedaSql(v.GetPDescontoTotal()),
        MoedaSql(v.PJuros()),
        MoedaSql(v.PRT()),
        MoedaSql(v.PesoBruto()),
        MoedaSql(v.PesoLiquido()),
        TextoVenda(v.PlacaVeiculo()),
        Int64Venda(v.QtdeParcelas()),
        TextoVenda(cli ? cli->Razaosocial() : QString()),
        TextoVenda(StatusVendaToLetra(v.Status())),
        MoedaSql(v.GetSubTotal(true)),
        v.TipoFrete(),
        MoedaSql(v.GetVAcrescimoTotal()),
        MoedaSql(v.GetVDescontoTotal()),
        MoedaSql(v.VEntrada() + v.GetTotalPagoAntecipado()),
        MoedaSql(v.VParcela()),
        MoedaSql(v.VJuros()),
        MoedaSql(v.VRT()),
        // GetTotal deducts the advance payments: the stored total is gross of them.
        MoedaSql(v.GetTotal(true, true, true) + v.GetTotalPagoAntecipado()),
        TextoVenda(v.Tipo()),
        v.Prazo(),
        MoedaSql(v.VTroco()),
      };
    };
    if (fNewVenda) {
      InserirComChave(fConector, QStringLiteral("vendas"), v.IdVenda(), [&](qint64 chave) {
        v.SetIdVenda(chave);
        movimentos::ExecutarSql(fConector, SqlInserirVenda(), valoresVenda());
      });
    } else {
      QSqlQuery u = movimentos::ExecutarSql(fConector, SqlAtualizarVenda(),
                                            valoresVenda() + QVariantList{Int64Venda(v.IdVenda())});
      // Another station removed the sale: writing on would lose it without a word.
      if (u.numRowsAffected() < 1)
        throw EDatabaseError(QStringLiteral("Venda %1 não encontrada.").arg(v.IdVenda()));
    }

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
      g.finish();
    }
    int32_t maximo = gravados.isEmpty() ? 0 : gravados.last();

    for (const auto &item : v.Itens()) {
      TItemVendaDto &i = *item;
      i.SetIdVenda(v.IdVenda());
      if (i.IdItem() > maximo)
        maximo = i.IdItem();
      if (i.IdItem() == 0)
        i.SetIdItem(++maximo);
    }
    int novos = 0;
    for (const auto &item : v.Itens())
      if (!gravados.contains(item->IdItem()))
        ++novos;
    const QList<qint64> chaves = ProximasChaves(fConector, QStringLiteral("itens_vendas"), novos);
    qsizetype proxima = 0;

    for (const auto &item : v.Itens()) {
      TItemVendaDto &i = *item;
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
        QSqlQuery u = movimentos::ExecutarSql(fConector, SqlAtualizarItem(),
                                              vi + QVariantList{Int64Venda(v.IdVenda()), i.IdItem()});
        if (u.numRowsAffected() < 1)
          throw EDatabaseError(QStringLiteral("Item %1 da venda %2 não encontrado.").arg(i.IdItem()).arg(v.IdVenda()));
      } else {
        InserirComChave(fConector, QStringLiteral("itens_vendas"), chaves.at(proxima++), [&](qint64 chave) {
          QVariantList comChave = vi;
          comChave.insert(1, QVariant::fromValue<qlonglong>(chave));
          movimentos::ExecutarSql(fConector, SqlInserirItem(), comChave);
        });
      }
    }
    r.HasError = false;
    r.Value = true;
  } catch (const std::exception &e) {
    r.HasError = true;
    r.Value = false;
    r.Mensage = MensagemErroVenda(e);
  }
  return r;
}

TVendaDto *TVendaBlo::SelectVenda(int64_t id)
{
  ChecarModelo();
  if (id < 0)
    throw EParamError(QStringLiteral("A ID da venda deve ser maior ou igual a zero."));
  QSqlQuery c = movimentos::ExecutarSql(
      fConector,
      QStringLiteral("SELECT\n  chassiVeiculo,\n  envioScanntech,\n  enviadoScn,\n  scnCodTipoPg,\n  idCaixa,\n"
                     "  comissao,\n  cpfCnpj,\n  custoVenda,\n  dtVenda,\n  entrada,\n  frete,\n  hrVenda,\n"
                     "  idCliente,\n  idOrdemServico,\n  idPessoaRT,\n  idPlanoVenda,\n  idVenda,\n  idVendedor,\n"
                     "  intervalo,\n  nomeRT,\n  obs,\n  pAcrescimo,\n  pDesconto,\n  pJuros,\n  pRT,\n  pesoBruto,\n"
                     "  pesoLiquido,\n  placaVeiculo,\n  qtdeParcelas,\n  razaoSocial,\n  status,\n  tipoFrete,\n"
                     "  vAcrescimo,\n  vDesconto,\n  vEntrada,\n  vParcela,\n  vJuros,\n  vRT,\n  tipo,\n  prazo,\n"
                     "  vTroco,\n  correlationId,\n  COALESCE(tpDeliveryWeb, -1) AS tpDeliveryWeb\nFROM vendas\n"
                     "WHERE\n  idVenda = ?"),
      {Int64Venda(id)});
  if (!c.next()) {
    Mensagem(QStringLiteral("Venda não encontrada"), QStringLiteral("Selecionar Venda"), MB_ICONINFORMATION);
    return nullptr;
  }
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

  Clear();
  TVendaDto &v = *dto;
  fCliente->SetIdpessoa(c.value(12).toInt());
  if (fCliente->Idpessoa() < 1) {
    // A customer typed at the counter without a register entry.
    fCliente->SetRazaosocial(c.value(29).toString());
    fCliente->SetCpfcnpj(c.value(6).toString());
  }
  fVendedor->SetIdpessoa(c.value(17).toInt());
  v.SetChassiVeiculo(c.value(0).toString());
  v.SetEnvioScanntech(c.value(1).toString());
  v.SetEnviadoScn(c.value(2).toString());
  v.SetScnCodTipoPg(c.value(3).toString());
  v.SetIdCaixa(c.value(4).toInt());
  v.SetComissao(LerMoedaSql(c.value(5)));
  v.SetCustoVenda(LerMoedaSql(c.value(7)));
  v.SetDtVenda(c.value(8).toDate());
  v.SetEntrada(c.value(9).toString());
  v.SetFrete(LerMoedaSql(c.value(10)));
  v.SetHrVenda(c.value(11).toTime());
  v.SetIdOrdemServico(c.value(13).toLongLong());
  v.SetIdPessoaRT(c.value(14).toInt());
  v.SetIdVenda(c.value(16).toLongLong());
  v.SetIntervalo(c.value(18).toString());
  v.SetNomeRT(c.value(19).toString());
  v.SetObs(c.value(20).toString());
  v.SetPAcrescimo(LerMoedaSql(c.value(21)));
  v.SetPDesconto(LerMoedaSql(c.value(22)));
  v.SetPJuros(LerMoedaSql(c.value(23)));
  v.SetPRT(LerMoedaSql(c.value(24)));
  v.SetPesoBruto(LerMoedaSql(c.value(25)));
  v.SetPesoLiquido(LerMoedaSql(c.value(26)));
  v.SetPlacaVeiculo(c.value(27).toString());
  v.SetQtdeParcelas(c.value(28).toLongLong());
  // A letter outside the table loads as svTodos.
  TStatusVenda status = svTodos;
  if (!LetraToStatusVenda(c.value(30).toString(), status))
    status = svTodos;
  v.SetStatus(status);
  v.SetTipoFrete(c.value(31).toInt());
  v.SetVAcrescimo(LerMoedaSql(c.value(32)));
  v.SetVDesconto(LerMoedaSql(c.value(33)));
  // Already holds the advance payments (see Gravar).
  v.SetVEntrada(LerMoedaSql(c.value(34)));
  v.SetVParcela(LerMoedaSql(c.value(35)));
  v.SetVJuros(LerMoedaSql(c.value(36)));
  v.SetVRT(LerMoedaSql(c.value(37)));
  v.SetTipo(c.value(38).toString());
  v.SetPrazo(c.value(39).toInt());
  v.SetVTroco(LerMoedaSql(c.value(40)));
  v.SetCorrelationId(c.value(41).toString());
  v.SetTpDeliveryWeb(c.value(42).toInt());

  TplanoVendasBlo planos(fConector);
  fPlano = planos.SelectPlanoVenda(c.value(15).toInt(), false);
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
    i->SetCobrarTaxaServico(q.value(33).toString() == u"S");
    v.Itens().Add(std::move(i));
  }
  LerPgAntecipado();
  fNewVenda = false;
  return dto.get();
}

void TVendaBlo::Cancelar()
{
  if (dto->IdVenda() <= 0)
    return;
  movimentos::ExecutarSql(fConector, QStringLiteral("UPDATE vendas\nSET status = 'C'\nWHERE idVenda = ?"),
                          {Int64Venda(dto->IdVenda())});
}

void TVendaBlo::Cancelar(int64_t IdMovimentacao)
{
  if (IdMovimentacao == 0)
    return;
  movimentos::ExecutarSql(fConector,
                          QStringLiteral("UPDATE vendas\nSET status = 'C'\nWHERE idVenda IN (\n"
                                         "  SELECT idVenda FROM movimentacao WHERE idMovimentacao = ?\n)"),
                          {Int64Venda(IdMovimentacao)});
}

void TVendaBlo::AtualizarPgAntecipado()
{
  ChecarModelo();
  LerPgAntecipado();
}

void TVendaBlo::LerPgAntecipado()
{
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
    p->SetForma(u'[' + q.value(2).toString() + QStringLiteral("] ") + q.value(3).toString());
    p->SetTipoNFCe(TFormaPgtoBlo::TipoNFCeDoTPag(q.value(4)));
    p->SetValor(LerMoedaSql(q.value(5)));
    lidos << p;
  }
  dto->LstPgtoParcial().RemoveAll();
  for (auto &p : lidos)
    dto->LstPgtoParcial().Add(std::move(p));
}

void TVendaBlo::ReabrirMobile(int64_t IdOrigem)
{
  if (dto->IdVenda() <= 0)
    return;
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
