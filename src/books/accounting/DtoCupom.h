#pragma once
// The data objects of the CF-e records of the accounting export: the coupon CPE, which owns its
// items PCE, its tax summary groups CFI and its payments FPC, and writes them after its own line.
#include "books/accounting/UBaseFortes.h"

#include <memory>
#include <vector>

namespace fortes {

enum class TSituacaoCpe { Normal = 0, Invalido = 1, Cancelado = 2 };
enum class TTipoCalculoPce { Sem = 0, Percentual = 1, Valor = 2 };

// The number as text with a leading "0" when it has one digit.
QString DoisDigitos(qint64 n);

class TPceDto : public TBaseFortesDto
{
public:
  explicit TPceDto(bool ehSimples) : fEhSimples(ehSimples) { TPceDto::Clear(); }

  qint64 Produto = 0;
  Currency Quantidade;
  QString Unidademedida;
  qint64 Cfop = 0;
  Currency ValorBruto, Valordesconto, OutrasDespesas, Acrescimo;
  qint64 Origem = 0, Csosn = 0, CstB = 0;
  Currency Basecalculo, Aliquota;
  qint64 CstCofins = 0;
  Currency BasecalculoCofins;
  TTipoCalculoPce TipocalculoCofins = TTipoCalculoPce::Sem;
  Currency AliquotaCofinsPer, AliquotaCofinsVal;
  qint64 NaturezareceitaCofins = 0;
  qint64 CstPis = 0;
  Currency BasecalculoPis;
  TTipoCalculoPce TipocalculoPis = TTipoCalculoPce::Sem;
  Currency AliquotaPisPer, AliquotaPisVal;
  qint64 NaturezareceitaPis = 0;
  QString CodigoContabil;
  bool ExclusaoBCPisCofins = false;

  Currency GetValorLiquido() const { return ValorBruto - Valordesconto + Acrescimo + OutrasDespesas; }
  // Two decimals; ICMS counts only for CST B 0 and 20.
  Currency GetValorIcms() const;
  Currency GetValorCofins() const;
  Currency GetValorPis() const;
  QStringList GetRegistros() const override;
  void Clear() override;

private:
  bool fEhSimples;
};

class TCfiDto : public TBaseFortesDto
{
public:
  explicit TCfiDto(bool ehSimples) : fEhSimples(ehSimples) { TCfiDto::Clear(); }

  qint64 CstPis = 0, CstCofins = 0;
  Currency Valor;
  QString Uf;
  Currency Basecalculo;
  qint64 CFOP = 0;
  Currency Aliquota, IcmsDebitado, Isentas, Outras;
  bool SubstituicaoIcms = false, SubstituicaoCofins = false, SubstituicaoPisPasep = false;
  qint64 Csta = 0, Cstb = 0, Codigosituacao = 0, Csosn = 0;
  bool CofinsMonofasico = false, PisMonofasico = false;

  QStringList GetRegistros() const override;
  void Clear() override;

private:
  bool fEhSimples;
};

class TListCFI
{
public:
  TCfiDto *Find(qint64 cfop) const;
  TCfiDto *Find(qint64 cfop, bool substituicaoPis, bool substituicaoCofins, Currency aliqIcms) const;
  TCfiDto *Add(std::unique_ptr<TCfiDto> cfi);
  const std::vector<std::unique_ptr<TCfiDto>> &Itens() const { return fItens; }
  void Clear() { fItens.clear(); }

private:
  std::vector<std::unique_ptr<TCfiDto>> fItens;
};

class TFpcDto : public TBaseFortesDto
{
public:
  TFpcDto() { TFpcDto::Clear(); }

  qint16 FormaPagamento = 0;
  Currency Valor;
  // 0 to 4, or 99.
  qint16 Bandeira = 0;
  // The card acquirer's person, 0 when none.
  qint64 AdministradoraCartao = 0;
  QString CodigoAutorizacao;

  // A stored brand code: empty 0, 0 to 4 as they are, anything else 99.
  static qint16 LerBandeira(const QString &codigo);
  QStringList GetRegistros() const override;
  void Clear() override;
};

class TCpeDto : public TBaseFortesDto
{
public:
  TCpeDto() { TCpeDto::Clear(); }

  qint64 IdMovimentacao = 0;
  QString Estabelecimento;
  QDateTime Data;
  QString ChaveEletronica;
  QString Numeroserieecf;
  qint64 Numero = 0;
  TSituacaoCpe Situacao = TSituacaoCpe::Normal;
  qint64 Destinatario = 0;
  Currency Substituicao, Troco;
  Currency ReceitaTributavelCofins, ReceitaTributavelPis, ReceitaTributavelCsl1, ReceitaTributavelCsl2,
      ReceitaTributavelIrpj1, ReceitaTributavelIrpj2, ReceitaTributavelIrpj3, ReceitaTributavelIrpj4;
  QString Fatura;
  QString Observacao;
  qint64 CodigoContabil = 0;
  QString InformacoesAdicionais;
  Currency TotalISS, COFINSRetidoFonte, PISRetidoFonte, CSLRetidoFonte, IRPJRetidoFonte, INSSRetidoFonte;
  bool ISSRetido = false;
  qint64 PrestadorConstrucaoCivil = 0;
  QString CNO;
  std::vector<std::unique_ptr<TPceDto>> LstPCE;
  TListCFI LstCFI;
  std::vector<std::unique_ptr<TFpcDto>> LstFPC;

  Currency GetValorTotal() const;
  Currency GetDescontos() const;
  Currency GetOutrasDespesas() const;
  Currency GetAcrescimo() const;
  Currency GetTotalIcms() const;
  Currency GetValorTotalLiquido() const { return GetValorTotal() - GetDescontos() + GetAcrescimo() + GetOutrasDespesas(); }
  Currency GetTotalPagamento() const;
  // The CPE line, then every PCE, CFI and FPC line in list order.
  QStringList GetRegistros() const override;
  void Clear() override;
};

} // namespace fortes
