/*
 * Gathers in one wide row what the program keeps about a person in whatever role, so a single
 * record can serve as customer, seller and carrier at once. The roles are independent flags: a
 * person with several roles has several flags set, not several rows. Around them stand identity,
 * address, pay and commission, contract and reseller data, much of which concerns only some roles.
 */
#pragma once
// One person of table `pessoas`: customers, suppliers, carriers, employees, sellers and the other
// roles, one row per person. The `tp...` columns are the role flags ("S" when the person has the
// role); `pontosPorValorPago` is the person's own loyalty-points rate.
#include "data/Campos.h"
#include "data/Dto.h"

class TPessoasDto : public TDto
{
public:
  QString GetTableName() const override;

  // A 32-bit key, matched by the `idPessoa` fields of `diferenca` and `movimentacao`; widening it
  // means widening those as well.
  TIntegerField IdPessoa{this, "idPessoa", {}, TKeyField::AutoInc};
  // The flags are text, so code has to compare with "S" and not merely test for a non-empty value.
  // A customer who also sells has "S" both here and in TpVendedor.
  TStringField TpCliente{this, "tpCliente"};
  TStringField TpFornecedor{this, "tpFornecedor"};
  TStringField TpTransportador{this, "tpTransportador"};
  TStringField TpFuncionario{this, "tpFuncionario"};
  TStringField TpVendedor{this, "tpVendedor"};
  TStringField TpCredenciada{this, "tpCredenciada"};
  TStringField TpBeneficiario{this, "tpBeneficiario"};
  TStringField TpFinanceira{this, "tpFinanceira"};
  TStringField CodCidade{this, "codCidade"};
  TStringField Status{this, "status"};
  TStringField CodPais{this, "codPais"};
  TStringField Tipo{this, "tipo"};
  TIntegerField IdClassificacao{this, "idClassificacao"};
  TIntegerField IdContador{this, "idContador"};
  TStringField Mensalista{this, "mensalista"};
  TStringField TipoMensalidade{this, "tipoMensalidade"};
  TStringField RazaoSocial{this, "razaoSocial"};
  TStringField NomeFantasia{this, "nomeFantasia"};
  // One text column takes either document: a CPF has 11 digits and a CNPJ 14 characters, and
  // leading zeros have to survive.
  TStringField CpfCnpj{this, "cpfCnpj"};
  TStringField RgIe{this, "rgIe"};
  TStringField Im{this, "im"};
  TStringField Suframa{this, "suframa"};
  TStringField Bairro{this, "bairro"};
  TStringField Logradouro{this, "logradouro"};
  TStringField Numero{this, "numero"};
  TStringField Complemento{this, "complemento"};
  TStringField Cep{this, "cep"};
  TStringField Tel{this, "tel"};
  TStringField Cel{this, "cel"};
  TStringField Email{this, "email"};
  // The empty braces stand in the title's place, as "" does in other classes; they are needed to
  // reach the decimals that follow.
  TCurrencyField SalarioFixo{this, "salarioFixo", {}, 2};
  TCurrencyField ComissaoVenda{this, "comissaoVenda", {}, 2};
  TCurrencyField ComissaoServico{this, "comissaoServico", {}, 2};
  TCurrencyField LimiteCredito{this, "limiteCredito", {}, 2};
  TStringField Obs{this, "obs"};
  TStringField PlacaVeiculo{this, "placaVeiculo"};
  TStringField UfVeiculo{this, "ufVeiculo"};
  TStringField Rntc{this, "rntc"};
  TIntegerField DiaVencimento{this, "diaVencimento"};
  TDateField DtNascimento{this, "dtNascimento"};
  TStringField Profissao{this, "profissao"};
  TStringField NomeMae{this, "nomeMae"};
  TStringField EstadoCivil{this, "estadoCivil"};
  TStringField Adicional{this, "adicional"};
  TStringField ContratoNumero{this, "contratoNumero"};
  TDateField ContratoData{this, "contratoData"};
  TCurrencyField ContratoValor{this, "contratoValor", {}, 2};
  TIntegerField IdFaixaPreco{this, "idFaixaPreco"};
  TDateField DtAdmissao{this, "dtAdmissao"};
  TDateField DtSaida{this, "dtSaida"};
  TIntegerField IdRota{this, "idRota"};
  TIntegerField Ordem{this, "ordem"};
  TCurrencyField PRT{this, "pRT", {}, 2};
  TStringField Coordenadas{this, "coordenadas"};
  // A role flag like those at the top, though declared far from them; code that goes through all
  // the roles has to include it.
  TStringField TpRevendedor{this, "tpRevendedor"};
  TIntegerField IdRevendedor{this, "idRevendedor"};
  TStringField UsuarioRevendedor{this, "usuarioRevendedor"};
  TStringField SenhaRevendedor{this, "senhaRevendedor"};
  TIntegerField IdPlanoVenda{this, "idPlanoVenda"};
  // A whole number, so a fractional rate such as 1.5 cannot be expressed.
  TIntegerField PontosPorValorPago{this, "pontosPorValorPago"};
};
