/*
 * Keeps one movement in memory as a tree: the header owns its referenced documents and items, and
 * each item owns its grade rows. The column lists are macros that take another macro: the classes
 * expand them to declare fields, and Movimentacao.cpp expands them again to reset and copy those
 * fields, so a column added to a list reaches all three places. The code functions tie enum
 * positions to stored codes, so enum and table must keep the same order. Movements and items are
 * copied through Clone, which does not bring the grade rows along.
 */
#pragma once
// The movement document shared by every writer of movements: the codes its columns hold, the
// header TMovimentacao with its items, referenced documents and number series, and their owning
// lists. Plain in-memory records: no database work here.
#include "data/ListaObjetos.h"
#include "data/Propriedade.h"
#include "core/Retornos.h"
#include "core/Currency.h"
#include "core/Datas.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <cstdint>
#include <memory>
#include <optional>

namespace movimentos {

// Declared only by name, so that including this header does not pull in the generic data framework
// that ItensGrade.h uses.
class TItensGradeDto;
// Code that works on the rows returned by ItensGrade() must include ItensGrade.h itself. The same
// holds for code that creates or destroys the list, which is why the item's constructor and
// destructor live in Movimentacao.cpp.
class TListaItensGrade;

// `movimentacao.tpNota`; the position is the index the business object uses.
enum TTipoNota {
  // Position 0, code "-". TMovimentacao::Clear stores this code in TpNota, so a cleared movement
  // converts back to this type and not to std::nullopt.
  tnSem,
  tnAjuste,
  tnAvaria,
  tnCF,
  tnCMP,
  tnCNF,
  tnNF1,
  // Position 7, code "NFe". The case matters when converting back: "NFE" matches nothing. This
  // type, tnNFCe and tnCFe are the ones that TGravacaoMovimentacao numbers from a series.
  tnNFe,
  tnNFVC,
  tnSUC,
  tnTrans,
  // Position 11, code "VB". Cancelling a given movement through TGravacaoMovimentacao stores this
  // code over the former type, so after that the row's type no longer says what kind of document
  // it was.
  tnVB,
  tnProducao,
  // Position 13, code "NFCe". It differs from "NFe" by one letter, and the lookup compares whole
  // codes, so the two are not confused.
  tnNFCe,
  // Position 14, the last. Add a new type after this one and its code at the end of CodigosNota:
  // an entry put in the middle of only one of them would pair every later type with the wrong
  // code.
  tnCFe
};

// The stored code of a note type: "-", "AJU", ... "NVC" for tnNFVC (its series carry "NFVC").
QString CodigoTipoNota(TTipoNota tipo);
// Case-sensitive: a code outside the table (the empty one too) is no type at all.
std::optional<TTipoNota> TipoNotaDeCodigo(const QString &codigo);
// `modoMov`: "-", "E", "S" for the positions of TModoMov (foundation/TiposVenda.h).
QString CodigoModoMov(int modo);
// The reverse of CodigoModoMov: "S" gives 2 and "-" gives 0. An empty code gives std::nullopt, and
// that is what a cleared movement yields, because Clear leaves ModoMov empty. Test the result
// before using it, as 0 is a valid position.
std::optional<int> ModoMovDeCodigo(const QString &codigo);

// `notas_referenciadas.tipo`, stored as the position.
enum TTipoNFRef { nfrSemTipo, nfrNFe, nfrNF, nfrCupom, nfrNFCe, nfrCFe };

// Production type of a product, `produtos.tpManufatura`: "-", "P", "T", "K", "B", "G".
enum TTIpoManufatura { tmTodos, tmPropria, tmTerceiros, tmKit, tmBeneficiamento, tmGrade };
// The enum position picks the code, so tmKit (3) gives "K". A value outside the enum gives an
// empty string. The table sits inside the function and must follow the enum's order.
QString CodigoTipoManufatura(TTIpoManufatura tipo);

// One referenced document.
class TNotasReferenciadas
{
public:
  // Everything empty or zero, kind nfrSemTipo.
  void Clear() { *this = TNotasReferenciadas(); }
  // All the properties are plain values, so the copy constructor is enough. The ids are copied as
  // well: a clone still names the source's IdNotasReferenciadas and IdMovimentacao.
  std::unique_ptr<TNotasReferenciadas> Clone() const { return std::make_unique<TNotasReferenciadas>(*this); }

