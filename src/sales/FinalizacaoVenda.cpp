/*
 * Closes a sale, in one stage or two, and also saves an open sale or cancels a stored one.
 * PreFinalizar settles the payment lines, works out the commission, writes the observation and
 * stores the sale, then goes straight on to FinalizarSemRestaurar, unless the document is a CF-e
 * or the payment is partial. A CF-e stops once fSatDto is filled, and the caller runs Finalizar
 * later, when the number and key are there. The second half writes the goods movement and the
 * service document, and the accounts and commissions hang on whichever of them became the origin.
 * Both public entries remember the ids before they start and put them back when a step fails,
 * because the caller then rolls the rows back.
 */
#include "sales/FinalizacaoVenda.h"

#include "data/blo/PontuacaoFidelidade.h"
#include "finance/Estorno.h"
#include "platform/fiscaldev/DocumentoCFe.h"
#include "fiscal/sat/SATDto.h"
#include "core/Clock.h"
#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "core/Exceptions.h"
#include "foundation/OperadorLogado.h"
#include "foundation/ReservaChaves.h"
#include "movements/BloMovimentacao.h"
#include "data/Valores.h"
#include "data/qmc/DtoPessoa.h"
#include "sales/BloFormaPgto.h"
#include "sales/BloServico.h"
#include "sales/BloVendas.h"
#include "sales/ComissaoVenda.h"
#include "sales/ValoresVenda.h"
#include "sales/VendaSAT.h"

