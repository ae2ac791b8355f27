/*
 * Maps one company row to typed fields covering identity, address, tax regime, exchange folders,
 * accountant and late-payment charges. The class has no logic beyond naming its table: each member
 * is handed `this` and its column name, so the list of declarations is the mapping. Members are
 * constructed in declaration order, after the TDto base they are attached to.
 */
#pragma once
// Data object of table `empresa`: the company record as a row (the plain record the screens pass
// around is TEmpresa of data/Empresa.h). Its key is the company name.
#include "data/Campos.h"
#include "data/Dto.h"

class TEmpresaDto : public TDto
{
public:
  QString GetTableName() const override { return QStringLiteral("empresa"); }

  // Unlike the AutoInc keys of the other tables, this key is text that the caller has to supply.
  // Changing the company name therefore changes the value that identifies the row.
  TStringField RazaoSocial{this, "razaoSocial", "", TKeyField::PrimaryKey};
  TStringField NomeFantasia{this, "nomeFantasia"};
  // Held as text, like Cpf below, because a number that begins with 0 would lose that digit as an
  // integer.
  TStringField Cnpj{this, "cnpj"};
  TStringField Cpf{this, "cpf"};
  TStringField Ie{this, "ie"};
  TStringField Im{this, "im"};
  TStringField Cnae{this, "cnae"};
  TStringField Suframa{this, "suframa"};
  TStringField Perfil{this, "perfil"};
  TStringField TpAtividade{this, "tpAtividade"};
  TIntegerField DiaPagamentoICMS{this, "diaPagamentoICMS"};
  TIntegerField Crt{this, "crt"};
  TStringField Lucro{this, "lucro"};
  TStringField CodCidade{this, "codCidade"};
  TStringField Uf{this, "uf"};
  TStringField Cidade{this, "cidade"};
  TStringField Bairro{this, "bairro"};
  TStringField Logradouro{this, "logradouro"};
  TStringField Numero{this, "numero"};
  TStringField Complemento{this, "complemento"};
  TStringField Cep{this, "cep"};
  TStringField Tel{this, "tel"};
  TStringField Email{this, "email"};
  TStringField HomePage{this, "homePage"};
  TIntegerField Ambiente{this, "ambiente"};
  // Folders of the NF-e exchange.
  TStringField Aguardando{this, "aguardando"};
  TStringField Arquivadas{this, "arquivadas"};
  TStringField Enviar{this, "enviar"};
  TStringField Enviadas{this, "enviadas"};
  TStringField Retorno{this, "retorno"};
  TStringField Recusadas{this, "recusadas"};
  // The accountant.
  TStringField ContadorNome{this, "contadorNome"};
  TStringField ContadorCpf{this, "contadorCpf"};
  TStringField ContadorCrc{this, "contadorCrc"};
  TStringField ContadorCnpj{this, "contadorCnpj"};
  TStringField ContadorCodCidade{this, "contadorCodCidade"};
  // The lower-case `uf` here, and `cidade` in the next field, break the capitals of the
  // neighbouring names; code that uses either member has to follow this spelling.
  TStringField Contadoruf{this, "contadoruf"};
  TStringField Contadorcidade{this, "contadorcidade"};
  TStringField ContadorBairro{this, "contadorBairro"};
  TStringField ContadorLogradouro{this, "contadorLogradouro"};
  TStringField ContadorNumero{this, "contadorNumero"};
  TStringField ContadorComplemento{this, "contadorComplemento"};
  TStringField ContadorCep{this, "contadorCep"};
  TStringField ContadorTel{this, "contadorTel"};
  TStringField ContadorFax{this, "contadorFax"};
  TStringField ContadorEMail{this, "contadorEMail"};
  // Late-payment terms.
  TIntegerField DiasAtrazo{this, "diasAtrazo"};
  // In a currency field the fourth argument is the number of decimals, whereas a string or integer
  // field takes its key kind in that position.
  TCurrencyField Multa{this, "multa", "", 2};
  TCurrencyField JurosDia{this, "jurosDia", "", 2};
  // Municipal ISS settings.
  TIntegerField TributacaoIss{this, "tributacaoIss"};
  TStringField PastaISS{this, "pastaISS"};
  TStringField CnaeSecundarios{this, "cnaeSecundarios"};
  TStringField PNfse{this, "pNfse"};
  // NFC-e taxpayer security code and its token id.
  TStringField IdToken{this, "idToken"};
  TStringField Csc{this, "csc"};
};