  // Each use gives a type, a name and a start value. The start values matter beyond construction,
  // because Clear assigns a new object and so brings back exactly these.
  VZ_PROPRIEDADE(int64_t, IdNotasReferenciadas, 0)
  VZ_PROPRIEDADE(int64_t, IdMovimentacao, 0)
  VZ_PROPRIEDADE(TTipoNFRef, Tipo, nfrSemTipo)
  VZ_PROPRIEDADE(QString, RefNFe, {})
  VZ_PROPRIEDADE(int32_t, CUF, 0)
  VZ_PROPRIEDADE(QDate, DtEmissao, DataZero())
  VZ_PROPRIEDADE(QString, CNPJ, {})
  VZ_PROPRIEDADE(int32_t, Modelo, 0)
  VZ_PROPRIEDADE(int32_t, Serie, 0)
  VZ_PROPRIEDADE(int32_t, NNF, 0)
  VZ_PROPRIEDADE(int32_t, NECF, 0)
  VZ_PROPRIEDADE(int32_t, NCOO, 0)
};

// One number-series authorisation (`aidfs`).
class TAidfDto
{
public:
  // Assigning a new object restores the start values below, so a property added there is reset
  // without a change here.
  void Clear() { *this = TAidfDto(); }

  // A new or cleared series has both NumInicial and NumFinal at 0, so CanInsertInvoice refuses
  // number 1 as above the final number until the limits are filled. UltimoNumero takes no part in
  // that check. The access level is stated again after these properties, so the method below does
  // not depend on what the macro leaves in force.
  VZ_PROPRIEDADE(int32_t, IdAidf, 0)
  VZ_PROPRIEDADE(QString, Especie, {})
  VZ_PROPRIEDADE(QString, Serie, {})
  VZ_PROPRIEDADE(QString, Aidf, {})
  VZ_PROPRIEDADE(int32_t, NumInicial, 0)
  VZ_PROPRIEDADE(int32_t, NumFinal, 0)
  VZ_PROPRIEDADE(int32_t, UltimoNumero, 0)
  VZ_PROPRIEDADE(QDate, DtInicio, DataZero())
  VZ_PROPRIEDADE(QDate, DtFim, DataZero())

public:
  // The number and then the date within the series' bounds (inclusive); the first failure is the
  // message.
  TReturnBoolean CanInsertInvoice(int32_t numero, const QDate &data) const;
};

// The columns of an item, by kind: property, column.
#define VZ_ITEM_TEXTOS(X)                                                                          \
  X(Tipo, "tipo")                                                                                  \
  X(CodCfop, "codCfop")                                                                            \
  X(CstIcms, "cstICMS")                                                                            \
  X(CstIpi, "cstIPI")                                                                              \
  X(CstPis, "cstPIS")                                                                              \
  X(CstCofins, "cstCOFINS")                                                                        \
  X(cFabricante, "cFabricante")                                                                    \
  X(VeicChassi, "veic_chassi")                                                                     \
  X(VeicCodCor, "veic_codCor")                                                                     \
  X(VeicDesccor, "veic_descCor")                                                                   \
  X(VeicNumSerie, "veic_numSerie")                                                                 \
  X(VeicNumMotor, "veic_numMotor")                                                                 \
  X(VeicTpPintura, "veic_tpPintura")                                                               \
  X(MedNLote, "med_nLote")                                                                         \
  X(Comb_cProdANP, "comb_cProdANP")                                                                \
  X(Comb_CODIF, "comb_CODIF")                                                                      \
  X(InfAdicionais, "infAdicionais")                                                                \
  X(Cancelado, "cancelado")

// Amounts, quantities, weights and rates are all held as Currency, so they share its four
// decimals. Subtotal is a stored column of its own: GetTotal neither reads nor updates it, but
// works from Qtde, ValUn, ValDesconto and ValAcrescimo. Property and column are spelled
// separately, as in ValAcrescimo and "valAcrecimo", so renaming one does not rename the other.
#define VZ_ITEM_VALORES(X)                                                                         \
  X(Qtde, "qtde")                                                                                  \
  X(ValUn, "valUn")                                                                                \
  X(PesoLiquido, "pesoLiquido")                                                                    \
  X(PesoBruto, "pesoBruto")                                                                        \
  X(ValAcrescimo, "valAcrecimo")                                                                   \
  X(ValDesconto, "valDesconto")                                                                    \
  X(Subtotal, "subTotal")                                                                          \
  X(ValFrete, "valFrete")                                                                          \
  X(ValSeguro, "valSeguro")                                                                        \
  X(ValOutrasDespesas, "valOutrasDespesas")                                                        \
  X(PRedicms, "pRedICMS")                                                                          \
  X(BcIcms, "bcICMS")                                                                              \
  X(PIcms, "pICMS")                                                                                \
  X(VIcms, "vICMS")                                                                                \
  X(BcIpi, "bcIPI")                                                                                \
  X(PIpi, "pIPI")                                                                                  \
  X(VIpi, "vIPI")                                                                                  \
  X(bcII, "bcII")                                                                                  \
  X(vDespAdu, "vDespAdu")                                                                          \
  X(vII, "vII")                                                                                    \
  X(vIOF, "vIOF")                                                                                  \
  X(PAgrIcmsSt, "pAgrICMSST")                                                                      \
  X(PRedicmsSt, "pRedICMSST")                                                                      \
  X(BcIcmsSt, "bcICMSST")                                                                          \
  X(PIcmsSt, "pICMSST")                                                                            \
  X(VIcmsSt, "vICMSST")                                                                            \
  X(BcPis, "bcPIS")                                                                                \
  X(PPis, "pPIS")                                                                                  \
  X(VPis, "vPIS")                                                                                  \
  X(BcCofins, "bcCOFINS")                                                                          \
  X(PCofins, "pCOFINS")                                                                            \
  X(VCofins, "vCOFINS")                                                                            \
  X(PFCPUFDest, "pFCPUFDest")                                                                      \
  X(PICMSUFDest, "pICMSUFDest")                                                                    \
  X(VeicCmt, "veic_cmt")                                                                           \
  X(VeicDistEntreEixos, "veic_distEntreEixos")                                                     \
  X(MedQLote, "med_qLote")                                                                         \
  X(MedVPmc, "med_vPMC")                                                                           \
  X(QtdedeVolvida, "qtdeDevolvida")

// These are 32-bit and start at 0, so a zero cannot be told from a value that was not filled in.
// IdItem is the value TListaItemMovimentacao::Find looks for; it is not the row id
// IdMovimentacaoItem, which is in the 64-bit list. The column "veic_corDENETRAN" is spelled
// differently from its property VeicCorDenatran.
#define VZ_ITEM_INTEIROS(X)                                                                        \
  X(IdItem, "idItem")                                                                              \
  X(IdEstoque, "idEstoque")                                                                        \
  X(Orig, "orig")                                                                                  \
  X(nAdicao, "nAdicao")                                                                            \
  X(nSeqAdic, "nSeqAdic")                                                                          \
  X(VeicTpOperacao, "veic_tpOperacao")                                                             \
  X(VeicPotencia, "veic_potencia")                                                                 \
  X(VeicCilindrada, "veic_cilindrada")                                                             \
  X(VeicTpCombustivel, "veic_tpCombustivel")                                                       \
  X(VeicAnoModelo, "veic_anoModelo")                                                               \
  X(VeicAnoFabricacao, "veic_anoFabricacao")                                                       \
  X(VeicTpVeiculo, "veic_tpVeiculo")                                                               \
  X(VeicEspecieVeiculo, "veic_especieVeiculo")                                                     \
  X(VeicCorDenatran, "veic_corDENETRAN")                                                           \
  X(VeicLotacao, "veic_lotacao")                                                                   \
  X(VeicCodMarcaModelo, "veic_codMarcaModelo")                                                     \
  X(IdTamanho, "idTamanho")

// Kept apart from the 32-bit list because the list decides the field's type: moving an id to the
// other list would cut large values. IdMovimentacaoItem is the id by which the grade rows refer to
// their item, and TItensGradeBlo::SelectByIdMovimentacaoItem searches by it.
#define VZ_ITEM_INT64(X)                                                                           \
  X(IdMovimentacaoItem, "idMovimentacaoItem")                                                      \
  X(IdMovimentacao, "idMovimentacao")                                                              \
  X(IdProduto, "idProduto")

// A date that was not filled in holds DataZero(), so compare with that call to find out whether
// one is present.
#define VZ_ITEM_DATAS(X)                                                                           \
  X(MedDFab, "med_dFab")                                                                           \
  X(MedDVal, "med_dVal")

// Every column of an item, in the order above.
#define VZ_ITEM_COLUNAS(X)                                                                         \
  VZ_ITEM_TEXTOS(X)                                                                                \
  VZ_ITEM_VALORES(X)                                                                               \
  VZ_ITEM_INTEIROS(X)                                                                              \
  VZ_ITEM_INT64(X)                                                                                 \
  VZ_ITEM_DATAS(X)

// One item of a movement. Owns its grade quantities.
class TItemMovimentacaoDto
{
public:
  // Creates the grade list and then calls Clear, so a new item already has `Cancelado` "N" and not
  // the empty text its declaration gives.
  TItemMovimentacaoDto();
  // Must stay declared here and defined in Movimentacao.cpp. A destructor generated in this header
  // would need the full type of TListaItensGrade, and code that includes only this header would
  // not compile.
  ~TItemMovimentacaoDto();
  // An item is the sole owner of its grade list, so a plain copy has no meaning; use Clone, and
  // add the grade rows yourself when the copy needs them.
  TItemMovimentacaoDto(const TItemMovimentacaoDto &) = delete;
  // Deleting the copies also keeps the compiler from adding moves, so an item stays at its address
  // and is passed by pointer or reference.
  TItemMovimentacaoDto &operator=(const TItemMovimentacaoDto &) = delete;