namespace vendas {

using uDtoVenda::TVendaDto;

namespace {

// A CF-e sale is stored open by the first stage; FinalizarSemRestaurar makes it final when it
// stores the sale again.
TStatusVenda StatusDaEmissao(TTipoEmissaoDocumento t)
{
  return t == TTipoEmissaoDocumento::CFe ? svAberta : svFinalizada;
}

// dNaoFiscal has no case of its own and takes the default, tnVB.
movimentos::TTipoNota NotaDaEmissao(TTipoEmissaoDocumento t)
{
  switch (t) {
  case TTipoEmissaoDocumento::NFe:
    return movimentos::tnNFe;
  case TTipoEmissaoDocumento::NFCe:
    return movimentos::tnNFCe;
  case TTipoEmissaoDocumento::CFe:
    return movimentos::tnCFe;
  case TTipoEmissaoDocumento::CF:
    return movimentos::tnCF;
  default:
    return movimentos::tnVB;
  }
}

QString StMovDaEmissao(TTipoEmissaoDocumento t)
{
  return (t == TTipoEmissaoDocumento::dNaoFiscal || t == TTipoEmissaoDocumento::CFe) ? QStringLiteral("E")
                                                                                     : QStringLiteral("M");
}

// Sets only the message. The error itself relies on HasError being as Clear() leaves it, which is
// why the success paths in this class turn it off explicitly.
TReturnBoolean FalhaFinalizacao(const QString &mensagem)
{
  TReturnBoolean r;
  r.Clear();
  r.Mensage = mensagem;
  return r;
}

} // namespace

// Holds both arguments by reference, so the sale and the commission object must outlive this one.
TFinalizacaoVenda::TFinalizacaoVenda(TValoresVenda &venda, TComissaoVenda &comissao)
    : fVenda(venda), fComissao(comissao),
      fMovimentacaoBlo(std::make_unique<movimentos::TMovimentacaoBlo>(venda.Conector())),
      fServicoBlo(std::make_unique<TServicoBlo>(venda.Conector())), fSatDto(std::make_unique<sat::TSATDto>())
{
}

// Defined here because the header only forward-declares the types held by unique_ptr, and deleting
// them needs their full definitions.
TFinalizacaoVenda::~TFinalizacaoVenda() = default;

void TFinalizacaoVenda::Clear()
{
  fSatDto->Clear();
  fMovimentacaoBlo->Clear();
  fServicoBlo->Clear();
  fIdMov = 0;
  fIdServ = 0;
  // Without this the next GerarOBS would rebuild the observation from the previous sale's text.
  fObsAntesBloco.reset();
}

void TFinalizacaoVenda::PrepararCFe()
{
  // The constructor does all the work and the object is not used afterwards. It reads the payment
  // lines and the change, so both must be settled before this call.
  TVendaSAT preparo(fVenda.Conector(), fSatDto.get(), fVenda.GetDados(), fVenda.GetListaFormaPgto(), fVenda.GetTroco());
}

// True at the first item that is neither cancelled nor a service. One sale can satisfy this and
// CriarServico together: a live "S" item beside a live item of another type gives both documents.
bool TFinalizacaoVenda::CriarMovimentacao() const
{
  for (const auto &i : fVenda.GetDados()->Itens())
    if (i && i->Cancelado() != u"S" && i->Tipo() != u"S")
      return true;
  return false;
}

bool TFinalizacaoVenda::CriarServico() const
{
  for (const auto &i : fVenda.GetDados()->Itens())
    if (i && i->Cancelado() != u"S" && i->Tipo() == u"S")
      return true;
  return false;
}

void TFinalizacaoVenda::GerarOBS()
{
  fVenda.ChecarVenda();
  TVendaDto *v = fVenda.GetDados();
  // The block is rebuilt from the text it was first appended to, so that a closing repeated after
  // a failure does not write it twice.
  if (!fObsAntesBloco)
    fObsAntesBloco = v->Obs();
  const QChar cr(13);
  // A station without a box, where IdCaixaEstacao is zero or negative, is written as box 0. With
  // "Entregar" typed and box 3, the text becomes "Entregar Caixa: 3", followed by the operator on
  // the next line.
  QString texto = QStringLiteral("Caixa: %1").arg(IdCaixaEstacao > 0 ? IdCaixaEstacao : 0) + cr +
                  QStringLiteral("Operador: ") + IdOperadorLogado + u' ' + NomeOperadorLogado;
  const TPessoaDto *vend = v->Vendedor();
  if (vend && vend->Idpessoa() > 0)
    texto += cr + QStringLiteral("Vendedor: %1 ").arg(vend->Idpessoa()) + vend->Razaosocial();
  const TPessoaDto *cli = v->Cliente();
  // Id 0 with a name is a customer typed in without a record; the name is added here because there
  // is no id to find it by.
  if (cli && cli->Idpessoa() == 0 && !cli->Razaosocial().trimmed().isEmpty())
    texto += cr + QStringLiteral("Cliente: ") + cli->Razaosocial().trimmed();
  v->SetObs(*fObsAntesBloco + u' ' + texto);
}

// Builds the payment lines of an order from its sales plan: one line for the down payment and
// freight, one for the instalments. A list with no lines is still a success when all these amounts
// are zero.
TReturnBoolean TFinalizacaoVenda::GerarLstFormaPgto()
{
  TReturnBoolean r;
  r.Clear();
  fVenda.ChecarVenda();
  TVendaDto *v = fVenda.GetDados();
  TListaFormaPgto *lstPlano = fVenda.NovaListaPlano();
  TLinhasFormaPgto modelos;
  TFormaPgtoBlo blo(fVenda.Conector());
  const std::unique_ptr<TListaFormaPgto> lista = blo.GetListaFormaPgto(modelos);
  const auto *plano = v->PlanoVenda();
  // Lines are cloned because the templates last only for this call. LinhasProprias() takes
  // ownership of the clone and the plan list receives just the pointer; an unknown code gives
  // null, which the callers turn into an error.
  const auto copiar = [&](const QString &codigo) -> TFormaPgtoDto * {
    const TFormaPgtoDto *m = lista->Find(codigo);
    if (!m)
      return nullptr;
    TFormaPgtoDto *l = fVenda.LinhasProprias().Adotar(m->Clone());
    lstPlano->Add(l);
    return l;
  };
  if (v->VEntrada() > Currency() || v->Frete() > Currency()) {
    const QString cod = plano ? plano->CodTipoPgEnt() : QString();
    TFormaPgtoDto *l = copiar(cod);
    if (!l) {
      r.Mensage = QStringLiteral("Tipo de pagamento %1 do plano de vendas não cadastrado.").arg(cod);
      return r;
    }
    l->SetTipo(TTipoFormaPgto::Entrada);
    // Freight is collected with the down payment: an entry of 50 and freight of 10 make one line
    // of 60.
    l->SetValor(v->VEntrada() + v->Frete());
    // A line that carries freight alone takes no share of the commission.
    l->SetRatearComissao(v->VEntrada() > Currency());
  }
  if (v->VParcela() > Currency()) {
    const QString cod = plano ? plano->CodTipoPgPar() : QString();
    TFormaPgtoDto *l = copiar(cod);
    if (!l) {
      r.Mensage = QStringLiteral("Tipo de pagamento %1 do plano de vendas não cadastrado.").arg(cod);
      return r;
    }
    l->SetTipo(TTipoFormaPgto::Parcela);
    l->SetValor(v->VParcela());
    l->SetQtdeParcelas(int32_t(v->QtdeParcelas()));
    l->SetVencimento(vz::Now().date());
  }
  r.HasError = false;
  r.Value = true;
  return r;
}

// First stage of the closing. It changes the status and the ids as it goes and does not undo all
// of that on failure, so it must be reached through PreFinalizar, which does.
TReturnBoolean TFinalizacaoVenda::PreFinalizarSemRestaurar(TTipoEmissaoDocumento TipoEmissao)
{
  TReturnBoolean r;
  r.Clear();
  fVenda.ChecarVenda();
  TVendaDto *v = fVenda.GetDados();
  switch (fVenda.TipoVenda()) {
  case TModoVenda::VendaBalcao: {
    // The stored totals are derived from the payment lines: Entrada 30, Credito 20 and Parcela 50
    // give VEntrada 50 and VParcela 50. Lines of other types count in neither.
    Currency entrada, parcela;
    if (const TListaFormaPgto *lst = fVenda.GetListaFormaPgto())
      for (const TFormaPgtoDto *l : *lst) {
        if (!l)
          continue;
        if (l->Tipo() == TTipoFormaPgto::Entrada || l->Tipo() == TTipoFormaPgto::Credito)
          entrada += l->Valor();
        else if (l->Tipo() == TTipoFormaPgto::Parcela)
          parcela += l->Valor();
      }
    v->SetVEntrada(entrada);
    v->SetVParcela(parcela);
    // The partial flag can only be dropped here, not raised: with a total of 100 and 100 paid it
    // goes off and the sale closes normally, while with 60 paid it stays on.
    if (fVenda.PagamentoParcial())
      fVenda.SetPagamentoParcial(v->GetTotal(true, true, true) > fVenda.GetValorPago());
    break;
  }
  case TModoVenda::Pedidos: {
    // The lines must exist before the interest is spread, so RatearJuros follows this call.
    const TReturnBoolean g = GerarLstFormaPgto();
    if (g.HasError)
      return g;
    fVenda.RatearJuros(v->VJuros());
    break;
  }
  case TModoVenda::Mobile:
    break;
  }
  // Tested after the switch because an order gets its list only inside it.
  if (!fVenda.GetListaFormaPgto()) {
    r.Mensage = QStringLiteral("Forma de pagamento em branco");
    return r;
  }

  // A partial payment posts accounts against the sale itself and ends here: the sale is not stored
  // by this method, its status does not change and no movement or service document is written.
  if (fVenda.PagamentoParcial()) {
    const TReturnInt64 c = fComissao.LancarContas(financeiro::TTipoOrigem::toVenda, v->IdVenda());
    if (c.HasError) {
      r.Mensage = c.Mensage;
      return r;
    }
    r.HasError = false;
    r.Value = true;
    return r;
  }

  v->SetStatus(StatusDaEmissao(TipoEmissao));
  const QDateTime agora = vz::Now();
  v->SetDtVenda(agora.date());
  v->SetHrVenda(agora.time());
  // Every road (counter, table, delivery) records the box whose cash book takes the payment.
  if (IdCaixaEstacao > 0)
    v->SetIdCaixa(IdCaixaEstacao);
  if (!fVenda.TaxaServico())
    fComissao.CalcularComissao();
  // Only these two types are apportioned before the sale is stored. Mesa, Item and Compartilhada
  // write their own rows in FinalizarSemRestaurar, since they need the value returned by
  // LancarContas.
  if (const TTipoComissao tipo = fVenda.TipoComissao();
      tipo == TTipoComissao::Normal || tipo == TTipoComissao::ParcelaUnica)
    fComissao.RatearComissao();
  if (TipoEmissao != TTipoEmissaoDocumento::CF)
    GerarOBS();
  v->SetVTroco(fVenda.GetTroco());
  // Read before the sale is stored, while the flag still tells an insertion from an update.
  const bool inserida = fVenda.GetVendaBlo()->NewVenda();
  const TReturnBoolean g = fVenda.GetVendaBlo()->Gravar();
  if (g.HasError) {
    v->SetStatus(svAberta);
    return g;
  }

  // The CF-e waits here with the sale stored and open; its movement needs the number and key that
  // Finalizar reads from fSatDto.
  if (TipoEmissao == TTipoEmissaoDocumento::CFe) {
    fSatDto->Clear();
    try {
      PrepararCFe();
    } catch (const EParamError &e) {
      v->SetStatus(svAberta);
      r.Mensage = e.Message();
      return r;
    }
  } else {
    // A sale inserted just now under a fresh key has no earlier movement to cancel.
    fMovimentacaoBlo->SetVendaSemMovimento(inserida);
    const TReturnBoolean f = FinalizarSemRestaurar(TipoEmissao);
    // Lowered on success and on an error result alike; when an exception skips this line,
    // PreFinalizar lowers it.
    fMovimentacaoBlo->SetVendaSemMovimento(false);
    if (f.HasError) {
      v->SetStatus(svAberta);
      return f;
    }
    // From now on the sale has a row, so a later store must update it.
    fVenda.GetVendaBlo()->SetNewVenda(false);
  }
  r.HasError = false;
  r.Value = true;
  return r;
}

// Second half of the closing: documents first, then accounts, commissions and loyalty points. It
// returns at the first error with earlier rows already written, which is why the unit must be
// rolled back.
TReturnBoolean TFinalizacaoVenda::FinalizarSemRestaurar(TTipoEmissaoDocumento TipoEmissao)
{
  TReturnBoolean r;
  r.Clear();
  fVenda.ChecarVenda();
  TVendaDto *v = fVenda.GetDados();
  if (TipoEmissao == TTipoEmissaoDocumento::CFe) {
    // The first stage already inserted the sale, so the store below has to update that row.
    fVenda.GetVendaBlo()->SetNewVenda(false);
    v->SetStatus(svFinalizada);
    const QDateTime agora = vz::Now();
    v->SetDtVenda(agora.date());
    v->SetHrVenda(agora.time());
    const TReturnBoolean g = fVenda.GetVendaBlo()->Gravar();
    if (g.HasError)
      return g;
  }

  // The accounts hang on a single origin, and the movement has precedence. Goods stored as
  // movement 70 with service document 8 give movement 70; services alone give service 8.
  financeiro::TTipoOrigem origem = financeiro::TTipoOrigem::toSem;
  int64_t idOrigem = 0;
  if (CriarMovimentacao()) {
    try {
      const TReturnBoolean s = fMovimentacaoBlo->SetVenda(v, NotaDaEmissao(TipoEmissao));
      if (s.HasError)
        return s;
    } catch (const EParamError &e) {
      return FalhaFinalizacao(e.Message());
    }
    fMovimentacaoBlo->SetModo(mmSaida);
    fMovimentacaoBlo->SetFinNfe(1);
    movimentos::TMovimentacao &m = fMovimentacaoBlo->Registro();
    m.SetStMov(StMovDaEmissao(TipoEmissao));
    if (TipoEmissao == TTipoEmissaoDocumento::CFe) {
      m.SetNumFabricacao(QString::number(fSatDto->NumSerie));
      m.SetNumNf(fSatDto->NumCFe);
      // The SAT's id is "CFe" + the key: the movement keeps the 44-digit key, as for every document.
      m.SetChaveNfe(cfe::DigitosChaveCFe(fSatDto->Chave));
    }
    m.SetTroco(fVenda.GetTroco());
    // An id above 0 before Gravar() belongs to a movement written earlier. Its accounts are
    // cancelled first because LancarContas posts the accounts again further down.
    if (TipoEmissao != TTipoEmissaoDocumento::CFe && m.IdMovimentacao() > 0)
      CancelarContasOrigem(financeiro::TTipoOrigem::toMovimentacao, false, m.IdMovimentacao(), fVenda.Conector());
    const TReturnBoolean g = fMovimentacaoBlo->Gravar();
    if (g.HasError)
      return g;
    // Read after the store, so that an id given while storing is the one used as origin.
    fIdMov = m.IdMovimentacao();
    origem = financeiro::TTipoOrigem::toMovimentacao;
    idOrigem = fIdMov;
  }
  if (CriarServico()) {
    try {
      const TReturnBoolean s = fServicoBlo->SetVenda(v);
      if (s.HasError)
        return s;
    } catch (const EParamError &e) {
      return FalhaFinalizacao(e.Message());
    }
    TServico &sv = fServicoBlo->Registro();
    if (TipoEmissao != TTipoEmissaoDocumento::CFe && sv.IdServico() > 0)
      CancelarContasOrigem(financeiro::TTipoOrigem::toServico, false, sv.IdServico(), fVenda.Conector());
    const TReturnBoolean g = fServicoBlo->Gravar();
    if (g.HasError)
      return g;
    fIdServ = sv.IdServico();
    // The service becomes the origin only when there is no goods movement.
    if (origem == financeiro::TTipoOrigem::toSem) {
      origem = financeiro::TTipoOrigem::toServico;
      idOrigem = fIdServ;
    }
  }
  // Happens when the sale has no items or all of them are cancelled.
  if (origem == financeiro::TTipoOrigem::toSem)
    return FalhaFinalizacao(QStringLiteral("Nenhuma movimentação ou serviço criado."));

  const TReturnBoolean vc = fComissao.VincularContas(origem, idOrigem);
  if (vc.HasError)
    return vc;
  const TReturnInt64 c = fComissao.LancarContas(origem, idOrigem);
  if (c.HasError)
    return FalhaFinalizacao(c.Mensage);
  if (v->GetComissao3() > Currency()) {
    const TReturnBoolean t = fComissao.LancarComissaoTerceiros(origem, idOrigem);
    if (t.HasError)
      return t;
  }
  if (v->VRT() > Currency()) {
    const TReturnBoolean t = fComissao.LancarRT(origem, idOrigem);
    if (t.HasError)
      return t;
  }
  // Must start as a success: types without rows of their own, such as Normal, pass through the
  // switch without touching it.
  TReturnBoolean cr;
  cr.HasError = false;
  switch (fVenda.TipoComissao()) {
  case TTipoComissao::Mesa:
    cr = fComissao.GravarComissaoMesa(c.Value);
    break;
  case TTipoComissao::Item:
    cr = fComissao.GravarComissaoItem(c.Value);
    break;
  case TTipoComissao::Compartilhada:
    cr = fComissao.GravarComissaoCompartilhada(c.Value);
    break;
  default:
    break;
  }
  if (cr.HasError)
    return cr;
  const TPessoaDto *cli = v->Cliente();
  // Points need an identified customer, so id 0 earns none. A failure to credit them fails the
  // whole closing.
  if (movimentos::ConfigBooleana(QStringLiteral("CartaoFidelidade"), QStringLiteral("Ativado"), false,
                                 fVenda.Conector()) &&
      cli && cli->Idpessoa() > 0) {
    TPontuacaoBlo pontos(fVenda.Conector());
    const TReturnBoolean p = pontos.AddCredito(v->IdVenda(), cli->Idpessoa(), v->GetTotal(true, true, true));
    if (p.HasError)
      return p;
  }
  // Reached only after the steps above succeeded, so a failed closing leaves the sale marked as
  // changed.
  fVenda.SetRegistroAlterado(false);
  r.HasError = false;
  r.Value = true;
  return r;
}

namespace {

// The ids a closing gives the sale and its documents. After an error result the caller rolls the
// unit back, so those rows no longer exist: the ids go back to what they were, and the next closing
// writes new rows instead of cancelling vanished ones.
struct TIdsFinalizacao
{
  int64_t idVenda = 0;
  // Whether the sale still had to be inserted; put back so that a repeated closing inserts it
  // again instead of updating a row that is gone.
  bool nova = true;
  // This id and idServRegistro come from the persistence records; idMov and idServ below mirror
  // fIdMov and fIdServ.
  int64_t idMovRegistro = 0;
  int32_t idServRegistro = 0;
  int64_t idMov = 0;
  int32_t idServ = 0;
};

} // namespace

TReturnBoolean TFinalizacaoVenda::PreFinalizar(TTipoEmissaoDocumento TipoEmissao) { return PreFinalizar(TipoEmissao, false); }

// Runs the same steps, writes included, but puts the ids back even on success. The caller has to
// roll the unit back, or the rows would stay with nothing in memory pointing to them.
TReturnBoolean TFinalizacaoVenda::EnsaiarPreFinalizar(TTipoEmissaoDocumento TipoEmissao) { return PreFinalizar(TipoEmissao, true); }

TReturnBoolean TFinalizacaoVenda::PreFinalizar(TTipoEmissaoDocumento TipoEmissao, bool ensaio)
{
  fVenda.ChecarVenda();
  // The values follow the field order of TIdsFinalizacao; a field moved there must be moved here
  // too.
  const TIdsFinalizacao antes{fVenda.GetDados()->IdVenda(), fVenda.GetVendaBlo()->NewVenda(),
                              fMovimentacaoBlo->Registro().IdMovimentacao(), fServicoBlo->Registro().IdServico(),
                              fIdMov, fIdServ};
  const auto restaurar = [&] {
    fVenda.GetDados()->SetIdVenda(antes.idVenda);
    fVenda.GetVendaBlo()->SetNewVenda(antes.nova);
    fMovimentacaoBlo->SetVendaSemMovimento(false);
    fMovimentacaoBlo->Registro().SetIdMovimentacao(antes.idMovRegistro);
    fServicoBlo->Registro().SetIdServico(antes.idServRegistro);
    fIdMov = antes.idMov;
    fIdServ = antes.idServ;
    fVenda.GetDados()->SetStatus(svAberta);
  };
  // Every setting the closing reads comes from one read of the table; its keys from the blocks the
  // station's session keeps from sale to sale.
  const TInstantaneoConfig configuracoes(fVenda.Conector());
  const TChavesDaSessao chaves(fVenda.Conector());
  try {
    const TReturnBoolean r = PreFinalizarSemRestaurar(TipoEmissao);
    if (r.HasError || ensaio)
      restaurar();
    return r;
  } catch (...) {
    // The exception goes on to the caller after the ids are put back, so the caller still learns
    // that the unit failed.
    restaurar();
    throw;
  }
}

// Second stage, used for a CF-e once fSatDto holds its number and key. The sale's own id is not
// put back on failure, because the sale was stored by the earlier stage.
TReturnBoolean TFinalizacaoVenda::Finalizar(TTipoEmissaoDocumento TipoEmissao)
{
  fVenda.ChecarVenda();
  const int64_t idMovRegistro = fMovimentacaoBlo->Registro().IdMovimentacao();
  const int32_t idServRegistro = fServicoBlo->Registro().IdServico();
  const int64_t idMov = fIdMov;
  const int32_t idServ = fIdServ;
  const auto restaurar = [&] {
    fMovimentacaoBlo->Registro().SetIdMovimentacao(idMovRegistro);
    fServicoBlo->Registro().SetIdServico(idServRegistro);
    fIdMov = idMov;
    fIdServ = idServ;
    // Only the CF-e branch makes the sale final in this stage, so only there is the status
    // returned to open.
    if (TipoEmissao == TTipoEmissaoDocumento::CFe)
      fVenda.GetDados()->SetStatus(svAberta);
  };
  const TInstantaneoConfig configuracoes(fVenda.Conector());
  const TChavesDaSessao chaves(fVenda.Conector());
  try {
    const TReturnBoolean r = FinalizarSemRestaurar(TipoEmissao);
    if (r.HasError)
      restaurar();
    return r;
  } catch (...) {
    restaurar();
    throw;
  }
}

// Saves the sale without closing it: commission is recalculated, but the status stays and no
// document or account is written.
TReturnBoolean TFinalizacaoVenda::Gravar()
{
  fVenda.ChecarVenda();
  fComissao.CalcularComissao();
  TReturnBoolean g = fVenda.GetVendaBlo()->Gravar();
  if (g.HasError)
    return g;
  fVenda.GetVendaBlo()->SetNewVenda(false);
  fVenda.SetRegistroAlterado(false);
  g.Value = true;
  g.Mensage.clear();
  return g;
}

void TFinalizacaoVenda::CancelarVenda()
{
  fVenda.ChecarVenda();
  if (fVenda.GetDados()->IdVenda() > 0)
    fVenda.GetVendaBlo()->Cancelar();
  // Taken before Cancelar(), so that cancelling the accounts does not depend on what that call
  // leaves in the record. The same is done for the service below.
  const int64_t idMov = fMovimentacaoBlo->Registro().IdMovimentacao();
  if (idMov > 0) {
    fMovimentacaoBlo->Cancelar();
    CancelarContasOrigem(financeiro::TTipoOrigem::toMovimentacao, false, idMov, fVenda.Conector());
  }
  const int32_t idServ = fServicoBlo->Registro().IdServico();
  if (idServ > 0) {
    fServicoBlo->Cancelar();
    CancelarContasOrigem(financeiro::TTipoOrigem::toServico, false, idServ, fVenda.Conector());
  }
}

} // namespace vendas
