#pragma once
// A movement: the header of a stock and fiscal document (a sale's coupon or invoice, a purchase
// entry, a transfer, a stock adjustment or loss, a production entry), one row of `movimentacao`.
// Its lines are the rows of `itens` (dto/Itens.h).
//
// The enumerations below give the codes that the columns `modoMov`, `stMov`, `tpNota` and
// `finNFe` hold, for every writer of the table.
#include "data/Campos.h"
#include "data/Dto.h"

#include <QObject>
#include <QString>

namespace DtoMovimentacao {
Q_NAMESPACE

// `modoMov`: "-", "E", "S".
enum class TModoMov { Sem, Entrada, Saida };
Q_ENUM_NS(TModoMov)

// `stMov`: "M", "A", "E", "C", "R". A new movement is being assembled ("M") until it is approved,
// issued, cancelled or voided.
enum class TSituacaoMov { Montando, Aprovada, Emitida, Cancelada, Rasurada };
Q_ENUM_NS(TSituacaoMov)

// `tpNota`: the kind of document.
enum class TTipoNota { Sem, Ajuste, Avaria, CF, CMP, CNF, NF1, NFe, NFVC, SUC, Trans, VB, Producao, NFCe, CFe };
Q_ENUM_NS(TTipoNota)

// `finNFe`: the column holds the ordinal, which is the NF-e purpose code.
enum class TFinNFe { Sem, Normal, Complementar, Ajuste, Devolucao };
Q_ENUM_NS(TFinNFe)

// The stored codes, in ordinal order.
inline constexpr const char *CodigosModoMov[] = {"-", "E", "S"};
inline constexpr const char *CodigosSituacaoMov[] = {"M", "A", "E", "C", "R"};
inline constexpr const char *CodigosTipoNota[] = {"-",   "AJU", "AVA", "CF",  "CMP", "CNF", "NF1", "NFe",
                                                  "NVC", "SUC", "TRA", "VB",  "PRO", "NFCe", "CFe"};

QString Codigo(TModoMov aValor);
QString Codigo(TSituacaoMov aValor);
QString Codigo(TTipoNota aValor);
int Codigo(TFinNFe aValor);

} // namespace DtoMovimentacao

using DtoMovimentacao::TFinNFe;
using DtoMovimentacao::TSituacaoMov;
using DtoMovimentacao::TTipoNota;

class TMovimentacaoDto : public TDto
{
public:
  QString GetTableName() const override { return QStringLiteral("movimentacao"); }