  // `Cancelado` "N", every other field empty or zero, no grade rows.
  void Clear();
  // Every property copied; the copy starts without grade rows.
  std::unique_ptr<TItemMovimentacaoDto> Clone() const;
  // Quantity × unit value to two decimals (cut when `Tipo` upper-cased is "C", else rounded), less
  // the discount plus the surcharge, rounded to two decimals.
  Currency GetTotal() const;

  // The list is made in the constructor and is not replaced later, so the reference is valid for
  // as long as the item lives. The method is const but the list is not: rows can be changed
  // through a const item.
  TListaItensGrade &ItensGrade() const { return *fItensGrade; }

// Turns each column into a property of its kind: Qtde becomes the field fQtde with the reader
// Qtde(). The column name C is ignored here. VZ_X has to be undefined after each group, since the
// next one defines it with another type.
#define VZ_X(N, C) VZ_PROPRIEDADE(QString, N, {})
  VZ_ITEM_TEXTOS(VZ_X)
#undef VZ_X
#define VZ_X(N, C) VZ_PROPRIEDADE(Currency, N, {})
  VZ_ITEM_VALORES(VZ_X)
#undef VZ_X
#define VZ_X(N, C) VZ_PROPRIEDADE(int32_t, N, 0)
  VZ_ITEM_INTEIROS(VZ_X)
#undef VZ_X
#define VZ_X(N, C) VZ_PROPRIEDADE(int64_t, N, 0)
  VZ_ITEM_INT64(VZ_X)
#undef VZ_X
#define VZ_X(N, C) VZ_PROPRIEDADE(QDate, N, DataZero())
  VZ_ITEM_DATAS(VZ_X)
#undef VZ_X
  // Read from the product when a movement is loaded; never written.
  VZ_PROPRIEDADE(QString, Nome, {})
  VZ_PROPRIEDADE(QString, Un, {})

private:
  // Clear empties this list but keeps the object, so references obtained from ItensGrade() survive
  // a Clear, though the rows in it do not.
  std::unique_ptr<TListaItensGrade> fItensGrade;
};

// Owns its items: a pointer passed to Add belongs to the list, which is why Clone releases each
// new item into it.
class TListaItemMovimentacao : public TListaObjetos<TItemMovimentacaoDto>
{
public:
  // Pointers obtained from Find or from walking the list must not be used after this call, because
  // the items are destroyed with it.
  void Clear() { ClearInterno(); }
  // The first item whose `IdItem` equals idItem; nullptr when none.
  TItemMovimentacaoDto *Find(int32_t idItem) const;
};

// Filled in the same way as the item list. TMovimentacao::Clone copies its entries in order, one
// by one.
class TListaNotasReferenciadas : public TListaObjetos<TNotasReferenciadas>
{
public:
  void Clear() { ClearInterno(); }
};

// TMovimentacao holds no such list: of its series it keeps just the columns IdAidf, Especie, Serie
// and Aidf.
class TListaAidfs : public TListaObjetos<TAidfDto>
{
public:
  void Clear() { ClearInterno(); }
};

// The columns of the header, by kind: property, column.
#define VZ_MOV_TEXTOS(X)                                                                           \
  X(Uuid, "uuId")                                                                                  \
  X(NumFabricacao, "numFabricacao")                                                                \
  X(StMov, "stMov")                                                                                \
  X(TpNota, "tpNota")                                                                              \
  X(ModoMov, "modoMov")                                                                            \
  X(TpEmissao, "tpEmissao")                                                                        \
  X(CpfCnpj, "cpfCnpj")                                                                            \
  X(Rgie, "rgIe")                                                                                  \
  X(NomePessoa, "nomePessoa")                                                                      \
  X(Codcidade, "codcidade")                                                                        \
  X(CodPais, "codPais")                                                                            \
  X(Uf, "uf")                                                                                      \
  X(Cidade, "cidade")                                                                              \
  X(Bairro, "bairro")                                                                              \
  X(Logradouro, "logradouro")                                                                      \
  X(Numero, "numero")                                                                              \
  X(Complemento, "complemento")                                                                    \
  X(Cep, "cep")                                                                                    \
  X(Telefone, "telefone")                                                                          \
  X(Emial, "emial")                                                                                \
  X(SomaIcmsSt, "somaICMSST")                                                                      \
  X(Especie, "especie")                                                                            \
  X(Serie, "serie")                                                                                \
  X(Aidf, "aidf")                                                                                  \
  X(DocProprio, "docProprio")                                                                      \
  X(ChaveNfe, "chaveNFe")                                                                          \
  X(MotivoCancelamento, "motivoCancelamento")                                                      \
  X(EspecieVolumes, "especieVolumes")                                                              \
  X(MarcaVolumes, "marcaVolumes")                                                                  \
  X(NumeracaoVolumes, "numeracaoVolumes")                                                          \
  X(InfAdFisco, "infAdFisco")                                                                      \
  X(InfCpl, "infCpl")                                                                              \
  X(EnderecoTransp, "enderecoTransp")                                                              \
  X(CidadeTransp, "cidadeTransp")                                                                  \
  X(UfTransp, "UfTransp")                                                                          \
  X(PlacaveicTransp, "placaVeicTransp")                                                            \
  X(UfVeicTrans, "ufVeicTrans")                                                                    \
  X(RNTC, "RNTC")                                                                                  \
  X(TextoCce, "textoCCe")                                                                          \
  X(nDI, "nDI")                                                                                    \
  X(xLocDesemb, "xLocDesemb")                                                                      \
  X(UFDesemb, "UFDesemb")                                                                          \
  X(tpViaTransp, "tpViaTransp")                                                                    \
  X(tpIntermedio, "tpIntermedio")

// The header's own totals. Nothing in this class adds them up from the items, so whoever changes
// an item must also update them. Some names differ from the item's: here the surcharge is
// ValAcrecimo, and PesoLiquido goes with the column "pesoL" instead of "pesoLiquido". SomaIcmsSt
// is missing from this list because it is held as text.
#define VZ_MOV_VALORES(X)                                                                          \
  X(TotalBruto, "totalBruto")                                                                      \
  X(ValAcrecimo, "valAcrecimo")                                                                    \
  X(ValDesconto, "valDesconto")                                                                    \
  X(ValOutrasDespesas, "valOutrasDespesas")                                                        \
  X(ValFrete, "valFrete")                                                                          \
  X(ValSeguro, "valSeguro")                                                                        \
  X(BcIcms, "bcICMS")                                                                              \
  X(ValIcms, "valICMS")                                                                            \
  X(BcIcmsSt, "bcICMSST")                                                                          \
  X(ValIcmsSt, "valICMSST")                                                                        \
  X(ValPis, "valPIS")                                                                              \
  X(ValCofins, "valCOFINS")                                                                        \
  X(ValIpi, "valIPI")                                                                              \
  X(ValII, "valII")                                                                                \
  X(TotalLiquido, "totalLiquido")                                                                  \
  X(Troco, "troco")                                                                                \
  X(PesoLiquido, "pesoL")                                                                          \
  X(PesoBruto, "pesoB")                                                                            \
  X(vAFRMM, "vAFRMM")

// NumNf has the same 32-bit type as the limits in TAidfDto, so it can be passed to
// CanInsertInvoice without conversion. The ids in this list are 32-bit too, unlike those of the
// movement and the sale.
#define VZ_MOV_INTEIROS(X)                                                                         \
  X(NumNf, "numNF")                                                                                \
  X(IdPessoa, "idPessoa")                                                                          \
  X(IdNatOp, "idNatOp")                                                                            \
  X(IdAidf, "idAidf")                                                                              \
  X(IdTransportador, "IdTransportador")                                                            \
  X(ModFrete, "modFrete")                                                                          \
  X(QtdeVolumes, "qtdeVolumes")                                                                    \
  X(FinNfe, "finNFe")                                                                              \
  X(IdOperador, "idOperador")                                                                      \
  X(NumCce, "numCCe")

// IdMovimentacao also appears in each item and each referenced document, as separate fields:
// setting it here does not change theirs. Clone copies the ids, so a cloned movement names the
// same movement and sale as its source.
#define VZ_MOV_INT64(X)                                                                            \
  X(IdMovimentacao, "idMovimentacao")                                                              \
  X(IdVenda, "idVenda")

// A property takes its name exactly as written, so dDI gives the field fdDI and the reader dDI().
// Each date here is independent of the times in the next list.
#define VZ_MOV_DATAS(X)                                                                            \
  X(DtMovimentacao, "dtMovimentacao")                                                              \
  X(DtEmissao, "dtEmissao")                                                                        \
  X(dDI, "dDI")                                                                                    \
  X(dDesemb, "dDesemb")

// The time halves of DtMovimentacao and DtEmissao, kept as separate columns; set both halves
// together. The empty value QTime(0, 0) is a valid midnight, so an unfilled time cannot be told
// from a real 00:00, and isNull() does not detect it.
#define VZ_MOV_HORAS(X)                                                                            \
  X(HrMovimentacao, "hrMovimentacao")                                                              \
  X(HrEmissao, "hrEmissao")

// The movement header. Owns its referenced documents and its items.
class TMovimentacao
{
public:
  // Creates both lists before calling Clear, which uses them. A new movement therefore starts with
  // the same defaults as a cleared one.
  TMovimentacao();
  // Destroying the movement destroys its items and referenced documents, so pointers taken from
  // its lists must not outlive it.
  ~TMovimentacao();
  // Both lists have a single owner. Clone is the way to copy, and it makes new items and new
  // referenced documents, so changes to the copy do not reach the source.
  TMovimentacao(const TMovimentacao &) = delete;
  TMovimentacao &operator=(const TMovimentacao &) = delete;

