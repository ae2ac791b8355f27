#pragma once
// The SAT sale document: buyer, items with product data and taxes, payment lines and the
// additional text, with the CF-e rules for decimals (rounding, or truncation for fuel), the item
// and document totals, the approximate tax burden and the proration of a document surcharge or
// discount over the items. The driver writes the issued coupon's key, date, time, number and
// device serial back into it.
#include "fiscal/sat/SatTipos.h"

#include <QDate>
#include <QTime>
#include <memory>
#include <vector>

namespace sat {

enum TIndicadorRegra { irArredondamento, irTruncamento, irSem };
enum TOrigemMercadoria {
  omNacional, omEstrangeiraImportacaoDireta, omEstrangeiraAdquiridaBrasil, omNacionalConteudoImportacaoSuperior40,
  omNacionalProcessosBasicos, omNacionalConteudoImportacaoInferiorIgual40, omEstrangeiraImportacaoDiretaSemSimilar,
  omEstrangeiraAdquiridaBrasilSemSimilar, omNacionalConteudoImportacaoSuperior70
};
enum TCstCsosn {
  icmsVazio, icms00, icms10, icms20, icms30, icms40, icms41, icms45, icms50, icms51, icms60, icms70, icms80, icms81,
  icms90, cstPart10, cstPart90, cstRep41, csosn101, csosn102, csosn103, csosn201, csosn202, csosn203, csosn300,
  csosn400, csosn500, csosn900
};
enum TCstPis {
  pis01, pis02, pis03, pis04, pis05, pis06, pis07, pis08, pis09, pis49, pis50, pis51, pis52, pis53, pis54, pis55,
  pis56, pis60, pis61, pis62, pis63, pis64, pis65, pis66, pis67, pis70, pis71, pis72, pis73, pis74, pis75, pis98,
  pis99, pisVazio
};
enum TCstCofins {
  cof01, cof02, cof03, cof04, cof05, cof06, cof07, cof08, cof09, cof49, cof50, cof51, cof52, cof53, cof54, cof55,
  cof56, cof60, cof61, cof62, cof63, cof64, cof65, cof66, cof67, cof70, cof71, cof72, cof73, cof74, cof75, cof98,
  cof99, cofVazio
};

QString CstToString(TCstCsosn v);
QString CstToString(TCstPis v);
QString CstToString(TCstCofins v);
// The first value whose text equals texto; a text that is in no table gives the empty value
// (icmsVazio, pisVazio, cofVazio).
TCstCsosn StringToCst(const QString &texto);
TCstPis StringToCstPis(const QString &texto);
TCstCofins StringToCstCofins(const QString &texto);

struct TEnderecoSATDto
{
  QString Logradouro, Numero, Complemento, Bairro, Cidade, UF;
};

struct TPessoaSATDto
{
  QString CnpjCpf;
  QString Nome;
  TEnderecoSATDto Endereco;
  void Clear() { *this = TPessoaSATDto{}; }
};

class TFormaPgtoSATDto
{
public:
  quint8 Codigo = 1;
  bool Cartao = false;
  QString CodigoTipoPG;
  Currency Valor() const { return fValor; }
  // Negative: ESat "O valor deve ser maior ou igual a zero."; the amount is kept unchanged.
  void SetValor(Currency v);
  void Clear() { *this = TFormaPgtoSATDto{}; }

private:
  Currency fValor;
};

class TProdutoSATDto
{
public:
  QString Codigo, EAN;
  bool EhCombustivel = false;
  QString Nome, NCM, CEST, CFOP, CodigoANP, Unidade;
  Currency ValRatDesc;
  Currency ValRatAcr;

  Currency Quantidade() const { return fQuantidade; }
  Currency ValUnitario() const { return fValUnitario; }
  Currency ValDesconto() const { return fValDesconto; }
  Currency ValOutro() const { return fValOutro; }
  // Each refuses a negative value with ESat and keeps the old one; the value is rounded, or
  // truncated for a fuel item, to 4, 3, 2 and 2 decimals.
  void SetQuantidade(Currency v);
  void SetValUnitario(Currency v);
  void SetValDesconto(Currency v);
  void SetValOutro(Currency v);

