#pragma once
// One sale, order or tab header (table `vendas`) and the kind of a sale.
#include "data/Campos.h"
#include "data/Dto.h"

#include <QString>

// The kind of a sale; `vendas`.`tipo` holds its code (CodigoTipoVenda).
enum class TTipoVenda { Normal, ABS, ESP, PET, LOT };

// "NOR", "ABS", "ESP", "PET", "LOT".
QString CodigoTipoVenda(TTipoVenda aTipo);

class TVendasDto : public TDto
{
public:
  QString GetTableName() const override;

  TInt64Field IdVenda{this, "idVenda", "ID", TKeyField::AutoInc};
  TIntegerField IdCliente{this, "idCliente"};
  TStringField Tipo{this, "tipo"};
  TStringField RazaoSocial{this, "razaoSocial", "Cliente", TKeyField::Normal, "", 50};
  TStringField CpfCnpj{this, "cpfCnpj"};
  TIntegerField IdVendedor{this, "idVendedor"};
  // The seller's name, from the default select's join with `pessoas`; not a column of `vendas`.
  TStringField Vendedor{this, "vendedor", "Vendedor", TKeyField::ForeignField, "", 50};
  TIntegerField IdPlanoVenda{this, "idPlanoVenda"};
  TStringField Status{this, "status", "Status", TKeyField::Normal, "", 2};
  TDateField DtVenda{this, "dtVenda", "Dt. Venda"};
  TTimeField HrVenda{this, "hrVenda", "Hr. Venda"};
  TCurrencyField Comissao{this, "comissao", "", 2};
  TCurrencyField CustoVenda{this, "custoVenda", "", 3};
  TCurrencyField Subtotal{this, "subtotal", "", 3};
  TCurrencyField PDesconto{this, "pDesconto", "", 3};
  TCurrencyField PAcrescimo{this, "pAcrescimo", "", 3};
  TCurrencyField VDesconto{this, "vDesconto", "", 3};
  TCurrencyField VAcrescimo{this, "vAcrescimo", "", 3};
  TIntegerField TipoFrete{this, "tipoFrete"};
  TCurrencyField Frete{this, "frete", "", 3};
  TStringField Entrada{this, "entrada"};
  TCurrencyField VEntrada{this, "vEntrada", "", 3};
  TCurrencyField PJuros{this, "pJuros", "", 2};
  TIntegerField QtdeParcelas{this, "qtdeParcelas"};
  TCurrencyField VParcela{this, "vParcela", "", 3};
  TCurrencyField VTotal{this, "vTotal", "Total", 3};
  TCurrencyField PesoLiquido{this, "pesoLiquido", "", 4};
  TCurrencyField PesoBruto{this, "pesoBruto", "", 4};
  TStringField Intervalo{this, "intervalo"};
  TStringField Obs{this, "obs"};
  TInt64Field IdOrdemServico{this, "idOrdemServico"};
  TStringField PlacaVeiculo{this, "placaVeiculo"};
  TStringField ChassiVeiculo{this, "chassiVeiculo"};
  TIntegerField IdPessoaRT{this, "idPessoaRT"};
  TStringField NomeRT{this, "nomeRT"};
  TCurrencyField PRT{this, "pRT", "", 2};
  TCurrencyField VRT{this, "vRT", "", 3};
  TIntegerField IdQmc{this, "idQmc"};
  TDateField DtAbertura{this, "dtAbertura"};
  TTimeField HrAbertura{this, "hrAbertura"};
  TIntegerField IdEntregador{this, "idEntregador"};
  TIntegerField TpDelivery{this, "tpDelivery"};
  TCurrencyField VTroco{this, "vTroco", "", 3};
  TStringField CodCidade{this, "codCidade"};
  TStringField Bairro{this, "bairro"};
  TStringField Logradouro{this, "logradouro"};
  TStringField Numero{this, "numero"};
  TStringField Complemento{this, "complemento"};
  TStringField Cep{this, "cep"};
  TStringField Cel{this, "cel"};
  // The columns hold 7 decimals; 4 (the most an amount holds, about 11 m) rather than 2, which
  // would move a delivery address by up to a kilometre.
  TCurrencyField Latitude{this, "latitude", "", 4};
  TCurrencyField Longitude{this, "longitude", "", 4};
  TIntegerField IdRota{this, "idRota"};
  TStringField CorrelationId{this, "correlationId"};
  TIntegerField TpDeliveryWeb{this, "tpDeliveryWeb"};
};
