#pragma once
// Ties between a supplier's product codes and own products (`fornecedor_produtos`): which items of
// suppliers' NF-e documents still lack one, saving a tie, and the product made for an item that
// has none. Codes are compared ignoring letter case, as the register stores them upper case.
#include "core/Currency.h"
#include "core/Retornos.h"
#include "platform/nfe/DocumentoNFe.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace importacaonfe {

// A field of a tax group of an item, or empty.
QString CampoImposto(const nfe::TGrupoImposto &g, const char *tag);

// The tax codes an item of a document states, in the form the items keep them: the ICMS origin
// digit, the CST with that digit in front (origin 0 and CST 60 give "060") or, for an issuer under
// Simples Nacional, the 3-digit CSOSN, and the 2-digit codes of PIS, COFINS and IPI.
struct TCodigosDocumento
{
  QString orig, cstICMS, cstPIS, cstCOFINS, cstIPI;
};
TCodigosDocumento CodigosDoDocumento(const nfe::TImposto &imposto);

// One item still to be tied.
struct TFornecedorProduto
{
  int fNumNf = 0;
  int fIdFor = 0;
  QString fNomeFor;
  QString fCodigo;
  QString fCodBarras; // empty for "SEM GTIN"
  QString fDescricao;
  QString fUn;
  QString fNcm;
  Currency fValCompra; // per supplier unit
  // What the document says of its taxes: the entry codes of a product made for it.
  TCodigosDocumento fCodigos;
  void Clear() { *this = TFornecedorProduto(); }
};

// The issuer's CNPJ or CPF: digits only, 14 or 11 of them; anything else raises EParamError, so a
// file's text never reaches a statement as a tax number.
QString DocumentoEmitente(const nfe::TNFe &nfe);
// The access key: 44 digits with a valid check digit, or EParamError.
QString ChaveDocumento(const nfe::TNFe &nfe);

// The items of the documents that have no usable tie of their issuer yet, in document order. The
// folder import (radar false) keeps apart two items of one code with different barcodes; the
// radar does not. Issuers without a person row are skipped (the registration comes first).
QList<TFornecedorProduto> ColetarCandidatos(const QSqlDatabase &conexao, const QList<const nfe::TNFe *> &notas,
                                            bool radar);

// Replaces the tie of that supplier, product and code (letter case ignored) by one with this factor,
// both statements in one unit of work, committed. A factor not above zero raises EParamError.
void GravarVinculo(const QSqlDatabase &conexao, int idPessoa, qint64 idProduto, const QString &codFornecedor,
                   Currency fator);

// What the operator typed for a product still to be made.
struct TNovoProduto
{
  QString descricao;
  int idGrupo = 0;
  QString un;
  Currency valVenda;
  Currency fator = Currency::FromInt(1);
};

// The product of an item: one that holds its barcode or, failing that, its name, else a new one
// with the group's tax rules; an entry code that the group's entry rule leaves empty is the one the
// item's document states, so the product's entries book what its supplier wrote. Value is the product id; a refusal is in Mensage. Not committed.
TReturnInt64 CadastrarProduto(const QSqlDatabase &conexao, const TFornecedorProduto &item, const TNovoProduto &novo);

// The 50 units of measure a new product may take, in the order the lists show them.
const QStringList &UnidadesMedida();

// The CEST of an NCM when exactly one row names it.
QString CestPorNcm(const QSqlDatabase &conexao, const QString &ncm);

} // namespace importacaonfe