  // Texts empty, numbers, dates and times zero, both lists emptied; then `StMov` "M", `TpNota`
  // "-" and `TpEmissao` "1". `ModoMov` and `DocProprio` stay empty.
  void Clear();
  // Every property, every referenced document and every item (by the item's own Clone).
  std::unique_ptr<TMovimentacao> Clone() const;

  // The list can be changed even through a const movement, because the const covers only the
  // pointer to it.
  TListaNotasReferenciadas &LstNFRef() const { return *fLstNFRef; }
  // As with LstNFRef, a const movement still gives write access to its items. The reference stays
  // valid across Clear, but pointers to the items do not.
  TListaItemMovimentacao &Itens() const { return *fItens; }

// The same pattern as in the item class. A column placed in one of the VZ_MOV lists becomes a
// field here and is handled by Clear and CopiarCampos, both of which go through all six lists. A
// new kind of column would need its own list and a new expansion in all three places.
#define VZ_X(N, C) VZ_PROPRIEDADE(QString, N, {})
  VZ_MOV_TEXTOS(VZ_X)
#undef VZ_X
#define VZ_X(N, C) VZ_PROPRIEDADE(Currency, N, {})
  VZ_MOV_VALORES(VZ_X)
#undef VZ_X
#define VZ_X(N, C) VZ_PROPRIEDADE(int32_t, N, 0)
  VZ_MOV_INTEIROS(VZ_X)
#undef VZ_X
#define VZ_X(N, C) VZ_PROPRIEDADE(int64_t, N, 0)
  VZ_MOV_INT64(VZ_X)
#undef VZ_X
#define VZ_X(N, C) VZ_PROPRIEDADE(QDate, N, DataZero())
  VZ_MOV_DATAS(VZ_X)
#undef VZ_X
#define VZ_X(N, C) VZ_PROPRIEDADE(QTime, N, QTime(0, 0))
  VZ_MOV_HORAS(VZ_X)
#undef VZ_X

private:
  // Copies every property (not the lists).
  void CopiarCampos(const TMovimentacao &o);

  // Set once in the constructor and not null afterwards, which is why LstNFRef can dereference it
  // unchecked.
  std::unique_ptr<TListaNotasReferenciadas> fLstNFRef;
  // CopiarCampos leaves this list and the one above alone; Clone fills them itself, item by item,
  // after the fields.
  std::unique_ptr<TListaItemMovimentacao> fItens;
};

} // namespace movimentos
