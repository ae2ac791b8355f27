/*
 * Carries one sold item with its cost, price, adjustments, commission and seller as typed fields.
 * IdVenda attaches the line to its sale, while IdVendaItem alone identifies the row. GetTableName
 * is only declared here, so a program that uses the class must also link the source file that
 * defines it.
 */
#pragma once
// One line of a sale (table `itens_vendas`). Quantities, unit values and most amounts carry 3
// decimals, the net weight 4.
#include "data/Campos.h"
#include "data/Dto.h"

#include <QString>

class TItemVendaDto : public TDto
{
public:
  QString GetTableName() const override;

  TInt64Field IdVendaItem{this, "idVendaItem", "", TKeyField::AutoInc};
  TInt64Field IdVenda{this, "idVenda"};
  // Item number within its sale.
  TIntegerField IdItem{this, "idItem", "Item"};
  TIntegerField IdEstoque{this, "idEstoque"};
  TIntegerField IdTabelaPreco{this, "idTabelaPreco"};
  TDateField DtInclusao{this, "dtInclusao"};
  TInt64Field IdProduto{this, "idProduto", "ID Prod."};
  // A normal column, not a joined one: the line keeps the name it was saved with, even if the
  // product is renamed afterwards.
  TStringField Nome{this, "nome", "Produto", TKeyField::Normal, "", 60};
  TStringField Un{this, "un"};
  TStringField Tipo{this, "tipo"};
  TCurrencyField Qtde{this, "qtde", "", 3};
  TCurrencyField CustoUn{this, "custoUn", "", 3};
  TCurrencyField ValUn{this, "valUn", "Valor", 3};
  TCurrencyField PesoLiquido{this, "pesoLiquido", "", 4};
  TCurrencyField PesoBruto{this, "pesoBruto", "", 4};
  // The surcharge is stored both as a rate and as an amount, and so is the discount below. On
  // 50.000, a rate of 10.000 percent matches an amount of 5.000; the class does not derive either,
  // so a writer has to set both consistently.
  TCurrencyField PAcrescimo{this, "pAcrescimo", "", 3};
  TCurrencyField VAcrescimo{this, "vAcrescimo", "", 3};
  TCurrencyField VAquisicao{this, "vAquisicao", "", 3};
  TCurrencyField PDesconto{this, "pDesconto", "", 3};
  TCurrencyField VDesconto{this, "vDesconto", "", 3};
  TCurrencyField VComissao3{this, "vComissao3", "", 3};
  TCurrencyField VSubTotal{this, "vSubTotal", "V. Total", 3};
  TCurrencyField VTotal{this, "vTotal", "", 3};
  TStringField CstICMS{this, "cstICMS"};
  // The one currency field of this class with 2 decimals.
  TCurrencyField PICMS{this, "pICMS", "", 2};
  TStringField Obs{this, "obs"};
  TIntegerField IdVendedor{this, "idVendedor"};
  // The seller's name, from the default select's join with `pessoas`.
  TStringField Vendedor{this, "vendedor", "Funcionário", TKeyField::ForeignField, "", 50};
  TCurrencyField PComissaoVendedor{this, "pComissaoVendedor", "", 3};
  TStringField Cancelado{this, "cancelado"};
  TCurrencyField QtdeM2{this, "qtdeM2", "", 3};
  TCurrencyField AlturaM2{this, "alturaM2", "", 3};
  TCurrencyField LarguraM2{this, "larguraM2", "", 3};
  TIntegerField IdPizza{this, "idPizza"};
};
