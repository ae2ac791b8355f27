/*
 * Builds a service document from the service items of a sale, works out its taxes and total, and
 * stores or reloads it. SetVenda copies the header and passes each accepted item to AddItem, which
 * reads the product's tax data, calculates the amounts and refreshes the total through
 * CalcularTotais. Gravar writes header and items without committing, and Select fills the same
 * held object from the tables. The methods share dtoServ, which the constructor and SetRegistro
 * keep non-null.
 */
#include "sales/BloServico.h"

#include "core/Calculo.h"
#include "core/Clock.h"
#include "core/Cst.h"
#include "core/Exceptions.h"
#include "movements/CalcularImpostos.h"
#include "data/Valores.h"
#include "data/qmc/DtoPessoa.h"
#include "data/qmc/DtoVenda.h"
#include "foundation/ConsultaSQL.h"
#include "platform/db/ListaSql.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace vendas {

namespace {

// Turns a rate held in percent into a fraction for the ISS amount in AddItem.
const Currency kCemServico = Currency::FromInt(100);

// An invalid date is bound as DataZero(), not as NULL.
QVariant DataServico(const QDate &d) { return d.isValid() ? d : DataZero(); }

// The reading side of DataServico: NULL or an unreadable date becomes DataZero(), a value that
// Gravar replaces with today.
QDate LerDataServico(const QVariant &v)
{
  const QDate d = v.toDate();
  return d.isValid() ? d : DataZero();
}

// The code as a number, 0 when it is not one.
int CodigoCstServico(const QString &cst)
{
  bool ok = false;
  const int n = cst.trimmed().toInt(&ok);
  return ok ? n : 0;
}

// Shared by the header's INSERT and SELECT. The order here fixes the order of the values bound in
// Gravar and the positions 0 to 32 read in Select, so a new column has to be added in all three
// places.
const QString ColunasServico = QStringLiteral(
    "  idServico,\n  idVenda,\n  idPessoa,\n  bairro,\n  logradouro,\n  numero,\n  codcidade,\n  modoServ,\n"
    "  dtEmissao,\n  dtPrestacao,\n  especie,\n  serie,\n  chaveNFe,\n  fContinuo,\n  statusRps,\n  cancelado,\n"
    "  motivoCancelamento,\n  vTotal,\n  codServio,\n  vRecTribCofins,\n  vRecTribPis,\n  vRecTribCsl,\n"
    "  vRecTribIrpj,\n  vCofinsRetFonte,\n  vPisRetFonte,\n  vCslRetFonte,\n  vIrpjRetFonte,\n  vInssRetFonte,\n"
    "  vIrrfRetFonte,\n  AMIDF,\n  obs,\n  vSus,\n  issRetido");
// Must equal the number of names in ColunasServico, as it sets how many markers the INSERT gets.
const int QtdeColunasServico = 33;

// The item columns after idServicoItem.
const QString ColunasServicoItem = QStringLiteral(
    "  idServico,\n  idItem,\n  cancelado,\n  motivoCancelamento,\n  idProduto,\n  valUn,\n  qtde,\n  vSubTotal,\n"
    "  codigoISS,\n  atividade,\n  bcISS,\n  aliquotaISS,\n  vISS,\n  cstPIS,\n  bcPIS,\n  pPIS,\n  vPIS,\n"
    "  cstCOFINS,\n  bcCOFINS,\n  pCOFINS,\n  vCOFINS,\n  obs,\n  vIRRF,\n  vINSS,\n  vCSLL,\n  numRps,\n"
    "  codVerRps,\n  numNfse,\n  codVerNfse,\n  deducoes,\n  descCondicional,\n  descIncondicional,\n"
    "  retencoesFederais,\n  outrasRetencoes,\n  vTotal");
// Counts the names in ColunasServicoItem only. The item key has its own marker in SqlInserirItem,
// so an item insert binds 1 + 35 = 36 values.
const int QtdeColunasServicoItem = 35;


QVariant Texto(const QString &t) { return movimentos::TextoSql(t); }

} // namespace

TServicoBlo::TServicoBlo(const QSqlDatabase &conector) : fConector(conector), dtoServ(std::make_unique<TServico>())
{
  if (!conector.isValid())
    throw EParamError(QStringLiteral("Informe um conector"));
}