  TInt64Field IdMovimentacao{this, "idMovimentacao", "ID", TKeyField::AutoInc};
  TInt64Field IdVenda{this, "idVenda"};
  TInt64Field IdSolicitacao{this, "idSolicitacao"};
  TStringField UuId{this, "uuId"};
  TStringField NumFabricacao{this, "numFabricacao"};
  TStringField StMov{this, "stMov", "Situação", TKeyField::Normal, "M", 3};
  TStringField TpNota{this, "tpNota"};
  TStringField ModoMov{this, "modoMov"};
  TDateField DtMovimentacao{this, "dtMovimentacao", "Dt. Movim."};
  TTimeField HrMovimentacao{this, "hrMovimentacao"};
  TStringField TpEmissao{this, "tpEmissao"};
  TDateField DtEmissao{this, "dtEmissao"};
  TTimeField HrEmissao{this, "hrEmissao"};
  TIntegerField NumNF{this, "numNF"};
  TStringField Iest{this, "iest"};
  TIntegerField IdPessoa{this, "idPessoa"};
  TStringField CpfCnpj{this, "cpfCnpj"};
  TStringField RgIe{this, "rgIe"};
  TStringField NomePessoa{this, "nomePessoa"};
  TStringField Codcidade{this, "codcidade"};
  TStringField CodPais{this, "codPais"};
  TStringField Uf{this, "uf"};
  TStringField Cidade{this, "cidade"};
  TStringField Bairro{this, "bairro"};
  TStringField Logradouro{this, "logradouro"};
  TStringField Numero{this, "numero"};
  TStringField Complemento{this, "complemento"};
  TStringField Cep{this, "cep"};
  TStringField Telefone{this, "telefone"};
  TStringField Emial{this, "emial"}; // spelled so, as in the table
  TCurrencyField TotalBruto{this, "totalBruto", "", 2};
  TCurrencyField ValAcrecimo{this, "valAcrecimo", "", 2};
  TCurrencyField ValDesconto{this, "valDesconto", "", 2};
  TCurrencyField ValOutrasDespesas{this, "valOutrasDespesas", "", 2};
  TCurrencyField ValFrete{this, "valFrete", "", 2};
  TCurrencyField ValSeguro{this, "valSeguro", "", 2};
  TCurrencyField BcICMS{this, "bcICMS", "", 2};
  TCurrencyField ValICMS{this, "valICMS", "", 2};
  TStringField SomaICMSST{this, "somaICMSST"};
  TCurrencyField BcICMSST{this, "bcICMSST", "", 2};
  TCurrencyField ValICMSST{this, "valICMSST", "", 2};
  TCurrencyField ValPIS{this, "valPIS", "", 2};
  TCurrencyField ValCOFINS{this, "valCOFINS", "", 2};
  TCurrencyField ValIPI{this, "valIPI", "", 2};
  TCurrencyField ValII{this, "valII", "", 2};
  TCurrencyField TotalLiquido{this, "totalLiquido", "", 2};
  TIntegerField IdNatOp{this, "idNatOp"};
  TIntegerField IdAidf{this, "idAidf"};
  TStringField Especie{this, "especie"};
  TStringField Serie{this, "serie"};
  TStringField Aidf{this, "aidf"};
  TStringField DocProprio{this, "docProprio"};
  TStringField ChaveNFe{this, "chaveNFe"};
  TStringField MotivoCancelamento{this, "motivoCancelamento"};
  TIntegerField IdTransportador{this, "idTransportador"};
  TIntegerField ModFrete{this, "modFrete"};
  TIntegerField QtdeVolumes{this, "qtdeVolumes"};
  TStringField EspecieVolumes{this, "especieVolumes"};
  TStringField MarcaVolumes{this, "marcaVolumes"};
  TStringField NumeracaoVolumes{this, "numeracaoVolumes"};
  // Weights keep the 3 decimals of their columns.
  TCurrencyField PesoL{this, "pesoL", "", 3};
  TCurrencyField PesoB{this, "pesoB", "", 3};
  TStringField InfAdFisco{this, "infAdFisco"};
  TStringField InfCpl{this, "infCpl"};
  TStringField EnderecoTransp{this, "enderecoTransp"};
  TStringField CidadeTransp{this, "cidadeTransp"};
  TStringField UfTransp{this, "ufTransp"};
  TIntegerField FinNFe{this, "finNFe"};
  TStringField PlacaVeicTransp{this, "placaVeicTransp"};
  TStringField UfVeicTrans{this, "ufVeicTrans"};
  TStringField RNTC{this, "rNTC"};
  TIntegerField IdOperador{this, "idOperador"};
  // Not a column of the table: the default select joins it in from the operators.
  TStringField NomeOperador{this, "NomeOperador", "Responsável", TKeyField::ForeignField, "", 30};
  TIntegerField NumCCe{this, "numCCe"};
  TStringField TextoCCe{this, "textoCCe"};
  TStringField NDI{this, "nDI"};
  TDateField DDI{this, "dDI"};
  TStringField XLocDesemb{this, "xLocDesemb"};
  TStringField UFDesemb{this, "uFDesemb"};
  TDateField DDesemb{this, "dDesemb"};
  TStringField TpViaTransp{this, "tpViaTransp"};
  TCurrencyField VAFRMM{this, "vAFRMM", "", 2};
  TStringField TpIntermedio{this, "tpIntermedio"};
};
