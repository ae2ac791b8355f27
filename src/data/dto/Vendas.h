#pragma once
// One sale, order or tab header (table `vendas`) and the kind of a sale, with the one reader and
// the one writer of the row that the counter sale and the orders share.
//
// TVendasDto declares every column of `vendas` once (a suite check holds it to the table the
// schema builds, both ways): a column added there and here is read by every loader of the row and
// carried by the records built from it; a statement writes a column only where it says so.
#include "data/Campos.h"
#include "data/Dto.h"

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>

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
  TCurrencyField VJuros{this, "vJuros", "", 3};
  TIntegerField Prazo{this, "prazo"};
  TIntegerField SeqDelivery{this, "seqDelivery"};
  TStringField Tel{this, "tel"};
  TStringField EnvioScanntech{this, "envioScanntech"};
  TStringField EnviadoScn{this, "enviadoScn"};
  TStringField MotivoCancelamento{this, "motivoCancelamento"};
  TIntegerField IdCaixa{this, "idCaixa"};
  TStringField ScnCodTipoPg{this, "scnCodTipoPg"};
  TStringField CodTipoPg{this, "codTipoPg"};
};

// The value of a field, or aPadrao while it is null.
template <typename T>
T ValorOu(const TCustomField<T> &aCampo, const T &aPadrao)
{
  return aCampo.IsNull() ? aPadrao : aCampo.Value();
}

namespace linhaVenda {

// The row's declaration: a record never filled, whose fields name the columns.
const TVendasDto &Colunas();

// A row with every field null, shared by the records that have no sale row.
const std::shared_ptr<const TVendasDto> &Vazia();

// The columns of the row (foreign fields aside) as a select list, "v.idVenda AS idVenda, ...",
// qualified by aAlias; NulosSelect gives the same names with NULL, for the other half of a UNION.
QString ColunasSelect(const QString &aAlias);
QString NulosSelect();

// Fills rows from a select by column name, the places found once: a NULL or a column the select
// lacks leaves the field null, any other value is stored as read (no cut, no rounding).
class TLeitor
{
public:
  // The select as it stands after its exec; it outlives the reader.
  explicit TLeitor(const QSqlQuery &aConsulta);
  // From the select's current row.
  void Ler(TVendasDto &aVenda) const;

private:
  const QSqlQuery &fConsulta;
  // The place of each field of the declaration in the select; -1 when it has none.
  QList<int> fPosicoes;
};

// A field's value as a statement binds it: NULL of the column's kind while it is null, texts never
// as NULL, amounts as exact decimal text.
QVariant ValorSql(const TBaseField &aCampo);

// What one statement writes to the row, column by column in statement order: each column named by
// its field of the declaration, with the value bound to it as given.
class TGravacao
{
public:
  TGravacao &Col(const TBaseField &aColuna, const QVariant &aValor);
  // The field's own value (ValorSql).
  TGravacao &Col(const TBaseField &aCampo) { return Col(aCampo, ValorSql(aCampo)); }

  const QStringList &Nomes() const { return fNomes; }
  const QVariantList &Valores() const { return fValores; }
  // "INSERT INTO vendas (...) VALUES (?, ...)".
  QString SqlInserir() const;
  // "UPDATE vendas SET a = ?, ... WHERE idVenda = ?": the key is bound after the values.
  QString SqlAtualizar() const;

private:
  QStringList fNomes;
  QVariantList fValores;
};

} // namespace linhaVenda