// Delegating first means the connection is checked before the sale is read. A refused item becomes
// an exception here, since a constructor has no result to return.
TServicoBlo::TServicoBlo(const QSqlDatabase &conector, const uDtoVenda::TVendaDto *dtoVenda) : TServicoBlo(conector)
{
  const TReturnBoolean r = SetVenda(dtoVenda);
  if (r.HasError)
    throw Exception(r.Mensage);
}

// Takes ownership of Value; null gives a new empty service. The previous object is destroyed, so a
// reference obtained earlier from Select must not be used afterwards.
void TServicoBlo::SetRegistro(std::unique_ptr<TServico> Value)
{
  dtoServ->Clear();
  dtoServ = Value ? std::move(Value) : std::make_unique<TServico>();
}

QString TServicoBlo::SqlInserirServico()
{
  return QStringLiteral("INSERT INTO servicos (\n") + ColunasServico + QStringLiteral("\n) VALUES (") +
         Marcadores(QtdeColunasServico) + u')';
}

QString TServicoBlo::SqlInserirItem()
{
  // The key is drawn before the insert: getId inside the insert would hold the key table's lock while
  // the insert waits for another station's row.
  return QStringLiteral("INSERT INTO servicos_itens (\n  idServicoItem,\n") + ColunasServicoItem +
         QStringLiteral("\n) VALUES (?, ") + Marcadores(QtdeColunasServicoItem) + u')';
}

// Fills the held service from the sale and stops at the first item that AddItem refuses. The
// service is then cleared, so the caller never keeps a partly filled one, and the result carries
// the message of the refusal. A sale with no service item is a success with an empty item list. A
// null sale raises EParamError instead of returning an error result.
TReturnBoolean TServicoBlo::SetVenda(const uDtoVenda::TVendaDto *dtoVenda)
{
  TReturnBoolean r;
  r.Clear();
  if (!dtoVenda)
    throw EParamError(QStringLiteral("Informe a venda"));
  TServico &s = *dtoServ;
  s.SetIdVenda(dtoVenda->IdVenda());
  s.SetModoServ(QStringLiteral("S"));
  s.SetStatusRps(QStringLiteral("A"));
  s.SetDtEmissao(vz::Today());
  s.SetDtPrestacao(vz::Today());
  s.SetObs(dtoVenda->Obs());
  if (const TPessoaDto *c = dtoVenda->Cliente()) {
    s.SetIdPessoa(c->Idpessoa());
    s.SetCodcidade(c->Codcidade());
    s.SetBairro(c->Bairro());
    s.SetLogradouro(c->Logradouro());
    s.SetNumero(c->Numero());
  } else {
    // Blanked rather than skipped, because the held service may still carry the customer of an
    // earlier sale.
    s.SetIdPessoa(0);
    s.SetCodcidade(QString());
    s.SetBairro(QString());
    s.SetLogradouro(QString());
    s.SetNumero(QString());
  }
  // AddItem only appends, so items of an earlier sale have to go first.
  s.Itens().Clear();

  r.HasError = false;
  for (const auto &iv : dtoVenda->Itens()) {
    // Cancelled items and items of a type other than S are passed over without an error.
    if (iv->Cancelado() == u"S" || iv->Tipo() != u"S")
      continue;
    auto item = std::make_unique<TServicoItemDto>();
    item->SetCancelado(iv->Cancelado());
    item->SetIdItem(iv->IdItem());
    item->SetIdProduto(iv->IdProduto());
    item->SetQtde(iv->Qtde());
    item->SetValUn(iv->ValUn());
    // Has to be set before AddItem, which takes it as the ISS base.
    item->SetVSubTotal(iv->GetSubTotal(true));
    // On success AddItem leaves the pointer null; on refusal the item stays here and is freed at
    // the end of this pass.
    const TReturnInteger ri = AddItem(item);
    r.HasError = ri.HasError;
    r.Mensage = ri.Mensage;
    if (ri.HasError)
      break;
  }
  r.Value = !r.HasError;
  if (r.HasError)
    s.Clear();
  return r;
}

