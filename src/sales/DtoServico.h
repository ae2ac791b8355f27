#pragma once
// A service document: the service items of a sale documented apart from the goods, as a row of
// `servicos` with its items in `servicos_itens`. Plain in-memory objects: TServicoBlo writes them.
#include "data/ListaObjetos.h"
#include "data/Propriedade.h"
#include "core/Currency.h"
#include "core/Datas.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <memory>

namespace vendas {

class TServicoItemDto
{
public:
  // Every text empty, every number 0.
  void Clear() { *this = TServicoItemDto(); }
  std::unique_ptr<TServicoItemDto> Clone() const { return std::make_unique<TServicoItemDto>(*this); }
  // Qtde x ValUn at currency precision.
  Currency GetTotal() const { return fQtde * fValUn; }

  VZ_PROPRIEDADE(int32_t, IdServico, 0)
  VZ_PROPRIEDADE(int32_t, IdItem, 0)
  VZ_PROPRIEDADE(QString, Cancelado, {})
  VZ_PROPRIEDADE(QString, MotivoCancelamento, {})
  VZ_PROPRIEDADE(int64_t, IdProduto, 0)
  VZ_PROPRIEDADE(Currency, ValUn, {})
  VZ_PROPRIEDADE(Currency, Qtde, {})
  VZ_PROPRIEDADE(Currency, VSubTotal, {})
  // Service code of the product (`produtos.codServico`).
  VZ_PROPRIEDADE(QString, CodigoISS, {})
  // Activity code of the product (`produtos.idCnae`).
  VZ_PROPRIEDADE(QString, Atividade, {})
  VZ_PROPRIEDADE(Currency, BcISS, {})
  VZ_PROPRIEDADE(Currency, AliquotaISS, {})
  VZ_PROPRIEDADE(Currency, VISS, {})
  VZ_PROPRIEDADE(QString, CstPIS, {})
  VZ_PROPRIEDADE(Currency, BcPIS, {})
  VZ_PROPRIEDADE(Currency, PPIS, {})
  VZ_PROPRIEDADE(Currency, VPIS, {})
  VZ_PROPRIEDADE(QString, CstCOFINS, {})
  VZ_PROPRIEDADE(Currency, BcCOFINS, {})
  VZ_PROPRIEDADE(Currency, PCOFINS, {})
  VZ_PROPRIEDADE(Currency, VCOFINS, {})
  VZ_PROPRIEDADE(QString, Obs, {})
  VZ_PROPRIEDADE(Currency, VIRRF, {})
  VZ_PROPRIEDADE(Currency, VINSS, {})
  VZ_PROPRIEDADE(Currency, VCSLL, {})
  VZ_PROPRIEDADE(int32_t, NumRps, 0)
  VZ_PROPRIEDADE(QString, CodVerRps, {})
  VZ_PROPRIEDADE(int32_t, NumNfse, 0)
  VZ_PROPRIEDADE(QString, CodVerNfse, {})
  VZ_PROPRIEDADE(Currency, Deducoes, {})
  VZ_PROPRIEDADE(Currency, DescCondicional, {})
  VZ_PROPRIEDADE(Currency, DescIncondicional, {})
  VZ_PROPRIEDADE(Currency, RetencoesFederais, {})
  VZ_PROPRIEDADE(Currency, OutrasRetencoes, {})
  VZ_PROPRIEDADE(Currency, VTotal, {})
};

// Owns its items: removing or clearing frees them.
class TListaServicoItem : public TListaObjetos<TServicoItemDto>
{
public:
  void Clear() { ClearInterno(); }
  // The first item whose IdItem equals the value; nullptr when none (or not a number).
  TServicoItemDto *Find(const QVariant &idItem) const;
};

class TServico
{
public:
  // An empty document with an empty item list.
  TServico() : fItens(std::make_unique<TListaServicoItem>()) {}
  TServico(const TServico &) = delete;
  TServico &operator=(const TServico &) = delete;
  // Every text empty, every amount, id and date 0 (day 0), items removed and freed.
  void Clear();
  // Every property copied and every item cloned into the new document's own list.
  std::unique_ptr<TServico> Clone() const;

  VZ_PROPRIEDADE(int32_t, IdServico, 0)
  VZ_PROPRIEDADE(int64_t, IdVenda, 0)
  VZ_PROPRIEDADE(int32_t, IdPessoa, 0)
  VZ_PROPRIEDADE(QString, Bairro, {})
  VZ_PROPRIEDADE(QString, Logradouro, {})
  VZ_PROPRIEDADE(QString, Numero, {})
  VZ_PROPRIEDADE(QString, Codcidade, {})
  VZ_PROPRIEDADE(QString, ModoServ, {})
  VZ_PROPRIEDADE(QDate, DtEmissao, DataZero())
  VZ_PROPRIEDADE(QDate, DtPrestacao, DataZero())
  VZ_PROPRIEDADE(QString, Especie, {})
  VZ_PROPRIEDADE(QString, Serie, {})
  VZ_PROPRIEDADE(QString, ChaveNFe, {})
  VZ_PROPRIEDADE(QString, FContinuo, {})
  VZ_PROPRIEDADE(QString, StatusRps, {})
  VZ_PROPRIEDADE(QString, Cancelado, {})
  VZ_PROPRIEDADE(QString, MotivoCancelamento, {})
  VZ_PROPRIEDADE(Currency, VTotal, {})
  // Spelled so, as its column.
  VZ_PROPRIEDADE(QString, CodServio, {})
  VZ_PROPRIEDADE(Currency, VRecTribCofins, {})
  VZ_PROPRIEDADE(Currency, VRecTribPis, {})
  VZ_PROPRIEDADE(Currency, VRecTribCsl, {})
  VZ_PROPRIEDADE(Currency, VRecTribIrpj, {})
  VZ_PROPRIEDADE(Currency, VCofinsRetFonte, {})
  VZ_PROPRIEDADE(Currency, VPisRetFonte, {})
  VZ_PROPRIEDADE(Currency, VCslRetFonte, {})
  VZ_PROPRIEDADE(Currency, VIrpjRetFonte, {})
  VZ_PROPRIEDADE(Currency, VInssRetFonte, {})
  VZ_PROPRIEDADE(Currency, VIrrfRetFonte, {})
  VZ_PROPRIEDADE(QString, AMIDF, {})
  VZ_PROPRIEDADE(QString, Obs, {})
  VZ_PROPRIEDADE(Currency, VSus, {})
  VZ_PROPRIEDADE(QString, IssRetido, {})

public:
  TListaServicoItem &Itens() const { return *fItens; }

private:
  std::unique_ptr<TListaServicoItem> fItens;
};

} // namespace vendas
