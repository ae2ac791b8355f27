#pragma once
// Sales returns: the sold document's items still returnable, and the return itself written in one
// unit of work: the return NF-e being assembled ("M", purpose 4) with the sale's item numbers and
// entry taxes, its referenced document, the seller's commission debit, the customer's credit and
// the returned quantities of the sold items.
#include "core/Currency.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

class TDM1;

namespace devolucao {

struct TDocumentoVendido
{
  qint64 idMovimentacao = 0;
  QString tpNota;
  qint64 idVenda = 0;
  QString especie;
  qint64 numNF = 0;
  qint64 idPessoa = 0;
  QString cpfCnpj;
  qint64 idVendedor = 0;
  Currency totalLiquido;
  QString chaveNFe;
  QDate dtEmissao;
  QString codCidade;
  QString serie;
  Currency comissao;
};

struct TLinhaDevolucao
{
  int item = 0;
  // Still returnable.
  Currency qtde;
  // Typed by the operator.
  Currency qtdeDevolvida;
  qint64 idProduto = 0;
  QString nome;
  QString tipo;
  Currency vUn;
  Currency valAcrecimo;
  Currency valDesconto;
  QString cstICMS;
  Currency pRedICMSEnt, pICMSEnt, pAgrICMSSTEnt, pRedICMSSTEnt, pICMSSTEnt;
  QString cstPIS;
  Currency pPISEnt;
  QString cstCOFINS;
  Currency pCOFINSEnt;
  QString cstIPI;
  Currency pIPIEnt;
  QString med_nLote;

  Currency vTotal() const { return vUn * qtde + valAcrecimo - valDesconto; }
  // The returned share of a whole-item value, to 4 decimals.
  Currency Parte(Currency valor) const;
};

// The sold movement's columns the return uses.
TDocumentoVendido LerDocumento(const QSqlDatabase &con, qint64 idMovimentacao);
// Its items not cancelled with a returnable quantity above 0, by item number.
QList<TLinhaDevolucao> CarregarItens(const QSqlDatabase &con, qint64 idMovimentacao);

// " ITEM(S): " and the item numbers, after the document's kind and number.
QString InfAdFisco(const TDocumentoVendido &doc, const QList<TLinhaDevolucao> &linhas);
// The referenced document's columns by the sold note type.
QVariantMap NotaReferenciada(const TDocumentoVendido &doc);
// The seller's share of the returned lines; 0 when the sold total is 0 (nothing to divide by).
Currency ValorComissao(const TDocumentoVendido &doc, const QList<TLinhaDevolucao> &linhas);
Currency ValorCredito(const QList<TLinhaDevolucao> &linhas);
QString HistoricoCredito(const TDocumentoVendido &doc, const QList<TLinhaDevolucao> &linhas);

// Writes and commits the return; its movement id. Lines with nothing returned are skipped; a
// failure rolls every part back and raises its message.
qint64 GerarDevolucao(TDM1 &dm, const TDocumentoVendido &doc, const QList<TLinhaDevolucao> &linhas, int idNatOp, int idEstoque);

} // namespace devolucao