// Completes the item with the tax data of its product and appends it to the held service.
// Ownership moves only on success: item is then null and Value holds what the list's Add returned.
// On refusal the caller keeps the item, HasError is true and Value is -1. Database errors are not
// turned into a result; they propagate.
TReturnInteger TServicoBlo::AddItem(std::unique_ptr<TServicoItemDto> &item)
{
  TReturnInteger r;
  r.HasError = false;
  r.Value = -1;
  if (!item) {
    r.HasError = true;
    r.Mensage = QStringLiteral("Informe a venda");
    return r;
  }
  QSqlQuery q = movimentos::ExecutarSql(fConector,
                                        QStringLiteral("SELECT\n  codServico,\n  idCnae,\n  pSN,\n  cstPIS,\n  pPIS,\n"
                                                       "  cstCOFINS,\n  pCOFINS\nFROM produtos\nWHERE\n  idProduto = ?"),
                                        {QVariant::fromValue(qlonglong(item->IdProduto()))});
  const bool achou = q.next();
  // No product row reads as NULL codes.
  if (!achou || q.value(3).isNull()) {
    r.HasError = true;
    r.Mensage = QStringLiteral("Informe o CST PIS do produto ") + QString::number(item->IdProduto());
    return r;
  }
  if (q.value(5).isNull()) {
    r.HasError = true;
    r.Mensage = QStringLiteral("Informe o CST COFINS do produto ") + QString::number(item->IdProduto());
    return r;
  }
  item->SetCodigoISS(q.value(0).toString());
  item->SetAtividade(q.value(1).isNull() ? QString() : q.value(1).toString());

  // Discount, insurance, other expenses and freight are given as zero, so PIS and COFINS are
  // worked out from quantity and unit price, while ISS further down uses VSubTotal.
  movimentos::TcalcularImpostos calc;
  calc.SetQtde(item->Qtde());
  calc.SetValorUnit(item->ValUn());
  calc.SetValorDesconto(Currency());
  calc.SetValorSeguro(Currency());
  calc.SetValorOutrasDespesas(Currency());
  calc.SetFrete(0, Currency());
  // The rates go in before Calcular, because the bases and amounts read further down are its
  // results.
  calc.PIS().SetAliquota(LerMoedaSql(q.value(4)));
  calc.COMFINS().SetAliquota(LerMoedaSql(q.value(6)));
  calc.Calcular();

  item->SetCstPIS(q.value(3).toString());
  // The base is copied only when CampoHabilitadoCST enables it for this CST; otherwise BcPIS keeps
  // the value the item came with. Rate and amount are copied either way.
  if (CampoHabilitadoCST(CodigoCstServico(item->CstPIS()), cstPisBase, QStringLiteral("S"), false))
    item->SetBcPIS(calc.PIS().BC());
  item->SetPPIS(calc.PIS().Aliquota());
  item->SetVPIS(calc.PIS().Valor());

  item->SetCstCOFINS(q.value(5).toString());
  // The same rule for COFINS, tested with its own CST code and field.
  if (CampoHabilitadoCST(CodigoCstServico(item->CstCOFINS()), cstCofinsBase, QStringLiteral("S"), false))
    item->SetBcCOFINS(calc.COMFINS().BC());
  item->SetPCOFINS(calc.COMFINS().Aliquota());
  item->SetVCOFINS(calc.COMFINS().Valor());

  item->SetBcISS(item->VSubTotal());
  item->SetAliquotaISS(LerMoedaSql(q.value(2)));
  // A rate of 3 on a subtotal of 250.00 gives 3 * 250 / 100 = 7.50.
  item->SetVISS(item->AliquotaISS() * item->VSubTotal() / kCemServico);

  // release leaves item null, so nothing after this line may read it.
  r.Value = int32_t(dtoServ->Itens().Add(std::shared_ptr<TServicoItemDto>(item.release())));
  CalcularTotais();
  return r;
}

