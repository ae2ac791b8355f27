// Saving, closing and cancelling a sale: its status and observation, the stored sale, the
// movement of its goods and the service document of its services, the postings, commission rows
// and loyalty points. Nothing here commits or rolls back: every step runs in the caller's unit of
// work (TTransacao), and any error result makes the caller roll the whole unit back, so that no
// finalised sale is ever committed without its documents and accounts.
#include "sales/Venda.h"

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

namespace vendas {

using uDtoVenda::TVendaDto;

namespace {

TStatusVenda StatusDaEmissao(TTipoEmissaoDocumento t)
{
  return t == TTipoEmissaoDocumento::CFe ? svAberta : svFinalizada;
}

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

TReturnBoolean FalhaFinalizacao(const QString &mensagem)
{
  TReturnBoolean r;
  r.Clear();
  r.Mensage = mensagem;
  return r;
}

} // namespace

bool TVenda::CriarMovimentacao() const
{
  for (const auto &i : GetDados()->Itens())
    if (i && i->Cancelado() != u"S" && i->Tipo() != u"S")
      return true;
  return false;
}

bool TVenda::CriarServico() const
{
  for (const auto &i : GetDados()->Itens())
    if (i && i->Cancelado() != u"S" && i->Tipo() == u"S")
      return true;
  return false;
}

void TVenda::GerarOBS()
{
  ChecarVenda();
  TVendaDto *v = GetDados();
  // The block is rebuilt from the text it was first appended to, so that a closing repeated after
  // a failure does not write it twice.
  if (!fObsAntesBloco)
    fObsAntesBloco = v->Obs();
  const QChar cr(13);
  QString texto = QStringLiteral("Caixa: %1").arg(IdCaixaEstacao > 0 ? IdCaixaEstacao : 0) + cr +
                  QStringLiteral("Operador: ") + IdOperadorLogado + u' ' + NomeOperadorLogado;
  const TPessoaDto *vend = v->Vendedor();
  if (vend && vend->Idpessoa() > 0)
    texto += cr + QStringLiteral("Vendedor: %1 ").arg(vend->Idpessoa()) + vend->Razaosocial();
  const TPessoaDto *cli = v->Cliente();
  if (cli && cli->Idpessoa() == 0 && !cli->Razaosocial().trimmed().isEmpty())
    texto += cr + QStringLiteral("Cliente: ") + cli->Razaosocial().trimmed();
  v->SetObs(*fObsAntesBloco + u' ' + texto);
}

TReturnBoolean TVenda::GerarLstFormaPgto()
{
  TReturnBoolean r;
  r.Clear();
  ChecarVenda();
  TVendaDto *v = GetDados();
  fLstPlano = std::make_unique<TListaFormaPgto>();
  fLstFormaPgto = fLstPlano.get();
  TLinhasFormaPgto modelos;
  TFormaPgtoBlo blo(fConector);
  const std::unique_ptr<TListaFormaPgto> lista = blo.GetListaFormaPgto(modelos);
  const auto *plano = v->PlanoVenda();
  const auto copiar = [&](const QString &codigo) -> TFormaPgtoDto * {
    const TFormaPgtoDto *m = lista->Find(codigo);
    if (!m)
      return nullptr;
    TFormaPgtoDto *l = fLinhasProprias.Adotar(m->Clone());
    fLstPlano->Add(l);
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
    l->SetValor(v->VEntrada() + v->Frete());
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

TReturnBoolean TVenda::PreFinalizarSemRestaurar(TTipoEmissaoDocumento TipoEmissao)
{
  TReturnBoolean r;
  r.Clear();
  ChecarVenda();
  TVendaDto *v = GetDados();
  switch (fTipoVenda) {
  case TModoVenda::VendaBalcao: {
    Currency entrada, parcela;
    if (fLstFormaPgto)
      for (const TFormaPgtoDto *l : *fLstFormaPgto) {
        if (!l)
          continue;
        if (l->Tipo() == TTipoFormaPgto::Entrada || l->Tipo() == TTipoFormaPgto::Credito)
          entrada += l->Valor();
        else if (l->Tipo() == TTipoFormaPgto::Parcela)
          parcela += l->Valor();
      }
    v->SetVEntrada(entrada);
    v->SetVParcela(parcela);
    if (fPagamentoParcial)
      fPagamentoParcial = v->GetTotal(true, true, true) > GetValorPago();
    break;
  }
  case TModoVenda::Pedidos: {
    const TReturnBoolean g = GerarLstFormaPgto();
    if (g.HasError)
      return g;
    RatearJuros(v->VJuros());
    break;
  }
  case TModoVenda::Mobile:
    break;
  }
  if (!fLstFormaPgto) {
    r.Mensage = QStringLiteral("Forma de pagamento em branco");
    return r;
  }

  if (fPagamentoParcial) {
    const TReturnInt64 c = LancarContas(financeiro::TTipoOrigem::toVenda, v->IdVenda());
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
  if (!bTaxaServico)
    CalcularComissao();
  if (fTipoComissao == TTipoComissao::Normal || fTipoComissao == TTipoComissao::ParcelaUnica)
    RatearComissao();
  if (TipoEmissao != TTipoEmissaoDocumento::CF)
    GerarOBS();
  v->SetVTroco(fVTroco);
  const bool inserida = fVendaBlo->NewVenda();
  const TReturnBoolean g = fVendaBlo->Gravar();
  if (g.HasError) {
    v->SetStatus(svAberta);
    return g;
  }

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
    fMovimentacaoBlo->SetVendaSemMovimento(false);
    if (f.HasError) {
      v->SetStatus(svAberta);
      return f;
    }
    fVendaBlo->SetNewVenda(false);
  }
  r.HasError = false;
  r.Value = true;
  return r;
}

TReturnBoolean TVenda::FinalizarSemRestaurar(TTipoEmissaoDocumento TipoEmissao)
{
  TReturnBoolean r;
  r.Clear();
  ChecarVenda();
  TVendaDto *v = GetDados();
  if (TipoEmissao == TTipoEmissaoDocumento::CFe) {
    fVendaBlo->SetNewVenda(false);
    v->SetStatus(svFinalizada);
    const QDateTime agora = vz::Now();
    v->SetDtVenda(agora.date());
    v->SetHrVenda(agora.time());
    const TReturnBoolean g = fVendaBlo->Gravar();
    if (g.HasError)
      return g;
  }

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
    m.SetTroco(fVTroco);
    if (TipoEmissao != TTipoEmissaoDocumento::CFe && m.IdMovimentacao() > 0)
      CancelarContasOrigem(financeiro::TTipoOrigem::toMovimentacao, false, m.IdMovimentacao(), fConector);
    const TReturnBoolean g = fMovimentacaoBlo->Gravar();
    if (g.HasError)
      return g;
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
      CancelarContasOrigem(financeiro::TTipoOrigem::toServico, false, sv.IdServico(), fConector);
    const TReturnBoolean g = fServicoBlo->Gravar();
    if (g.HasError)
      return g;
    fIdServ = sv.IdServico();
    if (origem == financeiro::TTipoOrigem::toSem) {
      origem = financeiro::TTipoOrigem::toServico;
      idOrigem = fIdServ;
    }
  }
  if (origem == financeiro::TTipoOrigem::toSem)
    return FalhaFinalizacao(QStringLiteral("Nenhuma movimentação ou serviço criado."));

  const TReturnBoolean vc = VincularContas(origem, idOrigem);
  if (vc.HasError)
    return vc;
  const TReturnInt64 c = LancarContas(origem, idOrigem);
  if (c.HasError)
    return FalhaFinalizacao(c.Mensage);
  if (v->GetComissao3() > Currency()) {
    const TReturnBoolean t = LancarComissaoTerceiros(origem, idOrigem);
    if (t.HasError)
      return t;
  }
  if (v->VRT() > Currency()) {
    const TReturnBoolean t = LancarRT(origem, idOrigem);
    if (t.HasError)
      return t;
  }
  TReturnBoolean cr;
  cr.HasError = false;
  switch (fTipoComissao) {
  case TTipoComissao::Mesa:
    cr = GravarComissaoMesa(c.Value);
    break;
  case TTipoComissao::Item:
    cr = GravarComissaoItem(c.Value);
    break;
  case TTipoComissao::Compartilhada:
    cr = GravarComissaoCompartilhada(c.Value);
    break;
  default:
    break;
  }
  if (cr.HasError)
    return cr;
  const TPessoaDto *cli = v->Cliente();
  if (movimentos::ConfigBooleana(QStringLiteral("CartaoFidelidade"), QStringLiteral("Ativado"), false, fConector) &&
      cli && cli->Idpessoa() > 0) {
    TPontuacaoBlo pontos(fConector);
    const TReturnBoolean p = pontos.AddCredito(v->IdVenda(), cli->Idpessoa(), v->GetTotal(true, true, true));
    if (p.HasError)
      return p;
  }
  fRegistroAlterado = false;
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
  bool nova = true;
  int64_t idMovRegistro = 0;
  int32_t idServRegistro = 0;
  int64_t idMov = 0;
  int32_t idServ = 0;
};

} // namespace

TReturnBoolean TVenda::PreFinalizar(TTipoEmissaoDocumento TipoEmissao) { return PreFinalizar(TipoEmissao, false); }

TReturnBoolean TVenda::EnsaiarPreFinalizar(TTipoEmissaoDocumento TipoEmissao) { return PreFinalizar(TipoEmissao, true); }

TReturnBoolean TVenda::PreFinalizar(TTipoEmissaoDocumento TipoEmissao, bool ensaio)
{
  ChecarVenda();
  const TIdsFinalizacao antes{GetDados()->IdVenda(), fVendaBlo->NewVenda(),
                              fMovimentacaoBlo->Registro().IdMovimentacao(), fServicoBlo->Registro().IdServico(),
                              fIdMov, fIdServ};
  const auto restaurar = [&] {
    GetDados()->SetIdVenda(antes.idVenda);
    fVendaBlo->SetNewVenda(antes.nova);
    fMovimentacaoBlo->SetVendaSemMovimento(false);
    fMovimentacaoBlo->Registro().SetIdMovimentacao(antes.idMovRegistro);
    fServicoBlo->Registro().SetIdServico(antes.idServRegistro);
    fIdMov = antes.idMov;
    fIdServ = antes.idServ;
    GetDados()->SetStatus(svAberta);
  };
  // Every setting the closing reads comes from one read of the table; its keys from the blocks the
  // station's session keeps from sale to sale.
  const TInstantaneoConfig configuracoes(fConector);
  const TChavesDaSessao chaves(fConector);
  try {
    const TReturnBoolean r = PreFinalizarSemRestaurar(TipoEmissao);
    if (r.HasError || ensaio)
      restaurar();
    return r;
  } catch (...) {
    restaurar();
    throw;
  }
}

TReturnBoolean TVenda::Finalizar(TTipoEmissaoDocumento TipoEmissao)
{
  ChecarVenda();
  const int64_t idMovRegistro = fMovimentacaoBlo->Registro().IdMovimentacao();
  const int32_t idServRegistro = fServicoBlo->Registro().IdServico();
  const int64_t idMov = fIdMov;
  const int32_t idServ = fIdServ;
  const auto restaurar = [&] {
    fMovimentacaoBlo->Registro().SetIdMovimentacao(idMovRegistro);
    fServicoBlo->Registro().SetIdServico(idServRegistro);
    fIdMov = idMov;
    fIdServ = idServ;
    if (TipoEmissao == TTipoEmissaoDocumento::CFe)
      GetDados()->SetStatus(svAberta);
  };
  const TInstantaneoConfig configuracoes(fConector);
  const TChavesDaSessao chaves(fConector);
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

TReturnBoolean TVenda::Gravar()
{
  ChecarVenda();
  CalcularComissao();
  TReturnBoolean g = fVendaBlo->Gravar();
  if (g.HasError)
    return g;
  fVendaBlo->SetNewVenda(false);
  fRegistroAlterado = false;
  g.Value = true;
  g.Mensage.clear();
  return g;
}

void TVenda::CancelarVenda()
{
  ChecarVenda();
  if (GetDados()->IdVenda() > 0)
    fVendaBlo->Cancelar();
  const int64_t idMov = fMovimentacaoBlo->Registro().IdMovimentacao();
  if (idMov > 0) {
    fMovimentacaoBlo->Cancelar();
    CancelarContasOrigem(financeiro::TTipoOrigem::toMovimentacao, false, idMov, fConector);
  }
  const int32_t idServ = fServicoBlo->Registro().IdServico();
  if (idServ > 0) {
    fServicoBlo->Cancelar();
    CancelarContasOrigem(financeiro::TTipoOrigem::toServico, false, idServ, fConector);
  }
  Clear();
}

} // namespace vendas
