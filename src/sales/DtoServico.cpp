#include "sales/DtoServico.h"

#include <QVariant>

namespace vendas {

TServicoItemDto *TListaServicoItem::Find(const QVariant &idItem) const
{
  bool ok = false;
  const qlonglong id = idItem.toLongLong(&ok);
  if (!ok)
    return nullptr;
  for (const auto &i : *this)
    if (i->IdItem() == id)
      return i.get();
  return nullptr;
}

void TServico::Clear()
{
  fIdServico = 0;
  fIdVenda = 0;
  fIdPessoa = 0;
  for (QString *t : {&fBairro, &fLogradouro, &fNumero, &fCodcidade, &fModoServ, &fEspecie, &fSerie, &fChaveNFe,
                     &fFContinuo, &fStatusRps, &fCancelado, &fMotivoCancelamento, &fCodServio, &fAMIDF, &fObs,
                     &fIssRetido})
    t->clear();
  fDtEmissao = fDtPrestacao = DataZero();
  for (Currency *v : {&fVTotal, &fVRecTribCofins, &fVRecTribPis, &fVRecTribCsl, &fVRecTribIrpj, &fVCofinsRetFonte,
                      &fVPisRetFonte, &fVCslRetFonte, &fVIrpjRetFonte, &fVInssRetFonte, &fVIrrfRetFonte, &fVSus})
    *v = Currency();
  fItens->Clear();
}

std::unique_ptr<TServico> TServico::Clone() const
{
  auto n = std::make_unique<TServico>();
  n->fIdServico = fIdServico;
  n->fIdVenda = fIdVenda;
  n->fIdPessoa = fIdPessoa;
  n->fBairro = fBairro;
  n->fLogradouro = fLogradouro;
  n->fNumero = fNumero;
  n->fCodcidade = fCodcidade;
  n->fModoServ = fModoServ;
  n->fDtEmissao = fDtEmissao;
  n->fDtPrestacao = fDtPrestacao;
  n->fEspecie = fEspecie;
  n->fSerie = fSerie;
  n->fChaveNFe = fChaveNFe;
  n->fFContinuo = fFContinuo;
  n->fStatusRps = fStatusRps;
  n->fCancelado = fCancelado;
  n->fMotivoCancelamento = fMotivoCancelamento;
  n->fVTotal = fVTotal;
  n->fCodServio = fCodServio;
  n->fVRecTribCofins = fVRecTribCofins;
  n->fVRecTribPis = fVRecTribPis;
  n->fVRecTribCsl = fVRecTribCsl;
  n->fVRecTribIrpj = fVRecTribIrpj;
  n->fVCofinsRetFonte = fVCofinsRetFonte;
  n->fVPisRetFonte = fVPisRetFonte;
  n->fVCslRetFonte = fVCslRetFonte;
  n->fVIrpjRetFonte = fVIrpjRetFonte;
  n->fVInssRetFonte = fVInssRetFonte;
  n->fVIrrfRetFonte = fVIrrfRetFonte;
  n->fAMIDF = fAMIDF;
  n->fObs = fObs;
  n->fVSus = fVSus;
  n->fIssRetido = fIssRetido;
  for (const auto &i : *fItens)
    n->fItens->Add(std::shared_ptr<TServicoItemDto>(i->Clone()));
  return n;
}

} // namespace vendas
