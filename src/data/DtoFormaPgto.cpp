/*
 * Fills, checks and copies the payment lines of a sale and keeps them alive. A line starts
 * cleared, and its date setters refuse days that are too old unless the line is being cloned.
 * TLinhasFormaPgto owns its lines while TListaFormaPgto holds bare pointers, so the keeper must
 * outlast any list still using them.
 */
#include "data/DtoFormaPgto.h"

#include "core/Clock.h"
#include "core/Exceptions.h"

namespace vendas {

TFormaPgtoDto::TFormaPgtoDto() { Clear(); }

void TFormaPgtoDto::Clear()
{
  fCodTipoPgLanc.clear();
  fCodTipoPg.clear();
  fDescricao.clear();
  fParcelado = false;
  fTipoNFCe = TTipoNFCe::Sem;
  fComissao = fComissaoGerente = fValor = Currency();
  fCloneMode = false;
  fLancamento = DataHoraZero();
  fPagamento = DataZero();
  fVencimento = DataZero();
  fTipo = TTipoFormaPgto::Sem;
  fTEF = fPIX = fTrasacaoEfetuada = fPosIntegrado = false;
  fTipoPix.clear();
  fChavePix.clear();
  fQtdeParcelas = fTipoIntegracao = fIdMaquineta = fIdBandeira = 0;
  fNumeroAutorizacaoRede.clear();
  fCNPJRedeAdquirente.clear();
  fNumeroControle.clear();
  fBinCartao.clear();
  fIdPagamento.clear();
  fInstituicaoFinanceira.clear();
  fDonoCartao.clear();
  fDataExpiracao.clear();
  fUltimosQuatroDigitos.clear();
  fRatearComissao = true;
}

// addMonths falls back to the end of a shorter month: on 2024-02-29 the limit is 2014-02-28. The
// setters test with <, so the limit day itself passes.
QDate TFormaPgtoDto::LimiteDatas() { return vz::Today().addMonths(-120); }

void TFormaPgtoDto::SetLancamento(const QDateTime &v)
{
  if (!fCloneMode && v.date() < LimiteDatas())
    throw EParamError(QStringLiteral("A data de lançamento é muito antiga."));
  fLancamento = v;
}

void TFormaPgtoDto::SetPagamento(const QDate &v)
{
  if (!fCloneMode && v < LimiteDatas())
    throw EParamError(QStringLiteral("A data de pagamento é muito antiga."));
  fPagamento = v;
}

void TFormaPgtoDto::SetVencimento(const QDate &v)
{
  // The kind is read at this moment; turning the line into a Parcela afterwards does not check its
  // due date again.
  if (!fCloneMode && fTipo == TTipoFormaPgto::Parcela && v < LimiteDatas())
    throw EParamError(QStringLiteral("A data de vencimento é muito antiga."));
  fVencimento = v;
}

std::unique_ptr<TFormaPgtoDto> TFormaPgtoDto::Clone() const
{
  auto n = std::make_unique<TFormaPgtoDto>();
  // Clone mode off again on every way out of this scope.
  struct Modo
  {
    TFormaPgtoDto &l;
    explicit Modo(TFormaPgtoDto &linha) : l(linha) { l.fCloneMode = true; }
    // The reference is to the line, not to the pointer n, so it still holds when n has been
    // returned; on an exception modo is destroyed before n.
    ~Modo() { l.fCloneMode = false; }
  } modo(*n);
  // The copy goes through the setters one by one: a property added to the class but not here would
  // keep its cleared value in the clone.
  n->SetCodTipoPgLanc(fCodTipoPgLanc);
  n->SetCodTipoPg(fCodTipoPg);
  n->SetDescricao(fDescricao);
  n->SetParcelado(fParcelado);
  n->SetTipoNFCe(fTipoNFCe);
  n->SetComissao(fComissao);
  n->SetComissaoGerente(fComissaoGerente);
  n->SetTipo(fTipo);
  n->SetLancamento(fLancamento);
  n->SetPagamento(fPagamento);
  n->SetVencimento(fVencimento);
  n->SetValor(fValor);
  n->SetTEF(fTEF);
  n->SetPIX(fPIX);
  n->SetTipoPix(fTipoPix);
  n->SetChavePix(fChavePix);
  n->SetQtdeParcelas(fQtdeParcelas);
  n->SetTrasacaoEfetuada(fTrasacaoEfetuada);
  n->SetNumeroAutorizacaoRede(fNumeroAutorizacaoRede);
  n->SetCNPJRedeAdquirente(fCNPJRedeAdquirente);
  n->SetNumeroControle(fNumeroControle);
  n->SetTipoIntegracao(fTipoIntegracao);
  n->SetIdMaquineta(fIdMaquineta);
  n->SetIdBandeira(fIdBandeira);
  n->SetBinCartao(fBinCartao);
  n->SetIdPagamento(fIdPagamento);
  n->SetInstituicaoFinanceira(fInstituicaoFinanceira);
  n->SetDonoCartao(fDonoCartao);
  n->SetDataExpiracao(fDataExpiracao);
  n->SetUltimosQuatroDigitos(fUltimosQuatroDigitos);
  n->SetRatearComissao(fRatearComissao);
  n->SetPosIntegrado(fPosIntegrado);
  return n;
}

qsizetype TListaFormaPgto::Add(TFormaPgtoDto *Obj)
{
  fLinhas.append(Obj);
  return fLinhas.size() - 1;
}

TFormaPgtoDto *TListaFormaPgto::Find(const QString &CodTipoPg) const
{
  for (TFormaPgtoDto *l : fLinhas)
    if (l && l->CodTipoPg() == CodTipoPg)
      return l;
  return nullptr;
}

qsizetype TListaFormaPgto::IndexOf(const TFormaPgtoDto *linha) const
{
  // Compares addresses, so a clone with equal contents is not found.
  for (qsizetype i = 0; i < fLinhas.size(); ++i)
    if (fLinhas.at(i) == linha)
      return i;
  return -1;
}

TFormaPgtoDto *TLinhasFormaPgto::Nova() { return Adotar(std::make_unique<TFormaPgtoDto>()); }

TFormaPgtoDto *TLinhasFormaPgto::Adotar(std::unique_ptr<TFormaPgtoDto> linha)
{
  // The vector may move its pointers as it grows, but the lines stay in place, so addresses handed
  // out earlier remain valid until Clear or the end of the keeper.
  fLinhas.push_back(std::move(linha));
  return fLinhas.back().get();
}

} // namespace vendas