  TIndicadorRegra GetIndRegra() const { return EhCombustivel ? irTruncamento : irArredondamento; }
  Currency GetSubtotal() const;
  Currency GetDesconto() const { return fValDesconto + ValRatDesc; }
  Currency GetAcrescimo() const { return fValOutro + ValRatAcr; }
  Currency GetTotal() const;
  // Rounded, or truncated, by the item's rule.
  Currency Ajustar(Currency v, int decimais) const;
  void Clear() { *this = TProdutoSATDto{}; }

private:
  Currency fQuantidade, fValUnitario, fValDesconto, fValOutro;
};

struct TICMSSATDto
{
  TOrigemMercadoria orig = omNacional;
  TCstCsosn CST = icmsVazio;
  Currency Percentual, Valor;
};
struct TPISSATDto
{
  TCstPis CST = pisVazio;
  Currency BaseCalculo, Percentual, Valor;
};
struct TPISSTSATDto
{
  Currency BaseCalculo, Percentual, Valor;
};
struct TCOFINSSATDto
{
  TCstCofins CST = cofVazio;
  Currency BaseCalculo, Percentual, Valor;
};
struct TCOFINSSTSATDto
{
  Currency BaseCalculo, Percentual, Valor;
};
struct TISSQNSATDto
{
  Currency vDeducISSQN, BaseCalculo, vAliq, vISSQN;
  int cMunFG = 0;
  int cListServ = 0;
  QString cServTribMun;
  int cNatOp = 0;
  bool IncentivoFisc = false;
};
struct TLei12741
{
  Currency EstadualPer, NacionalPer, MunicipalPer;
  Currency EstadualVal, NacionalVal, MunicipalVal;
};

struct TImpostosSATDto
{
  TLei12741 Lei12741;
  TICMSSATDto ICMS;
  TPISSATDto PIS;
  TPISSTSATDto PISST;
  TCOFINSSATDto COFINS;
  TCOFINSSTSATDto COFINSST;
  TISSQNSATDto ISSQN;
  void Clear() { *this = TImpostosSATDto{}; }
};

class TItemSATDto
{
public:
  int Item = 0;
  TProdutoSATDto Produto;
  TImpostosSATDto Impostos;
  // Works out the three burden amounts into Impostos.Lei12741 and answers their sum to 2 decimals.
  Currency GetValorLei12741();
  void Clear()
  {
    Item = 0;
    Produto.Clear();
    Impostos.Clear();
  }
};

template <typename T>
class TListaSATDto
{
public:
  int Count() const { return int(fItens.size()); }
  T *GetObject(int i) const { return fItens.at(size_t(i)).get(); }
  void SetObject(int i, std::unique_ptr<T> v) { fItens.at(size_t(i)) = std::move(v); }
  void Clear() { fItens.clear(); }
  auto begin() const { return fItens.begin(); }
  auto end() const { return fItens.end(); }

protected:
  std::vector<std::unique_ptr<T>> fItens;
};

class TListaFormaPgtoSATDto : public TListaSATDto<TFormaPgtoSATDto>
{
public:
  TFormaPgtoSATDto *Add();
  TFormaPgtoSATDto *Add(std::unique_ptr<TFormaPgtoSATDto> v);
};

class TListaItensSATDto : public TListaSATDto<TItemSATDto>
{
public:
  // Numbered as the last item plus 1, or 1.
  TItemSATDto *Add();
  TItemSATDto *Add(std::unique_ptr<TItemSATDto> v);
  // Removes the item and numbers the rest 1, 2, 3 in list order.
  void Delete(int i);
};

class TSATDto
{
public:
  TPessoaSATDto Destinatario;
  TListaItensSATDto Itens;
  TListaFormaPgtoSATDto Pagamento;
  QString InfCpl;
  QString Chave;
  QDate Data;
  QTime Hora;
  int NumCFe = 0;
  qint64 NumSerie = 0;

  void Clear();

  Currency GetSubtotal() const;
  Currency GetTotal() const;
  Currency GetAcrecimo() const;
  Currency GetDesconto() const;
  Currency GetRatAcrecimo() const;
  Currency GetRatDesconto() const;
  Currency GetTotalAcrecimo() const { return GetAcrecimo() + GetRatAcrecimo(); }
  Currency GetTotalDesconto() const { return GetDesconto() + GetRatDesconto(); }
  Currency GetTotalPago() const;
  Currency GetValorLei12741() const;
  Currency GetValorICMS() const;
  Currency GetValorPIS() const;
  Currency GetValorCOFINS() const;

  // Prorate a document surcharge (or discount) over the items by their bases; the other kind of
  // share is set to 0. Items whose bases add up to 0 refuse a non-zero amount with ESat.
  void SetAcrecimo(Currency Valor);
  void SetDesconto(Currency Valor);

private:
  void Ratear(Currency Valor, bool acrescimo);
};

} // namespace sat
