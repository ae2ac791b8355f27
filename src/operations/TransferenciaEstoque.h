#pragma once
// A transfer of goods between two stock places: two issued "TRA" movements, the exit from the
// origin and the entry into the destination, tied by one uuId and written in one unit of work; and
// the receipt the receipt printer gives of it.
#include "core/Currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class TDM1;
class AMiniImpressora;

struct TLinhaTransferenciaEstoque
{
  qint64 idProduto = 0;
  QString nome;
  QString un;
  Currency valCompra;
  Currency estoqueOrigem;
  Currency qtde;
  Currency valVenda;
};

struct TTransferencia
{
  int idEstoqueOrigem = 0;
  int idEstoqueDestino = 0;
  int idNatOrigem = 0;
  int idNatDestino = 0;
  // The places as the screen's lists show them, for the receipt.
  QString textoOrigem;
  QString textoDestino;
  QList<TLinhaTransferenciaEstoque> linhas;
};

// The quantity a line may take: at most the origin stock.
bool QuantidadeTransferivel(const TLinhaTransferenciaEstoque &linha);

// Writes and commits both movements; uuid is taken from the server when empty and kept for both.
// A failure rolls both back and raises "frmTransferência.GerarSaida" (or "...GerarEntrada")
// followed by the failure's message.
void GravarTransferencia(TDM1 &dm, const TTransferencia &t, QString &uuid);

// Prints the receipt on the station's receipt printer; none configured prints nothing. A printer
// failure is told ("Mini-Impressora Não CONECTADA") and goes no further.
void ImprimirComprovanteTransferencia(const TTransferencia &t, const QString &operador, const QDate &dia);
// The receipt into a driver's buffer, and printed.
void MontarComprovanteTransferencia(AMiniImpressora &d, const TTransferencia &t, const QString &operador, const QDate &dia);