// Rebuilds the header amounts from the items. Only VTotal gets a sum; the other amounts stay at
// zero, so a value set on them by hand must be set after the last AddItem or it is lost. Items
// whose totals are 100.00, 50.00 (cancelled) and 30.00 give a VTotal of 130.00.
void TServicoBlo::CalcularTotais()
{
  TServico &s = *dtoServ;
  // The list holds pointers to setters of one signature, so a new header amount is reset by adding
  // its setter here.
  for (auto set : {&TServico::SetVRecTribCofins, &TServico::SetVRecTribPis, &TServico::SetVRecTribCsl,
                   &TServico::SetVRecTribIrpj, &TServico::SetVCofinsRetFonte, &TServico::SetVPisRetFonte,
                   &TServico::SetVCslRetFonte, &TServico::SetVIrpjRetFonte, &TServico::SetVInssRetFonte,
                   &TServico::SetVIrrfRetFonte, &TServico::SetVSus, &TServico::SetVTotal})
    (s.*set)(Currency());
  Currency total;
  for (const auto &i : s.Itens())
    if (i->Cancelado() != u"S")
      total += i->GetTotal();
  s.SetVTotal(total);
}

// Stores the held service as a new header with new items; a service that was loaded gets a new id
// as well. Exceptions come back as HasError with their message instead of being thrown. Rows
// written before a failure are not undone here, so the caller must check the result before
// committing.
TReturnBoolean TServicoBlo::Gravar()
{
  TReturnBoolean r;
  r.Clear();
  TServico &s = *dtoServ;
  try {
    // Earlier services of the same sale are marked C before the new row exists; run after the
    // insert, this statement would mark the new row too. A service without a sale has nothing to
    // replace.
    if (s.IdVenda() > 0)
      movimentos::ExecutarSql(fConector, QStringLiteral("UPDATE servicos\nSET statusRps = 'C'\nWHERE idVenda = ?"),
                              {QVariant::fromValue(qlonglong(s.IdVenda()))});
    QSqlQuery id = movimentos::ExecutarSql(fConector, QStringLiteral("SELECT getId('servicos') AS id"));
    if (!id.next() || id.value(0).isNull())
      throw EDatabaseError(QStringLiteral("getId não retornou valor."));
    // Set before the inserts, since the header row and each item row bind this id.
    s.SetIdServico(id.value(0).toInt());
    // Missing dates are filled in on the held object itself, so it shows the same dates as the
    // stored row.
    if (!s.DtEmissao().isValid() || s.DtEmissao() == DataZero())
      s.SetDtEmissao(vz::Today());
    if (!s.DtPrestacao().isValid() || s.DtPrestacao() == DataZero())
      s.SetDtPrestacao(vz::Today());

    movimentos::ExecutarSql(
        fConector, SqlInserirServico(),
        {s.IdServico(), QVariant::fromValue(qlonglong(s.IdVenda())), s.IdPessoa(), Texto(s.Bairro()),
         Texto(s.Logradouro()), Texto(s.Numero()), Texto(s.Codcidade()), Texto(s.ModoServ()),
         DataServico(s.DtEmissao()), DataServico(s.DtPrestacao()), Texto(s.Especie()), Texto(s.Serie()),
         Texto(s.ChaveNFe()), Texto(s.FContinuo()), Texto(s.StatusRps()), Texto(s.Cancelado()),
         Texto(s.MotivoCancelamento()), MoedaSql(s.VTotal()), Texto(s.CodServio()), MoedaSql(s.VRecTribCofins()),
         MoedaSql(s.VRecTribPis()), MoedaSql(s.VRecTribCsl()), MoedaSql(s.VRecTribIrpj()),
         MoedaSql(s.VCofinsRetFonte()), MoedaSql(s.VPisRetFonte()), MoedaSql(s.VCslRetFonte()),
         MoedaSql(s.VIrpjRetFonte()), MoedaSql(s.VInssRetFonte()), MoedaSql(s.VIrrfRetFonte()), Texto(s.AMIDF()),
         Texto(s.Obs()), MoedaSql(s.VSus()), Texto(s.IssRetido())});

    // Cancelled items are stored too, so keys are drawn for the whole list. The loop takes one key
    // per item, and at() must not run past the end.
    const QList<qint64> chaves = GetIds(fConector, QStringLiteral("servicos_itens"), int(s.Itens().Count()));
    qsizetype n = 0;
    for (const auto &i : s.Itens()) {
      i->SetIdServico(s.IdServico());
      // The key comes first, then the values in the order of ColunasServicoItem.
      movimentos::ExecutarSql(
          fConector, SqlInserirItem(),
          {chaves.at(n++), i->IdServico(), i->IdItem(), Texto(i->Cancelado()), Texto(i->MotivoCancelamento()),
           QVariant::fromValue(qlonglong(i->IdProduto())), MoedaSql(i->ValUn()), MoedaSql(i->Qtde()),
           MoedaSql(i->VSubTotal()), Texto(i->CodigoISS()), Texto(i->Atividade()), MoedaSql(i->BcISS()),
           MoedaSql(i->AliquotaISS()), MoedaSql(i->VISS()), Texto(i->CstPIS()), MoedaSql(i->BcPIS()),
           MoedaSql(i->PPIS()), MoedaSql(i->VPIS()), Texto(i->CstCOFINS()), MoedaSql(i->BcCOFINS()),
           MoedaSql(i->PCOFINS()), MoedaSql(i->VCOFINS()), Texto(i->Obs()), MoedaSql(i->VIRRF()), MoedaSql(i->VINSS()),
           MoedaSql(i->VCSLL()), i->NumRps(), Texto(i->CodVerRps()), i->NumNfse(), Texto(i->CodVerNfse()),
           MoedaSql(i->Deducoes()), MoedaSql(i->DescCondicional()), MoedaSql(i->DescIncondicional()),
           MoedaSql(i->RetencoesFederais()), MoedaSql(i->OutrasRetencoes()), MoedaSql(i->VTotal())});
    }
    r.HasError = false;
    r.Value = true;
  } catch (const std::exception &e) {
    r.HasError = true;
    r.Value = false;
    r.Mensage = ExceptionMessage(e);
  }
  return r;
}

// Marks the stored row only; the status in the held object stays as it was. An id of 0 or less
// means there is no stored row, so no statement is sent. Unlike in Gravar, database errors
// propagate.
void TServicoBlo::Cancelar()
{
  if (dtoServ->IdServico() <= 0)
    return;
  movimentos::ExecutarSql(fConector, QStringLiteral("UPDATE servicos\nSET statusRps = 'C'\nWHERE idServico = ?"),
                          {dtoServ->IdServico()});
}

// Loads a service and its items into the held object and returns a reference to it, valid until
// SetRegistro replaces that object or this one is destroyed. A negative id is refused before
// anything is changed; 0 is accepted. When no header row is found the header fields stay as Clear
// left them, and the items are still queried.
TServico &TServicoBlo::Select(int32_t id)
{
  if (id < 0)
    throw EParamError(QStringLiteral("A ID do serviço deve ser maior ou igual a zero."));
  TServico &s = *dtoServ;
  // Cleared before the query, so a database error does not leave the previous service in place.
  s.Clear();
  QSqlQuery c = movimentos::ExecutarSql(fConector,
                                        QStringLiteral("SELECT\n") + ColunasServico +
                                            QStringLiteral("\nFROM servicos\nWHERE\n  idServico = ?"),
                                        {id});
  if (c.next()) {
    s.SetIdServico(c.value(0).toInt());
    s.SetIdVenda(c.value(1).toLongLong());
    s.SetIdPessoa(c.value(2).toInt());
    s.SetBairro(c.value(3).toString());
    s.SetLogradouro(c.value(4).toString());
    s.SetNumero(c.value(5).toString());
    s.SetCodcidade(c.value(6).toString());
    s.SetModoServ(c.value(7).toString());
    s.SetDtEmissao(LerDataServico(c.value(8)));
    s.SetDtPrestacao(LerDataServico(c.value(9)));
    s.SetEspecie(c.value(10).toString());
    s.SetSerie(c.value(11).toString());
    s.SetChaveNFe(c.value(12).toString());
    s.SetFContinuo(c.value(13).toString());
    s.SetStatusRps(c.value(14).toString());
    s.SetCancelado(c.value(15).toString());
    s.SetMotivoCancelamento(c.value(16).toString());
    s.SetVTotal(LerMoedaSql(c.value(17)));
    s.SetCodServio(c.value(18).toString());
    s.SetVRecTribCofins(LerMoedaSql(c.value(19)));
    s.SetVRecTribPis(LerMoedaSql(c.value(20)));
    s.SetVRecTribCsl(LerMoedaSql(c.value(21)));
    s.SetVRecTribIrpj(LerMoedaSql(c.value(22)));
    s.SetVCofinsRetFonte(LerMoedaSql(c.value(23)));
    s.SetVPisRetFonte(LerMoedaSql(c.value(24)));
    s.SetVCslRetFonte(LerMoedaSql(c.value(25)));
    s.SetVIrpjRetFonte(LerMoedaSql(c.value(26)));
    s.SetVInssRetFonte(LerMoedaSql(c.value(27)));
    s.SetVIrrfRetFonte(LerMoedaSql(c.value(28)));
    s.SetAMIDF(c.value(29).toString());
    s.SetObs(c.value(30).toString());
    s.SetVSus(LerMoedaSql(c.value(31)));
    s.SetIssRetido(c.value(32).toString());
  }
  QString colunas = ColunasServicoItem;
  // Each name in the list follows two spaces, so "  idProduto" becomes "  i.idProduto". Without
  // the prefix, names that produtos also has, such as idProduto and cstPIS, would be ambiguous in
  // the join. A name added to the list needs the same two spaces.
  colunas.replace(QStringLiteral("  "), QStringLiteral("  i."));
  // The inner join returns only items whose product row exists; no column of p is read.
  QSqlQuery q = movimentos::ExecutarSql(fConector,
                                        QStringLiteral("SELECT\n") + colunas +
                                            QStringLiteral("\nFROM servicos_itens i\n"
                                                           "INNER JOIN produtos p ON p.idProduto = i.idProduto\n"
                                                           "WHERE\n  i.idServico = ?"),
                                        {id});
  // Positions 0 to 34 follow ColunasServicoItem, which starts at idServico; the item's own key is
  // not read back.
  while (q.next()) {
    auto i = std::make_shared<TServicoItemDto>();
    i->SetIdServico(q.value(0).toInt());
    i->SetIdItem(q.value(1).toInt());
    i->SetCancelado(q.value(2).toString());
    i->SetMotivoCancelamento(q.value(3).toString());
    i->SetIdProduto(q.value(4).toLongLong());
    i->SetValUn(LerMoedaSql(q.value(5)));
    i->SetQtde(LerMoedaSql(q.value(6)));
    i->SetVSubTotal(LerMoedaSql(q.value(7)));
    i->SetCodigoISS(q.value(8).toString());
    i->SetAtividade(q.value(9).toString());
    i->SetBcISS(LerMoedaSql(q.value(10)));
    i->SetAliquotaISS(LerMoedaSql(q.value(11)));
    i->SetVISS(LerMoedaSql(q.value(12)));
    i->SetCstPIS(q.value(13).toString());
    i->SetBcPIS(LerMoedaSql(q.value(14)));
    i->SetPPIS(LerMoedaSql(q.value(15)));
    i->SetVPIS(LerMoedaSql(q.value(16)));
    i->SetCstCOFINS(q.value(17).toString());
    i->SetBcCOFINS(LerMoedaSql(q.value(18)));
    i->SetPCOFINS(LerMoedaSql(q.value(19)));
    i->SetVCOFINS(LerMoedaSql(q.value(20)));
    i->SetObs(q.value(21).toString());
    i->SetVIRRF(LerMoedaSql(q.value(22)));
    i->SetVINSS(LerMoedaSql(q.value(23)));
    i->SetVCSLL(LerMoedaSql(q.value(24)));
    i->SetNumRps(q.value(25).toInt());
    i->SetCodVerRps(q.value(26).toString());
    i->SetNumNfse(q.value(27).toInt());
    i->SetCodVerNfse(q.value(28).toString());
    i->SetDeducoes(LerMoedaSql(q.value(29)));
    i->SetDescCondicional(LerMoedaSql(q.value(30)));
    i->SetDescIncondicional(LerMoedaSql(q.value(31)));
    i->SetRetencoesFederais(LerMoedaSql(q.value(32)));
    i->SetOutrasRetencoes(LerMoedaSql(q.value(33)));
    i->SetVTotal(LerMoedaSql(q.value(34)));
    // Added straight to the list, not through AddItem: the stored taxes are kept as they were
    // saved, and CalcularTotais does not reset the header amounts just loaded.
    s.Itens().Add(std::move(i));
  }
  return s;
}

} // namespace vendas
